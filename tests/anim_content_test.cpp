// The shipped runner and officer templates against their clips: a clip name with a typo, a clip left
// out of the player's list, an empty list of alternatives or a channel aimed at a joint the model does
// not have would each leave a motion silently unplayed.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "platform/anim/anim_clip.h"

namespace {

using nlohmann::json;

json ReadJson(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return json::parse(ss.str(), nullptr, false);
}

// Every child path below the template's root ("Model", "Model/Hips", ...).
void CollectPaths(const json& node, const std::string& prefix, std::set<std::string>& out) {
  if (!node.contains("children")) return;
  for (const json& c : node["children"]) {
    const std::string path = prefix.empty() ? c["name"].get<std::string>() : prefix + "/" + c["name"].get<std::string>();
    out.insert(path);
    CollectPaths(c, path, out);
  }
}

const json* ComponentOf(const json& tpl, const std::string& type) {
  for (const json& c : tpl["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

TEST(AnimContent, EveryNamedClipIsBoundLoadsAndMovesRealJoints) {
  struct Case {
    const char* tpl;
    const char* controller;
    std::set<std::string> optional;  // fields a model may leave empty
  } cases[] = {
      {"Hero001", "HeroController", {"aniHero"}},
      {"PoliceRunner", "EnemyController", {"aniEnemy"}},
  };
  for (const Case& c : cases) {
    const json tpl = ReadJson(std::string("content/templates/") + c.tpl + ".json");
    ASSERT_FALSE(tpl.is_discarded()) << c.tpl;
    const json* controller = ComponentOf(tpl, c.controller);
    const json* player = ComponentOf(tpl, "ClipPlayer");
    ASSERT_TRUE(controller && player) << c.tpl;
    const std::set<std::string> bound(player->at("clips").begin(), player->at("clips").end());
    std::set<std::string> joints;
    CollectPaths(tpl, "", joints);

    int named = 0;
    for (auto it = controller->begin(); it != controller->end(); ++it) {
      const std::string field = it.key();
      if (field.rfind("ani", 0) != 0 || c.optional.count(field)) continue;
      std::vector<std::string> clips;
      if (it->is_string()) clips.push_back(*it);
      if (it->is_array()) {
        EXPECT_FALSE(it->empty()) << c.tpl << "." << field << ": a list needs at least one clip";
        for (const json& v : *it) clips.push_back(v);
      }
      for (const std::string& clip : clips) {
        ++named;
        EXPECT_TRUE(bound.count(clip)) << c.tpl << "." << field << ": " << clip << " is not in the player's list";
        const std::string path = "content/anim/" + clip + ".json";
        std::ifstream in(path);
        ASSERT_TRUE(in.good()) << c.tpl << "." << field << ": no " << path;
        std::stringstream ss;
        ss << in.rdbuf();
        tv::AnimClip parsed;
        std::string error;
        ASSERT_TRUE(tv::ParseAnimClip(ss.str(), parsed, &error)) << path << ": " << error;
        for (const tv::AnimChannel& ch : parsed.channels)
          EXPECT_TRUE(ch.path.empty() || joints.count(ch.path)) << path << " moves " << ch.path << ", which "
                                                                << c.tpl << " has not";
      }
    }
    EXPECT_GT(named, 5) << c.tpl << ": the fields were read";
  }
}

}  // namespace
