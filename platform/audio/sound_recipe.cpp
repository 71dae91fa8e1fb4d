/*
 * Turns recipe JSON into a flat list of layers ready for synthesis. Hand-written layers are read
 * first, then a pattern is expanded into one layer per sounding note and appended, and last come
 * the clip-wide settings and limits. The helpers check keys, types and ranges as they read and
 * throw on the first problem; ParseSoundRecipe catches that and returns it as text, so a bad
 * recipe does not surface as an exception of the parser's own.
 */
#include "platform/audio/sound_recipe.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>

namespace tv {
namespace {

using Json = nlohmann::json;

constexpr float kMaxLength = 60.f;         // seconds in one clip
constexpr std::size_t kMaxLayers = 8192;   // after a pattern is expanded

// Used only inside this parser to leave nested readers at once, carrying the reason for the
// caller.
struct ParseError {
  std::string what;
};

[[noreturn]] void Fail(const std::string& what) { throw ParseError{what}; }

// Has to run before an object's values are read: it proves the value is an object, and it turns a
// misspelled key into an error where the default would otherwise be used in silence.
void CheckKeys(const Json& obj, std::string_view where, std::initializer_list<std::string_view> allowed) {
  if (!obj.is_object()) Fail(std::string(where) + " must be an object");
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known = false;
    for (std::string_view k : allowed) known = known || it.key() == k;
    if (!known) Fail("unknown key \"" + it.key() + "\" in " + std::string(where));
  }
}

float Number(const Json& obj, const char* key, float fallback, float lo, float hi, std::string_view where) {
  auto it = obj.find(key);
  // The fallback is not range-checked, so a caller can pass a value such as 0 as "not given" even
  // when the range for written values excludes it.
  if (it == obj.end()) return fallback;
  if (!it->is_number()) Fail(std::string(where) + "." + key + " must be a number");
  const double v = it->get<double>();
  if (!std::isfinite(v) || v < lo || v > hi) {
    std::ostringstream s;
    s << where << "." << key << " = " << v << " is outside " << lo << " .. " << hi;
    Fail(s.str());
  }
  return static_cast<float>(v);
}

std::string Text(const Json& obj, const char* key, std::string_view where) {
  // A missing key makes at() throw the JSON library's own exception, which ParseSoundRecipe also
  // catches, so required text needs no separate check.
  const Json& v = obj.at(key);
  if (!v.is_string()) Fail(std::string(where) + "." + key + " must be text");
  return v.get<std::string>();
}

float Pitch(const Json& obj, const char* hzKey, const char* noteKey, float fallback, std::string_view where) {
  // A note name wins when both forms are given, and the Hz value is then not looked at. The 10 to
  // 20000 range applies to plain numbers only.
  if (obj.contains(noteKey)) {
    const std::string name = Text(obj, noteKey, where);
    const float f = NoteFrequency(name);
    if (f <= 0.f) Fail(std::string(where) + "." + noteKey + " \"" + name + "\" is not a note");
    return f;
  }
  return Number(obj, hzKey, fallback, 10.f, 20000.f, where);
}

// Reads one layer; `base` carries an instrument's settings when a pattern note is read.
SoundLayer ReadLayer(const Json& obj, const SoundLayer& base, std::string_view where, bool timed) {
  // Only a timed layer may set "start", because for an instrument the pattern's steps decide it.
  // An instrument may set "gate" instead, which ReadPattern reads for itself.
  if (timed) {
    CheckKeys(obj, where, {"wave", "freq", "note", "to", "toNote", "sweep", "start", "duration", "gain", "attack",
                           "decay", "sustain", "release", "duty", "vibrato", "filter", "seed"});
  } else {
    CheckKeys(obj, where, {"wave", "freq", "note", "to", "toNote", "sweep", "duration", "gain", "attack", "decay",
                           "sustain", "release", "duty", "vibrato", "filter", "seed", "gate"});
  }
  SoundLayer l = base;
  if (obj.contains("wave")) {
    const std::string w = Text(obj, "wave", where);
    if (w == "sine") l.wave = Wave::Sine;
    else if (w == "square") l.wave = Wave::Square;
    else if (w == "triangle") l.wave = Wave::Triangle;
    else if (w == "saw") l.wave = Wave::Saw;
    else if (w == "noise") l.wave = Wave::Noise;
    else Fail(std::string(where) + ".wave \"" + w + "\" is not sine, square, triangle, saw or noise");
  }
  l.freq = Pitch(obj, "freq", "note", l.freq, where);
  // Without either key the end frequency stays as in `base`, so no sweep is invented.
  if (obj.contains("to") || obj.contains("toNote")) l.freqEnd = Pitch(obj, "to", "toNote", 0.f, where);
  if (obj.contains("sweep")) {
    const std::string s = Text(obj, "sweep", where);
    if (s == "exp") l.sweep = Sweep::Exponential;
    else if (s == "linear") l.sweep = Sweep::Linear;
    else Fail(std::string(where) + ".sweep \"" + s + "\" is not exp or linear");
  }
  l.start = Number(obj, "start", l.start, 0.f, kMaxLength, where);
  l.duration = Number(obj, "duration", l.duration, 0.f, kMaxLength, where);
  l.gain = Number(obj, "gain", l.gain, 0.f, 4.f, where);
  l.attack = Number(obj, "attack", l.attack, 0.f, 10.f, where);
  l.decay = Number(obj, "decay", l.decay, 0.f, 10.f, where);
  l.sustain = Number(obj, "sustain", l.sustain, 0.f, 1.f, where);
  l.release = Number(obj, "release", l.release, 0.f, 10.f, where);
  l.duty = Number(obj, "duty", l.duty, 0.05f, 0.95f, where);
  // The seed passes through a float, which holds every whole number up to the 1e6 limit exactly; a
  // fraction is cut off.
  l.seed = static_cast<std::uint32_t>(Number(obj, "seed", static_cast<float>(l.seed), 0.f, 1e6f, where));
  if (obj.contains("vibrato")) {
    const Json& v = obj["vibrato"];
    const std::string w = std::string(where) + ".vibrato";
    CheckKeys(v, w, {"rate", "depth"});
    l.vibratoRate = Number(v, "rate", 0.f, 0.f, 100.f, w);
    l.vibratoDepth = Number(v, "depth", 0.f, 0.f, 24.f, w);
  }
  if (obj.contains("filter")) {
    const Json& f = obj["filter"];
    const std::string w = std::string(where) + ".filter";
    CheckKeys(f, w, {"type", "cutoff", "to", "q"});
    const std::string type = Text(f, "type", w);
    if (type == "lowpass") l.filter = FilterKind::LowPass;
    else if (type == "highpass") l.filter = FilterKind::HighPass;
    else if (type == "bandpass") l.filter = FilterKind::BandPass;
    else Fail(w + ".type \"" + type + "\" is not lowpass, highpass or bandpass");
    l.cutoff = Number(f, "cutoff", 1000.f, 10.f, 20000.f, w);
    l.cutoffEnd = Number(f, "to", 0.f, 0.f, 20000.f, w);
    l.q = Number(f, "q", 0.707f, 0.1f, 20.f, w);
  }
  return l;
}

// Splits on blanks; a token like "C4+E4+G4" is a chord.
std::vector<std::string> Tokens(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

void ReadPattern(const Json& p, SoundRecipe& r) {
  CheckKeys(p, "pattern", {"bpm", "stepsPerBeat", "instruments", "tracks"});
  const float bpm = Number(p, "bpm", 120.f, 20.f, 400.f, "pattern");
  const float perBeat = std::round(Number(p, "stepsPerBeat", 4.f, 1.f, 16.f, "pattern"));
  // Seconds per step: 120 bpm with 4 steps a beat gives 60 / 120 / 4 = 0.125.
  const float step = 60.f / bpm / perBeat;
  // The const operator[] requires the key to exist, so contains() must be asked first.
  if (!p.contains("instruments") || !p["instruments"].is_object()) Fail("pattern.instruments must be an object");
  if (!p.contains("tracks") || !p["tracks"].is_array()) Fail("pattern.tracks must be a list");

  struct Track {
    SoundLayer inst;
    float gate = 1.f;
    bool fixedLength = false;
    std::vector<std::string> steps;
  };
  std::vector<Track> tracks;
  std::size_t longest = 0;
  for (std::size_t i = 0; i < p["tracks"].size(); ++i) {
    const Json& t = p["tracks"][i];
    const std::string where = "pattern.tracks[" + std::to_string(i) + "]";
    CheckKeys(t, where, {"instrument", "notes", "gain"});
    const std::string name = Text(t, "instrument", where);
    if (!p["instruments"].contains(name)) Fail(where + " uses unknown instrument \"" + name + "\"");
    const Json& ij = p["instruments"][name];
    Track tr;
    tr.inst = ReadLayer(ij, SoundLayer{}, "pattern.instruments." + name, false);
    // The two gains multiply: an instrument at 0.5 on a track at 0.5 plays at 0.25.
    tr.inst.gain *= Number(t, "gain", 1.f, 0.f, 4.f, where);
    tr.gate = Number(ij, "gate", 1.f, 0.05f, 1.f, "pattern.instruments." + name);
    // An instrument with its own duration, such as a drum, keeps it however long the step or hold
    // is.
    tr.fixedLength = ij.contains("duration");
    tr.steps = Tokens(Text(t, "notes", where));
    if (tr.steps.empty()) Fail(where + ".notes is empty");
    longest = std::max(longest, tr.steps.size());
    tracks.push_back(std::move(tr));
  }
  if (tracks.empty()) Fail("pattern.tracks is empty");

  // Shorter tracks repeat to fill the longest one (a one-bar drum line under four bars).
  for (const Track& tr : tracks) {
    for (std::size_t s = 0; s < longest; ++s) {
      const std::string& tok = tr.steps[s % tr.steps.size()];
      // Neither a rest nor a hold starts a layer. A hold counts only through the note before it,
      // so one that follows a rest is silent.
      if (tok == "." || tok == "-") continue;
      // Counts the note's own step plus the holds after it. The lookup wraps with the repeating
      // track but stops at the pattern's end: "- A4" repeated over four steps holds the first A4
      // for two steps and the last for one.
      std::size_t held = 1;
      while (s + held < longest && tr.steps[(s + held) % tr.steps.size()] == "-") ++held;
      std::size_t from = 0;
      // The <= lets a trailing '+' yield one more, empty note, so "C4+" is refused instead of
      // passing as a single C4.
      while (from <= tok.size()) {
        std::size_t to = tok.find('+', from);
        if (to == std::string::npos) to = tok.size();
        const std::string note = tok.substr(from, to - from);
        SoundLayer l = tr.inst;
        // "x" plays the instrument at its own frequency, sweep included.
        if (note != "x") {
          const float f = NoteFrequency(note);
          if (f <= 0.f) Fail("pattern note \"" + note + "\" is not a note, x, . or -");
          // Must come before `freq` is replaced, as it needs the instrument's original pitch. An
          // instrument sweeping 440 to 220 Hz played at A5 becomes 880 to 440 Hz.
          if (l.freqEnd > 0.f) l.freqEnd *= f / l.freq;  // an instrument's sweep follows the note
          l.freq = f;
        }
        l.start = static_cast<float>(s) * step;
        if (!tr.fixedLength) l.duration = static_cast<float>(held) * step * tr.gate;
        r.layers.push_back(l);
        from = to + 1;
      }
    }
  }
  // Set from the step count alone, so release tails do not stretch the loop and put it off the
  // beat.
  r.length = static_cast<float>(longest) * step;
  r.loop = true;
}

}  // namespace

float NoteFrequency(std::string_view note) {
  static constexpr int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  // The shortest name is like "A4", the longest like "C#-1".
  if (note.size() < 2 || note.size() > 4) return 0.f;
  const char letter = note[0];
  if (letter < 'A' || letter > 'G') return 0.f;
  int semi = kSemis[letter - 'A'];
  std::size_t i = 1;
  // An accidental may step out of the octave, and the sum below still comes out right: "Cb4" is 60
  // - 1 = 59, the same as "B3".
  if (note[i] == '#') { ++semi; ++i; }
  else if (note[i] == 'b') { --semi; ++i; }
  if (i >= note.size()) return 0.f;
  int octave = 0;
  bool negative = false;
  if (note[i] == '-') { negative = true; ++i; }
  // Exactly one digit must be left. The length is tested first, so "A-" is refused before anything
  // past its end is read.
  if (i + 1 != note.size() || note[i] < '0' || note[i] > '9') return 0.f;
  octave = note[i] - '0';
  if (negative) octave = -octave;
  // MIDI numbering, where C4 is 60. A4 is (4 + 1) * 12 + 9 = 69, which makes the exponent 0 and
  // the result 440 Hz; 12 more doubles it.
  const int midi = (octave + 1) * 12 + semi;
  return 440.f * std::pow(2.f, static_cast<float>(midi - 69) / 12.f);
}

bool ParseSoundRecipe(std::string_view text, SoundRecipe& out, std::string* error) {
  out = SoundRecipe{};
  // With exceptions turned off, malformed text comes back as a discarded value.
  const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    if (error) *error = "not valid JSON";
    return false;
  }
  try {
    CheckKeys(doc, "recipe", {"layers", "pattern", "length", "loop", "peak", "echo", "comment"});
    if (doc.contains("layers")) {
      if (!doc["layers"].is_array()) Fail("layers must be a list");
      for (std::size_t i = 0; i < doc["layers"].size(); ++i) {
        SoundLayer l = ReadLayer(doc["layers"][i], SoundLayer{}, "layers[" + std::to_string(i) + "]", true);
        l.seed += static_cast<std::uint32_t>(i) * 7919u;  // distinct noise per layer unless seeded
        out.layers.push_back(l);
      }
    }
    if (doc.contains("pattern")) ReadPattern(doc["pattern"], out);
    if (out.layers.empty()) Fail("a recipe needs at least one layer or a pattern");
    if (out.layers.size() > kMaxLayers) Fail("too many notes and layers");
    // Read after the pattern, so that a written length or loop replaces the one the pattern set.
    if (doc.contains("length")) out.length = Number(doc, "length", 0.f, 0.001f, kMaxLength, "recipe");
    if (doc.contains("loop")) {
      if (!doc["loop"].is_boolean()) Fail("recipe.loop must be true or false");
      out.loop = doc["loop"].get<bool>();
    }
    out.peak = Number(doc, "peak", 0.8f, 0.01f, 1.f, "recipe");
    if (doc.contains("echo")) {
      const Json& e = doc["echo"];
      CheckKeys(e, "echo", {"delay", "feedback", "mix"});
      out.echoDelay = Number(e, "delay", 0.1f, 0.001f, 2.f, "echo");
      out.echoFeedback = Number(e, "feedback", 0.3f, 0.f, 0.95f, "echo");
      out.echoMix = Number(e, "mix", 0.3f, 0.f, 1.f, "echo");
    }
    float end = 0.f;
    // A layer sounds until its release ends. One of 59 s with a 5 s release ends at 64 s and fails
    // the limit below, though each number alone is allowed.
    for (const SoundLayer& l : out.layers) end = std::max(end, l.start + l.duration + l.release);
    // Applies only when neither the recipe nor a pattern gave a length.
    if (out.length <= 0.f) out.length = end;
    if (out.length <= 0.f) Fail("the recipe makes no sound: every layer is zero seconds long");
    if (out.length > kMaxLength) Fail("the clip would be longer than 60 s");
  } catch (const ParseError& e) {
    if (error) *error = e.what;
    return false;
  } catch (const Json::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  return true;
}

}  // namespace tv
