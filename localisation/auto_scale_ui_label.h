#pragma once
// AutoScaleUILabel: keeps a label's background box as wide as its text is long, on a UI text.
//
//   {"type": "AutoScaleUILabel", "background": "Badge/Back", "widthStart": 100, "widthPerUnit": 7}
//
// At its first frame it remembers how much wider the background is than the text's own rectangle;
// each frame the background becomes widthStart + widthPerUnit per character (UTF-16 units, so an
// accented or CJK character counts once), and the text's rectangle follows it with the same margin
// and the background's height. A 10-character text gets a 170-unit background.
//
// Does not: measure glyphs (a wide script still counts per character), move either box, or touch
// the background's height.

#include <cstddef>
#include <string_view>

#include "platform/scene/component.h"

namespace game {

// Characters of UTF-8 text as UTF-16 code units (a character past U+FFFF counts two).
std::size_t Utf16Length(std::string_view utf8);

class AutoScaleUILabel : public tv::Component {
  TV_COMPONENT(AutoScaleUILabel)
 public:
  float widthStart = 100;
  float widthPerUnit = 7;
  tv::ObjectRef background;  // the object with the UiRect behind the text
  FIELDS(widthStart, widthPerUnit, background)

  void OnFirstFrame() override;
  void OnFrame(float dt) override;
  float deltaWidth() const { return deltaWidth_; }

 private:
  float deltaWidth_ = 0;
};

}  // namespace game
