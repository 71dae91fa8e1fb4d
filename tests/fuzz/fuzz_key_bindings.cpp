// The saved key bindings come from the profile: whatever text it holds, Parse either leaves the
// bindings untouched or gives every action a key and a button that may be bound, none on two
// actions, and what it read writes out and reads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/input/key_bindings.h"

namespace {

template <class Array>
bool Distinct(Array a) {
  std::sort(a.begin(), a.end());
  return std::adjacent_find(a.begin(), a.end()) == a.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  tv::KeyBindings b;
  const tv::KeyBindings before = b;
  if (!b.Parse(text)) {
    if (!(b == before)) __builtin_trap();
    return 0;
  }
  if (!std::all_of(b.key.begin(), b.key.end(), tv::KeyBindings::Bindable)) __builtin_trap();
  if (!std::all_of(b.button.begin(), b.button.end(), tv::KeyBindings::BindableButton)) __builtin_trap();
  if (!Distinct(b.key) || !Distinct(b.button)) __builtin_trap();
  tv::KeyBindings again;
  again.key.fill(0);
  if (!again.Parse(b.Serialize()) || !(again == b)) __builtin_trap();
  return 0;
}
