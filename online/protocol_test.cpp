/*
 * Checks the wire format from both ends: how answers are parsed, how forms are built and encoded,
 * and which field values are accepted. Most tests run a table of cases through one parser or check
 * and print the case when it fails, followed by single values that need a closer look. The tests
 * share no state and use neither a server nor a store, so each can run alone. The expected numbers
 * include the odd results of the loose digit parser, which are part of the format.
 */
#include "online/protocol.h"

#include <gtest/gtest.h>

namespace tv::protocol {
namespace {

// One answer body with the row numbers and the broken flag it must give; the row texts are checked
// separately below.
struct BoardCase {
  const char* why;
  const char* body;
  std::vector<int> numbers;  // row numbers shown
  bool broken;
};

TEST(BoardParser, NumbersRowsByLinePosition) {
  const BoardCase cases[] = {
      {"no data", "null", {}, false},
      {"empty body", "", {}, false},
      {"plain rows", "a;Null;30\nb;Null;20", {1, 2}, false},
      {"a leading empty line still counts", "\na;Null;30\nb;Null;20", {2, 3}, false},
      {"empty lines in the middle and at the end", "a;Null;3\n\n\nb;Null;2\n", {1, 4}, false},
      {"further fields are ignored", "a;Null;30;extra;more", {1}, false},
      {"a short line ends the answer there", "a;Null;30\nb;Null\nc;Null;10", {1}, true},
      {"the word null inside a board is just a short line", "a;Null;3\nnull", {1}, true},
  };
  for (const auto& c : cases) {
    const BoardParse parse = ParseBoard(c.body);
    std::vector<int> numbers;
    for (const auto& row : parse.rows) numbers.push_back(row.number);
    EXPECT_EQ(numbers, c.numbers) << c.why;
    EXPECT_EQ(parse.broken, c.broken) << c.why;
  }
  const auto rows = ParseBoard("Ann B;http://x/a.png;0042").rows;
  // Stops the test here if the row is missing, since rows[0] would otherwise read past the end.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "Ann B");
  EXPECT_EQ(rows[0].avatar, "http://x/a.png");
  EXPECT_EQ(rows[0].score, "0042");  // kept as sent
}

TEST(OfferParsers, NeedTheExactFieldCount) {
  struct Case {
    const char* why;
    const char* body;
    bool mission;
    bool challenge;
  };
  // One body is tried on both parsers, and no row passes both, because a mission has six fields
  // and a challenge five.
  const Case cases[] = {
      {"no data", "null", false, false},
      {"empty", "", false, false},
      {"five fields", "a;b;1;2;3", false, true},
      {"six fields", "a;b;1;2;3;4", true, false},
      {"seven fields", "a;b;1;2;3;4;5", false, false},
      {"a trailing separator is one more field", "a;b;1;2;3;4;", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseMission(c.body).has_value(), c.mission) << c.why;
    // The five-field body needs a MIN,MAX range to be a challenge.
    const std::string challenge = std::string(c.body) + (c.challenge ? ",9" : "");
    // With ",9" added the five-field body ends in "3,9", a range from 3 to 9. The other bodies
    // stay as they are and fail on their field count or as no data.
    EXPECT_EQ(ParseChallenge(challenge).has_value(), c.challenge) << c.why;
  }
  const auto mission = ParseMission("M;Title;3;20;0;500");
  ASSERT_TRUE(mission);
  EXPECT_EQ(mission->item, 3);
  EXPECT_EQ(mission->count, 20);
  EXPECT_EQ(mission->rewardKind, 0);
  EXPECT_EQ(mission->rewardAmount, 500);
  const auto challenge = ParseChallenge("C;Title;RUN;1;100,101");
  ASSERT_TRUE(challenge);
  EXPECT_EQ(challenge->word, "RUN");
  EXPECT_EQ(challenge->rewardKind, 1);
  EXPECT_EQ(challenge->rewardMin, 100);
  EXPECT_EQ(challenge->rewardMax, 101);
  // "100" splits into one part and "1,2,3" into three; ParseChallenge wants exactly two.
  EXPECT_FALSE(ParseChallenge("C;T;RUN;1;100")) << "a range needs two numbers";
  EXPECT_FALSE(ParseChallenge("C;T;RUN;1;1,2,3")) << "and only two";
}

TEST(DigitParser, ReadsLikeTheGame) {
  EXPECT_EQ(ParseDigits(""), 0);
  EXPECT_EQ(ParseDigits("0042"), 42);
  EXPECT_EQ(ParseDigits("-5"), -25);
  // '.' is 46 - 48 = -2, so the value goes 1, then 10 - 2 = 8, then 80 + 5 = 85.
  EXPECT_EQ(ParseDigits("1.5"), 85);
  // This is 2 to the power of 32, plus 1, so only the 1 is left.
  EXPECT_EQ(ParseDigits("4294967297"), 1) << "wraps in 32 bits";
}

TEST(FormEncoding, KeepsOrderAndRoundTripsUtf8) {
  const Form form = {{"name", "Zoë & Co=1;2"}, {"avatar", ""}, {"a b", "x+y%"}, {"名", "テスト"}};
  const std::string body = EncodeForm(form);
  // Thirty characters reach the first letter of the second key, so the '&' between fields is
  // checked too. The '&', '=' and ';' inside the value are escaped and cannot be taken for
  // separators.
  EXPECT_EQ(body.substr(0, 30), "name=Zo%C3%AB+%26+Co%3D1%3B2&a");
  EXPECT_EQ(DecodeForm(body), form);
  // An escape needs two hex digits; a cut or non-hex one refuses the whole body.
  EXPECT_FALSE(DecodeForm("a=%4"));
  EXPECT_FALSE(DecodeForm("a=%zz"));
  // A key with no '=' is kept with an empty value.
  EXPECT_EQ(DecodeForm("a&b=")->at(0), (std::pair<std::string, std::string>{"a", ""}));
}

TEST(ScorePostForm, SendsFieldsInOrderWithNullForEmpty) {
  // The values fill ScorePost in member order; the two empty ones are the avatar and the country.
  const Form form = ScorePostForm({"dev-1", "Ann", "", 120, "", 1, 2, 3});
  const Form expected = {{"table", "useTollvane"}, {"idUser", "dev-1"}, {"name", "Ann"}, {"avatar", "Null"},
                         {"score", "120"},         {"country", "Null"}, {"win", "1"},    {"lose", "2"},
                         {"fail", "3"}};
  EXPECT_EQ(form, expected);
  EXPECT_EQ(CountryBoardForm("DE").back().second, "DE");
}

TEST(FieldChecks, RefuseWhatCouldBreakAnAnswer) {
  EXPECT_TRUE(IsValidName("Ann"));
  EXPECT_TRUE(IsValidName("Игрок Один"));
  EXPECT_TRUE(IsValidName(std::string(32, 'x')));
  std::string wide;
  // Each of these characters takes three bytes, so a check that counted bytes would refuse the
  // name.
  for (int i = 0; i < 32; ++i) wide += "名";
  EXPECT_TRUE(IsValidName(wide)) << "32 characters in 96 bytes";
  EXPECT_FALSE(IsValidName(wide + "名"));
  EXPECT_FALSE(IsValidName(std::string(33, 'x')));
  EXPECT_FALSE(IsValidName(""));
  EXPECT_FALSE(IsValidName("a;b"));
  EXPECT_FALSE(IsValidName("a\nb"));
  EXPECT_FALSE(IsValidName("a\rb"));
  // The literal is split because 'b' is a hex digit and would otherwise be read as part of the
  // escape before it.
  EXPECT_FALSE(IsValidName("a\xE2\x80\xA8" "b")) << "line separator";
  // These two bytes are valid UTF-8 for one character, so only the control check can refuse them.
  EXPECT_FALSE(IsValidName("\xC2\x85")) << "next-line control";
  EXPECT_FALSE(IsValidName("\xFF\xFE")) << "not UTF-8";
  EXPECT_FALSE(IsValidName("\xC3")) << "cut UTF-8";
  // Decoded loosely, C0 BB would give 0x3B, the field separator, without a ';' byte for the plain
  // comparison to find.
  EXPECT_FALSE(IsValidName("\xC0\xBB")) << "overlong ';'";

  EXPECT_TRUE(IsValidDeviceId("a1B2-c3_d4.e5:f6"));
  EXPECT_FALSE(IsValidDeviceId("Null"));
  EXPECT_FALSE(IsValidDeviceId(""));
  EXPECT_FALSE(IsValidDeviceId(std::string(65, 'a')));
  EXPECT_FALSE(IsValidDeviceId("a b"));
  EXPECT_FALSE(IsValidDeviceId("a'--"));

  EXPECT_TRUE(IsValidCountry("DE"));
  EXPECT_TRUE(IsValidCountry("Null"));
  EXPECT_FALSE(IsValidCountry("de"));
  EXPECT_FALSE(IsValidCountry("DEU"));
  EXPECT_FALSE(IsValidCountry(""));

  const std::string site = "https://pictures.example/";
  struct AvatarCase {
    std::string value;
    bool valid;
  };
  // The two filled addresses come to exactly 256 and 300 bytes, one at the limit and one beyond
  // it. "null" fails because only the capitalised "Null" stands for no avatar.
  const AvatarCase avatars[] = {
      {"Null", true},
      {site + "a.png", true},
      {"http://pictures.example/a.jpg?size=128", true},
      {site + std::string(256 - site.size(), 'a'), true},
      {site + std::string(300 - site.size(), 'a'), false},  // too long to keep
      {site + "a b.png", false},                            // white space
      {site + "a\tb.png", false},
      {site + "a;b.png", false},                            // would split a board line
      {site + "a\nb", false},
      {site + "\xC3\xA9.png", false},                       // not ASCII
      {"", false},
      {"null", false},
      {"pictures.example/a.png", false},  // no scheme
      {"ftp://pictures.example/a.png", false},
      {"javascript:alert(1)", false},
      {"https://", false},  // nothing after the scheme
      {"Runner", false},
  };
  for (const auto& avatar : avatars) EXPECT_EQ(IsValidAvatar(avatar.value), avatar.valid) << avatar.value;

  EXPECT_EQ(ParseCount("2147483647"), 2147483647);
  EXPECT_EQ(ParseCount("0007"), 7);
  // Ten digits long, so it passes the length check and is refused by its value.
  EXPECT_FALSE(ParseCount("2147483648"));
  EXPECT_FALSE(ParseCount("-1"));
  EXPECT_FALSE(ParseCount("+1"));
  EXPECT_FALSE(ParseCount("1.0"));
  EXPECT_FALSE(ParseCount(""));
  // The value is only 1; the eleven digits are what refuse it.
  EXPECT_FALSE(ParseCount("00000000001")) << "more than ten digits";
  // 30 is the last limit allowed; 0 and 31 lie just outside the range.
  EXPECT_EQ(ParseLimit("30"), 30);
  EXPECT_FALSE(ParseLimit("0"));
  EXPECT_FALSE(ParseLimit("31"));
}

}  // namespace
}  // namespace tv::protocol
