/*
 * Carries mesh calls from scripts to the engine through internal calls bound by name, and puts
 * access and range checks in front of many of them. Index reads and writes first ask
 * get_canAccess, and the sub-mesh forms also test the sub-mesh number, before reaching
 * GetTrianglesImpl, GetIndicesImpl or SetIndicesImpl. A refused read gives an empty array and a
 * refused write changes nothing, while a bad number given to the static channel helpers throws
 * ArgumentException. No state is kept here between calls, and the closing functions and macros
 * make the three types known to the script runtime.
 */
#include "Scripts/Engine/rendering/Mesh.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/Debug.h"

#include <cstring>
#include <string>

// The wrappers of the mesh internal calls and the checks scripts see before them.
namespace ZizavEngine
{
namespace
{
// Gives an empty string for an object without a name, so the error texts below can be joined
// without a null test.
std::string NameOf(Object* object)
{
    System::String* name = object->get_name();
    return name != nullptr ? name->ToUtf8() : std::string();
}
}

void Mesh::Internal_Create(Mesh* mesh)
{
    // The macro supplies the function pointer icall, typed by its first argument and bound to the
    // engine function in its second. The compiler cannot compare the two, so signature and name
    // must be changed together with the engine side. Instance wrappers pass this explicitly as the
    // first parameter.
    DO2RUR_ICALL(void (*)(Mesh*), "ZizavEngine.Mesh::Internal_Create");
    icall(mesh);
}

bool Mesh::get_canAccess()
{
    DO2RUR_ICALL(bool (*)(Mesh*), "ZizavEngine.Mesh::get_canAccess");
    return icall(this);
}

std::int32_t Mesh::get_vertexCount()
{
    DO2RUR_ICALL(std::int32_t(*)(Mesh*), "ZizavEngine.Mesh::get_vertexCount");
    return icall(this);
}

std::int32_t Mesh::get_subMeshCount()
{
    DO2RUR_ICALL(std::int32_t(*)(Mesh*), "ZizavEngine.Mesh::get_subMeshCount");
    return icall(this);
}

void Mesh::set_subMeshCount(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(Mesh*, std::int32_t), "ZizavEngine.Mesh::set_subMeshCount");
    icall(this, value);
}

Bounds Mesh::get_bounds()
{
    // The struct travels through a pointer rather than as a return value: the engine fills the
    // local, which starts zeroed so that its contents are defined before the call.
    DO2RUR_ICALL(void (*)(Mesh*, void*), "ZizavEngine.Mesh::get_bounds_Injected");
    Bounds value {};
    icall(this, &value);
    return value;
}

void Mesh::set_bounds(Bounds value)
{
    // Passes the address of the by-value parameter, which is valid only until this method returns.
    DO2RUR_ICALL(void (*)(Mesh*, const void*), "ZizavEngine.Mesh::set_bounds_Injected");
    icall(this, &value);
}

bool Mesh::HasChannel(std::int32_t channel)
{
    DO2RUR_ICALL(bool (*)(Mesh*, std::int32_t), "ZizavEngine.Mesh::HasChannel");
    return icall(this, channel);
}

void Mesh::set_boneWeights(ArrayOf<BoneWeight>* value)
{
    DO2RUR_ICALL(void (*)(Mesh*, ArrayOf<BoneWeight>*), "ZizavEngine.Mesh::set_boneWeights");
    icall(this, value);
}

void Mesh::set_bindposes(ArrayOf<Matrix4x4>* value)
{
    DO2RUR_ICALL(void (*)(Mesh*, ArrayOf<Matrix4x4>*), "ZizavEngine.Mesh::set_bindposes");
    icall(this, value);
}

Mesh::ArrayOf<std::int32_t>* Mesh::get_triangles()
{
    if (!get_canAccess())
    {
        // The script gets a logged error and an array of length 0, so code looping over the result
        // simply does nothing.
        PrintErrorCantAccessIndices();
        return plat::do2rur::NewArray<std::int32_t>(0);
    }
    // Sub-mesh -1 asks for the whole mesh. It goes straight to the Impl call because
    // CheckCanAccessSubmesh would reject a negative number.
    return GetTrianglesImpl(-1, true);
}

void Mesh::set_triangles(ArrayOf<std::int32_t>* value)
{
    if (!get_canAccess())
    {
        PrintErrorCantAccessIndices();
        return;
    }
    // A null array is passed on with count 0 instead of being refused. The remaining arguments
    // select the whole mesh (-1), recalculate the bounds and add no base vertex.
    SetIndicesImpl(-1, 0, reinterpret_cast<System::Array*>(value), value != nullptr ? value->Length() : 0, true, 0);
}

Mesh::ArrayOf<std::int32_t>* Mesh::GetIndices(std::int32_t subMesh, bool applyBaseVertex)
{
    // Unlike get_triangles, this needs a real sub-mesh number; the check has already logged the
    // reason when it fails.
    if (!CheckCanAccessSubmeshIndices(subMesh))
        return plat::do2rur::NewArray<std::int32_t>(0);
    return GetIndicesImpl(subMesh, applyBaseVertex);
}

void Mesh::SetTriangles(ArrayOf<std::int32_t>* triangles, std::int32_t subMesh, bool calculateBounds, std::int32_t baseVertex)
{
    if (!CheckCanAccessSubmeshTriangles(subMesh))
        return;
    SetIndicesImpl(subMesh, 0, reinterpret_cast<System::Array*>(triangles), triangles != nullptr ? triangles->Length() : 0, calculateBounds,
        baseVertex);
}

void Mesh::SetTriangles(ListOf<std::int32_t>* triangles, std::int32_t subMesh, bool calculateBounds, std::int32_t baseVertex)
{
    if (!CheckCanAccessSubmeshTriangles(subMesh))
        return;
    // Count() is passed, not the backing array's length, because a list can have spare room: six
    // indices held in an array of eight must send 6, or two stale entries would be read as
    // indices.
    SetTrianglesImpl(subMesh, triangles != nullptr ? reinterpret_cast<System::Array*>(triangles->_items) : nullptr,
        triangles != nullptr ? triangles->Count() : 0, calculateBounds, baseVertex);
}

void Mesh::SetUVs(std::int32_t channel, ListOf<Vector2>* uvs)
{
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295 and fails just
    // as 4 does. Checking here means a bad set is logged, where GetUVChannel would throw.
    if (static_cast<std::uint32_t>(channel) > 3)
    {
        Debug::LogError(System::String::New("The uv index is invalid (must be in [0..3])"));
        return;
    }
    SetListForChannel(GetUVChannel(channel), uvs);
}

// Gives the number of components per vertex used with format 0: three for positions and normals,
// two for texture coordinates, four for colours and tangents. Channels outside 0 to 7 throw.
std::int32_t Mesh::DefaultDimensionForChannel(std::int32_t channel)
{
    if (channel == 0 || channel == 1)
        return 3;
    if (channel >= 3 && channel <= 6)
        return 2;
    if (channel == 2 || channel == 7)
        return 4;
    // Throw must not come back, since no return value follows it.
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", "Unknown vertex channel"));
}

std::int32_t Mesh::GetUVChannel(std::int32_t uvIndex)
{
    if (static_cast<std::uint32_t>(uvIndex) > 3)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", "GetUVChannel called for bad uvIndex"));
    // Texture sets sit side by side from channel 3, so set 0 maps to 3 and set 3 to 6.
    return 3 + uvIndex;
}

void Mesh::RecalculateBounds()
{
    // The two Recalculate methods log a refusal, whereas MarkDynamic and UploadMeshData return
    // silently.
    if (!get_canAccess())
    {
        Debug::LogError(System::String::New(("Not allowed to call RecalculateBounds() on mesh '" + NameOf(this) + "'").c_str()));
        return;
    }
    DO2RUR_ICALL(void (*)(Mesh*), "ZizavEngine.Mesh::RecalculateBoundsImpl");
    icall(this);
}

void Mesh::RecalculateNormals()
{
    if (!get_canAccess())
    {
        Debug::LogError(System::String::New(("Not allowed to call RecalculateNormals() on mesh '" + NameOf(this) + "'").c_str()));
        return;
    }
    DO2RUR_ICALL(void (*)(Mesh*), "ZizavEngine.Mesh::RecalculateNormalsImpl");
    icall(this);
}

void Mesh::MarkDynamic()
{
    if (!get_canAccess())
        return;
    DO2RUR_ICALL(void (*)(Mesh*), "ZizavEngine.Mesh::MarkDynamicImpl");
    icall(this);
}

void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    if (!get_canAccess())
        return;
    DO2RUR_ICALL(void (*)(Mesh*, bool), "ZizavEngine.Mesh::UploadMeshDataImpl");
    icall(this, markNoLongerReadable);
}

// The array comes back untyped; format and dimension decide what it holds, so the caller must pick
// a pair that matches the element type it casts to.
System::Array* Mesh::GetAllocArrayFromChannelImpl(std::int32_t channel, std::int32_t format, std::int32_t dimension)
{
    DO2RUR_ICALL(System::Array * (*)(Mesh*, std::int32_t, std::int32_t, std::int32_t), "ZizavEngine.Mesh::GetAllocArrayFromChannelImpl");
    return icall(this, channel, format, dimension);
}

// count says how many elements of values to use and may be smaller than the array's length when
// the data comes from a list.
void Mesh::SetArrayForChannelImpl(std::int32_t channel, std::int32_t format, std::int32_t dimension, System::Array* values, std::int32_t count)
{
    DO2RUR_ICALL(void (*)(Mesh*, std::int32_t, std::int32_t, std::int32_t, System::Array*, std::int32_t), "ZizavEngine.Mesh::SetArrayForChannelImpl");
    icall(this, channel, format, dimension, values, count);
}

Mesh::ArrayOf<std::int32_t>* Mesh::GetTrianglesImpl(std::int32_t subMesh, bool applyBaseVertex)
{
    DO2RUR_ICALL(System::Array * (*)(Mesh*, std::int32_t, bool), "ZizavEngine.Mesh::GetTrianglesImpl");
    return ArrayOf<std::int32_t>::Of(icall(this, subMesh, applyBaseVertex));
}

Mesh::ArrayOf<std::int32_t>* Mesh::GetIndicesImpl(std::int32_t subMesh, bool applyBaseVertex)
{
    DO2RUR_ICALL(System::Array * (*)(Mesh*, std::int32_t, bool), "ZizavEngine.Mesh::GetIndicesImpl");
    return ArrayOf<std::int32_t>::Of(icall(this, subMesh, applyBaseVertex));
}

// Single exit for index writes: the array, list and whole-mesh setters all end here, with topology
// 0 for triangle lists.
void Mesh::SetIndicesImpl(std::int32_t subMesh, std::int32_t topology, System::Array* values, std::int32_t count, bool calculateBounds,
    std::int32_t baseVertex)
{
    DO2RUR_ICALL(void (*)(Mesh*, std::int32_t, std::int32_t, System::Array*, std::int32_t, bool, std::int32_t), "ZizavEngine.Mesh::SetIndicesImpl");
    icall(this, subMesh, topology, values, count, calculateBounds, baseVertex);
}

void Mesh::PrintErrorCantAccessChannel(std::int32_t channel)
{
    DO2RUR_ICALL(void (*)(Mesh*, std::int32_t), "ZizavEngine.Mesh::PrintErrorCantAccessChannel");
    icall(this, channel);
}

void Mesh::ClearImpl(bool keepVertexLayout)
{
    DO2RUR_ICALL(void (*)(Mesh*, bool), "ZizavEngine.Mesh::ClearImpl");
    icall(this, keepVertexLayout);
}

void Mesh::PrintErrorCantAccessIndices()
{
    Debug::LogError(System::String::New(("Not allowed to access triangles/indices on mesh '" + NameOf(this) + "' (isReadable is false; Read/Write must be enabled in import settings)").c_str()));
}

// Access is tested before the range, so an unreadable mesh reports that reason whatever number was
// given. With two sub-meshes, 0 and 1 pass while -1 and 2 are logged and refused.
// errorAboutTriangles changes only the wording of the range error.
bool Mesh::CheckCanAccessSubmesh(std::int32_t subMesh, bool errorAboutTriangles)
{
    if (!get_canAccess())
    {
        PrintErrorCantAccessIndices();
        return false;
    }
    if (subMesh >= 0 && subMesh < get_subMeshCount())
        return true;
    const std::string message = std::string("Failed getting ") + (errorAboutTriangles ? "triangles" : "indices") +
                                ". Submesh index is out of bounds.";
    Debug::LogError(System::String::New(message.c_str()), this);
    return false;
}

Mesh* MeshFilter::get_sharedMesh()
{
    DO2RUR_ICALL(Mesh * (*)(MeshFilter*), "ZizavEngine.MeshFilter::get_sharedMesh");
    return icall(this);
}

void MeshFilter::set_sharedMesh(Mesh* value)
{
    DO2RUR_ICALL(void (*)(MeshFilter*, Mesh*), "ZizavEngine.MeshFilter::set_sharedMesh");
    icall(this, value);
}

Mesh* MeshFilter::get_mesh()
{
    DO2RUR_ICALL(Mesh * (*)(MeshFilter*), "ZizavEngine.MeshFilter::get_mesh");
    return icall(this);
}

void MeshFilter::set_mesh(Mesh* value)
{
    DO2RUR_ICALL(void (*)(MeshFilter*, Mesh*), "ZizavEngine.MeshFilter::set_mesh");
    icall(this, value);
}

void Mesh::CombineMeshesImpl(ArrayOf<CombineInstance>* combine, bool mergeSubMeshes, bool useMatrices, bool hasLightmapData)
{
    DO2RUR_ICALL(void (*)(Mesh*, ArrayOf<CombineInstance>*, bool, bool, bool), "ZizavEngine.Mesh::CombineMeshesImpl");
    icall(this, combine, mergeSubMeshes, useMatrices, hasLightmapData);
}

void CombineInstance::set_mesh(Mesh* value)
{
    // op_Equality also matches a destroyed object, which a plain pointer test would miss. Id 0
    // then stands for no mesh, and GetInstanceID is reached only for a live one.
    m_MeshInstanceID = Object::op_Equality(value, nullptr) ? 0 : value->GetInstanceID();
}

// Turns the stored id back into an object. get_mesh calls this each time, so the struct itself
// never holds a pointer to the mesh.
Mesh* CombineInstance::InternalGetMesh(std::int32_t instanceID)
{
    DO2RUR_ICALL(Mesh * (*)(std::int32_t), "ZizavEngine.CombineInstance::InternalGetMesh");
    return icall(instanceID);
}

void RegisterMeshScriptClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<CombineInstance>().Reg<Mesh>().Reg<MeshFilter>();
}
}

// Ties each C++ type to its assembly, namespace and class name. The lines stand outside the
// namespace, hence the qualified type names, and cover the same three types that are registered
// above.
DO2RUR_DEFINE(ZizavEngine::CombineInstance, "ZizavEngine.CoreModule.dll", "ZizavEngine", "CombineInstance")
DO2RUR_DEFINE(ZizavEngine::Mesh, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Mesh")
DO2RUR_DEFINE(ZizavEngine::MeshFilter, "ZizavEngine.CoreModule.dll", "ZizavEngine", "MeshFilter")
