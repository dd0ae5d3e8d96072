package net.kalvero5;

// Sound bookkeeping is the desktop host's; here the methods only have to exist.
public class BVMediaPlayer {
    public static native void nativeInit();
    public static native int nativeGetTotalSounds();
    public static native int nativeGetTotalSoundsOfSameInstance();
    public static native void nativeSetStopOnMusic(int soundId);

    public static int isSoundLoaded(int sound, int instance) { return -1; }
    public static int isSoundLoadedBig(int sound) { return -1; }
    public static void loadSound(int sound, int instance) {}
    public static void loadSoundBig(int sound) {}
    public static void unloadSound(int sound, int instance) {}
    public static void unloadSoundBig(int sound) {}
    public static void playSound(int sound, int instance, float volume) {}
    public static void playSoundBig(int sound, float volume) {}
    public static void pauseSound(int sound, int instance) {}
    public static void pauseSoundBig(int sound) {}
    public static void resumeSound(int sound, int instance) {}
    public static void resumeSoundBig(int sound) {}
    public static void stopSound(int sound, int instance) {}
    public static void stopSoundBig(int sound) {}
    public static void setVolume(int sound, int instance, float volume) {}
    public static void setVolumeBig(int sound, float volume) {}
    public static void resetSound(int sound) {}
    public static void setPitch(int sound, int instance, float pitch) {}
    public static void stopAllSounds() {}
    public static void stopAllPool(int keep) {}
    public static void stopAllBig(int keep) {}
    public static void destroySoundPool() {}
    public static void initSoundPoolArray() {}
    public static void loadMovie(String path) {}
    public static boolean isMediaPlaying(int id) { return false; }
}
