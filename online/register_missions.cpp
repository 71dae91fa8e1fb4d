#include "online/register_missions.h"

#include "online/offer_dialogs.h"

namespace game {

void RegisterMissionsComponents() {
  tv::RegisterComponent<MissionsController>();
  tv::RegisterComponent<ChallengeController>();
  tv::RegisterComponent<OfferDialogBox>();
  tv::RegisterComponent<MissionsProgress>();
}

}  // namespace game
