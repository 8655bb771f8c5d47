#pragma once

#include "Runtime/Math/Rectf.h"

#include <cstdint>
#include <vector>

namespace IMGUI
{
struct DisplayGUIState;

// The hint of a button's control id.
inline constexpr int32_t kButtonHint = 2001146706;

// The button of the immediate-mode GUI for the state's current event, in GUI pixels (top-left
// origin, y down): a press inside takes the pointer, a release of that press inside reports the
// click (true), and a repaint draws it. Events the button handles become used.
bool DoButton(DisplayGUIState& state, const Rectf& rect, const std::vector<uint16_t>& text);

// A plain shaded, outlined box with the text centred in the built-in font; nothing without a
// graphics device.
void DrawButton(const Rectf& rect, const std::vector<uint16_t>& text, bool held);
}
