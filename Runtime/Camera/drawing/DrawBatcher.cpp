/*
 * Turns a run of render nodes into device draws, holding back consecutive nodes that can share one
 * callback call. Begin ties the batcher to a device and a node queue, a pass set-up decides
 * between instanced and plain drawing, and Add then queues a node or, when it cannot batch,
 * submits it at once. Flush hands the queued run to Submit, which calls the first node's callback.
 * These steps share the chosen pass, its channels and the sheet it was last set with, so queued
 * nodes must be flushed before another pass is chosen.
 */
#include "Runtime/Camera/drawing/DrawBatcher.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/InstancingCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr int kBatchingNever = 1;
constexpr int kBatchingNotWhileLODFading = 2;

// Gives 0, no restriction, when the material has no shader or the shader has no runtime form.
int BatchingModeOf(const Material& material)
{
    const Shader* shader = material.GetShader();
    const ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    return runtime != nullptr ? runtime->GetDisableBatching() : 0;
}

// A missing shader or an index past the end counts as no variant, which makes the set-up fall back
// to plain drawing. Only the upper bounds are tested, so the indices must not be negative.
bool PassHasInstancingVariant(const Material& material, int subShaderIndex, int passIndex)
{
    const Shader* shader = material.GetShader();
    const ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || subShaderIndex >= runtime->GetSubShaderCount())
        return false;
    const ShaderLab::SubShader& subShader = runtime->GetSubShader(subShaderIndex);
    return passIndex < subShader.GetPassCount() && subShader.GetPass(passIndex)->HasInstancingVariant();
}

const ShaderPropertySheet* OwnProperties(const RenderNode& node)
{
    // An empty sheet counts as none, so a node carrying one can still batch with nodes that have
    // no sheet.
    return node.properties != nullptr && !node.properties->IsEmpty() ? node.properties : nullptr;
}
}

int GetInstancingBatchBreakCause(InstancedBatchState& batch, const InstancedBatchDraw& draw, uint32_t drawFlags)
{
    // Both words hold the mode in two bits, at different places. Batch flags 0x09 have bit 0 set
    // and mode 2; draw flags 4 also give mode 2, so the two agree.
    if ((batch.flags & 1) != 0 && ((batch.flags >> 2) & 3u) != ((drawFlags >> 1) & 3u))
        return 1;
    if (draw.materialState == batch.materialState)
        return 0;
    if (batch.instancingSlot == -1)
        return 12;
    // The same block as last time needs no new layout check; the remembered bit answers for it.
    if (draw.block == batch.lastBlock)
        return (batch.flags & kInstancedBatchBlockFits) != 0 ? 0 : 13;
    // Read before the flags are overwritten below. If block A did not fit and block B does, B
    // still gets 13 here, but the bit is now set, so a further draw with B gets 0.
    const bool fittedBefore = (batch.flags & kInstancedBatchBlockFits) != 0;
    const bool fits = draw.block == nullptr || batch.layout == nullptr || batch.layout->IsPropertyBlockCompatible(*draw.block);
    batch.lastBlock = draw.block;
    batch.flags = uint8_t(fits ? (batch.flags | kInstancedBatchBlockFits) : (batch.flags & ~kInstancedBatchBlockFits));
    return fits && fittedBefore ? 0 : 13;
}

DrawBatcher::DrawBatcher()
    : m_PerDraw(kMemTempAlloc)
    , m_Pending(kMemTempAlloc)
{
}

// Has to run before any pass set-up or Add, since they use the device and node queue stored here
// without checking them. Both must stay alive while the batcher draws.
void DrawBatcher::Begin(GfxDevice& device, const RenderNodeQueue& nodes, bool dynamicBatching, bool instancingRequested)
{
    m_Device = &device;
    m_State = nullptr;
    m_Nodes = &nodes;
    m_PerDraw.Clear();
    m_Pending.clear();
    m_Pending.reserve(128);
    m_DynamicBatching = dynamicBatching;
    m_InstancingAllowed = instancingRequested && IsInstancingSupported();
    m_Key = BatchKey();
    // Until a pass is set up, -1 makes Add ignore its nodes.
    m_PassChannels = -1;
    m_PassFlags = 0;
    m_CurrentQueue = 0;
    m_Material = nullptr;
    m_OtherPass = nullptr;
    m_OtherShader = nullptr;
    m_Instancing = false;
    m_InstancingAsked = false;
    m_InstancingProps.Reset();
    m_InstancedBatch = InstancedBatchState();
    m_Draws = 0;
}

int DrawBatcher::SetPass(const ShaderPropertySheet* properties, const GpuProgramParameters* stages[6])
{
    // Remembered so that Submit can tell whether the pass already carries the sheet its nodes
    // need.
    m_PassProperties = properties;
    if (m_OtherPass != nullptr)
        return m_Material->SetPassWithShader(*m_OtherPass, m_OtherShader, stages, properties, m_State);
    return m_Material->SetPass(m_PassIndex, m_SubShaderIndex, m_Grabs, stages, properties, m_State);
}

void DrawBatcher::ApplyPass(
    ShaderGlobalState& state, Material& material, int subShaderIndex, int passIndex, uint32_t options, bool noBatching, ShaderLab::GrabCache* grabs)
{
    m_State = &state;
    ChoosePass(material, subShaderIndex, passIndex, nullptr, nullptr, grabs);
    SetUpPass(material, PassHasInstancingVariant(material, subShaderIndex, passIndex), options, noBatching);
}

void DrawBatcher::ApplyPassOf(ShaderGlobalState& state, Material& material, ShaderLab::Pass& pass, Shader* shader, uint32_t options, bool noBatching)
{
    m_State = &state;
    ChoosePass(material, 0, 0, &pass, shader, nullptr);
    SetUpPass(material, pass.HasInstancingVariant(), options, noBatching);
}

// Only stores the choice; SetPass applies it, possibly several times. Queued nodes are submitted
// with whatever is stored at that time, so the open batch has to be flushed first.
void DrawBatcher::ChoosePass(Material& material, int subShaderIndex, int passIndex, ShaderLab::Pass* otherPass, Shader* otherShader, ShaderLab::GrabCache* grabs)
{
    m_Material = &material;
    m_SubShaderIndex = subShaderIndex;
    m_PassIndex = passIndex;
    m_OtherPass = otherPass;
    m_OtherShader = otherShader;
    m_Grabs = grabs;
}

void DrawBatcher::SetUpPass(Material& material, bool instancingVariant, uint32_t options, bool noBatching)
{
    m_InstancingAsked = (options & kDrawBatcherInstancing) != 0;
    const bool usable = m_InstancingAllowed && material.GetEnableInstancingVariants() && instancingVariant;
    const bool instanced = (options & kDrawBatcherInstancing) != 0 && usable;
    ShaderKeywordSet& keywords = m_State->keywords;
    // Each branch writes the keyword, because the state still holds what an earlier pass set-up
    // left there.
    if (instanced)
        keywords.Enable(kKeywordInstancingOn);
    else
        keywords.Disable(kKeywordInstancingOn);
    // Procedural instancing applies only when ordinary instancing was not chosen, so the two
    // keywords are not enabled together here.
    if (!instanced && (options & kDrawBatcherProceduralInstancing) != 0)
        keywords.Enable(kKeywordProceduralInstancingOn);
    else
        keywords.Disable(kKeywordProceduralInstancingOn);
    // Filled by SetPass with the programs' parameters, from which the instance layout is built. It
    // has to be the pass with the instancing keyword on, so the keywords are set first.
    const GpuProgramParameters* stages[6] = {};
    m_PassChannels = SetPass(nullptr, stages);
    m_Instancing = false;
    m_InstancingProps.Reset();
    if (instanced && m_PassChannels >= 0)
    {
        m_InstancingProps.Build(stages);
        m_Instancing = m_InstancingProps.CanInstance();
        if (!m_Instancing)
        {
            // The programs cannot take instances here: the plain variant draws instead.
            keywords.Disable(kKeywordInstancingOn);
            m_PassChannels = SetPass(nullptr, nullptr);
        }
    }
    // Packs the pass into four bits. Channels 0x11, no batching and mode 2 give 1 + 2 + 8 = 11. A
    // failed pass has negative channels, which are taken as 0 so that the positions bit stays
    // clear.
    m_PassFlags = uint8_t(((m_PassChannels >= 0 ? m_PassChannels : 0) & 1) | (noBatching ? kPassNoBatching : 0) |
                          ((BatchingModeOf(material) & 3) << kPassBatchingModeShift));
}

bool DrawBatcher::IsInstancingCompatible(uint32_t options) const
{
    // A node asking for instances fits a pass that asked too, even when it fell back to plain.
    if ((options & kDrawBatcherInstancing) != 0)
        return m_Instancing || m_InstancingAsked;
    return !m_Instancing;
}

void DrawBatcher::ApplyPerDrawSheet()
{
    if (m_PerDraw.IsEmpty())
        return;
    // Sent once and then emptied, so the values hold for the next draw only and a second call does
    // nothing.
    m_Device->SetPerDrawProperties(m_PerDraw);
    m_PerDraw.Clear();
}

int DrawBatcher::QueueOf(const RenderNodeItem& item) const
{
    const RenderNode& node = m_Nodes->nodes[size_t(item.nodeIndex)];
    // A queue set for this material slot wins over the material's own. A negative sub-index, one
    // past the slots or a negative custom queue falls through to the material.
    if (item.subIndex >= 0 && uint32_t(item.subIndex) < node.materialCount && node.materials[item.subIndex].customQueue >= 0)
        return node.materials[item.subIndex].customQueue;
    return m_Material != nullptr ? m_Material->GetRenderQueue() : 0;
}

void DrawBatcher::Add(const RenderNodeItem& item)
{
    if (m_PassChannels == -1)
    {
        // The values were meant for this node. Left in place, they would reach the next one that
        // does draw.
        m_PerDraw.Clear();
        return;
    }
    // This reaches the device before the Flush below, so whoever changes a per-draw value must
    // flush the pending draws first, or the open batch would draw with the new value.
    ApplyPerDrawSheet();
    const RenderNode& node = m_Nodes->nodes[size_t(item.nodeIndex)];
    BatchKey key;
    key.single = node.draw.single;
    key.multi = node.draw.multi;
    key.words[0] = node.draw.batchWords[0];
    key.words[1] = node.draw.batchWords[1];
    // Instances take their own values; other batches share one set-up of the node's sheet.
    const ShaderPropertySheet* own = OwnProperties(node);
    // Left null for instances, so differing sheets do not split the batch by key; the layout check
    // below judges them instead.
    key.properties = m_Instancing ? nullptr : own;
    bool joins = key == m_Key;
    // A renderer's own block joins the instances while its values fit the layout.
    if (m_Instancing && joins && !m_Pending.empty())
        joins = GetInstancingBatchBreakCause(m_InstancedBatch, InstancedBatchDraw {own, own}, uint32_t((m_PassFlags >> kPassBatchingModeShift) & 3) << 1) == 0;
    if (!joins)
    {
        // The old batch goes out before the key changes, which keeps the nodes in the order they
        // were added.
        Flush();
        m_Key = key;
    }
    // Also reached after a failed join, as Flush has emptied the list. The batch state is rebuilt
    // from this node, so a block that did not fit does not count against the new batch.
    if (m_Instancing && m_Pending.empty())
        StartInstancedBatch(own);
    if (!m_Instancing)
    {
        const int mode = (m_PassFlags >> kPassBatchingModeShift) & 3;
        const bool batchable = (m_PassFlags & kPassHasPositions) != 0 && (node.draw.batchWords[0] & kRenderNodeBatchable) != 0 && mode != kBatchingNever &&
                               !(mode == kBatchingNotWhileLODFading && node.lodFade != 0.0f) && node.draw.multi != nullptr;
        if (!batchable)
        {
            // A node can have the same key as the open batch and still not be batchable: with mode
            // 2, nodes with a fade of 0 queue up, and one with a fade of 0.5 ends here. The queued
            // ones must draw before it.
            Flush();
            Submit(&item, 1);
            m_CurrentQueue = QueueOf(item);
            return;
        }
    }
    // Only the node that opens a batch sets the queue; those that join leave it alone.
    if (m_Pending.empty())
        m_CurrentQueue = QueueOf(item);
    m_Pending.push_back(item);
}

void DrawBatcher::StartInstancedBatch(const ShaderPropertySheet* own)
{
    // Copies the four pass bits, which puts the batching mode in bits 2-3 where the join check
    // reads it, and clears the fit bit left by the previous batch.
    m_InstancedBatch.flags = uint8_t(m_PassFlags & 0x0F);
    if (own == nullptr || m_InstancingProps.IsPropertyBlockCompatible(*own))
        m_InstancedBatch.flags |= kInstancedBatchBlockFits;
    m_InstancedBatch.materialState = own;
    m_InstancedBatch.instancingSlot = m_InstancingProps.CanInstance() ? 0 : -1;
    m_InstancedBatch.layout = &m_InstancingProps;
    m_InstancedBatch.lastBlock = own;
}

void DrawBatcher::Submit(const RenderNodeItem* items, int count)
{
    if (count == 0 || m_PassChannels < 0)
        return;
    const RenderNode& first = m_Nodes->nodes[size_t(items[0].nodeIndex)];
    const ShaderPropertySheet* own = m_Instancing ? nullptr : OwnProperties(first);
    // Compares addresses, so a run of nodes without sheets sets nothing again. Going from a node
    // with a sheet to one without also differs, and that brings the material's own values back.
    if (own != m_PassProperties)
    {
        // The node's own values override the material's for its draws.
        const int channels = SetPass(own, nullptr);
        if (channels < 0)
            return;
    }
    const uint32_t channels = uint32_t(m_PassChannels);
    // A lone node takes the single path only in a plain pass. In an instanced pass even one node
    // goes to the multi-draw callback, which is the one given the instance layout.
    if (count == 1 && !m_Instancing)
    {
        if (first.draw.single == nullptr)
            return;
        m_Device->SetWorldMatrixAndType(first.worldMatrix, first.transformFlags);
        // The callback returns how many device draws it made, which may be more than one per node.
        m_Draws += first.draw.single(*m_Device, *m_Nodes, items[0].nodeIndex, channels, items[0].subIndex);
        return;
    }
    if (first.draw.multi == nullptr)
        return;
    RenderNodeBatch batch;
    batch.items = items;
    batch.count = count;
    // A pass set up with no batching turns off both kinds; dynamic batching also needs the
    // caller's consent from Begin.
    const bool passBatches = (m_PassFlags & kPassNoBatching) == 0;
    batch.dynamicBatching = m_DynamicBatching && passBatches;
    batch.staticBatching = passBatches;
    batch.instancing = m_Instancing ? &m_InstancingProps : nullptr;
    m_Draws += first.draw.multi(*m_Device, *m_Nodes, batch, channels);
}

void DrawBatcher::Flush()
{
    if (m_Pending.empty())
        return;
    Submit(m_Pending.data(), int(m_Pending.size()));
    // Emptied even if Submit drew nothing, so nodes of a failed pass do not linger into the next
    // one.
    m_Pending.clear();
}

void DrawBatcher::DrawSingle(
    ShaderGlobalState& state, Material& material, int subShaderIndex, int passIndex, ShaderLab::GrabCache* grabs, const RenderNodeItem& item, int customMode)
{
    ChoosePass(material, subShaderIndex, passIndex, nullptr, nullptr, grabs);
    DrawSingleWithChosenPass(state, item, customMode);
}

void DrawBatcher::DrawSingle(ShaderGlobalState& state, Material& material, ShaderLab::Pass& pass, Shader* shader, const RenderNodeItem& item, int customMode)
{
    ChoosePass(material, 0, 0, &pass, shader, nullptr);
    DrawSingleWithChosenPass(state, item, customMode);
}

void DrawBatcher::DrawSingleWithChosenPass(ShaderGlobalState& state, const RenderNodeItem& item, int customMode)
{
    m_State = &state;
    state.keywords.Disable(kKeywordInstancingOn);
    m_Instancing = false;
    m_InstancingAsked = false;
    m_InstancingProps.Reset();
    const RenderNode& node = m_Nodes->nodes[size_t(item.nodeIndex)];
    // Sets the pass with the node's sheet from the start, so Submit finds the same sheet in place
    // and does not set it a second time.
    m_PassChannels = SetPass(OwnProperties(node), nullptr);
    ApplyPerDrawSheet();
    if (m_PassChannels < 0)
        return;
    m_CurrentQueue = QueueOf(item);
    // Without a custom callback, mode 1 falls through to the ordinary single draw.
    if (customMode == 1 && node.draw.customSingle != nullptr)
    {
        m_Device->SetWorldMatrixAndType(node.worldMatrix, node.transformFlags);
        m_Draws += node.draw.customSingle(*m_Device, *m_Nodes, item.nodeIndex, uint32_t(m_PassChannels), item.subIndex);
        return;
    }
    Submit(&item, 1);
}

BuiltinShaderParamValues& DrawBatcher::GetBuiltins()
{
    return m_Device->GetBuiltinParamValues();
}

void DrawBatcher::SetMirroredSign(GfxDevice& device, bool mirrored)
{
    // The lookup by name is kept for later calls, whichever device they pass. While the name has
    // not been found the index stays negative, so each call tries again and changes nothing.
    static int index = -1;
    if (index < 0 && !FindBuiltinVectorParam("zizav_WorldTransformParams", &index))
        return;
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    values.vectors[index].w = mirrored ? -1.0f : 1.0f;
    // Marks the built-in values as changed after the direct write above.
    values.dirty = 1;
}
