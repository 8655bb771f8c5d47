#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/layout/UIGenerics.h"
#include "Scripts/Engine/layout/UIVertex.h"

namespace ZizavEngine
{
class Mesh;
}

// The builder every canvas graphic fills with its mesh: parallel vertex channels, a triangle
// list, flat triangle streams of UI vertices, and the write into an engine mesh. Its lists come
// from the scratch-list pools and go back to them when it is released.
namespace ZizavEngine::UI
{
template<class T>
using ScratchList = System::Collections::Generic::List<T>;

class VertexHelper : public System::Object, public System::IDisposable
{
    DO2RUR_CLASS(VertexHelper, System::Object)
public:
    static constexpr std::int32_t kMaxVertices = 65000;

    void Ctor();
    // The mesh's channels and the indices of its first submesh.
    void Ctor(Mesh* mesh);
    void Clear();
    DO2RUR_METHOD(Clear)
    std::int32_t get_vertexCount() { return m_Positions->Count(); }
    DO2RUR_METHOD(get_vertexCount)
    void ReadVertex(UIVertex& vertex, std::int32_t i);
    void WriteVertex(UIVertex vertex, std::int32_t i);
    // Fewer than 65,000 vertices; more raise after the mesh was cleared.
    void WriteToMesh(Mesh* mesh);
    DO2RUR_METHOD(WriteToMesh)
    // Gives the lists back to their pools; the builder is unusable after.
    void ReleaseLists();
    DO2RUR_METHOD(ReleaseLists)
    void Dispose() override { ReleaseLists(); }
    DO2RUR_METHOD(Dispose)

    void AddVertex(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector2 uv2, Vector2 uv3, Vector3 normal, Vector4 tangent);
    void AddVertex(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent)
    {
        AddVertex(position, color, uv0, uv1, Vector2 {0, 0}, Vector2 {0, 0}, normal, tangent);
    }
    void AddVertex(Vector3 position, Color32 color, Vector2 uv0) { AddVertex(position, color, uv0, Vector2 {0, 0}, s_DefaultNormal, s_DefaultTangent); }
    // The record's uv2 and uv3 are not kept.
    void AddVertex(UIVertex v) { AddVertex(v.position, v.color, v.uv0, v.uv1, v.normal, v.tangent); }
    void AddTriangle(std::int32_t idx0, std::int32_t idx1, std::int32_t idx2);
    DO2RUR_METHOD(AddTriangle)
    void AddQuad(const UIVertex (&verts)[4]);
    // One vertex per stream entry, indices 0 .. N - 1; a null list does nothing.
    void AddTriangleStream(ScratchList<UIVertex>* verts);
    DO2RUR_METHOD(AddTriangleStream)
    // One vertex per index, in index order; a null list does nothing.
    void GetTriangleStream(ScratchList<UIVertex>* stream);
    DO2RUR_METHOD(GetTriangleStream)

    ScratchList<std::int32_t>* Indices() { return m_Indices; }

    static constexpr Vector4 s_DefaultTangent {1.0f, 0.0f, 0.0f, -1.0f};
    static constexpr Vector3 s_DefaultNormal {0.0f, 0.0f, -1.0f};

    DO2RUR_FIELD(Private, ScratchList<Vector3>*, m_Positions)
    DO2RUR_FIELD(Private, ScratchList<Color32>*, m_Colors)
    DO2RUR_FIELD(Private, ScratchList<Vector2>*, m_Uv0)
    DO2RUR_FIELD(Private, ScratchList<Vector2>*, m_Uv1)
    DO2RUR_FIELD(Private, ScratchList<Vector2>*, m_Uv2)
    DO2RUR_FIELD(Private, ScratchList<Vector2>*, m_Uv3)
    DO2RUR_FIELD(Private, ScratchList<Vector3>*, m_Normals)
    DO2RUR_FIELD(Private, ScratchList<Vector4>*, m_Tangents)
    DO2RUR_FIELD(Private, ScratchList<std::int32_t>*, m_Indices)
    DO2RUR_END
};

// Raises a list's capacity to at least `capacity`, keeping its items.
template<class T>
void EnsureCapacity(ScratchList<T>* list, std::int32_t capacity)
{
    if (list->Capacity() >= capacity)
        return;
    auto* grown = plat::do2rur::NewArray<T>(capacity);
    for (std::int32_t i = 0; i < list->_size; ++i)
        grown->Data()[i] = list->_items->Data()[i];
    list->_items = grown;
    ++list->_version;
}
}
