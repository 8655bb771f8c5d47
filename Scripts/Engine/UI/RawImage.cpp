/*
 * Picks the texture of a canvas graphic and builds the quad that shows it. The setters compare
 * first and dirty only what depends on the changed value; OnPopulateMesh then reads the same
 * fields to lay out four vertices. It and SetNativeSize both go through get_mainTexture, so a
 * fallback texture also supplies the size and the UV scale.
 */
#include "Scripts/Engine/UI/RawImage.h"

#include "Scripts/Engine/math/ColorMath.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/VertexHelper.h"

namespace ZizavEngine::UI
{
void RawImage::Ctor()
{
    m_UvRect = Rect {0, 0, 1, 1};
    ClippableGraphic::Ctor();
    set_legacyMeshGeneration(false);
}

void RawImage::set_texture(Texture* value)
{
    if (ZizavEngine::Object::CompareEngineObjects(m_SourceTexture, value))
        return;
    m_SourceTexture = value;
    // Geometry is dirtied along with the material because the UVs are scaled by the texture's size
    // and texel size.
    SetGeometryDirty();
    SetMaterialDirty();
}

void RawImage::set_uvRect(Rect value)
{
    if (m_UvRect.m_XMin == value.m_XMin && m_UvRect.m_YMin == value.m_YMin && m_UvRect.m_Width == value.m_Width && m_UvRect.m_Height == value.m_Height)
        return;
    m_UvRect = value;
    SetGeometryDirty();
}

Texture* RawImage::get_mainTexture()
{
    if (ZizavEngine::Object::op_Implicit(m_SourceTexture))
        return m_SourceTexture;
    Material* m = get_material();
    if (ZizavEngine::Object::op_Implicit(m))
        if (Texture* t = m->get_mainTexture(); ZizavEngine::Object::op_Implicit(t))
            return t;
    return s_WhiteTexture;
}

void RawImage::SetNativeSize()
{
    Texture* t = get_mainTexture();
    if (!ZizavEngine::Object::op_Implicit(t))
        return;
    // A 256-wide texture with a UV width of 0.5 gives 128.
    const std::int32_t w = Mathf::RoundToInt(static_cast<float>(t->get_width()) * m_UvRect.m_Width);
    const std::int32_t h = Mathf::RoundToInt(static_cast<float>(t->get_height()) * m_UvRect.m_Height);
    plat::do2rur::Ref<RectTransform> rt = get_rectTransform();
    // With both anchors at one point, sizeDelta is the full size and not a difference from a
    // stretched anchor area.
    rt->set_anchorMax(rt->get_anchorMin());
    rt->set_sizeDelta(Vector2 {static_cast<float>(w), static_cast<float>(h)});
}

void RawImage::OnPopulateMesh(VertexHelper* vh)
{
    Texture* t = get_mainTexture();
    // Cleared before the texture test, so a missing texture leaves an empty mesh and not the
    // previous quad.
    vh->Clear();
    if (!ZizavEngine::Object::op_Implicit(t))
        return;
    const Rect r = PixelAdjustedRect();
    const float x0 = r.m_XMin, y0 = r.m_YMin, x1 = r.m_XMin + r.m_Width, y1 = r.m_YMin + r.m_Height;
    const Vector2 texel = t->get_texelSize();
    // The factor is 1 when the texel size is 1 / width; a width of 256 with a texel of 1 / 512
    // gives 0.5 and halves the u range.
    const float sx = static_cast<float>(t->get_width()) * texel.x;
    const float sy = static_cast<float>(t->get_height()) * texel.y;
    const float uMin = m_UvRect.m_XMin * sx, uMax = (m_UvRect.m_XMin + m_UvRect.m_Width) * sx;
    const float vMin = m_UvRect.m_YMin * sy, vMax = (m_UvRect.m_YMin + m_UvRect.m_Height) * sy;
    const Color32 c = ColorMath::ToColor32(get_color());
    vh->AddVertex(Vector3 {x0, y0, 0}, c, Vector2 {uMin, vMin});
    vh->AddVertex(Vector3 {x0, y1, 0}, c, Vector2 {uMin, vMax});
    vh->AddVertex(Vector3 {x1, y1, 0}, c, Vector2 {uMax, vMax});
    vh->AddVertex(Vector3 {x1, y0, 0}, c, Vector2 {uMax, vMin});
    // The triangles share the diagonal 0-2 and run round the quad in the same direction.
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}
}
