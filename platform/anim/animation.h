#pragma once
// Animation: keyframe clips from content/anim played on scene objects.
//
//   tv::RegisterAnimationComponents();                   // once at boot: ClipPlayer, Animator
//   world.AddSystem(tv::MakeAnimationSystem());         // steps them after OnAfterFrame
//                                                       // (or call tv::StepAnimation yourself)
//   // the clip player: one clip at a time, by name
//   auto* anim = hero->Add<tv::ClipPlayer>();
//   anim->State("aniRunNormal")->speed = 1.75f;
//   anim->State("aniRunNormal")->wrap = tv::WrapMode::Loop;
//   anim->Play("aniRunNormal");
//   anim->CrossFade("aniJump", 0.1f);
//   anim->IsPlaying();                                   // false once a "once" clip has ended
//   // the animator: states and transitions from content/anim/controllers/NAME.json
//   auto* dlg = box->Add<tv::Animator>();
//   dlg->controller = "Dialog";
//   dlg->SetTrigger("TriOpen");
//   dlg->IsInState("Open");
//
// Clips drive the transform (localPosition, localEulerAngles, localScale) of the object and
// its named children, and any value a component offers through tv::Animatable. Clip events
// call a method by name (METHODS) on the animated object's components. Both components run
// on scaled time, or on unscaled time with `unscaledTime` (dialogs while the game is paused).
//
// Does not: blend more than fades between clips, retarget skeletons, or allocate once the
// clips are bound (binding happens when the component is enabled or a clip is first named).

#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"

#include <memory>

namespace tv {

class WorldSystem;

// Advances every enabled ClipPlayer and Animator, then sends their events.
void StepAnimation(float dt, float unscaledDt);

// A world system that calls StepAnimation after every component's OnAfterFrame.
std::unique_ptr<WorldSystem> MakeAnimationSystem();

// Makes ClipPlayer and Animator known to scene and template files.
void RegisterAnimationComponents();

}  // namespace tv
