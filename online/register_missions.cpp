/*
 * Registers the mission, challenge and offer components by type, along with the player-country
 * lookup, which shares this list though it is no mission.
 */
#include "online/register_missions.h"

#include "online/offer_dialogs.h"
#include "online/player_country.h"

namespace game {

void RegisterMissionsComponents() {
  tv::RegisterComponent<MissionsController>();
  tv::RegisterComponent<ChallengeController>();
  tv::RegisterComponent<OfferDialogBox>();
  tv::RegisterComponent<MissionsProgress>();
  tv::RegisterComponent<GetCountryPlayer>();
}

}  // namespace game
