/*
 * Reads state machines from JSON and runs them on a clip mixer. Enabling an Animator finds its
 * controller, binds the clips of its states and enters the entry state; from then on Step runs
 * once a frame. Step takes at most one transition, then advances the mixer, then sends the clip
 * events. SetTrigger only raises a flag for a later Step, so the state does not change inside that
 * call. Controllers sit in a library shared by all animators, which point into it.
 */
#include "platform/anim/animator.h"
#include "platform/scene/text_file.h"

#include "platform/anim/anim_registry.h"
#include "platform/scene/scene_object.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <memory>

namespace tv {
namespace {

using Json = nlohmann::json;

struct ControllerError {
  std::string what;
};
[[noreturn]] void Fail(std::string what) { throw ControllerError{std::move(what)}; }

std::string Str(const Json& o, const char* key, const std::string& where) {
  if (!o.contains(key) || !o[key].is_string()) Fail(where + "." + key + " must be text");
  return o[key].get<std::string>();
}

// A missing key gives the fallback without a range check. Both limits are allowed values, so an
// exitTime of 0 or 1000 is accepted.
float Num(const Json& o, const char* key, float fallback, float lo, float hi, const std::string& where) {
  if (!o.contains(key)) return fallback;
  if (!o[key].is_number()) Fail(where + "." + key + " must be a number");
  const double v = o[key].get<double>();
  if (!std::isfinite(v) || v < lo || v > hi) Fail(where + "." + key + " is out of range");
  return static_cast<float>(v);
}

// Controllers are held by unique_ptr so that the pointers kept by animators survive growth of the
// list.
struct Library {
  std::vector<std::unique_ptr<AnimatorController>> controllers;
  std::vector<std::string> failed;
};
Library& Controllers() {
  static Library lib;
  return lib;
}

}  // namespace

// States are read before the entry and the transitions, because both refer to states by name and
// are stored as indexes. After a false return `out` may be half filled and must be dropped; only
// its name is kept from before.
bool ParseAnimatorController(std::string_view text, AnimatorController& out, std::string* error) {
  const std::string name = out.name;
  out = AnimatorController{};
  out.name = name;
  const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    if (error) *error = "not a JSON object";
    return false;
  }
  try {
    if (!doc.contains("states") || !doc["states"].is_array() || doc["states"].empty()) {
      Fail("states must be a non-empty list");
    }
    auto stateIndex = [&](const std::string& s, const std::string& where) {
      for (std::size_t i = 0; i < out.states.size(); ++i) {
        if (out.states[i].name == s) return static_cast<int>(i);
      }
      Fail(where + " names unknown state \"" + s + "\"");
    };
    for (std::size_t i = 0; i < doc["states"].size(); ++i) {
      const Json& s = doc["states"][i];
      const std::string where = "states[" + std::to_string(i) + "]";
      if (!s.is_object()) Fail(where + " must be an object");
      AnimatorController::State st;
      st.name = Str(s, "name", where);
      if (s.contains("clip")) st.clip = Str(s, "clip", where);
      st.speed = Num(s, "speed", 1.f, -100.f, 100.f, where);
      for (const auto& other : out.states) {
        if (other.name == st.name) Fail(where + " repeats the state name \"" + st.name + "\"");
      }
      out.states.push_back(std::move(st));
    }
    // Without an entry the first state in the file is used.
    out.entry = doc.contains("entry") ? stateIndex(Str(doc, "entry", "controller"), "entry") : 0;
    if (doc.contains("transitions")) {
      if (!doc["transitions"].is_array()) Fail("transitions must be a list");
      for (std::size_t i = 0; i < doc["transitions"].size(); ++i) {
        const Json& t = doc["transitions"][i];
        const std::string where = "transitions[" + std::to_string(i) + "]";
        if (!t.is_object()) Fail(where + " must be an object");
        AnimatorController::Transition tr;
        const std::string from = t.contains("from") ? Str(t, "from", where) : "any";
        // "any" is a reserved word here and also the default when "from" is left out, so a state
        // with that name cannot be picked as a source.
        tr.from = from == "any" ? -1 : stateIndex(from, where + ".from");
        tr.to = stateIndex(Str(t, "to", where), where + ".to");
        if (t.contains("trigger")) {
          const std::string trig = Str(t, "trigger", where);
          // Triggers are numbered in order of first mention. Two transitions on "TriClose" share
          // one number and therefore one flag, so whichever fires first uses it up.
          std::size_t k = 0;
          while (k < out.triggers.size() && out.triggers[k] != trig) ++k;
          if (k == out.triggers.size()) out.triggers.push_back(trig);
          tr.trigger = static_cast<int>(k);
        }
        if (t.contains("exit")) {
          if (!t["exit"].is_boolean()) Fail(where + ".exit must be true or false");
          tr.exit = t["exit"].get<bool>();
        }
        tr.exitTime = Num(t, "exitTime", 1.f, 0.f, 1000.f, where);
        // Writing an exitTime turns the exit on by itself, even beside "exit": false. A plain exit
        // keeps the default of 1, one full pass of the clip; 2.5 would wait for two and a half.
        if (t.contains("exitTime")) tr.exit = true;
        tr.fade = Num(t, "fade", 0.f, 0.f, 10.f, where);
        // With neither condition the transition would fire on the first step in its source state.
        if (tr.trigger < 0 && !tr.exit) Fail(where + " needs a trigger or an exit");
        // Any state includes the target itself, so an exit alone would keep entering the same
        // state again after each pass.
        if (tr.from < 0 && tr.trigger < 0) Fail(where + " from any state needs a trigger");
        out.transitions.push_back(tr);
      }
    }
  } catch (const ControllerError& e) {
    if (error) *error = e.what;
    return false;
  }
  return true;
}

// A replaced controller keeps its address. Animators size their tables from it in Prepare, so
// replace it before they are prepared.
const AnimatorController* AddAnimatorController(AnimatorController controller) {
  Library& lib = Controllers();
  for (auto& c : lib.controllers) {
    if (c->name == controller.name) {
      *c = std::move(controller);
      return c.get();
    }
  }
  lib.controllers.push_back(std::make_unique<AnimatorController>(std::move(controller)));
  return lib.controllers.back().get();
}

const AnimatorController* FindAnimatorController(std::string_view name) {
  Library& lib = Controllers();
  for (const auto& c : lib.controllers) {
    if (c->name == name) return c.get();
  }
  if (name.empty()) return nullptr;
  for (const auto& f : lib.failed) {
    if (f == name) return nullptr;
  }
  // Built from the clip library's folder, so SetFolder there moves the controllers too.
  const std::string path = AnimClips().folder() + "/controllers/" + std::string(name) + ".json";
  std::string error;
  AnimatorController c;
  c.name = std::string(name);
  if (LoadTextFile(
          path, [&](std::string_view text, std::string* why) { return ParseAnimatorController(text, c, why); },
          &error, {"animator"}))
    return AddAnimatorController(std::move(c));
  std::fprintf(stderr, "anim: %s\n", error.c_str());
  lib.failed.emplace_back(name);
  return nullptr;
}

// Returns at once while the controller name is unchanged, so showing a pooled object again binds
// nothing. After a failed lookup def_ is null and each call asks again, which the list of failed
// names keeps cheap.
void Animator::Prepare() {
  if (def_ && boundController_ == controller) return;
  boundController_ = controller;
  def_ = FindAnimatorController(controller);
  mixer_.Attach(&object());
  stateClip_.clear();
  pending_.clear();
  current_ = -1;
  if (!def_) return;
  for (const auto& s : def_->states) {
    const int clip = s.clip.empty() ? -1 : mixer_.FindOrBind(s.clip);
    if (clip >= 0) {
      // A state's clip that does not loop holds its last pose for as long as the state lasts.
      ClipState& cs = mixer_.state(clip);
      if (cs.wrap != WrapMode::Loop && cs.wrap != WrapMode::PingPong) cs.wrap = WrapMode::ClampForever;
    }
    // Pushed for states without a clip as well, so stateClip_ has the same indexes as the
    // controller's states.
    stateClip_.push_back(clip);
  }
  pending_.assign(def_->triggers.size(), 0);
}

void Animator::Enter(int state, float fade) {
  current_ = state;
  stateTime_ = 0.f;
  const int clip = stateClip_[static_cast<std::size_t>(state)];
  if (clip < 0) {
    // A state without a clip keeps whatever pose the last one left.
    for (int i = 0; i < mixer_.stateCount(); ++i) mixer_.Stop(i);
    return;
  }
  // Set on each entry because two states may name the same clip with different speeds.
  mixer_.state(clip).speed = def_->states[static_cast<std::size_t>(state)].speed;
  mixer_.Stop(clip);  // a state entered again starts from its beginning
  mixer_.CrossFade(clip, fade);
}

// Each trigger is a flag, not a count: setting it twice before a transition uses it fires once.
// Unknown names are ignored. Enabling clears the flags, so set triggers after the object is shown.
void Animator::SetTrigger(std::string_view trigger) {
  if (!def_) return;
  for (std::size_t i = 0; i < def_->triggers.size(); ++i) {
    if (def_->triggers[i] == trigger) pending_[i] = 1;
  }
}

void Animator::ResetTrigger(std::string_view trigger) {
  if (!def_) return;
  for (std::size_t i = 0; i < def_->triggers.size(); ++i) {
    if (def_->triggers[i] == trigger) pending_[i] = 0;
  }
}

// The view points into the controller's own state name. It is empty before the first Prepare and
// when no controller was found.
std::string_view Animator::currentState() const {
  return def_ && current_ >= 0 ? std::string_view(def_->states[static_cast<std::size_t>(current_)].name)
                               : std::string_view();
}

float Animator::normalizedStateTime() const {
  if (current_ < 0) return 0.f;
  const int clip = stateClip_[static_cast<std::size_t>(current_)];
  const float len = clip >= 0 ? mixer_.state(clip).length() : 0.f;
  // With a clip of 0.3 s at speed 2, 0.15 s in the state is one pass; abs makes a clip played
  // backwards count the same way. Without a clip, or with one of length 0, the huge value passes
  // every allowed exitTime, so an exit fires on the next step.
  return len > 0.f ? stateTime_ * std::abs(def_->states[static_cast<std::size_t>(current_)].speed) / len : 1e9f;
}

void Animator::Step(float dt) {
  if (!def_ || current_ < 0) return;
  dt *= speed;
  // The first transition in file order that fits wins, and the break keeps it to one a frame.
  for (const auto& t : def_->transitions) {
    if (t.from >= 0 && t.from != current_) continue;
    if (t.trigger >= 0 && !pending_[static_cast<std::size_t>(t.trigger)]) continue;
    if (t.exit && normalizedStateTime() < t.exitTime) continue;
    // The flag is cleared only after the exit check has passed, so a trigger given too early waits
    // for the clip instead of being lost.
    if (t.trigger >= 0) pending_[static_cast<std::size_t>(t.trigger)] = 0;
    Enter(t.to, t.fade);
    break;
  }
  // Added after a possible Enter, so a new state already gets this frame's time.
  stateTime_ += dt;
  mixer_.Advance(dt);
  // Sent last, since an event method may hide the object and disable this animator. Nothing here
  // touches the state afterwards.
  mixer_.SendEvents(*this);
}

void Animator::OnEnable() {
  Prepare();
  if (def_) {
    // Runs even when Prepare had nothing to do, so a dialog shown again does not act on a trigger
    // left from last time.
    std::fill(pending_.begin(), pending_.end(), 0);
    Enter(def_->entry, 0.f);
  }
  // The lambda captures nothing, which lets it pass as the plain function pointer the registry
  // stores. An animator without a controller is added too, and its Step returns at once.
  AddAnimated(this, [](Component* c, float dt, float unscaled) {
    auto* a = static_cast<Animator*>(c);
    a->Step(a->unscaledTime ? unscaled : dt);
  });
}

void Animator::OnDisable() { RemoveAnimated(this); }

}  // namespace tv
