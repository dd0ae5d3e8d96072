// What the engine uses of the host, with no JNI in sight: the words the host's UI thread
// writes, the single Game, the lifecycle and input glue, the sensor store, the clock, the
// platform stubs and the wrappers of the static Java methods (sound, activity, assets).
//
// The bridge (jni/) implements all of it; its JNI state and exported entry points are in
// app_jni.h, which only jni/ and the bridge's tests include. Engine code includes this file.
#pragma once
#include <atomic>

// ---- the host's words ------------------------------------------------------------------------

// Single words that the host's UI thread may write while a frame runs.
extern std::atomic<int> mbUsePVRT;          // host wants PVRTC textures (1 until told)
extern std::atomic<int> gAppAlive;          // start-up ran (never cleared)
extern std::atomic<int> mAppPaused;         // paused or unfocused
extern std::atomic<int> mbOGLLostContext;   // the host re-created the GL context
extern std::atomic<int> m_timerForResume;   // render calls left before the resume is carried out
extern std::atomic<int> mTimeCallbackFinished;  // 0 exactly while a frame runs
extern std::atomic<float> mAccelerometerX, mAccelerometerY, mAccelerometerZ;
extern std::atomic<float> mOrientationX, mOrientationY, mOrientationZ;  // Y stored negated
// One slot per touch pointer; a slot's address identifies that pointer's touches.
extern int mTouchID[2];

class Game;
extern Game* g_pMainGameClass;

// ---- lifecycle and glue ----------------------------------------------------------------------

void appInit(int width, int height, int language);
// 1 when the Game started, 0 when a step failed (the Game is then gone).
int GameInit(int width, int height, int language);
void appRender();
void appPause(int pausing);
// Makes the game current, or deletes it; a music-end report never overlaps either.
void appSetGame(Game* game);
void appDeinit();
// The resume state reloaded what the lost context held.
void appRecoverOGLContext();
void InitGL();
int importGLInit();
void importGLDeinit();

void notifyTouchPress(int x, int y, int pointer);
void notifyTouchMoved(int x, int y, int pointer);
void notifyTouchReleased(int x, int y, int pointer);
void notifyKeyPressed(int keyCode);
void notifyKeyReleased(int keyCode);
// The host's player reached the end of a streamed track.
void setStopOnMusic(int soundId);

// ---- sensors and orientation ---------------------------------------------------------------

void GetAccelerometerParams(float* x, float* y, float* z);
// Orientation code (0 portrait, 1 landscape, 3 landscape upside down) that the phone's
// attitude calls for, starting from the current one.
void UpdatePhoneOrientation(int current, int* out);
// The phone's roll in radians for an orientation code.
float GetPhoneOrientationAngle(int code);
float GetPhoneRotLeftRight();
float GetPhoneRotFwdBack();
// Change of the angle since the previous call of the same function (radians).
float GetPhoneRotSpeedLeftRight();
float GetPhoneRotSpeedFwdBack();

// ---- time ----------------------------------------------------------------------------------

// Milliseconds of the time of day, wrapping in 32 bits.
int OS_Android_GetTime();
int GetCurrentTimeMiliseconds();
int GetCurrentTimeMicroseconds();

// ---- platform stubs ------------------------------------------------------------------------

int GetPlatform();
int IsGameKitAvailable();
int getMaxInstancesOfSameSound();
void GetDateTime(int& year, int& month, int& day, int& hour, int& minute, int& second);
void autoStartGame(int, const char*);
void enterLeaderBoard();
void changeOption(int);
void startGame(int);
void startCheckpoint(int, int);
void fail(int);

// ---- static Java methods called back -------------------------------------------------------

void nativeSendAppBackground();
void nativeExit();
void nativeLaunchGetGames();

int nativeIsSoundLoaded(int sound, int instance);
int nativeIsSoundLoadedBig(int sound);
void nativeLoadSound(int sound, int instance);
void nativeLoadSoundBig(int sound);
void nativeUnloadSound(int sound, int instance);
void nativeUnloadSoundBig(int sound);
void nativePlaySound(int sound, int instance, float volume);
void nativePlaySoundBig(int sound, float volume);
void nativePauseSound(int sound, int instance);
void nativePauseSoundBig(int sound);
void nativeResumeSound(int sound, int instance);
void nativeResumeSoundBig(int sound);
void nativeStopSound(int sound, int instance);
void nativeStopSoundBig(int sound);
void nativeSetVolume(int sound, int instance, float volume);
void nativeSetVolumeBig(int sound, float volume);
void nativeResetSound(int sound);
void nativeSetPitch(int sound, int instance, float pitch);
void nativeStopAllSounds();
void nativeStopAllSoundPool(int keepSound);
void nativeStopAllBigSound(int keepSound);
void nativeDestroySoundPool();
void nativeInitSoundPoolArray();
void nativeLoadMovie(const char* path);
bool nativeIsMediaPlaying(int id);

// Byte size of a packaged asset; 0 or less when it is missing.
int GetNativeResourceLength(const char* path);
// The whole asset in a new buffer from the C heap (the caller frees it), or null when it is
// missing. *length receives the number of bytes delivered (0 with a null buffer); size the
// reading from it, never from a separate length query.
char* GetNativeResourceFull(const char* path, int* length);
// size bytes of the asset from offset; *length receives how many were delivered (at most
// size). Null when none came.
char* GetNativeResourceBytes(const char* path, int offset, int size, int* length);
// The resource loader has no raw-sound methods to look up: these answer nothing.
char* GetNativeSoundRaw(int soundId, int* length);
int GetNativeResourceSoundRawLength(int soundId);
