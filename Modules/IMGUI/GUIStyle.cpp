/*
 * Measures, lays out and draws a box of text and image as a style describes it. Draw picks a look
 * with GetStyleState, rounds the rectangle to pixels, then paints the background and the content
 * under the GUI projection and clip. CalcContentRects places image and text, and GetTextMesh
 * supplies the text for drawing, for most measuring and for the cursor functions, so that these
 * agree on font and wrapping. DrawWithTextSelection puts the selection, cursor or composition
 * marks between background and content. The display state gives the tint, the clip and the glyph
 * scale.
 */
#include "Modules/IMGUI/GUIStyle.h"

#include "Modules/IMGUI/GUIButton.h"
#include "Modules/IMGUI/GUIDrawing.h"
#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/Logging/LogAssert.h"
#include "Modules/TextRendering/Font.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/effects/ScreenTextureDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/VectorInt.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"

#include <algorithm>
#include <cstring>
#include <cmath>

namespace IMGUI
{
namespace
{
// Looks at the reference alone and loads nothing; a state whose texture then fails to load can
// still be chosen, and its background is left out.
bool HasBackground(const GUIStyleState& state)
{
    return state.m_Background.instanceID != 0;
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
float Round(float v)
{
    return std::floor(v + 0.5f);
}

// Rounds the edges instead of the size, so rectangles that touch before rounding still touch after
// it. An x of 0.4 with width 10.3 has edges 0 and 11, hence width 11.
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
    // Alpha is passed on whole: opaque white becomes 0.5, 0.5, 0.5 with alpha 1.
    return ColorRGBA32::FromColorf(ColorRGBAf(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a));
}

// Null for id 0, for an object that cannot be found or loaded and for one that is not a Texture2D;
// callers treat these alike, as no image.
Texture2D* TextureOf(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<Texture2D*>(FindObjectOrLoad(instanceID)) : nullptr;
}

// Draws with the GUI's clip text material when there is one, else with the font's own material,
// for which no clip rectangle is applied here.
void DrawTextMesh(const GUIStyle& style, TextRendering::CachedTextMesh& entry, const Rectf& textRect)
{
    TextRendering::Font* font = GetFont(style);
    Material* material = GetGUIClipTextMaterial();
    if (material != nullptr)
    {
        // The colour is in the vertices.
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        material->SetColor(ShaderLab::GetPropertyID("_Color"), white);
        // The material serves whatever font is drawn next, so the glyph texture has to be set
        // before each mesh.
        if (font != nullptr)
            material->SetTexture(ShaderLab::GetPropertyID("_MainTex"), font->m_Texture.GetInstanceID());
    }
    else if (font != nullptr)
        material = static_cast<Material*>(font->m_DefaultMaterial);
    if (material == nullptr || entry.mesh == nullptr || entry.mesh->GetVertexCount() == 0)
        return;
    // The rectangle is the text's own size, so every anchor places it alike.
    const Vector2f offset = TextRendering::GetAnchorOffset(entry, textRect);
    Matrix4x4f world;
    // Whole-pixel offsets keep the glyphs on the pixel grid as long as the GUI matrix adds no
    // fraction of its own.
    world.SetTranslate(Vector3f(Round(offset.x), Round(offset.y), 0));
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const int channels = material->SetPass(pass);
        // A negative channel mask means the pass could not be set, so nothing is drawn for it.
        if (channels >= 0)
            DrawMeshWithMatrix(uint32_t(channels), *entry.mesh, -1, world, 0);
    }
}

void DrawBackground(const DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIStyleState& look)
{
    Texture2D* texture = TextureOf(look.m_Background.instanceID);
    if (texture == nullptr)
        return;
    // Overflow enlarges the painted background without moving the content: with left 2 and right
    // 3, x 10 and width 100 become x 8 and width 105.
    const RectOffset& o = style.m_Overflow;
    const Rectf drawn(rect.x - o.m_Left, rect.y - o.m_Top, rect.width + o.m_Left + o.m_Right, rect.height + o.m_Top + o.m_Bottom);
    const RectOffset& b = style.m_Border;
    DrawTextureWithBorders(drawn, texture, b.m_Left, b.m_Right, b.m_Top, b.m_Bottom, 1.0f, TextureVertexColour(state.passState.color), GetGUIClipMaterial(), -1);
}

// Lays the content out inside the padding and draws text before image. An image position of 2
// drops the text and 3 drops the image, before anything is measured.
void DrawContent(const DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content, const GUIStyleState& look)
{
    const ColorRGBAf imageColour = state.passState.color;
    // Text takes the look's colour times the GUI tint; the image takes the tint alone.
    const ColorRGBAf textColour = Multiply(look.m_TextColor, state.passState.color);
    TextRendering::CachedTextMesh* text = style.m_ImagePosition == 2 ? nullptr : GetTextMesh(style, rect, content, textColour);
    const Vector2f textSize = text != nullptr ? Vector2f(text->rect.width, text->rect.height) : Vector2f(0, 0);
    Texture2D* image = style.m_ImagePosition == 3 ? nullptr : TextureOf(content.image);
    const Vector2f imageSize = image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight())) : Vector2f(0, 0);
    const RectOffset& p = style.m_Padding;
    const Rectf inner(rect.x + p.m_Left, rect.y + p.m_Top, rect.width - p.m_Left - p.m_Right, rect.height - p.m_Top - p.m_Bottom);
    ContentRects rects = CalcContentRects(inner, imageSize, textSize, style.m_ImagePosition, style.m_Alignment, style.m_ContentOffset);
    // Rounded after the layout, because centring can leave half pixels.
    rects.text = RoundToPixels(rects.text);
    auto draw = [&] {
        if (text != nullptr && rects.text.width != 0)
            DrawTextMesh(style, *text, rects.text);
        if (image != nullptr && rects.image.width != 0)
            DrawTexture(rects.image, image, TextureVertexColour(imageColour), GetGUIClipMaterial(), -1);
    };
    // The extra clip is set up just when the content is larger than the padded box; content that
    // fits is drawn under the clip already loaded.
    if (style.m_TextClipping == 1 && (rects.total.x > inner.width || rects.total.y > inner.height))
    {
        // The clip moves with the content and clip offsets, and is then cut to the visible
        // rectangle so that it can never show more than the surrounding clip does.
        const Rectf clip = ClampRectToRect(Rectf(inner.x + style.m_ContentOffset.x + style.m_ClipOffset.x, inner.y + style.m_ContentOffset.y + style.m_ClipOffset.y,
                                               inner.width, inner.height),
            state.clip.visibleRect);
        if (clip.width <= 0 || clip.height <= 0)
            return;
        WithGUIClip(state.clip, clip, draw);
        return;
    }
    draw();
}
}

namespace
{
// The default font scripts set (a skin's font), 0 none.
int32_t s_DefaultFont = 0;

TextRendering::Font* FontFor(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<TextRendering::Font*>(FindObjectOrLoad(instanceID)) : nullptr;
}

// The size in texture pixels, or zero for both sides without an image, which the layout code reads
// as nothing to place.
Vector2f ImageSizeOf(const GUIContent& content)
{
    Texture2D* image = TextureOf(content.image);
    return image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight())) : Vector2f(0, 0);
}

// The measuring colour: the GUI tint times the normal state's text colour.
ColorRGBAf MeasureColour(const GUIStyle& style)
{
    DisplayGUIState* state = GetCurrentDisplayGUIState();
    return Multiply(state != nullptr ? state->passState.color : ColorRGBAf(1, 1, 1, 1), style.m_Normal.m_TextColor);
}
}

void SetDefaultFont(int32_t fontInstanceID)
{
    s_DefaultFont = fontInstanceID;
}

// The style's font wins, then the default font, then the built-in one. An id that does not load
// falls through to the next choice, and the result is null only when the built-in font is missing
// too.
TextRendering::Font* GetFont(const GUIStyle& style)
{
    if (TextRendering::Font* font = FontFor(style.m_Font.instanceID))
        return font;
    if (TextRendering::Font* font = FontFor(s_DefaultFont))
        return font;
    TextRendering::Font* builtin = TextRendering::GetBuiltinFont();
    if (builtin == nullptr)
        LogString("Couldn't load default font or font material!", 0, "", 0, 4);
    return builtin;
}

float GetLineHeight(const GUIStyle& style)
{
    TextRendering::Font* font = GetFont(style);
    if (font == nullptr)
        return 0.0f;
    // A size of 0 in the style means the font's own size, and the second test keeps the division
    // below from dividing by zero.
    if (style.m_FontSize == 0 || font->m_FontSize == 0)
        return font->m_LineSpacing;
    // Spacing grows in proportion to the size: a font of size 16 with spacing 18 gives 36 at style
    // size 32. Sizes above 500 count as 500.
    return float(std::min(style.m_FontSize, 500)) * font->m_LineSpacing / float(font->m_FontSize);
}

// Takes the outer rectangle and removes the padding itself, so callers must not do so beforehand.
// Null means there is no text to draw or measure; a mesh that is returned is not the caller's to
// free.
TextRendering::CachedTextMesh* GetTextMesh(const GUIStyle& style, const Rectf& rect, const GUIContent& content, const ColorRGBAf& colour)
{
    TextRendering::Font* font = GetFont(style);
    if (font == nullptr || content.text.empty())
        return nullptr;
    const RectOffset& p = style.m_Padding;
    const Rectf inner = RoundToPixels(Rectf(rect.x + p.m_Left, rect.y + p.m_Top, rect.width - p.m_Left - p.m_Right, rect.height - p.m_Top - p.m_Bottom));
    float wrapWidth = 0.0f;
    if (style.m_WordWrap)
    {
        if (style.m_ImagePosition == 2)
            return nullptr;
        wrapWidth = inner.width;
        const Vector2f image = ImageSizeOf(content);
        if (style.m_ImagePosition == 0 && image.x > 0 && image.y > 0)
        {
            // An image beside the text takes its share of the line first. In a 200 by 20 box a 40
            // by 40 image shrinks by 0.5 to 20 pixels, which leaves 180 to wrap at.
            const float f = std::clamp(std::min(inner.height / image.y, inner.width / image.x), 0.0f, 1.0f);
            wrapWidth -= Round(image.x * f);
        }
        // Padding or an image wider than the box would make the width negative; it stops at 0, the
        // value a style without word wrap passes.
        wrapWidth = std::max(0.0f, wrapWidth);
    }
    // Glyphs at the pixel size the GUI matrix and the display give them.
    const DisplayGUIState* state = GetCurrentDisplayGUIState();
    // Both factors multiply: 2 pixels per point under a GUI matrix of scale 1.5 ask for glyphs at
    // 3 times the size. A scale of zero or less is replaced by 1 in the call.
    const float scale = state != nullptr ? state->pixelsPerPoint * GetScale(state->clip) : 1.0f;
    // Alignment 3: the lines follow the anchor.
    return &TextRendering::GetTextRenderingModule().GetGeneratedTextMesh(content.text.data(), int(content.text.size()), font,
        std::clamp(style.m_Alignment, 0, 8), 3, wrapWidth, 16.0f, 1.0f, style.m_RichText, true, ColorRGBA32::FromColorf(colour), scale > 0.0f ? scale : 1.0f,
        style.m_FontSize, style.m_FontStyle);
}

// The limits in maxSize apply to the content, without padding, and 0 leaves an axis unlimited.
// Text is never shrunk; just the image gives way.
Vector2f CalcSizeWithConstraints(const GUIStyle& style, const GUIContent& content, Vector2f maxSize)
{
    if (style.m_FixedWidth != 0 && style.m_FixedHeight != 0)
        return Vector2f(style.m_FixedWidth, style.m_FixedHeight);
    const float cw = maxSize.x, ch = maxSize.y;
    Vector2f text(0, 0);
    // The empty rectangle makes the wrap width 0, so even a word-wrapping style is measured
    // without a width limit.
    if (!content.text.empty() && style.m_ImagePosition != 2)
        if (TextRendering::CachedTextMesh* mesh = GetTextMesh(style, Rectf(0, 0, 0, 0), content, MeasureColour(style)))
            text = Vector2f(mesh->rect.width, mesh->rect.height);
    Vector2f image = style.m_ImagePosition == 3 ? Vector2f(0, 0) : ImageSizeOf(content);
    // These are references into image, so the lambdas below change the size that the cases add up.
    float& iw = image.x;
    float& ih = image.y;
    const float tw = text.x, th = text.y;
    // The image only ever shrinks, keeping its aspect ratio.
    auto toWidth = [&](float width) {
        if (iw > 0)
            ih *= width / iw;
        iw = width;
    };
    auto toHeight = [&](float height) {
        if (ih > 0)
            iw *= height / ih;
        ih = height;
    };
    Vector2f size(0, 0);
    switch (style.m_ImagePosition)
    {
    case 0:
        // Side by side, the widths add and the taller part sets the height. A 100 by 50 image with
        // 60 by 20 text and a width limit of 120 shrinks to 60 by 30, and the content becomes 120
        // by 30.
        if (iw > 0)
        {
            if (ch > 0 && ih > ch && cw > 0 && tw + iw > cw)
            {
                if (ch / ih < cw / iw)
                    toHeight(ch);
                else
                    toWidth(cw - tw);
            }
            else if (ch > 0 && ih > ch)
                toHeight(ch);
            else if (cw > 0 && tw + iw > cw)
                toWidth(cw - tw);
        }
        size = Vector2f(tw + iw, std::max(th, ih));
        break;
    case 1:
        // Stacked, the heights add and the wider part sets the width. The same image and text
        // under a height limit of 50 leave the image 30 high and 60 wide, so the content is 60 by
        // 50.
        if (ih > 0)
        {
            if (ch > 0 && th + ih > ch && cw > 0 && iw > cw)
            {
                if (ch / ih < cw / iw)
                    toHeight(ch - th);
                else
                    toWidth(cw);
            }
            else if (ch > 0 && th + ih > ch)
                toHeight(ch - th);
            else if (cw > 0 && iw > cw)
                toWidth(cw);
        }
        size = Vector2f(std::max(tw, iw), th + ih);
        break;
    // An image or a text on its own keeps its full size whatever the limits are.
    case 2:
        size = image;
        break;
    case 3:
        size = text;
        break;
    default:
        break;
    }
    // A box with neither text nor image still gets one line of height, so an empty text field does
    // not collapse to its padding.
    if (style.m_ImagePosition != 2 && content.text.empty() && content.image == 0)
        size.y = GetLineHeight(style);
    size.x += float(style.m_Padding.m_Left + style.m_Padding.m_Right);
    size.y += float(style.m_Padding.m_Top + style.m_Padding.m_Bottom);
    // A fixed side replaces the measured one together with its padding, which is why this comes
    // last.
    if (style.m_FixedWidth != 0)
        size.x = style.m_FixedWidth;
    if (style.m_FixedHeight != 0)
        size.y = style.m_FixedHeight;
    return size;
}

Vector2f CalcSize(const GUIStyle& style, const GUIContent& content)
{
    return CalcSizeWithConstraints(style, content, Vector2f(0, 0));
}

// The width is that of the whole box with padding, since GetTextMesh takes the padding off before
// wrapping.
float CalcHeight(const GUIStyle& style, const GUIContent& content, float width)
{
    if (style.m_FixedHeight != 0)
        return style.m_FixedHeight;
    // The image counts with its full texture height; it is not scaled to the width given.
    const float ih = style.m_ImagePosition == 3 ? 0.0f : ImageSizeOf(content).y;
    float th = 0.0f;
    // The height of 1000 affects nothing but how far an image beside wrapped text is scaled when
    // the wrap width is worked out.
    if (style.m_ImagePosition != 2)
        if (TextRendering::CachedTextMesh* mesh = GetTextMesh(style, Rectf(0, 0, width, 1000), content, MeasureColour(style)))
            th = mesh->rect.height;
    float height = 0.0f;
    switch (style.m_ImagePosition)
    {
    case 0:
        height = std::max(th, ih);
        break;
    case 1:
        height = ih + th;
        break;
    case 2:
        height = ih;
        break;
    case 3:
        height = th;
        break;
    default:
        break;
    }
    return height + float(style.m_Padding.m_Top + style.m_Padding.m_Bottom);
}

// Gives the range a layout may choose from: the least width the content accepts and the width at
// which its text needs no wrapping. A fixed width makes both the same and skips measuring.
void CalcMinMaxWidth(const GUIStyle& style, const GUIContent& content, float* minWidth, float* maxWidth)
{
    if (style.m_FixedWidth != 0)
    {
        *minWidth = *maxWidth = style.m_FixedWidth;
        return;
    }
    float tw = 0.0f;
    TextRendering::Font* font = GetFont(style);
    if (font != nullptr && !content.text.empty() && style.m_ImagePosition != 2)
    {
        // Asks for the mesh directly instead of through GetTextMesh, with wrap width 0 and scale
        // 1, so neither the image nor the display's state has a part in the text's width.
        TextRendering::CachedTextMesh& mesh = TextRendering::GetTextRenderingModule().GetGeneratedTextMesh(content.text.data(), int(content.text.size()), font,
            std::clamp(style.m_Alignment, 0, 8), 3, 0.0f, 16.0f, 1.0f, style.m_RichText, true, ColorRGBA32(255, 255, 255, 255), 1.0f, style.m_FontSize,
            style.m_FontStyle);
        tw = mesh.rect.width;
    }
    // Wrapping text may be squeezed to 32, or to its own width when that is less. Text 100 wide
    // beside a 24 wide image with padding 4 on both sides gives 32 + 24 + 8 = 64 and 100 + 24 + 8
    // = 132.
    float low = style.m_WordWrap ? std::min(tw, 32.0f) : tw, high = tw;
    const float iw = style.m_ImagePosition == 3 ? 0.0f : ImageSizeOf(content).x;
    if (iw > 0)
    {
        if (style.m_ImagePosition == 2)
            low = high = iw;
        else if (style.m_ImagePosition == 1)
        {
            low = std::max(low, iw);
            high = std::max(high, iw);
        }
        else if (style.m_ImagePosition == 0)
        {
            low += iw;
            high += iw;
        }
    }
    const float padding = float(style.m_Padding.m_Left + style.m_Padding.m_Right);
    *minWidth = low + padding;
    *maxWidth = high + padding;
}

namespace
{
// Does not clamp: padding larger than the rectangle gives a negative width or height.
Rectf PaddedInside(const GUIStyle& style, const Rectf& rect)
{
    const RectOffset& p = style.m_Padding;
    return Rectf(rect.x + p.m_Left, rect.y + p.m_Top, rect.width - p.m_Left - p.m_Right, rect.height - p.m_Top - p.m_Bottom);
}
}

// The result includes the content offset and the clip offset, so code that draws at it has to take
// the clip offset off again. Without a text mesh, as for empty text, it is (0, 0).
Vector2f GetCursorPixelPosition(const GUIStyle& style, const Rectf& rect, const GUIContent& content, int32_t index)
{
    TextRendering::CachedTextMesh* mesh = GetTextMesh(style, rect, content, MeasureColour(style));
    if (mesh == nullptr)
        return Vector2f(0, 0);
    const Vector2f at = TextRendering::GetTextRenderingModule().GetCursorPosition(*mesh, PaddedInside(style, rect), index);
    return Vector2f(at.x + style.m_ContentOffset.x + style.m_ClipOffset.x, at.y + style.m_ContentOffset.y + style.m_ClipOffset.y);
}

int32_t GetCursorStringIndex(const GUIStyle& style, const Rectf& rect, const GUIContent& content, const Vector2f& point)
{
    TextRendering::CachedTextMesh* mesh = GetTextMesh(style, rect, content, MeasureColour(style));
    if (mesh == nullptr)
        return 0;
    // Takes off the offsets that GetCursorPixelPosition adds, so that a point from there leads
    // back to the same place in the text.
    const Vector2f shifted(point.x - (style.m_ContentOffset.x + style.m_ClipOffset.x), point.y - (style.m_ContentOffset.y + style.m_ClipOffset.y));
    return TextRendering::GetTextRenderingModule().GetCursorIndexAtPosition(*mesh, PaddedInside(style, rect), shifted);
}

void DrawCursor(DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content, int32_t index, const ColorRGBAf& cursorColor)
{
    const Vector2f at = GetCursorPixelPosition(style, rect, content, index);
    // One pixel wide and one line high. The cursor is passed as its own clip rectangle too, so the
    // style's text area does not cut it here.
    const Rectf cursor(at.x - style.m_ClipOffset.x, at.y - style.m_ClipOffset.y, 1.0f, GetLineHeight(style));
    DrawFilledRect(state, cursor, cursor, Multiply(cursorColor, state.passState.color));
}

// Needs a to come before b in the text. A selection over several lines becomes a band to the right
// edge, one block for the full lines between and a band from the left edge to b.
std::vector<Rectf> SelectionRects(Vector2f a, Vector2f b, float lineHeight, const Rectf& content)
{
    // Positions on one line share the same y. The extra pixel covers the end position itself: from
    // x 10 to x 30 the band is 21 wide.
    if (a.y == b.y)
        return {Rectf(a.x, a.y, b.x - a.x + 1.0f, lineHeight)};
    std::vector<Rectf> rects {Rectf(a.x, a.y, content.GetXMax() - a.x, lineHeight)};
    // With a at (50, 0), b at (30, 40), line height 20 and content 0 to 200 wide, this block is 20
    // high at y 20. Neighbouring lines leave no height between them and get no block.
    if (b.y - a.y - lineHeight > 0.0f)
        rects.push_back(Rectf(content.x, a.y + lineHeight, content.width, b.y - a.y - lineHeight));
    // A selection that ends right at the start of a line leaves that line unmarked.
    if (b.x != content.x)
        rects.push_back(Rectf(content.x, b.y, b.x - content.x + 1.0f, lineHeight));
    return rects;
}

// Gives one thin underline per line, from a to b, with the same need that a comes first.
std::vector<Rectf> CompositionRects(Vector2f a, Vector2f b, float lineHeight, const Rectf& content)
{
    // The underline is 3% of the line height but at least a pixel: at height 20 it is 1 thick and
    // starts 18 below the line's top.
    const float thickness = std::max(1.0f, 0.03f * lineHeight);
    const float below = 0.95f * lineHeight - thickness;
    // Lines of a zero height never reach the end's line.
    const float step = std::max(1.0f, std::ceil(lineHeight));
    std::vector<Rectf> rects;
    float x = a.x, y = a.y;
    // The small tolerance keeps a rounding error in b.y from adding an extra line. From y 0 to y
    // 40 at height 20, the loop underlines two lines and the code after it the third.
    while (y < b.y - 0.01f)
    {
        rects.push_back(Rectf(x, y + below, content.GetXMax() - x, thickness));
        x = content.x;
        y += step;
    }
    // The last line ends at b; when the loop did not run, it starts at a and is the whole
    // underline.
    rects.push_back(Rectf(x, y + below, b.x - x, thickness));
    return rects;
}

namespace
{
// Where drawing may go: the visible rectangle of the innermost clip, everywhere without one.
Rectf VisibleRect(const DisplayGUIState& state)
{
    // The huge rectangle stands for no limit, so callers can clamp against it without a case of
    // their own.
    return state.clip.clips.empty() ? Rectf(-1e9f, -1e9f, 2e9f, 2e9f) : state.clip.visibleRect;
}

// Turns a position from GetCursorPixelPosition into one to draw at; the content offset stays in.
Vector2f Unclipped(const GUIStyle& style, Vector2f at)
{
    return Vector2f(at.x - style.m_ClipOffset.x, at.y - style.m_ClipOffset.y);
}
}

// Marks the range between two string positions, or draws the cursor when they are equal. The
// positions may come in either order and may lie outside the text, as they are clamped to it
// first.
void DrawSelection(DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content, int32_t first, int32_t last,
    const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor)
{
    const int32_t n = int32_t(content.text.size());
    first = std::clamp(first, 0, n);
    last = std::clamp(last, 0, n);
    const float lineHeight = GetLineHeight(style);
    const Rectf inner = PaddedInside(style, rect);
    Rectf clip = VisibleRect(state);
    // With text clipping on, the marks are held to the padded area moved by both offsets, the same
    // area DrawContent cuts overflowing text to.
    if (style.m_TextClipping == 1)
        clip = ClampRectToRect(Rectf(inner.x + style.m_ContentOffset.x + style.m_ClipOffset.x, inner.y + style.m_ContentOffset.y + style.m_ClipOffset.y,
                                   inner.width, inner.height),
            clip);
    if (first == last)
    {
        Vector2f at = Unclipped(style, GetCursorPixelPosition(style, rect, content, first));
        // A cursor after the last character of a full line stays inside the field.
        if (first == n && at.x >= inner.GetXMax())
            at.x -= 1.0f;
        DrawFilledRect(state, Rectf(at.x, at.y, 1.0f, lineHeight), clip, Multiply(cursorColor, state.passState.color));
        return;
    }
    // A selection made backwards, say from 5 to 2, is put in text order here, because
    // SelectionRects relies on it.
    const Vector2f a = Unclipped(style, GetCursorPixelPosition(style, rect, content, std::min(first, last)));
    const Vector2f b = Unclipped(style, GetCursorPixelPosition(style, rect, content, std::max(first, last)));
    const ColorRGBAf colour = Multiply(selectionColor, state.passState.color);
    for (const Rectf& band : SelectionRects(a, b, lineHeight, inner))
        DrawFilledRect(state, band, clip, colour);
}

// Underlines text that is still being composed, in the text colour of the current look instead of
// the cursor or selection colour. Positions are clamped and ordered as in DrawSelection.
void DrawComposition(DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content, const GUIStyleState& look, int32_t first,
    int32_t last)
{
    const int32_t n = int32_t(content.text.size());
    first = std::clamp(first, 0, n);
    last = std::clamp(last, 0, n);
    const Rectf inner = PaddedInside(style, rect);
    Rectf clip = VisibleRect(state);
    if (style.m_TextClipping == 1)
    {
        clip = ClampRectToRect(inner, clip);
        clip.x += style.m_ContentOffset.x + style.m_ClipOffset.x;
        clip.y += style.m_ContentOffset.y + style.m_ClipOffset.y;
    }
    const Vector2f a = Unclipped(style, GetCursorPixelPosition(style, rect, content, std::min(first, last)));
    const Vector2f b = Unclipped(style, GetCursorPixelPosition(style, rect, content, std::max(first, last)));
    const ColorRGBAf colour = Multiply(look.m_TextColor, state.passState.color);
    for (const Rectf& line : CompositionRects(a, b, GetLineHeight(style), inner))
        DrawFilledRect(state, line, clip, colour);
}

// Does the work of Draw in two projection passes, so that the marks can be drawn after the
// background and before the text. Without keyboard focus no marks are drawn.
void DrawWithTextSelection(DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
    bool hasKeyboardFocus, bool drawSelectionAsComposition, int32_t firstSelected, int32_t lastSelected, const ColorRGBAf& cursorColor,
    const ColorRGBAf& selectionColor)
{
    // Fixed sides win over those of the rectangle given, and background, marks and content all use
    // this one rounded rectangle, which keeps them aligned.
    const Rectf sized = RoundToPixels(
        Rectf(rect.x, rect.y, style.m_FixedWidth != 0 ? style.m_FixedWidth : rect.width, style.m_FixedHeight != 0 ? style.m_FixedHeight : rect.height));
    const GUIStyleState& look = GetStyleState(style, isHover && GetSharedGUIState().hoverAllowed, isActive, on, hasKeyboardFocus);
    WithGUIProjection([&] { WithGUIClip(state.clip, state.clip.visibleRect, [&] { DrawBackground(state, style, sized, look); }); }, ClipDrawingMatrix(state.clip));
    // The bands go under the text, which stays readable over them.
    if (hasKeyboardFocus)
    {
        if (drawSelectionAsComposition)
            DrawComposition(state, style, sized, content, look, firstSelected, lastSelected);
        else
            DrawSelection(state, style, sized, content, firstSelected, lastSelected, cursorColor, selectionColor);
    }
    WithGUIProjection([&] { WithGUIClip(state.clip, state.clip.visibleRect, [&] { DrawContent(state, style, sized, content, look); }); }, ClipDrawingMatrix(state.clip));
}

// Reads the native pointer kept in the first field of the script object, by memcpy because the
// field is only known as bytes at an offset. The caller does not own the result, and it is null
// when the field holds null.
GUIStyle* NativeStyleOf(void* scriptStyle)
{
    if (scriptStyle == nullptr)
        return nullptr;
    GUIStyle* record = nullptr;
    std::memcpy(&record, static_cast<const char*>(scriptStyle) + plat::do2rur::layout::kFirstFieldOffset, sizeof(record));
    return record;
}

// Later tests override earlier ones: hover, then keyboard focus, then active, which also needs
// hover. States count by their background, so one that sets just a text colour is passed over. The
// result refers into the style and lasts no longer than it does.
const GUIStyleState& GetStyleState(const GUIStyle& style, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    const GUIStyleState& hover = on ? style.m_OnHover : style.m_Hover;
    const GUIStyleState& focused = on ? style.m_OnFocused : style.m_Focused;
    const GUIStyleState& active = on ? style.m_OnActive : style.m_Active;
    const GUIStyleState* chosen = nullptr;
    if (isHover && HasBackground(hover))
        chosen = &hover;
    // A focused control without a focused background shows its hover look, even when the pointer
    // is elsewhere.
    if (hasKeyboardFocus)
    {
        if (HasBackground(focused))
            chosen = &focused;
        else if (HasBackground(hover))
            chosen = &hover;
    }
    if (isHover && isActive && HasBackground(active))
        chosen = &active;
    // When on, the plain hover, focused and active states are not considered. If OnHover has no
    // background but OnNormal does, OnNormal is used even where Hover has one.
    if (on && (chosen == nullptr || !HasBackground(*chosen)))
        chosen = &style.m_OnNormal;
    if (chosen == nullptr || !HasBackground(*chosen))
        return style.m_Normal;
    return *chosen;
}

// Scales the image to the room the text leaves, adds both up and places the sum by the alignment.
// Parts without a width keep an empty rectangle, which DrawContent skips.
ContentRects CalcContentRects(const Rectf& c, Vector2f imageSize, Vector2f textSize, int imagePosition, int alignment, Vector2f contentOffset)
{
    ContentRects out {Rectf(0, 0, 0, 0), Rectf(0, 0, 0, 0), Vector2f(0, 0)};
    const float iw = imageSize.x, ih = imageSize.y, tw = textSize.x, th = textSize.y;
    float sw = 0.0f, sh = 0.0f;
    // The image is never enlarged. The lower bound matters when the text alone is larger than the
    // box: the factor would turn negative, and at 0 the image disappears instead.
    auto scaled = [&](float f, bool clampLow) {
        f = std::min(f, 1.0f);
        if (clampLow)
            f = std::max(f, 0.0f);
        sw = Round(iw * f);
        sh = Round(ih * f);
    };
    switch (imagePosition)
    {
    // In a box of 100 by 20, a 40 by 40 image beside 30 by 16 text gets the smaller of 1.75 and
    // 0.5, so it becomes 20 by 20 and the total is 50 by 20.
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
    // The nine alignments run row by row from the top left: 5 gives 1 and 0.5, the right edge at
    // middle height. Other values count as top left.
    static const float kAX[9] = {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1};
    static const float kAY[9] = {0, 0, 0, 0.5f, 0.5f, 0.5f, 1, 1, 1};
    const bool known = alignment >= 0 && alignment <= 8;
    const float ax = known ? kAX[alignment] : 0.0f, ay = known ? kAY[alignment] : 0.0f;
    // Content larger than the box gives a negative remainder: 140 in a box of 100, centred, starts
    // 20 to the left of the box.
    const float px = c.x + (c.width - out.total.x) * ax + contentOffset.x;
    const float py = c.y + (c.height - out.total.y) * ay + contentOffset.y;
    switch (imagePosition)
    {
    case 0:
        if (sw > 0)
            out.image = Rectf(px, py + (out.total.y - sh) / 2, sw, sh);
        // The text stands one pixel clear of the image, and that pixel is not part of the total.
        // In the 100 by 20 box at the origin, centred, the image starts at x 25 and the text at x
        // 46, y 2.
        if (tw > 0)
            out.text = Rectf(sw > 0 ? px + sw + 1 : px, py + (out.total.y - th) / 2, tw, th);
        break;
    // Both cases centre the image within the total width: 20 wide over text 50 wide, it starts 15
    // in. With position 1 the text follows directly below it.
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

// Background and content share one projection and clip setup, with the background first so that
// the content lies on top. Hover is dropped when the shared state does not allow it.
void Draw(DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
    bool hasKeyboardFocus)
{
    const Rectf sized = RoundToPixels(
        Rectf(rect.x, rect.y, style.m_FixedWidth != 0 ? style.m_FixedWidth : rect.width, style.m_FixedHeight != 0 ? style.m_FixedHeight : rect.height));
    const GUIStyleState& look = GetStyleState(style, isHover && GetSharedGUIState().hoverAllowed, isActive, on, hasKeyboardFocus);
    WithGUIProjection(
        [&] {
            WithGUIClip(state.clip, state.clip.visibleRect, [&] {
                DrawBackground(state, style, sized, look);
                DrawContent(state, style, sized, content, look);
            });
        },
        ClipDrawingMatrix(state.clip));
}

// Works out hover, active and focus for a control from the pointer, the hot control and the
// display's focus, then hands them to Draw.
void DrawWithControlID(DisplayGUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content, int32_t controlID, bool on)
{
    const int32_t hot = GetHotControl();
    const bool inside = rect.Contains(state.currentEvent->mousePosition);
    bool isHover = false;
    if (inside)
    {
        // Set whenever the pointer is over the control, even while another control is hot and this
        // one shows no hover.
        state.mouseUsed = 1;
        // While a control holds the pointer the others do not light up: with 7 hot, control 8
        // under the pointer is drawn without hover.
        isHover = hot == 0 || hot == controlID;
    }
    // Active needs the pointer inside as well, so a pressed control looks released while the
    // pointer is dragged off it.
    const bool isActive = inside && hot == controlID;
    // The control keeps its keyboard focus while the view lacks focus; it just is not drawn as
    // focused.
    const bool hasKeyboardFocus = state.keyboardControl == controlID && state.passState.hasFocus != 0;
    Draw(state, style, rect, content, isHover, isActive, on, hasKeyboardFocus);
}

// Draws in the repaint event alone and asks for no control id, so a label that comes or goes does
// not shift the ids of the controls after it.
void DoLabel(DisplayGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    if (state.currentEvent->type == InputEventRecord::kRepaint)
        Draw(state, style, rect, content, false, false, false, false);
}
}
