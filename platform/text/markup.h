#pragma once
// Rich-text colour markup of interface texts.
//
//   MarkedText t;
//   ParseMarkup("Get <color=green>5000</color> coins\nnow", t);
//   // t.chars: the visible characters as code points, '\n' for each line break
//   // t.colors[i]: RGBA of chars[i] (0xRRGGBBAA), or kDefaultColor for the text's own colour
//
// Accepted: <color=NAME> with NAME green, lime, orange, red, white, black, yellow, blue or #RRGGBB[AA];
// </color> closes the innermost open colour; tags nest. A line break is a newline character or the
// two characters backslash and 'n' (translation data carries either).
//
// Does not:
//   - fail: an unclosed <color> tag colours the rest of the text, a stray </color> is dropped,
//     anything else in angle brackets ("a < b", "<b>", "<color=nope>") is shown as written;
//   - validate UTF-8 beyond replacing broken sequences with U+FFFD.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv::text {

inline constexpr uint32_t kDefaultColor = 0;

struct MarkedText {
  std::u32string chars;
  std::vector<uint32_t> colors;  // one per char
  void Clear() {
    chars.clear();
    colors.clear();
  }
};

// Decodes UTF-8 into code points; broken sequences become U+FFFD.
void DecodeUtf8(std::string_view utf8, std::u32string& out);
// Appends the decoded code points to `out`.
void AppendUtf8(std::string_view utf8, std::u32string& out);

// Colour by name ("green", "#ff8800"); false when the name is not known.
bool ColorByName(std::string_view name, uint32_t& rgba);

void ParseMarkup(std::string_view utf8, MarkedText& out);

}  // namespace tv::text
