/*
 * Declares the script-visible mesh types and holds the inline half of their work, chiefly the path
 * that vertex data takes. A property or list setter names a channel, the private templates add
 * format and dimension, and the access check runs just before the Impl call that enters the
 * engine. Reads follow the same route but also ask whether the channel exists. Index data goes
 * through its own checks, defined with the other out-of-line members. The vertex and index data
 * live in the engine, so Mesh declares no fields, while CombineInstance is a plain value with a
 * fixed layout.
 */
#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Object.h"

namespace plat::do2rur
{
// A forward declaration is enough, as the registration function takes the builder by reference.
class AssemblyBuilder;
}

// ZizavEngine.Mesh and ZizavEngine.MeshFilter: whole vertex channels and index lists read and
// written as arrays. Channels: 0 vertices, 1 normals, 2 colours, 3 to 6 texture coordinate
// sets 0 to 3, 7 tangents. A mesh scripts may not access logs an error and gives empty arrays.
namespace ZizavEngine
{
// CombineInstance returns and accepts Mesh pointers before the class is defined.
class Mesh;

// ZizavEngine.CombineInstance: one source of Mesh.CombineMeshes, a sub-mesh of a mesh under a
// transform with the lightmap scale-offsets of its second and third texture-coordinate sets;
// the engine reads its 104 bytes by their offsets.
struct CombineInstance
{
    // Field order and sizes are part of the contract with the engine: the two ids lie at 0 and 4,
    // the matrix at 8, the scale-offsets at 72 and 88, and the end falls at 104. Inserting,
    // reordering or resizing a field shifts whatever follows it.
    DO2RUR_STRUCT(CombineInstance)
    Mesh* get_mesh() const { return InternalGetMesh(m_MeshInstanceID); }
    DO2RUR_METHOD(get_mesh)
    // A destroyed or null mesh is stored as none.
    void set_mesh(Mesh* value);
    DO2RUR_METHOD(set_mesh)
    std::int32_t get_subMeshIndex() const { return m_SubMeshIndex; }
    DO2RUR_METHOD(get_subMeshIndex)
    void set_subMeshIndex(std::int32_t value) { m_SubMeshIndex = value; }
    DO2RUR_METHOD(set_subMeshIndex)
    Matrix4x4 get_transform() const { return m_Transform; }
    DO2RUR_METHOD(get_transform)
    void set_transform(Matrix4x4 value) { m_Transform = value; }
    DO2RUR_METHOD(set_transform)
    Vector4 get_lightmapScaleOffset() const { return m_LightmapScaleOffset; }
    DO2RUR_METHOD(get_lightmapScaleOffset)
    void set_lightmapScaleOffset(Vector4 value) { m_LightmapScaleOffset = value; }
    DO2RUR_METHOD(set_lightmapScaleOffset)
    Vector4 get_realtimeLightmapScaleOffset() const { return m_RealtimeLightmapScaleOffset; }
    DO2RUR_METHOD(get_realtimeLightmapScaleOffset)
    void set_realtimeLightmapScaleOffset(Vector4 value) { m_RealtimeLightmapScaleOffset = value; }
    DO2RUR_METHOD(set_realtimeLightmapScaleOffset)
    static Mesh* InternalGetMesh(std::int32_t instanceID);
    DO2RUR_METHOD(InternalGetMesh)

    DO2RUR_FIELD(Private, std::int32_t, m_MeshInstanceID)
    DO2RUR_FIELD(Private, std::int32_t, m_SubMeshIndex)
    DO2RUR_FIELD(Private, Matrix4x4, m_Transform)
    DO2RUR_FIELD(Private, Vector4, m_LightmapScaleOffset)
    DO2RUR_FIELD(Private, Vector4, m_RealtimeLightmapScaleOffset)
    DO2RUR_END
};

// Script face of an engine mesh. Members up to DO2RUR_END are paired with a macro line that names
// them for the script runtime; the private helpers after it have none and can be called from C++
// only. A new script-visible method therefore needs both its declaration and its macro line.
class Mesh : public Object
{
    DO2RUR_CLASS(Mesh, Object)
public:
    template<class T>
    using ArrayOf = plat::do2rur::Array<T>;
    // The setters read the list's _items and Count() directly, so they depend on this runtime list
    // type and not on a general collection interface.
    template<class T>
    using ListOf = System::Collections::Generic::List<T>;

    // An ordinary method and not a C++ constructor: allocating the object does not run it. Code
    // that creates a Mesh from C++ has to call it, because the engine is asked to create its side
    // here.
    void Ctor() { Internal_Create(this); }
    DO2RUR_METHOD(Ctor)
    static void Internal_Create(Mesh* mesh);
    DO2RUR_METHOD(Internal_Create)

    bool get_canAccess();
    DO2RUR_METHOD(get_canAccess)
    std::int32_t get_vertexCount();
    DO2RUR_METHOD(get_vertexCount)
    std::int32_t get_subMeshCount();
    DO2RUR_METHOD(get_subMeshCount)
    void set_subMeshCount(std::int32_t value);
    DO2RUR_METHOD(set_subMeshCount)
    Bounds get_bounds();
    DO2RUR_METHOD(get_bounds)
    void set_bounds(Bounds value);
    DO2RUR_METHOD(set_bounds)
    bool HasChannel(std::int32_t channel);
    DO2RUR_METHOD(HasChannel)

    ArrayOf<Vector3>* get_vertices() { return GetAllocArrayFromChannel<Vector3>(0); }
    DO2RUR_METHOD(get_vertices)
    void set_vertices(ArrayOf<Vector3>* value) { SetArrayForChannel(0, value); }
    DO2RUR_METHOD(set_vertices)
    ArrayOf<Vector3>* get_normals() { return GetAllocArrayFromChannel<Vector3>(1); }
    DO2RUR_METHOD(get_normals)
    void set_normals(ArrayOf<Vector3>* value) { SetArrayForChannel(1, value); }
    DO2RUR_METHOD(set_normals)
    ArrayOf<Vector4>* get_tangents() { return GetAllocArrayFromChannel<Vector4>(7); }
    DO2RUR_METHOD(get_tangents)
    void set_tangents(ArrayOf<Vector4>* value) { SetArrayForChannel(7, value); }
    DO2RUR_METHOD(set_tangents)
    ArrayOf<Vector2>* get_uv() { return GetAllocArrayFromChannel<Vector2>(3); }
    DO2RUR_METHOD(get_uv)
    void set_uv(ArrayOf<Vector2>* value) { SetArrayForChannel(3, value); }
    DO2RUR_METHOD(set_uv)
    ArrayOf<Vector2>* get_uv2() { return GetAllocArrayFromChannel<Vector2>(4); }
    DO2RUR_METHOD(get_uv2)
    ArrayOf<Vector2>* get_uv3() { return GetAllocArrayFromChannel<Vector2>(5); }
    DO2RUR_METHOD(get_uv3)
    ArrayOf<Vector2>* get_uv4() { return GetAllocArrayFromChannel<Vector2>(6); }
    DO2RUR_METHOD(get_uv4)
    ArrayOf<Color>* get_colors() { return GetAllocArrayFromChannel<Color>(2); }
    DO2RUR_METHOD(get_colors)
    void set_colors(ArrayOf<Color>* value) { SetArrayForChannel(2, value); }
    DO2RUR_METHOD(set_colors)
    ArrayOf<Color32>* get_colors32() { return GetAllocArrayFromChannel<Color32>(2, 2, 1); }
    // Colours have one channel and two element types. Color goes through the defaults, format 0
    // with dimension 4, while Color32 states format 2 with dimension 1. Reading or writing Color32
    // through the default overload would describe its elements wrongly to the engine.
    DO2RUR_METHOD(get_colors32)
    void set_colors32(ArrayOf<Color32>* value) { SetArrayForChannel(2, 2, 1, value); }
    DO2RUR_METHOD(set_colors32)
    // The list forms hand the list's backing array and its count over without copying.
    void SetVertices(ListOf<Vector3>* inVertices) { SetListForChannel(0, inVertices); }
    DO2RUR_METHOD(SetVertices)
    void SetNormals(ListOf<Vector3>* inNormals) { SetListForChannel(1, inNormals); }
    DO2RUR_METHOD(SetNormals)
    void SetTangents(ListOf<Vector4>* inTangents) { SetListForChannel(7, inTangents); }
    DO2RUR_METHOD(SetTangents)
    void SetColors(ListOf<Color32>* inColors) { SetListForChannel(2, 2, 1, inColors); }
    // List colours are Color32, so the explicit format and dimension are needed here as well.
    DO2RUR_METHOD(SetColors)
    // Sets 0 to 3; any other set is logged and changes nothing.
    void SetUVs(std::int32_t channel, ListOf<Vector2>* uvs);
    DO2RUR_METHOD(SetUVs)
    static std::int32_t DefaultDimensionForChannel(std::int32_t channel);
    DO2RUR_METHOD(DefaultDimensionForChannel)
    static std::int32_t GetUVChannel(std::int32_t uvIndex);
    DO2RUR_METHOD(GetUVChannel)

    void set_boneWeights(ArrayOf<BoneWeight>* value);
    DO2RUR_METHOD(set_boneWeights)
    void set_bindposes(ArrayOf<Matrix4x4>* value);
    DO2RUR_METHOD(set_bindposes)

    // Every sub-mesh's triangles, base vertices applied; setting makes the mesh one sub-mesh.
    ArrayOf<std::int32_t>* get_triangles();
    DO2RUR_METHOD(get_triangles)
    void set_triangles(ArrayOf<std::int32_t>* value);
    DO2RUR_METHOD(set_triangles)
    ArrayOf<std::int32_t>* GetIndices(std::int32_t subMesh) { return GetIndices(subMesh, true); }
    // Overloads share one name, so the registration spells out the member-pointer type to choose
    // between them. The type must match the declaration exactly.
    DO2RUR_METHOD_AS(GetIndices, ArrayOf<std::int32_t>* (Mesh::*)(std::int32_t))
    ArrayOf<std::int32_t>* GetIndices(std::int32_t subMesh, bool applyBaseVertex);
    DO2RUR_METHOD_AS(GetIndices, ArrayOf<std::int32_t>* (Mesh::*)(std::int32_t, bool))
    void SetTriangles(ArrayOf<std::int32_t>* triangles, std::int32_t subMesh) { SetTriangles(triangles, subMesh, true, 0); }
    // The short forms recalculate the bounds and add 0 to the indices. Callers that fill several
    // sub-meshes can use the long form with calculateBounds false to skip the bounds until the
    // last one.
    DO2RUR_METHOD_AS(SetTriangles, void (Mesh::*)(ArrayOf<std::int32_t>*, std::int32_t))
    void SetTriangles(ArrayOf<std::int32_t>* triangles, std::int32_t subMesh, bool calculateBounds, std::int32_t baseVertex);
    DO2RUR_METHOD_AS(SetTriangles, void (Mesh::*)(ArrayOf<std::int32_t>*, std::int32_t, bool, std::int32_t))
    void SetTriangles(ListOf<std::int32_t>* triangles, std::int32_t subMesh) { SetTriangles(triangles, subMesh, true, 0); }
    DO2RUR_METHOD_AS(SetTriangles, void (Mesh::*)(ListOf<std::int32_t>*, std::int32_t))
    void SetTriangles(ListOf<std::int32_t>* triangles, std::int32_t subMesh, bool calculateBounds, std::int32_t baseVertex);
    DO2RUR_METHOD_AS(SetTriangles, void (Mesh::*)(ListOf<std::int32_t>*, std::int32_t, bool, std::int32_t))
    void SetTrianglesImpl(std::int32_t subMesh, System::Array* triangles, std::int32_t count, bool calculateBounds, std::int32_t baseVertex)
    {
        // Fixes the topology to 0 and moves it into second place. It makes no access or range
        // check, which is the job of the SetTriangles overloads that call it.
        SetIndicesImpl(subMesh, 0, triangles, count, calculateBounds, baseVertex);
    }
    DO2RUR_METHOD(SetTrianglesImpl)

    // Builds this mesh from the sources' sub-meshes, one after another: into one sub-mesh or one
    // per source, positions moved by the sources' transforms, lightmap coordinates mapped
    // through their scale-offsets when the sources carry lightmap data.
    void CombineMeshes(ArrayOf<CombineInstance>* combine) { CombineMeshesImpl(combine, true, true, false); }
    // With no flags given, the sources are merged into one sub-mesh, their transforms are applied
    // and lightmap data is ignored. Each longer overload exposes one more of these choices, in
    // that order.
    DO2RUR_METHOD_AS(CombineMeshes, void (Mesh::*)(ArrayOf<CombineInstance>*))
    void CombineMeshes(ArrayOf<CombineInstance>* combine, bool mergeSubMeshes) { CombineMeshesImpl(combine, mergeSubMeshes, true, false); }
    DO2RUR_METHOD_AS(CombineMeshes, void (Mesh::*)(ArrayOf<CombineInstance>*, bool))
    void CombineMeshes(ArrayOf<CombineInstance>* combine, bool mergeSubMeshes, bool useMatrices) { CombineMeshesImpl(combine, mergeSubMeshes, useMatrices, false); }
    DO2RUR_METHOD_AS(CombineMeshes, void (Mesh::*)(ArrayOf<CombineInstance>*, bool, bool))
    void CombineMeshes(ArrayOf<CombineInstance>* combine, bool mergeSubMeshes, bool useMatrices, bool hasLightmapData)
    {
        CombineMeshesImpl(combine, mergeSubMeshes, useMatrices, hasLightmapData);
    }
    DO2RUR_METHOD_AS(CombineMeshes, void (Mesh::*)(ArrayOf<CombineInstance>*, bool, bool, bool))
    void CombineMeshesImpl(ArrayOf<CombineInstance>* combine, bool mergeSubMeshes, bool useMatrices, bool hasLightmapData);
    DO2RUR_METHOD(CombineMeshesImpl)

    void Clear() { ClearImpl(true); }
    // Passing true asks the engine to keep the vertex layout while the contents are cleared.
    DO2RUR_METHOD(Clear)
    void RecalculateBounds();
    DO2RUR_METHOD(RecalculateBounds)
    void RecalculateNormals();
    DO2RUR_METHOD(RecalculateNormals)
    void MarkDynamic();
    DO2RUR_METHOD(MarkDynamic)
    void UploadMeshData(bool markNoLongerReadable);
    DO2RUR_METHOD(UploadMeshData)

    System::Array* GetAllocArrayFromChannelImpl(std::int32_t channel, std::int32_t format, std::int32_t dimension);
    // The Impl methods are registered too, yet they hold no access check of their own. C++ code
    // should normally enter through the properties or the list setters.
    DO2RUR_METHOD(GetAllocArrayFromChannelImpl)
    void SetArrayForChannelImpl(std::int32_t channel, std::int32_t format, std::int32_t dimension, System::Array* values, std::int32_t count);
    DO2RUR_METHOD(SetArrayForChannelImpl)
    ArrayOf<std::int32_t>* GetTrianglesImpl(std::int32_t subMesh, bool applyBaseVertex);
    DO2RUR_METHOD(GetTrianglesImpl)
    ArrayOf<std::int32_t>* GetIndicesImpl(std::int32_t subMesh, bool applyBaseVertex);
    DO2RUR_METHOD(GetIndicesImpl)
    void SetIndicesImpl(std::int32_t subMesh, std::int32_t topology, System::Array* values, std::int32_t count, bool calculateBounds,
        std::int32_t baseVertex);
    DO2RUR_METHOD(SetIndicesImpl)
    void PrintErrorCantAccessChannel(std::int32_t channel);
    DO2RUR_METHOD(PrintErrorCantAccessChannel)
    void ClearImpl(bool keepVertexLayout);
    DO2RUR_METHOD(ClearImpl)
    DO2RUR_END

private:
    // Channel type 0 (floats) and the channel's default dimension.
    template<class T>
    ArrayOf<T>* GetAllocArrayFromChannel(std::int32_t channel)
    {
        // Picks the four-argument case by channel: get_uv asks for channel 3 and becomes (3, 0,
        // 2), get_tangents asks for 7 and becomes (7, 0, 4). T has to have that many float
        // components.
        return GetAllocArrayFromChannel<T>(channel, 0, DefaultDimensionForChannel(channel));
    }
    template<class T>
    void SetArrayForChannel(std::int32_t channel, ArrayOf<T>* values)
    {
        // The default dimension is worked out before the access check, so an unknown channel
        // throws even on a mesh that scripts may not access.
        SetArrayForChannel(channel, 0, DefaultDimensionForChannel(channel), values);
    }
    template<class T>
    void SetListForChannel(std::int32_t channel, ListOf<T>* values)
    {
        SetListForChannel(channel, 0, DefaultDimensionForChannel(channel), values);
    }
    // Every typed vertex read ends here. T is not compared with format and dimension, so the
    // caller answers for their agreement.
    template<class T>
    ArrayOf<T>* GetAllocArrayFromChannel(std::int32_t channel, std::int32_t format, std::int32_t dimension)
    {
        // Access comes first because the two empty results differ: an unreadable mesh logs an
        // error, while a readable mesh that lacks the channel is a normal case and stays silent.
        if (!get_canAccess())
        {
            PrintErrorCantAccessChannel(channel);
            return plat::do2rur::NewArray<T>(0);
        }
        if (!HasChannel(channel))
            return plat::do2rur::NewArray<T>(0);
        // Of gives the untyped engine array its element type.
        return ArrayOf<T>::Of(GetAllocArrayFromChannelImpl(channel, format, dimension));
    }
    template<class T>
    void SetArrayForChannel(std::int32_t channel, std::int32_t format, std::int32_t dimension, ArrayOf<T>* values)
    {
        // The cast drops the element type, which the engine learns from format and dimension
        // instead. A null array becomes count 0 and still goes on to the access check.
        SetSizedArrayForChannel(channel, format, dimension, reinterpret_cast<System::Array*>(values), values != nullptr ? values->Length() : 0);
    }
    template<class T>
    void SetListForChannel(std::int32_t channel, std::int32_t format, std::int32_t dimension, ListOf<T>* values)
    {
        // Both conditionals are needed, since a null list has neither a backing array nor a count
        // to read. For a real list the count limits the write to its used part: 10 vertices in an
        // array of 16 send 10.
        SetSizedArrayForChannel(channel, format, dimension, values != nullptr ? reinterpret_cast<System::Array*>(values->_items) : nullptr,
            values != nullptr ? values->Count() : 0);
    }
    // Common end of array and list writes, kept free of templates because the element type no
    // longer matters. HasChannel is not asked, so a write may name a channel the mesh does not
    // have yet.
    void SetSizedArrayForChannel(std::int32_t channel, std::int32_t format, std::int32_t dimension, System::Array* values, std::int32_t count)
    {
        if (!get_canAccess())
        {
            PrintErrorCantAccessChannel(channel);
            return;
        }
        // Null values with count 0 are forwarded, not filtered out, which leaves their meaning to
        // the engine.
        SetArrayForChannelImpl(channel, format, dimension, values, count);
    }
    void PrintErrorCantAccessIndices();
    // Logs the reason for a refusal itself, so callers simply leave when it returns false. The
    // sub-mesh count is asked anew on each call and thus follows changes made through
    // set_subMeshCount.
    bool CheckCanAccessSubmesh(std::int32_t subMesh, bool errorAboutTriangles);
    // These two differ only in the word that the range error uses.
    bool CheckCanAccessSubmeshTriangles(std::int32_t subMesh) { return CheckCanAccessSubmesh(subMesh, true); }
    bool CheckCanAccessSubmeshIndices(std::int32_t subMesh) { return CheckCanAccessSubmesh(subMesh, false); }
};

// Component that links an object to a mesh. It declares no fields: each getter and setter goes to
// the engine, so nothing cached here can go stale.
class MeshFilter : public Component
{
    DO2RUR_CLASS(MeshFilter, Component)
public:
    Mesh* get_sharedMesh();
    DO2RUR_METHOD(get_sharedMesh)
    void set_sharedMesh(Mesh* value);
    DO2RUR_METHOD(set_sharedMesh)
    // The filter's own copy of its mesh, made on first use.
    Mesh* get_mesh();
    // Because reading this property can create a mesh, code that only inspects the data should use
    // get_sharedMesh.
    DO2RUR_METHOD(get_mesh)
    void set_mesh(Mesh* value);
    DO2RUR_METHOD(set_mesh)
    DO2RUR_END
};

// Adds the classes above to the core module's registration.
void RegisterMeshScriptClasses(plat::do2rur::AssemblyBuilder& a);
}
