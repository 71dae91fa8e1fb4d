/*
 * Parses XML text with pugixml into a temporary document, then copies its elements and text
 * recursively into a tree of plain nodes that owns its strings. The temporary document ends with
 * the parse. The lookup functions walk the copied tree and return pointers and views into it, so
 * the tree must outlive what they return.
 */
#include "platform/net/xml_document.h"

#include <pugixml.hpp>

namespace tv::net {
namespace {

constexpr int kMaxDepth = 64;

bool Copy(const pugi::xml_node& from, XmlNode& to, int depth) {
  // The document itself is depth 0 and a top-level element depth 1, so an element at level 65
  // fails here. The false passes up through each caller, and the parse yields nullopt instead of a
  // cut-off tree.
  if (depth > kMaxDepth) return false;
  for (const pugi::xml_node& child : from.children()) {
    XmlNode node;
    if (child.type() == pugi::node_element) {
      node.name = child.name();
      if (!Copy(child, node, depth + 1)) return false;
    } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      node.value = child.value();
    } else {
      continue;  // comments, declarations, processing instructions
    }
    to.children.push_back(std::move(node));
  }
  return true;
}

}  // namespace

std::optional<XmlNode> ParseXml(std::string_view text) {
  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
  if (!result || !doc.first_child()) return std::nullopt;
  XmlNode root;
  if (!Copy(doc, root, 0)) return std::nullopt;
  return root;
}

const XmlNode* FirstElement(const XmlNode& node, std::string_view name) {
  for (const XmlNode& child : node.children) {
    // Pre-order search: a child is tested before its own subtree, and that subtree before the next
    // sibling. Text nodes have empty names, so an empty `name` matches nothing.
    if (!child.name.empty() && child.name == name) return &child;
    if (const XmlNode* found = FirstElement(child, name)) return found;
  }
  return nullptr;
}

std::string_view FirstChildValue(const XmlNode& node) {
  return node.children.empty() ? std::string_view() : std::string_view(node.children.front().value);
}

}  // namespace tv::net
