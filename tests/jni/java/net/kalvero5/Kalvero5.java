package net.kalvero5;

// The activity as the engine sees it: natives it exports and the static methods it calls.
public class Kalvero5 {
    public static int backgroundCalls, exitCalls, getGamesCalls;

    public static native void nativeInit(int ignored, int usePVRT);
    public static native int nativeCanInterrupt();
    public static native void nativeAccelerometer(float x, float y, float z);
    public static native void nativeOrientation(float x, float y, float z);
    public static native void nativeTouchPressed(int x, int y, int pointer);
    public static native void nativeTouchMoved(int x, int y, int pointer);
    public static native void nativeTouchReleased(int x, int y, int pointer);
    public static native void nativeSetOnKeyDown(int keyCode);
    public static native void nativeSetOnKeyUp(int keyCode);

    // Natives bind to the libraries of their class's loader: load from here, not from JNI.
    public static void loadEngine(String path) { System.load(path); }

    public static void sendAppToBackground() { backgroundCalls++; }
    public static void Exit() { exitCalls++; }
    public static void launchGetGames() { getGamesCalls++; }
}
