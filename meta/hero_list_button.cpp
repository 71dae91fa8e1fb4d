/*
 * Connects a tapped list entry to the screen that owns it, and keeps the entry's look and 3D model
 * in step. A click searches up the parents for the screen, calls the handler chosen by name with
 * the entry's code, and lights the entry once that handler has returned. Lighting and dimming also
 * start and stop the spinner on the thumbnail, which turns in fixed steps, while thumbnails are
 * placed after each frame.
 */
#include "meta/hero_list_button.h"

#include <cmath>

#include "meta/page_construct_hero.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "runner/item_models.h"

namespace game {

namespace {
// The runner screen that owns this list button: on the holder's camera above it.
PageConstructHero* ScreenOf(tv::SceneObject* o) {
  for (tv::SceneObject* p = o; p; p = p->parent())
    if (PageConstructHero* page = PageConstructHero::Of(p)) return page;
  return nullptr;
}

void Look(tv::SceneObject& o, const std::string& sprite, tv::Color color) {
  if (auto* image = o.Get<tv::ui::Image>()) {
    image->sprite = sprite;
    image->color = color;
  }
}

// The thumbnail is expected as child 1. With fewer children, or no spinner on that child, the
// result is null and callers skip the spin.
RotateZModels* Spinner(tv::SceneObject& o) {
  const auto& kids = o.children();
  return kids.size() >= 2 ? kids[1]->Get<RotateZModels>() : nullptr;
}
}  // namespace

void ChangeImageClick::ButtonClick() { ButtonClick(nameFunction); }

void ChangeImageClick::ButtonClick(const std::string& nameFunctionCall) {
  // The screen's handler by name, with this entry's code.
  if (PageConstructHero* page = ScreenOf(&object())) {
    if (nameFunctionCall == "ButtonHeroClick")
      page->ButtonHeroClick(codeObject);
    else if (nameFunctionCall == "ButtonSkisClick")
      page->ButtonSkisClick(codeObject);
  }
  OpenImageFront();
}

void ChangeImageClick::OpenImageFront() {
  front_ = true;
  Look(object(), spriteFrontButton, colorFontButton);
  if (!object().children().empty()) SetLayer(object().children()[0], "Default", true);
  if (RotateZModels* spin = Spinner(object())) spin->StartRotate();
}

void ChangeImageClick::CloseImageFront() {
  front_ = false;
  Look(object(), spriteOriginButton, colorOriginButton);
  if (RotateZModels* spin = Spinner(object())) spin->StopRotate();
}

void RotateZModels::StopRotate() {
  startStatus = false;
  // Goes back to originAngle, not to the angle held when StartRotate was called.
  transform().SetLocalEulerAngles(originAngle);
}

void RotateZModels::OnFixedStep() {
  if (!startStatus) return;
  // Multiplying on the right turns the model about its own z axis. At 100 degrees per second and a
  // 0.02 s step that is 2 degrees.
  transform().SetLocalRotation(transform().localRotation() *
                               tv::Quat::Euler({0, 0, speedRotate * tv::Time::fixedDelta()}));
}

bool ThumbnailView::Place() {
  tv::SceneObject* b = button.get();
  if (!b) return false;
  auto* rect = b->Get<tv::ui::UiRect>();
  const tv::ui::Canvas* canvas = nullptr;
  for (tv::SceneObject* p = b; p && !canvas; p = p->parent()) canvas = p->Get<tv::ui::Canvas>();
  tv::Camera* cam = tv::Camera::Main(object().world());
  // The canvas size is a divisor below, so a size of zero or less ends here and the model stays
  // where it was.
  if (!rect || !canvas || !cam || canvas->scale.width <= 0 || canvas->scale.height <= 0) return false;
  const tv::ui::UiRectF& r = rect->rect();
  // On a canvas 1000 wide, a button at x 700 with width 100 has its centre at 750, so nx = 0.5.
  const float nx = (r.x + r.w * 0.5f) / canvas->scale.width * 2 - 1;   // -1 left .. 1 right
  const float ny = 1 - (r.y + r.h * 0.5f) / canvas->scale.height * 2;  // -1 bottom .. 1 top
  // Half the height the camera sees at this depth: a 60 degree view at depth 3 gives 3 * tan(30°),
  // about 1.73 world units.
  const float halfH = depth * std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180.f);
  const float halfW = halfH * canvas->scale.width / canvas->scale.height;
  const tv::Transform& eye = cam->transform();
  const tv::Vec3 at = eye.position() + eye.forward() * depth + eye.right() * (nx * halfW + offset.x) +
                      eye.up() * (ny * halfH + offset.y);
  transform().SetPosition(at);
  return true;
}

void ThumbnailView::OnAfterFrame(float) { Place(); }

}  // namespace game
