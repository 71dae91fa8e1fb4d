/*
 * Registers the interface's component classes with one call per type, so a new component needs its
 * own line here before scene data can name it. The bases Graphic and MeshEffect are left out.
 */
#include "platform/ui/register.h"

#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_group.h"

namespace tv::ui {

void RegisterUiComponents() {
  RegisterComponent<Canvas>();
  RegisterComponent<UiRect>();
  RegisterComponent<CanvasGroup>();
  RegisterComponent<Image>();
  RegisterComponent<RawImage>();
  RegisterComponent<Text>();
  RegisterComponent<Gradient>();
  RegisterComponent<Button>();
  RegisterComponent<Toggle>();
  RegisterComponent<Slider>();
  RegisterComponent<ScrollView>();
  RegisterComponent<InputField>();
  RegisterComponent<LayoutGroup>();
  RegisterComponent<LayoutElement>();
}

}  // namespace tv::ui
