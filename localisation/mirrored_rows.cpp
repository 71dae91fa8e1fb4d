/*
 * Mirrors a panel's children by negating their horizontal offsets and swapping left and right text
 * alignment. Apply works from the values Remember stored, so repeating it never flips a row twice.
 */
#include "localisation/mirrored_rows.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"

namespace game {

namespace {

tv::text::HAlign Flipped(tv::text::HAlign a) {
  return a == tv::text::HAlign::Left ? tv::text::HAlign::Right
         : a == tv::text::HAlign::Right ? tv::text::HAlign::Left
                                        : a;
}

}  // namespace

void MirroredRows::Remember(tv::SceneObject& panel) {
  for (tv::SceneObject* c : panel.children())
    if (auto* r = c->Get<tv::ui::UiRect>()) {
      auto* t = c->Get<tv::ui::Text>();
      // Appends without clearing, so a second Remember would add the children again, possibly at
      // mirrored places.
      placed_.push_back({c->ref(), r->offset.x, t ? t->alignment : tv::text::HAlign::Center});
    }
}

void MirroredRows::Apply(bool rightToLeft) const {
  for (const Placed& p : placed_) {
    tv::SceneObject* o = p.object.get();
    if (!o) continue;
    if (auto* r = o->Get<tv::ui::UiRect>()) r->offset.x = rightToLeft ? -p.x : p.x;
    if (auto* t = o->Get<tv::ui::Text>()) t->alignment = rightToLeft ? Flipped(p.alignment) : p.alignment;
  }
}

}  // namespace game
