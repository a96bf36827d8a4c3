/*
 * Builds clips in code or from JSON and works out what a track's property name drives. The JSON
 * path goes from FromJson or ListFromJson through ReadClip, which shares one Reader that gathers
 * every problem into the caller's error string. Reading continues after a problem, so a non-empty
 * error can come with a usable clip.
 */
#include "platform/animation/animation_clip.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

#include "platform/animation/animation_json.h"

namespace platform {

using animation_json::Index;
using animation_json::Join;
using animation_json::Reader;

// A transform name is a known prefix plus exactly one letter from x to z: "rotation.y" gives
// Rotation with axis 1. Everything else, including "position.w", comes back as Value, so callers
// that want to catch typos must check for them separately.
TrackTarget ParseTrackProperty(std::string_view property) {
  struct Prefix {
    std::string_view text;
    TrackChannel channel;
  };
  static constexpr Prefix kPrefixes[] = {
      {"position.", TrackChannel::Position}, {"rotation.", TrackChannel::Rotation}, {"scale.", TrackChannel::Scale}};
  for (const Prefix& p : kPrefixes) {
    if (property.size() != p.text.size() + 1 || property.substr(0, p.text.size()) != p.text) continue;
    const char axis = property.back();
    if (axis >= 'x' && axis <= 'z') return {p.channel, axis - 'x'};
  }
  return {TrackChannel::Value, 0};
}

// Returns the clip so that calls can be chained. Add tracks before AnimationBindings::Build, which
// keeps pointers to the curves that a growing vector would invalidate.
AnimationClip& AnimationClip::AddTrack(std::string path, std::string property, Curve curve) {
  tracks.push_back({std::move(path), std::move(property), std::move(curve)});
  return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string function, float floatArg, int intArg,
                                       std::string stringArg) {
  events.push_back({time, std::move(function), floatArg, intArg, std::move(stringArg)});
  return *this;
}

// A set length wins even when keys or events lie beyond it. Otherwise a last key at 1.0 and an
// event at 1.2 give 1.2.
float AnimationClip::Length() const {
  if (length > 0) return length;
  float end = 0;
  for (const AnimationTrack& t : tracks) end = std::max(end, t.curve.EndTime());
  for (const ClipEvent& e : events) end = std::max(end, e.time);
  return end;
}

// ---- JSON ----

namespace {

// A property that starts like a transform channel but names no axis is a
// typo, not a component value.
bool LooksLikeBadAxis(std::string_view property) {
  // True for "scale" and "position.w", false for "scaleFactor", where no dot follows the prefix.
  // It is true for the valid "position.x" as well, so it means something only after
  // ParseTrackProperty has returned Value.
  for (std::string_view p : {"position", "rotation", "scale"})
    if (property.substr(0, p.size()) == p && (property.size() == p.size() || property[p.size()] == '.'))
      return true;
  return false;
}

// Leaves out what it cannot read and returns the rest. `path` is the clip's place in the document
// and prefixes each message.
AnimationClip ReadClip(const nlohmann::json& json, std::string_view path, Reader& in) {
  AnimationClip clip;
  if (!json.is_object()) {
    in.Report(path, "expected a clip object");
    return clip;
  }
  in.CheckKeys(json, path, {"name", "length", "loop", "tracks", "events"});
  in.String(json, path, "name", clip.name);
  float length = 0;
  // A length that is absent, malformed or not positive leaves clip.length at 0, so Length() falls
  // back to the last key or event.
  if (in.Number(json, path, "length", length)) {
    if (length <= 0)
      in.Report(Join(path, "length"), "must be more than 0 seconds (leave it out to use the last key)");
    else
      clip.length = length;
  }
  in.Bool(json, path, "loop", clip.loop);

  if (const nlohmann::json* tracks = in.Array(json, path, "tracks")) {
    for (size_t i = 0; i < tracks->size(); ++i) {
      const nlohmann::json& t = (*tracks)[i];
      const std::string at = Index(Join(path, "tracks"), i);
      if (!t.is_object()) {
        in.Report(at, "expected a track object");
        continue;
      }
      in.CheckKeys(t, at, {"path", "property", "curve"});
      AnimationTrack track;
      in.String(t, at, "path", track.path);
      // The property is required, whereas a track without a path is accepted and drives the
      // animator's own node.
      if (!in.String(t, at, "property", track.property, true)) continue;
      if (ParseTrackProperty(track.property).channel == TrackChannel::Value && LooksLikeBadAxis(track.property)) {
        in.Report(Join(at, "property"), "'" + track.property + "' is not one of position|rotation|scale.x|y|z");
        continue;
      }
      auto curve = t.find("curve");
      if (curve == t.end()) {
        in.Report(Join(at, "curve"), "missing");
        continue;
      }
      std::string curveError;
      track.curve = Curve::FromJson(*curve, curveError);
      // A curve error alone does not drop the track: whatever keys were read are used, and only an
      // empty curve is left out.
      if (!curveError.empty()) in.Report(Join(at, "curve"), curveError);
      if (track.curve.Empty()) continue;
      clip.tracks.push_back(std::move(track));
    }
  }

  if (const nlohmann::json* events = in.Array(json, path, "events")) {
    for (size_t i = 0; i < events->size(); ++i) {
      const nlohmann::json& e = (*events)[i];
      const std::string at = Index(Join(path, "events"), i);
      if (!e.is_object()) {
        in.Report(at, "expected an event object");
        continue;
      }
      in.CheckKeys(e, at, {"time", "function", "float", "int", "string"});
      ClipEvent event;
      // Both fields are read before either result is tested, so an event lacking both gets both
      // messages in one pass.
      const bool timed = in.Number(e, at, "time", event.time, true);
      const bool named = in.String(e, at, "function", event.function, true);
      if (!timed || !named) continue;
      if (event.function.empty()) {
        in.Report(Join(at, "function"), "empty");
        continue;
      }
      // These are optional; a missing or mistyped argument leaves the default and the event is
      // still added.
      in.Number(e, at, "float", event.floatArg);
      in.Integer(e, at, "int", event.intArg);
      in.String(e, at, "string", event.stringArg);
      // Reported but kept, unlike an event without a time or function.
      if (event.time < 0) in.Report(Join(at, "time"), "before the clip starts; it never fires");
      clip.events.push_back(std::move(event));
    }
  }

  // Only a set length can cut events off, as a derived one reaches the last event. With length
  // 1.5, an event at 2 is reported and stays in the clip.
  if (clip.length > 0) {
    std::ostringstream length;  // "1.5", not std::to_string's "1.500000"
    length << clip.length;
    for (size_t i = 0; i < clip.events.size(); ++i)
      if (clip.events[i].time > clip.length)
        in.Report(Index(Join(path, "events"), i) + ".time",
                  "after the clip's length of " + length.str() + " s; it never fires");
  }
  return clip;
}

}  // namespace

// Reader appends to the string, so text from an earlier call is cleared first. The empty path
// makes messages start at the field, as in "tracks[1].curve".
AnimationClip AnimationClip::FromJson(const nlohmann::json& json, std::string& error) {
  error.clear();
  Reader in(error);
  return ReadClip(json, "", in);
}

std::vector<AnimationClip> AnimationClip::ListFromJson(const nlohmann::json& json, std::string& error) {
  error.clear();
  Reader in(error);
  std::vector<AnimationClip> clips;
  const nlohmann::json* list = &json;
  std::string path;
  if (json.is_object()) {
    in.CheckKeys(json, "", {"clips"});
    list = in.Array(json, "", "clips");
    if (!list) {
      // Array returns null for a missing field and for a wrong type but reports only the latter,
      // so the missing case is reported here.
      if (!json.contains("clips")) in.Report("clips", "missing");
      return clips;
    }
    path = "clips";
  } else if (!json.is_array()) {
    in.Report("", "expected an array of clips or an object with \"clips\"");
    return clips;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string at = Index(path, i);  // "[i]" for a bare array
    AnimationClip clip = ReadClip((*list)[i], at, in);
    if (clip.name.empty()) {
      // An entry that is not an object also ends up nameless, but ReadClip has already reported
      // it.
      if ((*list)[i].is_object()) in.Report(Join(at, "name"), "missing; the clip cannot be referred to");
      continue;
    }
    // The later clip is reported but still added behind the earlier one, so a front-to-back search
    // by name finds the first.
    for (const AnimationClip& other : clips)
      if (other.name == clip.name) in.Report(Join(at, "name"), "'" + clip.name + "' is used twice; the first wins");
    clips.push_back(std::move(clip));
  }
  return clips;
}

}  // namespace platform
