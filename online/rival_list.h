#pragma once
// The online rival: before each run the player's country board is read and every player at or above
// the player's best becomes a rival; during the run the HUD's rival panel shows the next one to pass.
//
//   Resources object:   {"type": "LoadListEnemy"}       // the run reset calls CallStart on it
//   main screen camera: {"type": "RivalPanel"}          // play start invokes CheckAvatarEnemy after 1 s
//
// The rival lists are Modules.fbNameEnemy, fbAvatarEnemy and fbHighScore, index-aligned, best first, so
// the last entry is the next rival (the lowest score that still beats the player's best). The terrain
// streamer pops an entry each time the run's score passes it.
//
// Does not: retry a post that failed (the 1 s re-check waits for the next run reset's post), sort the
// board (the service sends it best first), or block a frame: every request is a task.

#include <string>
#include <string_view>
#include <vector>

#include "online/protocol.h"
#include "platform/scene/component.h"

namespace game {

struct RivalLists {
  std::vector<std::string>* names;
  std::vector<std::string>* avatars;
  std::vector<float>* scores;
};
// Appends the board's rows whose score is at least `best`. A row whose score is not a whole 32-bit
// number, or a broken line, ends the answer there: the rows before it are kept. The player's own row
// (the first one with `ownName` at the best score, just posted) is no rival. Returns rows appended.
int AppendRivals(std::string_view body, float best, const RivalLists& lists, std::string_view ownName = {});

// The rival loader, on the persistent resources object.
class LoadListEnemy : public tv::Component {
  TV_COMPONENT(LoadListEnemy)
 public:
  bool statusPost = false;
  FIELDS(statusPost)
  METHODS(CallStart, PostScoreWorld)

  // At every run reset: empty lists, then (competitor setting 1) post the best score and read the board.
  void CallStart();
  // Re-checks every 1 s until the post is stored, then reads the country board.
  void PostScoreWorld();

 private:
  int generation_ = 0;  // a board read of an older run reset adds nothing
};

// The main screen's side of the rival: the panel shown once play begins.
class RivalPanel : public tv::Component {
  TV_COMPONENT(RivalPanel)
 public:
  int Runtime = 0;  // seconds waited for the rival list
  int maxTime = 5;
  FIELDS(Runtime, maxTime)
  METHODS(CheckAvatarEnemy, UpdateAvatarEnemy)

  void OnCreate() override;
  void OnDestroy() override;
  // Waits up to maxTime further seconds for the rival list, then shows the panel.
  void CheckAvatarEnemy();
  // The duel panel in duel mode, else the rival panel with the next rival or the player's own best.
  void UpdateAvatarEnemy();
  // Downloads the rival's picture into the panel's "Avatar/Picture"; until it arrives (or when it
  // fails) the placeholder under it shows.
  void LoadImage(const std::string& url);

  static RivalPanel* Instance;
};

}  // namespace game
