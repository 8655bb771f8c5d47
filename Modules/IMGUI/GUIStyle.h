#pragma once

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Nubo/GUIStyle.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TextRendering
{
class Font;
struct CachedTextMesh;
}

namespace IMGUI
{
struct DisplayGUIState;

// What a control shows: its text and an image (a texture's instance id, 0 none).
struct GUIContent
{
    std::vector<uint16_t> text;
    int32_t image = 0;
};

// The font a style draws with: its own, else the default font scripts set, else the built-in
// "Arial.ttf" (an error logged when that is missing too).
TextRendering::Font* GetFont(const GUIStyle& style);
// The font (0 none) styles without a font of their own use.
void SetDefaultFont(int32_t fontInstanceID);
// The style's line height: 0 without a font; the font size capped at 500.
float GetLineHeight(const GUIStyle& style);
// The cached mesh of the content's text laid out in the rectangle's padded inside; null without
// text or font.
TextRendering::CachedTextMesh* GetTextMesh(const GUIStyle& style, const Rectf& rect, const GUIContent& content, const ColorRGBAf& colour);
// Sizes with the padding; fixed sizes win. Constraints of 0 or less leave a side free.
Vector2f CalcSize(const GUIStyle& style, const GUIContent& content);
Vector2f CalcSizeWithConstraints(const GUIStyle& style, const GUIContent& content, Vector2f maxSize);
float CalcHeight(const GUIStyle& style, const GUIContent& content, float width);
void CalcMinMaxWidth(const GUIStyle& style, const GUIContent& content, float* minWidth, float* maxWidth);

// The text cursor before the index (the text module's place plus both offsets), the index whose
// place lies nearest a point, and the cursor drawn there one point wide and a line high.
Vector2f GetCursorPixelPosition(const GUIStyle& style, const Rectf& rect, const GUIContent& content, int32_t index);
int32_t GetCursorStringIndex(const GUIStyle& style, const Rectf& rect, const GUIContent& content, const Vector2f& point);
void DrawCursor(DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content, int32_t index, const ColorRGBAf& cursorColor);

// The rectangles a selection between the places a and b (a first in the text) covers in a
// content rectangle with lines L high: one band on one line; across lines the rest of the first,
// the full lines between, and the last line up to b unless b starts it.
std::vector<Rectf> SelectionRects(Vector2f a, Vector2f b, float lineHeight, const Rectf& content);
// The underline of a composed text from a to b: max(1, 0.03 L) thick at 0.95 L minus that below
// each line's top, the lines ceil(L) apart.
std::vector<Rectf> CompositionRects(Vector2f a, Vector2f b, float lineHeight, const Rectf& content);
// The cursor (first equal to last) or the selection's bands, and the composition's underline,
// clipped to the content when the style clips.
void DrawSelection(DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content, int32_t first, int32_t last,
    const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor);
void DrawComposition(DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content, const GUIStyleState& look, int32_t first,
    int32_t last);

// The record behind a script style's first field; null for a null style or one whose record is
// gone.
GUIStyle* NativeStyleOf(void* scriptStyle);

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
// A text field: the background, then with keyboard focus the selection (or the composition's
// underline), then the text.
void DrawWithTextSelection(DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
    bool hasKeyboardFocus, bool drawSelectionAsComposition, int32_t firstSelected, int32_t lastSelected, const ColorRGBAf& cursorColor,
    const ColorRGBAf& selectionColor);
// The same with hover, press and focus taken from the control id; a pointer over it marks the
// mouse used.
void DrawWithControlID(DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content, int32_t controlID, bool on);

// A label: drawn in the repaint.
void DoLabel(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
// A button: a press inside takes the pointer, its release inside clicks (true), space clicks it
// while it has keyboard focus, and the repaint draws it.
bool DoButton(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
}
