#include "platform/backend/openal/openal_audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define RUNNER_AL_LOOPBACK 1
#else
// The browser's OpenAL (emscripten's) has no extension header and no
// loopback device: OpenLoopback returns nullptr there.
using LPALCRENDERSAMPLESSOFT = void (*)(ALCdevice*, ALCvoid*, ALCsizei);
#define RUNNER_AL_LOOPBACK 0
#endif
#ifndef AL_FORMAT_MONO_FLOAT32
#define AL_FORMAT_MONO_FLOAT32 0x10010  // AL_EXT_FLOAT32, which the browser's OpenAL has
#endif
#ifndef AL_FORMAT_STEREO_FLOAT32
#define AL_FORMAT_STEREO_FLOAT32 0x10011  // the same extension's stereo format
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/log/log.h"

namespace platform {

namespace {

constexpr const char* kTag = "audio";

struct Voice {
  ALuint source = 0;
  VoiceId id = 0;      // 0 once stopped by us
  uint64_t order = 0;  // start order, for stealing the oldest
  bool loop = false;
  ALuint buffer = 0;   // what the source was last given
};

struct CachedBuffer {
  uint64_t serial = 0;  // AudioClip::Serial() of the samples uploaded
  ALuint buffer = 0;
  size_t bytes = 0;     // what the library holds for it
};

// Cues (under a megabyte each) stay uploaded for the life of the device; a
// bigger buffer (a music track, 6 MB) is let go once no voice plays it, so
// the tracks of themes played earlier are not all kept. A track played again
// is uploaded again, a copy of a few milliseconds.
constexpr size_t kKeptBufferBytes = 1u << 20;

std::string AlcErrorText(ALCdevice* device) {
  const ALCenum code = alcGetError(device);
  const ALCchar* text = alcGetString(device, code);
  if (code != ALC_NO_ERROR && text && *text) return text;
  char hex[32];
  std::snprintf(hex, sizeof hex, "ALC error 0x%x", static_cast<unsigned>(code));
  return hex;
}

std::string AlErrorText(ALenum code) {
  const ALchar* text = alGetString(code);
  if (text && *text) return text;
  char hex[32];
  std::snprintf(hex, sizeof hex, "AL error 0x%x", static_cast<unsigned>(code));
  return hex;
}

// Pan -1..1 as a source position on the unit circle in front of the
// listener: OpenAL's own panning then gives both channels constant power.
void PlaceSource(ALuint source, float pan) {
  const float x = std::clamp(pan, -1.0f, 1.0f);
  alSource3f(source, AL_POSITION, x, 0, -std::sqrt(std::max(0.0f, 1 - x * x)));
}

}  // namespace

struct OpenAlAudioDevice::State {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;  // null = silent
  bool loopback = false;
  int loopbackChannels = 1;
  LPALCRENDERSAMPLESSOFT render = nullptr;
  bool floatBuffers = false;  // AL_EXT_FLOAT32: upload clips as they are
  bool warnedPlay = false;
  std::string name;
  std::vector<Voice> voices;
  std::unordered_map<const AudioClip*, CachedBuffer> buffers;
  std::vector<int16_t> pcm16;  // conversion scratch without AL_EXT_FLOAT32
  size_t cursor = 0;
  VoiceId nextId = 1;
  uint64_t nextOrder = 1;

  ~State() { Close(); }

  // OpenAL has one current context per process; another device (a test's
  // loopback next to the real one) may have taken it.
  void Bind() const {
    if (context && alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  void GoSilent(const std::string& reason) {
    Log::Warning(kTag, "no sound device; running silent (" + reason + ")");
    Close();
  }

  // Context, listener and source pool on an opened device; false (silent) on failure.
  bool Start(const ALCint* attributes) {
    context = alcCreateContext(device, attributes);
    if (!context) {
      GoSilent("alcCreateContext failed: " + AlcErrorText(device));
      return false;
    }
    if (!alcMakeContextCurrent(context)) {
      GoSilent("alcMakeContextCurrent failed: " + AlcErrorText(device));
      return false;
    }
    floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    alListenerf(AL_GAIN, 1.0f);
    alGetError();
    // Cues are placed only to pan them: every source sits one unit from the
    // listener, relative to it, and distance never attenuates.
    for (int i = 0; i < kVoiceCount; ++i) {
      Voice v;
      alGenSources(1, &v.source);
      if (alGetError() != AL_NO_ERROR) break;  // the device has fewer sources; use what we got
      alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
      PlaceSource(v.source, 0);
      alSourcef(v.source, AL_ROLLOFF_FACTOR, 0);
      voices.push_back(v);
    }
    if (voices.empty()) {
      GoSilent("no sources available");
      return false;
    }
    const ALCchar* deviceName = alcGetString(device, ALC_DEVICE_SPECIFIER);
    name = deviceName ? deviceName : "";
    return true;
  }

  void Close() {
    if (context) {
      Bind();
      for (Voice& v : voices) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
      }
      for (auto& [clip, cached] : buffers) alDeleteBuffers(1, &cached.buffer);
      if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
    voices.clear();
    buffers.clear();
    context = nullptr;
    device = nullptr;
    render = nullptr;
    name.clear();
  }

  static bool Busy(const Voice& v) {
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }

  Voice* Find(VoiceId id) {
    if (id == 0) return nullptr;
    for (Voice& v : voices)
      if (v.id == id) return &v;
    return nullptr;
  }
  const Voice* Find(VoiceId id) const { return const_cast<State*>(this)->Find(id); }

  // The next idle source after the last one used; when all sound, the oldest
  // one-shot (an ambience loop outlives a burst of cues), else the oldest.
  Voice& PickVoice() {
    const size_t n = voices.size();
    for (size_t i = 0; i < n; ++i) {
      const size_t index = (cursor + i) % n;
      if (!Busy(voices[index])) {
        cursor = index + 1;
        return voices[index];
      }
    }
    size_t best = n;
    for (size_t i = 0; i < n; ++i)
      if (!voices[i].loop && (best == n || voices[i].order < voices[best].order)) best = i;
    if (best == n) {
      best = 0;
      for (size_t i = 1; i < n; ++i)
        if (voices[i].order < voices[best].order) best = i;
    }
    cursor = best + 1;
    return voices[best];
  }

  // The buffer for `clip`, uploading it the first time. An entry whose serial
  // differs belongs to an earlier clip at the same address and is replaced.
  // Big buffers no voice is playing, except `keep`, are deleted.
  void ReleaseIdleBigBuffers(ALuint keep) {
    for (auto it = buffers.begin(); it != buffers.end();) {
      const ALuint b = it->second.buffer;
      bool busy = b == keep || it->second.bytes <= kKeptBufferBytes;
      for (const Voice& v : voices) {
        if (busy) break;
        if (v.buffer != b) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        busy = state == AL_PLAYING || state == AL_PAUSED;
      }
      if (busy) {
        ++it;
        continue;
      }
      for (Voice& v : voices) {
        if (v.buffer != b) continue;
        alSourcei(v.source, AL_BUFFER, 0);
        v.buffer = 0;
        v.id = 0;
      }
      alDeleteBuffers(1, &b);
      it = buffers.erase(it);
    }
  }

  ALuint BufferFor(const AudioClip& clip) {
    auto it = buffers.find(&clip);
    if (it != buffers.end()) {
      if (it->second.serial == clip.Serial()) return it->second.buffer;
      const ALuint stale = it->second.buffer;
      for (Voice& v : voices) {
        if (v.buffer != stale) continue;
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        v.buffer = 0;
        v.id = 0;
      }
      alDeleteBuffers(1, &stale);
      buffers.erase(it);
    }
    if (clip.SampleRate() <= 0) {
      Log::Warning(kTag, "clip '" + clip.Name() + "' has sample rate " + std::to_string(clip.SampleRate()) +
                             "; not played");
      return 0;
    }
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const auto& samples = clip.Samples();
    const bool stereo = clip.Channels() == 2;
    const size_t count = clip.Frames() * clip.Channels();  // whole frames only
    const auto bytes = [](size_t n, size_t size) { return static_cast<ALsizei>(n * size); };
    if (floatBuffers) {
      alBufferData(buffer, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, samples.data(),
                   bytes(count, sizeof(float)), clip.SampleRate());
    } else {
      pcm16.resize(count);
      for (size_t i = 0; i < count; ++i)
        pcm16[i] = static_cast<int16_t>(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
      alBufferData(buffer, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm16.data(), bytes(count, sizeof(int16_t)),
                   clip.SampleRate());
    }
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
      Log::Warning(kTag, "clip '" + clip.Name() + "' could not be uploaded: " + AlErrorText(error));
      alDeleteBuffers(1, &buffer);
      return 0;
    }
    const size_t held = count * (floatBuffers ? sizeof(float) : sizeof(int16_t));
    buffers[&clip] = {clip.Serial(), buffer, held};
    if (held > kKeptBufferBytes) ReleaseIdleBigBuffers(buffer);
    return buffer;
  }
};

// ---- opening ----

OpenAlAudioDevice::OpenAlAudioDevice(const char* deviceName) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.device = alcOpenDevice(deviceName);
  if (!s.device) {
    s.GoSilent(std::string("alcOpenDevice(") + (deviceName ? deviceName : "default") +
               ") failed: " + AlcErrorText(nullptr));
    return;
  }
  if (s.Start(nullptr))
    Log::Info(kTag, "opened '" + s.name + "' with " + std::to_string(s.voices.size()) + " voices");
}

OpenAlAudioDevice::OpenAlAudioDevice(LoopbackTag, int sampleRateHz, int channels) : state_(std::make_unique<State>()) {
  State& s = *state_;
#if !RUNNER_AL_LOOPBACK
  s.GoSilent("this OpenAL has no loopback device");
#else
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE || !open) {
    s.GoSilent("ALC_SOFT_loopback is not supported");
    return;
  }
  s.device = open(nullptr);
  if (!s.device) {
    s.GoSilent("alcLoopbackOpenDeviceSOFT failed: " + AlcErrorText(nullptr));
    return;
  }
  auto supported =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(s.device, "alcIsRenderFormatSupportedSOFT"));
  s.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(s.device, "alcRenderSamplesSOFT"));
  const ALCint layout = channels == 2 ? ALC_STEREO_SOFT : ALC_MONO_SOFT;
  if (!supported || !s.render || !supported(s.device, sampleRateHz, layout, ALC_FLOAT_SOFT)) {
    s.GoSilent("loopback cannot render " + std::string(channels == 2 ? "stereo" : "mono") + " float at " +
               std::to_string(sampleRateHz) + " Hz");
    return;
  }
  s.loopback = true;
  s.loopbackChannels = channels == 2 ? 2 : 1;
  // Measured output: no HRTF and no limiter shaping the levels.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, layout, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, sampleRateHz, ALC_HRTF_SOFT, ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
  s.Start(attributes);
#endif
}

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::OpenLoopback(int sampleRateHz, int channels) {
  std::unique_ptr<OpenAlAudioDevice> device(new OpenAlAudioDevice(LoopbackTag{}, sampleRateHz, channels));
  if (device->IsSilent()) return nullptr;
  return device;
}

OpenAlAudioDevice::~OpenAlAudioDevice() = default;

// ---- voices ----

VoiceId OpenAlAudioDevice::Play(const AudioClip& clip, float volume, float pitch, bool loop, float pan) {
  State& s = *state_;
  if (!s.context || clip.Empty()) return 0;
  s.Bind();
  const ALuint buffer = s.BufferFor(clip);
  if (buffer == 0) return 0;
  Voice& v = s.PickVoice();
  alGetError();
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcef(v.source, AL_GAIN, std::max(0.0f, volume));
  alSourcef(v.source, AL_PITCH, std::max(0.01f, pitch));
  alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  PlaceSource(v.source, pan);
  alSourcePlay(v.source);
  v.buffer = buffer;
  if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
    if (!s.warnedPlay) Log::Warning(kTag, "cannot play '" + clip.Name() + "': " + AlErrorText(error));
    s.warnedPlay = true;
    v.id = 0;
    return 0;
  }
  v.id = s.nextId++;
  if (s.nextId == 0) s.nextId = 1;
  v.order = s.nextOrder++;
  v.loop = loop;
  return v.id;
}

void OpenAlAudioDevice::Stop(VoiceId voice) {
  State& s = *state_;
  s.Bind();
  if (Voice* v = s.Find(voice)) {
    alSourceStop(v->source);
    v->id = 0;
  }
}

void OpenAlAudioDevice::SetVolume(VoiceId voice, float volume) {
  state_->Bind();
  if (Voice* v = state_->Find(voice)) alSourcef(v->source, AL_GAIN, std::max(0.0f, volume));
}

void OpenAlAudioDevice::SetPitch(VoiceId voice, float pitch) {
  state_->Bind();
  if (Voice* v = state_->Find(voice)) alSourcef(v->source, AL_PITCH, std::max(0.01f, pitch));
}

void OpenAlAudioDevice::SetPan(VoiceId voice, float pan) {
  state_->Bind();
  if (Voice* v = state_->Find(voice)) PlaceSource(v->source, pan);
}

bool OpenAlAudioDevice::IsPlaying(VoiceId voice) const {
  state_->Bind();
  const Voice* v = state_->Find(voice);
  return v && State::Busy(*v);
}

// ---- device ----

bool OpenAlAudioDevice::IsSilent() const { return state_->context == nullptr; }

void OpenAlAudioDevice::SetMasterVolume(float volume) {
  master_ = std::max(0.0f, volume);
  if (!state_->context) return;
  state_->Bind();
  alListenerf(AL_GAIN, master_);
}

int OpenAlAudioDevice::PlayingCount() const {
  state_->Bind();
  int count = 0;
  for (const Voice& v : state_->voices) count += State::Busy(v) ? 1 : 0;
  return count;
}

const std::string& OpenAlAudioDevice::DeviceName() const { return state_->name; }
int OpenAlAudioDevice::VoicePoolSize() const { return static_cast<int>(state_->voices.size()); }
int OpenAlAudioDevice::CachedClipCount() const { return static_cast<int>(state_->buffers.size()); }

// ---- loopback ----

bool OpenAlAudioDevice::IsLoopback() const { return state_->loopback && state_->context; }

int OpenAlAudioDevice::LoopbackChannels() const { return state_->loopbackChannels; }

void OpenAlAudioDevice::RenderSamples(float* out, int frames) {
  if (frames <= 0) return;
  if (!IsLoopback()) {
    std::fill(out, out + static_cast<size_t>(frames) * state_->loopbackChannels, 0.0f);
    return;
  }
  state_->Bind();
  state_->render(state_->device, out, frames);
}

}  // namespace platform
