/*
 * Keeps a list of instance records for each sound of each registered pack and mirrors onto them
 * what the host player is told through the native calls. A start runs from playEx through
 * getReadySound, which asks the host for an instance and appends a record if it has none, then to
 * the record and the host. Streamed sounds go to the "Big" calls by id alone; the others go by id
 * and instance, so a record's position in its list is also its host number. Packs must be
 * registered and init called before anything plays.
 */
#include "BaseSoundManager_Android.h"

#include <android/log.h>

#include <new>

#include "Assert.h"
#include "app.h"

#define SND_LOG(...) __android_log_print(ANDROID_LOG_WARN, "SoundLib", __VA_ARGS__)
// The library's assertion at a fixed line of the original source (the lines are part of what
// the log shows).
#define SND_ASSERT_LINE(cond, text, line) ((cond) ? (void)0 : SoundAssertFailed(text, line, __FILE__))

// Multiplied into the gain at each start and in setMusicVolume and setSFxVolume. Nothing here
// resends it, so a new value reaches running sounds only at the next of those two calls.
float BaseSoundManager::s_globalVolumeGain = 1.0f;
bool BaseSoundManager::s_bAudioSessionInitialized = false;

namespace {
// Only the text shown by the assertions; the test itself is made in Info.
constexpr const char* kIdCheck = "(0 <= soundId) && (soundId < snd_pack->snd_num)";

// Decides the host route: true means the "Big" calls, which take no instance index.
bool Streamed(const CSoundInfo& info) { return (info.flags & SND_STREAMED) != 0; }
}  // namespace

SoundPack::~SoundPack() {
  if (snd_info) {
    // Records still listed (a manager never initialised keeps them) go with the pack.
    for (int i = 0; i < snd_num; ++i) {
      for (int k = 0; k < snd_info[i].instances.Count(); ++k) delete snd_info[i].instances[k];
      snd_info[i].instances.Free();
    }
    delete[] snd_info;
  }
  snd_info = nullptr;
  header = nullptr;
}

BaseSoundManager::BaseSoundManager()
    : m_musicGain(0.75f), m_sfxGain(0.75f), m_isSoundInitialized(false), m_musicRotation(false), m_paused(false) {
  // -1 marks a free slot. Sound ids start at 0, so it can't be mistaken for a track.
  for (int& slot : m_musicSlots) slot = -1;
  AudioSession_Initialize();
  InitDecodeBuffers();
}

BaseSoundManager::~BaseSoundManager() {
  // Must come before FreeAllData: unInit walks the packs to tell the host what to unload, while
  // deleting a pack only frees its records.
  unInit();
  FreeAllData();
  DestroyDecodeBuffers();
  m_sndLib.Free();
}

// ------------------------------------------------------------------ lifecycle and packs

void BaseSoundManager::init() {
  if (m_isSoundInitialized) return;
  OpenAL_Initialize();
  m_isSoundInitialized = true;
}

// The initialised flag is cleared last because stopAllSounds does nothing once it is false.
// releaseSoundInstances has already emptied the lists when releaseBuffers runs, so what the latter
// adds is clearing the needed marks; they have to be set again before allocBuffers loads anything
// after a new init.
void BaseSoundManager::unInit() {
  if (!m_isSoundInitialized) return;
  stopAllSounds();
  releaseSoundInstances();
  releaseBuffers(true);
  OpenAL_Destroy();
  s_bAudioSessionInitialized = false;
  m_isSoundInitialized = false;
}

void BaseSoundManager::toggleSound() {
  if (m_isSoundInitialized) {
    unInit();
    SND_ASSERT_LINE(!m_isSoundInitialized, "!m_isSoundInitialized", 437);
  } else {
    init();
    SND_ASSERT_LINE(m_isSoundInitialized, "m_isSoundInitialized", 442);
  }
}

// The argument chooses the scheme; the words written are always the new pack's.
void BaseSoundManager::Package_Register(int index) {
  SoundPack* pack = new (std::nothrow) SoundPack;
  if (!pack) return;
  pack->snd_info = new CSoundInfo[kPackSounds];
  if (!pack->snd_info) {
    delete pack;
    return;
  }
  pack->snd_num = kPackSounds;
  // CSoundInfo gives its plain fields no initial value, so every entry has to be filled here
  // before the pack is listed.
  for (int i = 0; i < kPackSounds; ++i) {
    CSoundInfo& info = pack->snd_info[i];
    info.needed = 0;
    info.precache = 0;
    info.count = 0;
    // For scheme 0, ids 0 to 17 are streamed, exclusive and host-instanced (0x800000 + 0x100000 +
    // 0x040000 + 2), ids 18 to 154 may have several instances, and ids 155 to 186 are exclusive
    // but not streamed. Any other argument gives all 187 sounds the multi-instance word.
    if (index != 0) info.flags = 0x240001;
    else if (i <= 17) info.flags = 0x940002;
    else if (i <= 154) info.flags = 0x240001;
    else info.flags = 0x040002;
  }
  // The pack number used everywhere else is the position in this list, not the index argument. If
  // the list can't take the pack, it is still owned here and must be deleted.
  if (!m_sndLib.Append(pack)) delete pack;
}

// Removing a pack moves the later ones down by one, so pack numbers held by callers above this
// index change meaning.
void BaseSoundManager::Package_UnRegister(int index) {
  if (index < 0 || index >= m_sndLib.Count()) return;
  delete m_sndLib[index];
  m_sndLib.RemoveAt(index);
}

void BaseSoundManager::FreeAllData() {
  // Going from the end keeps the indexes still to be visited valid while entries are removed.
  for (int p = m_sndLib.Count() - 1; p >= 0; --p) Package_UnRegister(p);
}

// The quiet lookup: a bad pack or id gives null without an assertion or a log line. The pointer
// leads into the pack's own array and dies with the pack.
CSoundInfo* BaseSoundManager::Info(int soundId, int pack) {
  if (pack < 0 || pack >= m_sndLib.Count()) return nullptr;
  SoundPack* sp = m_sndLib[pack];
  if (!sp || soundId < 0 || soundId >= sp->snd_num) return nullptr;
  return &sp->snd_info[soundId];
}

const CSoundInfo* BaseSoundManager::Info(int soundId, int pack) const {
  return const_cast<BaseSoundManager*>(this)->Info(soundId, pack);
}

// Differs from Info in reporting: an unregistered pack still gives a silent null, but an id
// outside a registered pack is asserted and logged under the operation's name.
CSoundInfo* BaseSoundManager::Checked(int soundId, int pack, const char* op) {
  if (pack < 0 || pack >= m_sndLib.Count()) return nullptr;
  CSoundInfo* info = Info(soundId, pack);
  if (!info) {
    SoundAssertFailed(kIdCheck, __LINE__, __FILE__);
    SND_LOG("%s: sound %d is outside pack %d", op, soundId, pack);
  }
  return info;
}

// Accepts a null info and a negative instance, so callers can pass on the results of Checked and
// getReadySound untested. A non-null result also proves that info is not null, which setVolume and
// setPitch rely on.
CSound* BaseSoundManager::Instance(CSoundInfo* info, int instance) {
  if (!info || instance < 0 || instance >= info->count || instance >= info->instances.Count()) return nullptr;
  return info->instances[instance];
}

void BaseSoundManager::HostStop(int soundId, const CSoundInfo& info, int instance) {
  if (Streamed(info)) nativeStopSoundBig(soundId);
  else nativeStopSound(soundId, instance);
}

// Stops at the first match, since RecordMusicSlot does not enter an id twice.
void BaseSoundManager::FreeMusicSlot(int soundId) {
  for (int& slot : m_musicSlots)
    if (slot == soundId) {
      slot = -1;
      return;
    }
}

// The whole table is searched for the id before a free slot is taken; otherwise a slot freed ahead
// of the existing entry would produce a duplicate. When all 32 slots are taken the track is simply
// not recorded.
void BaseSoundManager::RecordMusicSlot(int soundId) {
  for (int slot : m_musicSlots)
    if (slot == soundId) return;
  for (int& slot : m_musicSlots)
    if (slot == -1) {
      slot = soundId;
      return;
    }
}

// ------------------------------------------------------------------ loading and releasing

// A new stopped record at the end of the list and the host asked to load it; -1 at the cap.
int BaseSoundManager::AppendInstance(int soundId, CSoundInfo& info) {
  if (info.count >= kMaxInstances) {
    if (!m_capLogged) SND_LOG("sound %d already has %d instance records: no more are made", soundId, info.count);
    // One flag serves the whole manager, so the cap is logged once and not once per sound.
    m_capLogged = true;
    return -1;
  }
  CSound* sound = new (std::nothrow) StaticSound(nullptr, true);
  SND_ASSERT_LINE(sound, "sound", 1010);
  if (!sound) return -1;
  if (!info.instances.Append(sound)) {
    delete sound;
    return -1;
  }
  // The old count is the new record's index: with 2 records present the new one is number 2, and
  // the host is asked to load that same number.
  const int n = info.count++;
  sound->m_hostLoaded = true;
  if (Streamed(info)) nativeLoadSoundBig(soundId);
  else nativeLoadSound(soundId, n);
  return n;
}

// Returns the index of a usable record, or -1. For sounds that are not host-instanced it proposes
// the first stopped record: with record 0 playing and record 1 stopped, it asks about 1. With none
// stopped, or for host-instanced sounds, it passes -1 and leaves the choice to the host. Streamed
// sounds are asked about by id only. An answer of -1 means not loaded and leads to a new record.
int BaseSoundManager::getReadySound(int soundId, int pack) {
  CSoundInfo* info = Checked(soundId, pack, "getReadySound");
  if (!info) return -1;
  const bool streamed = Streamed(*info);
  int ask = -1;
  if (!(info->flags & SND_HOST_INSTANCE) && info->count > 0) {
    for (int i = 0; i < info->count; ++i)
      if (info->instances[i]->GetStatus() == CSound::kStopped) {
        ask = i;
        break;
      }
  }
  const int answer = streamed ? nativeIsSoundLoadedBig(soundId) : nativeIsSoundLoaded(soundId, ask);
  if (answer == -1) return AppendInstance(soundId, *info);
  // The host's answer is an index into our list: one naming no record is refused.
  if (answer < 0 || answer >= info->count) {
    SND_LOG("sound %d: the host answered instance %d, which has no record (%d records)", soundId, answer,
            info->count);
    return -1;
  }
  return answer;
}

void BaseSoundManager::PrecacheSound(int soundId, int pack) {
  const int instance = getReadySound(soundId, pack);
  if (CSound* s = Instance(Info(soundId, pack), instance)) s->CacheBuffers();
}

// Acts only when both flags are set, and adds up to three records without asking the host to load
// them; a sound with 1 record ends with 4, the cap.
void BaseSoundManager::initSoundInstances(int soundId, int pack) {
  CSoundInfo* info = Checked(soundId, pack, "initSoundInstances");
  if (!info) return;
  if ((info->flags & (SND_HOST_INSTANCE | SND_MULTI_INSTANCE)) != (SND_HOST_INSTANCE | SND_MULTI_INSTANCE)) return;
  for (int k = 0; k < 3 && info->count < kMaxInstances; ++k) {
    CSound* sound = new (std::nothrow) StaticSound(nullptr, true);
    SND_ASSERT_LINE(sound, "sound", 945);
    // Deleting a null pointer is harmless, so one branch covers both a failed allocation and a
    // failed append.
    if (!sound || !info->instances.Append(sound)) {
      delete sound;
      return;
    }
    ++info->count;
  }
}

void BaseSoundManager::allocBuffers() {
  for (int p = 0; p < m_sndLib.Count(); ++p) {
    SoundPack* sp = m_sndLib[p];
    for (int id = 0; sp && id < sp->snd_num; ++id) {
      const CSoundInfo& info = sp->snd_info[id];
      if (!(info.flags & (SND_HOST_INSTANCE | SND_PRELOAD)) || !info.needed) continue;
      // Comes before initSoundInstances so that, for an empty list, the record the host loads is
      // number 0 and the extra ones follow it.
      getReadySound(id, p);
      initSoundInstances(id, p);
      if (info.precache) PrecacheSound(id, p);
    }
  }
}

// Deletes every record of one sound and resets count together with the list. A second call finds
// an empty list and does nothing, which lets the release methods overlap.
void BaseSoundManager::releaseSoundData(int soundId, int pack) {
  if (pack < 0 || pack >= m_sndLib.Count()) return;
  CSoundInfo* info = Info(soundId, pack);
  SND_ASSERT_LINE(info, kIdCheck, 1107);
  if (!info) return;
  const bool streamed = Streamed(*info);
  for (int i = 0; i < info->instances.Count(); ++i) {
    // The host is told only of the records it loaded: it knows 3 instances a sound.
    if (info->instances[i]->m_hostLoaded) {
      if (streamed) nativeUnloadSoundBig(soundId);
      else nativeUnloadSound(soundId, i);
    }
    delete info->instances[i];
  }
  info->instances.Clear();
  info->count = 0;
}

// The needed mark is cleared on every sound, even those whose records stay. With all false,
// host-instanced and preloaded sounds keep their records.
void BaseSoundManager::releaseBuffers(bool all) {
  for (int p = 0; p < m_sndLib.Count(); ++p) {
    SoundPack* sp = m_sndLib[p];
    for (int id = 0; sp && id < sp->snd_num; ++id) {
      CSoundInfo& info = sp->snd_info[id];
      info.needed = 0;
      if (all || !(info.flags & (SND_HOST_INSTANCE | SND_PRELOAD))) releaseSoundData(id, p);
    }
  }
}

void BaseSoundManager::releaseSoundInstances() {
  for (int p = 0; p < m_sndLib.Count(); ++p) {
    SoundPack* sp = m_sndLib[p];
    for (int id = 0; sp && id < sp->snd_num; ++id) releaseSoundData(id, p);
  }
}

void BaseSoundManager::loadSound(int soundId, int pack) {
  CSoundInfo* info = Checked(soundId, pack, "loadSound");
  if (!info) return;
  // Asks the host about instances 0 to 2 and appends a record for each one it lacks, stopping
  // early at the record cap.
  for (int i = 0; i < 3; ++i) {
    if (nativeIsSoundLoaded(soundId, i) != -1) continue;
    if (info->count >= kMaxInstances) return;
    CSound* sound = new (std::nothrow) StaticSound(nullptr, true);
    SND_ASSERT_LINE(sound, "sound", 1075);
    if (!sound || !info->instances.Append(sound)) {
      delete sound;
      return;
    }
    sound->m_hostLoaded = true;
    nativeLoadSound(soundId, info->count++);
  }
}

void BaseSoundManager::CacheSoundFile(int soundId, int pack) {
  if (pack < 0 || pack >= m_sndLib.Count()) return;
  CSoundInfo* info = Info(soundId, pack);
  SND_ASSERT_LINE(info, kIdCheck, 1097);
  if (CSound* s = Instance(info, 0)) s->CacheSoundFile();
}

// Forgets the records without deleting them (kept as it was; nothing calls it).
void BaseSoundManager::nativeRelease() {
  for (int p = 0; p < m_sndLib.Count(); ++p) {
    SoundPack* sp = m_sndLib[p];
    for (int id = 0; sp && id < sp->snd_num; ++id) {
      sp->snd_info[id].instances.Clear();
      sp->snd_info[id].count = 0;
    }
  }
}

// ------------------------------------------------------------------ playing and controlling

int BaseSoundManager::playEx(int soundId, const float* position, bool loop, float volume, int playArg, int pack,
                             float pitch, void (*endCallback)()) {
  if (!m_isSoundInitialized) return -1;
  CSoundInfo* info = Checked(soundId, pack, "playEx");
  if (!info) return -1;
  // An exclusive sound is refused while its first record plays, so a second start returns -1 and
  // leaves the running one alone.
  if ((info->flags & SND_EXCLUSIVE) && info->count > 0 && info->instances[0]->GetStatus() == CSound::kPlaying)
    return -1;
  const bool streamed = Streamed(*info);
  if (streamed) RecordMusicSlot(soundId);
  const int instance = getReadySound(soundId, pack);
  CSound* sound = Instance(info, instance);
  if (!sound) return -1;
  if (position) sound->SetPosition(position);
  sound->SetPitch(pitch);
  sound->m_onEnd = endCallback;
  // Three factors multiply: with the initial effects gain 0.75, volume 0.5 and global gain 1, the
  // record and the host both get 0.375.
  const float gain = streamed ? m_musicGain * volume * s_globalVolumeGain : volume * m_sfxGain * s_globalVolumeGain;
  sound->Play(loop, gain, playArg);
  if (streamed) {
    nativePlaySoundBig(soundId, gain);
  } else {
    nativePlaySound(soundId, instance, gain);
    // Pitch goes to the host only for sounds that are not streamed; for a streamed one it stays in
    // the record.
    nativeSetPitch(soundId, instance, pitch);
  }
  return instance;
}

// Stops every record of the sound; the four-argument overload stops just one.
void BaseSoundManager::stop(int soundId, int stopArg, int pack) {
  if (!m_isSoundInitialized) return;
  CSoundInfo* info = Checked(soundId, pack, "stop");
  if (!info) return;
  for (int i = 0; i < info->count; ++i) {
    info->instances[i]->Stop(stopArg);
    HostStop(soundId, *info, i);
  }
  if (Streamed(*info)) FreeMusicSlot(soundId);
}

void BaseSoundManager::stop(int soundId, int instance, int stopArg, int pack) {
  if (!m_isSoundInitialized) return;
  CSoundInfo* info = Checked(soundId, pack, "stop");
  if (!info) return;
  if (CSound* s = Instance(info, instance)) {
    s->Stop(stopArg);
    HostStop(soundId, *info, instance);
  }
  // Runs even when the instance has no record, so stopping a streamed sound always gives up its
  // slot.
  if (Streamed(*info)) FreeMusicSlot(soundId);
}

void BaseSoundManager::stopAllSounds() {
  if (!m_isSoundInitialized) return;
  // One call silences the host; the loop below then only brings the records and music slots into
  // line, without a host call per instance.
  nativeStopAllSounds();
  for (int p = 0; p < m_sndLib.Count(); ++p) {
    SoundPack* sp = m_sndLib[p];
    for (int id = 0; sp && id < sp->snd_num; ++id) {
      CSoundInfo& info = sp->snd_info[id];
      for (int i = 0; i < info.count; ++i) info.instances[i]->Stop(0);
      if (Streamed(info)) FreeMusicSlot(id);
    }
  }
}

void BaseSoundManager::stopAllMusics(int keep) {
  if (!m_isSoundInitialized) return;
  nativeStopAllBigSound(keep);
  for (int p = 0; p < m_sndLib.Count(); ++p) {
    SoundPack* sp = m_sndLib[p];
    for (int id = 0; sp && id < sp->snd_num; ++id) {
      CSoundInfo& info = sp->snd_info[id];
      if (!Streamed(info) || id == keep) continue;
      for (int i = 0; i < info.count; ++i) info.instances[i]->Stop(0);
    }
  }
  for (int& slot : m_musicSlots) slot = -1;
}

void BaseSoundManager::stopAllSfx(int keep) {
  if (!m_isSoundInitialized) return;
  nativeStopAllSoundPool(keep);
  for (int p = 0; p < m_sndLib.Count(); ++p) {
    SoundPack* sp = m_sndLib[p];
    for (int id = 0; sp && id < sp->snd_num; ++id) {
      CSoundInfo& info = sp->snd_info[id];
      // The host call takes an id with no pack, and keep is matched here against pack 0 only: the
      // same id in another pack is stopped.
      if (Streamed(info) || (p == 0 && id == keep)) continue;
      for (int i = 0; i < info.count; ++i) info.instances[i]->Stop(0);
    }
  }
}

void BaseSoundManager::stopAllSecondMusics() {
  for (int p = 0; p < m_sndLib.Count(); ++p) {
    SoundPack* sp = m_sndLib[p];
    for (int id = 0; sp && id < sp->snd_num; ++id) {
      if (!(sp->snd_info[id].flags & SND_SECOND_MUSIC)) continue;
      // Three integers select the overload that stops all instances; the 0 is the stop argument,
      // not an instance number.
      stop(id, 0, p);
      // Frees the slot even where stop returned early because sound is not initialised.
      FreeMusicSlot(id);
    }
  }
}

// The volume is passed on as given, without the music, effects or global gain that playEx
// multiplies in.
void BaseSoundManager::setVolume(int soundId, int instance, float volume, int pack) {
  if (!m_isSoundInitialized) return;
  CSoundInfo* info = Checked(soundId, pack, "setVolume");
  CSound* s = Instance(info, instance);
  if (!s) return;
  s->SetVolume(volume);
  if (Streamed(*info)) nativeSetVolumeBig(soundId, volume);
  else nativeSetVolume(soundId, instance, volume);
}

void BaseSoundManager::setPitch(int soundId, int instance, float pitch, int pack) {
  if (!m_isSoundInitialized) return;
  CSoundInfo* info = Checked(soundId, pack, "setPitch");
  CSound* s = Instance(info, instance);
  if (!s) return;
  s->SetPitch(pitch);
  if (!Streamed(*info)) nativeSetPitch(soundId, instance, pitch);
}

// The host hears gain x global gain, as a start at volume 1 does.
void BaseSoundManager::setMusicVolume(float gain) {
  // Clamped to 0..1, so 1.4 is kept as 1. It is stored before the initialised test so that a value
  // set early still applies to later starts.
  m_musicGain = gain < 0.0f ? 0.0f : (gain > 1.0f ? 1.0f : gain);
  if (!m_isSoundInitialized) return;
  const float sent = m_musicGain * s_globalVolumeGain;
  for (int p = 0; p < m_sndLib.Count(); ++p) {
    SoundPack* sp = m_sndLib[p];
    for (int id = 0; sp && id < sp->snd_num; ++id) {
      const CSoundInfo& info = sp->snd_info[id];
      if (!Streamed(info)) continue;
      for (int i = 0; i < info.count; ++i) nativeSetVolumeBig(id, sent);
    }
  }
}

void BaseSoundManager::setSFxVolume(float gain) {
  m_sfxGain = gain < 0.0f ? 0.0f : (gain > 1.0f ? 1.0f : gain);
  if (!m_isSoundInitialized) return;
  const float sent = m_sfxGain * s_globalVolumeGain;
  for (int p = 0; p < m_sndLib.Count(); ++p) {
    SoundPack* sp = m_sndLib[p];
    for (int id = 0; sp && id < sp->snd_num; ++id) {
      const CSoundInfo& info = sp->snd_info[id];
      if (Streamed(info)) continue;
      for (int i = 0; i < info.count; ++i) nativeSetVolume(id, i, sent);
    }
  }
}

void BaseSoundManager::setSourcePos(int soundId, int instance, const float* xyz, int pack) {
  if (!m_isSoundInitialized) return;
  if (CSound* s = Instance(Checked(soundId, pack, "setSourcePos"), instance)) s->SetPosition(xyz);
}

void BaseSoundManager::setSourceVelocity(int soundId, int instance, float* xyz, int pack) {
  if (!m_isSoundInitialized) return;
  if (CSound* s = Instance(Checked(soundId, pack, "setSourceVelocity"), instance)) s->SetVelocity(xyz);
}

void BaseSoundManager::ResetPosition(int soundId) { nativeResetSound(soundId); }

// ------------------------------------------------------------------ queries and host notification

int BaseSoundManager::isSoundPlaying(int soundId, int instance, int pack) {
  // A negative id is answered here, before Checked could raise an assertion for it. An instance of
  // -1, as a failed playEx returns, also gives 0.
  if (!m_isSoundInitialized || soundId < 0) return 0;
  CSound* s = Instance(Checked(soundId, pack, "isSoundPlaying"), instance);
  return s && s->GetStatus() == CSound::kPlaying ? 1 : 0;
}

// The host's end report: ids it should not send are ignored.
void BaseSoundManager::SetNativeSoundOnStop(int soundId) {
  // Uses the quiet lookup, so a bad id from the host is logged but not asserted. The report
  // carries no pack or instance: it is applied to record 0 in pack 0.
  CSoundInfo* info = Info(soundId, 0);
  if (!info) {
    SND_LOG("end of track %d: no such sound", soundId);
    return;
  }
  if (CSound* s = Instance(info, 0)) s->SetNativeOnStop();
}

void BaseSoundManager::update(int ms) {
  if (!m_isSoundInitialized) return;
  if (!processing_lock()) return;
  ProcessInstances(ms);
  processing_unlock();
}

void BaseSoundManager::ProcessInstances(int ms) {
  for (int p = 0; p < m_sndLib.Count(); ++p) {
    SoundPack* sp = m_sndLib[p];
    for (int id = 0; sp && id < sp->snd_num; ++id) {
      CSoundInfo& info = sp->snd_info[id];
      for (int i = 0; i < info.count; ++i) {
        CSound* s = info.instances[i];
        s->Update(ms);
        // A stopped record is passed to the host only once its fade is over; a playing one sends
        // its level only while fading.
        if (s->GetStatus() == CSound::kStopped && s->GetFading() == 0) HostStop(id, info, i);
        else if (s->GetStatus() == CSound::kPlaying && s->GetFading() != 0) {
          if (Streamed(info)) nativeSetVolumeBig(id, s->GetAbsoluteVolume());
          else nativeSetVolume(id, i, s->GetAbsoluteVolume());
        }
      }
    }
  }
}

int BaseSoundManager::areAllSoundStoped() {
  if (!m_isSoundInitialized) return 1;
  return getNumberOfPlayingSounds() == 0 ? 1 : 0;
}

int BaseSoundManager::getNumberOfPlayingSounds() {
  int n = 0;
  for (int p = 0; p < m_sndLib.Count(); ++p) {
    SoundPack* sp = m_sndLib[p];
    // Counts every status other than stopped, which is wider than isSoundPlaying's test for
    // playing alone.
    for (int id = 0; sp && id < sp->snd_num; ++id)
      for (int i = 0; i < sp->snd_info[id].count; ++i)
        if (sp->snd_info[id].instances[i]->GetStatus() != CSound::kStopped) ++n;
  }
  return n;
}

int BaseSoundManager::getNumberOfAllocatedSounds() {
  int n = 0;
  for (int p = 0; p < m_sndLib.Count(); ++p) {
    SoundPack* sp = m_sndLib[p];
    for (int id = 0; sp && id < sp->snd_num; ++id) n += sp->snd_info[id].count;
  }
  return n;
}

// ------------------------------------------------------------------ interruption

void BaseSoundManager::interruptionListenerCallback(void* manager, unsigned long state) {
  BaseSoundManager* m = static_cast<BaseSoundManager*>(manager);
  if (!m) return;
  if (state == 0) m->Interrupt_Begin();
  else if (state == 1) m->Interrupt_End();
}

void BaseSoundManager::Interrupt_Begin() {
  if (m_isSoundInitialized) Pause();
}

void BaseSoundManager::Interrupt_End() {
  // Pause has cleared the initialised flag, hence the negated test. After a plain unInit the flag
  // is false too, but Resume then returns because m_paused is not set.
  if (!m_isSoundInitialized) Resume();
}

void BaseSoundManager::Pause() {
  if (m_paused) return;
  m_paused = true;
  if (!m_isSoundInitialized) return;
  processing_lock();
  // Has to run while the initialised flag is still true, and before the records it stops are
  // deleted.
  stopAllSounds();
  releaseAllSounds_UponInterrupt();
  OpenAL_Destroy();
  m_isSoundInitialized = false;
  processing_unlock();
}

void BaseSoundManager::Resume() {
  if (!m_paused) return;
  m_paused = false;
  if (m_isSoundInitialized) return;
  OpenAL_Initialize();
  m_isSoundInitialized = true;
}

void BaseSoundManager::releaseAllSounds_UponInterrupt() {
  for (int p = 0; p < m_sndLib.Count(); ++p) {
    SoundPack* sp = m_sndLib[p];
    for (int id = 0; sp && id < sp->snd_num; ++id) {
      CSoundInfo& info = sp->snd_info[id];
      if (info.flags & SND_HOST_INSTANCE) {
        releaseSoundData(id, p);
      } else if (info.count > 0) {
        // Taking the last record leaves the indexes of the others unchanged: of 3 records, 0 and 1
        // remain.
        delete info.instances[info.count - 1];
        info.instances.RemoveAt(info.count - 1);
        --info.count;
        if (info.count == 0 && !(info.flags & SND_KEEP_ON_INTERRUPT)) releaseSoundData(id, p);
      }
      if (Streamed(info)) FreeMusicSlot(id);
    }
  }
}
