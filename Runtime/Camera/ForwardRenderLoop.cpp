/*
 * Turns a camera's culling results into sorted draw entries, one per renderer and usable material
 * slot, then walks them once and draws neighbours together where it can. Grab textures are
 * prepared before the first draw, since passes look them up in the shared cache while drawing. For
 * each object or run, the affecting lights are built first, then the subshader's passes are
 * walked: light values and keywords go into the device's built-in parameters and the global
 * keyword set, and a callback sets the material pass up and draws. That order matters because the
 * pass is set up with the keywords then in force. The drawing functions return their draw counts,
 * which add up to the frame's total.
 */
#include "Runtime/Camera/ForwardRenderLoop.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/ForwardInstancing.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightProbeSampling.h"
#include "Runtime/Camera/MeshBatching.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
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
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/ShaderLab/Material.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Answers null both when the id leads to no material and when the material has no shader, so
// callers need a single check and such a slot gets no entry.
Material* ResolveForwardMaterial(int32_t instanceID)
{
    PPtr<Material> reference;
    reference.SetInstanceID(instanceID);
    Material* material = reference;
    return material != nullptr && material->GetShader() != nullptr ? material : nullptr;
}
}

// A mesh-style renderer gives one entry per slot with a usable material, so two materials mean two
// entries that may sort far apart. An intermediate renderer gives at most one, from slot 0. What
// the array held before is dropped.
void PrepareForwardObjects(const Camera& camera, const CullResults& visible, dynamic_array<ForwardObjectEntry>& out)
{
    out.clear();
    // The camera-space origin carried into world space is the eye position.
    const Vector3f eye = camera.GetCameraToWorldMatrix().MultiplyPoint3(Vector3f(0, 0, 0));
    for (Renderer* renderer : visible.visibleRenderers)
    {
        const Vector3f offset = renderer->GetWorldAABB().m_Center - eye;
        // The squared distance orders objects the same way as the true one and saves a square
        // root: a centre offset by (3, 0, 4) gives 25. The slots of a renderer share this value.
        const float distance = Dot(offset, offset);
        for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
        {
            Material* material = ResolveForwardMaterial(renderer->GetMaterial(slot));
            if (material == nullptr)
                continue;
            ForwardObjectEntry entry;
            entry.renderer = renderer;
            entry.material = material;
            entry.materialIndex = slot;
            entry.queue = material->GetRenderQueue();
            entry.distance = distance;
            out.push_back(entry);
        }
    }
    for (IntermediateRenderer* renderer : visible.visibleIntermediate)
    {
        // A renderer that emits no render node is treated like one without a material and left
        // out.
        Material* material = renderer->EmitsRenderNode() ? ResolveForwardMaterial(renderer->GetMaterial(0)) : nullptr;
        if (material == nullptr)
            continue;
        const Vector3f offset = renderer->GetWorldAABB().m_Center - eye;
        ForwardObjectEntry entry;
        entry.intermediate = renderer;
        entry.sortTieBreak = renderer->GetSortTieBreak();
        entry.material = material;
        entry.queue = material->GetRenderQueue();
        entry.distance = Dot(offset, offset);
        out.push_back(entry);
    }
    // Both entries have the same queue once the distance is compared, so testing one of them is
    // enough to choose the direction. Up to the opaque limit nearer goes first (4 before 9), which
    // lets the depth test reject hidden pixels; past it farther goes first (9 before 4), as
    // blending needs. The sort is stable, so full ties, such as two slots of one renderer in the
    // same queue, keep their slot order.
    std::stable_sort(out.begin(), out.end(), [](const ForwardObjectEntry& a, const ForwardObjectEntry& b) {
        if (a.queue != b.queue)
            return a.queue < b.queue;
        if (a.distance != b.distance)
            return a.queue <= kForwardOpaqueQueueLast ? a.distance < b.distance : a.distance > b.distance;
        return a.sortTieBreak < b.sortTieBreak;
    });
}

// Passes in the Always mode are accepted either way. An additive pass counts only when there is an
// additional pixel light to draw, and modes not named here are rejected, so their passes are
// skipped by the forward loop.
bool IsForwardPassAccepted(int lightMode, bool vertexLit, bool hasAdditionalPixelLights)
{
    if (vertexLit)
        return lightMode == ShaderLab::kLightModeAlways || lightMode == ShaderLab::kLightModeVertex;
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
    // The light's rectangle is in fractions of the viewport. Near edges round down and far edges
    // round up, so partly covered pixels stay inside. With a viewport at x 10, 100 wide, and a
    // rectangle from 0.255 to 0.755, the left edge is 10 + 25 = 35.
    scissor.x = viewport.x + int(std::floor(r.x * float(viewport.width)));
    scissor.y = viewport.y + int(std::floor(r.y * float(viewport.height)));
    // The size is the rounded far edge less the rounded near edge; rounding the width by itself
    // could lose the last column. In the same example it is 76 + 10 - 35 = 51.
    scissor.width = int(std::ceil((r.x + r.width) * float(viewport.width))) + viewport.x - scissor.x;
    scissor.height = int(std::ceil((r.y + r.height) * float(viewport.height))) + viewport.y - scissor.y;
    device.SetScissorRect(scissor);
}

// The subshader the forward loop draws a material with, and whether it is lit the forward way
// (a subshader without forward passes is drawn the legacy vertex-lit way).
ShaderLab::SubShader* ForwardSubShader(const Material& material, int* index, bool* forward)
{
    // On a null answer neither output is written, so callers must initialise both.
    Shader* shader = material.GetShader();
    ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return nullptr;
    *index = runtime->GetActiveSubShaderIndex();
    ShaderLab::SubShader& subShader = runtime->GetSubShader(*index);
    *forward = false;
    // One base or additive pass is enough to make the subshader forward. One that has just Always
    // passes is not, and goes the vertex-lit way, where those passes are still accepted.
    for (int pass = 0; pass < subShader.GetPassCount(); ++pass)
    {
        const int mode = subShader.GetPass(pass)->GetLightMode();
        *forward = *forward || mode == ShaderLab::kLightModeForwardBase || mode == ShaderLab::kLightModeForwardAdd;
    }
    return &subShader;
}

// The candidates vector is working storage that callers hand in again for each object. A
// vertex-lit subshader gets a pixel-light limit of 0 whatever the quality level says, as it has no
// additive passes to draw such lights with.
void BuildObjectLights(const CullResults& visible, const AABB& bounds, int layer, bool forward, int pixelLightLimit, std::vector<LightCandidate>& candidates,
    ForwardObjectLights& lights)
{
    GatherLightCandidates(visible.activeLights, layer, bounds, candidates);
    const uint8_t flags = forward ? 0 : kObjectLightsVertexLit;
    BuildForwardLightBlock(visible.activeLights, candidates.data(), int(candidates.size()), layer, bounds, flags, forward ? pixelLightLimit : 0, lights);
    // The same lights object is reused from one renderer to the next, so the probe fields are
    // reset here; otherwise an object without probes would keep its predecessor's, and SameLights
    // would compare stale values.
    lights.lightProbe = false;
    lights.probeOcclusion = Vector4f(1, 1, 1, 1);
}

// A renderer that blends light probes and has no baked lightmap takes the scene's probes at the
// centre of its bounds (for forward passes, the only ones that read them).
void AddLightProbes(Renderer& renderer, ForwardObjectLights& lights)
{
    const uint32_t usage = (renderer.GetFlags() & Renderer::kLightProbeMask) >> Renderer::kLightProbeShift;
    // The low 16 bits hold the lightmap index, with 0xFFFE and 0xFFFF meaning none: 3 counts as
    // lightmapped, 0xFFFF does not. The upper half is ignored.
    const bool lightmapped = (renderer.GetLightmapIndices() & 0xFFFFu) < 0xFFFEu;
    if (usage != 1 || lightmapped)
        return;
    // The tetrahedron remembered from the last sampling goes in as a hint. It is stored back only
    // after a successful sampling, so a failed one leaves the renderer's value and the lights'
    // harmonics as they were.
    int32_t hint = renderer.GetLightProbeTetrahedron();
    SphericalHarmonicsL2 probeSH;
    if (!SampleLightProbesAt(renderer.GetWorldAABB().m_Center, hint, probeSH, lights.probeOcclusion))
        return;
    renderer.SetLightProbeTetrahedron(hint);
    // Added, not assigned, because lights beyond the vertex slots may already be folded into these
    // harmonics. BuildObjectLights therefore has to run first.
    lights.sh += probeSH;
    lights.lightProbe = true;
}

// Objects lit alike may share their passes' draws.
bool SameLights(const ForwardObjectLights& a, const ForwardObjectLights& b)
{
    // The comparison is exact, with no tolerance: one differing harmonics coefficient is enough to
    // end a run. A field that comes to affect shading must be compared here too, or a run would
    // draw its later objects with the first one's value.
    return a.mainLight == b.mainLight && a.pixelLights == b.pixelLights && a.vertexLights == b.vertexLights && a.pixelFade == b.pixelFade &&
           a.vertexFade == b.vertexFade && a.mainLightOcclusion == b.mainLightOcclusion && a.lightProbe == b.lightProbe &&
           a.probeOcclusion.x == b.probeOcclusion.x && a.probeOcclusion.y == b.probeOcclusion.y && a.probeOcclusion.z == b.probeOcclusion.z &&
           a.probeOcclusion.w == b.probeOcclusion.w && std::equal(a.sh.sh, a.sh.sh + SphericalHarmonicsL2::kFloatCount, b.sh.sh);
}

// Draws the accepted passes of one material, lit by the lights; drawPass (pass) sets the pass up,
// draws and answers its device draws.
template<class DrawPass>
int DrawLitPasses(GfxDevice& device, const Camera& camera, ShaderLab::SubShader& subShader, bool forward, const ForwardObjectLights& lights,
    DrawPass drawPass)
{
    // Both are shared beyond this call, so what is set here stays in force until something
    // overwrites or clears it.
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    int draws = 0;
    for (int pass = 0; pass < subShader.GetPassCount(); ++pass)
    {
        const int mode = subShader.GetPass(pass)->GetLightMode();
        if (!IsForwardPassAccepted(mode, !forward, !lights.pixelLights.empty()))
            continue;
        if (mode == ShaderLab::kLightModeForwardAdd)
        {
            // Each additional pixel light adds its own light over the base pass.
            for (const ActiveLightRecord* light : lights.pixelLights)
            {
                // The light must be in place before the callback sets the pass up. With three
                // additional pixel lights, one additive pass draws the geometry three times.
                SetupForwardAddLight(*light, 1.0f, values, keywords);
                const bool local = light->type != kLightDirectional;
                // The scissor state is saved per light so that it can be put back exactly. A
                // directional light has no bounded screen area and leaves the scissor alone.
                const bool scissorWasOn = device.IsScissorEnabled();
                const RectInt savedScissor = device.GetScissorRect();
                if (local)
                    SetLightScissor(device, *light);
                draws += drawPass(pass);
                // Without this the next light or pass would stay clipped to this light's
                // rectangle.
                if (local)
                {
                    if (scissorWasOn)
                        device.SetScissorRect(savedScissor);
                    else
                        device.DisableScissor();
                }
            }
            continue;
        }
        // An Always pass gets no light set-up of its own and runs with the values and keywords as
        // they stand.
        if (mode == ShaderLab::kLightModeForwardBase)
            SetupForwardBaseLights(lights, values, keywords);
        else if (mode == ShaderLab::kLightModeVertex)
            SetupVertexLitLights(lights, camera.GetWorldToCameraMatrix(), values, keywords);
        draws += drawPass(pass);
    }
    // The keyword set is global; light keywords left on would carry over into draws that follow.
    ClearLightKeywords(keywords);
    return draws;
}

// Draws the accepted passes of one material over a run of mesh renderers lit alike.
int DrawMeshRun(GfxDevice& device, const Camera& camera, Material& material, ShaderLab::SubShader& subShader, int subShaderIndex, bool forward,
    const ForwardObjectLights& lights, const std::vector<MeshRenderer*>& renderers, const std::vector<int>& materialIndices, bool allowDynamicBatching,
    ShaderLab::GrabCache& grabs)
{
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    // Neighbours with the same property block (or none) share a pass set-up and their batches;
    // a block's values override the material's for its renderers.
    const auto blockOf = [](const MeshRenderer* renderer) {
        const ShaderPropertySheet* block = renderer->GetPropertyBlock();
        // An empty block counts as none, so its renderer can share a set-up with neighbours that
        // have no block.
        return block != nullptr && !block->IsEmpty() ? block : nullptr;
    };
    // Splits the range [first, end) wherever the block changes. Blocks are compared by address, so
    // separate sheets with equal values still split: the sequence A, A, none, A takes three pass
    // set-ups.
    auto drawBatched = [&](int pass, size_t first, size_t end) {
        int draws = 0;
        for (size_t from = first; from < end;)
        {
            const ShaderPropertySheet* block = blockOf(renderers[from]);
            size_t to = from + 1;
            while (to < end && blockOf(renderers[to]) == block)
                ++to;
            // The block is part of the pass set-up, which is why each group needs its own. A
            // negative answer means the pass cannot be drawn, and the group adds no draws.
            const int channels = material.SetPass(pass, subShaderIndex, &grabs, nullptr, block);
            if (channels >= 0)
                draws += DrawMeshesBatched(device, renderers.data() + from, materialIndices.data() + from, int(to - from), static_cast<uint32_t>(channels),
                    allowDynamicBatching);
            from = to;
        }
        return draws;
    };
    return DrawLitPasses(device, camera, subShader, forward, lights, [&](int pass) {
        // Instancing needs the device, the material and this very pass to support it, so one
        // material may have some passes instanced and others not.
        if (!IsInstancingSupported() || !material.GetEnableInstancingVariants() || !subShader.GetPass(pass)->HasInstancingVariant())
            return drawBatched(pass, 0, renderers.size());
        // Runs of renderers that can be instances draw with the pass's instanced programs; the
        // others, in their place in the order, the usual way.
        int draws = 0;
        for (size_t first = 0; first < renderers.size();)
        {
            // The range is cut into stretches of equal answers, which are drawn in sequence, so
            // the sorted order of the renderers is kept.
            const bool instanceable = CanInstanceMeshRenderer(*renderers[first], materialIndices[first]);
            size_t end = first + 1;
            while (end < renderers.size() && CanInstanceMeshRenderer(*renderers[end], materialIndices[end]) == instanceable)
                ++end;
            bool drawn = false;
            if (instanceable)
            {
                // Filled in by the pass set-up, and read only once that has succeeded.
                const GpuProgramParameters* stages[6];
                // The keyword is on just for the set-up, so that it picks the instanced variant.
                // It goes off again at once, or the plain path below and later passes would pick
                // that variant as well.
                keywords.Enable(kKeywordInstancingOn);
                const int channels = material.SetPass(pass, subShaderIndex, &grabs, stages);
                keywords.Disable(kKeywordInstancingOn);
                InstancingProps props;
                if (channels >= 0)
                    props.Build(stages);
                if (channels >= 0 && props.CanInstance())
                {
                    draws += DrawMeshRenderersInstanced(device, props, renderers.data() + first, materialIndices.data() + first, int(end - first),
                        static_cast<uint32_t>(channels), material.GetProperties());
                    drawn = true;
                }
            }
            // Reached by stretches that cannot be instanced, and also when the instanced set-up
            // failed or its programs cannot take instances. The pass is then set up afresh without
            // the keyword, replacing the instanced set-up.
            if (!drawn)
                draws += drawBatched(pass, first, end);
            first = end;
        }
        return draws;
    });
}

// Draws the accepted passes of the renderer's material over its geometry at its matrix.
int DrawIntermediateRenderer(GfxDevice& device, const Camera& camera, const CullResults& visible, IntermediateRenderer& renderer, Material& material,
    int pixelLightLimit, std::vector<LightCandidate>& candidates, ForwardObjectLights& lights, ShaderLab::GrabCache& grabs)
{
    // These defaults matter, as ForwardSubShader leaves them alone when it finds nothing.
    int subShaderIndex = 0;
    bool forward = false;
    ShaderLab::SubShader* subShader = ForwardSubShader(material, &subShaderIndex, &forward);
    if (subShader == nullptr)
        return 0;
    BuildObjectLights(visible, renderer.GetWorldAABB(), renderer.GetLayer(), forward, pixelLightLimit, candidates, lights);
    // Begin and end bracket all the passes. The early return in the callback leaves only that one
    // pass, so the end call is still reached.
    renderer.BeginMaterialUse(material);
    const int draws = DrawLitPasses(device, camera, *subShader, forward, lights, [&](int pass) {
        const int channels = material.SetPass(pass, subShaderIndex, &grabs);
        if (channels < 0)
            return 0;
        device.SetWorldMatrixAndType(renderer.GetWorldMatrix(), renderer.GetTransformType());
        return renderer.Draw(device, static_cast<uint32_t>(channels));
    });
    renderer.EndMaterialUse(material);
    return draws;
}
}

namespace
{
// Walks the entries before drawing and prepares a grab for each grab pass of the subshaders that
// will be used. The entries must already be cut down to the wanted set, or grabs would be prepared
// for objects that are not drawn.
void PrepareForwardGrabs(const Camera& camera, const dynamic_array<ForwardObjectEntry>& entries, ShaderLab::GrabCache& grabs)
{
    ShaderLab::GrabCamera grabCamera;
    camera.FillGrabCamera(grabCamera);
    const Material* previous = nullptr;
    for (const ForwardObjectEntry& entry : entries)
    {
        // Skips only direct neighbours with the same material. One that returns later in the order
        // is walked again, so the same texture name may be prepared more than once.
        if (entry.material == previous)
            continue;
        previous = entry.material;
        int subShaderIndex = 0;
        bool forward = false;
        const ShaderLab::SubShader* subShader = ForwardSubShader(*entry.material, &subShaderIndex, &forward);
        for (int pass = 0; subShader != nullptr && pass < subShader->GetPassCount(); ++pass)
            if (subShader->GetPass(pass)->GetKind() == ShaderLab::kPassGrab)
                ShaderLab::GrabPass::Prepare(grabs, subShader->GetPass(pass)->GetGrabTextureName(), grabCamera, GetGlobalShaderProperties());
    }
}
}

// Returns the device draws made. The camera's opaque and transparent objects can be drawn in
// separate calls through the set argument; each call sorts anew and has a grab cache of its own.
int RenderForward(GfxDevice& device, const Camera& camera, const CullResults& visible, ForwardObjectSet set)
{
    dynamic_array<ForwardObjectEntry> entries(kMemTempAlloc);
    PrepareForwardObjects(camera, visible, entries);
    if (set != kForwardAllObjects)
    {
        // Entries are sorted by queue, so each set is one contiguous run.
        const bool opaque = set == kForwardOpaqueObjects;
        // Compacts in place: the write position never passes the read position, so no unread entry
        // is overwritten. With two opaque entries followed by one transparent, asking for the
        // transparent set copies the third to slot 0 and leaves a size of 1.
        size_t kept = 0;
        for (const ForwardObjectEntry& entry : entries)
            if ((entry.queue <= kForwardOpaqueQueueLast) == opaque)
                entries[kept++] = entry;
        entries.resize_initialized(kept);
    }
    // Grabs are made ahead of drawing and copied when their pass comes.
    ShaderLab::GrabCache grabs(kMemTempAlloc);
    PrepareForwardGrabs(camera, entries, grabs);
    const QualitySettings* quality = FindQualitySettings();
    // Without quality settings no additional pixel lights are allowed, while missing build
    // settings leave dynamic batching on.
    const int pixelLightLimit = quality != nullptr ? quality->GetCurrent().pixelLightCount : 0;
    const BuildSettings* build = GetBuildSettingsPtr();
    const bool allowDynamicBatching = build == nullptr || build->GetEnableDynamicBatching();
    std::vector<LightCandidate> candidates;
    // The first holds the current run's lights, the second those of the neighbour being tested, so
    // a failed match does not disturb the run about to be drawn.
    ForwardObjectLights lights, nextLights;
    std::vector<MeshRenderer*> meshRun;
    std::vector<int> materialIndices;
    int draws = 0;
    dynamic_array<Renderer*> run(kMemTempAlloc);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const ForwardObjectEntry& entry = entries[i];
        // Must come first: such an entry has no ordinary renderer, and the code below dereferences
        // that pointer.
        if (entry.intermediate != nullptr)
        {
            draws += DrawIntermediateRenderer(device, camera, visible, *entry.intermediate, *entry.material, pixelLightLimit, candidates, lights, grabs);
            continue;
        }
        // Neighbours of one renderer type and material may be drawn together by their type.
        run.clear();
        // Starts at the entry itself, so the run holds at least one renderer and the loop always
        // moves on. An intermediate entry ends it.
        size_t end = i;
        while (end < entries.size() && entries[end].renderer != nullptr && entries[end].material == entry.material &&
               entries[end].renderer->GetRendererType() == entry.renderer->GetRendererType())
            run.push_back(entries[end++].renderer);
        // A negative answer means the type does not draw runs this way, and the mesh path takes
        // over. Zero or more means the whole run was handled, even if nothing was drawn.
        const int runDraws = entry.renderer->DrawForwardRun(device, *entry.material, run.data(), int(run.size()));
        if (runDraws >= 0)
        {
            draws += runDraws;
            // The loop's own increment adds the last step: from 4 with an end of 7, i becomes 6
            // here and then 7.
            i = end - 1;
            continue;
        }
        MeshRenderer* meshRenderer = dynamic_cast<MeshRenderer*>(entry.renderer);
        int subShaderIndex = 0;
        bool forward = false;
        ShaderLab::SubShader* subShader = ForwardSubShader(*entry.material, &subShaderIndex, &forward);
        // Skips this entry alone; the next one forms a run again from its own position.
        if (meshRenderer == nullptr || subShader == nullptr)
            continue;
        BuildObjectLights(visible, meshRenderer->GetWorldAABB(), int(meshRenderer->GetLayer()), forward, pixelLightLimit, candidates, lights);
        if (forward)
            AddLightProbes(*meshRenderer, lights);
        // The mesh renderers of this material that follow, lit alike, share the passes.
        meshRun.assign(1, meshRenderer);
        materialIndices.assign(1, entry.materialIndex);
        size_t next = i + 1;
        // Stays below the end found above, so candidates already share the material and renderer
        // type and only their lights need comparing.
        for (; next < end; ++next)
        {
            MeshRenderer* other = dynamic_cast<MeshRenderer*>(entries[next].renderer);
            if (other == nullptr)
                break;
            BuildObjectLights(visible, other->GetWorldAABB(), int(other->GetLayer()), forward, pixelLightLimit, candidates, nextLights);
            if (forward)
                AddLightProbes(*other, nextLights);
            // Comparing with the first renderer is enough, since equality is exact. The one that
            // fails is not lost: it starts the next run, where its lights are built again.
            if (!SameLights(lights, nextLights))
                break;
            meshRun.push_back(other);
            materialIndices.push_back(entries[next].materialIndex);
        }
        draws += DrawMeshRun(device, camera, *entry.material, *subShader, subShaderIndex, forward, lights, meshRun, materialIndices, allowDynamicBatching, grabs);
        i = next - 1;
    }
    return draws;
}
