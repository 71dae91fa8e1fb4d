#pragma once
// MirroredRows: the rows of a dialog read from the right in a right-to-left language. At creation it
// remembers where each child of a panel stands and how its text is aligned; Apply mirrors every one
// about the panel's centre line and swaps left and right alignment, or puts them all back.
//
//   rows_.Remember(*object().FindChild("Panel"));    // OnCreate
//   rows_.Apply(AllLanguages::RightToLeft());          // whenever the texts are shown anew
//
// Does not: look at the language itself, or follow children added after Remember.

#include <vector>

#include "platform/scene/handle.h"
#include "platform/text/text_shaper.h"

namespace tv {
class SceneObject;
}

namespace game {

class MirroredRows {
 public:
  // Remembers the children of `panel` that have a place on the canvas (a UiRect).
  void Remember(tv::SceneObject& panel);
  // Mirrored when `rightToLeft`, as first placed otherwise; a child that is gone is skipped.
  void Apply(bool rightToLeft) const;

 private:
  struct Placed {
    tv::ObjectRef object;
    float x;
    tv::text::HAlign alignment;
  };
  std::vector<Placed> placed_;
};

}  // namespace game
