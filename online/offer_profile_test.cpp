// The web service's offers survive the profile: the taken mission is kept in the saved profile.
#include <gtest/gtest.h>

#include <memory>

#include "core/save_load_data.h"
#include "online/protocol.h"
#include "platform/store/kv_store.h"

namespace game {
namespace {

using S = SaveLoadData;

// The web service sends missions and challenges only in these characters, and the game keeps the taken
// one in the profile: a character the profile drops would make the mission vanish at the next launch.
TEST(OfferInProfile, KeepsEveryCharacterAMissionMayUse) {
  std::unique_ptr<tv::KvStore> store = tv::KvStore::InMemory();
  S::BindStore(store.get());
  S::khoaBiMat = "dev01";
  for (char c : tv::protocol::kOfferCharacters) {
    EXPECT_NE(S::Alphabet().find(c), std::string::npos) << "'" << c << "' is not in the profile's alphabet";
  }
  const std::string offer(tv::protocol::kOfferCharacters);
  S::SaveData("OfferTaken", offer, true);
  EXPECT_EQ(S::LoadData("OfferTaken", true), offer);
  S::BindStore(nullptr);
}

}  // namespace
}  // namespace game
