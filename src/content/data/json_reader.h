// Reads designer-written JSON with messages a designer can act on. Every
// problem names the file, the JSON path and what was expected, e.g.
//   assets/levels/level03.json: track.points[2]: expected [x, height, z]
// Reading never throws and never stops at the first problem: a missing or
// bad value is reported and its default used, so one pass lists everything.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace content {

struct DataErrors {
  std::vector<std::string> messages;
  bool Empty() const { return messages.empty(); }
  std::string Joined(std::string_view separator = "\n") const;
};

// Parses a whole file; a syntax error is reported with its line and column.
std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& fileName, DataErrors& errors);
std::optional<nlohmann::json> ReadJsonFile(const std::string& path, DataErrors& errors);

// A cursor on one JSON object: the file name and the path to it travel along.
class JsonReader {
 public:
  JsonReader(const nlohmann::json& value, std::string file, std::string path, DataErrors& errors);

  // ---- where we are ----
  const nlohmann::json& Value() const { return *value_; }
  const std::string& Path() const { return path_; }
  std::string PathOf(std::string_view key) const;
  bool IsObject() const { return value_->is_object(); }
  bool Has(std::string_view key) const;
  void Error(std::string_view key, std::string_view problem) const;  // key "" = this object itself
  void ErrorHere(std::string_view problem) const { Error("", problem); }

  // ---- values (required ones report when missing; optional ones take the default) ----
  float Number(std::string_view key, float fallback, float min, float max, bool required = false) const;
  int Integer(std::string_view key, int fallback, int min, int max, bool required = false) const;
  bool Bool(std::string_view key, bool fallback) const;
  std::string String(std::string_view key, std::string fallback, bool required = false) const;
  // One of `choices`; reports the allowed values otherwise.
  std::string Choice(std::string_view key, const std::vector<std::string>& choices, std::string fallback,
                     bool required = false) const;
  // Each coordinate finite and within min..max.
  platform::Vec3 Vector3(std::string_view key, platform::Vec3 fallback, float min, float max,
                         bool required = false) const;
  // "#RRGGBB" or [r, g, b(, a)] with channels 0..1.
  platform::Rgba Colour(std::string_view key, platform::Rgba fallback) const;

  // ---- nesting ----
  std::optional<JsonReader> Object(std::string_view key, bool required = false) const;
  // Elements of an array field (each with its [i] path); empty when absent.
  std::vector<JsonReader> Array(std::string_view key, bool required = false) const;
  // Reports keys of this object that are not in `known` (typos like "roadWidht").
  void RejectUnknownKeys(const std::vector<std::string>& known) const;

  DataErrors& Errors() const { return *errors_; }
  const std::string& File() const { return file_; }

 private:
  const nlohmann::json* Field(std::string_view key, bool required, std::string_view expected) const;

  const nlohmann::json* value_;
  std::string file_;
  std::string path_;
  DataErrors* errors_;
};

}  // namespace content
