/*
 * Turns JSON text into animation clips and keeps them by name. Checks on the parsed document throw
 * a private error that names the place, such as channels[2].keys.x[1], and ParseAnimClip turns it
 * into a false return with a message. The library searches its loaded clips first, then the names
 * that failed before, and only then reads a file through ParseAnimClip. A clip stays at one
 * address from the moment it is added until Clear, so players can hold plain pointers to it.
 */
#include "platform/anim/anim_clip.h"
#include "platform/scene/text_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tv {
namespace {

using Json = nlohmann::json;

struct ClipError {
  std::string what;
};
[[noreturn]] void Fail(std::string what) { throw ClipError{std::move(what)}; }

// Accepts whole numbers as well as fractions, so 1 and 1.0 read the same. The caller passes the
// place in the document, which becomes the start of the message.
float Finite(const Json& v, const std::string& where) {
  if (!v.is_number()) Fail(where + " must be a number");
  const double d = v.get<double>();
  if (!std::isfinite(d)) Fail(where + " must be finite");
  return static_cast<float>(d);
}

// Position and colour letters share the same four indexes, so "y" and "g" both give 1. The -1 for
// other names is turned into an error by ParseAnimClip.
int PartIndex(std::string_view part) {
  if (part == "x" || part == "r") return 0;
  if (part == "y" || part == "g") return 1;
  if (part == "z" || part == "b") return 2;
  if (part == "w" || part == "a") return 3;
  return -1;
}

// Key times must start at 0 or later and rise strictly: [[0, 1], [0, 2]] fails at key 1. Prepare
// runs once, after the last key is in, and before anything asks the curve for its end.
Curve ReadKeys(const Json& keys, Interp interp, const std::string& where) {
  if (!keys.is_array() || keys.empty()) Fail(where + " must be a non-empty list of keys");
  Curve c;
  c.interp = interp;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Json& k = keys[i];
    const std::string at = where + "[" + std::to_string(i) + "]";
    if (!k.is_array() || (k.size() != 2 && k.size() != 4)) Fail(at + " must be [time, value] or [time, value, in, out]");
    Keyframe f;
    f.time = Finite(k[0], at + " time");
    f.value = Finite(k[1], at + " value");
    if (k.size() == 4) {
      f.inSlope = Finite(k[2], at + " in slope");
      f.outSlope = Finite(k[3], at + " out slope");
      // Only a key of four numbers carries slopes of its own, and this flag marks it. A key of two
      // numbers keeps the defaults of Keyframe.
      f.autoSlope = false;
    }
    if (f.time < 0.f) Fail(at + " has a negative time");
    if (!c.keys.empty() && f.time <= c.keys.back().time) Fail(at + " is not later than the key before it");
    c.keys.push_back(f);
  }
  c.Prepare();
  return c;
}

}  // namespace

// Leaves `out` as it was when the name is unknown, so a caller's default survives a false return.
bool ParseWrapMode(std::string_view name, WrapMode& out) {
  if (name == "once") out = WrapMode::Once;
  else if (name == "loop") out = WrapMode::Loop;
  else if (name == "clamp") out = WrapMode::ClampForever;
  else if (name == "pingpong") out = WrapMode::PingPong;
  else return false;
  return true;
}

// Everything in `out` except its name is reset first. After a false return it may still hold the
// channels read before the error, so callers must drop it. `error` may be null.
bool ParseAnimClip(std::string_view text, AnimClip& out, std::string* error) {
  const std::string name = out.name;
  out = AnimClip{};
  out.name = name;
  // The last argument makes bad JSON come back as a discarded value instead of an exception.
  const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    if (error) *error = "not a JSON object";
    return false;
  }
  try {
    float end = 0.f;
    // Unknown keys are refused, so a misspelt "lenght" is reported rather than silently ignored.
    // "comment" is let through and its value is not read.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      const std::string& key = it.key();
      if (key != "length" && key != "wrap" && key != "channels" && key != "events" && key != "comment") {
        Fail("unknown key \"" + key + "\"");
      }
    }
    if (doc.contains("wrap")) {
      if (!doc["wrap"].is_string() || !ParseWrapMode(doc["wrap"].get<std::string>(), out.wrap)) {
        Fail("wrap must be once, loop, clamp or pingpong");
      }
    }
    if (doc.contains("channels")) {
      const Json& chans = doc["channels"];
      if (!chans.is_array()) Fail("channels must be a list");
      for (std::size_t i = 0; i < chans.size(); ++i) {
        const Json& ch = chans[i];
        const std::string where = "channels[" + std::to_string(i) + "]";
        if (!ch.is_object() || !ch.contains("property") || !ch["property"].is_string() || !ch.contains("keys")) {
          Fail(where + " needs a property and keys");
        }
        for (auto it = ch.begin(); it != ch.end(); ++it) {
          if (it.key() != "path" && it.key() != "property" && it.key() != "keys" && it.key() != "interp") {
            Fail("unknown key \"" + it.key() + "\" in " + where);
          }
        }
        Interp interp = Interp::Smooth;
        if (ch.contains("interp")) {
          // An interp that is not text becomes an empty string here and so ends in the same error
          // as an unknown word.
          const std::string s = ch["interp"].is_string() ? ch["interp"].get<std::string>() : "";
          if (s == "smooth") interp = Interp::Smooth;
          else if (s == "linear") interp = Interp::Linear;
          else if (s == "step") interp = Interp::Step;
          else Fail(where + ".interp must be smooth, linear or step");
        }
        // One channel in the file becomes one AnimChannel per part. Keys given as {"x": ..., "y":
        // ...} make two with the same path and property, parts 0 and 1; a bare list makes one with
        // part 0.
        AnimChannel base;
        base.path = ch.contains("path") && ch["path"].is_string() ? ch["path"].get<std::string>() : "";
        base.property = ch["property"].get<std::string>();
        const Json& keys = ch["keys"];
        if (keys.is_object()) {
          for (auto it = keys.begin(); it != keys.end(); ++it) {
            AnimChannel c = base;
            c.part = PartIndex(it.key());
            if (c.part < 0) Fail(where + ".keys." + it.key() + " is not x, y, z, w or r, g, b, a");
            c.curve = ReadKeys(it.value(), interp, where + ".keys." + it.key());
            end = std::max(end, c.curve.End());
            out.channels.push_back(std::move(c));
          }
        } else {
          AnimChannel c = base;
          c.curve = ReadKeys(keys, interp, where + ".keys");
          end = std::max(end, c.curve.End());
          out.channels.push_back(std::move(c));
        }
      }
    }
    if (doc.contains("events")) {
      const Json& evs = doc["events"];
      if (!evs.is_array()) Fail("events must be a list");
      for (std::size_t i = 0; i < evs.size(); ++i) {
        const Json& e = evs[i];
        const std::string where = "events[" + std::to_string(i) + "]";
        if (!e.is_object() || !e.contains("time") || !e.contains("call") || !e["call"].is_string()) {
          Fail(where + " needs a time and a call");
        }
        AnimEvent ev{Finite(e["time"], where + ".time"), e["call"].get<std::string>()};
        if (ev.time < 0.f || ev.call.empty()) Fail(where + " needs a time of 0 or more and a method name");
        end = std::max(end, ev.time);
        out.events.push_back(std::move(ev));
      }
      // A stable sort keeps events with equal times in file order, so their calls have a fixed
      // order.
      std::stable_sort(out.events.begin(), out.events.end(),
                       [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    }
    // A written length wins even when it is shorter than the last key. Without one, keys ending at
    // 0.3 and an event at 0.5 give 0.5, and a clip with neither gets 0.
    out.length = doc.contains("length") ? Finite(doc["length"], "length") : end;
    if (out.length < 0.f) Fail("length must not be negative");
  } catch (const ClipError& e) {
    if (error) *error = e.what;
    return false;
  }
  return true;
}

// A name that failed is remembered, so a missing clip asked for every frame costs one file read,
// not one per call. Clips made in code are found first, even under a name that failed earlier.
const AnimClip* AnimClipLibrary::Find(std::string_view name) {
  for (const auto& c : clips_) {
    if (c->name == name) return c.get();
  }
  if (name.empty() || std::find(failed_.begin(), failed_.end(), name) != failed_.end()) return nullptr;
  const std::string path = folder_ + "/" + std::string(name) + ".json";
  std::string error;
  AnimClip clip;
  // Set before loading because ParseAnimClip carries the name through its reset, and Add later
  // matches on it.
  clip.name = std::string(name);
  if (LoadTextFile(path, [&](std::string_view text, std::string* why) { return ParseAnimClip(text, clip, why); },
                   &error, {"clip"}))
    return Add(std::move(clip));
  std::fprintf(stderr, "anim: %s\n", error.c_str());
  failed_.emplace_back(name);
  return nullptr;
}

// Replacing assigns into the existing object, so clip pointers stay good, but its channels and
// events are new. References into the old lists must not be kept.
const AnimClip* AnimClipLibrary::Add(AnimClip clip) {
  for (auto& c : clips_) {
    if (c->name == clip.name) {
      *c = std::move(clip);
      return c.get();
    }
  }
  clips_.push_back(std::make_unique<AnimClip>(std::move(clip)));
  return clips_.back().get();
}

// Destroys the clips, so pointers handed out by Find or Add must be dropped first. It also forgets
// the failures, which lets Find try those files again.
void AnimClipLibrary::Clear() {
  clips_.clear();
  failed_.clear();
}

AnimClipLibrary& AnimClips() {
  static AnimClipLibrary library;
  return library;
}

}  // namespace tv
