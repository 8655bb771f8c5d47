/*
 * Keeps a mesh under construction as eight parallel vertex lists plus one index list, all borrowed
 * from pools. A constructor must run first to fetch the lists; vertices and triangles are then
 * added, and the result leaves either through WriteToMesh or as a flat stream through
 * GetTriangleStream. Entry i of every vertex list describes the same vertex, so code that adds or
 * removes must touch all eight together. ReleaseLists ends the cycle by returning the lists.
 */
#include "Scripts/Engine/UI/VertexHelper.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/rendering/Mesh.h"

namespace ZizavEngine::UI
{
namespace
{
// A null array adds nothing, so a channel the mesh returns as null leaves its list as it was.
template<class T>
void Append(ScratchList<T>* list, plat::do2rur::Array<T>* values)
{
    if (values == nullptr)
        return;
    for (std::int32_t i = 0; i < values->Length(); ++i)
        list->Add((*values)[i]);
}

// Takes the pointer by reference so the member itself becomes null. A second ReleaseLists, or
// Dispose after it, then finds null and does not release the same list twice.
template<class T>
void Give(ScratchList<T>*& list)
{
    if (list != nullptr)
        ListPool<T>::Release(list);
    list = nullptr;
}
}

void VertexHelper::Ctor()
{
    m_Positions = ListPool<Vector3>::Get();
    m_Colors = ListPool<Color32>::Get();
    m_Uv0 = ListPool<Vector2>::Get();
    m_Uv1 = ListPool<Vector2>::Get();
    m_Uv2 = ListPool<Vector2>::Get();
    m_Uv3 = ListPool<Vector2>::Get();
    m_Normals = ListPool<Vector3>::Get();
    m_Tangents = ListPool<Vector4>::Get();
    m_Indices = ListPool<std::int32_t>::Get();
}

void VertexHelper::Ctor(Mesh* mesh)
{
    Ctor();
    plat::do2rur::Ref<Mesh> m = mesh;
    Append(m_Positions, m->get_vertices());
    Append(m_Colors, m->get_colors32());
    Append(m_Uv0, m->get_uv());
    Append(m_Uv1, m->get_uv2());
    Append(m_Uv2, m->get_uv3());
    Append(m_Uv3, m->get_uv4());
    Append(m_Normals, m->get_normals());
    Append(m_Tangents, m->get_tangents());
    Append(m_Indices, m->GetIndices(0));
}

void VertexHelper::Clear()
{
    m_Positions->Clear();
    m_Colors->Clear();
    m_Uv0->Clear();
    m_Uv1->Clear();
    m_Uv2->Clear();
    m_Uv3->Clear();
    m_Normals->Clear();
    m_Tangents->Clear();
    m_Indices->Clear();
}

void VertexHelper::ReadVertex(UIVertex& vertex, std::int32_t i)
{
    vertex.position = (*m_Positions)[i];
    vertex.color = (*m_Colors)[i];
    vertex.uv0 = (*m_Uv0)[i];
    vertex.uv1 = (*m_Uv1)[i];
    vertex.uv2 = (*m_Uv2)[i];
    vertex.uv3 = (*m_Uv3)[i];
    vertex.normal = (*m_Normals)[i];
    vertex.tangent = (*m_Tangents)[i];
}

// Overwrites an existing vertex in all eight channels; it never grows the lists, so i must be
// below the vertex count.
void VertexHelper::WriteVertex(UIVertex vertex, std::int32_t i)
{
    (*m_Positions)[i] = vertex.position;
    (*m_Colors)[i] = vertex.color;
    (*m_Uv0)[i] = vertex.uv0;
    (*m_Uv1)[i] = vertex.uv1;
    (*m_Uv2)[i] = vertex.uv2;
    (*m_Uv3)[i] = vertex.uv3;
    (*m_Normals)[i] = vertex.normal;
    (*m_Tangents)[i] = vertex.tangent;
}

void VertexHelper::WriteToMesh(Mesh* mesh)
{
    plat::do2rur::Ref<Mesh> m = mesh;
    m->Clear();
    if (m_Positions->Count() >= kMaxVertices)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", "Mesh can not have more than 65000 vertices"));
    m->SetVertices(m_Positions);
    m->SetColors(m_Colors);
    m->SetUVs(0, m_Uv0);
    m->SetUVs(1, m_Uv1);
    m->SetUVs(2, m_Uv2);
    m->SetUVs(3, m_Uv3);
    m->SetNormals(m_Normals);
    m->SetTangents(m_Tangents);
    m->SetTriangles(m_Indices, 0);
    m->RecalculateBounds();
}

void VertexHelper::ReleaseLists()
{
    Give(m_Positions);
    Give(m_Colors);
    Give(m_Uv0);
    Give(m_Uv1);
    Give(m_Uv2);
    Give(m_Uv3);
    Give(m_Normals);
    Give(m_Tangents);
    Give(m_Indices);
}

void VertexHelper::AddVertex(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector2 uv2, Vector2 uv3, Vector3 normal, Vector4 tangent)
{
    m_Positions->Add(position);
    m_Colors->Add(color);
    m_Uv0->Add(uv0);
    m_Uv1->Add(uv1);
    m_Uv2->Add(uv2);
    m_Uv3->Add(uv3);
    m_Normals->Add(normal);
    m_Tangents->Add(tangent);
}

// Indices are stored as given, with no comparison against the vertex count. Adding three per call
// keeps the list in whole triangles.
void VertexHelper::AddTriangle(std::int32_t idx0, std::int32_t idx1, std::int32_t idx2)
{
    m_Indices->Add(idx0);
    m_Indices->Add(idx1);
    m_Indices->Add(idx2);
}

void VertexHelper::AddQuad(const UIVertex (&verts)[4])
{
    // Taken before the vertices are added, so it is the index of the first corner.
    const std::int32_t start = get_vertexCount();
    for (const UIVertex& v : verts)
        AddVertex(v.position, v.color, v.uv0, v.uv1, v.normal, v.tangent);
    // The two triangles share the diagonal from corner 0 to corner 2. With 8 vertices already
    // present they are 8, 9, 10 and 10, 11, 8.
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddTriangleStream(ScratchList<UIVertex>* verts)
{
    if (verts == nullptr)
        return;
    // Emptying the lists first makes each new vertex land at position i, which is why i can serve
    // as its index below.
    Clear();
    const std::int32_t count = verts->Count();
    for (std::int32_t i = 0; i < count; ++i)
    {
        const UIVertex& v = (*verts)[i];
        AddVertex(v.position, v.color, v.uv0, v.uv1, v.uv2, v.uv3, v.normal, v.tangent);
        m_Indices->Add(i);
    }
}

void VertexHelper::GetTriangleStream(ScratchList<UIVertex>* stream)
{
    if (stream == nullptr)
        return;
    stream->Clear();
    // Runs after the clear, so growing copies no old items, and the adds below need no further
    // growth.
    EnsureCapacity(stream, m_Indices->Count());
    for (std::int32_t i = 0; i < m_Indices->Count(); ++i)
    {
        UIVertex v {};
        // Shared vertices are repeated: a quad with 4 vertices and 6 indices yields 6 records.
        ReadVertex(v, (*m_Indices)[i]);
        stream->Add(v);
    }
}
}
