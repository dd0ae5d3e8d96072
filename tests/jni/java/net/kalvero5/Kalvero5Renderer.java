package net.kalvero5;

public class Kalvero5Renderer {
    public static native void nativeGetJNIEnv();
    public static native void nativeInit(int keyboard, int contextLost, int width, int height, int language);
    public static native void nativeRender();
    public static native void nativeResize(int width, int height);
    public static native void nativeDestroy();
}
