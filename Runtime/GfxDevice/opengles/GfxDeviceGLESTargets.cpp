// The OpenGL ES device's render surfaces, framebuffers, clears, resolves and discards.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/RenderTextureFormatTable.h"
#include "Runtime/GfxDevice/opengles/ScreenBlitterGLES.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <initializer_list>
#include <cstring>

// Manages what the device draws into: it allocates and frees surface storage, records which
// targets are wanted, binds them when needed, and clears, resolves, copies or discards their
// contents. SetRenderTargets only stores a pending set, which ApplyPending turns into a bound
// framebuffer before a clear, resolve or grab touches it. Load and store actions on the surfaces
// travel with that step: ApplyPending consumes the load actions and resets them. Framebuffer names
// belong to one context, so work that deletes or binds them needs a current context, and surfaces
// destroyed without one are queued for later. GL calls go through m_CallLayer, whose remembered
// bindings let the resolve and copy paths restore what they change.
#define DEVICE_GL(name) m_CallLayer->Entry<decltype(&::name)>(kGL_##name)

namespace
{
// Bits tested in a surface's flags. Automatic mip generation needs two of them together:
// ApplyPending queues a surface only when both 0x2 and 0x80 are set, that is 0x82.
constexpr uint32_t kSurfaceMipmaps = 0x2;
constexpr uint32_t kSurfaceSRGB = 0x4;
constexpr uint32_t kSurfaceShadowCompare = 0x8;
constexpr uint32_t kSurfaceAutoMipmaps = 0x80;
constexpr uint32_t kSurfaceMultisampledTexture = 0x4000;

// The depth formats a caller may name by the short codes (1 16-bit, 2 24-bit with stencil).
int DepthGraphicsFormat(int format)
{
    if (format == 1)
        return 87;
    if (format == 2)
        return 89;
    // Any other value is taken as a graphics format already. 0 passes through unchanged and makes
    // CreateDepthSurfaceStorage produce a surface without storage.
    return format;
}

// A dummy surface fills a slot in a target but has no GL object behind it, so Clear must not count
// it as a buffer to clear.
bool HasStorage(const RenderSurfaceBase* surface)
{
    return surface != nullptr && !surface->dummy;
}

// The whole chain down to 1 x 1 (x 1 for a volume).
int FullMipCount(int width, int height, int depth = 1)
{
    // Counts halvings of the largest side, with the full-size level as the first: 256 x 64 gives
    // 256, 128 and so on down to 1, which is 9 levels. A size of 0 or 1 gives 1.
    int levels = 1;
    for (int size = std::max({width, height, depth}); size > 1; size >>= 1)
        ++levels;
    return levels;
}

// Pairs a framebuffer name with the key of the context it belongs to. Framebuffer objects are not
// shared between contexts, so the number alone would not identify one.
GLESContextObject Framebuffer(uint32_t name, uint32_t key)
{
    return GLESContextObject {int32_t(name), key};
}
}

bool GfxDeviceGLES::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int renderTextureFormat)
{
    // Storage is GL objects, so creation fails without a current context, before the surface is
    // changed.
    if (!m_CallLayer || !HasCurrentContext())
        return false;
    return CreateColorSurfaceStorage(surface, GetRenderTextureGraphicsFormat(renderTextureFormat, (surface->flags & kSurfaceSRGB) != 0));
}

namespace
{
// Starts the count of surfaces drawing into this storage at 1, for the surface itself. A surface
// that already has a count keeps it, so calling this again does not add a holder;
// AliasSurfaceTexture does that explicitly.
void HoldStorage(RenderSurfaceBase* surface)
{
    if (!surface->storageHolders)
        surface->storageHolders = std::make_shared<std::atomic<int>>(1);
}
}

// Chooses between four kinds of storage: none, a multisampled texture, a plain texture, or a
// renderbuffer, the last possibly beside a texture. A false return means the format has no
// internal format in this context's tables; format, samples and the holder count have been set on
// the surface by then.
bool GfxDeviceGLES::CreateColorSurfaceStorage(RenderSurfaceBase* surface, int format)
{
    surface->format = uint32_t(format);
    HoldStorage(surface);
    // The sample count is brought into what the device supports, with at least one sample: 8 on a
    // device with a maximum of 4 becomes 4, and 0 becomes 1. The later tests for more than one
    // sample rely on this clamped value.
    surface->samples = std::clamp(surface->samples, 1, std::max(1, GetGraphicsCaps().gles.maxSamples));
    if ((surface->flags & kSurfaceNoStorage) != 0 && !surface->textureID.IsValid() && surface->samples <= 1)
    {
        // A depth texture's colour target: the framebuffer has no colour attachment.
        surface->dummy = true;
        return true;
    }
    const GLESEnumTables::FormatDesc& desc = m_CallLayer->GetEnumTables().Format(format);
    if (desc.internalFormat == 0)
        return false;
    if (AllocateMultisampledTexture(surface, format))
        return true;
    if (surface->textureID.IsValid())
    {
        // The texture holds the single-sampled colour; a multisampled surface renders into a
        // renderbuffer and resolves into it.
        const uint32_t target = surface->dim >= kTexDim2D && surface->dim <= kTexDimCubeArray
                                    ? gles::kTextureTarget[surface->dim - kTexDim2D]
                                    : GL_TEXTURE_2D;
        TextureGLES& record = FindOrCreateTexture(surface->textureID, target);
        // Only a volume's depth shrinks from level to level; the layers of an array do not. A 64 x
        // 32 volume 128 deep therefore gets 8 levels, while an array of 128 layers of the same
        // size gets 7.
        const int volumeDepth = surface->dim == kTexDim3D ? surface->depth : 1;
        const int mips = (surface->flags & kSurfaceMipmaps) != 0 ? FullMipCount(surface->width, surface->height, volumeDepth) : 1;
        AllocateTexture(record, format, mips, surface->width, surface->height, std::max(1, surface->depth));
        // The default minification filter of a GL texture expects mips, and a texture with a
        // single level would be incomplete under it. Linear filtering and clamping also hold for
        // sizes that are not powers of two on OpenGL ES 2.
        DEVICE_GL(glTexParameteri)
        (record.target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        DEVICE_GL(glTexParameteri)
        (record.target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        DEVICE_GL(glTexParameteri)
        (record.target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        DEVICE_GL(glTexParameteri)
        (record.target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        surface->textureName = record.name;
    }
    // A surface without a texture has only the renderbuffer. One with a texture gets both when
    // multisampled, and ResolveColorInto later carries the samples from the renderbuffer to the
    // texture.
    if (!surface->textureID.IsValid() || surface->samples > 1)
        surface->renderbufferName =
            m_CallLayer->CreateRenderbuffer(surface->samples, desc.internalFormat, surface->width, surface->height);
    return true;
}

// False means that this route does not apply and the caller goes on to another kind of storage,
// not that creation failed. It needs the flag, a 2D surface, more than one sample, a texture
// identifier, OpenGL ES 3.1 level and the entry point.
bool GfxDeviceGLES::AllocateMultisampledTexture(RenderSurfaceBase* surface, int format)
{
    // A multisampled texture: shaders read its samples; there is no renderbuffer beside it.
    if ((surface->flags & kSurfaceMultisampledTexture) == 0 || surface->dim != kTexDim2D || surface->samples <= 1 ||
        !surface->textureID.IsValid() || m_Level < kGLLevelES31 || m_CallLayer->GetEntryPoint(kGL_glTexStorage2DMultisample) == nullptr)
        return false;
    const GLESEnumTables::FormatDesc& desc = m_CallLayer->GetEnumTables().Format(format);
    TextureGLES& record = FindOrCreateTexture(surface->textureID, GL_TEXTURE_2D_MULTISAMPLE);
    // A GL texture keeps the target it was first bound to, so a record already made for another
    // target cannot take multisampled storage.
    if (record.target != GL_TEXTURE_2D_MULTISAMPLE)
        return false;
    BindTextureForUpload(record);
    record.format = format;
    record.width = surface->width;
    record.height = surface->height;
    record.depth = 1;
    record.mipCount = 1;
    // The last argument asks for fixed sample locations. A framebuffer that mixes multisampled
    // textures with renderbuffers, such as a colour texture with a depth renderbuffer, is complete
    // only when the textures have them.
    DEVICE_GL(glTexStorage2DMultisample)
    (GL_TEXTURE_2D_MULTISAMPLE, surface->samples, desc.internalFormat, surface->width, surface->height, GL_TRUE);
    surface->textureName = record.name;
    return true;
}

bool GfxDeviceGLES::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int format)
{
    if (!m_CallLayer || !HasCurrentContext())
        return false;
    return CreateDepthSurfaceStorage(surface, DepthGraphicsFormat(format));
}

// Tries a multisampled texture, then a depth texture that shaders can sample, then a renderbuffer.
// A texture identifier is no promise of a texture: a surface with several samples that misses the
// first route, or a device without depth textures, ends up with a renderbuffer and textureName is
// not set here.
bool GfxDeviceGLES::CreateDepthSurfaceStorage(RenderSurfaceBase* surface, int format)
{
    surface->format = uint32_t(format);
    HoldStorage(surface);
    surface->samples = std::clamp(surface->samples, 1, std::max(1, GetGraphicsCaps().gles.maxSamples));
    if (format == 0)
    {
        // A depth surface without storage where a target needs one.
        surface->dummy = true;
        return true;
    }
    const GLESEnumTables::FormatDesc& desc = m_CallLayer->GetEnumTables().Format(format);
    if (desc.internalFormat == 0)
        return false;
    if (AllocateMultisampledTexture(surface, format))
        return true;
    // OpenGL ES 2 samples depth textures only through its depth-texture extension.
    if (surface->textureID.IsValid() && surface->samples <= 1 && (m_Level >= kGLLevelES30 || GetGraphicsCaps().hasDepthTextures))
    {
        TextureGLES& record = FindOrCreateTexture(surface->textureID, GL_TEXTURE_2D);
        AllocateTexture(record, format, 1, surface->width, surface->height, 1);
        if ((surface->flags & kSurfaceShadowCompare) != 0)
        {
            // With the compare mode on, a shader's lookup returns the result of testing its
            // reference value against the stored depth instead of the depth itself. Less-or-equal
            // passes where the reference is no farther than the stored depth.
            DEVICE_GL(glTexParameteri)
            (record.target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            DEVICE_GL(glTexParameteri)
            (record.target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        surface->textureName = record.name;
        return true;
    }
    surface->renderbufferName =
        m_CallLayer->CreateRenderbuffer(surface->samples, desc.internalFormat, surface->width, surface->height);
    // Without packed depth and stencil the stencil bits live in a renderbuffer of their own.
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    constexpr int kStencil8 = 92;
    if (surface->renderbufferName != 0 && surface->stencilRenderbufferName == 0 && !caps.adrenoNoDepthCubeMap &&
        !caps.hasPackedDepthStencil && GraphicsFormatHasStencilGLES(format))
        surface->stencilRenderbufferName = m_CallLayer->CreateRenderbuffer(surface->samples,
            m_CallLayer->GetEnumTables().Format(kStencil8).internalFormat, surface->width, surface->height);
    // The depth renderbuffer alone decides success; the separate stencil one is not checked here.
    return surface->renderbufferName != 0;
}

// Takes a surface out of every record that refers to it before its storage goes. The order
// matters: framebuffers and the pending set are dealt with while the surface still carries its GL
// names, since DestroySurfaceStorage sets them to zero. The back buffer is not destroyed here, and
// null is ignored.
void GfxDeviceGLES::DestroyRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr || surface->backBuffer)
        return;
    // Other contexts' framebuffers can only be deleted while those contexts are current: they
    // get the surface's names to delete then. Without a current context, so does every one.
    const bool current = m_CallLayer && HasCurrentContext();
    // At most one of setup and own is set. With a current context, setup handles the loss at once
    // through OnSurfaceDestroyed; without one, own is used only to find out whether the pending
    // target loses the surface and to replace it.
    FramebufferSetupGLES* setup = current ? GetFramebufferSetup() : nullptr;
    // Without a current context even the device's record only queues the surface; its back
    // buffer takes over at once all the same.
    FramebufferSetupGLES* own = setup == nullptr ? GetFramebufferSetup() : nullptr;
    const bool ownPendingLost = own != nullptr && SetUsesSurfaceGLES(own->GetPendingSet(), surface);
    if (ownPendingLost)
        FramebufferSetupGLES::LogActiveTargetDestroyed();
    // Skips the record of the current context, which is handled directly below. When there is no
    // current context setup is null, so no record is skipped and each gets the surface queued;
    // ApplyPending runs such queues through RunDeferredDeletions.
    if (m_ContextManager)
        for (auto& entry : m_ContextManager->GetRecords())
            if (&entry.second->framebufferSetup != setup)
                entry.second->framebufferSetup.QueueSurfaceDeletion(*surface);
    // The list holds plain pointers, so an entry left behind would be followed by
    // GeneratePendingMips after the surface is gone.
    m_PendingMips.erase(std::remove(m_PendingMips.begin(), m_PendingMips.end(), surface), m_PendingMips.end());
    if (ownPendingLost && own->BackBufferColor() != nullptr)
        own->SetPending(own->GetBackBufferSet());
    // The back buffer taking over is a switch of target like any other to the device's records.
    if ((setup != nullptr && setup->OnSurfaceDestroyed(*surface)) || (ownPendingLost && own->BackBufferColor() != nullptr))
        FollowPendingTarget(GetPendingTarget());
    if (current)
        DestroySurfaceStorage(surface);
}

// Gives up this surface's share of the storage and deletes the GL objects only with the last
// share. With two surfaces on one storage the count is 2: the first call reads 2 and only forgets
// its texture record, the second reads 1 and deletes. A surface that never had a count is treated
// as the sole owner.
void GfxDeviceGLES::DestroySurfaceStorage(RenderSurfaceBase* surface)
{
    const std::shared_ptr<std::atomic<int>> holders = std::move(surface->storageHolders);
    if (holders && holders->fetch_sub(1) > 1)
    {
        // Another surface still draws into the storage: only this identifier goes.
        if (surface->textureID.IsValid())
            ForgetTextureRecord(surface->textureID);
    }
    else
    {
        for (uint32_t renderbuffer : {surface->renderbufferName, surface->stencilRenderbufferName})
            if (renderbuffer != 0)
            {
                // The name is copied into a signed local of its own because DeleteRenderbuffer is
                // given a variable; the surface's fields are cleared together at the end.
                int32_t name = int32_t(renderbuffer);
                m_CallLayer->DeleteRenderbuffer(name);
            }
        if (surface->textureID.IsValid())
            DeleteTexture(surface->textureID);
    }
    surface->renderbufferName = 0;
    surface->stencilRenderbufferName = 0;
    surface->textureName = 0;
}

void GfxDeviceGLES::AliasRenderSurfaceTexture(RenderSurfaceBase* surface, TextureID other)
{
    AliasSurfaceTexture(surface, other);
}

// Makes this surface a further user of the other identifier's texture: the holder count goes up by
// one and the texture record is copied under the surface's own identifier. Each such call has to
// be matched by one DestroySurfaceStorage, or the count never falls to the last holder. With equal
// or invalid identifiers only the count changes.
void GfxDeviceGLES::AliasSurfaceTexture(RenderSurfaceBase* surface, TextureID other)
{
    if (surface == nullptr)
        return;
    HoldStorage(surface);
    surface->storageHolders->fetch_add(1);
    if (other.IsValid() && surface->textureID.IsValid() && other != surface->textureID)
    {
        // A texture the identifier named before is its own, not the shared one.
        DeleteTexture(surface->textureID);
        CopyTextureRecord(other, surface->textureID);
    }
}

// Stores the wanted targets without binding them, so several switches with no drawing between them
// cost one bind. Flag 0x10 skips both the early return and the delay. The statistics count a
// switch when it is accepted here, not when it is bound.
void GfxDeviceGLES::SetRenderTargets(const RenderTargetSetup& setup)
{
    constexpr uint32_t kApplyAtOnce = 0x10;
    // The same attachments again change nothing, unless they are to be applied now.
    const RenderTargetSetup& pending = GetPendingTarget();
    // The colour count is clamped to the 8 slots before comparing. The keys alone are not relied
    // on: all eight colour pointers and the depth pointer must match as well before the call is
    // dropped.
    if ((setup.flags & kApplyAtOnce) == 0 && pending.colorCount == std::clamp(setup.colorCount, 0, 8) &&
        FramebufferKeyGLES::Of(setup) == FramebufferKeyGLES::Of(pending) &&
        std::equal(setup.color, setup.color + 8, pending.color) && setup.depth == pending.depth)
        return;
    ++m_FrameStats.counters[FrameStats::kRenderTargetSwitches];
    if (FramebufferSetupGLES* framebuffers = GetFramebufferSetup())
        framebuffers->SetPending(setup, RenderableMipLevel(setup));
    if ((setup.flags & kApplyAtOnce) != 0)
        ApplyPending();
    FollowPendingTarget(setup);
}

// Brings the device's own state in line with a new target, whether it came from SetRenderTargets
// or from the back buffer replacing a destroyed surface. Viewport and scissor are only recorded
// here, not sent to GL, and they stay as they were if FullTargetRectGLES finds no rectangle.
void GfxDeviceGLES::FollowPendingTarget(const RenderTargetSetup& setup)
{
    GfxThreadableDevice::SetRenderTargets(setup);
    // The target's viewport and scissor are its whole first surface until they are set.
    int rect[4];
    if (FullTargetRectGLES(setup, rect))
        m_Viewport = m_Scissor = RectInt {rect[0], rect[1], rect[2], rect[3]};
    if (GetGraphicsCaps().srgbWriteDependsOnTarget)
    {
        // The target counts as linear when none of its colour surfaces has the sRGB flag, empty
        // slots being ignored. A back buffer in slot 0 is the exception and is not treated as
        // linear even without the flag.
        bool linear = true;
        for (int i = 0; i < std::clamp(setup.colorCount, 0, 8); ++i)
            linear = linear && (setup.color[i] == nullptr || (setup.color[i]->flags & kSurfaceSRGB) == 0);
        m_TargetLinear = linear && !(setup.colorCount > 0 && setup.color[0] == m_BackBufferColor);
        UpdateSRGBWrite();
    }
}

// Answers from the pending set, so callers see the target they last asked for even before it is
// bound. An index outside the pending colour count gives null. Without a framebuffer setup the
// base class's record answers instead.
RenderSurfaceBase* GfxDeviceGLES::GetActiveRenderColorSurface(int index) const
{
    if (GetFramebufferSetup() == nullptr)
        return GfxThreadableDevice::GetActiveRenderColorSurface(index);
    const RenderTargetSetup& pending = GetPendingTarget();
    return index >= 0 && index < pending.colorCount ? pending.color[index] : nullptr;
}

RenderSurfaceBase* GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    if (GetFramebufferSetup() == nullptr)
        return GfxThreadableDevice::GetActiveRenderDepthSurface();
    return GetPendingTarget().depth;
}

int GfxDeviceGLES::GetActiveRenderTargetCount() const
{
    if (GetFramebufferSetup() == nullptr)
        return GfxThreadableDevice::GetActiveRenderTargetCount();
    return GetPendingTarget().colorCount;
}

void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    UpdateSRGBWrite();
}

// Reports what is in effect as far as the device can do it: the request reads back as false where
// sRGB textures or the write control are missing. It does not take the linear-target rule of
// UpdateSRGBWrite into account.
bool GfxDeviceGLES::GetSRGBWrite()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return m_SRGBWrite && caps.hasSRGBTextures && caps.gles.hasSRGBWriteControl;
}

void GfxDeviceGLES::UpdateSRGBWrite()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasSRGBTextures)
        return;
    // Where writing depends on the target, a linear target turns the conversion off whatever was
    // requested: a request of true with a linear target gives false, and switching back to an sRGB
    // target gives true again without a new request.
    const bool enabled = m_SRGBWrite && !(caps.srgbWriteDependsOnTarget && m_TargetLinear);
    if (enabled == m_SRGBWriteSent)
        return;
    if (caps.gles.hasSRGBWriteControl && m_CallLayer && HasCurrentContext())
    {
        if (enabled)
            m_CallLayer->Enable(gles::kEnableFramebufferSRGB);
        else
            m_CallLayer->Disable(gles::kEnableFramebufferSRGB);
    }
    m_SRGBWriteSent = enabled;
}

namespace
{
// True only for the back buffer's colour and depth together with nothing else. Its colour with
// another depth surface does not qualify, and ApplyPending treats that as a part of the back
// buffer in another target.
bool IsBackBufferPair(const RenderTargetSetup& setup, const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    return setup.colorCount == 1 && setup.color[0] == color && setup.depth == depth;
}

// Whether the scissor leaves none of the surface out, so that a clear under it clears all of it.
bool ScissorCovers(const RectInt& scissor, const RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return true;
    // The extents are used when they are set, else the plain size. A scissor of {0, 0, 1920, 1080}
    // covers a 1920 x 1080 surface; {1, 0, 1920, 1080} does not, as it leaves out the first
    // column.
    const int width = surface->extents.width != 0 ? int(surface->extents.width) : surface->width;
    const int height = surface->extents.height != 0 ? int(surface->extents.height) : surface->height;
    return scissor.x <= 0 && scissor.y <= 0 && scissor.x + scissor.width >= width && scissor.y + scissor.height >= height;
}

// Every colour surface and the depth surface must be covered, as one clear writes to all of them.
// Empty slots count as covered.
bool ScissorCoversTargets(const RectInt& scissor, const RenderTargetSetup& setup)
{
    for (int i = 0; i < setup.colorCount; ++i)
        if (!ScissorCovers(scissor, setup.color[i]))
            return false;
    return ScissorCovers(scissor, setup.depth);
}

}

// Binds the pending target and settles what happens to its old contents; it does nothing when no
// change is pending. The parameter names the buffers the caller is about to clear whole, so they
// are not cleared twice. Callers that draw, read or resolve have to run this first, or they would
// act on the previous framebuffer.
void GfxDeviceGLES::ApplyPending(uint32_t clearingFlags)
{
    if (!m_CallLayer || !HasCurrentContext())
        return;
    FramebufferSetupGLES& framebuffers = *GetFramebufferSetup();
    // Names another context gave up go before any is looked up.
    framebuffers.RunDeferredDeletions();
    if (!framebuffers.IsPending())
        return;
    RenderTargetSetup& pending = framebuffers.GetPendingSet();
    const bool backBuffer = IsBackBufferPair(pending, m_BackBufferColor, m_BackBufferDepth);
    if (m_BackBufferBackgroundPending && !backBuffer && m_BackBufferColor != nullptr &&
        (SetUsesSurfaceGLES(pending, m_BackBufferColor) || (m_BackBufferDepth != nullptr && SetUsesSurfaceGLES(pending, m_BackBufferDepth))))
    {
        // A part of the back buffer in another target: the whole of it takes its background first.
        const RenderTargetSetup wanted = pending;
        // The target, viewport and scissor are copied first because pending is a reference into
        // the setup, and giving the back buffer its background goes through those same records.
        // SetRenderTargets resets viewport and scissor to the whole target, so the caller's own
        // values are put back after it.
        const RectInt viewport = m_Viewport;
        const RectInt scissor = m_Scissor;
        ResolveBackBufferBackground();
        SetRenderTargets(wanted);
        m_Viewport = viewport;
        m_Scissor = scissor;
        ApplyViewport(viewport);
        ApplyScissor(scissor);
    }
    // The flag goes down before the bind and the clears below, so that a nested call returns at
    // the check above instead of starting the same switch again.
    framebuffers.ClearPending();
    // The viewport and scissor go with the binding.
    framebuffers.Bind(FramebufferSetupGLES::kBindPending);
    const RenderTargetSetup& set = pending;
    // The targets just left are complete: their mips can be built now.
    GeneratePendingMips();

    // Contents a surface does not need are not loaded.
    uint32_t marks = 0;
    // Builds one bit per colour slot whose contents may be dropped: slots 0 and 2 give 5. Either
    // the surface or the setup can ask for this. Both actions are then reset to load, so a request
    // counts for one binding and a later return to the surface keeps what was drawn.
    for (int i = 0; i < set.colorCount; ++i)
    {
        RenderSurfaceBase* color = set.color[i];
        if (color == nullptr)
            continue;
        if (color->loadAction == kLoadActionDontCare || pending.colorLoadAction[i] == kLoadActionDontCare)
            marks |= 1u << i;
        color->loadAction = kLoadActionLoad;
        pending.colorLoadAction[i] = kLoadActionLoad;
        // Queued after GeneratePendingMips has emptied the list, so this target's mips are built
        // when it is left, after drawing, and not now. The search keeps a surface from being
        // queued twice.
        const uint32_t autoMips = kSurfaceMipmaps | kSurfaceAutoMipmaps;
        if ((color->flags & autoMips) == autoMips &&
            std::find(m_PendingMips.begin(), m_PendingMips.end(), color) == m_PendingMips.end())
            m_PendingMips.push_back(color);
    }
    bool depthDontCare = pending.depthLoadAction == kLoadActionDontCare;
    if (set.depth != nullptr)
    {
        depthDontCare = depthDontCare || set.depth->loadAction == kLoadActionDontCare;
        set.depth->loadAction = kLoadActionLoad;
    }
    pending.depthLoadAction = kLoadActionLoad;
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    if (caps.isAdrenoCopy)
        framebuffers.InvalidateAttachments(marks, depthDontCare, caps.invalidateStencilSeparately);
    if (m_BackBufferBackgroundPending && backBuffer)
        ClearBackBufferToDefault();
    else if (caps.isPowerVROrMali)
    {
        // Tile-based GPUs start from a cleared tile instead of loading contents nobody needs;
        // the frame's background, or the clear this apply is for, clears them anyway.
        const uint32_t flags = (((marks & 1u) != 0 ? kClearColor : 0u) | (depthDontCare ? kClearDepth | kClearStencil : 0u)) &
                               ~clearingFlags;
        if (flags != 0)
            ClearKeepingStates(flags, ColorRGBAf(0, 0, 0, 1));
    }
}

// Turns the requested level into one that can be attached. Negative levels become 0, and so does
// any level, with a warning, on devices that cannot render to mips. A request for level 7 of a
// texture with 5 levels gives 4. If the first colour surface has no texture record the level is
// not limited further.
int GfxDeviceGLES::RenderableMipLevel(const RenderTargetSetup& setup) const
{
    int mip = std::max(0, setup.mipLevel);
    if (mip != 0 && !GetGraphicsCaps().gles.canRenderToMipLevels)
    {
        LogString("Warning: Rendering to mipmap levels other than zero is not supported on this device", 0, "",
            __LINE__, kLogModeWarning);
        mip = 0;
    }
    // A level past the texture's last one would leave the framebuffer incomplete.
    const RenderSurfaceBase* first = setup.colorCount > 0 ? setup.color[0] : nullptr;
    if (first != nullptr)
        if (const TextureGLES* record = FindTexture(first->textureID))
            mip = std::min(mip, std::max(1, record->mipCount) - 1);
    return mip;
}

// Builds mips for the surfaces queued by ApplyPending and empties the list, including entries that
// were skipped because their texture record is gone.
void GfxDeviceGLES::GeneratePendingMips()
{
    for (RenderSurfaceBase* surface : m_PendingMips)
    {
        // An external image has no mips of its own.
        const TextureGLES* record = FindTexture(surface->textureID);
        if (record != nullptr && record->target != GL_TEXTURE_EXTERNAL_OES)
            GenerateMips(surface);
    }
    m_PendingMips.clear();
}

void GfxDeviceGLES::InvalidateBackBufferDepth()
{
    if (m_CallLayer && HasCurrentContext())
        GetFramebufferSetup()->DiscardAtEnd(true, GetGraphicsCaps().gles.invalidateStencilSeparately);
}

void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    SetInstancedStereoEyeViewports();
    ApplyViewport(rect);
}

void GfxDeviceGLES::ApplyViewport(const RectInt& rect)
{
    const int sent[4] = {rect.x, rect.y, rect.width, rect.height};
    if (m_CallLayer && HasCurrentContext())
        GetFramebufferSetup()->SetViewport(sent);
}

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    EnableScissorTest();
    ApplyScissor(rect);
}

// Two flags are kept: m_ScissorEnabled is what was asked for, m_ScissorOn what has been sent to
// GL. The test is sent only when the two would differ, and without a call layer only the wish is
// recorded.
void GfxDeviceGLES::EnableScissorTest()
{
    m_ScissorEnabled = true;
    if (m_CallLayer && !m_ScissorOn)
    {
        m_CallLayer->Enable(gles::kEnableScissorTest);
        m_ScissorOn = true;
    }
}

void GfxDeviceGLES::ApplyScissor(const RectInt& rect)
{
    const int sent[4] = {rect.x, rect.y, rect.width, rect.height};
    if (m_CallLayer && HasCurrentContext())
        GetFramebufferSetup()->SetScissor(sent);
}

void GfxDeviceGLES::DisableScissor()
{
    m_ScissorEnabled = false;
    if (m_CallLayer && m_ScissorOn)
    {
        m_CallLayer->Disable(gles::kEnableScissorTest);
        m_ScissorOn = false;
    }
}

// Works out which buffers really exist, binds the target, opens the write masks and then clears.
// The masks have to be opened because a GL clear obeys the colour, depth and stencil write masks
// just as a draw does. Nothing at the end of this method puts the earlier blend, depth and stencil
// states back.
void GfxDeviceGLES::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    if (!m_CallLayer || !HasCurrentContext())
        return;
    const RenderTargetSetup& pending = GetPendingTarget();
    const RenderSurfaceBase* colorSurface = pending.colorCount > 0 ? pending.color[0] : nullptr;
    const RenderSurfaceBase* depthSurface = pending.depth;
    const bool anyTarget = pending.colorCount > 0 || depthSurface != nullptr;
    // Turns the device's clear flags into GL bits, leaving out buffers without storage. Stencil
    // also needs a depth surface that is the back buffer or has a stencil format. When the pending
    // set names no surface at all, the requested flags are taken as they are.
    const auto glBits = [&](uint32_t flags) {
        uint32_t bits = 0;
        if ((flags & kClearColor) != 0 && (!anyTarget || HasStorage(colorSurface)))
            bits |= GL_COLOR_BUFFER_BIT;
        if ((flags & kClearDepth) != 0 && (!anyTarget || HasStorage(depthSurface)))
            bits |= GL_DEPTH_BUFFER_BIT;
        if ((flags & kClearStencil) != 0 &&
            (!anyTarget || (HasStorage(depthSurface) && (depthSurface->backBuffer || GraphicsFormatHasStencilGLES(int(depthSurface->format))))))
            bits |= GL_STENCIL_BUFFER_BIT;
        return bits;
    };
    const uint32_t bits = glBits(clearFlags);
    // A scissor that cuts nothing off the targets leaves the clear whole: a camera's clear of its
    // full-screen rectangle.
    const bool whole = !m_ScissorOn || ScissorCoversTargets(m_Scissor, pending);
    // A clear of every buffer of the whole back buffer leaves nothing of the frame's background.
    if (m_BackBufferBackgroundPending && IsBackBufferPair(pending, m_BackBufferColor, m_BackBufferDepth) &&
        bits == glBits(kClearAll) && whole)
        m_BackBufferBackgroundPending = false;
    // The buffers cleared whole need no clear of their own on binding.
    ApplyPending(whole ? clearFlags : 0u);
    // Checked only after ApplyPending, so a clear with nothing to clear still binds the pending
    // target.
    if (bits == 0)
        return;
    // The clear writes what its buffers hold: colour on all channels, depth, all stencil bits.
    if ((bits & GL_COLOR_BUFFER_BIT) != 0 && m_Blend != nullptr)
    {
        // Works on a copy of the current state and changes only the write masks, 15 being the four
        // channel bits, so the rest of the blend setup is carried over.
        GfxBlendState state = m_Blend->sourceState;
        for (GfxBlendTargetState& target : state.renderTargets)
            target.writeMask = 15;
        ApplyBlend(static_cast<const BlendStateRecordGLES*>(CreateBlendState(state)), false);
    }
    if ((bits & GL_DEPTH_BUFFER_BIT) != 0)
    {
        GfxDepthState state;
        // The current comparison is kept and only writing is switched on; 8 is used when no depth
        // state has been set yet.
        state.depthFunc = m_Depth != nullptr ? m_Depth->sourceState.depthFunc : 8;
        state.depthWrite = 1;
        SetDepthState(CreateDepthState(state));
        // The mask is sent on its own if the device still records it as off after the state
        // change, since the depth clear would otherwise write nothing.
        if (!m_DepthWrite)
        {
            m_CallLayer->DepthMask(true);
            m_DepthWrite = true;
        }
    }
    if ((bits & GL_STENCIL_BUFFER_BIT) != 0)
    {
        GfxStencilState state = m_Stencil != nullptr ? m_Stencil->sourceState : GfxStencilState();
        state.writeMask = 255;
        SetStencilState(CreateStencilState(state), m_StencilRef);
    }
    m_CallLayer->Clear(bits, color.GetPtr(), false, depth, stencil);
}

namespace
{
// The format classes a copy keeps apart: normalized (the copyable class), floating point,
// integer, depth and stencil.
enum FormatClassKindGLES
{
    kFormatClassNormalized = 0,
    kFormatClassFloat = 1,
    kFormatClassInteger = 2,
    kFormatClassDepth = 3,
};

// The external format is examined before the component type, and the order matters: a depth format
// stored as floats has the type GL_FLOAT but must be classed as depth. Whatever matches neither
// list counts as normalized.
int FormatClassGLES(const GLESEnumTables& tables, int format)
{
    const GLESEnumTables::FormatDesc& desc = tables.Format(format);
    switch (desc.externalFormat)
    {
    case GL_DEPTH_COMPONENT:
    case GL_DEPTH_STENCIL:
    case GL_STENCIL_INDEX: return kFormatClassDepth;
    case GL_RED_INTEGER:
    case GL_RG_INTEGER:
    case GL_RGB_INTEGER:
    case GL_RGBA_INTEGER: return kFormatClassInteger;
    default: break;
    }
    switch (desc.type)
    {
    case GL_FLOAT:
    case GL_HALF_FLOAT:
    case GL_HALF_FLOAT_OES:
    case GL_UNSIGNED_INT_10F_11F_11F_REV: return kFormatClassFloat;
    default: return kFormatClassNormalized;
    }
}

bool IsFloatFormatGLES(const GLESEnumTables& tables, int format)
{
    return FormatClassGLES(tables, format) == kFormatClassFloat;
}

// Colour and alpha components of a format; depth and stencil formats have none.
void FormatComponentsGLES(const GLESEnumTables& tables, int format, int& color, int& alpha)
{
    color = alpha = 0;
    if (FormatClassGLES(tables, format) == kFormatClassDepth)
        return;
    switch (tables.Format(format).externalFormat)
    {
    case GL_ALPHA: alpha = 1; break;
    case GL_RED:
    case GL_RED_INTEGER:
    case GL_LUMINANCE: color = 1; break;
    case GL_LUMINANCE_ALPHA: color = alpha = 1; break;
    case GL_RG:
    case GL_RG_INTEGER: color = 2; break;
    case GL_RGB:
    case GL_RGB_INTEGER: color = 3; break;
    case GL_RGBA:
    case GL_RGBA_INTEGER:
    case GL_BGRA_EXT:
        color = 3;
        alpha = 1;
        break;
    default: break;
    }
}

// The destination's components are all found in the source.
bool FormatComponentsFitGLES(const GLESEnumTables& tables, int source, int destination)
{
    // Colour and alpha are compared separately, not as a sum: an alpha-only source has one
    // component, yet it does not fit a red-only destination.
    int sourceColor = 0, sourceAlpha = 0, destinationColor = 0, destinationAlpha = 0;
    FormatComponentsGLES(tables, source, sourceColor, sourceAlpha);
    FormatComponentsGLES(tables, destination, destinationColor, destinationAlpha);
    return sourceColor >= destinationColor && sourceAlpha >= destinationAlpha;
}
}

// Decides whether the source must go through a resolve before its pixels can be copied. The float
// against fixed-point test comes before the sample count, so a single-sampled source can need one
// too. A null target skips that test and leaves only the question of samples.
bool GfxDeviceGLES::NeedsResolveForRead(const RenderSurfaceBase* source, const RenderSurfaceBase* target) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasMultisampleFramebuffer || caps.hasMultisampledRenderToTexture || source == nullptr || !m_CallLayer)
        return false;
    const GLESEnumTables& tables = m_CallLayer->GetEnumTables();
    // A blit between a float and a fixed-point format is not allowed: it goes through a temporary.
    if (target != nullptr && caps.gles.hasBlitFramebuffer &&
        IsFloatFormatGLES(tables, int(source->format)) != IsFloatFormatGLES(tables, int(target->format)))
        return true;
    if (source->backBuffer)
    {
        // GL_SAMPLES describes the framebuffer bound for drawing, so the answer is about the back
        // buffer only while the back buffer is bound there.
        GLint samples = 0;
        DEVICE_GL(glGetIntegerv)
        (GL_SAMPLES, &samples);
        return samples > 0;
    }
    return source->samples > 1;
}

// Checks both surfaces and binds the pending target before ResolveColorInto does the work. The
// destination needs a texture with a name, since a resolve into it is meant to be sampled; the
// source needs either kind of storage. Unsuitable surfaces end in a warning and leave everything
// unchanged.
void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (!m_CallLayer)
        return;
    if ((source != nullptr && !source->color) || (destination != nullptr && !destination->color))
    {
        LogString("RenderTexture: Resolving non-color surfaces.", 0, "", __LINE__, kLogModeWarning);
        return;
    }
    const TextureGLES* target = destination != nullptr ? FindTexture(destination->textureID) : nullptr;
    if (source == nullptr || target == nullptr || target->name == 0 ||
        (source->renderbufferName == 0 && source->textureName == 0))
    {
        LogString("RenderTexture: Resolving NULL buffers.", 0, "", __LINE__, kLogModeWarning);
        return;
    }
    // A surface resolves into itself when it renders into a multisampled renderbuffer beside its texture.
    if ((source == destination && source->renderbufferName == 0) || !HasCurrentContext())
        return;
    BarrierIfWritten(destination, kBarrierKindFramebuffer);
    ApplyPending();
    ResolveColorInto(destination, source);
}

// Copies the source's samples into the target's texture. It does nothing where the device renders
// multisampled straight to textures, because the driver resolves there by itself. The pending
// target should be applied first: the code works from the current set, not from the pending one.
void GfxDeviceGLES::ResolveColorInto(RenderSurfaceBase* target, RenderSurfaceBase* source)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!((caps.hasMultisampleFramebuffer && !caps.hasMultisampledRenderToTexture) || caps.gles.highSierraNoMSAA))
        return;
    FramebufferSetupGLES& framebuffers = *GetFramebufferSetup();
    // Depth not to be stored is dropped before the blit, which would otherwise keep it alive.
    RenderSurfaceBase* depth = framebuffers.GetCurrentSet().depth;
    if (depth != nullptr && depth->storeAction == kStoreActionDontCare)
    {
        framebuffers.InvalidateAttachments(0, true, caps.gles.invalidateStencilSeparately);
        // Reset so that the drop happens once; depth drawn after this resolve is kept unless it is
        // discarded again.
        depth->storeAction = kStoreActionStore;
    }
    const uint32_t key = m_CallLayer->GetContextKey();
    const GLESContextObject remembered = m_CallLayer->CurrentFramebuffer(0);
    // The source is read where it is attached: in the current target, else its own framebuffer.
    const RenderTargetSetup& current = framebuffers.GetCurrentSet();
    // Finds the colour slot in which the current target holds the source, -1 if none does. For
    // slot 2 the read attachment passed to the blit below is 3 + 2 = 5; for a source in a
    // framebuffer of its own, -1 is raised to 0 and the attachment is 3.
    int attachment = -1;
    for (int i = 0; i < std::clamp(current.colorCount, 0, 8) && attachment < 0; ++i)
        if (current.color[i] == source)
            attachment = i;
    const GLESContextObject read = attachment >= 0 ? Framebuffer(CurrentFramebufferName(), key) : Framebuffer(framebuffers.GetOrCreateFramebuffer(source), key);
    // A target that renders into a renderbuffer is sampled through its texture: that is where the
    // resolve lands.
    RenderSurfaceBase textureOnly;
    RenderSurfaceBase* drawSurface = target;
    if (target->renderbufferName != 0 && target->textureName != 0)
    {
        // A copy on the stack that keeps the texture but hides the renderbuffer, so the
        // framebuffer found for it has the texture attached. It adds no holder to the storage
        // count and is not handed to DestroySurfaceStorage, so the real surface stays the owner.
        textureOnly = *target;
        textureOnly.renderbufferName = 0;
        textureOnly.samples = 1;
        drawSurface = &textureOnly;
    }
    const GLESContextObject draw = Framebuffer(framebuffers.GetOrCreateFramebuffer(drawSurface), key);
    if (m_Level < kGLLevelES30 && source->samples > 1)
    {
        // OpenGL ES 2 resolves through Apple's extension, between the bound framebuffers.
        if (m_CallLayer->GetEntryPoint(kGL_glResolveMultisampleFramebufferAPPLE) == nullptr)
            return;
        const GLESContextObject previousRead = m_CallLayer->CurrentFramebuffer(1);
        m_CallLayer->BindFramebuffer(1, read);
        m_CallLayer->BindFramebuffer(0, draw);
        m_CallLayer->Entry<void (*)()>(kGL_glResolveMultisampleFramebufferAPPLE)();
        m_CallLayer->BindFramebuffer(1, previousRead);
        m_CallLayer->BindFramebuffer(0, remembered);
    }
    else if (caps.gles.hasBlitFramebuffer)
    {
        // A multisampled read takes the same rectangle on both sides: the target's.
        const int rect[4] = {0, 0, target->width, target->height};
        constexpr int kColorAttachment0 = 3;
        m_CallLayer->BlitFramebuffer(read, kColorAttachment0 + std::max(attachment, 0), draw, Framebuffer(0, key), rect, rect, 0);
    }
    // Both the blit and the extension path may have changed the bindings; binding the current set
    // again lets drawing go on where it was.
    framebuffers.Bind(FramebufferSetupGLES::kBindCurrent);
}

// Gives a single-sampled copy of the source in the format of formatSurface, left bound for
// reading, or null. Null means either that no resolve is needed or that the storage could not be
// made, and the caller then reads the source itself. The result belongs to the caller, who has to
// pass it to ReleaseTemporary. formatSurface must not be null when the source is multisampled.
RenderSurfaceBase* GfxDeviceGLES::ResolveToTemporary(RenderSurfaceBase* source, const RenderSurfaceBase* formatSurface)
{
    if (!NeedsResolveForRead(source, formatSurface))
        return nullptr;
    int format = int(formatSurface->format);
    // The back buffer's format is worked out from the device's back buffer format code and its
    // sRGB flag instead of being read from the surface.
    if (formatSurface->backBuffer)
        format = GetRenderTextureGraphicsFormat(GetGraphicsCaps().gles.backBufferFormatCode, (formatSurface->flags & kSurfaceSRGB) != 0);
    RenderSurfaceBase* temporary = AllocRenderSurface(true);
    temporary->textureID = CreateTextureID();
    temporary->width = source->width;
    temporary->height = source->height;
    temporary->depth = 1;
    temporary->samples = 1;
    temporary->flags = 0;
    temporary->dim = kTexDim2D;
    temporary->backBuffer = false;
    if (!CreateColorSurfaceStorage(temporary, format))
    {
        DestroySurfaceStorage(temporary);
        DeallocRenderSurface(temporary);
        return nullptr;
    }
    ResolveColorInto(temporary, source);
    m_CallLayer->BindFramebuffer(1, Framebuffer(GetFramebufferSetup()->GetOrCreateFramebuffer(temporary), m_CallLayer->GetContextKey()));
    return temporary;
}

// The draw binding is restored before the temporary's framebuffers go, as deleting a bound
// framebuffer would drop back to the default one. OnSurfaceDestroyed has to come before
// DestroySurfaceStorage, which clears the names it is looked up by. With a null temporary nothing
// happens, the rebinding included.
void GfxDeviceGLES::ReleaseTemporary(const GLESContextObject& drawBinding, RenderSurfaceBase* temporary)
{
    if (temporary == nullptr)
        return;
    m_CallLayer->BindFramebuffer(0, drawBinding);
    GetFramebufferSetup()->OnSurfaceDestroyed(*temporary);
    DestroySurfaceStorage(temporary);
    DeallocRenderSurface(temporary);
}

// Returns a binding that can be handed back to BindFramebuffer later. Target 0 is the draw binding
// and 1 the read binding.
GLESContextObject GfxDeviceGLES::KnownFramebufferBinding(int target)
{
    // A binding made behind the layer's back is unknown (a negative name): the current target's
    // framebuffer is bound in its place, so that it can be restored.
    if (m_CallLayer->CurrentFramebuffer(target).name < 0)
        m_CallLayer->BindFramebuffer(target, Framebuffer(CurrentFramebufferName(), m_CallLayer->GetContextKey()));
    return m_CallLayer->CurrentFramebuffer(target);
}

// The first colour surface of the bound target, or the back buffer's when the target has none in
// slot 0. It can still return null, and it needs a framebuffer setup, so the context must have
// been checked before.
RenderSurfaceBase* GfxDeviceGLES::CurrentColorSurfaceForRead()
{
    FramebufferSetupGLES* framebuffers = GetFramebufferSetup();
    const RenderTargetSetup& current = framebuffers->GetCurrentSet();
    RenderSurfaceBase* source = current.colorCount > 0 ? current.color[0] : nullptr;
    return source != nullptr ? source : framebuffers->BackBufferColor();
}

// Copies a rectangle of the current target into the destination's texture at its origin. It picks
// the cheapest way the formats allow: a direct resolve, a texture copy, a framebuffer blit, a read
// back through memory, or a draw. A multisampled source is first resolved to a temporary, which
// then takes the source's place. The second handle is not used.
void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height)
{
    RenderSurfaceBase* destination = color.object;
    if (!m_CallLayer || destination == nullptr || width <= 0 || height <= 0 || !HasCurrentContext())
        return;
    ApplyPending();
    FramebufferSetupGLES& framebuffers = *GetFramebufferSetup();
    const GLESEnumTables& tables = m_CallLayer->GetEnumTables();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const uint32_t key = m_CallLayer->GetContextKey();
    // Taken after ApplyPending, which may itself change the bindings; taken earlier, they would
    // restore the target that was just left.
    const GLESContextObject drawBinding = KnownFramebufferBinding(0);
    const GLESContextObject readBinding = KnownFramebufferBinding(1);
    const GLESContextObject current = Framebuffer(CurrentFramebufferName(), key);
    m_CallLayer->BindFramebuffer(1, current);
    RenderSurfaceBase* source = CurrentColorSurfaceForRead();
    if (source == nullptr)
    {
        m_CallLayer->BindFramebuffer(1, readBinding);
        return;
    }
    RenderSurfaceBase* temporary = nullptr;
    if (NeedsResolveForRead(source, destination))
    {
        BarrierIfWritten(destination, kBarrierKindFramebuffer);
        const bool compatible = source->format == destination->format ||
                                (FormatComponentsFitGLES(tables, int(source->format), int(destination->format)) &&
                                    FormatClassGLES(tables, int(source->format)) == FormatClassGLES(tables, int(destination->format)));
        // A resolve always covers the destination from the origin, so this shortcut needs the
        // rectangle to be the whole source. For a 1024 x 512 source, a grab of 1024 x 512 at (0,
        // 0) takes it, while one at (0, 16) or of 512 x 512 goes through the temporary.
        if (x == 0 && y == 0 && source->width == width && source->height == height && compatible)
        {
            ResolveColorInto(destination, source);
            m_CallLayer->BindFramebuffer(0, drawBinding);
            m_CallLayer->BindFramebuffer(1, readBinding);
            return;
        }
        temporary = ResolveToTemporary(source, destination);
        if (temporary != nullptr)
            source = temporary;
    }
    const GLESContextObject sourceFramebuffer =
        temporary != nullptr ? Framebuffer(framebuffers.GetOrCreateFramebuffer(temporary), key) : current;
    GfxTextureParam unit0;
    unit0.texture = destination->textureID;
    unit0.textureUnit = 0;
    // glCopyTexSubImage2D writes to the texture bound on the active unit, so the destination is
    // bound on unit 0 first.
    SetTextures(0, 1, &unit0);
    BarrierIfWritten(destination, kBarrierKindTextureUpdate);

    const int sourceFormat = int(source->format);
    const int destinationFormat = int(destination->format);
    const int sourceClass = FormatClassGLES(tables, sourceFormat);
    const bool sameClass = sourceClass == FormatClassGLES(tables, destinationFormat);
    const TextureGLES* record = FindTexture(destination->textureID);
    // Sources that are not textures, or that hold normalized values, can be read from the
    // framebuffer directly. The remaining ones are textures of float, integer or depth class,
    // handled by the two branches below.
    if (!source->textureID.IsValid() || sourceClass == kFormatClassNormalized)
    {
        m_CallLayer->BindFramebuffer(1, sourceFramebuffer);
        if (sourceFormat == destinationFormat || (sameClass && gles::IsDesktopLevel(m_Level)) ||
            (!gles::IsDesktopLevel(m_Level) && sourceClass != kFormatClassFloat && FormatComponentsFitGLES(tables, sourceFormat, destinationFormat)))
        {
            if (record != nullptr)
                DEVICE_GL(glCopyTexSubImage2D)
            (GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        }
        else if (caps.gles.hasBlitFramebuffer && sameClass)
        {
            // The rectangle keeps its size and moves to the origin: 64 x 32 pixels at (16, 8)
            // arrive at (0, 0) with the same 64 x 32.
            const int sourceRect[4] = {x, y, width, height};
            const int destinationRect[4] = {0, 0, width, height};
            m_CallLayer->BlitFramebuffer(sourceFramebuffer, 1, Framebuffer(framebuffers.GetOrCreateFramebuffer(destination), key),
                Framebuffer(0, key), sourceRect, destinationRect, 0);
        }
        else if (record != nullptr)
        {
            // No direct path: through 8-bit RGBA.
            BarrierIfWritten(destination, kBarrierKindPixelBuffer);
            // Four bytes for each pixel, so 64 x 32 takes 8192. The factors are widened before
            // multiplying, so the product is not computed in int. With four-byte pixels a row is
            // always a multiple of 4 bytes, and GL's default pack alignment adds no padding.
            std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
            DEVICE_GL(glReadPixels)
            (x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            TextureGLES& texture = FindOrCreateTexture(destination->textureID, GL_TEXTURE_2D);
            BindTextureForUpload(texture);
            constexpr int kRGBA8 = 8;
            UploadImage(texture, texture.target, 0, width, height, 1, kRGBA8, pixels.data(), int(pixels.size()), 0);
        }
    }
    else if (caps.gles.hasBlitFramebuffer && sameClass)
    {
        // A float texture of the destination's class: a blit copies it as it is.
        const int sourceRect[4] = {x, y, width, height};
        const int destinationRect[4] = {0, 0, width, height};
        m_CallLayer->BlitFramebuffer(sourceFramebuffer, 1, Framebuffer(framebuffers.GetOrCreateFramebuffer(destination), key),
            Framebuffer(0, key), sourceRect, destinationRect, 0);
    }
    else
    {
        // A texture of another class: drawn across with the screen blitter.
        const RenderTargetSetup previous = GetPendingTarget();
        RenderTargetSetup into;
        into.color[0] = destination;
        into.colorCount = 1;
        SetRenderTargets(into);
        // The blitter draws into whatever is bound, so the destination has to be bound now and
        // cannot wait for a later draw. The same holds for the restored target afterwards.
        ApplyPending();
        if (MakeScreenBlitterGLES(m_ScreenBlitter, *this, 1, 0))
        {
            BlitScreenRectGLES(m_ScreenBlitter, *this, source->width, source->height, source->textureID,
                RectInt {x, y, width, height}, RectInt {0, 0, width, height});
            // The blitter binds the source through the call layer alone.
            ForgetStaleTextureUnitsGLES(m_DeviceState, *m_CallLayer);
        }
        SetRenderTargets(previous);
        ApplyPending();
    }
    // The read binding goes back first, so the temporary is no longer bound for reading when
    // ReleaseTemporary destroys it.
    m_CallLayer->BindFramebuffer(1, readBinding);
    ReleaseTemporary(drawBinding, temporary);
}

// Unlike the colour resolve, unsuitable arguments are ignored without a warning, and a surface is
// never resolved into itself.
void GfxDeviceGLES::ResolveDepthSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (!m_CallLayer || source == nullptr || destination == nullptr || source == destination || !HasCurrentContext())
        return;
    BarrierIfWritten(destination, kBarrierKindFramebuffer);
    ResolveDepthInto(destination, source);
}

// Depth is copied only by a framebuffer blit; where that is missing the destination keeps what it
// had. One rectangle, the destination's size, serves both sides, so the depth is copied without
// scaling.
void GfxDeviceGLES::ResolveDepthInto(RenderSurfaceBase* destination, RenderSurfaceBase* source)
{
    if (!GetGraphicsCaps().gles.hasBlitFramebuffer)
        return;
    ApplyPending();
    FramebufferSetupGLES& framebuffers = *GetFramebufferSetup();
    const uint32_t key = m_CallLayer->GetContextKey();
    // The depth of the current target, or of the source's own framebuffer when it is not bound.
    const GLESContextObject read = framebuffers.GetCurrentSet().depth == source
                                       ? Framebuffer(CurrentFramebufferName(), key)
                                       : Framebuffer(framebuffers.GetOrCreateFramebuffer(source), key);
    const int rect[4] = {0, 0, destination->width, destination->height};
    m_CallLayer->BlitFramebuffer(read, 1, Framebuffer(framebuffers.GetOrCreateFramebuffer(destination), key), Framebuffer(0, key), rect, rect, 1);
    framebuffers.Bind(FramebufferSetupGLES::kBindCurrent);
}

// Marks the contents as not needed without any GL call. ApplyPending reads the load action at the
// next bind and resets it, and ResolveColorInto does the same with the store action of the bound
// depth surface. A surface outside the pending target gets its store action put back to store.
void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& handle)
{
    RenderSurfaceBase* surface = handle.object;
    if (surface == nullptr)
        return;
    // The active target's contents are dropped when it is left, a surface's old contents are
    // not loaded when it is next bound.
    const bool active = SetUsesSurfaceGLES(GetPendingTarget(), surface);
    surface->storeAction = active && GetGraphicsCaps().gles.hasInvalidateFramebuffer ? kStoreActionDontCare : kStoreActionStore;
    surface->loadAction = GetGraphicsCaps().glesFixedFlagA ? kLoadActionDontCare : kLoadActionLoad;
}
