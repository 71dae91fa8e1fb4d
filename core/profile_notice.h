#pragma once
// Tells the player when their saved game is at risk: it cannot be written, it was damaged and set
// aside, or this launch keeps it in memory only. Each kind is said once a launch: one log line, and a
// small panel at the top of the screen for a few seconds, over every screen and scene change, in
// the player's language (keys noteProfileTitle, noteProfileReadOnly, noteProfileSetAside,
// noteProfileMemoryOnly; English until the tables have them).
//
//   game::PostProfileNotice(game::ProfileNotice::setAside, "kept as profile.db.broken-1");
//
// Does not: retry writes or move files (the store and StartCore do), or take presses: the panel lets
// them through to what is below.

#include <string_view>

#include "platform/scene/component.h"

namespace game {

enum class ProfileNotice { cannotWrite, setAside, memoryOnly };

// `detail` goes to the log line only (file names are not for the player).
void PostProfileNotice(ProfileNotice notice, std::string_view detail = {});
bool ProfileNoticePosted(ProfileNotice notice);
// Forgets what was said (a new launch of the core, and tests).
void ResetProfileNotices();
// The player's text of a notice, in the current language.
std::string ProfileNoticeText(ProfileNotice notice);

// The panel's behaviour, on the persistent "ProfileNotice" root that PostProfileNotice makes on first
// need: shows the oldest notice not yet shown, for `showSeconds` of real time (a paused game too).
class ProfileNoticePanel : public tv::Component {
  TV_COMPONENT(ProfileNoticePanel)
 public:
  float showSeconds = 6;
  FIELDS(showSeconds)

  void OnFrame(float dt) override;
  // The notice on screen, or -1.
  int showing() const { return showing_; }

 private:
  void Show(ProfileNotice notice);
  void SetTexts();
  int showing_ = -1;
  int language_ = -1;  // the language of the texts on screen: they follow a change (the profile's load)
  float left_ = 0;
};

}  // namespace game
