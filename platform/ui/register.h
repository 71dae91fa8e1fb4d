#pragma once
// Makes the interface components known to scene and template files by their class names.
//   tv::ui::RegisterUiComponents();   // once at start, before the first scene loads

namespace tv::ui {
void RegisterUiComponents();
}
