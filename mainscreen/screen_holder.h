#pragma once
// A menu screen's holder whose screen is not built yet: the menu opens it like the real one, and a tap
// or the back key goes back to the menu. Once the screen's controller is on the holder's "MainCamera"
// (it answers CallStart), this component steps aside and the screen handles its own way back.
//
//   {"name": "containShopItem", "components": [{"type": "EmptyScreenHolder"}], ...}
//
// Does not: draw anything.

#include "platform/scene/component.h"

namespace game {

class EmptyScreenHolder : public tv::Component {
  TV_COMPONENT(EmptyScreenHolder)
 public:
  METHODS(BackToMenu)
  void BackToMenu();
  void OnEnable() override;
  void OnFrame(float dt) override;

 private:
  int64_t openedFrame_ = -1;
};

}  // namespace game
