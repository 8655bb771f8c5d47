// The native side of the script Mesh and MeshFilter: each internal call resolves its script
// object to the engine object and runs the mesh operation, which checks and logs.
#include "Runtime/Graphics/Mesh/MeshBindings.h"

#include "Runtime/Graphics/Mesh/CombineMeshes.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <algorithm>
#include <cstring>
#include <vector>

using Scripting::ScriptingObjectToNativeOrRaise;

namespace
{
// The two channel numbers that need their own handling here; the remaining ones, 0 and 1 and the
// texture coordinate sets 3 to 6, are written as plain numbers below. 7 is also the highest
// channel GetChannelArray serves.
constexpr int kColorChannel = 2;
constexpr int kTangentChannel = 7;

ScriptingClassPtr CoreClass(const char* name)
{
    return FindClass("ZizavEngine.CoreModule.dll", "ZizavEngine", name);
}

ScriptingClassPtr Int32Class()
{
    return scripting_class_from_name(scripting_get_corlib(), "System", "Int32");
}

// The class comes from a lookup by name, which can yield null. That case raises a script exception
// here, so callers pass a lookup result straight in without testing it.
ScriptingArrayPtr NewArray(ScriptingClassPtr elementClass, int32_t elementSize, uint32_t length)
{
    if (elementClass == nullptr)
        Scripting::RaiseInvalidOperationException("The element class of a mesh array is not registered.");
    return scripting_array_new(elementClass, elementSize, length);
}

// An empty array has no element 0 to take the address of, so it is answered with null just like a
// null array. Callers pair the pointer with a count that is 0 in both cases.
void* Elements(ScriptingArrayPtr array, int32_t elementSize)
{
    return array != nullptr && scripting_array_length(array) != 0 ? scripting_array_element_ptr(array, elementSize, 0) : nullptr;
}

// A count beyond the array's elements would read past them: it is cut to the array.
uint32_t CountWithin(ScriptingArrayPtr array, int32_t count)
{
    // The sign test has to come before the cast below: as an unsigned value, -1 would be huge and
    // the minimum would then pick the whole array. With 6 elements, a count of 10 gives 6, 4 gives
    // 4 and -1 gives 0.
    if (array == nullptr || count <= 0)
        return 0;
    return static_cast<uint32_t>(std::min<uintptr_t>(static_cast<uintptr_t>(count), scripting_array_length(array)));
}

// Copies the values bit for bit into a new Int32 array, both sides being 4 bytes wide. An empty
// list gives an array of length 0, not null.
ScriptingArrayPtr IntArrayOf(const dynamic_array<uint32_t>& values)
{
    ScriptingArrayPtr array = NewArray(Int32Class(), 4, static_cast<uint32_t>(values.size()));
    if (!values.empty())
        memcpy(scripting_array_element_ptr(array, 4, 0), values.data(), values.size() * 4);
    return array;
}

// The one Mesh call that cannot resolve its script object, because no engine object stands behind
// it yet. The mesh is created and reset first, then tied to the wrapper, and told it is loaded
// last, so OnLoaded runs on a mesh that already has its script side.
void Mesh_Internal_Create(ScriptingObjectPtr self)
{
    Mesh* mesh = CreateObjectOfType<Mesh>(kMemBaseObject);
    mesh->Reset();
    Scripting::ConnectScriptingWrapperToObject(self, mesh);
    mesh->OnLoaded(4);
}

ScriptingArrayPtr Mesh_GetAllocArrayFromChannelImpl(ScriptingObjectPtr self, int32_t channel, int32_t format, int32_t dimension)
{
    return ScriptingObjectToNativeOrRaise<Mesh>(self).GetChannelArray(channel, format, dimension);
}

void Mesh_SetArrayForChannelImpl(ScriptingObjectPtr self, int32_t channel, int32_t format, int32_t dimension, ScriptingArrayPtr values,
    int32_t count)
{
    ScriptingObjectToNativeOrRaise<Mesh>(self).SetChannelArray(channel, format, dimension, values, count);
}

ScriptingArrayPtr Mesh_GetTrianglesImpl(ScriptingObjectPtr self, int32_t subMesh, bool applyBaseVertex)
{
    return ScriptingObjectToNativeOrRaise<Mesh>(self).GetTrianglesArray(subMesh, applyBaseVertex);
}

ScriptingArrayPtr Mesh_GetIndicesImpl(ScriptingObjectPtr self, int32_t subMesh, bool applyBaseVertex)
{
    return ScriptingObjectToNativeOrRaise<Mesh>(self).GetIndicesArray(subMesh, applyBaseVertex);
}

void Mesh_SetIndicesImpl(ScriptingObjectPtr self, int32_t subMesh, int32_t topology, ScriptingArrayPtr values, int32_t count,
    bool calculateBounds, int32_t baseVertex)
{
    ScriptingObjectToNativeOrRaise<Mesh>(self).SetIndicesArray(subMesh, topology, values, count, calculateBounds, baseVertex);
}

void Mesh_PrintErrorCantAccessChannel(ScriptingObjectPtr self, int32_t channel)
{
    ScriptingObjectToNativeOrRaise<Mesh>(self).PrintErrorCantAccessChannel(channel);
}

bool Mesh_HasChannel(ScriptingObjectPtr self, int32_t channel)
{
    return ScriptingObjectToNativeOrRaise<Mesh>(self).HasChannel(channel);
}

bool Mesh_get_canAccess(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Mesh>(self).IsReadable();
}

int32_t Mesh_get_vertexCount(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(ScriptingObjectToNativeOrRaise<Mesh>(self).GetVertexCount());
}

int32_t Mesh_get_subMeshCount(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(ScriptingObjectToNativeOrRaise<Mesh>(self).GetSubMeshCount());
}

// The count stays signed on its way to the mesh: cast here, a negative value would look like a
// very large valid count and escape the check.
void Mesh_set_subMeshCount(ScriptingObjectPtr self, int32_t count)
{
    ScriptingObjectToNativeOrRaise<Mesh>(self).SetSubMeshCountChecked(count);
}

// The box is returned through storage the caller provides, not as a return value; the setter below
// likewise reads its box through a pointer.
void Mesh_get_bounds_Injected(ScriptingObjectPtr self, void* out)
{
    Scripting::ValueTo(out, ScriptingObjectToNativeOrRaise<Mesh>(self).GetBounds());
}

void Mesh_set_bounds_Injected(ScriptingObjectPtr self, const void* value)
{
    Mesh& mesh = ScriptingObjectToNativeOrRaise<Mesh>(self);
    mesh.SetBounds(Scripting::ValueFrom<AABB>(value));
}

// Replaces the weights with the whole array; a null array counts as one of no elements. The
// aligned copy lasts only for this call, so SetBoneWeights must not hold on to the pointer it
// gets.
void Mesh_set_boneWeights(ScriptingObjectPtr self, ScriptingArrayPtr weights)
{
    Mesh& mesh = ScriptingObjectToNativeOrRaise<Mesh>(self);
    const uint32_t count = weights != nullptr ? static_cast<uint32_t>(scripting_array_length(weights)) : 0;
    // A script array's elements are only pointer-aligned; the engine's weights want 16 bytes.
    std::vector<BoneWeights4> aligned(count);
    if (count != 0)
        std::memcpy(static_cast<void*>(aligned.data()), Elements(weights, sizeof(BoneWeights4)), count * sizeof(BoneWeights4));
    mesh.SetBoneWeights(aligned.data(), count);
}

// The matrices go through native storage in the same way as the bone weights, and a null array
// likewise passes a count of 0.
void Mesh_set_bindposes(ScriptingObjectPtr self, ScriptingArrayPtr poses)
{
    Mesh& mesh = ScriptingObjectToNativeOrRaise<Mesh>(self);
    const uint32_t count = poses != nullptr ? static_cast<uint32_t>(scripting_array_length(poses)) : 0;
    std::vector<Matrix4x4f> aligned(count);
    if (count != 0)
        std::memcpy(static_cast<void*>(aligned.data()), Elements(poses, sizeof(Matrix4x4f)), count * sizeof(Matrix4x4f));
    mesh.SetBindposes(aligned.data(), count);
}

void Mesh_ClearImpl(ScriptingObjectPtr self, bool keepVertexLayout)
{
    ScriptingObjectToNativeOrRaise<Mesh>(self).Clear(keepVertexLayout);
}

void Mesh_RecalculateBoundsImpl(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<Mesh>(self).RecalculateBoundsAndNotify();
}

void Mesh_RecalculateNormalsImpl(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<Mesh>(self).RecalculateNormals();
}

void Mesh_MarkDynamicImpl(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<Mesh>(self).MarkDynamic();
}

void Mesh_UploadMeshDataImpl(ScriptingObjectPtr self, bool markNoLongerReadable)
{
    ScriptingObjectToNativeOrRaise<Mesh>(self).UploadMeshData(markNoLongerReadable);
}

// The script CombineInstance as the engine reads it: the mesh's instance ID, the sub-mesh
// index, the transform and the two lightmap scale-offsets.
constexpr int32_t kScriptCombineInstanceSize = 104;
// Each offset is the previous one plus the size of the field before it: the ID and the index take
// 4 bytes each, the transform 64 (8 + 64 = 72), and each scale-offset 16 (72 + 16 = 88, 88 + 16 =
// 104, the element size). A change to the script struct's layout must be repeated in all of these
// constants.
constexpr size_t kCombineMeshOffset = 0;
constexpr size_t kCombineSubMeshOffset = 4;
constexpr size_t kCombineTransformOffset = 8;
constexpr size_t kCombineLightmapOffset = 72;
constexpr size_t kCombineRealtimeLightmapOffset = 88;

// Translates the script elements into engine CombineInstance entries, then hands the combining to
// CombineMeshes. A null array raises an exception, while an empty one goes through with no
// entries.
void Mesh_CombineMeshesImpl(ScriptingObjectPtr self, ScriptingArrayPtr combine, bool mergeSubMeshes, bool useMatrices, bool hasLightmapData)
{
    Mesh& destination = ScriptingObjectToNativeOrRaise<Mesh>(self);
    if (combine == nullptr)
        Scripting::RaiseArgumentNullException("combine");
    const uintptr_t count = scripting_array_length(combine);
    dynamic_array<CombineInstance> entries(kMemTempAlloc);
    // Every entry starts from the defaults, which is what the lightmap fields keep when
    // hasLightmapData is false.
    entries.resize_initialized(count, CombineInstance());
    for (uintptr_t i = 0; i < count; ++i)
    {
        // Fields are copied out by byte offset, so the script struct need not match the layout or
        // alignment of the engine's. For i = 1 the element starts at byte 104 and its sub-mesh
        // index is read from byte 108.
        const uint8_t* element = static_cast<const uint8_t*>(scripting_array_element_ptr(combine, kScriptCombineInstanceSize, static_cast<uint32_t>(i)));
        CombineInstance& entry = entries[i];
        int32_t meshID = 0;
        memcpy(&meshID, element + kCombineMeshOffset, sizeof(meshID));
        // Instance ID 0 means no mesh; the entry is still kept, so entries stay in step with the
        // script array.
        entry.mesh = meshID != 0 ? PPtr<Mesh>::FromInstanceID(meshID) : nullptr;
        memcpy(&entry.subMeshIndex, element + kCombineSubMeshOffset, sizeof(entry.subMeshIndex));
        memcpy(entry.transform.m_Data, element + kCombineTransformOffset, sizeof(entry.transform.m_Data));
        if (hasLightmapData)
        {
            memcpy(&entry.lightmapScaleOffset.x, element + kCombineLightmapOffset, 4 * sizeof(float));
            memcpy(&entry.realtimeLightmapScaleOffset.x, element + kCombineRealtimeLightmapOffset, 4 * sizeof(float));
        }
    }
    CombineMeshes(entries.data(), entries.size(), destination, mergeSubMeshes, useMatrices);
}

// Takes the instance ID itself, as the script struct has no engine object to resolve. ID 0 gives
// null without a lookup.
ScriptingObjectPtr CombineInstance_InternalGetMesh(int32_t instanceID)
{
    return instanceID != 0 ? Scripting::ScriptingWrapperFor(PPtr<Mesh>::FromInstanceID(instanceID)) : nullptr;
}

ScriptingObjectPtr MeshFilter_get_sharedMesh(ScriptingObjectPtr self)
{
    return Scripting::ScriptingWrapperFor(ScriptingObjectToNativeOrRaise<MeshFilter>(self).GetSharedMesh());
}

// The filter is required, but the mesh may be null: that assigns instance ID 0, the same value
// that stands for no mesh in the calls above. This function also serves the script's mesh setter.
void MeshFilter_set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    MeshFilter& filter = ScriptingObjectToNativeOrRaise<MeshFilter>(self);
    Mesh* native = Scripting::OptionalOf<Mesh>(mesh);
    filter.SetSharedMesh(native != nullptr ? native->GetInstanceID() : 0);
}

// Differs from get_sharedMesh in asking the filter for its instantiated mesh;
// Mesh::InstantiateForOwner describes the private copy this property is about.
ScriptingObjectPtr MeshFilter_get_mesh(ScriptingObjectPtr self)
{
    return Scripting::ScriptingWrapperFor(ScriptingObjectToNativeOrRaise<MeshFilter>(self).GetInstantiatedMesh());
}
}

// The array is sized by the vertex count before the channel is looked at, so a missing channel
// still gives a full-length array. Colours are handled first and ignore the dimension; for the
// others it picks both the element class and its size.
ScriptingArrayPtr Mesh::GetChannelArray(int channel, int format, int dimension) const
{
    const uint32_t count = GetVertexCount();
    if (channel == kColorChannel)
    {
        if (format != 0)
        {
            ScriptingArrayPtr array = NewArray(CoreClass("Color32"), 4, count);
            if (count != 0 && HasChannel(channel))
                ExtractColors32(static_cast<ColorRGBA32*>(scripting_array_element_ptr(array, 4, 0)));
            return array;
        }
        ScriptingArrayPtr array = NewArray(CoreClass("Color"), 16, count);
        if (count != 0 && HasChannel(channel))
            ExtractColors(static_cast<ColorRGBAf*>(scripting_array_element_ptr(array, 16, 0)));
        return array;
    }
    // The dimension selects the script vector class: 3 gives Vector3 with elements of 4 * 3 = 12
    // bytes. Dimensions with no such class leave the name null, which ends the call below before
    // an array is made.
    const char* name = dimension == 4 ? "Vector4" : dimension == 3 ? "Vector3"
                                                : dimension == 2   ? "Vector2"
                                                                   : nullptr;
    if (name == nullptr || channel < 0 || channel > kTangentChannel)
        return nullptr;
    const int32_t elementSize = 4 * dimension;
    ScriptingArrayPtr array = NewArray(CoreClass(name), elementSize, count);
    // With no vertices there is no first element to point at, and without the channel there is
    // nothing to extract; either way the new array is returned as it is.
    if (count == 0 || !HasChannel(channel))
        return array;
    float* out = static_cast<float*>(scripting_array_element_ptr(array, elementSize, 0));
    // Texture coordinate sets count from 0 while their channels start at 3, so channel 4 reads set
    // 1.
    if (channel >= 3 && channel <= 6)
        ExtractTexCoords(channel - 3, out, dimension);
    else
        ExtractChannelAsFloats(channel, out, static_cast<uint8_t>(dimension));
    return array;
}

// The script-facing overload: it works out the element type and the usable count, then leaves
// checks and messages to the typed setters. Unknown channels are ignored silently.
void Mesh::SetChannelArray(int channel, int format, int dimension, ScriptingArrayPtr values, int32_t count)
{
    switch (channel)
    {
    case 0:
    case 1:
    {
        // Positions and normals are read as three floats, 12 bytes an element, whatever dimension
        // is passed.
        const uint32_t n = CountWithin(values, count);
        const Vector3f* data = static_cast<const Vector3f*>(Elements(values, 12));
        if (channel == 0)
            SetVertices(data, n);
        else
            SetNormals(data, n);
        return;
    }
    case kColorChannel:
        // The format decides how wide an element is, 4 bytes for Color32 and 16 for float colours,
        // so it must agree with the array the script passed.
        if (format != 0)
            SetColors32(static_cast<const ColorRGBA32*>(Elements(values, 4)), CountWithin(values, count));
        else
            SetColors(static_cast<const ColorRGBAf*>(Elements(values, 16)), CountWithin(values, count));
        return;
    case kTangentChannel: SetTangents(static_cast<const Vector4f*>(Elements(values, 16)), CountWithin(values, count)); return;
    case 3:
    case 4:
    case 5:
    case 6:
        // The dimension doubles as the element stride, 8, 12 or 16 bytes, so other values are
        // dropped before they reach the pointer arithmetic. Channel 6 writes set 3.
        if (dimension >= 2 && dimension <= 4)
            SetUVs(channel - 3, static_cast<const float*>(Elements(values, 4 * dimension)), dimension, CountWithin(values, count));
        return;
    default: return;
    }
}

ScriptingArrayPtr Mesh::GetTrianglesArray(int subMesh, bool applyBaseVertex) const
{
    // Gathered in a temporary list first, since the length is known only after conversion: one
    // quad of 4 indices becomes two triangles, 6 indices.
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    // For all sub-meshes applyBaseVertex plays no part, as GetTrianglesAll applies the base
    // vertices itself.
    if (subMesh == -1)
        GetTrianglesAll(triangles);
    else
        GetTriangles(triangles, static_cast<uint32_t>(subMesh), applyBaseVertex);
    return IntArrayOf(triangles);
}

// Gives the indices in the sub-mesh's own topology, with no conversion to triangles: a quad stays
// 4 indices here.
ScriptingArrayPtr Mesh::GetIndicesArray(int subMesh, bool applyBaseVertex) const
{
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    GetIndices(indices, static_cast<uint32_t>(subMesh), applyBaseVertex);
    return IntArrayOf(indices);
}

void Mesh::SetIndicesArray(int subMesh, int topology, ScriptingArrayPtr values, int32_t count, bool calculateBounds, int baseVertex)
{
    if (subMesh == -1)
    {
        // Cutting the mesh down to one sub-mesh must come before the write, so that index 0 exists
        // as the target.
        SetSubMeshCount(1, true);
        subMesh = 0;
    }
    const uint32_t n = CountWithin(values, count);
    // A null array arrives as an empty one.
    static const uint32_t kNone = 0;
    // For an empty input data points at a real variable instead of null; n is 0, so its value does
    // not count as an index.
    const uint32_t* data = n != 0 ? static_cast<const uint32_t*>(Elements(values, 4)) : &kNone;
    // The collision data is marked stale on either path. kIndices16Bit is left out because script
    // indices are 32-bit integers. Without calculateBounds the flags are 4 | 32 = 36, otherwise
    // just 4.
    const uint32_t flags = calculateBounds ? Mesh::kMarkCollisionDirty : Mesh::kMarkCollisionDirty | Mesh::kDontRecalculateBounds;
    // A negative base vertex is raised to 0 before the cast, since -5 would otherwise turn into an
    // offset of over four billion.
    SetIndices(data, n, static_cast<uint32_t>(subMesh), topology, flags, static_cast<uint32_t>(std::max(baseVertex, 0)));
}

// Ties each script method name to its native function. The names must match the script
// declarations exactly, so renaming a method there means changing its string here.
void RegisterMeshInternalCalls()
{
// The cast erases the function's type, so the compiler cannot compare parameter lists with the
// script side; a changed signature has to be updated by hand in both places.
#define MESH_ICALL(Name, Function) scripting_add_internal_call(Name, reinterpret_cast<const void*>(&Function))
    MESH_ICALL("ZizavEngine.Mesh::Internal_Create", Mesh_Internal_Create);
    MESH_ICALL("ZizavEngine.Mesh::GetAllocArrayFromChannelImpl", Mesh_GetAllocArrayFromChannelImpl);
    MESH_ICALL("ZizavEngine.Mesh::SetArrayForChannelImpl", Mesh_SetArrayForChannelImpl);
    MESH_ICALL("ZizavEngine.Mesh::GetTrianglesImpl", Mesh_GetTrianglesImpl);
    MESH_ICALL("ZizavEngine.Mesh::GetIndicesImpl", Mesh_GetIndicesImpl);
    MESH_ICALL("ZizavEngine.Mesh::SetIndicesImpl", Mesh_SetIndicesImpl);
    MESH_ICALL("ZizavEngine.Mesh::PrintErrorCantAccessChannel", Mesh_PrintErrorCantAccessChannel);
    MESH_ICALL("ZizavEngine.Mesh::HasChannel", Mesh_HasChannel);
    MESH_ICALL("ZizavEngine.Mesh::get_canAccess", Mesh_get_canAccess);
    MESH_ICALL("ZizavEngine.Mesh::get_vertexCount", Mesh_get_vertexCount);
    MESH_ICALL("ZizavEngine.Mesh::get_subMeshCount", Mesh_get_subMeshCount);
    MESH_ICALL("ZizavEngine.Mesh::set_subMeshCount", Mesh_set_subMeshCount);
    MESH_ICALL("ZizavEngine.Mesh::get_bounds_Injected", Mesh_get_bounds_Injected);
    MESH_ICALL("ZizavEngine.Mesh::set_bounds_Injected", Mesh_set_bounds_Injected);
    MESH_ICALL("ZizavEngine.Mesh::set_boneWeights", Mesh_set_boneWeights);
    MESH_ICALL("ZizavEngine.Mesh::set_bindposes", Mesh_set_bindposes);
    MESH_ICALL("ZizavEngine.Mesh::ClearImpl", Mesh_ClearImpl);
    MESH_ICALL("ZizavEngine.Mesh::RecalculateBoundsImpl", Mesh_RecalculateBoundsImpl);
    MESH_ICALL("ZizavEngine.Mesh::RecalculateNormalsImpl", Mesh_RecalculateNormalsImpl);
    MESH_ICALL("ZizavEngine.Mesh::MarkDynamicImpl", Mesh_MarkDynamicImpl);
    MESH_ICALL("ZizavEngine.Mesh::UploadMeshDataImpl", Mesh_UploadMeshDataImpl);
    MESH_ICALL("ZizavEngine.Mesh::CombineMeshesImpl", Mesh_CombineMeshesImpl);
    MESH_ICALL("ZizavEngine.CombineInstance::InternalGetMesh", CombineInstance_InternalGetMesh);
    MESH_ICALL("ZizavEngine.MeshFilter::get_sharedMesh", MeshFilter_get_sharedMesh);
    MESH_ICALL("ZizavEngine.MeshFilter::set_sharedMesh", MeshFilter_set_sharedMesh);
    MESH_ICALL("ZizavEngine.MeshFilter::get_mesh", MeshFilter_get_mesh);
    // Registers the same function as set_sharedMesh: assigning either property has the same
    // effect, and only the getters differ.
    MESH_ICALL("ZizavEngine.MeshFilter::set_mesh", MeshFilter_set_sharedMesh);
#undef MESH_ICALL
}
