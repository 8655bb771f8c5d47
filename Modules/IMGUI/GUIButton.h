#pragma once

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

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
// The same inside a clip rectangle (a scroll view): a press outside it is not the button's, and
// a button not wholly inside it is not drawn.
bool DoClippedButton(DisplayGUIState& state, const Rectf& rect, const std::vector<uint16_t>& text, const Rectf& clip);
// The text centred in the rectangle, drawn in the repaint.
void DoLabel(DisplayGUIState& state, const Rectf& rect, const std::vector<uint16_t>& text);
// A drag inside the view moves scrollY by the pointer's upward travel (the event's delta is the
// input's, y up), within [0, maxScroll],
// takes the pointer from the control that pressed and uses the event; true when it moved.
bool DoScrollDrag(DisplayGUIState& state, const Rectf& view, float& scrollY, float maxScroll);

// The size of the text in the built-in font at its own size, wrapped at the width when it is
// above 0.
Vector2f CalcTextSize(const std::vector<uint16_t>& text, float wrapWidth);

// In the repaint, inside the current clip and the clip rectangle (GUI pixels): a filled
// rectangle of the colour.
void DrawFilledRect(DisplayGUIState& state, const Rectf& rect, const Rectf& clip, const ColorRGBAf& color);

// A plain shaded, outlined box with the text centred in the built-in font, under the world
// matrix and tinted by the GUI colour; nothing without a graphics device.
void DrawButton(const Rectf& rect, const std::vector<uint16_t>& text, bool held, const Matrix4x4f& world = Matrix4x4f::identity,
    const ColorRGBAf& tint = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
}
