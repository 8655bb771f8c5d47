/*
 * Builds a reference-counted context for one camera render, holding the camera's matrices and sort
 * settings plus an opaque and a transparent list of material slots to draw. BeginRenderLoopContext
 * runs the steps in the order they need: create the context in its holder, fill the camera fields,
 * then walk the shared render nodes, whose sort distances are computed from those fields. The
 * context holds a reference on the shared data its node pointer leads into. Setting the device's
 * matrices and gathering ambient and light-probe input are separate helpers outside that path.
 */
#include "Runtime/Camera/renderloop/RenderLoopContext.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/drawing/PassSelection.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Camera/culling/SharedRenderData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
// Shadow-casting mode 3 (bits 6-7 of the node's flags): the node only casts shadows.
constexpr uint16_t kNodeShadowModeMask = 0xC0;
constexpr uint16_t kNodeShadowsOnly = 0xC0;
// Inclusive: queue 2500 is still opaque, 2501 is transparent.
constexpr int kOpaqueQueueLast = 2500;
constexpr uint32_t kNoSortingGroup = 0xFFFFF;

int16_t SubMeshIndexOf(const RenderNode& node, uint32_t slot)
{
    if (node.staticBatchSubMeshCount == 0)
        return int16_t(node.staticBatchFirstSubMesh + slot);
    // Slots beyond the batch's submeshes repeat the last one: with first submesh 4 and a count of
    // 2, slots 0, 1 and 2 give 4, 5 and 5.
    return int16_t(node.staticBatchFirstSubMesh + std::min<uint32_t>(slot, node.staticBatchSubMeshCount - 1u));
}

// The queue a slot draws in: its override, else the replacement sub-shader's (the replacement
// shader's when the sub-shader has none), else its own shader's.
int QueueOf(const RenderMaterialSlot& slot, const Shader* replacement, int subShader)
{
    // Queue 0 counts as an override; only a negative value means none.
    if (slot.customQueue >= 0)
        return slot.customQueue;
    // The slot's material is dereferenced unchecked, so callers must first drop slots without a
    // material or shader, as BuildRenderObjectLists does.
    const Shader* shader = replacement != nullptr ? replacement : slot.material->GetShader();
    const ShaderLab::RuntimeShader* runtime = shader->GetShaderLabShader();
    if (runtime == nullptr)
        return 2000;
    // Only the upper bound is tested here; the list builder has already skipped slots whose
    // replacement index is negative.
    if (replacement != nullptr && subShader < runtime->GetSubShaderCount())
        return runtime->GetSubShaderQueue(subShader);
    return runtime->GetRenderQueue();
}

// The slots a node draws: an intermediate renderer its first material when it emits a node,
// any other node each slot with a material and shader.
uint32_t DrawnSlotCount(const RenderNode& node)
{
    if (node.intermediate != nullptr)
        return node.intermediate->EmitsRenderNode() && node.materialCount > 0 ? 1u : 0u;
    return node.materialCount;
}
}

RenderLoopHolder::~RenderLoopHolder()
{
    ReleaseRenderLoopContext(*this);
}

RenderLoopContext::RenderLoopContext(SharedRenderData& data)
    : shared(&data)
    , renderNodes(&data.renderNodes)
{
    // renderNodes points inside the shared data, so this reference must last as long as the
    // context.
    data.AddRef();
}

RenderLoopContext::~RenderLoopContext()
{
    shared->Release();
}

void RenderLoopContext::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last reference. The
    // acquire-release order makes other threads' writes to the context visible before it is
    // deleted.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

RenderLoopContext& CreateRenderLoopContext(Camera& camera, SharedRenderData& shared, RenderLoopHolder& holder)
{
    // A context left from an earlier render is dropped first, otherwise overwriting the pointer
    // would leak the holder's reference.
    ReleaseRenderLoopContext(holder);
    RenderLoopContext* context = new RenderLoopContext(shared);
    // The count starts at 1 and that one is the holder's, so no AddRef is needed here.
    holder.context = context;
    context->camera = &camera;
    context->holder = &holder;
    if (const CameraStackState* stack = GetRenderManager().GetCurrentStackState())
        context->stackTargetType = stack->GetTargetType();
    return *context;
}

void ReleaseRenderLoopContext(RenderLoopHolder& holder)
{
    if (holder.context == nullptr)
        return;
    // Gives up only the holder's reference; a job that took its own keeps the context alive.
    // Clearing the pointer afterwards makes a second call, such as the one from the holder's
    // destructor, do nothing.
    holder.context->Release();
    holder.context = nullptr;
}

void PrepareCameraRenderParameters(RenderLoopHolder& holder, uint8_t callerFlag, bool replacementInUse)
{
    // Needs a context that CreateRenderLoopContext has already put in the holder, with its camera
    // set.
    RenderLoopContext& context = *holder.context;
    const Camera& camera = *context.camera;
    context.worldToCamera = camera.GetWorldToCameraMatrix();
    // A camera without a game object or transform takes its position from its camera-to-world
    // matrix instead.
    const Transform* transform = camera.GetGameObjectPtr() != nullptr ? camera.GetGameObject().QueryTransform() : nullptr;
    context.cameraPosition = transform != nullptr ? transform->GetPosition() : camera.GetCameraToWorldMatrix().GetPosition();
    const RectInt pixels = camera.GetCameraPixelRect();
    context.cameraPixelRect = Rectf(float(pixels.x), float(pixels.y), float(pixels.width), float(pixels.height));
    context.cameraKind = camera.GetCameraType();
    context.transparencySortMode = camera.GetTransparencySortMode();
    context.sortAxis = camera.GetTransparencySortAxis();
    if (camera.GetImplicitTransparencySort())
        if (const GraphicsSettings* settings = FindGraphicsSettings())
        {
            // The settings may supply mode 0 too, so this has to come before mode 0 is resolved
            // below.
            context.transparencySortMode = settings->m_TransparencySortMode;
            context.sortAxis = settings->m_TransparencySortAxis;
        }
    // An orthographic camera sees along parallel rays: nearer is nearer along its view axis,
    // however far to the side.
    if (context.transparencySortMode == 0)
        context.transparencySortMode = camera.GetOrthographic() ? 2 : 1;
    context.callerFlag = callerFlag;
    context.replacementInUse = replacementInUse ? 1 : 0;
}

void ComputeSortDistance(const RenderLoopContext& context, const Vector3f& centre, float offset, float& sortDistance, float& viewZ)
{
    const Matrix4x4f& m = context.worldToCamera;
    // Only the third row of the view matrix is needed to get the view-space z of a point.
    viewZ = m.Get(2, 0) * centre.x + m.Get(2, 1) * centre.y + m.Get(2, 2) * centre.z + m.Get(2, 3);
    switch (context.transparencySortMode)
    {
    case 2:
        // Points in front have negative z, so a positive offset pushes back: z -10 with offset 2
        // gives -12, which sorts before -10.
        sortDistance = viewZ - offset;
        return;
    case 3:
        // With axis (0, 1, 0), a centre at y 3 and offset 1 give -4; larger values along the axis
        // are drawn earlier.
        sortDistance = -(Dot(context.sortAxis, centre) + offset);
        return;
    default:
        break;
    }
    // Squared distance orders the same as distance, so the square root is spared while there is no
    // offset.
    float d = SqrMagnitude(centre - context.cameraPosition);
    if (offset != 0.0f)
    {
        // The offset is in plain units, so it is added to the root and the sum squared again: d 25
        // with offset 2 becomes 49, sorted as -49. The sign is kept by hand, because squaring
        // would lose it: offset -7 gives r -2 and d -4, which sorts as 4, nearer than the camera
        // position itself.
        const float r = std::sqrt(d) + offset;
        d = r < 0.0f ? -(r * r) : r * r;
    }
    sortDistance = -d;
}

void BuildRenderObjectLists(RenderLoopContext& context, const ShaderReplacement& replacement)
{
    context.opaqueList.clear();
    context.transparentList.clear();
    const RenderNodeQueue& queue = *context.renderNodes;
    const dynamic_array<SortingOverride>& overrides = context.shared->sortingOverrides;
    for (size_t index = 0; index < queue.nodes.size(); ++index)
    {
        const RenderNode& node = queue.nodes[index];
        if ((node.rendererFlags & kNodeShadowModeMask) == kNodeShadowsOnly)
            continue;
        Vector3f centre = node.worldAABB.m_Center;
        int32_t sortingValue = int32_t(node.sortingValue);
        // The group index is the upper 20 bits: word 0x5003 gives group 5. Nodes of a group take
        // its centre and sorting value in place of their own, so they sort together, though each
        // still applies its own distance offset.
        const uint32_t group = node.sortingGroupWord >> 12;
        if (group != kNoSortingGroup && group < overrides.size())
        {
            centre = overrides[group].bounds.m_Center;
            sortingValue = overrides[group].sortingValue;
        }
        float sortDistance = 0.0f, viewZ = 0.0f;
        ComputeSortDistance(context, centre, node.sortDistanceOffset, sortDistance, viewZ);
        const uint32_t slots = DrawnSlotCount(node);
        for (uint32_t slot = 0; slot < slots; ++slot)
        {
            const RenderMaterialSlot& material = node.materials[slot];
            // Skipped slots leave a gap rather than renumbering, so materialSlot and the submesh
            // index still refer to the node's original slots.
            if (material.material == nullptr || material.material->GetShader() == nullptr)
                continue;
            int subShader = -1;
            if (replacement.shader != nullptr)
            {
                subShader = GetReplacementSubShaderIndex(*material.material->GetShader(), replacement, *material.material);
                if (subShader < 0)
                    continue;
            }
            RenderObjectEntry entry;
            // The shift below keeps only the low 12 bits of the instance ID: 0x1003 and 0x3 both
            // give 0x00300000. Equal words therefore do not prove equal materials.
            entry.shader = replacement.shader != nullptr ? replacement.shader : material.material->GetShader();
            // No geometry handle reaches the nodes here, so the low bits stay clear whether or
            // not the material is instanced.
            entry.materialWord = uint32_t(material.material->GetInstanceID()) << 20;
            // An index into the context's node queue, so an entry is only meaningful together with
            // that queue.
            entry.node = int32_t(index);
            const int renderQueue = QueueOf(material, replacement.shader, subShader);
            entry.renderQueue = int16_t(renderQueue);
            entry.subMeshIndex = SubMeshIndexOf(node, slot);
            entry.subShaderIndex = int16_t(subShader);
            entry.materialSlot = uint16_t(slot);
            entry.sortDistance = sortDistance;
            // Taken from the centre alone, without the distance offset: view z -10 is stored as
            // 10.
            entry.negatedViewDepth = -viewZ;
            // The 16-bit cast stops a negative submesh index from sign-extending over the mesh
            // value. Submesh 2 with mesh value 5 packs to 0x00050002.
            entry.meshAndSubMesh = (uint32_t(uint16_t(entry.subMeshIndex))) | (uint32_t(node.meshSortValue) << 16);
            entry.sortingValue = sortingValue;
            entry.sortingGroupWord = node.sortingGroupWord;
            (renderQueue <= kOpaqueQueueLast ? context.opaqueList : context.transparentList).push_back(entry);
        }
    }
}

void SetCameraMatricesForPass(GfxDevice& device, const Camera& camera, bool jittered)
{
    // Both eyes of a single-pass stereo render take their own.
    if (device.GetSinglePassStereo() != 0)
        for (int eye = 0; eye < 2; ++eye)
        {
            // Slot 0 takes the eye's projection and slot 1 its view. The ordinary matrices below
            // are set in stereo as well.
            device.SetStereoMatrix(eye, 0, jittered ? camera.GetStereoProjectionMatrix(eye) : camera.GetStereoNonJitteredProjection(eye));
            device.SetStereoMatrix(eye, 1, camera.GetStereoViewMatrix(eye));
        }
    // The view-projection is built when the view is set, so the projection goes first.
    device.SetProjectionMatrix(jittered ? camera.GetProjectionMatrix() : camera.GetNonJitteredProjection());
    // Jitter affects only the projection; the view is the same either way.
    device.SetViewMatrix(camera.GetWorldToCameraMatrix());
}

RenderLoopContext& BeginRenderLoopContext(Camera& camera, const CullingResults& visible, RenderLoopHolder& holder, uint8_t callerFlag)
{
    RenderLoopContext& context = CreateRenderLoopContext(camera, GetSharedRenderData(visible), holder);
    PrepareCameraRenderParameters(holder, callerFlag, visible.replacement.shader != nullptr);
    // Must follow the preparation above: the sort distances read the view matrix, camera position,
    // sort mode and axis.
    BuildRenderObjectLists(context, visible.replacement);
    return context;
}

void FillObjectLightingContext(ObjectLightingContext& context, const LightProbes* probes, const RenderSettings* settings)
{
    if (settings != nullptr)
        std::copy(std::begin(settings->GetAmbientProbe().sh), std::end(settings->GetAmbientProbe().sh), context.ambientSH);
    else
        std::fill(std::begin(context.ambientSH), std::end(context.ambientSH), 0.0f);
    // The lighting record keeps no second coefficient set here: its weight stays the default.
    context.lightingRecordValue = 1.0f;
    const LightProbeData* data = probes != nullptr ? &probes->GetData() : nullptr;
    // Probes without tetrahedra count as having no cells, and all four pointers below are then
    // null.
    const bool cells = data != nullptr && !data->m_Tetrahedralization.m_Tetrahedra.empty();
    context.probeTetrahedra = cells ? &data->m_Tetrahedralization : nullptr;
    // These pointers borrow the probe set's own arrays, so the set must outlive any use of the
    // context.
    context.probeCoefficients = cells ? &probes->GetBakedCoefficients() : nullptr;
    context.probeOcclusion = cells ? &probes->GetBakedLightOcclusion() : nullptr;
    context.probeSecondCoefficients = cells ? probes->GetRealtimeProbeData() : nullptr;
    // Both bits are cleared first so that a reused context does not keep flags from an earlier
    // probe set.
    context.probeFlags &= ~uint32_t(ObjectLightingContext::kLightProbeData | ObjectLightingContext::kLightProbeTetrahedra);
    if (data != nullptr && data->GetNumProbes() > 0)
    {
        // Three probes without cells set this bit alone, with the array pointers null, so it does
        // not promise that there is data to sample.
        context.probeFlags |= ObjectLightingContext::kLightProbeData;
        if (cells)
            context.probeFlags |= ObjectLightingContext::kLightProbeTetrahedra;
    }
}

void FillObjectLightingContext(ObjectLightingContext& context)
{
    FillObjectLightingContext(context, GetLightProbes(), GetRenderSettingsPtr());
}
