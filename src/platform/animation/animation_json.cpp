/*
 * Reads typed fields from JSON objects and gathers problems in one string instead of stopping at
 * the first. The scalar readers return true only when they wrote `out`; otherwise it keeps the
 * caller's default. Join and Index build the location that Report puts before each message.
 */
#include "platform/animation/animation_json.h"

#include <cmath>
#include <limits>

namespace platform::animation_json {

// Join("tracks[1]", "curve") gives "tracks[1].curve"; an empty path adds no leading dot.
std::string Join(std::string_view path, std::string_view key) {
  std::string out(path);
  if (!out.empty()) out += '.';
  out += key;
  return out;
}

std::string Index(std::string_view path, size_t index) {
  return std::string(path) + "[" + std::to_string(index) + "]";
}

// Messages are separated by "; ", and an empty path, meaning the whole document, leaves out the
// location.
void Reader::Report(std::string_view path, std::string_view problem) {
  if (!error_.empty()) error_ += "; ";
  if (!path.empty()) {
    error_ += path;
    error_ += ": ";
  }
  error_ += problem;
}

// An unknown key is reported against its object and reading goes on. A value that is not an object
// is passed over silently, so callers must report that themselves.
void Reader::CheckKeys(const nlohmann::json& object, std::string_view path,
                       std::initializer_list<std::string_view> known) {
  if (!object.is_object()) return;
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool found = false;
    for (std::string_view k : known) found = found || k == it.key();
    if (!found) Report(path, "unknown field '" + it.key() + "'");
  }
}

// `required` affects only an absent key. A wrong type is reported either way, and JSON null counts
// as a wrong type.
bool Reader::String(const nlohmann::json& object, std::string_view path, const char* key, std::string& out,
                    bool required) {
  auto it = object.find(key);
  if (it == object.end()) {
    if (required) Report(Join(path, key), "missing");
    return false;
  }
  if (!it->is_string()) {
    Report(Join(path, key), "expected a string");
    return false;
  }
  out = it->get<std::string>();
  return true;
}

bool Reader::Number(const nlohmann::json& object, std::string_view path, const char* key, float& out,
                    bool required) {
  auto it = object.find(key);
  if (it == object.end()) {
    if (required) Report(Join(path, key), "missing");
    return false;
  }
  if (!it->is_number()) {
    Report(Join(path, key), "expected a number");
    return false;
  }
  // Checked after narrowing, since 1e39 is finite as a double but becomes infinite as a float.
  const float value = static_cast<float>(it->get<double>());
  if (!std::isfinite(value)) {
    Report(Join(path, key), "number out of range");
    return false;
  }
  out = value;
  return true;
}

bool Reader::Integer(const nlohmann::json& object, std::string_view path, const char* key, int& out) {
  auto it = object.find(key);
  if (it == object.end()) return false;
  // 1 is accepted, but 1.0 is not, as the JSON library stores it as a floating-point number.
  if (!it->is_number_integer()) {
    Report(Join(path, key), "expected a whole number");
    return false;
  }
  // Read in a wider type so that 3000000000 is reported rather than wrapped into an int.
  const auto value = it->get<long long>();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    Report(Join(path, key), "number out of range");
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

bool Reader::Bool(const nlohmann::json& object, std::string_view path, const char* key, bool& out) {
  auto it = object.find(key);
  if (it == object.end()) return false;
  if (!it->is_boolean()) {
    Report(Join(path, key), "expected true or false");
    return false;
  }
  out = it->get<bool>();
  return true;
}

// Null means absent or, after a report, not an array. The pointer refers into `object` and is
// valid only while that document lives unchanged.
const nlohmann::json* Reader::Array(const nlohmann::json& object, std::string_view path, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return nullptr;
  if (!it->is_array()) {
    Report(Join(path, key), "expected an array");
    return nullptr;
  }
  return &*it;
}

}  // namespace platform::animation_json
