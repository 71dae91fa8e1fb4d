/*
 * Maps enum values to names and back by scanning the name table, and reads or writes an enum field
 * through its untyped pointer at the width the field recorded.
 */
#include "platform/scene/reflect.h"

#include <cstring>

namespace tv {

std::string_view EnumInfo::NameOf(int value) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (ValueAt(i) == value) return names[i];
  return {};
}

bool EnumInfo::Parse(std::string_view name, int& value) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) {
      value = ValueAt(i);
      return true;
    }
  return false;
}

// The bytes are copied into a signed integer of the same width and then widened, so a one-byte
// 0xFF reads as -1. Sizes other than 1, 2 and 8 are taken as four bytes.
int FieldRef::GetEnum() const {
  switch (enumSize) {
    case 1: { int8_t v; std::memcpy(&v, ptr, 1); return v; }
    case 2: { int16_t v; std::memcpy(&v, ptr, 2); return v; }
    case 8: { int64_t v; std::memcpy(&v, ptr, 8); return static_cast<int>(v); }
    default: { int32_t v; std::memcpy(&v, ptr, 4); return v; }
  }
}

void FieldRef::SetEnum(int value) const {
  switch (enumSize) {
    case 1: { auto v = static_cast<int8_t>(value); std::memcpy(ptr, &v, 1); break; }
    case 2: { auto v = static_cast<int16_t>(value); std::memcpy(ptr, &v, 2); break; }
    case 8: { int64_t v = value; std::memcpy(ptr, &v, 8); break; }
    default: { int32_t v = value; std::memcpy(ptr, &v, 4); break; }
  }
}

}  // namespace tv
