/*
 * Runs buttons, labels, filled rectangles, text measurement and drag scrolling for an
 * immediate-mode GUI, where a call handles the one current event. The button entry points all lead
 * to ButtonEvent, which takes the hot control on a press, gives it up on the release and reports
 * the click, and draws only in a repaint. The hot control is the state shared between calls:
 * DoScrollDrag clears it so that a press which turns into a scroll ends without a click. Consumed
 * events are marked used, so the order of calls decides who gets one.
 */
#include "Modules/IMGUI/GUIButton.h"

#include "Modules/IMGUI/GUIDrawing.h"
#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/GUIStyle.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Runtime/Camera/effects/ScreenTextureDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Shaders/ShaderLab/Material.h"

#include <algorithm>

namespace IMGUI
{
namespace
{
// Taken off every side of the box: a 100 by 30 button has a 96 by 26 face.
constexpr float kOutlineWidth = 2.0f;

// The GUI texture material doubles the vertex colour: this is the colour that shows.
ColorRGBA32 Shown(uint8_t r, uint8_t g, uint8_t b)
{
    // Halving is in integers, so 96, 120, 168 is stored as 48, 60, 84. Alpha is stored whole.
    return ColorRGBA32(r / 2, g / 2, b / 2, 255);
}

const ColorRGBA32 kOutline = Shown(16, 24, 40);
const ColorRGBA32 kUpperFace = Shown(96, 120, 168);
const ColorRGBA32 kLowerFace = Shown(64, 84, 128);
const ColorRGBA32 kLabel(255, 255, 255, 255);
// Middle-centre anchor, centred lines.
constexpr int kLabelAnchor = 4;
constexpr int kLabelAlignment = 1;

// Expects to run inside WithGUIProjection, as both callers arrange; the only transform added here
// is the move to the text's anchor in rect.
void DrawLabel(const Rectf& rect, const std::vector<uint16_t>& text)
{
    TextRendering::Font* font = TextRendering::GetBuiltinFont();
    Material* material = font != nullptr ? static_cast<Material*>(font->m_DefaultMaterial) : nullptr;
    if (text.empty() || material == nullptr)
        return;
    TextRendering::CachedTextMesh& entry = TextRendering::GetTextRenderingModule().GetGeneratedTextMesh(
        text.data(), int(text.size()), font, kLabelAnchor, kLabelAlignment, 0.0f, 4.0f, 1.0f, false, true, kLabel, 1.0f, 0, 0);
    if (entry.mesh == nullptr || entry.mesh->GetVertexCount() == 0)
        return;
    // The mesh's rows already grow downwards, as GUI space does.
    const Vector2f offset = TextRendering::GetAnchorOffset(entry, rect);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(offset.x, offset.y, 0));
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const int channels = material->SetPass(pass);
        // A negative result from SetPass means there is nothing to draw with for this pass, so the
        // loop goes on to the next.
        if (channels >= 0)
            DrawMeshWithMatrix(uint32_t(channels), *entry.mesh, -1, world, 0);
    }
}

// A style draws the button in the repaint; without one it is the built-in box with its text.
bool ButtonEvent(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle* style, const Rectf* clip)
{
    // The id is requested before the event type is looked at, so the button asks for one in every
    // event, whether or not it reacts.
    const int32_t id = GetControlID(state, kButtonHint, kFocusNative);
    InputEventRecord& event = *state.currentEvent;
    const bool insideClip = state.clip.mouseInsideClip && (clip == nullptr || clip->Contains(event.mousePosition));
    const bool inside = rect.Contains(event.mousePosition) && insideClip;
    switch (EventTypeForControl(state, id, insideClip))
    {
    case InputEventRecord::kMouseDown:
        if (inside)
        {
            // Holding the hot control ties the coming drag and release to this button, wherever
            // the pointer goes in between.
            SetHotControl(id);
            event.type = InputEventRecord::kUsed;
        }
        return false;
    case InputEventRecord::kMouseUp:
        if (GetHotControl() != id)
            return false;
        // Given up before the result is known, so a release outside also ends the press; it just
        // returns false and counts as no click.
        SetHotControl(0);
        event.type = InputEventRecord::kUsed;
        return inside;
    case InputEventRecord::kMouseDrag:
        if (GetHotControl() == id)
            event.type = InputEventRecord::kUsed;
        return false;
    case InputEventRecord::kKeyDown:
        // Space clicks at once on key down, without the hot control, and only for the button with
        // keyboard focus.
        if (event.character != ' ' || state.keyboardControl != id)
            return false;
        event.type = InputEventRecord::kUsed;
        return true;
    case InputEventRecord::kRepaint:
        if (style != nullptr)
            DrawWithControlID(state, *style, rect, content, id, false);
        else
            WithClipOf(state.clip, [&] {
                // The built-in box is drawn whole or not at all: with a clip ending at y 110, a
                // button from 90 to 120 is left out.
                if (clip == nullptr || (rect.x >= clip->x && rect.y >= clip->y && rect.GetXMax() <= clip->GetXMax() && rect.GetYMax() <= clip->GetYMax()))
                    DrawButton(rect, content.text, GetHotControl() == id && inside, ClipDrawingMatrix(state.clip), state.passState.color);
            });
        return false;
    default:
        return false;
    }
}
}

bool DoButton(DisplayGUIState& state, const Rectf& rect, const std::vector<uint16_t>& text)
{
    return ButtonEvent(state, rect, GUIContent {text, 0}, nullptr, nullptr);
}

bool DoButton(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    return ButtonEvent(state, rect, content, &style, nullptr);
}

bool DoClippedButton(DisplayGUIState& state, const Rectf& rect, const std::vector<uint16_t>& text, const Rectf& clip)
{
    return ButtonEvent(state, rect, GUIContent {text, 0}, nullptr, &clip);
}

// Requests no control id and consumes no event, so adding a label leaves the input handling of
// other controls alone.
void DoLabel(DisplayGUIState& state, const Rectf& rect, const std::vector<uint16_t>& text)
{
    // Inside a clip (a scroll view's) only the clip's part shows.
    if (state.currentEvent->type == InputEventRecord::kRepaint)
        WithClipOf(state.clip, [&] { WithGUIProjection([&] { DrawLabel(rect, text); }, ClipDrawingMatrix(state.clip)); });
}

// With a wrapWidth of zero or less the request matches DrawLabel's exactly, so the size is that of
// the text as drawn. Keep the two argument lists in step. Empty text or no font measures as zero.
Vector2f CalcTextSize(const std::vector<uint16_t>& text, float wrapWidth)
{
    TextRendering::Font* font = TextRendering::GetBuiltinFont();
    if (text.empty() || font == nullptr)
        return Vector2f(0, 0);
    TextRendering::CachedTextMesh& entry = TextRendering::GetTextRenderingModule().GetGeneratedTextMesh(text.data(), int(text.size()), font, kLabelAnchor,
        kLabelAlignment, wrapWidth > 0 ? wrapWidth : 0.0f, 4.0f, 1.0f, false, true, kLabel, 1.0f, 0, 0);
    return Vector2f(entry.rect.width, entry.rect.height);
}

void DrawFilledRect(DisplayGUIState& state, const Rectf& rect, const Rectf& clip, const ColorRGBAf& color)
{
    Texture2D* white = builtintex::GetWhiteTexture();
    if (state.currentEvent->type != InputEventRecord::kRepaint || white == nullptr)
        return;
    // Intersects the two rectangles: x from 10 to 110 against a clip from 50 to 200 leaves 50 to
    // 110. Ones that merely touch give zero width or height and draw nothing.
    const float x0 = std::max(rect.x, clip.x), y0 = std::max(rect.y, clip.y);
    const float x1 = std::min(rect.GetXMax(), clip.GetXMax()), y1 = std::min(rect.GetYMax(), clip.GetYMax());
    if (x1 <= x0 || y1 <= y0)
        return;
    // The GUI texture material doubles the vertex colour.
    const auto half = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 127.5f); };
    // Colour channels go up to 127 and alpha up to 255. Clamping comes first because converting an
    // out-of-range float to uint8_t is undefined.
    const ColorRGBA32 shown(half(color.r), half(color.g), half(color.b), uint8_t(std::clamp(color.a, 0.0f, 1.0f) * 255.0f));
    WithGUIProjection([&] { WithGUIClip(state.clip, state.clip.visibleRect, [&] { DrawTexture(Rectf(x0, y0, x1 - x0, y1 - y0), white, shown, GetGUIClipMaterial(), -1); }); },
        ClipDrawingMatrix(state.clip));
}

// Call it before the buttons inside the view: a button holding the hot control marks the drag
// used, and this would then ignore it. Returns true for a drag it consumes, even when scrollY is
// already at its limit.
bool DoScrollDrag(DisplayGUIState& state, const Rectf& view, float& scrollY, float maxScroll)
{
    InputEventRecord& event = *state.currentEvent;
    if (event.type != InputEventRecord::kMouseDrag || !view.Contains(event.mousePosition))
        return false;
    // The finger carries the content: a drag up shows what lies further down. The event's delta
    // is the input's, y up, unlike its position.
    scrollY = std::clamp(scrollY + event.delta.y, 0.0f, std::max(0.0f, maxScroll));
    // A button pressed at the start of the drag no longer matches the hot control at release, so
    // it reports no click.
    SetHotControl(0);
    event.type = InputEventRecord::kUsed;
    return true;
}

// Paints back to front, outline, two face halves, then label, each covering part of what came
// before. The tint is clamped to 0..1, so it can only darken or fade the box colours.
void DrawButton(const Rectf& rect, const std::vector<uint16_t>& text, bool held, const Matrix4x4f& world, const ColorRGBAf& tint)
{
    Texture2D* white = builtintex::GetWhiteTexture();
    if (white == nullptr)
        return;
    const auto tinted = [&](ColorRGBA32 c) {
        return ColorRGBA32(uint8_t(c.r * std::clamp(tint.r, 0.0f, 1.0f)), uint8_t(c.g * std::clamp(tint.g, 0.0f, 1.0f)),
            uint8_t(c.b * std::clamp(tint.b, 0.0f, 1.0f)), uint8_t(c.a * std::clamp(tint.a, 0.0f, 1.0f)));
    };
    WithGUIProjection([&] {
        DrawTexture(rect, white, tinted(kOutline), nullptr, -1);
        // A rectangle no more than 4 wide or high has no room for a face and shows only outline
        // and label.
        const float w = rect.width - 2 * kOutlineWidth, h = rect.height - 2 * kOutlineWidth;
        if (w > 0 && h > 0)
        {
            // A held button shows its light half below, as if pressed in.
            const Rectf upper(rect.x + kOutlineWidth, rect.y + kOutlineWidth, w, h / 2);
            // Takes whatever the upper half left, so the two meet without a gap: a face 26 high
            // splits into 13 and 13.
            const Rectf lower(upper.x, upper.y + h / 2, w, h - h / 2);
            DrawTexture(upper, white, tinted(held ? kLowerFace : kUpperFace), nullptr, -1);
            DrawTexture(lower, white, tinted(held ? kUpperFace : kLowerFace), nullptr, -1);
        }
        DrawLabel(rect, text);
    },
        world);
}
}
