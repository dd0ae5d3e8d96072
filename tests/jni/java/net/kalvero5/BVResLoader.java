package net.kalvero5;

public class BVResLoader {
    public static native void nativeInit();

    public static int getResourceLength(String name) { return -1; }
    public static byte[] getResourceFull(String name) { return null; }
    public static byte[] getResourceBytes(String name, int offset, int size) { return null; }
}
