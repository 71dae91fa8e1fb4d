// The player's country: the language guess, and what a reverse-geocoding answer replaces it with.
#include "online/player_country.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "core/save_load_data.h"
#include "platform/scene/world.h"
#include "platform/store/kv_store.h"
#include "server/test_support.h"

namespace game {
namespace {

// Gives each test its own in-memory store. SaveLoadData is handed a bare pointer, so the fixture
// keeps the ownership and has to outlast every load and save.
class PlayerCountry : public ::testing::Test {
 protected:
  void SetUp() override {
    store = tv::KvStore::InMemory();
    SaveLoadData::BindStore(store.get());
    SaveLoadData::khoaBiMat = "Dev01";
  }
  // Runs before the fixture's members are destroyed, so SaveLoadData is never left pointing at a
  // freed store.
  void TearDown() override { SaveLoadData::BindStore(nullptr); }
  static std::string Saved() { return SaveLoadData::LoadData("CodeCountry", true); }
  std::unique_ptr<tv::KvStore> store;
};

TEST_F(PlayerCountry, TheLanguageGuessFillsAMissingOrNullCode) {
  struct Case {
    const char* why;
    const char* stored;  // nullptr: nothing stored yet
    const char* language;
    const char* kept;
  };
  const Case cases[] = {
      {"a first start on an English device", nullptr, "English", "US"},
      {"a stored Null is replaced", "Null", "Czech", "HK"},
      {"a language not in the table", nullptr, "Klingon", "Null"},
      {"a known code stays", "VN", "English", "VN"},
  };
  for (const Case& c : cases) {
    // A fresh store for each row, or the code kept by one case would count as stored in the next.
    // The assignment frees the old store, so the new one must be bound before anything is loaded
    // or saved.
    store = tv::KvStore::InMemory();
    SaveLoadData::BindStore(store.get());
    if (c.stored) SaveLoadData::SaveData("CodeCountry", c.stored, true);
    EXPECT_EQ(SaveLanguageGuess(c.language), c.kept) << c.why;
    EXPECT_EQ(Saved(), c.kept) << c.why;
  }
}

std::string Answer(const std::string& status, const std::string& components) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse><status>" + status + "</status><result>" +
         components + "</result></GeocodeResponse>";
}
// Both kinds of component carry "political" as well, so only the first type tells a city from a
// country.
std::string Component(const std::string& shortName, const std::string& type) {
  return "<address_component><long_name>x</long_name><short_name>" + shortName + "</short_name><type>" + type +
         "</type><type>political</type></address_component>";
}

TEST_F(PlayerCountry, TheAnswerNamesTheCountryOfItsFirstCountryComponent) {
  struct Case {
    const char* why;
    std::string body;
    std::optional<std::string> country;
  };
  // The ZERO_RESULTS row holds a valid country on purpose: it shows that the status alone is
  // enough to refuse an answer.
  const Case cases[] = {
      {"a city, then its country", Answer("OK", Component("HN", "locality") + Component("VN", "country")), "VN"},
      {"the first country component wins",
       Answer("OK", Component("VN", "country") + Component("LA", "country")), "VN"},
      {"a status other than OK", Answer("ZERO_RESULTS", Component("VN", "country")), std::nullopt},
      {"no country component", Answer("OK", Component("HN", "locality")), std::nullopt},
      {"a short name that is no code", Answer("OK", Component("Viet Nam", "country")), std::nullopt},
      {"not XML", "{\"status\": \"OK\"}", std::nullopt},
      {"broken XML", "<GeocodeResponse><status>OK</status><result>", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CountryFromGeocode(c.body), c.country) << c.why;
  // 21.5 and -105.25 are exact in binary, so the expected text needs no rounding digits.
  EXPECT_EQ(GeocodeAddress("http://h:1", 21.5f, -105.25f),
            "http://h:1/maps/api/geocode/xml?latlng=21.5,-105.25&sensor=true");
}

// The whole lookup against the game's own service: a position in Vietnam replaces a stored "US".
TEST_F(PlayerCountry, ALookupReplacesTheGuessWithTheCountryOfThePosition) {
  // Declared before the server so that it is destroyed after it: the directory holds the server's
  // database.
  tv::server::test::TempDir dir;
  tv::server::test::ServerProcess server("sqlite:" + dir.path() + "/scores.db");
  ASSERT_TRUE(server.ok()) << server.failure();
  // "US" is a known code that the language guess leaves alone, so a change can come only from the
  // lookup.
  SaveLoadData::SaveData("CodeCountry", "US", true);
  GeocodeHost() = "http://127.0.0.1:" + std::to_string(server.port());
  // Host and position must be set before the component is made, because OnCreate starts the lookup
  // at once.
  PlayerLocation() = {true, 10.78f, 106.7f};
  tv::World world;
  world.CreateObject("Resources")->Add<GetCountryPlayer>();
  // Waits for any change, not for "VN", so a wrong country ends the wait and shows up in the check
  // below.
  tv::server::test::StepUntil([&] { world.Step(1 / 60.f); }, [] { return Saved() != "US"; });
  EXPECT_EQ(Saved(), "VN");
  // TearDown does not touch these globals; left set, they would let a later test start a lookup of
  // its own.
  PlayerLocation() = {};
  GeocodeHost().clear();
}

}  // namespace
}  // namespace game
