#include "core/save_load_data.h"

#include <gtest/gtest.h>

#include "platform/store/kv_store.h"

namespace game {
namespace {

using S = SaveLoadData;

TEST(Scramble, RoundTripKeepsTextAndLength) {
  const struct { const char* text; const char* key; const char* why; } cases[] = {
      {"120", "ab3Xz", "key longer than the text: only its first characters count"},
      {"001;002;007", "k3y", "text longer than the key: the key repeats"},
      {"Play123", "Play1zz", "same length"},
      {"-250", "q", "minus sign and a one-letter key"},
      {"1;1;2000", "Z,/.-", "punctuation in the key"},
      {"", "abcde", "empty text"},
  };
  for (const auto& c : cases) {
    std::string scrambled = S::MaHoaVigenere(c.text, c.key);
    EXPECT_EQ(scrambled.size(), std::string(c.text).size()) << c.why;
    EXPECT_EQ(S::GiaiMaVigenere(scrambled, c.key), c.text) << c.why;
  }
  // The whole alphabet survives a round trip.
  EXPECT_EQ(S::GiaiMaVigenere(S::MaHoaVigenere(S::Alphabet(), "aZ9,"), "aZ9,"), S::Alphabet());
}

TEST(Scramble, ShiftsFollowTheAlphabet) {
  ASSERT_EQ(S::Alphabet().size(), 67u);
  // "a" is entry 10 and "b" entry 11, so "a" under key "b" becomes entry 21, "l".
  EXPECT_EQ(S::MaHoaVigenere("a", "b"), "l");
  // The shift wraps past the end of the alphabet: "," (66) + "1" (1) is "0".
  EXPECT_EQ(S::MaHoaVigenere(",", "1"), "0");
  // A key character outside the alphabet gives no shift; later ones move up and
  // the last positions keep 0.
  EXPECT_EQ(S::ViTriPhanTuKhoa("xyz", "a b"), (std::vector<int>{10, 11, 0}));
  EXPECT_EQ(S::ViTriPhanTuKhoa("xyzw", "ab"), (std::vector<int>{10, 11, 10, 11}));
}

TEST(Scramble, OutsideCharactersAndWrongKeys) {
  // A space, a colon and an accented letter are dropped, so the text can never be read back.
  EXPECT_EQ(S::MaHoaVigenere("a b:c", "k").size(), 3u);
  EXPECT_EQ(S::MaHoaVigenere("\xc3\xa9t\xc3\xa9", "k").size(), 1u);
  EXPECT_NE(S::GiaiMaVigenere(S::MaHoaVigenere("5000", "abcde"), "xbcde"), "5000");
  // An empty key leaves the text as it is instead of failing.
  EXPECT_EQ(S::MaHoaVigenere("abc", ""), "abc");
}

class CheckedLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    store = tv::KvStore::InMemory();
    S::BindStore(store.get());
    S::khoaBiMat = "dev01";
  }
  void TearDown() override { S::BindStore(nullptr); }
  std::unique_ptr<tv::KvStore> store;
};

TEST_F(CheckedLoad, EachPairState) {
  const struct {
    const char* why;
    const char* plain;  // nullptr: no entry
    const char* mh;
    const char* answer;
  } cases[] = {
      {"no entries", nullptr, nullptr, ""},
      {"plain copy only", "120", nullptr, ""},
      {"scrambled copy only", nullptr, "x", ""},
      {"copies agree", "120", "scramble", "120"},
      {"plain edited by hand", "999", "scramble-of-120", ""},
      {"scrambled under another device's key", "120", "other-key", ""},
      {"empty value saved", "", "", ""},
  };
  for (const auto& c : cases) {
    store->DeleteAll();
    if (c.plain) store->SetString("SaveCoin", c.plain);
    if (c.mh) {
      std::string mh = c.mh;
      if (mh == "scramble") mh = S::MaHoaVigenere(c.plain, S::khoaBiMat);
      if (mh == "scramble-of-120") mh = S::MaHoaVigenere("120", S::khoaBiMat);
      if (mh == "other-key") mh = S::MaHoaVigenere("120", "xev01");
      store->SetString("SaveCoinmh", mh);
    }
    EXPECT_EQ(S::LoadData("SaveCoin", true), c.answer) << c.why;
  }
}

TEST_F(CheckedLoad, SaveWritesBothCopiesAndDeleteRemovesThem) {
  S::SaveData("SaveKey", "7", true);
  EXPECT_EQ(store->GetString("SaveKey"), "7");
  EXPECT_EQ(store->GetString("SaveKeymh"), S::MaHoaVigenere("7", "dev01"));
  EXPECT_EQ(S::LoadData("SaveKey", true), "7");
  S::DeleteVar("SaveKey");
  EXPECT_FALSE(store->HasKey("SaveKey"));
  EXPECT_FALSE(store->HasKey("SaveKeymh"));
  // A name with a space is written but reads as missing.
  S::SaveData("NetworkNamePlay", "Big Max", true);
  EXPECT_EQ(S::LoadData("NetworkNamePlay", true), "");
}

}  // namespace
}  // namespace game
