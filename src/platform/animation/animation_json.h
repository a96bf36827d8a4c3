// Shared reading helpers of the clip and controller JSON readers. Every
// problem is reported with the JSON path of the field ("states[3].speed:
// expected a number"), all problems of a document are collected into one
// "; "-joined message, and a field that cannot be read keeps its default so
// the reader always returns something usable.
#pragma once

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform::animation_json {

class Reader {
 public:
  explicit Reader(std::string& error) : error_(error) {}

  // ---- reporting ----
  void Report(std::string_view path, std::string_view problem);
  // Names every key of `object` that is not in `known` (typos in data files
  // are otherwise silently ignored).
  void CheckKeys(const nlohmann::json& object, std::string_view path, std::initializer_list<std::string_view> known);

  // ---- fields ----
  // Each reads object[key] into `out` when present and of the right type and
  // returns true; a missing key leaves `out` alone and returns false (and
  // reports when `required`); a wrong type reports and returns false.
  bool String(const nlohmann::json& object, std::string_view path, const char* key, std::string& out,
              bool required = false);
  bool Number(const nlohmann::json& object, std::string_view path, const char* key, float& out,
              bool required = false);
  bool Integer(const nlohmann::json& object, std::string_view path, const char* key, int& out);
  bool Bool(const nlohmann::json& object, std::string_view path, const char* key, bool& out);
  // object[key] when it is an array (reports otherwise); nullptr when missing.
  const nlohmann::json* Array(const nlohmann::json& object, std::string_view path, const char* key);

  bool HasErrors() const { return !error_.empty(); }

 private:
  std::string& error_;
};

// "path.key" or "key" at the top level; "path[i]".
std::string Join(std::string_view path, std::string_view key);
std::string Index(std::string_view path, size_t index);

}  // namespace platform::animation_json
