// A file of derived data kept in the data folder so the next launch skips the
// work that made it (linked shader programs, the font's distance field, the
// synthesised cues). Nothing in one is trusted: the header carries a key (a
// hash of everything the payload was made from: the game's version, the
// driver, the sources and the maker's own format number), the payload's size
// and its checksum, and a read answers the payload only when all three match.
// A missing, stale or damaged file is a miss; the caller makes the data again
// and writes a fresh file over it. Writes go to a temporary name and are
// renamed into place, so a launch killed mid-write leaves the old file or
// none, never half of one. Failing to write is logged once per file and
// otherwise harmless: the data is simply made again next time.
//
// Layout (little-endian): "RNRCACHE" | u32 layout version | u64 key |
// u64 payload bytes | u64 checksum (FNV-1a 64 of the payload) | payload.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

// ---- keys ----
// Builds a cache key from the pieces the payload depends on, in order.
class CacheKey {
 public:
  CacheKey();  // starts from the game's version
  CacheKey& Add(std::string_view bytes);
  CacheKey& Add(std::span<const uint8_t> bytes);
  CacheKey& Add(uint64_t value);
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_;
};

// FNV-1a, word-wise: a checksum and key hash, not a cryptographic one.
uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t seed = 0xcbf29ce484222325ull);
const char* GameVersion();  // the build's version, part of every key

// ---- files ----
// The payload of `path` when its key is `key` and its size and checksum
// hold; nullopt otherwise (missing files are silent, damaged ones are logged
// under "cache" naming the file and what was wrong).
std::optional<std::vector<uint8_t>> ReadCacheFile(const std::string& path, uint64_t key);
// Writes (replaces) `path`, making its folder. False when the disk refused.
bool WriteCacheFile(const std::string& path, uint64_t key, std::span<const uint8_t> payload);

// ---- payloads ----
// Appends and reads back plain values; the reader fails (and stays failed)
// on a short payload, so a payload that passed the checksum but came from a
// different layout is still refused rather than misread.
class CacheWriter {
 public:
  template <class T>
  void Put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    PutBytes(&value, sizeof(T));
  }
  void PutBytes(const void* data, size_t size);
  void PutString(std::string_view s);
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

class CacheReader {
 public:
  explicit CacheReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  template <class T>
  bool Get(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return GetBytes(&value, sizeof(T));
  }
  bool GetBytes(void* data, size_t size);
  bool GetString(std::string& s);
  // A count of items of `itemSize` bytes that the rest of the payload can
  // hold; false (and failed) for anything larger.
  bool GetCount(uint32_t& count, size_t itemSize);
  bool Ok() const { return ok_; }
  bool AtEnd() const { return ok_ && offset_ == bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  size_t offset_ = 0;
  bool ok_ = true;
};

}  // namespace platform
