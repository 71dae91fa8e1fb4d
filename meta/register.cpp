/*
 * Registers the component types of the meta screens with the scene system, naming the runner,
 * hoverboard and high score ones itself and leaving the shop's to RegisterShopComponents, so one
 * call covers both groups.
 */
#include "meta/register.h"

#include "meta/hero_list_button.h"
#include "meta/page_construct_hero.h"
#include "meta/page_high_score.h"
#include "meta/shop_register.h"
#include "meta/skis_controller.h"

namespace game {

void RegisterMetaComponents() {
  tv::RegisterComponent<SkisController>();
  tv::RegisterComponent<ChangeMeshHoverboard>();
  tv::RegisterComponent<AddChangeMesh>();
  tv::RegisterComponent<PageConstructHero>();
  tv::RegisterComponent<ChangeImageClick>();
  tv::RegisterComponent<RotateZModels>();
  tv::RegisterComponent<ThumbnailView>();
  tv::RegisterComponent<PageHighScore>();
  RegisterShopComponents();
}

}  // namespace game
