/*
 * Runs a render pass of several subpasses as a series of ordinary render target binds.
 * BeginRenderPass checks the whole setup, copies it to m_RenderPass and derives load and store
 * actions for each subpass into m_SubPassActions; NextSubPassImpl then binds one subpass's
 * targets, clears them and publishes its inputs as global textures. Resolves wait for
 * EndRenderPass. m_CurrentSubPass ties the calls together: it is -1 outside a pass, and the order
 * is begin, steps, end.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <climits>

namespace
{
void LogRenderPassError(const char* message)
{
    LogString(message, 0, "", __LINE__, kLogModeError);
}

// The span of subpasses that write one attachment, and whether some subpass reads it. INT_MAX and
// 0 are starting points for the min and max taken in BeginRenderPassImpl.
struct AttachmentUse
{
    int firstUse = INT_MAX;
    int lastUse = 0;
    bool input = false;
};

// A clear or don't-care holds only until the attachment has been written; after that it must be
// loaded, or the earlier subpass's output would be lost. With firstUse 0, subpass 0 keeps the
// clear (0 >= 0) and subpass 1 loads (0 >= 1 is false).
uint8_t SubPassLoadAction(int requested, const AttachmentUse& use, int subPass)
{
    if (requested == kLoadActionClear || requested == kLoadActionDontCare)
        return uint8_t(use.firstUse >= subPass ? requested : kLoadActionLoad);
    return kLoadActionLoad;
}

// Resolve requests become a plain store, because EndRenderPassImpl still needs the samples when it
// resolves them. Don't-care survives only from the last write on, and only without readers: with
// lastUse 1 and no input, subpass 0 stores and subpass 1 discards.
uint8_t SubPassStoreAction(int requested, const AttachmentUse& use, int subPass)
{
    if (requested == kStoreActionResolve || requested == kStoreActionStoreAndResolve)
        return kStoreActionStore;
    // The input flag does not say which subpass reads, so an attachment that is an input anywhere
    // is stored by every subpass that writes it.
    if (requested == kStoreActionDontCare)
        return uint8_t(use.lastUse > subPass || use.input ? kStoreActionStore : kStoreActionDontCare);
    return kStoreActionStore;
}
}

// Both kinds of surface are checked before anything changes, so a refused setup leaves m_State and
// the bound targets as they were. A null colour slot below colorCount is refused; a null depth is
// accepted.
void GfxDevice::SetRenderTargetsChecked(const RenderTargetSetup& setup)
{
    for (int i = 0; i < setup.colorCount; ++i)
    {
        if (setup.color[i] == nullptr || !setup.color[i]->color)
        {
            LogRenderPassError("SetRenderTargets: Cannot set a depth surface as a color render target");
            return;
        }
    }
    if (setup.depth != nullptr && setup.depth->color)
    {
        LogRenderPassError("SetRenderTargets: Cannot set a color surface as a depth render target");
        return;
    }
    m_State.targetCubeFace = setup.cubemapFace;
    m_State.targetMip = setup.mipLevel;
    m_State.targetSlice = setup.depthSlice;
    m_State.stateDirty = true;
    SetRenderTargets(setup);
}

void GfxDevice::BeginRenderPass(const RenderPassSetup& setup)
{
    if (setup.attachments.empty())
        return LogRenderPassError("BeginRenderPass: No attachments specified");
    if (setup.subPasses.empty())
        return LogRenderPassError("BeginRenderPass: No subpasses specified");
    int refWidth = 0, refHeight = 0, refSamples = 0;
    for (size_t i = 0; i < setup.attachments.size(); ++i)
    {
        const RenderSurfaceBase* surface = setup.attachments[i].surface;
        if (surface == nullptr)
            return LogRenderPassError("BeginRenderPass: Attachment surface == NULL");
        // The first attachment with a non-zero size sets the reference. For sizes 0x0, 64x32,
        // 64x32 the second replaces the first as reference and the third is compared with it.
        // Later zero-sized attachments are passed over, sample count included.
        if (i == 0 || refWidth == 0 || refHeight == 0)
        {
            refWidth = surface->width;
            refHeight = surface->height;
            refSamples = surface->samples;
            continue;
        }
        if (surface->width == 0 || surface->height == 0)
            continue;
        if (surface->width != refWidth || surface->height != refHeight)
        {
            const EngineString message =
                Format("BeginRenderPass: Attachment resolutions must match: (%dx%d) vs (%dx%d) in attachment %d",
                    refWidth, refHeight, surface->width, surface->height, int(i));
            return LogRenderPassError(message.c_str());
        }
        if (surface->samples != refSamples)
            return LogRenderPassError("BeginRenderPass: Attachment AA sample counts must match");
    }
    // An index past the attachments would be read and written by the emulation's use table.
    if (setup.depthAttachment >= 0 && size_t(setup.depthAttachment) >= setup.attachments.size())
        return LogRenderPassError("BeginRenderPass: Depth attachment index out of range");
    if (setup.depthAttachment >= 0 && setup.attachments[size_t(setup.depthAttachment)].surface->color)
        return LogRenderPassError("BeginRenderPass: Cannot use color surface as depth attachment");
    // Colour indices are checked here because the later steps use them without a bounds test.
    // Input indices are not; BeginRenderPassImpl and NextSubPassImpl skip those out of range.
    for (const RenderPassSubPass& subPass : setup.subPasses)
        for (int index : subPass.colorAttachments)
            if (index < 0 || size_t(index) >= setup.attachments.size() ||
                !setup.attachments[size_t(index)].surface->color)
                return LogRenderPassError("BeginRenderPass: Cannot use depth surface as color attachment");

    // Later steps read the stored copy, so the caller's setup need not outlive this call. The test
    // avoids copying the stored setup onto itself.
    if (&setup != m_RenderPass)
        *m_RenderPass = setup;
    // Must be set before the call below, which binds the subpass this index names.
    m_CurrentSubPass = 0;
    BeginRenderPassImpl(*m_RenderPass);
}

// The index moves before the range test. With one subpass, the first step takes it from 0 to 1,
// binds nothing and logs; it stays non-negative, so EndRenderPass still closes the pass.
void GfxDevice::NextSubPass()
{
    if (m_CurrentSubPass < 0)
        return LogRenderPassError("NextSubPass: Not inside a renderpass");
    ++m_CurrentSubPass;
    if (size_t(m_CurrentSubPass) < m_RenderPass->subPasses.size())
        NextSubPassImpl();
    else
        LogRenderPassError("NextSubPass: Already at the last subpass");
}

void GfxDevice::EndRenderPass()
{
    if (m_CurrentSubPass < 0)
        return LogRenderPassError("EndRenderPass: Not inside a renderpass");
    EndRenderPassImpl();
    m_CurrentSubPass = -1;
}

// Two sweeps are needed: a store action depends on later subpasses, so every use must be known
// before the first action is derived.
void GfxDevice::BeginRenderPassImpl(const RenderPassSetup& setup)
{
    const int subPassCount = int(setup.subPasses.size());
    std::vector<AttachmentUse> uses(setup.attachments.size());
    // NextSubPassImpl binds the depth attachment in every subpass, so it counts as used from first
    // to last. A requested clear therefore happens in subpass 0 alone.
    if (setup.depthAttachment >= 0)
    {
        uses[size_t(setup.depthAttachment)].firstUse = 0;
        uses[size_t(setup.depthAttachment)].lastUse = subPassCount - 1;
    }
    for (int s = 0; s < subPassCount; ++s)
    {
        const RenderPassSubPass& subPass = setup.subPasses[size_t(s)];
        for (int input : subPass.inputs)
            if (input >= 0 && size_t(input) < uses.size())
                uses[size_t(input)].input = true;
        for (int color : subPass.colorAttachments)
        {
            uses[size_t(color)].firstUse = std::min(uses[size_t(color)].firstUse, s);
            uses[size_t(color)].lastUse = std::max(uses[size_t(color)].lastUse, s);
        }
    }
    m_SubPassActions.assign(size_t(subPassCount), RenderPassSubPassActions());
    for (int s = 0; s < subPassCount; ++s)
    {
        RenderPassSubPassActions& actions = m_SubPassActions[size_t(s)];
        // Indexed by attachment, not by colour slot. Attachments the subpass does not write keep
        // load and store.
        actions.colorLoad.assign(setup.attachments.size(), kLoadActionLoad);
        actions.colorStore.assign(setup.attachments.size(), kStoreActionStore);
        for (int color : setup.subPasses[size_t(s)].colorAttachments)
        {
            const RenderPassAttachment& attachment = setup.attachments[size_t(color)];
            actions.colorLoad[size_t(color)] = SubPassLoadAction(attachment.loadAction, uses[size_t(color)], s);
            actions.colorStore[size_t(color)] = SubPassStoreAction(attachment.storeAction, uses[size_t(color)], s);
        }
        if (setup.depthAttachment >= 0)
        {
            const RenderPassAttachment& depth = setup.attachments[size_t(setup.depthAttachment)];
            actions.depthLoad = SubPassLoadAction(depth.loadAction, uses[size_t(setup.depthAttachment)], s);
            actions.depthStore = SubPassStoreAction(depth.storeAction, uses[size_t(setup.depthAttachment)], s);
        }
    }
    NextSubPassImpl();
}

void GfxDevice::NextSubPassImpl()
{
    const RenderPassSubPass& subPass = m_RenderPass->subPasses[size_t(m_CurrentSubPass)];
    const RenderPassSubPassActions& actions = m_SubPassActions[size_t(m_CurrentSubPass)];
    RenderTargetSetup setup;
    setup.flags = RenderTargetSetup::kFlagEmulatedPass;
    setup.colorCount = std::min(int(subPass.colorAttachments.size()), 8);
    uint32_t clearFlags = 0;
    ColorRGBAf clearColor;
    for (int i = 0; i < setup.colorCount; ++i)
    {
        const int index = subPass.colorAttachments[size_t(i)];
        const RenderPassAttachment& attachment = m_RenderPass->attachments[size_t(index)];
        setup.color[i] = attachment.surface;
        setup.colorLoadAction[i] = actions.colorLoad[size_t(index)];
        setup.colorStoreAction[i] = actions.colorStore[size_t(index)];
        if (i == 0)
        {
            setup.mipLevel = attachment.Mip();
            setup.cubemapFace = attachment.Face();
            setup.depthSlice = attachment.Slice();
        }
        if (setup.colorLoadAction[i] == kLoadActionClear)
        {
            clearColor = ColorRGBAf(attachment.clearValue.color[0], attachment.clearValue.color[1],
                attachment.clearValue.color[2], attachment.clearValue.color[3]);
            clearFlags |= kClearColor;
        }
    }
    float clearDepth = 0.0f;
    int clearStencil = 0;
    if (m_RenderPass->depthAttachment >= 0)
    {
        const RenderPassAttachment& depth = m_RenderPass->attachments[size_t(m_RenderPass->depthAttachment)];
        setup.depth = depth.surface;
        setup.depthLoadAction = actions.depthLoad;
        setup.depthStoreAction = actions.depthStore;
        if (actions.depthLoad == kLoadActionClear)
        {
            clearFlags |= kClearDepth | kClearStencil;
            clearDepth = depth.clearValue.depthStencil.depth;
            clearStencil = depth.clearValue.depthStencil.stencil;
        }
        if (subPass.readOnlyDepth)
            setup.flags |= RenderTargetSetup::kFlagReadOnlyDepth;
    }
    // The clear comes after the bind because it names no surface and works on the bound targets.
    SetRenderTargetsChecked(setup);
    if (clearFlags != 0)
        Clear(clearFlags, clearColor, clearDepth, clearStencil);
    // Input i goes to the i-th frame buffer input property. A skipped index leaves its slot as it
    // was, without moving later inputs down.
    for (size_t i = 0; i < subPass.inputs.size() && i < 8; ++i)
    {
        const int index = subPass.inputs[i];
        if (index < 0 || size_t(index) >= m_RenderPass->attachments.size())
            continue;
        const RenderSurfaceBase* surface = m_RenderPass->attachments[size_t(index)].surface;
        GetGlobalShaderProperties().SetTextureProperty(m_FrameBufferInputIDs[i], surface->textureID, kTexDim2D);
    }
}

// Resolves run once per attachment, however many subpasses wrote it. An attachment that can't be
// resolved logs an error and the loop goes on to the next.
void GfxDevice::EndRenderPassImpl()
{
    for (size_t i = 0; i < m_RenderPass->attachments.size(); ++i)
    {
        const RenderPassAttachment& attachment = m_RenderPass->attachments[i];
        if (attachment.storeAction != kStoreActionResolve && attachment.storeAction != kStoreActionStoreAndResolve)
            continue;
        RenderSurfaceBase* surface = attachment.surface;
        if (surface == nullptr || surface->resolveSurface == nullptr)
            LogRenderPassError("Error: Attempting to resolve render surface with no resolve target specified.");
        else if (surface->samples > 1)
        {
            if (surface->color)
                ResolveColorSurface(surface, surface->resolveSurface);
            else
                ResolveDepthSurface(surface, surface->resolveSurface);
        }
        else
            LogRenderPassError("Error: Attempting to resolve a render surface that isn't antialiased.");
    }
}
