/*
 * Changes a graphic's vertices while its mesh is being built. The mesh entry point wraps the mesh
 * in a VertexHelper, hands it to the subclass and writes the result back. Shadow and Outline
 * unpack it into a pooled triangle list, add copies through AppendShadowCopies and load the longer
 * stream back, while PositionAsUV1 edits the vertices in place. The setters store a value and mark
 * the graphic's geometry dirty.
 */
#include "Scripts/Engine/UI/MeshEffects.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/math/ColorMath.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/UI/Graphic.h"

#include <algorithm>

namespace ZizavEngine::UI
{
Graphic* MeshEffectBase::get_graphic()
{
    if (!ZizavEngine::Object::op_Implicit(m_CachedGraphic))
        m_CachedGraphic = GetComponent<Graphic>();
    return m_CachedGraphic;
}

void MeshEffectBase::DirtyGraphic()
{
    if (Graphic* g = get_graphic(); ZizavEngine::Object::op_Implicit(g))
        g->SetGeometryDirty();
}

void MeshEffectBase::ModifyMesh(Mesh* mesh)
{
    VertexHelper* vh = plat::do2rur::New<VertexHelper>(mesh);
    try
    {
        ModifyMesh(vh);
        vh->WriteToMesh(mesh);
    }
    catch (...)
    {
        vh->ReleaseLists();
        throw;
    }
    vh->ReleaseLists();
}

void Shadow::Ctor()
{
    m_EffectColor = Color {0.0f, 0.0f, 0.0f, 0.5f};
    m_EffectDistance = Vector2 {1.0f, -1.0f};
    m_UseGraphicAlpha = true;
}

void Shadow::set_effectColor(Color value)
{
    m_EffectColor = value;
    DirtyGraphic();
}

void Shadow::set_effectDistance(Vector2 value)
{
    // Clamping comes before the comparison, so setting 700 on an axis already at 600 counts as
    // unchanged.
    value.x = std::clamp(value.x, -kMaxEffectDistance, kMaxEffectDistance);
    value.y = std::clamp(value.y, -kMaxEffectDistance, kMaxEffectDistance);
    if (m_EffectDistance.x == value.x && m_EffectDistance.y == value.y)
        return;
    m_EffectDistance = value;
    DirtyGraphic();
}

void Shadow::set_useGraphicAlpha(bool value)
{
    m_UseGraphicAlpha = value;
    DirtyGraphic();
}

void Shadow::AppendShadowCopies(ScratchList<UIVertex>* verts, Color32 color, std::int32_t start, std::int32_t end, float x, float y)
{
    EnsureCapacity(verts, verts->Count() + end - start);
    for (std::int32_t i = start; i < end; ++i)
    {
        UIVertex v = (*verts)[i];
        // The untouched source goes to the end first, then slot i is overwritten by its copy.
        // Copies so come before their sources and lie behind them when triangles draw in order.
        verts->Add(v);
        v.position.x += x;
        v.position.y += y;
        Color32 tint = color;
        // Slot i still holds the source here, so its alpha scales the tint: 128 * 128 / 255 gives
        // 64 in integer arithmetic.
        if (m_UseGraphicAlpha)
            tint.a = static_cast<std::uint8_t>((color.a * (*verts)[i].color.a) / 255);
        v.color = tint;
        (*verts)[i] = v;
    }
}

void Shadow::ModifyMesh(VertexHelper* vh)
{
    if (!IsActive())
        return;
    ScratchList<UIVertex>* output = ListPool<UIVertex>::Get();
    vh->GetTriangleStream(output);
    AppendShadowCopies(output, ColorMath::ToColor32(get_effectColor()), 0, output->Count(), get_effectDistance().x, get_effectDistance().y);
    vh->Clear();
    vh->AddTriangleStream(output);
    ListPool<UIVertex>::Release(output);
}

void Outline::ModifyMesh(VertexHelper* vh)
{
    if (!IsActive())
        return;
    ScratchList<UIVertex>* verts = ListPool<UIVertex>::Get();
    vh->GetTriangleStream(verts);
    const std::int32_t n = verts->Count();
    EnsureCapacity(verts, 5 * n);
    const Vector2 d = get_effectDistance();
    const float offsets[4][2] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    const Color32 color = ColorMath::ToColor32(get_effectColor());
    // Pass k turns the sources' current range into copies and moves the sources n further on. With
    // n = 6 the passes take 0-5, 6-11, 12-17 and 18-23, and the sources end at 24-29, hence the
    // capacity of 5 * n.
    for (std::int32_t k = 0; k < 4; ++k)
        AppendShadowCopies(verts, color, k * n, (k + 1) * n, offsets[k][0], offsets[k][1]);
    vh->Clear();
    vh->AddTriangleStream(verts);
    ListPool<UIVertex>::Release(verts);
}

void PositionAsUV1::ModifyMesh(VertexHelper* vh)
{
    UIVertex v {};
    for (std::int32_t i = 0; i < vh->get_vertexCount(); ++i)
    {
        vh->ReadVertex(v, i);
        v.uv1 = Vector2 {v.position.x, v.position.y};
        vh->WriteVertex(v, i);
    }
}
}
