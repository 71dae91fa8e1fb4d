#pragma once
// JSON views of the scene for dumps and tools. Includes nlohmann/json: keep it out of other headers.
//
//   nlohmann::json objects = tv::ObjectsToJson(world);   // [{path, active, position, components}, ...]

#include <nlohmann/json.hpp>

#include "platform/scene/world.h"

namespace tv {

nlohmann::json FieldToJson(const FieldRef& field);
nlohmann::json ComponentToJson(Component& component);
// Every object under the loaded scenes, depth first in scene order.
nlohmann::json ObjectsToJson(const World& world);

}  // namespace tv
