/*
 * Keeps the set of surfaces the Metal device renders into and turns it, late, into render passes.
 * Setting targets closes an open pass and records the setup and clear values; the encoder is made
 * in BeginRenderPass, reached from EnsureRenderPass or from a Clear outside a pass. m_PassOpen
 * ties the rest together: viewport and scissor calls store their rectangle and reach the encoder
 * at once while it is true, otherwise when the next pass begins. Depth copies and mip generation
 * need a blit encoder, so they end the render encoder but leave the targets for the next pass.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include "Platform/Metal/MetalDevice.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstring>

namespace
{
// Returns 0 for a mip outside 0..31, because shifting a 32-bit int by a negative count or by 32
// and more is undefined. 8 at mip 2 gives 2.
int ShiftedSize(int size, int mip)
{
    return mip >= 32 || mip < 0 ? 0 : size >> mip;
}

uint32_t LoadActionFor(uint8_t stored)
{
    if (stored == kLoadActionDontCare)
        return plat::kMTLLoadActionDontCare;
    if (stored == kLoadActionClear)
        return plat::kMTLLoadActionClear;
    return plat::kMTLLoadActionLoad;
}
}

void GfxDeviceMetal::SetRenderTargetsImpl(const RenderTargetSetup& setup, const ColorRGBAf* clearColors,
    const float* depthStencilClear)
{
    // Needs the old targets still in m_Targets, so it comes before the assignment below.
    if (GetGraphicsCaps().metal.needsTargetSwitchFlagReset)
        ClearMetalTargetSurfaceFlags(m_Targets, setup, false);
    // Must come before the new setup is stored: it generates mips for the old pass's surfaces and
    // then writes the back buffer into m_Targets, which would overwrite the new targets.
    EndRenderPass(false);
    m_Targets = setup;
    m_PassOpen = false;
    ResetViewportToTarget();
    for (int i = 0; i < 8; ++i)
        m_ClearColors[i] = clearColors != nullptr && i < setup.colorCount ? clearColors[i] : ColorRGBAf(0, 0, 0, 0);
    m_ClearDepth = depthStencilClear != nullptr ? depthStencilClear[0] : 0.0f;
    int stencil = 0;
    // The stencil travels as raw int bits in the second float, so it is copied by memory; a
    // numeric conversion would change it.
    if (depthStencilClear != nullptr)
        memcpy(&stencil, &depthStencilClear[1], sizeof(stencil));
    m_ClearStencil = stencil;
    SetActiveRenderTargets(m_Targets.color, m_Targets.colorCount, m_Targets.depth);
}

// Sets both rectangles to the target's size at the bound mip level without telling an encoder;
// BeginRenderPass applies them later. An 8 by 8 surface at mip 1 gives 4 by 4, and an empty slot 0
// gives an empty rectangle.
void GfxDeviceMetal::ResetViewportToTarget()
{
    const RenderSurfaceBase* color = m_Targets.color[0];
    const int width = color != nullptr ? ShiftedSize(color->width, m_Targets.mipLevel) : 0;
    const int height = color != nullptr ? ShiftedSize(color->height, m_Targets.mipLevel) : 0;
    m_AppliedViewport = m_AppliedScissor = RectInt {0, 0, width, height};
}

// Skips the switch when surfaces, count, mip, face and slice match. Load and store actions are not
// compared, so a setup that differs in them alone is dropped and the earlier actions stay.
void GfxDeviceMetal::SetRenderTargets(const RenderTargetSetup& setup)
{
    if (std::equal(std::begin(setup.color), std::end(setup.color), std::begin(m_Targets.color)) && setup.depth == m_Targets.depth &&
        setup.colorCount == m_Targets.colorCount && setup.mipLevel == m_Targets.mipLevel &&
        setup.cubemapFace == m_Targets.cubemapFace && setup.depthSlice == m_Targets.depthSlice)
        return;
    m_TargetFormatIndex = -1;
    ++m_FrameStats.counters[FrameStats::kRenderTargetSwitches];
    SetRenderTargetsImpl(setup, nullptr, nullptr);
}

// The attachment's texture must be set first, since the mip is clamped to that texture's levels:
// with 4 levels, mip 9 becomes 3. The void pointer carries no type, so what is passed must begin
// with an MTLRenderPassAttachmentDescriptor.
void GfxDeviceMetal::SetAttachmentLevelAndSlice(const RenderSurfaceBase& surface, int mip, int face, int slice, void* attachment)
{
    plat::MTLRenderPassAttachmentDescriptor& target = *static_cast<plat::MTLRenderPassAttachmentDescriptor*>(attachment);
    const int levels = target.texture ? int(target.texture->MipmapLevelCount()) : 1;
    target.level = uint32_t(std::clamp(mip, 0, std::max(levels - 1, 0)));
    target.slice = 0;
    target.depthPlane = 0;
    if (surface.dim == kTexDim3D)
        target.depthPlane = uint32_t(std::max(slice, 0));
    else if (surface.dim == kTexDim2DArray)
        target.slice = uint32_t(std::max(slice, 0));
    else if (surface.dim == kTexDimCube)
        target.slice = uint32_t(std::clamp(face, 0, 5));
}

// Builds the pass from m_Targets and opens its encoder. A bit in clearFlags forces a clear with
// the value passed in; without it the setup's load action and the values stored by
// SetRenderTargetsImpl apply. Stencil comes before depth here, the reverse of Clear.
void GfxDeviceMetal::BeginRenderPass(uint32_t clearFlags, const ColorRGBAf& color, int stencil, float depth)
{
    const GraphicsCapsMetal& caps = GetGraphicsCaps().metal;
    plat::MTLRenderPassDescriptor pass;
    for (int i = 0; i < m_Targets.colorCount && i < 8; ++i)
    {
        RenderSurfaceBase* surface = m_Targets.color[i];
        if (surface == nullptr)
            continue;
        // Comes before the texture check, because a back buffer surface may get its texture from
        // the drawable taken here.
        AcquireMetalSurfaceDrawable(*surface);
        if (!surface->metalTexture)
            continue;
        plat::MTLRenderPassColorAttachmentDescriptor& attachment = pass.colorAttachments[size_t(i)];
        attachment.texture = surface->metalTexture;
        std::shared_ptr<plat::MTLTexture> resolve;
        // A multisampled surface normally renders into its own texture and resolves into the
        // second. A memoryless one without family 3 v2 renders straight into the resolve texture;
        // resolve is then emptied so that the store action below becomes a plain store.
        if (surface->samples >= 2 && surface->metalResolve)
        {
            resolve = surface->metalResolve;
            if ((surface->flags & kMetalSurfaceMemoryless) != 0 && !caps.hasMetalFamily3v2)
            {
                attachment.texture = resolve;
                resolve.reset();
            }
        }
        SetAttachmentLevelAndSlice(*surface, m_Targets.mipLevel, m_Targets.cubemapFace, m_Targets.depthSlice, &attachment);
        const ColorRGBAf clear = (clearFlags & kClearColor) != 0 ? color : m_ClearColors[i];
        attachment.clearColor = {clear.r, clear.g, clear.b, clear.a};
        attachment.loadAction = (clearFlags & kClearColor) != 0 ? plat::kMTLLoadActionClear : LoadActionFor(m_Targets.colorLoadAction[i]);
        // Don't-care wins even when there is a resolve texture. With a resolve, family 3 v2 keeps
        // the samples as well; otherwise the resolved result alone is kept.
        if (m_Targets.colorStoreAction[i] == kStoreActionDontCare)
            attachment.storeAction = plat::kMTLStoreActionDontCare;
        else if (!resolve)
            attachment.storeAction = plat::kMTLStoreActionStore;
        else
            attachment.storeAction = caps.hasMetalFamily3v2 ? plat::kMTLStoreActionStoreAndMultisampleResolve
                                                            : plat::kMTLStoreActionMultisampleResolve;
        attachment.resolveTexture = resolve;
    }
    RenderSurfaceBase* depthSurface = m_Targets.depth;
    if (depthSurface != nullptr)
    {
        const bool memorylessFallback = (depthSurface->flags & kMetalSurfaceMemoryless) != 0 && !caps.hasMetalFamily3v2;
        if (depthSurface->samples >= 2)
        {
            // Made on first need, because the fallback below renders into these single-sample
            // textures in place of the memoryless ones. Later passes find metalDepthResolve set
            // and skip this.
            if (memorylessFallback && !depthSurface->metalDepthResolve)
            {
                depthSurface->metalFlags |= kMetalSurfaceSingleSample;
                CreateMetalDepthResolveTextures(*m_Device, *depthSurface, depthSurface->depthFormat);
            }
            // Written into m_Targets itself, so it lasts for later passes on the same targets and
            // also decides the stencil's store action below.
            m_Targets.depthStoreAction = kStoreActionDontCare;
        }
        if (depthSurface->metalTexture)
        {
            plat::MTLRenderPassDepthAttachmentDescriptor& attachment = pass.depthAttachment;
            attachment.texture = memorylessFallback && depthSurface->metalDepthResolve ? depthSurface->metalDepthResolve : depthSurface->metalTexture;
            SetAttachmentLevelAndSlice(*depthSurface, m_Targets.mipLevel, m_Targets.cubemapFace, m_Targets.depthSlice, &attachment);
            // Depth is stored reversed.
            attachment.clearDepth = 1.0 - double((clearFlags & kClearDepth) != 0 ? depth : m_ClearDepth);
            attachment.loadAction = (clearFlags & kClearDepth) != 0 ? plat::kMTLLoadActionClear : LoadActionFor(m_Targets.depthLoadAction);
            attachment.storeAction = m_Targets.depthStoreAction == kStoreActionDontCare ? plat::kMTLStoreActionDontCare : plat::kMTLStoreActionStore;
            // Replaces the store action chosen above, even don't-care: on family 3 without v2, a
            // multisampled depth that is not memoryless is resolved into metalDepthResolve.
            if (depthSurface->metalDepthResolve && (depthSurface->flags & kMetalSurfaceMemoryless) == 0 && caps.hasMetalFamily3 &&
                !caps.hasMetalFamily3v2 && attachment.texture->SampleCount() > 1)
            {
                attachment.storeAction = plat::kMTLStoreActionMultisampleResolve;
                attachment.resolveTexture = depthSurface->metalDepthResolve;
            }
        }
        if (depthSurface->metalStencil)
        {
            plat::MTLRenderPassStencilAttachmentDescriptor& attachment = pass.stencilAttachment;
            attachment.texture = memorylessFallback && depthSurface->metalStencilResolve ? depthSurface->metalStencilResolve : depthSurface->metalStencil;
            SetAttachmentLevelAndSlice(*depthSurface, m_Targets.mipLevel, m_Targets.cubemapFace, m_Targets.depthSlice, &attachment);
            attachment.clearStencil = uint32_t((clearFlags & kClearStencil) != 0 ? stencil : m_ClearStencil);
            attachment.loadAction = (clearFlags & kClearStencil) != 0 ? plat::kMTLLoadActionClear : LoadActionFor(m_Targets.depthLoadAction);
            attachment.storeAction = m_Targets.depthStoreAction == kStoreActionDontCare ? plat::kMTLStoreActionDontCare : plat::kMTLStoreActionStore;
            // Overrides the load action just chosen, so the memoryless fallback's stencil starts
            // from clearStencil whatever the setup asked for.
            if (depthSurface->metalStencilResolve && (depthSurface->flags & kMetalSurfaceMemoryless) != 0 && caps.hasMetalFamily3 &&
                !caps.hasMetalFamily3v2)
                attachment.loadAction = plat::kMTLLoadActionClear;
        }
    }
    // A Metal command buffer has one active encoder at a time, so the compute encoder ends before
    // the render encoder is made. A new encoder inherits no state, hence InvalidateState and the
    // two Apply calls, which resend rectangles recorded while no pass was open.
    EnsureCommandBuffer();
    EndComputeEncoder();
    BeginRenderEncoder(pass);
    InvalidateState();
    m_PassOpen = true;
    ApplyViewport();
    ApplyScissor();
}

// With clearFlags 0 the zero values passed here are not used; the recorded load actions and stored
// clear values decide.
void GfxDeviceMetal::EnsureRenderPass()
{
    if (!m_PassOpen)
        BeginRenderPass(0, ColorRGBAf(0, 0, 0, 0), 0, 0.0f);
}

void GfxDeviceMetal::EndRenderPass(bool keepTargets)
{
    if (!m_PassOpen)
        return;
    EndRenderEncoder();
    for (int i = 0; i < m_Targets.colorCount && i < 8; ++i)
    {
        RenderSurfaceBase* surface = m_Targets.color[i];
        if (surface == nullptr || !surface->metalTexture)
            continue;
        if ((surface->flags & kMetalSurfaceMipmaps) != 0 && (surface->flags & kMetalSurfaceAutoMips) != 0)
        {
            if (std::shared_ptr<plat::MTLBlitCommandEncoder> blit = BlitEncoder())
            {
                blit->GenerateMipmaps(surface->metalTexture);
                blit->EndEncoding();
            }
        }
    }
    // Puts slot 0, the depth and the mip level back to the back buffer, so the next pass draws
    // there. SetRenderTargetsImpl overwrites this at once.
    if (!keepTargets)
    {
        m_Targets.color[0] = m_BackBufferColor;
        m_Targets.depth = m_BackBufferDepth;
        m_Targets.mipLevel = 0;
    }
    ResetViewportToTarget();
    m_PassOpen = false;
    m_TargetFormatIndex = -1;
}

// Flattens a native pass into an ordinary target setup. The depth attachment is taken out and the
// colours close the gap: with depth at index 1 of 3, attachments 0 and 2 become colour slots 0 and
// 1. NextSubPassImpl relies on that numbering. Colours past the eighth are dropped.
void GfxDeviceMetal::BeginRenderPassImpl(const RenderPassSetup& setup)
{
    RenderTargetSetup targets;
    ColorRGBAf colors[8];
    float depthStencil[2] = {0.0f, 0.0f};
    for (size_t i = 0; i < setup.attachments.size(); ++i)
    {
        const RenderPassAttachment& attachment = setup.attachments[i];
        if (int(i) == setup.depthAttachment)
        {
            targets.depth = attachment.surface;
            targets.depthLoadAction = uint8_t(attachment.loadAction);
            targets.depthStoreAction = uint8_t(attachment.storeAction);
            depthStencil[0] = attachment.clearValue.depthStencil.depth;
            memcpy(&depthStencil[1], &attachment.clearValue.depthStencil.stencil, sizeof(float));
            continue;
        }
        if (targets.colorCount >= 8)
            continue;
        const int index = targets.colorCount++;
        targets.color[index] = attachment.surface;
        targets.colorLoadAction[index] = uint8_t(attachment.loadAction);
        targets.colorStoreAction[index] = uint8_t(attachment.storeAction);
        colors[index] = ColorRGBAf(attachment.clearValue.color[0], attachment.clearValue.color[1], attachment.clearValue.color[2],
            attachment.clearValue.color[3]);
    }
    // The first attachment's target word speaks for the whole pass: face from bit 28 up, mip in
    // bits 20 to 27, slice in bits 0 to 19. 0x20300005 gives face 2, mip 3, slice 5.
    if (!setup.attachments.empty())
    {
        const RenderPassAttachment& first = setup.attachments.front();
        targets.cubemapFace = int(first.target >> 28);
        targets.mipLevel = int((first.target >> 20) & 0xFF);
        targets.depthSlice = int(first.target & 0xFFFFF);
    }
    m_TargetFormatIndex = -1;
    ++m_FrameStats.counters[FrameStats::kRenderTargetSwitches];
    // Goes past the comparison in SetRenderTargets, so the same surfaces with new actions or clear
    // values still take effect.
    SetRenderTargetsImpl(targets, colors, depthStencil);
    NextSubPassImpl();
}

// Packs two words of eight 4-bit fields: field i holds the colour slot behind output or input i of
// the current subpass. Unused fields keep their own index. A subpass index out of range leaves
// both words as they were.
void GfxDeviceMetal::NextSubPassImpl()
{
    if (m_CurrentSubPass < 0 || size_t(m_CurrentSubPass) >= m_RenderPass->subPasses.size())
        return;
    const RenderPassSubPass& subPass = m_RenderPass->subPasses[size_t(m_CurrentSubPass)];
    const uint32_t depth = uint32_t(m_RenderPass->depthAttachment);
    uint32_t output = 0, input = 0;
    for (uint32_t i = 0; i < 8; ++i)
    {
        uint32_t value = i;
        if (i < subPass.colorAttachments.size())
        {
            value = uint32_t(subPass.colorAttachments[i]);
            // Attachment numbers count the depth, colour slots do not, so those after the depth
            // move down by one. With depth at 0, attachments {2, 1} become slots 1 and 0. A depth
            // index of -1 turns into the largest uint32_t, so nothing moves.
            if (value > depth)
                --value;
        }
        output |= (value & 0xF) << (4 * i);
    }
    for (uint32_t j = 0; j < 8; ++j)
    {
        uint32_t value = j;
        if (j < subPass.inputs.size())
        {
            value = uint32_t(subPass.inputs[j]);
            // The depth has no colour slot. It is given 7 and then, being above a smaller depth
            // index, drops to 6 like the others.
            if (value == depth)
                value = 7;
            if (value > depth)
                --value;
        }
        input |= (value & 0xF) << (4 * j);
    }
    m_OutputRemap = output;
    m_InputRemap = input;
}

void GfxDeviceMetal::EndRenderPassImpl()
{
    m_OutputRemap = m_InputRemap = 0x1234567;
}

void GfxDeviceMetal::SetViewport(const RectInt& rect)
{
    // m_Viewport keeps the caller's rectangle, while the flipped copy is what the encoder sees. In
    // stereo mode 1 the copy is not sent.
    m_Viewport = rect;
    RectInt converted = rect;
    FlipRectForSurface(m_Targets.color[0], converted);
    if (GetSinglePassStereo() != 1)
        SetViewportRaw(converted);
}

void GfxDeviceMetal::SetViewportRaw(const RectInt& rect)
{
    m_AppliedViewport = rect;
    if (m_PassOpen)
        ApplyViewport();
}

void GfxDeviceMetal::ApplyViewport()
{
    if (m_Command.renderEncoder)
        m_Command.renderEncoder->SetViewport({double(m_AppliedViewport.x), double(m_AppliedViewport.y),
            double(m_AppliedViewport.width), double(m_AppliedViewport.height), 0.0, 1.0});
}

void GfxDeviceMetal::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    // Set before SetScissorRaw, because ApplyScissor sends nothing while the flag is off.
    m_ScissorEnabled = true;
    RectInt converted = rect;
    FlipRectForSurface(m_Targets.color[0], converted);
    SetScissorRaw(converted);
}

// Unlike SetScissorRect this leaves m_Scissor and m_ScissorEnabled alone, so the rectangle reaches
// the encoder only if the scissor is already on.
void GfxDeviceMetal::StereoImpl::SetScissor(const RectInt& rect)
{
    RectInt converted = rect;
    FlipRectForSurface(m_Device.m_Targets.color[0], converted);
    m_Device.SetScissorRaw(converted);
}

void GfxDeviceMetal::SetScissorRaw(const RectInt& rect)
{
    m_AppliedScissor = rect;
    if (m_PassOpen)
        ApplyScissor();
}

void GfxDeviceMetal::ApplyScissor()
{
    // Negative values are raised to 0 before the conversion, since -1 as uint32_t would be
    // 4294967295.
    if (m_ScissorEnabled && m_Command.renderEncoder)
        m_Command.renderEncoder->SetScissorRect({uint32_t(std::max(m_AppliedScissor.x, 0)), uint32_t(std::max(m_AppliedScissor.y, 0)),
            uint32_t(std::max(m_AppliedScissor.width, 0)), uint32_t(std::max(m_AppliedScissor.height, 0))});
}

void GfxDeviceMetal::ResetScissorToTarget()
{
    const RenderSurfaceBase* color = m_Targets.color[0];
    m_AppliedScissor = RectInt {0, 0, color != nullptr ? color->width : 0, color != nullptr ? color->height : 0};
    if (m_PassOpen)
        ApplyScissor();
}

void GfxDeviceMetal::DisableScissor()
{
    // Reset first, while the scissor still counts as on: the encoder keeps its last rectangle, and
    // with the flag off ApplyScissor would not replace it.
    ResetScissorToTarget();
    m_ScissorEnabled = false;
}

void GfxDeviceMetal::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    // Outside a pass the clear becomes the load action of the pass it opens, so no draw is needed.
    if (!m_PassOpen)
    {
        BeginRenderPass(clearFlags, color, stencil, depth);
        return;
    }
    // Inside a pass the clear is a quad of the built-in clear shader.
    ClearWithQuad(clearFlags, color);
}

// Copies no pixels: the destination shares the source's texture, the resolved one if present. The
// ID is registered again so that lookups by ID find the new texture.
void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (source == nullptr || destination == nullptr)
        return;
    destination->metalTexture = source->metalResolve ? source->metalResolve : source->metalTexture;
    if (destination->textureID.m_ID != 0 && destination->metalTexture)
        RegisterMetalTexture(destination->textureID, destination->metalTexture);
}

// Copies from the depth currently bound; the source argument is ignored. The render encoder must
// end before the blit, and m_PassOpen is cleared without EndRenderPass, so m_Targets stays and the
// next draw reopens the pass.
void GfxDeviceMetal::ResolveDepthSurface(RenderSurfaceBase*, RenderSurfaceBase* destination)
{
    RenderSurfaceBase* current = m_Targets.depth;
    if (current == nullptr || destination == nullptr || !current->metalTexture || !destination->metalTexture)
        return;
    if (m_Command.renderEncoder)
        EndRenderEncoder();
    if (std::shared_ptr<plat::MTLBlitCommandEncoder> blit = BlitEncoder())
    {
        plat::MTLRegion region;
        region.width = uint32_t(current->width);
        region.height = uint32_t(current->height);
        blit->CopyFromTexture(current->metalTexture, 0, 0, region, destination->metalTexture, 0, 0, 0, 0, 0);
        blit->EndEncoding();
    }
    m_PassOpen = false;
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle& handle)
{
    if (handle.object != nullptr)
        handle.object->loadAction = kLoadActionDontCare;
}

void GfxDeviceMetal::GenerateMips(RenderSurfaceBase* surface)
{
    if (surface == nullptr || (surface->flags & kMetalSurfaceMipmaps) == 0 || !surface->metalTexture)
        return;
    if (m_Command.renderEncoder)
        EndRenderEncoder();
    if (std::shared_ptr<plat::MTLBlitCommandEncoder> blit = BlitEncoder())
    {
        blit->GenerateMipmaps(surface->metalTexture);
        blit->EndEncoding();
    }
    m_PassOpen = false;
}

// Replaces the flags, but drops the single-sample one for a surface being rendered to without
// family 3 v2. Textures are compared, not surface pointers, because ResolveColorSurface and
// CopyRenderSurfaceDesc can leave two surfaces sharing one.
void GfxDeviceMetal::SetRenderSurfaceFlags(RenderSurfaceBase* surface, uint32_t flags)
{
    if (surface == nullptr)
        return;
    if ((flags & kMetalSurfaceSingleSample) != 0 && !GetGraphicsCaps().metal.hasMetalFamily3v2 && surface->metalTexture)
    {
        bool current = m_Targets.depth != nullptr && m_Targets.depth->metalTexture == surface->metalTexture;
        for (int i = 0; i < m_Targets.colorCount && i < 8; ++i)
            current = current || (m_Targets.color[i] != nullptr && m_Targets.color[i]->metalTexture == surface->metalTexture);
        if (current)
            flags &= ~kMetalSurfaceSingleSample;
    }
    surface->metalFlags = flags;
}

RenderSurfaceBase* GfxDeviceMetal::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < 8 ? m_Targets.color[index] : nullptr;
}

void GfxDeviceMetal::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
    EndRenderPass(false);
}

void GfxDeviceMetal::CopyRenderSurfaceDesc(RenderSurfaceBase* dst, const RenderSurfaceBase* src)
{
    if (dst == nullptr || src == nullptr || dst == src)
        return;
    // The same surface described again keeps what was set on this record (render
    // single-sampled); the copy holds the source's textures and lets go of its old ones.
    const bool same = dst->textureID == src->textureID && dst->width == src->width && dst->height == src->height;
    const uint32_t ownFlags = dst->metalFlags;
    *dst = *src;
    if (same)
        dst->metalFlags = ownFlags;
}

void GfxDeviceMetal::AliasRenderSurfaceTexture(RenderSurfaceBase* surface, TextureID)
{
    if (surface == nullptr || !surface->metalTexture || !surface->textureID.IsValid())
        return;
    // Order matters: registering an ID drops its resolved texture, so the resolved one is attached
    // afterwards.
    RegisterMetalTexture(surface->textureID, surface->metalTexture);
    if (surface->metalResolve)
        SetMetalResolvedTexture(surface->textureID, surface->metalResolve);
}
