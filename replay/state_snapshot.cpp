/*
 * Carries the plain fields of Modules to text and back. Both directions walk the same field
 * visitor: a snapshot has Put write each field's tokens, and a restore looks up each field's text
 * by name and has Take parse it through a Reader, which keeps the position and a failure flag. Put
 * and Take must stay mirror images, kind by kind, since the text does not name its types and the
 * field alone decides how it is read.
 */
#include "replay/state_snapshot.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "core/modules.h"
#include "platform/scene/reflect.h"

namespace game {
namespace {

// Values are tokens: numbers as integers (floats by their bits, so they come back exactly), texts as
// LENGTH:BYTES, lists as #COUNT followed by their elements.
void Put(std::string& out, const tv::FieldRef& f);

// The bit pattern is written as an unsigned integer: 1.0f becomes "1065353216 ". Decimal digits
// could round, and a replay needs the exact value.
void PutFloat(std::string& out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  out += std::to_string(bits);
  out += ' ';
}

void Put(std::string& out, const tv::FieldRef& f) {
  switch (f.kind) {
    case tv::FieldKind::Bool: out += *static_cast<const bool*>(f.ptr) ? "1 " : "0 "; break;
    case tv::FieldKind::Int: out += std::to_string(*static_cast<const int*>(f.ptr)) + ' '; break;
    case tv::FieldKind::Enum: out += std::to_string(f.GetEnum()) + ' '; break;
    case tv::FieldKind::Float: PutFloat(out, *static_cast<const float*>(f.ptr)); break;
    case tv::FieldKind::Double: {
      uint64_t bits;
      std::memcpy(&bits, f.ptr, 8);
      out += std::to_string(bits) + ' ';
      break;
    }
    case tv::FieldKind::String: {
      const auto& s = *static_cast<const std::string*>(f.ptr);
      // The length comes first because the text may itself hold spaces or colons: "ab c" is
      // written as "4:ab c ", and an empty text as "0: ".
      out += std::to_string(s.size()) + ':' + s + ' ';
      break;
    }
    case tv::FieldKind::Vec2:
    case tv::FieldKind::Vec3:
    case tv::FieldKind::Color:
    case tv::FieldKind::Quat: {
      const int n = f.kind == tv::FieldKind::Vec2 ? 2 : f.kind == tv::FieldKind::Vec3 ? 3 : 4;
      // Relies on these types being n floats laid out one after another; Take writes them the same
      // way.
      const auto* v = static_cast<const float*>(f.ptr);
      for (int i = 0; i < n; ++i) PutFloat(out, v[i]);
      break;
    }
    case tv::FieldKind::List: {
      const size_t n = f.list->size(f.ptr);
      // The count lets the reader size the list before its elements: the ints 3 and -5 give "#2 3
      // -5 ", and an empty list "#0 ".
      out += '#' + std::to_string(n) + ' ';
      for (size_t i = 0; i < n; ++i) Put(out, f.list->element(f.ptr, i));
      break;
    }
    // Writes nothing; SnapshotGameState leaves out a field whose text stayed empty.
    default: break;
  }
}

struct Reader {
  std::string_view s;
  size_t at = 0;
  bool ok = true;

  // Reads digits only and leaves the separator to the caller, since a text's length ends in a
  // colon and other numbers in a space. At least one digit is required, so a lone minus fails.
  bool Number(uint64_t& v, bool allowMinus, bool& negative) {
    negative = false;
    if (allowMinus && at < s.size() && s[at] == '-') {
      negative = true;
      ++at;
    }
    if (at >= s.size() || s[at] < '0' || s[at] > '9') return ok = false;
    v = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
      // Tested before multiplying, so that v * 10 + 9 cannot wrap past 64 bits.
      if (v > (UINT64_MAX - 9) / 10) return ok = false;
      v = v * 10 + static_cast<uint64_t>(s[at++] - '0');
    }
    return true;
  }
  bool Space() { return at < s.size() && s[at] == ' ' ? (++at, true) : (ok = false); }
  bool Int(int64_t& v, int64_t lo, int64_t hi) {
    uint64_t u;
    bool neg;
    if (!Number(u, true, neg) || !Space()) return false;
    // Must come before the casts below: a larger value would not fit the signed type, and negating
    // it would go wrong.
    if (u > static_cast<uint64_t>(INT64_MAX)) return ok = false;
    v = neg ? -static_cast<int64_t>(u) : static_cast<int64_t>(u);
    return v >= lo && v <= hi ? true : (ok = false);
  }
  bool Float(float& v) {
    int64_t bits;
    if (!Int(bits, 0, UINT32_MAX)) return false;
    const auto b = static_cast<uint32_t>(bits);
    std::memcpy(&v, &b, 4);
    return true;
  }
};

// Reads one value into its field; a value that does not read stops there (the run then diverges, and
// the player says at which frame).
bool Take(Reader& r, const tv::FieldRef& f) {
  switch (f.kind) {
    case tv::FieldKind::Bool: {
      int64_t v;
      if (!r.Int(v, 0, 1)) return false;
      *static_cast<bool*>(f.ptr) = v == 1;
      return true;
    }
    case tv::FieldKind::Int: {
      int64_t v;
      if (!r.Int(v, INT32_MIN, INT32_MAX)) return false;
      *static_cast<int*>(f.ptr) = static_cast<int>(v);
      return true;
    }
    case tv::FieldKind::Enum: {
      int64_t v;
      if (!r.Int(v, INT32_MIN, INT32_MAX)) return false;
      f.SetEnum(static_cast<int>(v));
      return true;
    }
    case tv::FieldKind::Float: return r.Float(*static_cast<float*>(f.ptr));
    case tv::FieldKind::Double: {
      uint64_t u;
      bool neg;
      if (!r.Number(u, false, neg) || !r.Space()) return false;
      std::memcpy(f.ptr, &u, 8);
      return true;
    }
    case tv::FieldKind::String: {
      uint64_t n;
      bool neg;
      if (!r.Number(n, false, neg) || r.at >= r.s.size() || r.s[r.at] != ':') return r.ok = false;
      ++r.at;
      // `at` is never past the end here, so the subtraction cannot wrap, whereas at + n could. For
      // "4:ab c " the text starts at 2, ends at 6, and the closing space brings `at` to 7, the
      // full size.
      if (n > r.s.size() - r.at) return r.ok = false;
      static_cast<std::string*>(f.ptr)->assign(r.s.substr(r.at, static_cast<size_t>(n)));
      r.at += static_cast<size_t>(n);
      return r.Space();
    }
    case tv::FieldKind::Vec2:
    case tv::FieldKind::Vec3:
    case tv::FieldKind::Color:
    case tv::FieldKind::Quat: {
      const int n = f.kind == tv::FieldKind::Vec2 ? 2 : f.kind == tv::FieldKind::Vec3 ? 3 : 4;
      auto* v = static_cast<float*>(f.ptr);
      for (int i = 0; i < n; ++i)
        if (!r.Float(v[i])) return false;
      return true;
    }
    case tv::FieldKind::List: {
      if (r.at >= r.s.size() || r.s[r.at] != '#') return r.ok = false;
      ++r.at;
      uint64_t n;
      bool neg;
      // An element takes at least one character, so a count above the text's length cannot be
      // real; refusing it keeps a damaged recording from asking for a huge resize.
      if (!r.Number(n, false, neg) || !r.Space() || n > r.s.size()) return r.ok = false;
      // Resized first so that each element exists to be read into; a list now longer than the
      // recorded one is cut down.
      f.list->resize(f.ptr, static_cast<size_t>(n));
      for (size_t i = 0; i < n; ++i)
        if (!Take(r, f.list->element(f.ptr, i))) return false;
      return true;
    }
    default: return false;
  }
}

bool Plain(tv::FieldKind k) { return k != tv::FieldKind::Object && k != tv::FieldKind::ComponentRef; }

// The web service's addresses are the launch's, not the run's: a recording neither keeps nor sets them.
bool Kept(std::string_view name) { return name.rfind("link", 0) != 0; }

}  // namespace

void SnapshotGameState(std::vector<std::pair<std::string, std::string>>& out) {
  struct V : tv::FieldVisitor {
    std::vector<std::pair<std::string, std::string>>* out;
    void Field(std::string_view name, const tv::FieldRef& f) override {
      // RestoreGameState applies the same two filters, so a link value present in a recording is
      // still not set.
      if (!Plain(f.kind) || !Kept(name)) return;
      std::string value;
      Put(value, f);
      if (!value.empty()) out->emplace_back(std::string(name), std::move(value));
    }
  } v;
  out.clear();
  v.out = &out;
  Modules.VisitPlainFields(v);
}

int RestoreGameState(const std::vector<std::pair<std::string, std::string>>& values) {
  std::unordered_map<std::string_view, std::string_view> byName;
  // Bound by reference because the map holds views into the strings of `values`; copies would
  // leave them dangling. If a name occurs twice, the last value wins.
  for (const auto& [name, value] : values) byName[name] = value;
  struct V : tv::FieldVisitor {
    std::unordered_map<std::string_view, std::string_view>* byName;
    int taken = 0;
    void Field(std::string_view name, const tv::FieldRef& f) override {
      // The walk is over the fields, not the recording, so a field with no recorded value keeps
      // what it has.
      auto it = byName->find(name);
      if (it == byName->end() || !Plain(f.kind) || !Kept(name)) return;
      Reader r{it->second};
      if (Take(r, f) && r.at == r.s.size()) ++taken;
    }
  } v;
  v.byName = &byName;
  Modules.VisitPlainFields(v);
  return v.taken;
}

}  // namespace game
