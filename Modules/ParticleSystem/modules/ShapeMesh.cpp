/*
 * Keeps a private copy of a mesh's vertices and weighted primitives for the shape module and
 * places particles on it. PrepareSurface compares the copy with the current settings; when they
 * differ, or no mesh is held, ResolveMesh finds the mesh, joins its user list and has BuildSurface
 * copy it. The mesh messages later rebuild or drop the copy through that same link. Material tints
 * and the skinned pose are refreshed on top of the built surface, so they must follow the build.
 * EmitFromMesh then works from the copy alone, which has to be prepared beforehand.
 */
#include "Modules/ParticleSystem/modules/ShapeMesh.h"

#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Transform/Transform.h"
#include "Modules/ParticleSystem/modules/ShapeModule.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatMath.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <string>

ShapeMeshSurface::ShapeMeshSurface(MemLabelId label)
    : primitives(label)
    , buckets(label)
    , subMeshColors(label)
    , subMeshOfSlot(label)
    , positions(label)
    , normals(label)
    , colors(label)
{
}

namespace
{
// The type is checked before the cast, so an ID that now belongs to another kind of object gives
// null, just like an ID that finds nothing. The lookup may load the object.
template<class T>
T* Resolve(int32_t instanceID)
{
    Object* object = FindObjectOrLoad(instanceID);
    return object != nullptr && object->IsDerivedFromType(TypeOf<T>()) ? static_cast<T*>(object) : nullptr;
}

// The mesh a shape's source gives, with the source's local bounds.
Mesh* SourceMesh(const ShapeModule& shape, AABB& bounds)
{
    // Callers get a zero box when no source is found. A renderer that is found supplies its own
    // local box, even if it has no mesh.
    bounds = AABB::zero;
    Mesh* mesh = nullptr;
    if (shape.type == ShapeType::MeshRenderer)
    {
        if (MeshRenderer* renderer = Resolve<MeshRenderer>(shape.m_MeshRenderer.GetInstanceID()))
        {
            mesh = Resolve<Mesh>(renderer->GetSharedMeshID());
            renderer->UpdateTransformInfo();
            bounds = renderer->GetLocalAABB();
        }
    }
    else if (shape.type == ShapeType::SkinnedMeshRenderer)
    {
        if (SkinnedMeshRenderer* renderer = Resolve<SkinnedMeshRenderer>(shape.m_SkinnedMeshRenderer.GetInstanceID()))
        {
            mesh = renderer->GetMesh();
            renderer->UpdateTransformInfo();
            bounds = renderer->GetLocalAABB();
        }
    }
    else if ((mesh = Resolve<Mesh>(shape.m_Mesh.GetInstanceID())) != nullptr)
        bounds = mesh->GetBounds();
    return mesh;
}

}

Transform* ShapeRendererTransform(const ShapeModule& shape)
{
    if (!shape.enabled)
        return nullptr;
    Renderer* renderer = nullptr;
    if (shape.type == ShapeType::MeshRenderer)
        renderer = Resolve<MeshRenderer>(shape.m_MeshRenderer.GetInstanceID());
    else if (shape.type == ShapeType::SkinnedMeshRenderer)
        renderer = Resolve<SkinnedMeshRenderer>(shape.m_SkinnedMeshRenderer.GetInstanceID());
    return renderer != nullptr ? renderer->GetLiveTransform() : nullptr;
}

namespace
{
// Tells whether the surface was built from the mesh and settings in use now. It compares the mesh
// by pointer, so vertices edited in place go unnoticed here and are handled by OnMeshChanged. A
// missing source matches an empty surface, which is why PrepareSurface also tests for a null mesh.
bool ReadCurrent(const ShapeModule& shape, const ShapeMeshSurface& surface)
{
    AABB unused;
    return SourceMesh(shape, unused) == surface.mesh && surface.keyUseMaterialIndex == shape.m_UseMeshMaterialIndex &&
           surface.keyMaterialIndex == shape.m_MeshMaterialIndex && surface.keyUseMeshColors == shape.m_UseMeshColors;
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // The cross product's length is the area of the parallelogram, twice the triangle. Corners
    // (0,0,0), (1,0,0) and (0,1,0) give 0.5; corners on one line give 0.
    const Vector3f n = Cross(b - a, c - a);
    return 0.5f * std::sqrt(Dot(n, n));
}

float LineLength(const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = b - a;
    return std::sqrt(Dot(d, d));
}

// The receiver is the owner that ResolveMesh stored in the link. The mesh object is still the same
// one, so its data is copied again without a new lookup.
void OnMeshChanged(Object* receiver, int, MessageData&)
{
    auto* system = static_cast<ParticleSystem*>(receiver);
    system->GetShapeModule().BuildSurface();
}

// Drops the pointer and the copied data together, so that nothing goes on using a mesh that is
// being deleted.
void OnMeshDeleted(Object* receiver, int, MessageData&)
{
    auto* system = static_cast<ParticleSystem*>(receiver);
    system->GetShapeModule().ForgetMesh();
}

uint8_t MultiplyByte(uint8_t a, uint8_t b)
{
    // Gives a * b / 255 rounded to nearest without a division. For 255 and 255, t is 65153, adding
    // t >> 8 gives 65407, and the last shift yields 255; for 128 and 128 the result is 64.
    const uint32_t t = static_cast<uint32_t>(a) * b + 128u;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}
}

void InitializeShapeMeshMessages()
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(TypeOf<ParticleSystem>(), kOnDidModifyMesh, &OnMeshChanged, nullptr);
    handler.RegisterMessageCallback(TypeOf<ParticleSystem>(), kOnDidModifyMeshDelete, &OnMeshDeleted, TypeOf<Mesh>());
}

// Returns the surface to its empty state and leaves the mesh's user list, so the old mesh no
// longer notifies this system. The three key fields stay as they are; PrepareSurface sets them
// when it starts a new surface.
void ShapeModule::ForgetMesh()
{
    surface->link.RemoveFromList();
    surface->mesh = nullptr;
    surface->boundsCenter = surface->boundsExtent = Vector3f(0, 0, 0);
    surface->primitives.clear();
    surface->buckets.clear();
    surface->subMeshColors.clear();
    surface->subMeshOfSlot.clear();
    surface->positions.clear();
    surface->normals.clear();
    surface->colors.clear();
    surface->totalWeight = 0.0f;
    surface->corners = 3;
}

void ShapeModule::ClampMaterialIndex()
{
    if (surface->mesh == nullptr)
        return;
    const int32_t count = static_cast<int32_t>(surface->mesh->GetSubMeshCount());
    // Writes the limited value back into the setting. With three sub-meshes, 7 becomes 2 and -1
    // becomes 0. The inner max covers a mesh without sub-meshes, where an upper limit of -1 would
    // break the precondition of std::clamp.
    m_MeshMaterialIndex = std::clamp(m_MeshMaterialIndex, 0, std::max(count - 1, 0));
}

// Looks up the source mesh, links this system to it and builds the surface. The old link is
// removed first because the node can be in one mesh's list at a time, and the owner is stored in
// it before AddUser, since the message callbacks receive that owner.
void ShapeModule::ResolveMesh(ParticleSystem& owner)
{
    surface->link.RemoveFromList();
    surface->link.SetData(&owner);
    AABB bounds;
    Mesh* mesh = IsMeshShape() ? SourceMesh(*this, bounds) : nullptr;
    surface->mesh = nullptr;
    surface->boundsCenter = surface->boundsExtent = Vector3f(0, 0, 0);
    // The vertex data of an unreadable mesh cannot be copied, so the mesh is treated as missing
    // after the warning.
    if (mesh != nullptr && !mesh->IsReadable())
    {
        const std::string message = std::string("Mesh ") + mesh->GetName() + " requires Read/Write Enabled to be set in the importer to work on the particle system shape module";
        LogString(message.c_str(), 0, "", 1475, 0x200);
        // The setting is dropped, so the warning comes once.
        if (type == ShapeType::Mesh)
            m_Mesh.SetInstanceID(0);
        else if (type == ShapeType::MeshRenderer)
            m_MeshRenderer.SetInstanceID(0);
        else if (type == ShapeType::SkinnedMeshRenderer)
            m_SkinnedMeshRenderer.SetInstanceID(0);
        mesh = nullptr;
    }
    if (mesh != nullptr)
    {
        surface->mesh = mesh;
        surface->boundsCenter = bounds.m_Center;
        surface->boundsExtent = bounds.m_Extent;
        mesh->AddUser(surface->link);
        // Must come before BuildSurface, which skips the sub-meshes that do not match this index.
        ClampMaterialIndex();
    }
    // Runs without a mesh too; it then just clears the primitives and sets the total weight to
    // zero.
    BuildSurface();
}

// Copies the vertex channels, turns the chosen sub-meshes into weighted triangles or lines, sorts
// them by weight and adds the lookup buckets. It uses the mesh already stored in the surface and
// leaves the link and bounds alone, so a change message can call it directly.
void ShapeModule::BuildSurface()
{
    ShapeMeshSurface& s = *surface;
    Mesh* mesh = s.mesh;
    s.primitives.clear();
    s.buckets.clear();
    s.subMeshColors.clear();
    s.subMeshOfSlot.clear();
    s.totalWeight = 0.0f;
    if (mesh == nullptr)
        return;
    const uint32_t vertexCount = mesh->GetVertexCount();
    s.positions.resize_initialized(vertexCount, Vector3f(0, 0, 0));
    // Zero normals stand in for a missing channel: the normal offset then moves nothing and the
    // direction passed on is zero.
    s.normals.resize_initialized(vertexCount, Vector3f(0, 0, 0));
    if (!mesh->IsAvailable(kShaderChannelVertex))
    {
        // Without positions the mesh gives no surface.
        s.mesh = nullptr;
        return;
    }
    if (vertexCount > 0)
        mesh->ExtractPositions(s.positions.data());
    if (vertexCount > 0 && mesh->IsAvailable(kShaderChannelNormal))
        mesh->ExtractNormals(s.normals.data());
    // An empty colour array is what tells EmitFromMesh to use the sub-mesh tints instead of vertex
    // colours.
    s.colors.clear();
    if (m_UseMeshColors && vertexCount > 0 && mesh->IsAvailable(kShaderChannelColor))
    {
        s.colors.resize_initialized(vertexCount, ColorRGBA32(255, 255, 255, 255));
        mesh->ExtractColors32(s.colors.data());
    }
    // Emission indexes the copied arrays without a check, so primitives with an index outside them
    // are left out here.
    const auto vertexOk = [&](uint32_t v) { return v < vertexCount; };
    // Counts the sub-meshes taken, not those in the mesh. If the filter picks sub-mesh 2 alone, it
    // gets slot 0 and subMeshOfSlot[0] is 2.
    uint32_t slot = 0;
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    for (uint32_t sub = 0; sub < mesh->GetSubMeshCount(); ++sub)
    {
        if (m_UseMeshMaterialIndex && static_cast<int32_t>(sub) != m_MeshMaterialIndex)
            continue;
        const int topology = mesh->GetSubMesh(sub).topology;
        if (topology != kPrimitiveTriangles && topology != kPrimitiveTriangleStrip && topology != kPrimitiveLines && topology != kPrimitiveLineStrip)
        {
            // An unusable topology drops the whole mesh.
            ForgetMesh();
            return;
        }
        indices.clear();
        mesh->GetIndices(indices, sub, true);
        // A line passes its second index twice, so the three-corner blending in EmitFromMesh can
        // read index2 for lines as well.
        const auto add = [&](uint32_t a, uint32_t b, uint32_t c, bool line) {
            if (!vertexOk(a) || !vertexOk(b) || !vertexOk(c))
                return;
            const float weight = line ? LineLength(s.positions[a], s.positions[b]) : TriangleArea(s.positions[a], s.positions[b], s.positions[c]);
            s.primitives.push_back({weight, a, b, c, slot});
            s.totalWeight += weight;
        };
        const size_t n = indices.size();
        switch (topology)
        {
        case kPrimitiveTriangles:
            // Written as i + 2 < n because n - 2 would wrap around for short lists. Left-over
            // indices are ignored: five indices make one triangle.
            for (size_t i = 0; i + 2 < n; i += 3)
                add(indices[i], indices[i + 1], indices[i + 2], false);
            s.corners = 3;
            break;
        case kPrimitiveTriangleStrip:
            // Degenerate triangles are skipped; every odd one turns the other way.
            for (size_t i = 0; i + 2 < n; ++i)
            {
                const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
                if (a == b || b == c || a == c)
                    continue;
                // The parity follows the position in the strip, counting the degenerate windows
                // that were skipped, so the winding stays right after a stitch between two strips.
                if (i % 2 == 0)
                    add(a, b, c, false);
                else
                    add(b, a, c, false);
            }
            s.corners = 3;
            break;
        case kPrimitiveLines:
            for (size_t i = 0; i + 1 < n; i += 2)
                add(indices[i], indices[i + 1], indices[i + 1], true);
            s.corners = 2;
            break;
        default:
            for (size_t i = 0; i + 1 < n; ++i)
            {
                if (indices[i] == indices[i + 1])
                    continue;
                // Odd segments are stored end first, and repeated neighbouring indices have
                // already been dropped as zero-length lines.
                if (i % 2 == 0)
                    add(indices[i], indices[i + 1], indices[i + 1], true);
                else
                    add(indices[i + 1], indices[i], indices[i], true);
            }
            s.corners = 2;
            break;
        }
        s.subMeshOfSlot.push_back(sub);
        ++slot;
    }
    // White until the renderer's materials tint them (each update).
    s.subMeshColors.resize_initialized(slot, ColorRGBA32(255, 255, 255, 255));
    // With the heaviest first, a walk over the cumulative weight usually ends early. The stable
    // sort keeps equal weights in mesh order, so a fixed seed picks the same primitives after a
    // rebuild.
    std::stable_sort(s.primitives.begin(), s.primitives.end(), [](const SurfacePrimitive& a, const SurfacePrimitive& b) { return a.weight > b.weight; });
    // Vertex placement picks primitives by count and needs no buckets.
    if (placementMode != 0)
    {
        const size_t buckets = std::min<size_t>(s.primitives.size(), 50);
        float c = 0.0f;
        size_t j = 0;
        for (size_t b = 0; b < buckets; ++b)
        {
            // Bucket b records where a walk for the share b / buckets of the total can begin. Four
            // primitives of weight 1 give thresholds 0, 1, 2, 3 and the buckets {0,0}, {1,1},
            // {2,2}, {3,3}. If all weights are zero, j runs to the end, and PrimitiveByWeight then
            // falls back to primitive 0.
            const float threshold = (s.totalWeight / static_cast<float>(buckets)) * static_cast<float>(b);
            while (j < s.primitives.size() && c + s.primitives[j].weight <= threshold)
                c += s.primitives[j++].weight;
            s.buckets.push_back({c, static_cast<uint32_t>(j)});
        }
    }
}

// Overwrites the copied positions and normals with the renderer's present pose, leaving the
// indices and weights as built. The choice between triangles therefore still follows their
// rest-pose areas, however far the skin stretches them.
void ShapeModule::TakeSkinnedPose()
{
    ShapeMeshSurface& s = *surface;
    SkinnedMeshRenderer* renderer = Resolve<SkinnedMeshRenderer>(m_SkinnedMeshRenderer.GetInstanceID());
    Mesh* mesh = s.mesh;
    // The primitives index the vertices of the mesh they were built from, so a pose of any other
    // mesh would not fit them.
    if (renderer == nullptr || mesh == nullptr || renderer->GetMesh() != mesh)
        return;
    const VertexData& layout = mesh->GetVertexData();
    const ChannelInfo& position = layout.GetChannel(kShaderChannelVertex);
    // The loop below copies three floats at this offset within one interleaved vertex, which needs
    // this layout.
    if (position.stream != 0 || position.format != kVertexFormatFloat || position.dimension < 3)
        return;
    // The current pose, skinned here in the shape's own space (the renderer's skin may be on the
    // device, or not done this frame); without bones or blend shapes the surface keeps the rest pose.
    SkinJobBlock* block = renderer->PrepareSkinForSampling(renderer->GetTransformForRendering().GetWorldToLocalMatrix());
    if (block == nullptr)
        return;
    if (block->boneCount == 0 && block->blendShapeCount == 0)
    {
        // The block has to be released on this path as well as after skinning.
        block->Release();
        return;
    }
    const size_t stride = static_cast<size_t>(block->outStride);
    // The smaller count keeps both the surface arrays and the skinned buffer within range.
    const size_t n = std::min<size_t>(s.positions.size(), static_cast<size_t>(block->vertexCount));
    dynamic_array<uint8_t> skinned(stride * static_cast<size_t>(block->vertexCount), kMemTempAlloc);
    block->output = skinned.data();
    DeformSkinnedMesh(*block);
    // The values needed later are copied out of the block before it is released. The skinned bytes
    // belong to the local array and outlive it.
    const bool normals = block->hasNormals != 0 && s.normals.size() >= n;
    const size_t normalOffset = static_cast<size_t>(block->normalOffset);
    block->Release();
    for (size_t v = 0; v < n; ++v)
    {
        Vector3f p;
        // The output is raw bytes with a run-time stride, so the vector is copied rather than read
        // through a cast pointer.
        std::memcpy(&p, skinned.data() + v * stride + position.offset, sizeof(p));
        s.positions[v] = p;
        if (normals)
        {
            Vector3f q;
            std::memcpy(&q, skinned.data() + v * stride + normalOffset, sizeof(q));
            s.normals[v] = NormalizeSafe(q);
        }
    }
}

// Fills one tint per colour slot from the renderer's material with the slot's sub-mesh index.
// _Color wins over _TintColor; a material with neither, a missing material, or a shape without a
// renderer gives white.
void ShapeModule::UpdateSubMeshColors()
{
    ShapeMeshSurface& s = *surface;
    if (!m_UseMeshColors || s.subMeshColors.empty())
        return;
    static const ShaderLab::FastPropertyName kColor("_Color");
    static const ShaderLab::FastPropertyName kTintColor("_TintColor");
    const Renderer* renderer = nullptr;
    if (type == ShapeType::MeshRenderer)
        renderer = Resolve<MeshRenderer>(m_MeshRenderer.GetInstanceID());
    else if (type == ShapeType::SkinnedMeshRenderer)
        renderer = Resolve<SkinnedMeshRenderer>(m_SkinnedMeshRenderer.GetInstanceID());
    for (size_t slot = 0; slot < s.subMeshColors.size(); ++slot)
    {
        // -1 marks a slot without a sub-mesh and fails the range test below, so the slot stays
        // white.
        const int index = slot < s.subMeshOfSlot.size() ? static_cast<int>(s.subMeshOfSlot[slot]) : -1;
        Material* material = renderer != nullptr && index >= 0 && index < renderer->GetMaterialCount() ? Resolve<Material>(renderer->GetMaterial(index)) : nullptr;
        float c[4] = {1, 1, 1, 1};
        if (material != nullptr && material->HasProperty(kColor.index))
            material->GetColor(kColor.index, c);
        else if (material != nullptr && material->HasProperty(kTintColor.index))
            material->GetColor(kTintColor.index, c);
        s.subMeshColors[slot] = ColorRGBA32::FromColorf(ColorRGBAf(c[0], c[1], c[2], c[3]));
    }
}

// Brings the surface up to date before particles are placed. It rebuilds when the source or a key
// setting has changed, tries again while no mesh is held, and refreshes tints and the skinned pose
// on each call, since those can change without a rebuild.
void ShapeModule::PrepareSurface(ParticleSystem& owner)
{
    if (!enabled || !IsMeshShape())
        return;
    const bool current = ReadCurrent(*this, *surface);
    if (!current || surface->mesh == nullptr)
    {
        if (!current)
        {
            ForgetMesh();
            surface->keyUseMaterialIndex = m_UseMeshMaterialIndex;
            surface->keyMaterialIndex = m_MeshMaterialIndex;
            surface->keyUseMeshColors = m_UseMeshColors;
        }
        ResolveMesh(owner);
    }
    // Comes after any rebuild, which resets the tints to white and the positions to the mesh's
    // own.
    UpdateSubMeshColors();
    if (type == ShapeType::SkinnedMeshRenderer)
        TakeSkinnedPose();
    // Zero total weight means no mesh, or primitives without area or length. Vertex placement
    // ignores weights, so it gives no warning.
    if (surface->totalWeight == 0.0f && placementMode != 0)
        LogString("Particle System is trying to spawn on a mesh with zero surface area", 0, "", 1229, 0x200, owner.GetInstanceID());
}

namespace
{
// The primitive whose share of the cumulative weight holds u.
uint32_t PrimitiveByWeight(const ShapeMeshSurface& s, float u)
{
    const float target = u * s.totalWeight;
    const size_t count = s.primitives.size();
    float c = 0.0f;
    size_t j = 0;
    // Without buckets the walk starts at primitive 0 with nothing summed, which is slower but
    // follows the same rule.
    if (!s.buckets.empty())
    {
        const size_t n = s.buckets.size();
        // Rounding to the nearest bucket can land on either side of the target, hence the walks in
        // both directions. The min is needed because u near 1 rounds up to n.
        const size_t b = std::min(static_cast<size_t>(std::nearbyint(u * static_cast<float>(n))), n - 1);
        c = s.buckets[b].cumulativeWeight;
        j = s.buckets[b].firstPrimitive;
    }
    // The bucket starts past the target, so step back. With four weights of 1 and u 0.4 the target
    // is 1.6 and bucket 2 starts at 2; one step back gives 1, below the target, so primitive 1 is
    // returned.
    if (c > target)
    {
        while (j >= 1)
        {
            c -= s.primitives[j - 1].weight;
            --j;
            if (c < target)
                return static_cast<uint32_t>(j);
        }
        return 0;
    }
    // Walk forward to the primitive that reaches the target. With weights 3 and 0.5 and u 0.9, the
    // target is 3.15: the sum is 3 after the first and 3.5 after the second, so primitive 1 is
    // returned.
    while (j < count)
    {
        c += s.primitives[j].weight;
        if (c >= target)
            return static_cast<uint32_t>(j);
        ++j;
    }
    // Reached if rounding leaves the sum just short of the target, or if the bucket began past the
    // last primitive; primitive 0 is the heaviest one.
    return 0;
}
}

// Places particles in blocks of four. Every mode reduces to a primitive and three corner weights
// per lane, and one shared step then blends position, normal and colour from them. The random
// draws are made for whole blocks, so a partly used last block consumes as many as a full one.
void ShapeModule::EmitFromMesh(const ShapeEmission& e, ParticleBuffer& p)
{
    const ShapeMeshSurface& s = *surface;
    const bool vertexColors = !s.colors.empty();
    const uint32_t count = static_cast<uint32_t>(s.primitives.size());
    for (size_t first = e.start; first < e.end; first += 4)
    {
        float position[3][4], direction[3][4];
        ColorRGBA32 color[4];
        uint32_t d1[4];
        random.Next(d1);
        float u1[4];
        for (int lane = 0; lane < 4; ++lane)
            u1[lane] = XorShift128::ToUnitFloat(d1[lane]);
        float w[3][4];
        uint32_t corner[4] = {0, 0, 0, 0};
        uint32_t primitive[4];
        if (placementMode == 0)
        {
            uint32_t d2[4];
            random.Next(d2);
            for (int lane = 0; lane < 4; ++lane)
            {
                // The modulo gives small and large primitives the same chance. A weight of 1 on
                // one corner and 0 on the others then places the particle on that vertex.
                primitive[lane] = count > 0 ? d1[lane] % count : 0;
                corner[lane] = d2[lane] % static_cast<uint32_t>(s.corners);
                for (int k = 0; k < 3; ++k)
                    w[k][lane] = static_cast<uint32_t>(k) == corner[lane] ? 1.0f : 0.0f;
            }
        }
        else
        {
            for (int lane = 0; lane < 4; ++lane)
                primitive[lane] = PrimitiveByWeight(s, u1[lane]);
            if (placementMode == 1)
            {
                float u2[4];
                random.NextFloat(u2);
                for (int lane = 0; lane < 4; ++lane)
                {
                    // t runs around the outline, one unit per side, so each side of a triangle
                    // gets a third whatever its length. For u2 0.5, t is 1.5 and the weights are
                    // 0, 0.5 and 0.5: the middle of the second side.
                    const float t = 3.0f * u2[lane];
                    w[0][lane] = Clamp01(1.0f - t) + Clamp01(t - 2.0f);
                    w[1][lane] = Clamp01(t) - Clamp01(t - 1.0f);
                    w[2][lane] = Clamp01(t - 1.0f) - Clamp01(t - 2.0f);
                }
            }
            else
            {
                float a[4], b[4];
                random.NextFloat(a);
                random.NextFloat(b);
                for (int lane = 0; lane < 4; ++lane)
                {
                    // Folds the outer half of the unit square back into the triangle, which keeps
                    // the spread even. 0.8 and 0.6 become 0.2 and 0.4, leaving 0.4 for the third
                    // corner.
                    if (a[lane] + b[lane] > 1.0f)
                    {
                        a[lane] = 1.0f - a[lane];
                        b[lane] = 1.0f - b[lane];
                    }
                    w[0][lane] = a[lane];
                    w[1][lane] = b[lane];
                    w[2][lane] = 1.0f - a[lane] - b[lane];
                }
            }
        }
        for (int lane = 0; lane < 4; ++lane)
        {
            const SurfacePrimitive& prim = s.primitives[primitive[lane]];
            const uint32_t v[3] = {prim.index0, prim.index1, prim.index2};
            Vector3f pos(0, 0, 0), normal(0, 0, 0);
            for (int k = 0; k < 3; ++k)
            {
                pos = pos + s.positions[v[k]] * w[k][lane];
                normal = normal + s.normals[v[k]] * w[k][lane];
            }
            // The blended normal is not brought back to unit length, so between diverging normals
            // the offset is a little shorter than the setting.
            pos = pos + normal * m_MeshNormalOffset;
            for (int a = 0; a < 3; ++a)
            {
                position[a][lane] = pos[a];
                direction[a][lane] = normal[a];
            }
            // Vertex colours take precedence; the material tint of the sub-mesh is used when there
            // are none.
            if (vertexColors)
            {
                uint32_t sum[4] = {0, 0, 0, 0};
                for (int k = 0; k < 3; ++k)
                {
                    const uint8_t weight = static_cast<uint8_t>(255.0f * w[k][lane]);
                    for (int c = 0; c < 4; ++c)
                        sum[c] += MultiplyByte(s.colors[v[k]][c], weight);
                }
                // The cap keeps a sum of rounded products from wrapping around when it is narrowed
                // to a byte.
                color[lane] = ColorRGBA32(static_cast<uint8_t>(std::min(sum[0], 255u)), static_cast<uint8_t>(std::min(sum[1], 255u)),
                    static_cast<uint8_t>(std::min(sum[2], 255u)), static_cast<uint8_t>(std::min(sum[3], 255u)));
            }
            else
                color[lane] = prim.subMeshSlot < s.subMeshColors.size() ? s.subMeshColors[prim.subMeshSlot] : ColorRGBA32(255, 255, 255, 255);
        }
        FinishEmissionBlock(e, p, first, position, direction, randomDirectionAmount);
        for (int lane = 0; lane < 4; ++lane)
        {
            const size_t i = first + lane;
            // The last block may extend past the range, and its extra lanes must not touch
            // particles that are not being emitted.
            if (i >= e.end)
                break;
            // Multiplies into the colour already stored, so the particle's start colour is kept
            // and tinted.
            p.color[i] = MultiplyColor32(p.color[i], PackColor32(color[lane]));
        }
    }
}
