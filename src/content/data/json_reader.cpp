/*
 * Parses JSON text and hands out its fields with type and range checks, gathering problems as
 * messages instead of stopping at the first. Text goes through ParseJsonText, which yields a
 * document or one located error; a JsonReader then wraps a value in that document together with
 * its file name and path. The getters go through Field, report through Error and return the
 * caller's fallback on bad input, so one pass can list many mistakes. Child readers share the same
 * DataErrors and point into the same document, so both must outlive them.
 */
#include "content/data/json_reader.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace content {
namespace {
std::string Describe(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    // Integers, unsigned integers and floats are separate types in the library but read the same
    // to a designer.
    default: return "a number";
  }
}
// A stream drops trailing zeros, so 0.5 prints as "0.5" where std::to_string would give
// "0.500000".
std::string FormatNumber(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Line and column (from 1) of a byte offset.
std::string LineColumn(const std::string& text, size_t offset) {
  int line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A second, reading-only pass over a text the parser refused for a value
// (a number too large for a double, such as 1e999): follows the JSON path
// so the message can name the field, as for any other bad value.
class PathFinder : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::string path;     // of the value the parser stopped at
  std::string problem;  // the parser's words
  size_t offset = 0;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    // Value() must run before Here(): when this object is itself an array element, its index has
    // to be advanced before the path is stored in the new frame.
    Value();
    frames_.push_back({Here(), false, -1, ""});
    return true;
  }
  bool key(string_t& k) override {
    // The key stays in the frame until the next one replaces it, so Here() can name the field
    // whose value is being read.
    frames_.back().key = k;
    return true;
  }
  bool end_object() override {
    frames_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    Value();
    // The index starts at -1 because Value() advances it as each element begins, which makes the
    // first element 0.
    frames_.push_back({Here(), true, -1, ""});
    return true;
  }
  bool end_array() override {
    frames_.pop_back();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    // A refused number reaches no number callback, so its index has not been counted yet. In
    // {"a":[1,1e999]} the index is still 0 here and becomes 1, giving the path "a[1]".
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;  // the refused value is the next element
    path = Here();
    offset = position;
    problem = e.what();
    // Returning false ends the parse, so the path and offset stay those of the first refusal.
    return false;
  }

 private:
  struct Frame {
    std::string path;  // of the container
    bool array;
    long long index;   // last element begun
    std::string key;   // last key read
  };

  // Called for each value that begins, scalar or container. It counts only inside an array; in an
  // object the last key already identifies the value.
  bool Value() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    return true;
  }
  // Path of the current value, built from the innermost frame alone since each frame stores its
  // container's full path. In {"a":[1,{"b":2}]} the inner object's frame holds "a[1]", so its
  // field becomes "a[1].b". With no frame open the value is the root and the path is empty.
  std::string Here() const {
    if (frames_.empty()) return "";
    const Frame& f = frames_.back();
    if (f.array) return f.path + "[" + std::to_string(f.index) + "]";
    return f.path.empty() ? f.key : f.path + "." + f.key;
  }

  std::vector<Frame> frames_;
};
}  // namespace

std::string DataErrors::Joined(std::string_view separator) const {
  std::string out;
  for (size_t i = 0; i < messages.size(); ++i) {
    if (i) out += separator;
    out += messages[i];
  }
  return out;
}

// Returns nullopt after adding exactly one message. The parse_error handler must stand before the
// general one, because parse_error derives from exception and would otherwise be caught there.
std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& fileName, DataErrors& errors) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // nlohmann reports a byte offset; designers want a line and column.
    std::string what = e.what();
    // The library's text opens with an error id and its own position; cutting at "syntax error"
    // keeps only the explanation, as the position is already in our message. If the phrase is
    // absent the whole text is kept.
    auto cut = what.find("syntax error");
    errors.messages.push_back(fileName + ": " + LineColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ": not valid JSON (" +
                              (cut == std::string::npos ? what : what.substr(cut)) + ")");
    return std::nullopt;
  } catch (const nlohmann::json::exception& e) {
    // Well-formed text with a value no number can hold (1e999): named by
    // its path like any other bad value.
    PathFinder finder;
    // The result is ignored: this pass is expected to fail at the same number, and what matters is
    // what the finder recorded.
    nlohmann::json::sax_parse(text, &finder);
    std::string where = finder.path.empty() ? "(top level)" : finder.path;
    std::string token;
    // The parser quotes the offending number, so the text between the first pair of quotes is the
    // token, such as 1e999. Without a pair the message simply leaves it out.
    if (auto open = finder.problem.find('\''); open != std::string::npos)
      if (auto close = finder.problem.find('\'', open + 1); close != std::string::npos)
        token = finder.problem.substr(open + 1, close - open - 1);
    errors.messages.push_back(fileName + ": " + where + ": the number " + (token.empty() ? "" : token + " ") +
                              "is too large for any field (" + LineColumn(text, finder.offset > 0 ? finder.offset - 1 : 0) +
                              ")");
    return std::nullopt;
  }
}

std::optional<nlohmann::json> ReadJsonFile(const std::string& path, DataErrors& errors) {
  // Binary mode keeps line endings untranslated, so the parser's byte offsets match the file. An
  // empty file opens normally and is then refused by the parser.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.messages.push_back(path + ": cannot be opened");
    return std::nullopt;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  return ParseJsonText(buffer.str(), path, errors);
}

// Keeps pointers to the value and the error list rather than copies, so neither may be destroyed
// or moved while the reader is in use.
JsonReader::JsonReader(const nlohmann::json& value, std::string file, std::string path, DataErrors& errors)
    : value_(&value), file_(std::move(file)), path_(std::move(path)), errors_(&errors) {}

// An empty key stands for the reader's own value, which lets Error report on the value as a whole.
std::string JsonReader::PathOf(std::string_view key) const {
  if (key.empty()) return path_.empty() ? "(top level)" : path_;
  return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

// A field set to null counts as present.
bool JsonReader::Has(std::string_view key) const { return value_->is_object() && value_->contains(key); }

void JsonReader::Error(std::string_view key, std::string_view problem) const {
  errors_->messages.push_back(file_ + ": " + PathOf(key) + ": " + std::string(problem));
}

// The shared lookup behind the getters. Null means there is nothing to convert, and a missing
// field is reported only when required. A field holding null is still returned, so the getter's
// type check reports it as "found null".
const nlohmann::json* JsonReader::Field(std::string_view key, bool required, std::string_view expected) const {
  if (!value_->is_object()) return nullptr;
  auto it = value_->find(key);
  if (it == value_->end()) {
    if (required) Error(key, "missing (expected " + std::string(expected) + ")");
    return nullptr;
  }
  return &*it;
}

float JsonReader::Number(std::string_view key, float fallback, float min, float max, bool required) const {
  std::string expected = "a number from " + FormatNumber(min) + " to " + FormatNumber(max);
  const auto* v = Field(key, required, expected);
  if (!v) return fallback;
  if (!v->is_number()) {
    Error(key, "expected " + expected + ", found " + Describe(*v));
    return fallback;
  }
  float f = v->get<float>();
  // The finite test is separate from the range because infinity would pass an infinite bound and
  // NaN fails no comparison. Both bounds are inclusive, and a value outside them is replaced by
  // the fallback, not clamped.
  if (!std::isfinite(f) || f < min || f > max) {
    Error(key, "expected " + expected + ", found " + FormatNumber(f));
    return fallback;
  }
  return f;
}

int JsonReader::Integer(std::string_view key, int fallback, int min, int max, bool required) const {
  std::string expected = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  const auto* v = Field(key, required, expected);
  if (!v) return fallback;
  // Goes by how the number is written: 3 is accepted, while 3.0 is stored as a float and refused.
  if (!v->is_number_integer()) {
    Error(key, "expected " + expected + ", found " + Describe(*v));
    return fallback;
  }
  // Read wide and narrowed only after the range check, so 3000000000 is reported as itself instead
  // of wrapping into an int.
  long long i = v->get<long long>();
  if (i < min || i > max) {
    Error(key, "expected " + expected + ", found " + std::to_string(i));
    return fallback;
  }
  return static_cast<int>(i);
}

bool JsonReader::Bool(std::string_view key, bool fallback) const {
  const auto* v = Field(key, false, "true or false");
  if (!v) return fallback;
  if (!v->is_boolean()) {
    Error(key, "expected true or false, found " + Describe(*v));
    return fallback;
  }
  return v->get<bool>();
}

std::string JsonReader::String(std::string_view key, std::string fallback, bool required) const {
  const auto* v = Field(key, required, "a string");
  if (!v) return fallback;
  if (!v->is_string()) {
    Error(key, "expected a string, found " + Describe(*v));
    return fallback;
  }
  return v->get<std::string>();
}

std::string JsonReader::Choice(std::string_view key, const std::vector<std::string>& choices, std::string fallback,
                               bool required) const {
  std::string list;
  // Builds a quoted list for the messages: choices low and high become "low", "high".
  for (size_t i = 0; i < choices.size(); ++i) list += (i ? ", \"" : "\"") + choices[i] + "\"";
  const auto* v = Field(key, required, "one of " + list);
  if (!v) return fallback;
  if (v->is_string()) {
    std::string s = v->get<std::string>();
    // The match is exact, including case. The fallback is returned as given, without being checked
    // against the choices.
    for (const auto& c : choices)
      if (c == s) return s;
    Error(key, "unknown value \"" + s + "\" (expected one of " + list + ")");
    return fallback;
  }
  Error(key, "expected one of " + list + ", found " + Describe(*v));
  return fallback;
}

platform::Vec3 JsonReader::Vector3(std::string_view key, platform::Vec3 fallback, float min, float max,
                                   bool required) const {
  const std::string expected = "[x, y, z] with numbers from " + FormatNumber(min) + " to " + FormatNumber(max);
  const auto* v = Field(key, required, expected);
  if (!v) return fallback;
  bool ok = v->is_array() && v->size() == 3;
  float c[3] = {0, 0, 0};
  // Stops at the first bad element, and `ok` guards the conversion because get<float> throws on a
  // string. One bad element rejects the whole vector, so fallback and file values are never mixed.
  for (size_t i = 0; ok && i < 3; ++i) {
    ok = (*v)[i].is_number();
    if (ok) c[i] = (*v)[i].get<float>();
    ok = ok && std::isfinite(c[i]) && c[i] >= min && c[i] <= max;
  }
  if (!ok) {
    Error(key, "expected " + expected);
    return fallback;
  }
  return {c[0], c[1], c[2]};
}

platform::Rgba JsonReader::Colour(std::string_view key, platform::Rgba fallback) const {
  const auto* v = Field(key, false, "a colour");
  if (!v) return fallback;
  if (v->is_string()) {
    std::string s = v->get<std::string>();
    if (s.size() == 7 && s[0] == '#') {
      char* end = nullptr;
      unsigned long rgb = std::strtoul(s.c_str() + 1, &end, 16);
      // strtoul stops at the first character that is not a hex digit, so "#12G456" leaves `end` on
      // the G and falls through to the error below.
      if (end && *end == '\0') return platform::Rgba::Hex(static_cast<unsigned>(rgb));
    }
  } else if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
    bool ok = true;
    // The fourth channel starts at 1, so [1, 0.5, 0] gives 1, 0.5, 0, 1; a fourth element replaces
    // it.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v->size(); ++i) {
      ok = ok && (*v)[i].is_number();
      if (ok) c[i] = (*v)[i].get<float>();
      ok = ok && c[i] >= 0 && c[i] <= 1;
    }
    if (ok) return {c[0], c[1], c[2], c[3]};
  }
  Error(key, "expected a colour \"#RRGGBB\" or [r, g, b] with channels from 0 to 1");
  return fallback;
}

// An absent optional object and a faulty one both give nullopt; only the error list tells them
// apart.
std::optional<JsonReader> JsonReader::Object(std::string_view key, bool required) const {
  const auto* v = Field(key, required, "an object");
  if (!v) return std::nullopt;
  if (!v->is_object()) {
    Error(key, "expected an object, found " + Describe(*v));
    return std::nullopt;
  }
  // The child carries the full path, so an error in its field "b" under "a" is reported as "a.b".
  return JsonReader(*v, file_, PathOf(key), *errors_);
}

// Empty for a missing field, a wrong type or an array with no elements. Elements may be of any
// type, and each reader's path carries its index from 0, as in "a[2]".
std::vector<JsonReader> JsonReader::Array(std::string_view key, bool required) const {
  std::vector<JsonReader> out;
  const auto* v = Field(key, required, "an array");
  if (!v) return out;
  if (!v->is_array()) {
    Error(key, "expected an array, found " + Describe(*v));
    return out;
  }
  for (size_t i = 0; i < v->size(); ++i)
    out.emplace_back((*v)[i], file_, PathOf(key) + "[" + std::to_string(i) + "]", *errors_);
  return out;
}

// Adds one error for each unlisted key, which catches misspelt optional fields that the getters
// would silently replace with their fallbacks. `known` must therefore name optional fields too.
void JsonReader::RejectUnknownKeys(const std::vector<std::string>& known) const {
  if (!value_->is_object()) return;
  for (auto it = value_->begin(); it != value_->end(); ++it) {
    bool found = false;
    for (const auto& k : known) found = found || k == it.key();
    if (!found) Error(it.key(), "unknown field");
  }
}

}  // namespace content
