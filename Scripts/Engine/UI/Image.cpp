/*
 * Builds the mesh and picks the material and texture for a sprite drawn in a canvas rect, whole,
 * nine-sliced, tiled or partly filled. Setters only mark the graphic dirty; OnPopulateMesh later
 * chooses a generator by draw mode, and each generator combines the pixel-adjusted rect, the
 * sprite's UVs and its scaled borders into quads. IsRaycastAllowed runs the same mapping
 * backwards, from a pointer to a sprite pixel. Sprites still without a texture put their image on
 * a static list until a matching atlas is registered. Static scratch arrays carry corners between
 * the fill and slice steps, so mesh builds must not overlap.
 */
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/math/ColorMath.h"
#include "Scripts/Engine/EngineExceptions.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/Image.h"

#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/rendering/SpriteAtlasManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/UI/Events/ListEdit.h"
#include "Scripts/Engine/UI/PropertySetter.h"
#include "Scripts/Engine/UI/VertexHelper.h"
#include "Scripts/Engine/modules/UIModule.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace ZizavEngine::UI
{
namespace
{
using Sprites::DataUtility;

float Lerp(float a, float b, float t)
{
    return Mathf::Lerp(a, b, t);
}

void AddImageQuad(VertexHelper* vh, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin, Vector2 uvMax)
{
    // Indices are relative to the vertices already present, so quads can be appended freely. With
    // 8 vertices in the helper the triangles are 8, 9, 10 and 10, 11, 8.
    const std::int32_t s = vh->get_vertexCount();
    vh->AddVertex(Vector3 {posMin.x, posMin.y, 0}, color, Vector2 {uvMin.x, uvMin.y});
    vh->AddVertex(Vector3 {posMin.x, posMax.y, 0}, color, Vector2 {uvMin.x, uvMax.y});
    vh->AddVertex(Vector3 {posMax.x, posMax.y, 0}, color, Vector2 {uvMax.x, uvMax.y});
    vh->AddVertex(Vector3 {posMax.x, posMin.y, 0}, color, Vector2 {uvMax.x, uvMin.y});
    vh->AddTriangle(s, s + 1, s + 2);
    vh->AddTriangle(s + 2, s + 3, s);
}

// Takes four free corners, as a radial cut leaves them, in the order bottom left, top left, top
// right, bottom right. Cut corners may coincide, which turns one triangle into an empty one.
void AddImageQuad(VertexHelper* vh, const Vector3 (&positions)[4], Color32 color, const Vector3 (&uvs)[4])
{
    const std::int32_t s = vh->get_vertexCount();
    for (std::int32_t i = 0; i < 4; ++i)
        vh->AddVertex(positions[i], color, Vector2 {uvs[i].x, uvs[i].y});
    vh->AddTriangle(s, s + 1, s + 2);
    vh->AddTriangle(s + 2, s + 3, s);
}

// The quad of a radial fill's piece: the part [fx0, fx1] x [fy0, fy1] of the box (x, y)-(z, w).
void SetFillQuad(Vector3 (&quad)[4], const Vector4& box, float fx0, float fx1, float fy0, float fy1)
{
    // Only x and y are written; z keeps the 0 that GenerateFilled stored. For the box (0, 0)-(100,
    // 50) with fx 0.5 to 1 and fy 0 to 0.5, the quad spans x 50 to 100 and y 0 to 25. The same
    // call with a UV box cuts the texture to match.
    quad[0].x = Lerp(box.x, box.z, fx0);
    quad[1].x = quad[0].x;
    quad[2].x = Lerp(box.x, box.z, fx1);
    quad[3].x = quad[2].x;
    quad[0].y = Lerp(box.y, box.w, fy0);
    quad[1].y = Lerp(box.y, box.w, fy1);
    quad[2].y = quad[1].y;
    quad[3].y = quad[0].y;
}

Vector2 Add(Vector2 a, Vector2 b)
{
    return Vector2 {a.x + b.x, a.y + b.y};
}

// Lets border code loop over axes: for axis 0 or 1, index axis is the low side (left or bottom)
// and axis + 2 the high side (right or top). It returns a reference, so callers scale the border
// in place.
float& Part(Vector4& v, std::int32_t i)
{
    return i == 0 ? v.x : i == 1 ? v.y
                      : i == 2   ? v.z
                                 : v.w;
}
float Size(const Rect& r, std::int32_t axis)
{
    return axis == 0 ? r.m_Width : r.m_Height;
}
}

void Image::Ctor()
{
    ClippableGraphic::Ctor();
    m_DrawMode = ImageDrawMode::Simple;
    m_FillCenter = true;
    m_FillMethod = ImageFillMethod::Radial360;
    m_FillAmount = 1.0f;
    m_FillClockwise = true;
    m_FillOrigin = 0;
    set_legacyMeshGeneration(false);
}

// Filled on first request and fetched again if the engine has destroyed the material.
Material* Image::s_ETC1DefaultMaterial = nullptr;
System::Collections::Generic::List<System::Object*>* Image::s_TexturelessImages = nullptr;
// Guards against a second subscription, which would run the handler twice for each registered
// atlas.
bool Image::s_AtlasHookInstalled = false;
Events::ZizavAction<U2D::SpriteAtlas*>* Image::s_OnAtlasRegistered = nullptr;
// Working storage for the mesh being built, shared by all images. Nothing in these arrays is meant
// to last beyond one build, and even the const fill methods write to them.
Vector2 Image::s_SliceVertices[4] = {};
Vector2 Image::s_SliceUVs[4] = {};
Vector3 Image::s_FillPositions[4] = {};
Vector3 Image::s_FillUVs[4] = {};

void Image::set_sprite(Sprite* value)
{
    // SetClass reports whether the value changed, so assigning the same sprite costs no rebuild. A
    // new sprite can alter size, UVs, texture and material, so everything is marked dirty before
    // the texture check.
    if (PropertySetter::SetClass(m_Sprite, value))
    {
        SetAllDirty();
        TrackSprite();
    }
}

void Image::set_overrideSprite(Sprite* value)
{
    if (PropertySetter::SetClass(m_OverrideSprite, value))
    {
        SetAllDirty();
        TrackSprite();
    }
}

// An assigned material wins. Otherwise a sprite whose alpha lives in a separate texture needs a
// shader that samples both, as ETC1 stores no alpha; ApplyMaterial supplies that second texture to
// the renderer.
Material* Image::get_material()
{
    if (ZizavEngine::Object::op_Implicit(m_Material))
        return m_Material;
    Sprite* sprite = get_activeSprite();
    if (ZizavEngine::Object::op_Implicit(sprite) && sprite->get_associatedAlphaSplitTexture() != nullptr)
        return get_defaultETC1GraphicMaterial();
    return get_defaultMaterial();
}

Material* Image::get_defaultETC1GraphicMaterial()
{
    if (!ZizavEngine::Object::op_Implicit(s_ETC1DefaultMaterial))
        s_ETC1DefaultMaterial = Canvas::GetETC1SupportedCanvasMaterial();
    return s_ETC1DefaultMaterial;
}

void Image::OnEnable()
{
    ClippableGraphic::OnEnable();
    TrackSprite();
}

void Image::OnDisable()
{
    ClippableGraphic::OnDisable();
    // A disabled image is taken off the waiting list so that the static list does not go on
    // holding it; OnEnable looks at the sprite again and adds it back if it still lacks a texture.
    if (m_TrackedTexturelessSprite)
        UnTrackImage(this);
}

System::Collections::Generic::List<System::Object*>* Image::TexturelessImages()
{
    if (s_TexturelessImages == nullptr)
        s_TexturelessImages = plat::do2rur::New<System::Collections::Generic::List<System::Object*>>();
    return s_TexturelessImages;
}

void Image::TrackSprite()
{
    Sprite* sprite = get_activeSprite();
    // A sprite that exists without a texture is one whose atlas has not arrived yet. No sprite at
    // all is a different case and is not tracked, since no atlas would ever settle it.
    if (sprite != nullptr && !ZizavEngine::Object::op_Implicit(sprite->get_texture()))
    {
        TrackImage(this);
        m_TrackedTexturelessSprite = true;
    }
}

void Image::TrackImage(Image* g)
{
    // The subscription is made when the first image needs it and then kept, with the delegate
    // stored in a static field so that it stays reachable.
    if (!s_AtlasHookInstalled)
    {
        s_OnAtlasRegistered = Events::ZizavAction<U2D::SpriteAtlas*>::Bind<&Image::OnAtlasRegistered>();
        U2D::SpriteAtlasManager::add_atlasRegistered(s_OnAtlasRegistered);
        s_AtlasHookInstalled = true;
    }
    TexturelessImages()->Add(g);
}

void Image::UnTrackImage(Image* g)
{
    auto* images = TexturelessImages();
    // The tracked flag stays set after OnAtlasRegistered has removed the image, so the image may
    // be missing here; the negative index then leaves the list alone.
    if (const std::int32_t at = EventSystems::ListIndexOf<System::Object*>(images, g); at >= 0)
        EventSystems::ListRemoveAt(images, at);
}

void Image::OnAtlasRegistered(U2D::SpriteAtlas* spriteAtlas)
{
    auto* images = TexturelessImages();
    // Runs backwards because entries are removed on the way: taking out index 2 of 5 shifts 3 and
    // 4 down, and both have been visited already.
    for (std::int32_t i = images->Count() - 1; i >= 0; --i)
    {
        auto* image = static_cast<Image*>((*images)[i]);
        if (spriteAtlas->CanBindTo(image->get_activeSprite()))
        {
            // The atlas brings both a texture and new UVs, so marking the geometry alone would not
            // be enough.
            image->SetAllDirty();
            EventSystems::ListRemoveAt(images, i);
        }
    }
}

// The override wins while it is alive. Drawing, sizing and hit testing ask here rather than
// reading the two fields, so an override affects them all in the same way.
Sprite* Image::get_activeSprite()
{
    if (ZizavEngine::Object::op_Implicit(m_OverrideSprite))
        return m_OverrideSprite;
    // A destroyed sprite reads as none, so every test for no sprite is the engine's.
    return ZizavEngine::Object::op_Implicit(m_Sprite) ? m_Sprite : nullptr;
}

void Image::set_drawMode(ImageDrawMode value)
{
    // The draw mode and the fill and aspect settings below shape only vertices and UVs, so a real
    // change marks the geometry and leaves layout and material alone.
    if (PropertySetter::SetStruct(m_DrawMode, value))
        SetGeometryDirty();
}
void Image::set_preserveAspect(bool value)
{
    if (PropertySetter::SetStruct(m_PreserveAspect, value))
        SetGeometryDirty();
}
void Image::set_fillCenter(bool value)
{
    if (PropertySetter::SetStruct(m_FillCenter, value))
        SetGeometryDirty();
}
void Image::set_fillMethod(ImageFillMethod value)
{
    if (PropertySetter::SetStruct(m_FillMethod, value))
    {
        SetGeometryDirty();
        // An origin has a meaning only within its fill method: 3 is a valid start for Radial360
        // but not for Horizontal, which knows 0 and 1. Marking the geometry dirty only requests a
        // rebuild, so the reset still comes before the mesh is built.
        m_FillOrigin = 0;
    }
}
void Image::set_fillAmount(float value)
{
    // Clamping comes before the comparison, so setting 1.5 on an image already at 1 counts as no
    // change.
    if (PropertySetter::SetStruct(m_FillAmount, Mathf::Clamp01(value)))
        SetGeometryDirty();
}
void Image::set_fillClockwise(bool value)
{
    if (PropertySetter::SetStruct(m_FillClockwise, value))
        SetGeometryDirty();
}
void Image::set_fillOrigin(std::int32_t value)
{
    if (PropertySetter::SetStruct(m_FillOrigin, value))
        SetGeometryDirty();
}

bool Image::get_hasBorder()
{
    Sprite* sprite = get_activeSprite();
    if (sprite == nullptr)
        return false;
    const Vector4 b = sprite->get_border();
    // The squared length of the border is above zero as soon as one side is non-zero, whatever its
    // sign.
    return b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w > 0.0f;
}

// Gives sprite pixels per canvas unit, the divisor for sizes, borders and padding. A sprite at 200
// on a canvas at 100 gives 2, so 64 pixels take 32 units. A missing sprite or canvas counts as
// 100.
float Image::get_pixelsPerUnit()
{
    Sprite* sprite = get_activeSprite();
    const float spritePixelsPerUnit = ZizavEngine::Object::op_Implicit(sprite) ? sprite->get_pixelsPerUnit() : 100.0f;
    Canvas* c = get_canvas();
    const float referencePixelsPerUnit = ZizavEngine::Object::op_Implicit(c) ? c->get_referencePixelsPerUnit() : 100.0f;
    return spritePixelsPerUnit / referencePixelsPerUnit;
}

Texture* Image::get_mainTexture()
{
    Sprite* sprite = get_activeSprite();
    // Without a sprite the material's own texture is preferred, and the plain white one comes
    // last, so the quad then shows just the graphic's colour.
    if (sprite == nullptr)
    {
        Material* m = get_material();
        if (m != nullptr && m->get_mainTexture() != nullptr)
            return m->get_mainTexture();
        return s_WhiteTexture;
    }
    return sprite->get_texture();
}

void Image::SetNativeSize()
{
    Sprite* sprite = get_activeSprite();
    if (sprite == nullptr)
        return;
    const Rect r = sprite->get_rect();
    const float w = r.m_Width / get_pixelsPerUnit();
    const float h = r.m_Height / get_pixelsPerUnit();
    plat::do2rur::Ref<RectTransform> rt = get_rectTransform();
    // sizeDelta is measured relative to the distance between the anchors, so the anchors are
    // brought together first; with stretched anchors the same numbers would give a different size.
    rt->set_anchorMax(rt->get_anchorMin());
    rt->set_sizeDelta(Vector2 {w, h});
    SetAllDirty();
}

void Image::ApplyMaterial()
{
    // The base hands over material and main texture first; the alpha texture is an addition of
    // this class.
    Graphic::ApplyMaterial();
    Sprite* sprite = get_activeSprite();
    plat::do2rur::Ref<CanvasRenderer> renderer = get_canvasRenderer();
    if (sprite == nullptr)
    {
        // A renderer that showed a split-alpha sprite before would otherwise keep that alpha
        // texture for the plain quad.
        renderer->SetAlphaTexture(nullptr);
        return;
    }
    if (Texture2D* alpha = sprite->get_associatedAlphaSplitTexture(); alpha != nullptr)
        renderer->SetAlphaTexture(alpha);
}

void Image::OnAfterDeserialize()
{
    // Loaded data bypasses the setters, so ranges are restored here. Linear methods accept origins
    // 0 and 1, radial ones 0 to 3: a stored 2 with Horizontal becomes 0 but stays 2 with
    // Radial360.
    if (m_FillOrigin < 0)
        m_FillOrigin = 0;
    else if ((m_FillMethod == ImageFillMethod::Horizontal || m_FillMethod == ImageFillMethod::Vertical) && m_FillOrigin > 1)
        m_FillOrigin = 0;
    else if (m_FillOrigin > 3)
        m_FillOrigin = 0;
    m_FillAmount = Mathf::Clamp01(m_FillAmount);
}

float Image::get_preferredWidth()
{
    Sprite* sprite = get_activeSprite();
    if (sprite == nullptr)
        return 0;
    // Sliced and tiled images can stretch or repeat their middle, so they ask only for the
    // sprite's minimum size; the other modes ask for its full size. Both are turned from pixels
    // into canvas units, and the height below follows the same rule.
    if (m_DrawMode == ImageDrawMode::Sliced || m_DrawMode == ImageDrawMode::Tiled)
        return DataUtility::GetMinSize(sprite).x / get_pixelsPerUnit();
    return sprite->get_rect().m_Width / get_pixelsPerUnit();
}

float Image::get_preferredHeight()
{
    Sprite* sprite = get_activeSprite();
    if (sprite == nullptr)
        return 0;
    if (m_DrawMode == ImageDrawMode::Sliced || m_DrawMode == ImageDrawMode::Tiled)
        return DataUtility::GetMinSize(sprite).y / get_pixelsPerUnit();
    return sprite->get_rect().m_Height / get_pixelsPerUnit();
}

void Image::OnPopulateMesh(VertexHelper* vh)
{
    // With no sprite the base draws its plain quad, so the generators below run only with one;
    // GetDrawingDimensions relies on that when it divides by the sprite's size.
    if (get_activeSprite() == nullptr)
    {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    switch (m_DrawMode)
    {
    case ImageDrawMode::Simple:
        GenerateSimple(vh, m_PreserveAspect);
        break;
    case ImageDrawMode::Sliced:
        GenerateSliced(vh);
        break;
    case ImageDrawMode::Tiled:
        GenerateTiled(vh);
        break;
    case ImageDrawMode::Filled:
        GenerateFilled(vh, m_PreserveAspect);
        break;
    }
}

// Returns the box to draw as left, bottom, right, top in the rect's local space. Transparent
// padding trimmed from the sprite is left free, so the visible part keeps its place within the
// full sprite.
Vector4 Image::GetDrawingDimensions(bool shouldPreserveAspect)
{
    Sprite* sprite = get_activeSprite();
    const Vector4 padding = sprite == nullptr ? Vector4 {0, 0, 0, 0} : DataUtility::GetPadding(sprite);
    Vector2 size {0, 0};
    if (sprite != nullptr)
    {
        const Rect sr = sprite->get_rect();
        size = Vector2 {sr.m_Width, sr.m_Height};
    }
    Rect r = PixelAdjustedRect();
    const std::int32_t spriteW = Mathf::RoundToInt(size.x);
    const std::int32_t spriteH = Mathf::RoundToInt(size.y);
    // Turns the padding into fractions of the sprite. A 100 by 50 sprite with padding (10, 5, 10,
    // 5) gives (0.1, 0.1, 0.9, 0.9), so the quad covers the middle 80 percent on each axis.
    const Vector4 v {padding.x / static_cast<float>(spriteW), padding.y / static_cast<float>(spriteH), (static_cast<float>(spriteW) - padding.z) / static_cast<float>(spriteW),
        (static_cast<float>(spriteH) - padding.w) / static_cast<float>(spriteH)};
    if (shouldPreserveAspect && size.x * size.x + size.y * size.y > 0.0f)
    {
        const float spriteRatio = size.x / size.y;
        const float rectRatio = r.m_Width / r.m_Height;
        const Vector2 pivot = plat::do2rur::Ref<RectTransform>(get_rectTransform())->get_pivot();
        // A sprite relatively wider than the rect keeps the full width and loses height; otherwise
        // the width shrinks. A 200 by 100 sprite in a 100 by 100 rect has ratio 2 against 1, so
        // the height becomes 50.
        if (spriteRatio > rectRatio)
        {
            const float oldHeight = r.m_Height;
            r.m_Height = r.m_Width * (1.0f / spriteRatio);
            // The pivot decides where the spare space goes. With 50 units spare, pivot 0.5 moves
            // the bottom up by 25 and centres the sprite, pivot 0 keeps it at the bottom and pivot
            // 1 at the top.
            r.m_YMin += (oldHeight - r.m_Height) * pivot.y;
        }
        else
        {
            const float oldWidth = r.m_Width;
            r.m_Width = r.m_Height * spriteRatio;
            r.m_XMin += (oldWidth - r.m_Width) * pivot.x;
        }
    }
    return Vector4 {r.m_XMin + r.m_Width * v.x, r.m_YMin + r.m_Height * v.y, r.m_XMin + r.m_Width * v.z, r.m_YMin + r.m_Height * v.w};
}

void Image::GenerateSimple(VertexHelper* vh, bool lPreserveAspect)
{
    const Vector4 v = GetDrawingDimensions(lPreserveAspect);
    Sprite* sprite = get_activeSprite();
    const Vector4 uv = sprite != nullptr ? DataUtility::GetOuterUV(sprite) : Vector4 {0, 0, 0, 0};
    const Color32 color32 = ColorMath::ToColor32(get_color());
    // Clearing first makes the fixed indices 0 to 3 below valid and drops what another graphic
    // left in the shared helper.
    vh->Clear();
    vh->AddVertex(Vector3 {v.x, v.y, 0}, color32, Vector2 {uv.x, uv.y});
    vh->AddVertex(Vector3 {v.x, v.w, 0}, color32, Vector2 {uv.x, uv.w});
    vh->AddVertex(Vector3 {v.z, v.w, 0}, color32, Vector2 {uv.z, uv.w});
    vh->AddVertex(Vector3 {v.z, v.y, 0}, color32, Vector2 {uv.z, uv.y});
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}

// Fits borders, already in canvas units, to the pixel-adjusted rect in two steps per axis. The
// vector is a copy, so the caller's own border is unchanged.
Vector4 Image::GetAdjustedBorders(Vector4 border, Rect adjustedRect)
{
    const Rect original = plat::do2rur::Ref<RectTransform>(get_rectTransform())->get_rect();
    for (std::int32_t axis = 0; axis <= 1; ++axis)
    {
        if (Size(original, axis) != 0.0f)
        {
            // Pixel adjustment may have resized the rect, and the borders follow in proportion:
            // from 99 to 100 wide, a border of 9.9 becomes 10. An axis of no size is skipped to
            // avoid dividing by zero.
            const float borderScaleRatio = Size(adjustedRect, axis) / Size(original, axis);
            Part(border, axis) *= borderScaleRatio;
            Part(border, axis + 2) *= borderScaleRatio;
        }
        const float combined = Part(border, axis) + Part(border, axis + 2);
        // Borders wider than the rect together would cross. Both shrink by one factor and just
        // meet: borders of 20 and 20 in a width of 30 are scaled by 0.75 to 15 and 15.
        if (Size(adjustedRect, axis) < combined && combined != 0.0f)
        {
            const float borderScaleRatio = Size(adjustedRect, axis) / combined;
            Part(border, axis) *= borderScaleRatio;
            Part(border, axis + 2) *= borderScaleRatio;
        }
    }
    return border;
}

bool Image::IsRaycastAllowed(Vector2 screenPoint, Camera* eventCamera)
{
    const float threshold = m_AlphaHitTestMinimumThreshold;
    // A threshold of zero or less accepts the point without touching the texture, so texture data
    // need not be readable by default. Above 1 no alpha can reach it, and the point is refused.
    if (threshold <= 0)
        return true;
    if (threshold > 1)
        return false;
    Sprite* sprite = get_activeSprite();
    if (sprite == nullptr)
        return true;
    Vector2 local {};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(get_rectTransform(), screenPoint, eventCamera, &local))
        return false;
    const Rect r = PixelAdjustedRect();
    const Vector2 pivot = plat::do2rur::Ref<RectTransform>(get_rectTransform())->get_pivot();
    // The local point is measured from the pivot, while MapCoordinate expects it from the lower
    // left corner: with pivot 0.5 and width 100, a local x of -50 becomes 0.
    local = MapCoordinate(Vector2 {local.x + pivot.x * r.m_Width, local.y + pivot.y * r.m_Height}, r);
    const Rect tr = sprite->get_textureRect();
    Texture2D* texture = plat::do2rur::Ref<Texture2D>(sprite->get_texture());
    // Moves from sprite pixels into the sprite's part of the texture, then to a fraction of the
    // whole texture. With that part starting at 64 and 32 wide, pixel 16 lands on 80; in a texture
    // 256 wide that is 0.3125.
    const float x = Mathf::Lerp(tr.m_XMin, tr.m_XMin + tr.m_Width, local.x / tr.m_Width) / static_cast<float>(texture->get_width());
    const float y = Mathf::Lerp(tr.m_YMin, tr.m_YMin + tr.m_Height, local.y / tr.m_Height) / static_cast<float>(texture->get_height());
    try
    {
        return texture->GetPixelBilinear(x, y).a >= threshold;
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        // Reading pixels raises an engine exception when the texture is not readable. That case is
        // logged and the point accepted, so the image stays clickable; exceptions of other types
        // are passed on unchanged.
        auto* unreadable = e.As<ZizavException>();
        if (unreadable == nullptr)
            throw;
        const std::string message = "Using alphaHitTestMinimumThreshold greater than 0 on Image whose sprite texture cannot be read. " + unreadable->get_Message()->ToUtf8() + " Also make sure to disable sprite packing for this sprite.";
        Debug::LogError(System::String::New(message.c_str()), this);
        return true;
    }
}

// Maps a point measured from the rect's lower left corner to sprite pixels, undoing what the draw
// mode did to the sprite. It needs an active sprite, which IsRaycastAllowed has checked.
Vector2 Image::MapCoordinate(Vector2 local, Rect rect)
{
    Sprite* sprite = get_activeSprite();
    const Rect spriteRect = sprite->get_rect();
    // One quad stretches evenly, so a proportion is enough: x 50 in a rect 100 wide hits pixel 32
    // of a 64-pixel sprite.
    if (m_DrawMode == ImageDrawMode::Simple || m_DrawMode == ImageDrawMode::Filled)
        return Vector2 {local.x * spriteRect.m_Width / rect.m_Width, local.y * spriteRect.m_Height / rect.m_Height};
    Vector4 border = sprite->get_border();
    const float ppu = get_pixelsPerUnit();
    Vector4 adjusted = GetAdjustedBorders(Vector4 {border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu}, rect);
    float point[2] = {local.x, local.y};
    for (std::int32_t axis = 0; axis <= 1; ++axis)
    {
        const float size = Size(rect, axis);
        const float spriteSize = Size(spriteRect, axis);
        // Inside the low border the coordinate is kept as it is, measured from the same edge in
        // rect and sprite.
        if (point[axis] <= Part(adjusted, axis))
            continue;
        if (size - point[axis] <= Part(adjusted, axis + 2))
        {
            // Inside the high border the distance to the far edge is kept: with a rect size of 300
            // and a sprite size of 100, point 290 becomes 90, ten from the edge in both.
            point[axis] -= size - spriteSize;
            continue;
        }
        if (m_DrawMode == ImageDrawMode::Sliced)
        {
            // The stretched middle is mapped in proportion. With size 300, sprite size 100 and
            // borders of 20, point 150 is halfway between 20 and 280, and so halfway between 20
            // and 80, at 50.
            const float t = Mathf::InverseLerp(Part(adjusted, axis), size - Part(adjusted, axis + 2), point[axis]);
            point[axis] = Mathf::Lerp(Part(border, axis), spriteSize - Part(border, axis + 2), t);
        }
        else
        {
            // The tiled middle repeats every sprite size less its borders. With the same numbers a
            // tile is 60 long: 150 - 20 = 130 wraps to 10, and adding the border gives 30.
            point[axis] = Mathf::Repeat(point[axis] - Part(adjusted, axis), spriteSize - Part(border, axis) - Part(border, axis + 2)) + Part(border, axis);
        }
    }
    return Vector2 {point[0], point[1]};
}

void Image::GenerateSliced(VertexHelper* vh)
{
    // With no border there is nothing to slice, and nine quads would only draw the same picture as
    // one.
    if (!get_hasBorder())
    {
        GenerateSimple(vh, false);
        return;
    }
    Sprite* sprite = get_activeSprite();
    const Vector4 outer = DataUtility::GetOuterUV(sprite);
    const Vector4 inner = DataUtility::GetInnerUV(sprite);
    Vector4 padding = DataUtility::GetPadding(sprite);
    const Vector4 rawBorder = sprite->get_border();
    const float ppu = get_pixelsPerUnit();
    const Rect rect = PixelAdjustedRect();
    const Vector4 border = GetAdjustedBorders(Vector4 {rawBorder.x / ppu, rawBorder.y / ppu, rawBorder.z / ppu, rawBorder.w / ppu}, rect);
    padding = Vector4 {padding.x / ppu, padding.y / ppu, padding.z / ppu, padding.w / ppu};

    Vector2(&vertices)[4] = s_SliceVertices;
    // Entries 0 and 3 are the outer edges, drawn in by the padding, and 1 and 2 the lines where
    // the borders end. With width 200, borders of 20 and no padding, the x values are 0, 20, 180
    // and 200.
    vertices[0] = Vector2 {padding.x, padding.y};
    vertices[3] = Vector2 {rect.m_Width - padding.z, rect.m_Height - padding.w};
    vertices[1] = Vector2 {border.x, border.y};
    vertices[2] = Vector2 {rect.m_Width - border.z, rect.m_Height - border.w};
    // Until here the lines are measured from the rect's corner; adding the minimum moves them into
    // the local space that the mesh uses.
    for (Vector2& p : vertices)
        p = Add(p, Vector2 {rect.m_XMin, rect.m_YMin});
    Vector2(&uvs)[4] = s_SliceUVs;
    uvs[0] = Vector2 {outer.x, outer.y};
    uvs[1] = Vector2 {inner.x, inner.y};
    uvs[2] = Vector2 {inner.z, inner.w};
    uvs[3] = Vector2 {outer.z, outer.w};
    const Color32 color32 = ColorMath::ToColor32(get_color());
    vh->Clear();
    for (std::int32_t x = 0; x < 3; ++x)
    {
        const std::int32_t x2 = x + 1;
        for (std::int32_t y = 0; y < 3; ++y)
        {
            // Leaves out the middle cell, so a frame of eight quads remains.
            if (!m_FillCenter && x == 1 && y == 1)
                continue;
            const std::int32_t y2 = y + 1;
            // The x and y parts come from different entries: four points hold four x lines and
            // four y lines, which cross to give all sixteen grid corners.
            AddImageQuad(vh, Vector2 {vertices[x].x, vertices[y].y}, Vector2 {vertices[x2].x, vertices[y2].y}, color32, Vector2 {uvs[x].x, uvs[y].y},
                Vector2 {uvs[x2].x, uvs[y2].y});
        }
    }
}

namespace
{
// A tiled image's layout: the inner area between the borders, the image's size and corner, the
// tile size, the UVs of the sprite's inner and outer rects, and the colour.
struct TiledLayout
{
    // The inner area and the sizes are measured from the image's lower left corner; p is that
    // corner in local space and is added only when a quad is emitted.
    float xMin, xMax, yMin, yMax;
    float width, height;
    float tileWidth, tileHeight;
    Vector2 uvMin, uvMax;
    Vector4 outer;
    Vector2 p;
    Color32 color;
};

// A whole number of tiles: none for an empty or undefined span (an inner area of no size with
// tiles of no size divides nothing by nothing), the largest count for a span past counting.
std::int64_t WholeTiles(double tiles)
{
    // Written as a negation so that a value that is not a number also counts as no tiles, because
    // each comparison with it is false.
    if (!(tiles > 0))
        return 0;
    // Converting a double beyond the integer's range is undefined in C++; the bound lies just
    // below the limit of about 9.223e18.
    return tiles < 9.2e18 ? static_cast<std::int64_t>(tiles) : INT64_MAX;
}

// The tiles across and down; over the vertex limit the counts shrink (keeping the image's
// ratio) and the tiles grow to fill it. True when they were shrunk.
bool CountTiles(bool fillCenter, bool bordered, TiledLayout& l, std::int64_t& nTilesW, std::int64_t& nTilesH)
{
    // With neither centre nor borders there is nothing to draw; zero counts make the loops of both
    // tile helpers empty.
    if (!fillCenter && !bordered)
    {
        nTilesH = nTilesW = 0;
        return false;
    }
    // Rounding up keeps room for a partial last tile: a span of 250 with tiles of 100 gives three,
    // and the last is later cut to half.
    nTilesW = WholeTiles(std::ceil((l.xMax - l.xMin) / l.tileWidth));
    nTilesH = WholeTiles(std::ceil((l.yMax - l.yMin) / l.tileHeight));
    const double maxTiles = 65000.0 / 4.0;
    if (fillCenter)
    {
        // Each tile costs four vertices. Borders add one column or row on either side, hence the
        // 2: 10 by 5 tiles with borders make 12 * 7 * 4 = 336 vertices.
        const double nVertices = bordered ? (static_cast<double>(nTilesW) + 2.0) * (static_cast<double>(nTilesH) + 2.0) * 4.0
                                          : static_cast<double>(nTilesW) * static_cast<double>(nTilesH) * 4.0;
        if (nVertices <= 65000.0)
            return false;
        const double imageRatio = bordered ? (static_cast<double>(nTilesW) + 2.0) / (static_cast<double>(nTilesH) + 2.0)
                                           : static_cast<double>(nTilesW) / static_cast<double>(nTilesH);
        double targetTilesW = std::sqrt(maxTiles / imageRatio);
        double targetTilesH = targetTilesW * imageRatio;
        if (bordered)
        {
            targetTilesW -= 2;
            targetTilesH -= 2;
        }
        nTilesW = WholeTiles(std::floor(targetTilesW));
        nTilesH = WholeTiles(std::floor(targetTilesH));
    }
    else
    {
        // A hollow frame has two quads for each row, two for each column and four corners: 10 by 5
        // tiles give 2 * (5 + 10 + 2) = 34 quads, or 136 vertices.
        const double nVertices = (static_cast<double>(nTilesH) + static_cast<double>(nTilesW) + 2.0) * 2.0 * 4.0;
        if (nVertices <= 65000.0)
            return false;
        const double imageRatio = static_cast<double>(nTilesW) / static_cast<double>(nTilesH);
        const double targetTilesW = (maxTiles - 4.0) / (2.0 * (1.0 + imageRatio));
        const double targetTilesH = targetTilesW * imageRatio;
        nTilesW = WholeTiles(std::floor(targetTilesW));
        nTilesH = WholeTiles(std::floor(targetTilesH));
    }
    // The new tile size divides the inner area evenly, so 100 tiles over 1000 units become 10
    // units each. It is written back into the layout, so counting has to come before any tile is
    // added.
    l.tileWidth = (l.xMax - l.xMin) / static_cast<float>(nTilesW);
    l.tileHeight = (l.yMax - l.yMin) / static_cast<float>(nTilesH);
    return true;
}

// The inner area's tiles, the last row and column cut at the border with their UVs.
void AddCenterTiles(VertexHelper* vh, const TiledLayout& l, std::int64_t nTilesW, std::int64_t nTilesH)
{
    Vector2 clipped = l.uvMax;
    for (std::int64_t j = 0; j < nTilesH; ++j)
    {
        const float y1 = l.yMin + static_cast<float>(j) * l.tileHeight;
        float y2 = l.yMin + static_cast<float>(j + 1) * l.tileHeight;
        if (y2 > l.yMax)
        {
            // A tile that crosses the edge has its UV cut by the same fraction as its size, so the
            // picture is cropped and not squeezed. For a tile from 200 to 300 and an edge at 250,
            // half of the UV range is used.
            clipped.y = l.uvMin.y + (l.uvMax.y - l.uvMin.y) * (l.yMax - y1) / (y2 - y1);
            y2 = l.yMax;
        }
        // The last column of the previous row may have cut the x part; without this reset the
        // whole next row would show cropped tiles.
        clipped.x = l.uvMax.x;
        for (std::int64_t i = 0; i < nTilesW; ++i)
        {
            const float x1 = l.xMin + static_cast<float>(i) * l.tileWidth;
            float x2 = l.xMin + static_cast<float>(i + 1) * l.tileWidth;
            if (x2 > l.xMax)
            {
                clipped.x = l.uvMin.x + (l.uvMax.x - l.uvMin.x) * (l.xMax - x1) / (x2 - x1);
                x2 = l.xMax;
            }
            AddImageQuad(vh, Add(Vector2 {x1, y1}, l.p), Add(Vector2 {x2, y2}, l.p), l.color, l.uvMin, clipped);
        }
    }
}

// The borders tiled along the inner area's sides, then the four corners.
void AddBorderTiles(VertexHelper* vh, const TiledLayout& l, std::int64_t nTilesW, std::int64_t nTilesH)
{
    const float xMin = l.xMin, xMax = l.xMax, yMin = l.yMin, yMax = l.yMax;
    const Vector2 uvMin = l.uvMin, uvMax = l.uvMax, p = l.p;
    const Vector4 outer = l.outer;
    const Color32 color32 = l.color;
    Vector2 clipped = uvMax;
    for (std::int64_t j = 0; j < nTilesH; ++j)
    {
        const float y1 = yMin + static_cast<float>(j) * l.tileHeight;
        float y2 = yMin + static_cast<float>(j + 1) * l.tileHeight;
        if (y2 > yMax)
        {
            clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
            y2 = yMax;
        }
        // The left and right strips repeat with the rows: their UVs run from the outer to the
        // inner rect across the strip and over the inner range along it.
        AddImageQuad(vh, Add(Vector2 {0, y1}, p), Add(Vector2 {xMin, y2}, p), color32, Vector2 {outer.x, uvMin.y}, Vector2 {uvMin.x, clipped.y});
        AddImageQuad(vh, Add(Vector2 {xMax, y1}, p), Add(Vector2 {l.width, y2}, p), color32, Vector2 {uvMax.x, uvMin.y}, Vector2 {outer.z, clipped.y});
    }
    // The columns start again from a whole tile, with no cut carried over from the rows.
    clipped = uvMax;
    for (std::int64_t i = 0; i < nTilesW; ++i)
    {
        const float x1 = xMin + static_cast<float>(i) * l.tileWidth;
        float x2 = xMin + static_cast<float>(i + 1) * l.tileWidth;
        if (x2 > xMax)
        {
            clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
            x2 = xMax;
        }
        AddImageQuad(vh, Add(Vector2 {x1, 0}, p), Add(Vector2 {x2, yMin}, p), color32, Vector2 {uvMin.x, outer.y}, Vector2 {clipped.x, uvMin.y});
        AddImageQuad(vh, Add(Vector2 {x1, yMax}, p), Add(Vector2 {x2, l.height}, p), color32, Vector2 {uvMin.x, uvMax.y}, Vector2 {clipped.x, outer.w});
    }
    // Each corner is one quad at its own size and is not repeated; its UVs lie between the
    // sprite's outer and inner rects.
    AddImageQuad(vh, Add(Vector2 {0, 0}, p), Add(Vector2 {xMin, yMin}, p), color32, Vector2 {outer.x, outer.y}, Vector2 {uvMin.x, uvMin.y});
    AddImageQuad(vh, Add(Vector2 {xMax, 0}, p), Add(Vector2 {l.width, yMin}, p), color32, Vector2 {uvMax.x, outer.y}, Vector2 {outer.z, uvMin.y});
    AddImageQuad(vh, Add(Vector2 {0, yMax}, p), Add(Vector2 {xMin, l.height}, p), color32, Vector2 {outer.x, uvMax.y}, Vector2 {uvMin.x, outer.w});
    AddImageQuad(vh, Add(Vector2 {xMax, yMax}, p), Add(Vector2 {l.width, l.height}, p), color32, Vector2 {uvMax.x, uvMax.y}, Vector2 {outer.z, outer.w});
}
}

void Image::GenerateTiled(VertexHelper* vh)
{
    Sprite* sprite = get_activeSprite();
    Vector4 outer {0, 0, 0, 0}, inner {0, 0, 0, 0}, border {0, 0, 0, 0};
    Vector2 spriteSize {100, 100};
    if (sprite != nullptr)
    {
        outer = DataUtility::GetOuterUV(sprite);
        inner = DataUtility::GetInnerUV(sprite);
        border = sprite->get_border();
        const Rect sr = sprite->get_rect();
        spriteSize = Vector2 {sr.m_Width, sr.m_Height};
    }
    const Rect rect = PixelAdjustedRect();
    const float ppu = get_pixelsPerUnit();
    // The tile is the sprite's middle in canvas units: a sprite 100 wide with borders of 20, at
    // one pixel per unit, gives 60. This has to be read before the next step replaces the raw
    // pixel border with the fitted one.
    float tileWidth = (spriteSize.x - border.x - border.z) / ppu;
    float tileHeight = (spriteSize.y - border.y - border.w) / ppu;
    border = GetAdjustedBorders(Vector4 {border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu}, rect);

    TiledLayout l {};
    l.uvMin = Vector2 {inner.x, inner.y};
    l.uvMax = Vector2 {inner.z, inner.w};
    l.outer = outer;
    l.xMin = border.x;
    l.xMax = rect.m_Width - border.z;
    l.yMin = border.y;
    l.yMax = rect.m_Height - border.w;
    l.width = rect.m_Width;
    l.height = rect.m_Height;
    vh->Clear();
    // Borders that take up the whole sprite leave a tile of no size; one tile then covers the
    // whole inner span, which keeps the tile count from growing without limit.
    l.tileWidth = tileWidth <= 0 ? l.xMax - l.xMin : tileWidth;
    l.tileHeight = tileHeight <= 0 ? l.yMax - l.yMin : tileHeight;
    l.color = ColorMath::ToColor32(get_color());
    l.p = Vector2 {rect.m_XMin, rect.m_YMin};
    const bool bordered = get_hasBorder();

    // Separate quads are needed when the texture cannot repeat by itself: with borders only the
    // middle repeats, a packed sprite shares its texture with others, and a wrap mode other than
    // 0, Repeat, does not repeat plainly.
    if (sprite != nullptr && (bordered || sprite->get_packed() || plat::do2rur::Ref<Texture2D>(sprite->get_texture())->get_wrapMode() != 0))
    {
        std::int64_t nTilesW = 0;
        std::int64_t nTilesH = 0;
        if (CountTiles(m_FillCenter, bordered, l, nTilesW, nTilesH))
            Debug::LogError(System::String::New(("Too many sprite tiles on Image \"" + plat::do2rur::Ref<GameObject>(get_gameObject())->get_name()->ToUtf8() +
                                                 "\". The tile size will be increased. To remove the limit on the number of tiles, convert the Sprite to an Advanced texture, remove the borders, clear the Packing tag and set the Wrap mode to Repeat.")
                                                    .c_str()),
                this);
        if (m_FillCenter)
            AddCenterTiles(vh, l, nTilesW, nTilesH);
        if (bordered)
            AddBorderTiles(vh, l, nTilesW, nTilesH);
    }
    else
    {
        // The texture's own wrapping repeats it over one quad.
        const Vector2 uvScale {(l.xMax - l.xMin) / l.tileWidth, (l.yMax - l.yMin) / l.tileHeight};
        // UVs beyond 1 make the texture repeat: a span of 250 with tiles of 100 scales them by
        // 2.5. A borderless image with its centre off adds no quad at all.
        if (m_FillCenter)
            AddImageQuad(vh, Add(Vector2 {l.xMin, l.yMin}, l.p), Add(Vector2 {l.xMax, l.yMax}, l.p), l.color, Vector2 {l.uvMin.x * uvScale.x, l.uvMin.y * uvScale.y},
                Vector2 {l.uvMax.x * uvScale.x, l.uvMax.y * uvScale.y});
    }
}

void Image::CutLinearFill(Vector4& v, Vector4& uvBox) const
{
    // One axis: from the origin's side, the fill amount of the quad and of its texture box.
    const auto cut = [this](float& low, float& high, float& uvLow, float& uvHigh) {
        // Positions and UVs are cut by the same fraction, so the texture is revealed rather than
        // squeezed. With low 0, high 200 and a fill of 0.25, origin 1 keeps 150 to 200 and any
        // other origin keeps 0 to 50.
        const float fill = (uvHigh - uvLow) * m_FillAmount;
        if (m_FillOrigin == 1)
        {
            low = high - (high - low) * m_FillAmount;
            uvLow = uvHigh - fill;
        }
        else
        {
            high = low + (high - low) * m_FillAmount;
            uvHigh = uvLow + fill;
        }
    };
    if (m_FillMethod == ImageFillMethod::Horizontal)
        cut(v.x, v.z, uvBox.x, uvBox.z);
    else
        cut(v.y, v.w, uvBox.y, uvBox.w);
}

// Splits the box into two halves that meet at the middle of the origin's side, and sweeps a
// quarter turn in each; together they make the half turn.
void Image::AddRadial180Fill(VertexHelper* vh, const Vector4& v, const Vector4& uvBox, Color32 color32) const
{
    Vector3(&xy)[4] = s_FillPositions;
    Vector3(&uv)[4] = s_FillUVs;
    for (std::int32_t side = 0; side < 2; ++side)
    {
        float fx0, fx1, fy0, fy1;
        // Origins 2 and 3 lie on the opposite sides, so the half that is swept first changes place
        // with the other.
        const std::int32_t even = m_FillOrigin > 1 ? 1 : 0;
        if (m_FillOrigin == 0 || m_FillOrigin == 2)
        {
            fy0 = 0.0f;
            fy1 = 1.0f;
            if (side == even)
            {
                fx0 = 0.0f;
                fx1 = 0.5f;
            }
            else
            {
                fx0 = 0.5f;
                fx1 = 1.0f;
            }
        }
        else
        {
            fx0 = 0.0f;
            fx1 = 1.0f;
            if (side == even)
            {
                fy0 = 0.5f;
                fy1 = 1.0f;
            }
            else
            {
                fy0 = 0.0f;
                fy1 = 0.5f;
            }
        }
        // RadialCut moved the corners of the previous half in the shared arrays, so both quads are
        // set up anew for each half.
        SetFillQuad(xy, v, fx0, fx1, fy0, fy1);
        SetFillQuad(uv, uvBox, fx0, fx1, fy0, fy1);
        // Spreads the fill over the halves one after the other. Clockwise at 0.75, side 0 gets
        // 1.5, clamped to full, and side 1 gets 0.5; counter-clockwise the order is reversed.
        const float value = m_FillClockwise ? m_FillAmount * 2.0f - static_cast<float>(side) : m_FillAmount * 2.0f - static_cast<float>(1 - side);
        // Picks the corner of the half that lies at the sweep's centre. For origin 0 the left half
        // uses corner 3, its bottom right, and the right half corner 0, its bottom left: both are
        // the bottom middle of the image.
        if (RadialCut(xy, uv, Mathf::Clamp01(value), m_FillClockwise, (side + m_FillOrigin + 3) % 4))
            AddImageQuad(vh, xy, color32, uv);
    }
}

void Image::AddRadial360Fill(VertexHelper* vh, const Vector4& v, const Vector4& uvBox, Color32 color32) const
{
    Vector3(&xy)[4] = s_FillPositions;
    Vector3(&uv)[4] = s_FillUVs;
    // The quarters run clockwise from the bottom left: bottom left, top left, top right, bottom
    // right.
    for (std::int32_t corner = 0; corner < 4; ++corner)
    {
        float fx0, fx1, fy0, fy1;
        if (corner < 2)
        {
            fx0 = 0.0f;
            fx1 = 0.5f;
        }
        else
        {
            fx0 = 0.5f;
            fx1 = 1.0f;
        }
        if (corner == 0 || corner == 3)
        {
            fy0 = 0.0f;
            fy1 = 0.5f;
        }
        else
        {
            fy0 = 0.5f;
            fy1 = 1.0f;
        }
        SetFillQuad(xy, v, fx0, fx1, fy0, fy1);
        SetFillQuad(uv, uvBox, fx0, fx1, fy0, fy1);
        // Shifts the numbering by the origin, so that the quarter where the sweep begins takes the
        // first share of the fill.
        const std::int32_t turned = (corner + m_FillOrigin) % 4;
        // Each quarter covers a fourth of the amount. Clockwise with origin 0 and a fill of 0.375,
        // the values are 1.5, 0.5, -0.5 and -1.5: one full quarter, one half swept and two empty.
        const float value = m_FillClockwise ? m_FillAmount * 4.0f - static_cast<float>(turned) : m_FillAmount * 4.0f - static_cast<float>(3 - turned);
        // The corner two steps on is the opposite one, which for each quarter is the centre of the
        // image, where the sweep turns.
        if (RadialCut(xy, uv, Mathf::Clamp01(value), m_FillClockwise, (corner + 2) % 4))
            AddImageQuad(vh, xy, color32, uv);
    }
}

void Image::GenerateFilled(VertexHelper* vh, bool preserveAspect)
{
    // Clearing comes before the early return, so an image filled to almost nothing yields an empty
    // mesh and not the vertices of another graphic.
    vh->Clear();
    if (m_FillAmount < 0.001f)
        return;
    Vector4 v = GetDrawingDimensions(preserveAspect);
    Sprite* sprite = get_activeSprite();
    Vector4 t = sprite != nullptr ? DataUtility::GetOuterUV(sprite) : Vector4 {0, 0, 0, 0};
    // Linear fills are finished by trimming the box and its UVs here; the corners set below then
    // already describe the final quad.
    if (m_FillMethod == ImageFillMethod::Horizontal || m_FillMethod == ImageFillMethod::Vertical)
        CutLinearFill(v, t);

    Vector3(&xy)[4] = s_FillPositions;
    xy[0] = Vector3 {v.x, v.y, 0};
    xy[1] = Vector3 {v.x, v.w, 0};
    xy[2] = Vector3 {v.z, v.w, 0};
    xy[3] = Vector3 {v.z, v.y, 0};
    Vector3(&uv)[4] = s_FillUVs;
    uv[0] = Vector3 {t.x, t.y, 0};
    uv[1] = Vector3 {t.x, t.w, 0};
    uv[2] = Vector3 {t.z, t.w, 0};
    uv[3] = Vector3 {t.z, t.y, 0};
    const Color32 color32 = ColorMath::ToColor32(get_color());

    // A full radial fill needs no cutting and is drawn as one quad, like the linear methods.
    if (m_FillAmount < 1.0f && m_FillMethod != ImageFillMethod::Horizontal && m_FillMethod != ImageFillMethod::Vertical)
    {
        if (m_FillMethod == ImageFillMethod::Radial90)
        {
            if (RadialCut(xy, uv, m_FillAmount, m_FillClockwise, m_FillOrigin))
                AddImageQuad(vh, xy, color32, uv);
        }
        else if (m_FillMethod == ImageFillMethod::Radial180)
            AddRadial180Fill(vh, v, t, color32);
        else
            AddRadial360Fill(vh, v, t, color32);
    }
    else
        AddImageQuad(vh, xy, color32, uv);
}

// Cuts a quad in place to the part swept around one corner. It returns false when so little is
// swept that nothing should be drawn, and the caller then adds no quad.
bool Image::RadialCut(Vector3 (&xy)[4], Vector3 (&uv)[4], float fill, bool invert, std::int32_t corner)
{
    if (fill < 0.001f)
        return false;
    // At odd corners the neighbouring edges follow in the opposite order, so the same turning
    // direction starts from the other edge.
    if ((corner & 1) == 1)
        invert = !invert;
    // An almost full sweep leaves the quad as it is. The inverted case goes on, because its angle
    // then comes close to 0 and the cut changes next to nothing.
    if (!invert && fill > 0.999f)
        return true;
    float angle = Mathf::Clamp01(fill);
    // An inverted sweep starts from the other edge, so the cutting line stands at the rest of the
    // quarter turn: a fill of 0.25 puts it at 0.75 of 90 degrees.
    if (invert)
        angle = 1.0f - angle;
    angle *= 1.5707964f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The same sine and cosine cut positions and UVs, so each remaining point keeps its piece of
    // the texture.
    RadialCutCorner(xy, c, s, invert, corner);
    RadialCutCorner(uv, c, s, invert, corner);
    return true;
}

void Image::RadialCutCorner(Vector3 (&xy)[4], float cos, float sin, bool invert, std::int32_t corner)
{
    // The fill origin's property takes any number: a corner outside the quad is refused as an
    // index out of range, before any corner is read or moved.
    if (corner < 0 || corner > 3)
        plat::do2rur::RaiseIndexOutOfRange();
    // i0 is the corner the sweep turns around and i2 the one across from it. From an even corner,
    // i1 is the vertical neighbour and i3 the horizontal one; from an odd corner it is the other
    // way round, hence the two branches.
    const std::int32_t i0 = corner;
    const std::int32_t i1 = (corner + 1) % 4;
    const std::int32_t i2 = (corner + 2) % 4;
    const std::int32_t i3 = (corner + 3) % 4;
    if ((corner & 1) == 1)
    {
        if (sin > cos)
        {
            // Dividing by the larger value stretches the line until it meets the box's edge: the
            // larger becomes 1, a full side, and the smaller tells how far along the next side the
            // line ends.
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                xy[i1].x = Lerp(xy[i0].x, xy[i2].x, cos);
                xy[i2].x = xy[i1].x;
            }
        }
        else if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                xy[i2].y = Lerp(xy[i0].y, xy[i2].y, sin);
                xy[i3].y = xy[i2].y;
            }
        }
        else
        {
            cos = 1.0f;
            sin = 1.0f;
        }
        if (!invert)
            xy[i3].x = Lerp(xy[i0].x, xy[i2].x, cos);
        else
            xy[i1].y = Lerp(xy[i0].y, xy[i2].y, sin);
    }
    else
    {
        if (cos > sin)
        {
            // Example on a unit box at corner 0, not inverted, at 30 degrees: the sine becomes
            // 0.577, corners 1 and 2 drop to y 0.577 and corner 1 then moves to x 1. What remains
            // is the triangle under the line.
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                xy[i1].y = Lerp(xy[i0].y, xy[i2].y, sin);
                xy[i2].y = xy[i1].y;
            }
        }
        else if (sin > cos)
        {
            // On the same box at 60 degrees the line leaves through the top at x 0.577. Not
            // inverted, only corner 1 moves there and four sides remain; inverted, corners 2 and 3
            // both end at (0.577, 1), leaving the triangle left of the line.
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                xy[i2].x = Lerp(xy[i0].x, xy[i2].x, cos);
                xy[i3].x = xy[i2].x;
            }
        }
        else
        {
            // At equal values the line runs exactly to the opposite corner, so both factors are 1.
            cos = 1.0f;
            sin = 1.0f;
        }
        // This last step reads from i2 the axis that the branch above left alone, so the earlier
        // move does not disturb it.
        if (invert)
            xy[i3].y = Lerp(xy[i0].y, xy[i2].y, sin);
        else
            xy[i1].x = Lerp(xy[i0].x, xy[i2].x, cos);
    }
}
}
