#include "platform/store/cache_file.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/log/log.h"
#include "platform/store/store_path.h"

#ifndef RUNNER_VERSION
#define RUNNER_VERSION "dev"
#endif

namespace platform {
namespace {

constexpr char kMagic[8] = {'R', 'N', 'R', 'C', 'A', 'C', 'H', 'E'};
constexpr uint32_t kLayoutVersion = 1;
constexpr size_t kHeaderBytes = sizeof(kMagic) + sizeof(uint32_t) + 3 * sizeof(uint64_t);
// No cache the game writes comes near this; a header claiming more is damage.
constexpr uint64_t kMaxPayloadBytes = 64ull << 20;

template <class T>
T ReadLe(const uint8_t* p) {
  T v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(p[i]) << (8 * i);
  return v;
}

template <class T>
void AppendLe(std::vector<uint8_t>& out, T v) {
  for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One complaint per file and launch: a folder that refuses writes would
// otherwise repeat itself for every program.
void WarnOnce(const std::string& path, const std::string& message) {
  static std::mutex mutex;
  static std::set<std::string> warned;
  std::lock_guard lock(mutex);
  if (warned.insert(path).second) Log::Warning("cache", message);
}

}  // namespace

// ---- keys ----

uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t seed) {
  // FNV-1a over 8-byte words (then the tail bytes): a font file of 700 kB
  // is hashed at every launch, and a byte at a time costs a millisecond.
  constexpr uint64_t kPrime = 0x100000001b3ull;
  uint64_t h = seed;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    h ^= ReadLe<uint64_t>(bytes.data() + i);
    h *= kPrime;
    h ^= h >> 29;  // folds the high bits down, which a word-wide multiply alone leaves out of the low ones
  }
  for (; i < bytes.size(); ++i) {
    h ^= bytes[i];
    h *= kPrime;
  }
  return h;
}

const char* GameVersion() { return RUNNER_VERSION; }

CacheKey::CacheKey() : hash_(Fnv1a64({})) { Add(std::string_view(GameVersion())); }

CacheKey& CacheKey::Add(std::span<const uint8_t> bytes) {
  // The length goes in first so ("ab", "c") and ("a", "bc") differ.
  Add(static_cast<uint64_t>(bytes.size()));
  hash_ = Fnv1a64(bytes, hash_);
  return *this;
}

CacheKey& CacheKey::Add(std::string_view bytes) {
  return Add(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

CacheKey& CacheKey::Add(uint64_t value) {
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
  hash_ = Fnv1a64(b, hash_);
  return *this;
}

// ---- files ----

std::optional<std::vector<uint8_t>> ReadCacheFile(const std::string& path, uint64_t key) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;  // the first launch, or a cleared cache
  uint8_t header[kHeaderBytes];
  auto damaged = [&path](const std::string& why) -> std::optional<std::vector<uint8_t>> {
    Log::Info("cache", "'" + path + "' " + why + "; making it again");
    return std::nullopt;
  };
  if (!in.read(reinterpret_cast<char*>(header), kHeaderBytes)) return damaged("is shorter than its header");
  if (std::memcmp(header, kMagic, sizeof(kMagic)) != 0) return damaged("is not a cache file");
  const uint8_t* p = header + sizeof(kMagic);
  if (ReadLe<uint32_t>(p) != kLayoutVersion) return damaged("has another layout version");
  p += sizeof(uint32_t);
  if (ReadLe<uint64_t>(p) != key) return std::nullopt;  // stale: made by another version, driver or source
  p += sizeof(uint64_t);
  const uint64_t size = ReadLe<uint64_t>(p);
  p += sizeof(uint64_t);
  const uint64_t checksum = ReadLe<uint64_t>(p);
  if (size > kMaxPayloadBytes) return damaged("claims a payload of " + std::to_string(size) + " bytes");
  std::vector<uint8_t> payload(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(size)))
    return damaged("is shorter than its header says");
  if (in.peek() != std::char_traits<char>::eof()) return damaged("is longer than its header says");
  if (Fnv1a64(payload) != checksum) return damaged("fails its checksum");
  return payload;
}

bool WriteCacheFile(const std::string& path, uint64_t key, std::span<const uint8_t> payload) {
  namespace fs = std::filesystem;
  if (!MakeParentDirectories(path)) return false;
  std::vector<uint8_t> header(kMagic, kMagic + sizeof(kMagic));
  AppendLe(header, kLayoutVersion);
  AppendLe(header, key);
  AppendLe(header, static_cast<uint64_t>(payload.size()));
  AppendLe(header, Fnv1a64(payload));
  // A name of this writer's own: two launches (or threads) making the same
  // file at once each rename a whole file into place.
  static std::atomic<uint64_t> serial{0};
  const std::string temp = path + ".part" + std::to_string(getpid()) + "_" + std::to_string(serial++);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      WarnOnce(path, "cannot write '" + path + "'; it is made again at every launch");
      return false;
    }
  }
  std::error_code error;
  fs::rename(temp, path, error);
  if (error) {
    fs::remove(temp, error);
    WarnOnce(path, "cannot replace '" + path + "': " + error.message());
    return false;
  }
  return true;
}

// ---- payloads ----

void CacheWriter::PutBytes(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
}

void CacheWriter::PutString(std::string_view s) {
  Put(static_cast<uint32_t>(s.size()));
  PutBytes(s.data(), s.size());
}

bool CacheReader::GetBytes(void* data, size_t size) {
  if (!ok_ || bytes_.size() - offset_ < size) return ok_ = false;
  if (size > 0) std::memcpy(data, bytes_.data() + offset_, size);
  offset_ += size;
  return true;
}

bool CacheReader::GetCount(uint32_t& count, size_t itemSize) {
  if (!Get(count)) return false;
  if (itemSize > 0 && count > (bytes_.size() - offset_) / itemSize) return ok_ = false;
  return true;
}

bool CacheReader::GetString(std::string& s) {
  uint32_t size = 0;
  if (!GetCount(size, 1)) return false;
  s.assign(reinterpret_cast<const char*>(bytes_.data() + offset_), size);
  offset_ += size;
  return true;
}

}  // namespace platform
