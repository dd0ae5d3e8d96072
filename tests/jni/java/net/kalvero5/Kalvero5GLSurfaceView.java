package net.kalvero5;

public class Kalvero5GLSurfaceView {
    public static native void nativePause();
    public static native void nativeResume();
    public static native void nativeUnfocus();
    public static native void nativeFocus();
}
