/*
 * Draws the mesh renderers of a render loop context one material slot at a time, either with their
 * own shadow caster passes or with the passes of a replacement shader. Both entry points flatten
 * the context's two lists into one sorted temporary list, then apply a pass and draw the mesh
 * straight after it, because the draw relies on the state that pass set up. The shadow-depth
 * keyword is global, so the depth pass puts it back once its loop ends.
 */
#include "Runtime/Camera/DepthPass.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/MeshBatching.h"
#include "Runtime/Camera/PassSelection.h"
#include "Runtime/Camera/RenderLoopContext.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

namespace
{
// Shadows-only renderers (cast-shadows mode 3) add no depth of their own.
constexpr int kCastShadowsOnly = 3;

// Takes what SetPassOf returned as its channels. A negative value means there is nothing to draw
// and counts as 0 draws; the test has to come before the cast, which would turn -1 into
// 4294967295.
int DrawOneMesh(GfxDevice& device, MeshRenderer& renderer, int slot, int channels)
{
    if (channels < 0)
        return 0;
    MeshRenderer* one = &renderer;
    return DrawMeshesBatched(device, &one, &slot, 1, static_cast<uint32_t>(channels), false);
}

// A slot of the context's lists, ready to draw: its mesh renderer (null for another kind) and
// material.
struct DepthPassEntry
{
    MeshRenderer* renderer = nullptr;
    Material* material = nullptr;
    int materialIndex = 0;
    int queue = 0;
};

// Both lists in drawing order, opaque first.
dynamic_array<DepthPassEntry> SortedEntries(const RenderLoopContext& context)
{
    dynamic_array<DepthPassEntry> out(kMemTempAlloc);
    const RenderNodeQueue& nodes = *context.renderNodes;
    for (const dynamic_array<RenderObjectEntry>* list : {&context.opaqueList, &context.transparentList})
    {
        // Sorts a copy, since the context is const and its own lists keep their order.
        dynamic_array<RenderObjectEntry> sorted(*list);
        SortRenderObjects(nodes, sorted);
        for (const RenderObjectEntry& object : sorted)
        {
            const RenderNode& node = nodes.nodes[size_t(object.node)];
            DepthPassEntry entry;
            // A node with intermediate data, or a renderer of another kind, still gets an entry,
            // with a null renderer that both passes skip.
            entry.renderer = node.intermediate == nullptr ? dynamic_cast<MeshRenderer*>(node.renderer) : nullptr;
            entry.material = node.materials[object.materialSlot].material;
            entry.materialIndex = object.materialSlot;
            entry.queue = object.renderQueue;
            out.push_back(entry);
        }
    }
    return out;
}
}

int RenderDepthPass(GfxDevice& device, const RenderLoopContext& context)
{
    const dynamic_array<DepthPassEntry> entries = SortedEntries(context);
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    // Shadow casters are drawn as for a directional light's shadow map.
    const bool depthKeywordWasOn = keywords.IsEnabled(kKeywordShadowsDepth);
    // Has to be on before the loop, so that every SetPassOf below runs with it.
    keywords.Enable(kKeywordShadowsDepth);
    int draws = 0;
    for (const DepthPassEntry& entry : entries)
    {
        MeshRenderer* renderer = entry.renderer;
        // The queue is tested per slot, so one renderer can have a slot at 2500 drawn and another
        // at 2501 left out.
        if (renderer == nullptr || entry.queue > kForwardOpaqueQueueLast || renderer->GetCastShadows() == kCastShadowsOnly)
            continue;
        Shader* shader = entry.material->GetShader();
        int passIndex = 0;
        ShaderLab::Pass* pass = shader->GetShadowCasterPassToUse(shader->GetActiveSubShaderIndex(), &passIndex);
        if (pass == nullptr)
            continue;
        draws += DrawOneMesh(device, *renderer, entry.materialIndex, entry.material->SetPassOf(*pass, shader));
    }
    // A keyword that was already on before the call stays on.
    if (!depthKeywordWasOn)
        keywords.Disable(kKeywordShadowsDepth);
    return draws;
}

int RenderReplacementPass(GfxDevice& device, const RenderLoopContext& context, Shader& replacement, int tagID)
{
    const dynamic_array<DepthPassEntry> entries = SortedEntries(context);
    int draws = 0;
    for (const DepthPassEntry& entry : entries)
    {
        MeshRenderer* renderer = entry.renderer;
        // Unlike the depth pass, this is the only filter on the entry itself: transparent slots
        // and shadows-only renderers are drawn too.
        if (renderer == nullptr)
            continue;
        const ShaderLab::RuntimeShader* runtime = replacement.GetShaderLabShader();
        // Chosen per entry, because the result depends on the material and its own shader as well
        // as on the tag. A negative index skips the slot.
        const int subShaderIndex = GetReplacementSubShaderIndex(*entry.material->GetShader(), ShaderReplacement {&replacement, tagID}, *entry.material);
        if (runtime == nullptr || subShaderIndex < 0 || subShaderIndex >= runtime->GetSubShaderCount())
            continue;
        const ShaderLab::SubShader& subShader = runtime->GetSubShader(subShaderIndex);
        for (int pass = 0; pass < subShader.GetPassCount(); ++pass)
            draws += DrawOneMesh(device, *renderer, entry.materialIndex, entry.material->SetPassOf(*subShader.GetPass(pass), &replacement));
    }
    return draws;
}
