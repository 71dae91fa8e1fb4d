// The reverse-geocoding answer as the game reads it: any bytes give a tree or nothing, never a crash
// or a runaway depth.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/net/xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto doc = tv::net::ParseXml(text)) {
    if (const tv::net::XmlNode* status = tv::net::FirstElement(*doc, "status")) (void)tv::net::FirstChildValue(*status);
    (void)tv::net::FirstElement(*doc, "address_component");
  }
  return 0;
}
