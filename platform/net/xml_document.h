#pragma once
// A small XML document reader for answers of web services: the whole document as a tree of element
// and text nodes, read once and then walked by name.
//
//   std::optional<tv::net::XmlNode> doc = tv::net::ParseXml(body);        // nullopt: not XML
//   const tv::net::XmlNode* status = doc ? tv::net::FirstElement(*doc, "status") : nullptr;
//   if (status && tv::net::FirstChildValue(*status) == "OK") ...
//
// Element nodes have a name and children; text nodes (and CDATA) have an empty name and a value.
//
// Does not: fetch anything, resolve entities beyond XML's own, or keep attributes (no caller needs them).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::net {

struct XmlNode {
  std::string name;   // element name; "" for a text node
  std::string value;  // a text node's text
  std::vector<XmlNode> children;
};

// The document's root node (its children are the top-level elements); nullopt when the text is not
// well-formed XML or is deeper than 64 levels.
std::optional<XmlNode> ParseXml(std::string_view text);
// The first element named `name` below `node`, in document order; null when none.
const XmlNode* FirstElement(const XmlNode& node, std::string_view name);
// The value of the node's first child ("" when it has none or it is an element).
std::string_view FirstChildValue(const XmlNode& node);

}  // namespace tv::net
