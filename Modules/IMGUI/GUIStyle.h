#pragma once

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

#include <cstdint>
#include <string>
#include <vector>

namespace IMGUI
{
struct DisplayGUIState;

// What a control shows: its text and an image (a texture's instance id, 0 none).
struct GUIContent
{
    std::vector<uint16_t> text;
    int32_t image = 0;
};

// The look of one state of a control: its background texture (instance id, 0 none) and text
// colour.
struct GUIStyleState
{
    int32_t background = 0;
    ColorRGBAf textColor {0.0f, 0.0f, 0.0f, 1.0f};
};

struct RectOffset
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

// How an immediate-mode control looks: its states' backgrounds and text colours, the border the
// background is nine-sliced by, the padding its content sits in, and its text settings.
struct GUIStyle
{
    std::string name;
    GUIStyleState normal, hover, active, focused, onNormal, onHover, onActive, onFocused;
    RectOffset border, margin, padding, overflow;
    // A font's instance id, 0 the default.
    int32_t font = 0;
    // Upper-left, upper-centre, upper-right, middle-left ... lower-right (0-8).
    int32_t alignment = 0;
    uint8_t wordWrap = 0;
    uint8_t richText = 1;
    // 0 overflow, 1 clip.
    int32_t clipping = 0;
    // 0 image left of text, 1 image above text, 2 image only, 3 text only.
    int32_t imagePosition = 0;
    Vector2f contentOffset {0.0f, 0.0f};
    Vector2f clipOffset {0.0f, 0.0f};
    // 0 not fixed.
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    // 0 the font's size.
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
    uint8_t stretchWidth = 1;
    uint8_t stretchHeight = 0;

    // The states in the order above (0-7) and the offsets border, margin, padding, overflow
    // (0-3); null out of range.
    GUIStyleState* GetStyleStatePtr(int index);
    RectOffset* GetRectOffsetPtr(int index);
};

// The state a control in this condition draws with: hover, focus and press each take their
// state only when it has a background, and a state without one falls back to normal.
const GUIStyleState& GetStyleState(const GUIStyle& style, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);

struct ContentRects
{
    Rectf image;
    Rectf text;
    Vector2f total;
};

// Where image and text go inside the content rectangle for the image position, the alignment
// (its factors) and the content offset; the image shrinks to fit, never grows.
ContentRects CalcContentRects(const Rectf& content, Vector2f imageSize, Vector2f textSize, int imagePosition, int alignment, Vector2f contentOffset);

// Draws the style's background and content for the chosen state; nothing without a graphics
// device. Callers draw only in a repaint.
void Draw(DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
    bool hasKeyboardFocus);
// The same with hover, press and focus taken from the control id; a pointer over it marks the
// mouse used.
void DrawWithControlID(DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content, int32_t controlID, bool on);

// A label: drawn in the repaint.
void DoLabel(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
// A button: a press inside takes the pointer, its release inside clicks (true), space clicks it
// while it has keyboard focus, and the repaint draws it.
bool DoButton(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
}
