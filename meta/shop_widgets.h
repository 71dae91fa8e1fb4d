#pragma once
// Small tolerant helpers the shop screens share (each does nothing when the object or its widget is
// missing, so a screen laid out without some label still works).

#include <string>
#include <string_view>

#include "core/modules.h"
#include "mainscreen/screen_widgets.h"
#include "platform/scene/handle.h"
#include "platform/scene/math.h"

namespace game {

void SetTextColor(const tv::ObjectRef& ref, tv::Color color);
// The text's colour; `fallback` when there is no text.
tv::Color TextColor(const tv::ObjectRef& ref, tv::Color fallback);
// The fill amount of an Image (a bar); `fallback` when there is none.
void SetFillAmount(const tv::ObjectRef& ref, float fill);
float FillAmount(const tv::ObjectRef& ref, float fallback);
// A price label's value: its plain decimal digits (at most nine). -1 when there is no label or its
// text is not such a number, so a damaged price sells nothing rather than a wrapped-around amount.
int LabelPrice(const tv::ObjectRef& ref);
inline void PlayButtonSound() { Modules.PlayAudioClipFree(Modules.audioButton, false); }
// A number in the current language's digits.
void SetLocalNumber(const tv::ObjectRef& ref, long long value);

}  // namespace game
