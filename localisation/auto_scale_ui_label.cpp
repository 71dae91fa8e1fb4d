/*
 * Turns a text's length into the width of its background box, then derives the text's own
 * rectangle from that box. The margin subtracted each frame is measured once, at the first frame,
 * so later resizing does not alter it.
 */
#include "localisation/auto_scale_ui_label.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"

namespace game {

std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  // Lead bytes alone decide the count: C3 A9 gives 1, F0 9F 98 80 gives 2.
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    units += c >= 0xF0 ? 2 : 1;        // four-byte sequences are surrogate pairs
  }
  return units;
}

namespace {
tv::ui::UiRect* RectOf(const tv::ObjectRef& ref) {
  tv::SceneObject* o = ref.get();
  return o ? o->Get<tv::ui::UiRect>() : nullptr;
}
}  // namespace

void AutoScaleUILabel::OnFirstFrame() {
  tv::ui::UiRect* back = RectOf(background);
  tv::ui::UiRect* own = object().Get<tv::ui::UiRect>();
  // If either rectangle is missing now, the margin stays 0.
  if (back && own) deltaWidth_ = back->size.x - own->size.x;
}

void AutoScaleUILabel::OnFrame(float) {
  tv::ui::UiRect* back = RectOf(background);
  tv::ui::Text* text = object().Get<tv::ui::Text>();
  if (!back || !text) return;
  back->size.x = widthStart + widthPerUnit * static_cast<float>(Utf16Length(text->text));
  if (tv::ui::UiRect* own = object().Get<tv::ui::UiRect>()) own->size = {back->size.x - deltaWidth_, back->size.y};
}

}  // namespace game
