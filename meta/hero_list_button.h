#pragma once
// The runner screen's list buttons and the models shown in them.
//
//   button: {"type": "Button", "method": "ButtonClick"},
//           {"type": "ChangeImageClick", "nameFunction": "ButtonHeroClick",
//            "spriteFrontButton": "panel_outline", "colorFontButton": "#FFD54F", ...}
//   children: 0 "Sale" (badge image), then the thumbnail the screen puts there (child 1)
//
// ChangeImageClick tells the screen which entry was tapped (ButtonHeroClick or ButtonSkisClick with its
// `codeObject`) and lights itself up; the screen dims the others. RotateZModels spins a hoverboard
// thumbnail about its own z axis while its button is lit and puts it back when dimmed.
//
// ThumbnailView keeps a real 3D model over its list button: each frame it places the model on the
// camera's view ray through the button's centre, at `depth` in front of the camera, so the model moves
// with the list as it scrolls. The button's own images are drawn over it, so list buttons use a frame
// sprite with a see-through middle.
//
// Does not: build lists (PageConstructHero does), or clip a model to the list's edges (the lists run
// the full width of the screen, whose edge clips them).

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class ChangeImageClick : public tv::Component {
  TV_COMPONENT(ChangeImageClick)
 public:
  std::string codeObject;
  std::string spriteFrontButton = "panel";
  tv::Color colorFontButton{1, 0.84f, 0.31f, 1};
  std::string spriteOriginButton = "panel";
  tv::Color colorOriginButton{1, 1, 1, 0.35f};
  std::string nameFunction = "ButtonHeroClick";  // the screen method the click calls
  FIELDS(codeObject, spriteFrontButton, colorFontButton, spriteOriginButton, colorOriginButton, nameFunction)
  METHODS(ButtonClick, OpenImageFront, CloseImageFront)

  void ButtonClick();
  void ButtonClick(const std::string& nameFunctionCall);
  void OpenImageFront();
  void CloseImageFront();
  bool front() const { return front_; }

 private:
  bool front_ = false;
};

class RotateZModels : public tv::Component {
  TV_COMPONENT(RotateZModels)
 public:
  float speedRotate = 100;  // degrees per second
  bool startStatus = false;
  tv::Vec3 originAngle;
  FIELDS(speedRotate, startStatus, originAngle)
  METHODS(StartRotate, StopRotate)

  void StartRotate() { startStatus = true; }
  void StopRotate();
  void OnFixedStep() override;
};

class ThumbnailView : public tv::Component {
  TV_COMPONENT(ThumbnailView)
 public:
  tv::ObjectRef button;  // the list button whose rectangle the model sits in
  float depth = 3;       // distance in front of the camera
  tv::Vec3 offset;       // in camera space, world units (x right, y up)
  FIELDS(button, depth, offset)

  void OnAfterFrame(float dt) override;
  // Where the centre of a canvas rectangle point (canvas units, y down) lies at `depth` in front of
  // the main camera; false without a camera or canvas.
  bool Place();
};

}  // namespace game
