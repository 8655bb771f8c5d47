#include "Modules/IMGUI/GUIStyle.h"

#include "Modules/IMGUI/GUIButton.h"
#include "Modules/IMGUI/GUIDrawing.h"
#include "Modules/IMGUI/GUIState.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/ScreenTextureDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/VectorInt.h"
#include "Runtime/Shaders/ShaderLab/Material.h"

#include <algorithm>
#include <cmath>

namespace IMGUI
{
namespace
{
bool HasBackground(const GUIStyleState& state)
{
    return state.background != 0;
}

float Round(float v)
{
    return std::floor(v + 0.5f);
}

Rectf RoundToPixels(const Rectf& r)
{
    const float x0 = Round(r.x), y0 = Round(r.y);
    return Rectf(x0, y0, Round(r.x + r.width) - x0, Round(r.y + r.height) - y0);
}

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// The GUI texture material doubles the vertex colour: half of the colour is what shows.
ColorRGBA32 TextureVertexColour(const ColorRGBAf& c)
{
    return ColorRGBA32::FromColorf(ColorRGBAf(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a));
}

Texture2D* TextureOf(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<Texture2D*>(Object::IDToPointer(instanceID)) : nullptr;
}

TextRendering::Font* FontOf(const GUIStyle& style)
{
    if (style.font != 0)
        if (auto* font = dynamic_cast<TextRendering::Font*>(Object::IDToPointer(style.font)))
            return font;
    return TextRendering::GetBuiltinFont();
}

void DrawTextMesh(TextRendering::CachedTextMesh& entry, const Rectf& textRect)
{
    TextRendering::Font* font = TextRendering::GetBuiltinFont();
    Material* material = font != nullptr ? static_cast<Material*>(font->m_DefaultMaterial) : nullptr;
    if (material == nullptr || entry.mesh == nullptr || entry.mesh->GetVertexCount() == 0)
        return;
    // The rectangle is the text's own size, so every anchor places it alike.
    const Vector2f offset = TextRendering::GetAnchorOffset(entry, textRect);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(Round(offset.x), Round(offset.y), 0));
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const int channels = material->SetPass(pass);
        if (channels >= 0)
            DrawMeshWithMatrix(uint32_t(channels), *entry.mesh, -1, world, 0);
    }
}

TextRendering::CachedTextMesh* TextMeshFor(const GUIStyle& style, const Rectf& rect, const GUIContent& content, const ColorRGBAf& colour)
{
    TextRendering::Font* font = FontOf(style);
    if (font == nullptr || content.text.empty())
        return nullptr;
    const float wrapWidth = style.wordWrap ? std::max(0.0f, rect.width - style.padding.left - style.padding.right) : 0.0f;
    // Alignment 3: the lines follow the anchor.
    return &TextRendering::GetTextRenderingModule().GetGeneratedTextMesh(content.text.data(), int(content.text.size()), font,
        std::clamp(style.alignment, 0, 8), 3, wrapWidth, 4.0f, 1.0f, style.richText != 0, true, ColorRGBA32::FromColorf(colour), 1.0f, style.fontSize,
        style.fontStyle);
}

void DrawBackground(const DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIStyleState& look)
{
    Texture2D* texture = TextureOf(look.background);
    if (texture == nullptr)
        return;
    const RectOffset& o = style.overflow;
    const Rectf drawn(rect.x - o.left, rect.y - o.top, rect.width + o.left + o.right, rect.height + o.top + o.bottom);
    const RectOffset& b = style.border;
    DrawTextureWithBorders(drawn, texture, b.left, b.right, b.top, b.bottom, 1.0f, TextureVertexColour(state.passState.color), nullptr, -1);
}

void DrawContent(const DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content, const GUIStyleState& look)
{
    const ColorRGBAf imageColour = state.passState.color;
    const ColorRGBAf textColour = Multiply(look.textColor, state.passState.color);
    TextRendering::CachedTextMesh* text = style.imagePosition == 2 ? nullptr : TextMeshFor(style, rect, content, textColour);
    const Vector2f textSize = text != nullptr ? Vector2f(text->rect.width, text->rect.height) : Vector2f(0, 0);
    Texture2D* image = style.imagePosition == 3 ? nullptr : TextureOf(content.image);
    const Vector2f imageSize = image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight())) : Vector2f(0, 0);
    const RectOffset& p = style.padding;
    const Rectf inner(rect.x + p.left, rect.y + p.top, rect.width - p.left - p.right, rect.height - p.top - p.bottom);
    ContentRects rects = CalcContentRects(inner, imageSize, textSize, style.imagePosition, style.alignment, style.contentOffset);
    rects.text = RoundToPixels(rects.text);
    auto draw = [&] {
        if (text != nullptr && rects.text.width != 0)
            DrawTextMesh(*text, rects.text);
        if (image != nullptr && rects.image.width != 0)
            DrawTexture(rects.image, image, TextureVertexColour(imageColour), nullptr, -1);
    };
    if (style.clipping == 1 && (rects.total.x > inner.width || rects.total.y > inner.height))
    {
        const Rectf clip = IntersectRects(Rectf(inner.x + style.contentOffset.x + style.clipOffset.x, inner.y + style.contentOffset.y + style.clipOffset.y,
                                              inner.width, inner.height),
            state.clip.visibleRect);
        if (clip.width <= 0 || clip.height <= 0)
            return;
        WithScissor(ClipToScreen(state.clip, clip), draw);
        return;
    }
    draw();
}
}

GUIStyleState* GUIStyle::GetStyleStatePtr(int index)
{
    GUIStyleState* states[] = {&normal, &hover, &active, &focused, &onNormal, &onHover, &onActive, &onFocused};
    return index >= 0 && index < 8 ? states[index] : nullptr;
}

RectOffset* GUIStyle::GetRectOffsetPtr(int index)
{
    RectOffset* offsets[] = {&border, &margin, &padding, &overflow};
    return index >= 0 && index < 4 ? offsets[index] : nullptr;
}

const GUIStyleState& GetStyleState(const GUIStyle& style, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    const GUIStyleState& hover = on ? style.onHover : style.hover;
    const GUIStyleState& focused = on ? style.onFocused : style.focused;
    const GUIStyleState& active = on ? style.onActive : style.active;
    const GUIStyleState* chosen = nullptr;
    if (isHover && HasBackground(hover))
        chosen = &hover;
    if (hasKeyboardFocus)
    {
        if (HasBackground(focused))
            chosen = &focused;
        else if (HasBackground(hover))
            chosen = &hover;
    }
    if (isHover && isActive && HasBackground(active))
        chosen = &active;
    if (on && (chosen == nullptr || !HasBackground(*chosen)))
        chosen = &style.onNormal;
    if (chosen == nullptr || !HasBackground(*chosen))
        return style.normal;
    return *chosen;
}

ContentRects CalcContentRects(const Rectf& c, Vector2f imageSize, Vector2f textSize, int imagePosition, int alignment, Vector2f contentOffset)
{
    ContentRects out {Rectf(0, 0, 0, 0), Rectf(0, 0, 0, 0), Vector2f(0, 0)};
    const float iw = imageSize.x, ih = imageSize.y, tw = textSize.x, th = textSize.y;
    float sw = 0.0f, sh = 0.0f;
    auto scaled = [&](float f, bool clampLow) {
        f = std::min(f, 1.0f);
        if (clampLow)
            f = std::max(f, 0.0f);
        sw = Round(iw * f);
        sh = Round(ih * f);
    };
    switch (imagePosition)
    {
    case 0:
        if (iw > 0)
            scaled(std::min((c.width - tw) / iw, c.height / ih), true);
        out.total = Vector2f(sw + tw, std::max(sh, th));
        break;
    case 1:
        if (iw > 0)
            scaled(std::min(c.width / iw, (c.height - th) / ih), true);
        out.total = Vector2f(std::max(sw, tw), sh + th);
        break;
    case 2:
        if (iw > 0)
            scaled(std::min(c.width / iw, c.height / ih), false);
        out.total = Vector2f(sw, sh);
        break;
    case 3:
        out.total = Vector2f(tw, th);
        break;
    default:
        break;
    }
    static const float kAX[9] = {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1};
    static const float kAY[9] = {0, 0, 0, 0.5f, 0.5f, 0.5f, 1, 1, 1};
    const bool known = alignment >= 0 && alignment <= 8;
    const float ax = known ? kAX[alignment] : 0.0f, ay = known ? kAY[alignment] : 0.0f;
    const float px = c.x + (c.width - out.total.x) * ax + contentOffset.x;
    const float py = c.y + (c.height - out.total.y) * ay + contentOffset.y;
    switch (imagePosition)
    {
    case 0:
        if (sw > 0)
            out.image = Rectf(px, py + (out.total.y - sh) / 2, sw, sh);
        if (tw > 0)
            out.text = Rectf(sw > 0 ? px + sw + 1 : px, py + (out.total.y - th) / 2, tw, th);
        break;
    case 1:
    case 2:
        if (sw > 0)
            out.image = Rectf(Round(px + (out.total.x - sw) / 2), py, sw, sh);
        if (imagePosition == 1 && tw > 0)
            out.text = Rectf(px + (out.total.x - tw) / 2, py + sh, tw, th);
        break;
    case 3:
        if (tw > 0)
            out.text = Rectf(px, py, tw, th);
        break;
    default:
        break;
    }
    return out;
}

void Draw(DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
    bool hasKeyboardFocus)
{
    const Rectf sized = RoundToPixels(
        Rectf(rect.x, rect.y, style.fixedWidth != 0 ? style.fixedWidth : rect.width, style.fixedHeight != 0 ? style.fixedHeight : rect.height));
    const GUIStyleState& look = GetStyleState(style, isHover && GetSharedGUIState().hoverAllowed, isActive, on, hasKeyboardFocus);
    WithGUIProjection(
        [&] {
            WithClipOf(state.clip, [&] {
                DrawBackground(state, style, sized, look);
                DrawContent(state, style, sized, content, look);
            });
        },
        ClipDrawingMatrix(state.clip));
}

void DrawWithControlID(DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content, int32_t controlID, bool on)
{
    const int32_t hot = GetHotControl();
    const bool inside = rect.Contains(state.currentEvent.mousePosition);
    bool isHover = false;
    if (inside)
    {
        state.mouseUsed = 1;
        isHover = hot == 0 || hot == controlID;
    }
    const bool isActive = inside && hot == controlID;
    const bool hasKeyboardFocus = state.keyboardControl == controlID && state.passState.hasFocus != 0;
    Draw(state, style, rect, content, isHover, isActive, on, hasKeyboardFocus);
}

void DoLabel(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    if (state.currentEvent.type == InputEventRecord::kRepaint)
        Draw(state, style, rect, content, false, false, false, false);
}
}
