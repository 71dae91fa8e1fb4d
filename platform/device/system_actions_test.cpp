#include "platform/device/system_actions.h"

#include <gtest/gtest.h>

namespace {

TEST(OpenAddress, OnlyPlainWebAddressesReachTheOpener) {
  const struct {
    const char* address;
    bool openable;
  } cases[] = {
      {"https://example.org/services/privacy.html", true},
      {"http://127.0.0.1:8080/change?index=0", true},
      {"file:///etc/passwd", false},        // not a web page
      {"javascript:alert(1)", false},
      {"https://", false},                  // nothing after the scheme
      {"https://a.org/x y", false},         // a space would split the argument for some openers
      {"https://a.org/\n--help", false},    // control characters
      {"--help https://a.org", false},      // never an option to the opener
      {"", false},
  };
  std::vector<std::string> opened;
  tv::SetAddressOpener([&](const std::string& a) {
    opened.push_back(a);
    return true;
  });
  for (const auto& c : cases) {
    EXPECT_EQ(tv::IsOpenableAddress(c.address), c.openable) << c.address;
    EXPECT_EQ(tv::OpenAddress(c.address), c.openable) << c.address;
  }
  EXPECT_EQ(opened.size(), 2u);
  tv::SetAddressOpener({});
  EXPECT_FALSE(tv::TakeOpenFailure());  // nothing started by the system opener
}

}  // namespace
