/*
 * Gives a holder its way back to the menu: OnEnable stamps the frame, OnFrame ignores input during
 * that frame, and later a pointer release or the back key leads to BackToMenu.
 */
#include "mainscreen/screen_holder.h"

#include "core/modules.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/run_record.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"

namespace game {

void EmptyScreenHolder::OnEnable() { openedFrame_ = tv::Time::frameCount(); }

void EmptyScreenHolder::BackToMenu() {
  Modules.PlayAudioClipFree(Modules.audioButton, false);
  object().SetActive(false);
  if (tv::SceneObject* main = Modules.containMainGame.get()) main->SetActive(true);
  if (PageMainGame* page = PageMainGame::Main()) {
    // After a finished run the full reset is needed; it ends in CheckTapNow itself, so either
    // branch reaches that check once.
    if (Modules.statusGame == StatusGame::over)
      page->ResetGame();
    else
      page->CheckTapNow();
  }
}

void EmptyScreenHolder::OnFrame(float) {
  if (tv::Time::frameCount() == openedFrame_) return;  // the tap that opened it
  tv::SceneObject* cam = object().FindChild("MainCamera");
  if (cam && HasMethod(cam, "CallStart")) return;  // the real screen is here
  tv::Input& in = tv::Input::Get();
  bool tapped = in.KeyPressed(tv::kKeyBack);
  for (const tv::PointerEvent& e : in.pointerEvents())
    if (e.phase == tv::PointerPhase::Release) tapped = true;
  // Acted on after the loop, so several releases in one frame go back once.
  if (tapped) BackToMenu();
}

}  // namespace game
