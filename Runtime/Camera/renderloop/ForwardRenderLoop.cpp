/*
 * Draws a camera's objects through the forward lighting path. A list of render objects is sorted,
 * each object is given a subshader and its lights, and its accepted shader passes become entries
 * that a job sorts and the device's draw jobs then walk in ranges, batching neighbours of equal
 * state. One counted loop object carries all of this from the main thread to the jobs. Its arrays
 * must be complete before the sort is scheduled, because the sort job holds raw pointers into
 * them. Shadow receivers are collected while the objects are built, shadow maps are rendered
 * before the draw jobs start, and the loop is released only when the sort is over.
 */
#include "Runtime/Camera/renderloop/ForwardRenderLoop.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/drawing/DrawBatcher.h"
#include "Runtime/Camera/drawing/ForwardInstancing.h"
#include "Runtime/Camera/lights/ForwardLights.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/drawing/LODFadeParameters.h"
#include "Runtime/Camera/probes/LightProbeSampling.h"
#include "Runtime/Camera/lights/LightColorBindings.h"
#include "Runtime/Camera/lights/LightmapParameters.h"
#include "Runtime/Camera/drawing/MeshBatching.h"
#include "Runtime/Camera/drawing/PassSelection.h"
#include "Runtime/Camera/renderloop/PerObjectDrawStates.h"
#include "Runtime/Camera/probes/ProbeShaderParameters.h"
#include "Runtime/Camera/probes/ProxyVolumeParameters.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/renderloop/RenderLoopContext.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Camera/shadows/ShadowCulling.h"
#include "Runtime/Camera/shadows/ShadowMapRendering.h"
#include "Runtime/Camera/culling/SharedRenderData.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/GfxDevice/InstancingCaps.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/ShaderLab/GrabPass.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Camera/lights/LightmapSource.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Shaders/ShaderLab/Material.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Only mode 1 turns on the coarse distance step in CompareBatchingAndState; with other modes the
// distance of opaque objects decides only late, between passes whose state and mesh agree.
bool UsesOpaqueDistanceBuckets(const Camera& camera)
{
    return camera.GetOpaqueSortMode() == 1;
}

namespace
{
// Ordinary renderers have no tie-break of their own and answer 0, so at equal queue and distance
// they go ahead of an intermediate renderer with a positive value.
uint16_t SortTieBreakOf(const RenderNodeQueue& nodes, const RenderObjectEntry& entry)
{
    const IntermediateRenderer* intermediate = nodes.nodes[size_t(entry.node)].intermediate;
    return intermediate != nullptr ? intermediate->GetSortTieBreak() : 0;
}
}

// Orders by queue, then by distance: opaque queues near to far, later queues far to near. With
// distances -5 and -20, the object at -5 comes first in an opaque queue and last in a transparent
// one. The sort is stable, so full ties keep the order of the incoming list, and that order goes
// on to become the object index, the last tie-break of the pass comparators.
void SortRenderObjects(const RenderNodeQueue& nodes, dynamic_array<RenderObjectEntry>& list)
{
    std::stable_sort(list.begin(), list.end(), [&](const RenderObjectEntry& a, const RenderObjectEntry& b) {
        if (a.renderQueue != b.renderQueue)
            return a.renderQueue < b.renderQueue;
        // A larger sort distance is nearer.
        if (a.sortDistance != b.sortDistance)
            return a.renderQueue <= kForwardOpaqueQueueLast ? a.sortDistance > b.sortDistance : a.sortDistance < b.sortDistance;
        return SortTieBreakOf(nodes, a) < SortTieBreakOf(nodes, b);
    });
}

// The range check guards the lookup in the tag table: a light mode outside it, such as -1, can't
// be switched off by a material, and neither can anything when there is no material data.
bool MaterialDisablesLightMode(const SharedMaterialData* material, int lightMode)
{
    return material != nullptr && lightMode >= 0 && lightMode < ShaderLab::kLightModeCount &&
           std::find(material->disabledPasses.begin(), material->disabledPasses.end(), ShaderLab::LightModeTagIDs[lightMode]) != material->disabledPasses.end();
}

// A vertex-lit object takes Always passes and exactly one of the two vertex kinds, chosen by
// whether it is lightmapped. A forward object takes Always and base passes, and additive ones
// under a condition.
bool IsForwardPassAccepted(int lightMode, bool vertexLit, bool hasAdditionalPixelLights, bool lightmapped)
{
    if (vertexLit)
        return lightMode == ShaderLab::kLightModeAlways || lightMode == (lightmapped ? ShaderLab::kLightModeVertexLM : ShaderLab::kLightModeVertex);
    // An additive pass is drawn once per additional pixel light, so with none of them it would
    // make no draw and is left out before sorting.
    if (lightMode == ShaderLab::kLightModeForwardAdd)
        return hasAdditionalPixelLights;
    return lightMode == ShaderLab::kLightModeAlways || lightMode == ShaderLab::kLightModeForwardBase;
}

namespace
{
// Restricts drawing to a local light's screen rectangle within the camera's viewport.
void SetLightScissor(GfxDevice& device, const ActiveLightRecord& light)
{
    const RectInt viewport = device.GetViewport();
    const Rectf& r = light.screenRects[0];
    RectInt scissor;
    // The near edges are rounded down and the far edges up, so that partly covered pixels stay
    // inside. With a viewport at x 10 and 100 wide, and a rectangle from 0.255 to 0.755, the left
    // edge is 10 + 25 = 35 and the width is 76 + 10 - 35 = 51, which covers pixels 35 to 85.
    scissor.x = viewport.x + int(std::floor(r.x * float(viewport.width)));
    scissor.y = viewport.y + int(std::floor(r.y * float(viewport.height)));
    scissor.width = int(std::ceil((r.x + r.width) * float(viewport.width))) + viewport.x - scissor.x;
    scissor.height = int(std::ceil((r.y + r.height) * float(viewport.height))) + viewport.y - scissor.y;
    device.SetScissorRect(scissor);
}

// The subshader the forward loop draws a material with, by the shader's table of subshaders per
// path: its forward one, else (and always on a vertex-lit camera) its vertex-lit one for a
// lightmapped or an unlit object, which is drawn the vertex-lit way. Null when the shader has
// none for the path.
ShaderLab::SubShader* ForwardSubShader(const Material& material, bool vertexLitPath, bool lightmapped, int* index, bool* forward)
{
    Shader* shader = material.GetShader();
    ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return nullptr;
    *index = vertexLitPath ? -1 : runtime->GetPathSubShader(2);
    *forward = *index != -1;
    // The forward flag is settled before this fallback, so it tells the caller which kind of
    // subshader it got. Slot 2 of the table is the forward path, slot 1 the lightmapped vertex-lit
    // one and slot 0 the one without a lightmap; -1 means the shader has none.
    if (*index == -1)
        *index = runtime->GetPathSubShader(lightmapped ? 1 : 0);
    // The fallback can come back as -1 too, so the index is checked before it is used. On null the
    // index is of no use to the caller.
    if (*index < 0 || *index >= runtime->GetSubShaderCount())
        return nullptr;
    return &runtime->GetSubShader(*index);
}

void BuildObjectLights(const SharedRenderData& shared, int nodeIndex, const ObjectLightRequest& request, std::vector<LightCandidate>& candidates,
    ForwardObjectLights& lights)
{
    const ActiveLightList& activeLights = shared.activeLights;
    const RenderNode& node = shared.renderNodes.nodes[size_t(nodeIndex)];
    // A node the camera's lists left out is drawn with forward lights all the same.
    if (!shared.lightLists.Copy(nodeIndex, candidates))
        GatherLightCandidates(activeLights, node, candidates);
    BuildForwardLightBlock(activeLights, candidates.data(), int(candidates.size()), int(node.layer), node.worldAABB, request, lights);
    // These are the values of an object without probes: an occlusion of one darkens nothing.
    // AddLightProbes replaces them later for objects that qualify, so it has to run after this
    // function.
    lights.lightProbe = false;
    lights.probeMode = 0;
    lights.probeOcclusion = Vector4f(1, 1, 1, 1);
}

// How the loop's objects fade from realtime to baked shadows: only where the scene keeps a
// shadow mask and the quality level draws realtime shadows up to the shadow distance
// ("shadowmaskMode" 1), by their distance from the camera.
struct ObjectShadowFadeSetup
{
    bool byDistance = false;
    Vector3f cameraPosition;
    ShadowFade fade;
};

ObjectShadowFadeSetup MakeObjectShadowFadeSetup(const Camera& camera)
{
    ObjectShadowFadeSetup setup;
    const LightmapSource* lightmaps = FindLightmapSource();
    const QualitySettings* quality = FindQualitySettings();
    if (lightmaps == nullptr || !lightmaps->GetUseShadowmask() || quality == nullptr || quality->GetCurrent().shadowmaskMode != 1)
        return setup;
    // When this answers false, byDistance stays off and the other two members are not read.
    setup.byDistance = GetCameraShadowFade(camera, setup.fade, setup.cameraPosition);
    return setup;
}

// The share of the object's probe occlusion its realtime shadows take over: all of it for an
// object lit through a proxy volume, none without the distance fade.
float ObjectShadowFade(const ObjectShadowFadeSetup& setup, const RenderNode& node)
{
    // This test comes first, so an object in a proxy volume gets the full share even where no
    // distance fade is in force.
    if (node.proxyVolumeIndex != -1)
        return 1.0f;
    if (!setup.byDistance)
        return 0.0f;
    return ComputeObjectShadowFade(setup.fade.shadowDistance, setup.fade.fadeDistance, Magnitude(node.worldAABB.m_Center - setup.cameraPosition));
}

// A renderer that blends light probes and has no baked lightmap takes the scene's probes over the
// cell its node was given (for forward passes, the only ones that read them); one lit by a fixed
// probe takes that probe wherever it stands. The cell's occlusion is lifted by the object's
// shadow fade, where its realtime shadows stand in for the baked ones.
void AddLightProbes(const ObjectLightingContext& context, const RenderNode& node, float shadowFade, ForwardObjectLights& lights)
{
    const int mode = GetNodeLightmapMode(context, node, 1);
    // Each early return leaves the lights as BuildObjectLights set them, so the object draws in
    // ambient mode with an occlusion of one.
    if (mode != 4 && mode != 6)
        return;
    const LightProbes* probes = GetLightProbes();
    if (probes == nullptr || probes->GetData().GetNumProbes() == 0)
        return;
    SphericalHarmonicsL2 probeSH;
    // For a fixed probe the tetrahedron's index names a single probe and not a cell. Its occlusion
    // is taken as it is, without the lift by the shadow fade.
    if ((node.rendererFlags & Renderer::kFixedLightProbeBit) != 0)
    {
        SampleProbeSH(*probes, node.tetrahedron.index, SceneProbeMode(*probes), probeSH);
        lights.probeOcclusion = ProbeOcclusionAtProbe(*probes, node.tetrahedron.index);
    }
    else
    {
        // A negative index means the node has no cell to interpolate in.
        if (node.tetrahedron.index < 0)
            return;
        InterpolateProbeSH(*probes, node.tetrahedron, SceneProbeMode(*probes), probeSH);
        const Vector4f o = InterpolateProbeOcclusion(*probes, node.tetrahedron);
        // An occlusion of 0.3 with a fade of 0.5 becomes 0.8. With a fade of 1, every channel that
        // isn't negative ends at 1, so the baked occlusion no longer darkens the object.
        auto lift = [shadowFade](float channel) { return std::clamp(channel + shadowFade, 0.0f, 1.0f); };
        lights.probeOcclusion = Vector4f(lift(o.x), lift(o.y), lift(o.z), lift(o.w));
    }
    // The probe is added to the coefficients already there, not put in their place. Setting
    // lightProbe is what makes ProbeModeOf choose the baked mode for the base pass.
    lights.sh += probeSH;
    lights.lightProbe = true;
}

}

namespace
{
// An entry of the loop's list with what the loop reads of its node's slot.
struct ForwardObjectEntry
{
    RenderObjectEntry object;
    Renderer* renderer = nullptr;
    IntermediateRenderer* intermediate = nullptr;
    Material* material = nullptr;
    int materialIndex = 0;
    int queue = 0;
    int nodeIndex = 0;
};

ForwardObjectEntry ResolveForwardObject(const RenderNodeQueue& nodes, const RenderObjectEntry& object)
{
    const RenderNode& node = nodes.nodes[size_t(object.node)];
    ForwardObjectEntry entry;
    entry.object = object;
    // At most one of the two renderer pointers is set. The draw job picks its path by the
    // intermediate one, and the preparation skips a node without draw callbacks only if the
    // ordinary one is set.
    entry.renderer = node.intermediate == nullptr ? node.renderer : nullptr;
    entry.intermediate = node.intermediate;
    entry.material = node.materials[object.materialSlot].material;
    entry.materialIndex = object.materialSlot;
    entry.queue = object.renderQueue;
    entry.nodeIndex = object.node;
    return entry;
}

// Registers the grab textures that the objects' subshaders name. It has to run before
// AddObjectPasses, which looks each name up in this cache to decide whether a grab pass is marked
// as grabbed.
void PrepareForwardGrabs(const Camera& camera, const RenderNodeQueue& nodes, const dynamic_array<ForwardObjectEntry>& entries, bool vertexLitPath,
    ShaderLab::GrabCache& grabs)
{
    ShaderLab::GrabCamera grabCamera;
    camera.FillGrabCamera(grabCamera);
    const ShaderLab::SubShader* previous = nullptr;
    for (const ForwardObjectEntry& entry : entries)
    {
        int subShaderIndex = 0;
        bool forward = false;
        // Index values 0xFFFE and 0xFFFF mean that the node has no lightmap; anything below is a
        // lightmap index. The same test is repeated wherever a subshader or the lighting flags are
        // chosen, and these places must agree.
        const bool lightmapped = nodes.nodes[size_t(entry.nodeIndex)].lightmapIndex < 0xFFFEu;
        const ShaderLab::SubShader* subShader = ForwardSubShader(*entry.material, vertexLitPath, lightmapped, &subShaderIndex, &forward);
        // Skips only direct repeats: a subshader that returns after a different one is walked
        // again. As the search starts from null, an object without a subshader at the head of the
        // list is skipped here as well.
        if (subShader == previous)
            continue;
        previous = subShader;
        for (int pass = 0; subShader != nullptr && pass < subShader->GetPassCount(); ++pass)
            if (subShader->GetPass(pass)->GetKind() == ShaderLab::kPassGrab)
                ShaderLab::GrabPass::Prepare(grabs, subShader->GetPass(pass)->GetGrabTextureName(), grabCamera, GetGlobalShaderProperties());
    }
}
}

namespace
{
// Compares unsigned values: -1, 0 or 1.
template<class T>
int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Sort distances in a total order: a distance of no number (an object placed at NaN) counts as
// at the camera, or the sort would meet cycles and read past its entries.
float SortableDistance(float distance)
{
    return std::isnan(distance) ? 0.0f : distance;
}

// The static-batch rule and the state rules both comparators share; 0 when they agree.
int CompareBatchingAndState(const ForwardPassEntry& a, const ForwardPassEntry& b, const ForwardSortObject& x, const ForwardSortObject& y, bool distanceBuckets)
{
    // Static-batched objects go ahead of all others, so their runs are not broken up by objects
    // that can't join them.
    const bool xStatic = x.staticBatchSubMeshCount != 0;
    const bool yStatic = y.staticBatchSubMeshCount != 0;
    if (xStatic != yStatic)
        return xStatic ? -1 : 1;
    // Two static objects are settled entirely in this branch. Sorting by material, mesh and first
    // submesh makes neighbouring pieces of one combined mesh neighbours in the list too; distance,
    // lightmap and shader are not looked at.
    if (xStatic)
    {
        if (int c = Order(x.materialWord, y.materialWord))
            return c;
        if (int c = Order(x.meshSortValue, y.meshSortValue))
            return c;
        return Order(x.staticBatchFirstSubMesh, y.staticBatchFirstSubMesh);
    }
    if (distanceBuckets)
    {
        const float xDistance = SortableDistance(x.sortDistance), yDistance = SortableDistance(y.sortDistance);
        // The top byte of a float holds its sign and the upper seven bits of its exponent, so each
        // bucket spans a factor of four. Distances from -2 to just short of -8 share the byte
        // 0xC0, while -8 gives 0xC1 and sorts after them, which keeps nearer objects first for
        // negative distances. Within a bucket the state rules decide.
        uint32_t xBits, yBits;
        std::memcpy(&xBits, &xDistance, 4);
        std::memcpy(&yBits, &yDistance, 4);
        if (int c = Order(xBits >> 24, yBits >> 24))
            return c;
    }
    // From here on, passes with the same lightmaps, shader, material and pass index are brought
    // together, so that the draw job finds neighbours it can put in one batch.
    if (int c = Order(x.lightmapIndices, y.lightmapIndices))
        return c;
    if (int c = Order(x.shaderID, y.shaderID))
        return c;
    if (int c = Order(x.materialWord, y.materialWord))
        return c;
    return Order(a.key & kForwardPassIndexMask, b.key & kForwardPassIndexMask);
}

// Entries flagged as their object's first accepted pass go ahead. Where a comparator makes this
// call matters: early in the opaque one, late in the transparent one.
int CompareFirstPass(const ForwardPassEntry& a, const ForwardPassEntry& b)
{
    const bool x = (a.key & kForwardPassFirst) != 0;
    const bool y = (b.key & kForwardPassFirst) != 0;
    return x == y ? 0 : (x ? -1 : 1);
}
}

// Sorting value and queue come first, then first passes ahead of further ones, then state. Within
// a queue, every object's first pass is therefore drawn before any object's second, such as an
// additive pass on top of a base pass.
bool CompareOpaqueForwardPasses(const ForwardPassEntry& a, const ForwardPassEntry& b, const ForwardSortObject* objects, bool distanceBuckets)
{
    const ForwardSortObject& x = objects[a.objectIndex];
    const ForwardSortObject& y = objects[b.objectIndex];
    int c = Order(x.sortingValue, y.sortingValue);
    if (c == 0)
        c = Order(int16_t(x.queue), int16_t(y.queue));
    if (c == 0)
        c = CompareFirstPass(a, b);
    if (c == 0)
        c = CompareBatchingAndState(a, b, x, y, distanceBuckets);
    // The negated results make these rules descending: higher mesh value, then larger sort
    // distance, which is the nearer object, then higher order value. Static objects skip them and
    // keep the order that their batch needs.
    if (c == 0 && x.staticBatchSubMeshCount == 0)
    {
        c = -Order(x.meshAndSubMesh, y.meshAndSubMesh);
        if (c == 0)
            c = -Order(SortableDistance(x.sortDistance), SortableDistance(y.sortDistance));
        if (c == 0)
            c = -Order(x.orderValue, y.orderValue);
    }
    // The sort that uses this isn't stable, so the object index is what keeps the order of
    // otherwise equal objects the same from frame to frame.
    if (c == 0)
        c = Order(a.objectIndex, b.objectIndex);
    return c < 0;
}

// Depth and the explicit ordering values stand above state here, since blending gives a wrong
// picture when objects are drawn out of order. State only groups passes that all of these rules
// leave equal.
bool CompareTransparentForwardPasses(const ForwardPassEntry& a, const ForwardPassEntry& b, const ForwardSortObject* objects, bool distanceBuckets)
{
    const ForwardSortObject& x = objects[a.objectIndex];
    const ForwardSortObject& y = objects[b.objectIndex];
    int c = Order(x.sortingValue, y.sortingValue);
    if (c == 0)
        c = Order(int16_t(x.queue), int16_t(y.queue));
    // Ascending, so the farthest object is drawn first and nearer ones blend over it.
    if (c == 0)
        c = Order(SortableDistance(x.sortDistance), SortableDistance(y.sortDistance));
    // Words from 0xFFFFF000 up mean no sorting group and compare equal.
    if (c == 0 && x.sortingGroupWord != y.sortingGroupWord && (x.sortingGroupWord < 0xFFFFF000u || y.sortingGroupWord < 0xFFFFF000u))
        c = Order(x.sortingGroupWord, y.sortingGroupWord);
    if (c == 0)
        c = Order(x.orderValue, y.orderValue);
    // Different materials of one node follow their slot order. Without this rule the material
    // words would decide, and these say nothing about the order of the slots.
    if (c == 0 && x.nodeIndex == y.nodeIndex && x.materialWord != y.materialWord)
        c = Order(x.materialSlot, y.materialSlot);
    if (c == 0)
        c = CompareFirstPass(a, b);
    if (c == 0)
        c = CompareBatchingAndState(a, b, x, y, distanceBuckets);
    if (c == 0)
        c = Order(a.objectIndex, b.objectIndex);
    return c < 0;
}

// Cuts the sorted passes into consecutive half-open ranges, one per draw job, and never returns an
// empty list of ranges.
void SplitForwardDrawJobs(int passCount, int deviceJobCount, int minPerJob, bool hasGrab, std::vector<std::pair<int, int>>& out)
{
    out.clear();
    // With a grab in the loop a single job draws everything: the jobs share one grab cache, and a
    // grabbed image depends on what was drawn before it.
    const int jobCount = hasGrab ? 1 : std::max(deviceJobCount, 1);
    // The added one makes up for the rounding down, so the allowed jobs always cover all passes.
    // With 100 passes, 4 jobs and a minimum of 10, each takes 26: 0-26, 26-52, 52-78 and 78-100.
    // With 10 passes and a minimum of 4, the ranges are 0-4, 4-8 and 8-10, and the fourth job
    // isn't used.
    const int perJob = std::max(minPerJob, passCount / jobCount + 1);
    for (int first = 0; first < passCount && int(out.size()) < jobCount; first += perJob)
        out.emplace_back(first, std::min(passCount, first + perJob));
    // A loop without passes still gets one job with an empty range.
    if (out.empty())
        out.emplace_back(0, 0);
    else
        out.back().second = passCount;
}

namespace
{
bool Near(float a, float b)
{
    return std::fabs(a - b) <= 1e-6f;
}

}

// Zero means that the next pass can join the running batch. Any other number says which difference
// came up first; the draw job only tests for zero.
int CompareForwardDrawState(const ForwardDrawState& next, const ForwardDrawState& cached)
{
    // The materials behind the slots are compared, not the slot pointers, because each node has
    // slots of its own. A default state has a null material, so the first pass after a reset never
    // matches.
    if (next.material == nullptr || cached.material == nullptr || next.material->material != cached.material->material)
        return 3;
    if (next.pass != cached.pass)
        return 4;
    if (next.packed != cached.packed)
    {
        // The exclusive-or leaves just the bits that differ. A change of mirroring is reported
        // ahead of one in shadow receiving, and a different subshader or LOD fade sign ends up as
        // 1. The layout is the one MakeDrawState packs.
        const uint32_t changed = next.packed ^ cached.packed;
        if ((changed & 0x8000u) != 0)
            return 5;
        // Bit 18: receives shadows.
        return (changed & 0x40000u) != 0 ? 6 : 1;
    }
    if (next.lightmapIndices != cached.lightmapIndices)
        return 14;
    const ForwardObjectLights* a = next.lights;
    const ForwardObjectLights* b = cached.lights;
    // Without lights on either side nothing can be shown to match, so the batch is broken.
    if (a == nullptr || b == nullptr)
        return 7;
    if (a->mainLight != b->mainLight || !Near(a->mainLightOcclusion, b->mainLightOcclusion) || a->pixelLights != b->pixelLights ||
        a->vertexLights != b->vertexLights || !Near(a->pixelFade, b->pixelFade) || !Near(a->vertexFade, b->vertexFade))
        return 7;
    return 0;
}

namespace
{
// Transparent loops start their queue walk here.
constexpr int kForwardTransparentStartQueue = 2501;

// Bits of the loop's flags. The grab bit is set while passes are added and read when they are
// split into jobs; the two batching bits must be set before the draw jobs are scheduled, because
// each job reads them when it begins.
enum ForwardLoopFlags : uint8_t
{
    kForwardLoopDynamicBatching = 2,
    kForwardLoopInstancing = 4,
    kForwardLoopHasGrab = 0x10,
};

// One object of the loop: its slot, render node, sub-shader and lights.
struct ForwardLoopObject
{
    ForwardObjectEntry entry;
    int subShaderIndex = 0;
    ShaderLab::SubShader* subShader = nullptr;
    // False when the vertex-lit subshader was taken. The object then accepts only Always and
    // vertex passes, and gets no light probes.
    bool forward = false;
    // Its draws bind the shadows of its lights.
    bool shadowReceiver = false;
    // The packed result of ObjectLightingFlagsOf; the probe mode is taken out again with its mask
    // and shift.
    uint8_t lightingFlags = 0;
    // The draw state points at this member and does not copy it, so the objects must stay where
    // they are while jobs draw.
    ForwardObjectLights lights;
};

// The prepared loop, shared by its sort and draw jobs.
struct ForwardShaderRenderLoop : GfxDeviceAsyncCommand::Arg
{
    const Camera* camera = nullptr;
    // Counted: the jobs read it after the main thread is done with it.
    RenderLoopContext* context = nullptr;
    // The context's.
    SharedRenderData* shared = nullptr;
    // Counted: the jobs read it after the settings may have changed.
    LightmapRenderData* lightmaps = nullptr;
    // This array and the next run in parallel: an entry's objectIndex selects the same object in
    // both, so the two must always grow together.
    std::vector<ForwardLoopObject> objects;
    std::vector<ForwardSortObject> sortObjects;
    // Sorted in place by the sort job, then only read by the draw jobs, each within its own range.
    std::vector<ForwardPassEntry> passes;
    ShaderLab::GrabCache grabs {kMemTempAlloc};
    ObjectLightingContext lightingContext;
    uint8_t flags = 0;
    // Selects the pass comparator, the queue at which the jobs begin and the camera events around
    // the stage.
    bool opaque = true;
    // Device draws of all jobs.
    std::atomic<int> draws {0};
    // The loop's shadowed lights and their maps; given back on the main thread once drawn.
    ForwardShadowLoop shadows;

    // Gives back the references taken during preparation. This runs when the last holder lets go
    // of the loop, which may be well after the main thread has moved on.
    ~ForwardShaderRenderLoop() override
    {
        if (context != nullptr)
            context->Release();
        if (lightmaps != nullptr)
            lightmaps->Release();
    }
};

// One draw job's range and queue walk.
struct ForwardShaderRenderLoopScratch : GfxDeviceAsyncCommand::ArgScratch
{
    // The range is half-open: endPass itself is not drawn, and equal bounds make an empty job.
    int firstPass = 0;
    int endPass = 0;
    // Render queue of the last pass drawn.
    int currentQueue = 0;
    // The job's copy of the render pass state: its keyword changes stay within the job.
    ShaderGlobalState passState;
};

// Gathers everything the comparators read into one flat record, so that the sort job never has to
// follow a node or a material.
void FillSortObject(const ForwardObjectEntry& entry, const RenderNode& node, ForwardSortObject& out)
{
    out.sortingValue = uint32_t(entry.object.sortingValue);
    out.queue = entry.queue;
    out.sortingGroupWord = entry.object.sortingGroupWord;
    out.orderValue = node.orderValue;
    out.staticBatchSubMeshCount = node.staticBatchSubMeshCount;
    out.staticBatchFirstSubMesh = node.staticBatchFirstSubMesh;
    out.meshSortValue = node.meshSortValue;
    out.materialWord = entry.object.materialWord;
    out.materialSlot = entry.materialIndex;
    out.nodeIndex = entry.nodeIndex;
    out.lightmapIndices = node.GetLightmapIndices();
    out.shaderID = entry.material->GetShaderInstanceID();
    out.meshAndSubMesh = entry.object.meshAndSubMesh;
    out.sortDistance = entry.object.sortDistance;
}

// Lightmapped, vertex-lit and light-probe mode of an object; a forward subshader without
// forward passes takes no additional pixel lights, one without lit passes no lights at all.
uint8_t ObjectLightingFlagsOf(const ObjectLightingContext& context, const RenderNode& node, const ShaderLab::SubShader& subShader, bool forward)
{
    uint32_t flags = uint32_t(GetNodeLightmapMode(context, node, 1)) << kObjectLightsProbeModeShift;
    if (node.lightmapIndex < 0xFFFEu)
        flags |= kObjectLightsLightmapped;
    // A vertex-lit object is finished here, since the flags below describe the passes of a forward
    // subshader.
    if (!forward)
        return uint8_t((flags | kObjectLightsVertexLit) & 0xFF);
    bool perPixel = false;
    // One base or additive pass is enough to settle the question, so the search stops at the
    // first.
    for (int pass = 0; pass < subShader.GetPassCount() && !perPixel; ++pass)
    {
        const int mode = subShader.GetPass(pass)->GetLightMode();
        perPixel = mode == ShaderLab::kLightModeForwardBase || mode == ShaderLab::kLightModeForwardAdd;
    }
    if (!perPixel)
        flags |= kObjectLightsNoPixelLights;
    if (!subShader.HasLitPasses())
        flags |= kObjectLightsUnlit;
    return uint8_t(flags & 0xFF);
}

// Pushes the object's accepted passes.
void AddObjectPasses(ForwardShaderRenderLoop& loop, int objectIndex, const ShaderLab::GrabCache& grabs, bool softVegetation)
{
    const ForwardLoopObject& object = loop.objects[size_t(objectIndex)];
    const RenderNode& node = loop.shared->renderNodes.nodes[size_t(object.entry.nodeIndex)];
    const bool lightmapped = (object.lightingFlags & kObjectLightsLightmapped) != 0;
    uint32_t common = lightmapped ? uint32_t(kForwardPassLightmapped) : 0u;
    const bool additional = !object.lights.pixelLights.empty();
    const SharedMaterialData* material = node.materials[object.entry.materialIndex].data;
    // This test is used twice, for counting and for adding. Both walks must apply the same
    // conditions, or the flag for several passes would not fit the entries.
    const auto accept = [&](const ShaderLab::Pass& pass) {
        const int mode = pass.GetLightMode();
        if (!IsForwardPassAccepted(mode, !object.forward, additional, lightmapped))
            return false;
        if (!softVegetation && PassRequiresSoftVegetation(pass))
            return false;
        return !MaterialDisablesLightMode(material, mode);
    };
    // The count comes first because every key of the object, the first one included, carries the
    // flag for several passes. Two accepted passes decide it, so counting stops there.
    int accepted = 0;
    for (int pass = 0; pass < object.subShader->GetPassCount() && accepted < 2; ++pass)
        accepted += accept(*object.subShader->GetPass(pass)) ? 1 : 0;
    if (accepted >= 2)
        common |= kForwardPassMultiple;
    bool first = true;
    for (int pass = 0; pass < object.subShader->GetPassCount(); ++pass)
    {
        const ShaderLab::Pass& shaderPass = *object.subShader->GetPass(pass);
        const int mode = shaderPass.GetLightMode();
        if (!accept(shaderPass))
            continue;
        // The low bits hold the pass index, which the comparators read through the mask, and eight
        // bits from the kind shift hold the light mode, which the draw job reads back. The flags
        // sit beside them.
        uint32_t key = common | (uint32_t(pass) & kForwardPassIndexMask) | ((uint32_t(mode) & 0xFF) << kForwardPassKindShift);
        if (first)
            key |= kForwardPassFirst;
        first = false;
        // A grab pass is marked only if its texture is in the prepared cache. A single marked pass
        // sets the loop's flag and so puts the whole loop into one draw job.
        if (shaderPass.GetKind() == ShaderLab::kPassGrab && grabs.Find(shaderPass.GetGrabTextureName()) != nullptr)
        {
            key |= kForwardPassGrabbed;
            loop.flags |= kForwardLoopHasGrab;
        }
        loop.passes.push_back({pass, objectIndex, key});
    }
}

// A sort job's range; the job frees it.
struct ForwardPassSortJob
{
    ForwardPassEntry* first = nullptr;
    ForwardPassEntry* end = nullptr;
    const ForwardShaderRenderLoop* loop = nullptr;
    bool distanceBuckets = false;
};

void SortForwardPasses(void* data)
{
    // The job owns its parameters and frees them on return, so whoever schedules it must not touch
    // them again.
    std::unique_ptr<ForwardPassSortJob> job(static_cast<ForwardPassSortJob*>(data));
    const ForwardSortObject* objects = job->loop->sortObjects.data();
    const bool buckets = job->distanceBuckets;
    if (job->loop->opaque)
        std::sort(job->first, job->end,
            [&](const ForwardPassEntry& a, const ForwardPassEntry& b) { return CompareOpaqueForwardPasses(a, b, objects, buckets); });
    else
        std::sort(job->first, job->end,
            [&](const ForwardPassEntry& a, const ForwardPassEntry& b) { return CompareTransparentForwardPasses(a, b, objects, buckets); });
}

// Sorts the passes in a job after the dependency, with the comparator of the loop's list.
void ScheduleForwardPassSort(const ForwardShaderRenderLoop& loop, JobFence& fence, const JobFence& dependency, std::vector<ForwardPassEntry>& passes,
    bool distanceBuckets)
{
    // The job keeps raw pointers to the passes and to the loop. Until the fence is complete, the
    // vector must not grow and the loop must stay alive.
    ForwardPassSortJob* job = new ForwardPassSortJob();
    job->first = passes.data();
    job->end = passes.data() + passes.size();
    job->loop = &loop;
    job->distanceBuckets = distanceBuckets;
    ScheduleJobAfter(fence, SortForwardPasses, job, dependency);
}

void RestoreScissor(GfxDevice& device, bool wasOn, const RectInt& saved)
{
    // The saved rectangle only counts if the scissor was on before; otherwise the scissor is
    // turned off again.
    if (wasOn)
        device.SetScissorRect(saved);
    else
        device.DisableScissor();
}

// Passes that set up and draw themselves, outside the batcher: the instancing keywords are off.
void ClearInstancingKeywords(ShaderKeywordSet& keywords)
{
    keywords.Disable(kKeywordInstancingOn);
    keywords.Disable(kKeywordProceduralInstancingOn);
}

// Whether the object's draws take shadows now: a receiver in a loop with shadows in use.
bool TakesShadows(const ForwardShadowLoop& shadows, const ForwardLoopObject& object)
{
    // If the shadow loop isn't running, the object's own answer stands. MakeDrawState packs the
    // same result, so objects that differ in it never share a batch.
    return object.shadowReceiver && (!shadows.running || (shadows.flags & kForwardShadowsInUse) != 0);
}

// A lit pass's shadow from the loop's entry for the light, screen-space for a directional light;
// none for an object that takes no shadows.
void BindPassShadow(ForwardShadowJobScope& scope, const ForwardLoopObject& object, const SharedLightData* light)
{
    // Dropping the light here doesn't skip the call at the end: the bind is still made with a null
    // light, so the scope hears of passes that take no shadow as well.
    if (scope.loop != nullptr && !TakesShadows(*scope.loop, object))
        light = nullptr;
    const ForwardShadowLight* entry = scope.loop != nullptr ? FindForwardShadowEntry(*scope.loop, light) : nullptr;
    BindForwardShadow(scope, light, entry, entry != nullptr && entry->lightType == kLightDirectional);
}

// Draws one pass of an intermediate renderer at once, without the batcher, and answers the number
// of draws: the sum over the pixel lights for an additive pass, otherwise a single call. Light
// keywords are cleared on entry and on exit, so nothing leaks in from the batch before or out to
// the pass after. The caller has to flush the batcher first.
int DrawIntermediatePass(GfxDevice& device, const Camera& camera, ForwardShaderRenderLoop& loop, const RenderNodeQueue& nodes, const ForwardLoopObject& object,
    int pass, int kind, ForwardShadowJobScope& shadows, ShaderGlobalState& passState)
{
    IntermediateRenderer& renderer = *object.entry.intermediate;
    const RenderNode& node = nodes.nodes[size_t(object.entry.nodeIndex)];
    Material& material = *object.entry.material;
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    ShaderKeywordSet& keywords = passState.keywords;
    ClearLightKeywords(keywords);
    auto draw = [&]() {
        // Lights, shadows and probes must be set up before this lambda is called, because setting
        // the pass works from the keywords and values they leave behind.
        const int channels = material.SetPass(pass, object.subShaderIndex, &loop.grabs, nullptr, nullptr, &passState);
        // A negative result means that the pass could not be set, so nothing is drawn and nothing
        // is counted.
        if (channels < 0)
            return 0;
        device.SetWorldMatrixAndType(node.worldMatrix, node.transformFlags);
        // A node with a draw of its own draws from its copies.
        if (node.draw.single != nullptr)
            return node.draw.single(device, nodes, object.entry.nodeIndex, uint32_t(channels), 0);
        return renderer.Draw(device, uint32_t(channels));
    };
    int draws = 0;
    renderer.BeginMaterialUse(material);
    if (kind == ShaderLab::kLightModeForwardAdd)
    {
        for (const ActiveLightRecord* light : object.lights.pixelLights)
        {
            const bool shadowMask = SetupForwardAddLight(*light, 1.0f, values, keywords);
            BindPassShadow(shadows, object, light->state);
            SetupShadowMaskTexture(shadowMask, loop.lightmaps, node, keywords, values);
            const bool local = light->type != kLightDirectional;
            const bool scissorWasOn = device.IsScissorEnabled();
            const RectInt savedScissor = device.GetScissorRect();
            if (local)
                SetLightScissor(device, *light);
            draws += draw();
            if (local)
                RestoreScissor(device, scissorWasOn, savedScissor);
        }
    }
    else
    {
        // An Always pass matches neither branch and is drawn with the light keywords cleared.
        if (kind == ShaderLab::kLightModeForwardBase)
        {
            const bool shadowMask = SetupForwardBaseLights(object.lights, values, keywords);
            BindPassShadow(shadows, object, object.lights.mainLight != nullptr ? object.lights.mainLight->state : nullptr);
            SetupShadowMaskTexture(shadowMask, loop.lightmaps, node, keywords, values);
            SetSHBuiltins(values, keywords, object.lights.sh, object.lights.lightProbe);
            const Vector4f& o = object.lights.probeOcclusion;
            values.vectors[kBuiltinVecProbesOcclusion] = BuiltinShaderParamValues::Vector {o.x, o.y, o.z, o.w};
        }
        else if (kind == ShaderLab::kLightModeVertex)
            SetupVertexLitLights(object.lights, camera.GetWorldToCameraMatrix(), values, keywords);
        draws += draw();
    }
    renderer.EndMaterialUse(material);
    ClearLightKeywords(keywords);
    return draws;
}

// The probe mode an object's base pass draws with: its probes' coefficients or none.
int ProbeModeOf(const ForwardObjectLights& lights)
{
    return lights.lightProbe ? kProbeModeBaked : kProbeModeAmbient;
}

// The object's coefficients in its mode, unless they are what was uploaded last.
void UploadObjectSH(SHState& state, const SphericalHarmonicsL2& sh, int mode)
{
    // The mode is compared along with the coefficients, because equal coefficients in another mode
    // still need a new upload: the last argument of the call below depends on it. The comparison
    // is by bytes, so values of different bit patterns count as changed.
    if (state.lastMode == mode && std::memcmp(state.last.sh, sh.sh, sizeof(sh.sh)) == 0)
        return;
    state.last = sh;
    state.lastMode = mode;
    SetSHParametersAfterFlush(*state.target, *state.keywords, sh, mode != kProbeModeAmbient);
}

// What two consecutive passes must share to be drawn in one batch.
ForwardDrawState MakeDrawState(const ForwardShaderRenderLoop& loop, const ForwardPassEntry& entry, const ForwardLoopObject& object, const RenderNode& node)
{
    ForwardDrawState state;
    // This pointer and the one to the lights are borrowed from the node and the object, so a state
    // is good only as long as the loop is.
    state.material = &node.materials[object.entry.materialIndex];
    state.pass = entry.pass;
    // Bits 0 to 14 hold the subshader, bit 15 mirroring, bit 16 any LOD fade, bit 17 a negative
    // one and bit 18 shadows. Subshader 1 on a mirrored node with a fade of -0.5 and no shadows
    // packs to 0x38001. The amount of the fade is left out, as it is sent per object and need not
    // break a batch.
    state.packed = (uint32_t(object.subShaderIndex) & 0x7FFF) | (node.IsMirrored() ? 0x8000u : 0u) | (node.lodFade != 0.0f ? 0x10000u : 0u) |
                   (node.lodFade < 0.0f ? 0x20000u : 0u) | (TakesShadows(loop.shadows, object) ? 0x40000u : 0u);
    state.lightmapIndices = node.GetLightmapIndices();
    state.lights = &object.lights;
    return state;
}

// The object's own values, sent each on its own when it changes: lightmap offset, LOD fade,
// light probes (a base pass's; ambient for the others), proxy volume and reflection probes.
void SetPerObjectValues(PerObjectDrawStates& perObject, DrawBatcher& batcher, const SharedRenderData& shared, const ForwardLoopObject& object,
    const RenderNode& node, int kind)
{
    SetLightmapScaleOffset(perObject.lightmap, node);
    if (kind == ShaderLab::kLightModeVertexLM)
        SetLightmapMatrix(node, batcher);
    SetLODFade(perObject.lodFade, node.lodFade);
    const int probeMode = ProbeModeOf(object.lights);
    if (kind == ShaderLab::kLightModeForwardBase)
    {
        UploadObjectSH(perObject.sh, object.lights.sh, probeMode);
        SetProbeOcclusion(perObject.occlusion, object.lights.probeOcclusion);
    }
    else
        SetObjectSH(perObject.sh, nullptr, nullptr, ObjectProbeSource(), kProbeModeAmbient);
    // Looked up here for the ApplyProxyVolume call that follows, made once in the draw job or once
    // per light for an additive pass.
    if (shared.lightProbesHaveData)
        GetProxyVolume(shared.proxyVolumes.data(), int(shared.proxyVolumes.size()), node.proxyVolumeIndex, perObject.proxyVolume);
    ReflectionProbeRecord reflection;
    GetRendererBlendInfo(shared.reflectionProbes, node, reflection);
    UpdateReflectionProbes(perObject.reflection, reflection);
}

// An additive pass: drawn once per pixel light, local lights within their scissor.
void DrawForwardAddLights(GfxDevice& device, ShaderGlobalState& passState, BuiltinShaderParamValues& values, DrawBatcher& batcher,
    ForwardShadowJobScope& shadows, PerObjectDrawStates& perObject, ForwardShaderRenderLoop& loop, const ForwardPassEntry& entry,
    const ForwardLoopObject& object, const RenderNode& node, const RenderNodeItem& item, bool scissorWasOn,
    const RectInt& savedScissor)
{
    ShaderKeywordSet& keywords = passState.keywords;
    const SharedRenderData& shared = *loop.shared;
    Material& material = *object.entry.material;
    for (const ActiveLightRecord* light : object.lights.pixelLights)
    {
        const bool shadowMask = SetupForwardAddLight(*light, 1.0f, values, keywords);
        BindPassShadow(shadows, object, light->state);
        SetupShadowMaskTexture(shadowMask, loop.lightmaps, node, keywords, values);
        // Follows each change of the light keywords, so that the object's probe keyword is still
        // in place when the pass is drawn.
        perObject.KeepProbeKeyword(keywords);
        // A light that casts no shadows is given -1, the index that stands for no volume.
        if (shared.lightProbesHaveData)
            perObject.ApplyProxyVolume(batcher, light->castsShadows ? node.proxyVolumeIndex : -1, object.lights.probeMode);
        const bool local = light->type != kLightDirectional;
        if (local)
            SetLightScissor(device, *light);
        // Drawn singly and not added to a batch, because light, shadow and scissor change from one
        // light to the next.
        batcher.DrawSingle(passState, material, object.subShaderIndex, entry.pass, &loop.grabs, item, 0);
        if (local)
            RestoreScissor(device, scissorWasOn, savedScissor);
    }
    ClearLightKeywords(keywords);
    perObject.KeepProbeKeyword(keywords);
}

// A new batch's lights (vertex-lit or the base pass's with its shadow), lightmaps and pass.
void ApplyBatchPass(const Camera& camera, ShaderGlobalState& passState, BuiltinShaderParamValues& values, DrawBatcher& batcher,
    ForwardShadowJobScope& shadows, PerObjectDrawStates& perObject, ForwardShaderRenderLoop& loop, const ForwardPassEntry& entry,
    const ForwardLoopObject& object, const RenderNode& node, const ForwardDrawState& state, int kind, uint32_t options)
{
    ShaderKeywordSet& keywords = passState.keywords;
    // The set still holds the keywords of the batch before, so it is emptied of light keywords
    // before this batch's own are turned on.
    ClearLightKeywords(keywords);
    perObject.KeepProbeKeyword(keywords);
    if (kind == ShaderLab::kLightModeVertex || kind == ShaderLab::kLightModeVertexLM)
        SetupVertexLitLights(object.lights, camera.GetWorldToCameraMatrix(), values, keywords);
    else if (kind == ShaderLab::kLightModeForwardBase)
    {
        const bool shadowMask = SetupForwardBaseLights(object.lights, values, keywords);
        BindPassShadow(shadows, object, object.lights.mainLight != nullptr ? object.lights.mainLight->state : nullptr);
        SetupShadowMaskTexture(shadowMask, loop.lightmaps, node, keywords, values);
    }
    SetupLightmaps(loop.lightmaps, state.lightmapIndices, keywords, values);
    // Has to come last: the pass is applied with the keywords and values that the lights, shadow
    // and lightmaps have just set.
    batcher.ApplyPass(passState, *object.entry.material, object.subShaderIndex, entry.pass, options, (entry.key & kForwardPassMultiple) != 0, &loop.grabs);
}

// Walks one range of the sorted passes. Ordinary renderers are collected in the batcher, which is
// flushed when the queue rises, when the state differs from the pass before, and around anything
// that draws by itself. Everything mutable belongs to the job, apart from what it reaches through
// the shared loop.
void ForwardDrawJob(GfxDeviceAsyncCommand::ArgScratch* scratchArg, const GfxDeviceAsyncCommand::Arg* loopArg)
{
    ForwardShaderRenderLoopScratch& scratch = *static_cast<ForwardShaderRenderLoopScratch*>(scratchArg);
    // The device hands the loop over as const, but the jobs add to its draw counter and pass its
    // grabs and shadows on.
    ForwardShaderRenderLoop& loop = *const_cast<ForwardShaderRenderLoop*>(static_cast<const ForwardShaderRenderLoop*>(loopArg));
    GfxDevice& device = *scratch.device;
    const Camera& camera = *loop.camera;
    const SharedRenderData& shared = *loop.shared;
    const RenderNodeQueue& nodes = shared.renderNodes;
    ShaderGlobalState& passState = scratch.passState;
    ShaderKeywordSet& keywords = passState.keywords;
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const bool scissorWasOn = device.IsScissorEnabled();
    const RectInt savedScissor = device.GetScissorRect();
    DrawBatcher batcher;
    batcher.Begin(device, nodes, (loop.flags & kForwardLoopDynamicBatching) != 0, (loop.flags & kForwardLoopInstancing) != 0);
    ForwardShadowJobScope shadows {&keywords, &loop.shadows, false};
    PerObjectDrawStates perObject;
    ResetPerObjectDrawStates(perObject, batcher, keywords, shared.defaultReflection);
    int draws = 0;
    ForwardDrawState cached;
    int previousKind = -1;
    for (int i = scratch.firstPass; i < scratch.endPass; ++i)
    {
        const ForwardPassEntry& entry = loop.passes[size_t(i)];
        const ForwardLoopObject& object = loop.objects[size_t(entry.objectIndex)];
        const RenderNode& node = nodes.nodes[size_t(object.entry.nodeIndex)];
        const int kind = int((entry.key >> kForwardPassKindShift) & 0xFF);
        // A batch never runs on into a higher queue. The stored queue only rises: passes are
        // sorted by sorting value before queue, so a lower queue can follow a higher one, and that
        // alone causes no flush here.
        if (object.entry.queue > scratch.currentQueue)
        {
            batcher.Flush();
            scratch.currentQueue = object.entry.queue;
        }
        if (object.entry.intermediate != nullptr)
        {
            // Draws still waiting in the batcher come earlier in the sorted order and must go out
            // before the intermediate renderer draws.
            batcher.Flush();
            ClearInstancingKeywords(keywords);
            ClearLightmapKeywords(keywords);
            // The intermediate pass changes state that the batcher and the caches know nothing of.
            // An empty state has no material, so the next pass can't match it and is set up in
            // full; the per-object values are forgotten for the same reason.
            cached = ForwardDrawState();
            previousKind = -1;
            perObject.Forget();
            draws += DrawIntermediatePass(device, camera, loop, nodes, object, entry.pass, kind, shadows, passState);
            continue;
        }
        const RenderNodeItem item {object.entry.nodeIndex, object.entry.materialIndex};
        const ForwardDrawState state = MakeDrawState(loop, entry, object, node);
        // Instancing is masked off for lightmapped passes before the options are used, so the
        // compatibility test and the applied pass both see the reduced set.
        uint32_t options = node.draw.instancingOptions;
        if ((entry.key & kForwardPassLightmapped) != 0)
            options &= ~uint32_t(kDrawBatcherInstancing);
        // Probe values are not compared: each is sent on its own when it changes.
        const bool same = kind != ShaderLab::kLightModeForwardAdd && previousKind != ShaderLab::kLightModeForwardAdd &&
                          CompareForwardDrawState(state, cached) == 0 && batcher.IsInstancingCompatible(options);
        // Recorded only after the test above, which needs the kind of the previous pass. An
        // additive pass never joins a batch, and the pass after it always starts a new one,
        // because the per-light draws have replaced the lights and the pass.
        previousKind = kind;
        if (!same)
        {
            // The waiting draws belong to the old state, so they must be flushed before any
            // keyword or the mirrored sign changes.
            batcher.Flush();
            cached = state;
            SetLODFadeKeywords(keywords, node.lodFade < 0.0f ? -1 : (node.lodFade > 0.0f ? 1 : 0));
            DrawBatcher::SetMirroredSign(device, node.IsMirrored());
        }
        // Done for every pass, also inside a running batch, because the state comparison leaves
        // these values out.
        SetPerObjectValues(perObject, batcher, shared, object, node, kind);
        if (kind == ShaderLab::kLightModeForwardAdd)
        {
            DrawForwardAddLights(device, passState, values, batcher, shadows, perObject, loop, entry, object, node, item, scissorWasOn, savedScissor);
            continue;
        }
        if (shared.lightProbesHaveData)
            perObject.ApplyProxyVolume(batcher, node.proxyVolumeIndex, object.lights.probeMode);
        // Inside a running batch, the lights, lightmaps and pass applied for its first object hold
        // for this one too.
        if (!same)
            ApplyBatchPass(camera, passState, values, batcher, shadows, perObject, loop, entry, object, node, state, kind, options);
        batcher.Add(item);
    }
    // Sends out the last batch while its keywords are still set; the clean-up below would
    // otherwise change the state under it.
    batcher.Flush();
    ClearInstancingKeywords(keywords);
    ClearLightKeywords(keywords);
    // What the loop draws next (sky, own-pass renderers) is not lightmapped.
    ClearLightmapKeywords(keywords);
    SetLODFadeKeywords(keywords, 0);
    RestoreScissor(device, scissorWasOn, savedScissor);
    // Intermediate renderers are counted by hand and the rest by the batcher. With 3 of the former
    // and 40 of the latter, the job adds 43 to the total of all jobs.
    loop.draws.fetch_add(draws + batcher.GetDrawCount(), std::memory_order_relaxed);
}
}

namespace
{
// The sorted passes split into the device's draw jobs, each with a scratch of its own, run after
// the sort.
void ScheduleForwardDrawJobs(GfxDevice& device, ForwardShaderRenderLoop& loop, JobFence& sortFence)
{
    std::vector<std::pair<int, int>> ranges;
    SplitForwardDrawJobs(int(loop.passes.size()), device.GetRenderLoopJobCount(int(loop.passes.size())), device.GetMinRenderLoopNodesPerJob(),
        (loop.flags & kForwardLoopHasGrab) != 0, ranges);
    std::vector<GfxDeviceAsyncCommand::ArgScratch*> scratches;
    for (size_t k = 0; k < ranges.size(); ++k)
    {
        ForwardShaderRenderLoopScratch* scratch = new ForwardShaderRenderLoopScratch();
        scratch->firstPass = ranges[k].first;
        scratch->endPass = ranges[k].second;
        scratch->currentQueue = loop.opaque ? 0 : kForwardTransparentStartQueue;
        // Each job starts from the same global state and then changes only its own copy, so
        // keywords set by one job can't reach another.
        scratch->passState.CopyFrom(GetShaderGlobalState());
        scratches.push_back(scratch);
    }
    device.ExecuteRenderJobs(int(scratches.size()), ForwardDrawJob, scratches.data(), &loop, sortFence);
    for (GfxDeviceAsyncCommand::ArgScratch* scratch : scratches)
        scratch->Release();
}

// After the jobs: the shadow jobs released and the loop handed to the device, which drops the
// creator's reference once it no longer uses it.
void ReleaseForwardLoop(GfxDevice& device, ForwardShaderRenderLoop& loop, JobFence& sortFence)
{
    // The sort reads the loop: it must be over before the loop can go.
    CompleteFence(sortFence);
    ReleaseForwardShadowJobs(loop.shadows);
    // The loop may be destroyed by this call, so nothing may read it afterwards.
    device.ReleaseAsyncCommandArg(&loop);
}

// Runs a prepared loop whose sort job the fence stands for: the shadowed lights' maps, the camera
// events around the stage, the draw jobs, then the loop released; answers the draws made.
int RunForwardShaderRenderLoop(GfxDevice& device, ForwardShaderRenderLoop& loop, JobFence& sortFence, bool noDynamicBatching)
{
    Camera& camera = *loop.context->camera;
    // Shadow maps are rendered ahead of the camera's view matrix being set, so that the draw jobs
    // start from the camera's view whatever this step leaves behind.
    RenderForwardShadows(device, loop.shadows);
    SetLightmapDecodeProperties(GetGlobalShaderProperties());
    device.SetViewMatrix(camera.GetWorldToCameraMatrix());
    ApplyFogAndAmbient(device);
    // Event 10 opens an opaque stage and 11 closes it; 16 and 17 do the same for a transparent
    // one.
    ExecuteCameraEvent(camera, loop.opaque ? 10 : 16);
    const BuildSettings* build = GetBuildSettingsPtr();
    // Dynamic batching is on unless the caller or the build settings turn it off; without build
    // settings only the caller decides.
    if (!noDynamicBatching && (build == nullptr || build->GetEnableDynamicBatching()))
        loop.flags |= kForwardLoopDynamicBatching;
    loop.flags |= kForwardLoopInstancing;
    ScheduleForwardDrawJobs(device, loop, sortFence);
    // The jobs may have changed it.
    device.SetViewMatrix(camera.GetWorldToCameraMatrix());
    ExecuteCameraEvent(camera, loop.opaque ? 11 : 17);
    // Read before the release below, which may destroy the counter along with the loop.
    const int draws = loop.draws.load(std::memory_order_relaxed);
    ReleaseForwardLoop(device, loop, sortFence);
    return draws;
}
}

// Builds the whole loop on the main thread, schedules its sort and runs it, then answers the
// number of draws made. The order inside is fixed: grabs before passes, the start of receiver
// collection before the objects, and all objects before the shadow maps and the sort.
int PrepareForwardShaderRenderLoop(GfxDevice& device, RenderLoopContext& context, const dynamic_array<RenderObjectEntry>& list, bool opaque, bool noDynamicBatching)
{
    Camera& camera = *context.camera;
    ForwardShaderRenderLoop* loop = new ForwardShaderRenderLoop();
    loop->camera = &camera;
    loop->context = &context;
    // Matched by the release in the loop's destructor, so that the jobs can go on reading the
    // context.
    context.AddRef();
    loop->shared = context.shared;
    if (LightmapSource* lightmapSettings = FindLightmapSource())
        loop->lightmaps = lightmapSettings->AcquireRenderData();
    loop->opaque = opaque;
    // A copy is sorted, so the context's own list keeps its order.
    dynamic_array<RenderObjectEntry> sorted(list);
    SortRenderObjects(*context.renderNodes, sorted);
    dynamic_array<ForwardObjectEntry> entries(kMemTempAlloc);
    entries.reserve(sorted.size());
    for (const RenderObjectEntry& object : sorted)
        entries.push_back(ResolveForwardObject(*context.renderNodes, object));
    // A vertex-lit camera draws every object the vertex-lit way: no pixel lights, no shadows.
    const bool vertexLitPath = camera.CalculateRenderingPath() == 0;
    // Grabs are made ahead of drawing and copied when their pass comes.
    PrepareForwardGrabs(camera, *context.renderNodes, entries, vertexLitPath, loop->grabs);
    const QualitySettings* quality = FindQualitySettings();
    // The limit is 0 without quality settings and on a vertex-lit camera.
    const int pixelLightLimit = quality != nullptr && !vertexLitPath ? quality->GetCurrent().pixelLightCount : 0;
    const bool softVegetation = GetSoftVegetation();
    const RenderNodeQueue& nodes = loop->shared->renderNodes;
    std::vector<LightCandidate> candidates;
    // The scene's ambient and baked probes; this player has no proxy volumes.
    FillObjectLightingContext(loop->lightingContext);
    const ObjectLightingContext& probeContext = loop->lightingContext;
    ObjectLightRequest request;
    // The request is filled once for the whole loop; only its flags are replaced for each object.
    request.pixelLightLimit = pixelLightLimit;
    request.lightingContext = loop->lightingContext;
    const ObjectShadowFadeSetup shadowFade = MakeObjectShadowFadeSetup(camera);
    loop->objects.reserve(entries.size());
    loop->sortObjects.reserve(entries.size());
    // The objects are the shadowed lights' receivers.
    BeginForwardShadowReceivers(loop->shadows, camera, opaque && !vertexLitPath);
    for (const ForwardObjectEntry& entry : entries)
    {
        ForwardLoopObject object;
        object.entry = entry;
        const RenderNode& node = nodes.nodes[size_t(entry.nodeIndex)];
        // A renderer kind without draw callbacks (or one with nothing to draw this frame) has no passes.
        if (entry.renderer != nullptr && node.draw.single == nullptr && node.draw.multi == nullptr)
            continue;
        object.subShader = ForwardSubShader(*entry.material, vertexLitPath, node.lightmapIndex < 0xFFFEu, &object.subShaderIndex, &object.forward);
        // An object without a usable subshader is dropped. Object indices therefore count only the
        // objects that were kept and don't match positions in the sorted list.
        if (object.subShader == nullptr)
            continue;
        object.lightingFlags = ObjectLightingFlagsOf(probeContext, node, *object.subShader, object.forward);
        object.shadowReceiver = IsForwardShadowReceiver(loop->shadows, node.worldAABB, node.ReceivesShadows());
        // Sprite renderers skip this block: they keep the lights they were constructed with, take
        // no probes and are not added as shadow receivers.
        if (entry.renderer == nullptr || entry.renderer->GetRendererType() != kRendererSprite)
        {
            request.flags = object.lightingFlags;
            BuildObjectLights(*loop->shared, entry.nodeIndex, request, candidates, object.lights);
            AddForwardShadowReceiver(loop->shadows, node.worldAABB, node.ReceivesShadows(), object.lights.mainLight, object.lights.pixelLights.data(),
                int(object.lights.pixelLights.size()), *object.subShader);
            // Probes go only to ordinary renderers with a forward subshader. This follows
            // BuildObjectLights, which resets the fields that are set here.
            if (object.forward && entry.renderer != nullptr)
            {
                object.lights.probeMode = (object.lightingFlags & kObjectLightsProbeModeMask) >> kObjectLightsProbeModeShift;
                AddLightProbes(probeContext, node, ObjectShadowFade(shadowFade, node), object.lights);
            }
        }
        loop->objects.push_back(std::move(object));
        loop->sortObjects.emplace_back();
        FillSortObject(entry, node, loop->sortObjects.back());
        // Has to follow both insertions above, since it reads the object back by its index.
        AddObjectPasses(*loop, int(loop->objects.size() - 1), loop->grabs, softVegetation);
    }
    // The shadowed lights' jobs run beside the sort.
    PrepareForwardShadowMaps(loop->shadows, camera);
    JobFence sortFence;
    // From here until the fence is complete, the passes and sort objects belong to the job and
    // must not be changed.
    ScheduleForwardPassSort(*loop, sortFence, JobFence(), loop->passes, UsesOpaqueDistanceBuckets(camera));
    return RunForwardShaderRenderLoop(device, *loop, sortFence, noDynamicBatching);
}

int RenderForward(GfxDevice& device, Camera& camera, CullingResults& visible, ForwardObjectSet set)
{
    RenderLoopHolder holder;
    ScopedRenderLoopContext scope(camera, visible, holder, 0);
    RenderLoopContext& context = scope.Get();
    if (set == kForwardOpaqueObjects)
        return PrepareForwardShaderRenderLoop(device, context, context.opaqueList, true);
    if (set == kForwardTransparentObjects)
        return PrepareForwardShaderRenderLoop(device, context, context.transparentList, false);
    // Both lists run as one loop with the opaque comparator and the opaque camera events. Queues
    // are compared before state, so within a sorting value the transparent objects still come
    // after the opaque ones.
    dynamic_array<RenderObjectEntry> all(context.opaqueList);
    all.insert(all.end(), context.transparentList.begin(), context.transparentList.end());
    return PrepareForwardShaderRenderLoop(device, context, all, true);
}
