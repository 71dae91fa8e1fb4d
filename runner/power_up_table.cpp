/*
 * Turns a line-based text table into game state: durations are written straight into ranges in
 * Modules, and item placements are added to the ItemAddHero of item templates.
 * PowerUpTable::OnCreate reads the file and passes its text to LoadPowerUpTable, which splits each
 * line into words and branches on the first. Body lines fill a map that lives for one load, and
 * mount lines look their body up there. The first bad line stops the load, and OnCreate hands its
 * message to the world.
 */
#include "runner/power_up_table.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "core/modules.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/text_file.h"
#include "platform/scene/world.h"
#include "runner/item_models.h"

namespace game {

namespace {
// The words are views into the caller's text, so that text must outlive them. Counting '\r' as a
// blank lets files with CRLF line ends parse the same.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool Number(std::string_view s, float& out) {
  const std::string text(s);
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  // The whole word has to be a finite number: "5s" stops before its end, and "inf", "nan" or an
  // overflowing "1e99" fails isfinite.
  return !text.empty() && end && *end == 0 && std::isfinite(out);
}

bool Vector(std::string_view s, tv::Vec3& out) {
  float v[3];
  for (int k = 0; k < 3; ++k) {
    // The third part takes all that is left, so "1,2,3,4" hands "3,4" to Number and fails there.
    const size_t comma = k < 2 ? s.find(',') : s.size();
    if (comma == std::string_view::npos || !Number(s.substr(0, comma), v[k])) return false;
    s = k < 2 ? s.substr(comma + 1) : std::string_view{};
  }
  out = {v[0], v[1], v[2]};
  return true;
}

// Template names are file names under content/templates: letters, digits and '_' only.
bool TemplateName(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Hands out a pointer to the live range, so the caller's write takes effect at once. The table's
// words differ from the fields: sneaker sets timeUsePower, hoverbike sets timeUseCable.
tv::Vec2* DurationOf(std::string_view kind) {
  if (kind == "sneaker") return &Modules.timeUsePower;
  if (kind == "magnet") return &Modules.timeUseMagnet;
  if (kind == "jetpack") return &Modules.timeUseRocket;
  if (kind == "xpoint") return &Modules.timeUseXPoint;
  if (kind == "hoverbike") return &Modules.timeUseCable;
  if (kind == "hoverboard") return &Modules.timeUseSkis;
  return nullptr;
}
}  // namespace

bool LoadPowerUpTable(tv::World& world, std::string_view text, const std::string& file, std::string* error) {
  std::map<std::string, tv::SceneObject*, std::less<>> bodies;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = file + ":" + std::to_string(lineNo) + ": " + why;
    return false;
  };
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    // When the last line has no newline, eol is the text's size and pos lands one past it, which
    // ends the loop.
    pos = eol + 1;
    ++lineNo;
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> w = Words(line);
    if (w.empty()) continue;
    if (w[0] == "duration") {
      if (w.size() != 4) return fail("expected 'duration KIND MIN MAX'");
      tv::Vec2* range = DurationOf(w[1]);
      if (!range)
        return fail("unknown timed power-up '" + std::string(w[1]) +
                    "' (sneaker, magnet, jetpack, xpoint, hoverbike or hoverboard)");
      float lo = 0, hi = 0;
      if (!Number(w[2], lo) || !Number(w[3], hi) || lo < 0) return fail("expected seconds, 0 or more");
      // hi needs no sign check of its own: lo is at least 0 by now, so a negative hi is caught
      // here. Equal ends pass.
      if (lo > hi) return fail("duration range out of order: " + std::string(w[2]) + " is above " + std::string(w[3]));
      *range = {lo, hi};
    } else if (w[0] == "body") {
      if (w.size() != 3) return fail("expected 'body CODE TEMPLATE'");
      if (!TemplateName(w[2])) return fail("bad template name '" + std::string(w[2]) + "'");
      std::string why;
      tv::SceneObject* runner = world.Template(w[2], &why);
      if (!runner) return fail("unknown runner template '" + std::string(w[2]) + "' (" + why + ")");
      // A repeated code replaces the template for the mounts below it; those above were checked
      // against the earlier one.
      bodies[std::string(w[1])] = runner;
    } else if (w[0] == "mount") {
      if (w.size() < 4) return fail("expected 'mount TEMPLATE BODY BONE [at=x,y,z] [turn=x,y,z] [scale=x,y,z]'");
      if (!TemplateName(w[1])) return fail("bad template name '" + std::string(w[1]) + "'");
      std::string why;
      tv::SceneObject* item = world.Template(w[1], &why);
      if (!item) return fail("unknown item template '" + std::string(w[1]) + "' (" + why + ")");
      const auto body = bodies.find(w[2]);
      if (body == bodies.end()) return fail("unknown body '" + std::string(w[2]) + "' (declare it with a body line first)");
      SetupItemBody mount{std::string(w[2]), std::string(w[3]), {}, {}, tv::Vec3::One()};
      if (!GetChildGameObject(body->second, mount.nameBoneAdd))
        return fail("unknown bone '" + mount.nameBoneAdd + "' on body " + body->first + " (" + body->second->name + ")");
      for (size_t k = 4; k < w.size(); ++k) {
        const std::string_view opt = w[k];
        const size_t eq = opt.find('=');
        const std::string_view key = opt.substr(0, eq);
        tv::Vec3* target = key == "at" ? &mount.localPoint : key == "turn" ? &mount.localAngle
                           : key == "scale" ? &mount.localScale : nullptr;
        // Without '=' the key is the whole word, so a bare "at" still finds a target; eq must be
        // tested before the substr, since npos + 1 wraps to 0.
        if (!target || eq == std::string_view::npos || !Vector(opt.substr(eq + 1), *target))
          return fail("bad option '" + std::string(opt) + "' (at=x,y,z, turn=x,y,z or scale=x,y,z)");
      }
      // However many mount lines name an item, they share one ItemAddHero on its template.
      auto* mounts = item->Get<ItemAddHero>();
      if (!mounts) mounts = item->Add<ItemAddHero>();
      mounts->SetupItem(mount);
    } else {
      return fail("unknown line '" + std::string(w[0]) + "' (expected duration, body or mount)");
    }
  }
  return true;
}

void PowerUpTable::OnCreate() {
  tv::World& world = object().world();
  const std::string path = world.contentDir() + "/" + file;
  std::string text, error;
  if (!tv::ReadTextFile(path, text)) {
    world.Fail(path + ":1: cannot read the power-up table");
    return;
  }
  if (!LoadPowerUpTable(world, text, path, &error)) world.Fail(error);
}

}  // namespace game
