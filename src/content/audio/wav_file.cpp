/*
 * Turns a clip of float samples into a complete WAV image in memory, then writes it to disk in one
 * go. The small Put helpers append to one growing byte vector, so the order of the calls is the
 * file layout: a 44-byte header, then the samples. Splitting numbers with shifts gives
 * little-endian output whatever the host's byte order.
 */
#include "content/audio/wav_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/log/log.h"

namespace content {

namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>((v >> shift) & 0xFF));
}

void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

bool WriteWav(const std::string& path, const platform::AudioClip& clip) {
  const auto kChannels = static_cast<uint16_t>(clip.Channels());
  constexpr uint16_t kBitsPerSample = 16;
  const auto kBytesPerFrame = static_cast<uint16_t>(kChannels * kBitsPerSample / 8);
  const auto& samples = clip.Samples();
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * (kBitsPerSample / 8));
  const uint32_t rate = static_cast<uint32_t>(std::max(clip.SampleRate(), 1));

  std::vector<uint8_t> bytes;
  bytes.reserve(44 + dataBytes);
  PutTag(bytes, "RIFF");
  // The RIFF size leaves out its own tag and size field, so the 44-byte header counts as 44 - 8 =
  // 36.
  PutU32(bytes, 36 + dataBytes);
  PutTag(bytes, "WAVE");
  PutTag(bytes, "fmt ");
  PutU32(bytes, 16);  // PCM format chunk size
  PutU16(bytes, 1);   // PCM
  PutU16(bytes, kChannels);
  PutU32(bytes, rate);
  PutU32(bytes, rate * kBytesPerFrame);
  PutU16(bytes, kBytesPerFrame);
  PutU16(bytes, kBitsPerSample);
  PutTag(bytes, "data");
  PutU32(bytes, dataBytes);
  for (float v : samples) {
    // Clamping comes first because 1.5 * 32767 would not fit 16 bits; full scale maps to 32767 and
    // -32767.
    const auto pcm = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    PutU16(bytes, static_cast<uint16_t>(pcm));
  }

  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Reached after a failed open as well as a failed write, so both give one warning and false.
  if (!file) {
    platform::Log::Warning("audio", "cannot write '" + path + "': " + std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace content
