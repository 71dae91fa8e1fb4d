// Interface texts carry colour markup (translations, names from the web service): any bytes give one colour per shown character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/markup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tv::text::MarkedText marked;
  tv::text::ParseMarkup(text, marked);
  if (marked.colors.size() != marked.chars.size()) __builtin_trap();
  if (marked.chars.size() > text.size()) __builtin_trap();
  return 0;
}
