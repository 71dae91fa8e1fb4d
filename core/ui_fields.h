#pragma once
// Setting the interface's look from boot code by component and field name.
//
//   game::SetUiFloat(bar, "Image", "fillAmount", 0.4f);
//   game::SetUiColor(bar, "Image", "color", tint);
//   game::SetUiText(label, "Text", "text", "Loading..");
//
// Boot and audio code reach interface widgets (image fill and colour, text,
// group transparency) through their reflected fields, so they need no compile-time
// tie to the interface toolkit. The names below are the toolkit's; one place to
// change if they differ.
//
// Does not: create widgets, or fail loudly: a missing object, component or field
// is a no-op that answers false.

#include <string_view>

#include "platform/scene/math.h"

namespace tv {
class SceneObject;
}

namespace game {

inline constexpr std::string_view kImageType = "Image";
inline constexpr std::string_view kImageFill = "fillAmount";
inline constexpr std::string_view kImageColor = "color";
inline constexpr std::string_view kTextType = "Text";
inline constexpr std::string_view kTextField = "text";
inline constexpr std::string_view kGroupType = "GroupAlpha";
inline constexpr std::string_view kGroupAlpha = "alpha";

bool SetUiFloat(tv::SceneObject* object, std::string_view type, std::string_view field, float value);
bool GetUiFloat(tv::SceneObject* object, std::string_view type, std::string_view field, float& value);
bool SetUiColor(tv::SceneObject* object, std::string_view type, std::string_view field, tv::Color value);
bool SetUiText(tv::SceneObject* object, std::string_view type, std::string_view field, std::string_view value);
bool GetUiText(tv::SceneObject* object, std::string_view type, std::string_view field, std::string& value);

}  // namespace game
