// The OpenGL ES device's render surfaces, framebuffers, clears, resolves and discards.
#include "Runtime/GfxDevice/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/RenderTextureFormatTable.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstring>

// Takes the argument types from the GL prototype, so a call is checked like a direct one. It reads
// m_CallLayer, so it works only inside the device's members and after a null check. The GL
// arguments follow in a second pair of parentheses, often on the next line.
#define DEVICE_GL(name) m_CallLayer->Entry<decltype(&::name)>(kGL_##name)

namespace
{
constexpr uint32_t kSurfaceMipmaps = 0x2;
constexpr uint32_t kSurfaceSRGB = 0x4;
constexpr uint32_t kSurfaceShadowCompare = 0x8;
constexpr uint32_t kSurfaceAutoMipmaps = 0x80;

// The depth formats a caller may name by the short codes (1 16-bit, 2 24-bit with stencil).
int DepthGraphicsFormat(int format)
{
    if (format == 1)
        return 87;
    if (format == 2)
        return 89;
    // Other values are taken to be graphics formats already and pass through, including 0, which
    // depth surface creation reads as "no storage".
    return format;
}

bool HasStencil(int graphicsFormat)
{
    // This list decides whether a depth surface gets a stencil attachment and whether a stencil
    // clear reaches it. A format missing here would be attached as depth only.
    return graphicsFormat == 89 || graphicsFormat == 91 || graphicsFormat == 92;
}

bool HasStorage(const RenderSurfaceBase* surface)
{
    // Null and dummy surfaces count the same: neither is attached to a framebuffer nor cleared.
    return surface != nullptr && !surface->dummy;
}

// Halves the longer side until it reaches 1. For 256x64 that is 256, 128 and so on down to 1,
// eight halvings and so 9 levels; a size of 0 or 1 gives 1.
int FullMipCount(int width, int height)
{
    int levels = 1;
    for (int size = std::max(width, height); size > 1; size >>= 1)
        ++levels;
    return levels;
}

// Framebuffer names belong to one context in OpenGL ES, so the name travels with the key of the
// context it came from. Name 0 stands for no framebuffer object.
GLESContextObject Framebuffer(uint32_t name, uint32_t key)
{
    return GLESContextObject {int32_t(name), key};
}
}

// Settles the format and sample count first, since they decide which storage is made: none for a
// dummy, a texture, a renderbuffer, or both. It fails without a current context or when the format
// has no GL internal format.
bool GfxDeviceGLES::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int renderTextureFormat)
{
    if (!m_CallLayer || !HasCurrentContext())
        return false;
    const int format = GetRenderTextureGraphicsFormat(renderTextureFormat, (surface->flags & kSurfaceSRGB) != 0);
    surface->format = uint32_t(format);
    // With a device limit of 4, a request for 8 samples becomes 4 and a request for 0 becomes 1. A
    // limit reported as 0 is treated as 1, which keeps the clamp's range valid.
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
    if (surface->textureID.IsValid())
    {
        // The texture holds the single-sampled colour; a multisampled surface renders into a
        // renderbuffer and resolves into it.
        const uint32_t target = surface->dim >= kTexDim2D && surface->dim <= kTexDimCubeArray
                                    ? gles::kTextureTarget[surface->dim - kTexDim2D]
                                    : GL_TEXTURE_2D;
        // A dimension outside the target table's range has fallen back to a plain 2D texture, so
        // the table is not read out of bounds.
        TextureGLES& record = FindOrCreateTexture(surface->textureID, target);
        const int mips = (surface->flags & kSurfaceMipmaps) != 0 ? FullMipCount(surface->width, surface->height) : 1;
        AllocateTexture(record, format, mips, surface->width, surface->height, std::max(1, surface->depth));
        // GL's default minification filter reads the mip levels; linear reads level 0 alone, so
        // the texture can be sampled before its lower levels are filled. Core OpenGL ES 2 also
        // needs clamp to edge for sizes that are not powers of two.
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
    // A texture with 1 sample gets no renderbuffer, a texture with 4 samples gets one beside it,
    // and a surface without a texture has the renderbuffer as its sole storage. FramebufferFor
    // prefers the renderbuffer when both exist, which is what sends multisampled drawing there.
    if (!surface->textureID.IsValid() || surface->samples > 1)
        surface->renderbufferName =
            m_CallLayer->CreateRenderbuffer(surface->samples, desc.internalFormat, surface->width, surface->height);
    return true;
}

// Makes either a depth texture or a renderbuffer, never both as the colour path can. The short
// format codes are translated first, so surface->format holds the graphics format that HasStencil
// is later asked about.
bool GfxDeviceGLES::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int format)
{
    if (!m_CallLayer || !HasCurrentContext())
        return false;
    format = DepthGraphicsFormat(format);
    surface->format = uint32_t(format);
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
    // OpenGL ES 2 samples depth textures only through its depth-texture extension.
    if (surface->textureID.IsValid() && surface->samples <= 1 && (m_Level >= kGLLevelES30 || GetGraphicsCaps().hasDepthTextures))
    {
        TextureGLES& record = FindOrCreateTexture(surface->textureID, GL_TEXTURE_2D);
        AllocateTexture(record, format, 1, surface->width, surface->height, 1);
        // Sampling then returns the result of a comparison rather than the depth: against a stored
        // 0.5, a reference of 0.4 passes and 0.6 fails.
        if ((surface->flags & kSurfaceShadowCompare) != 0)
        {
            DEVICE_GL(glTexParameteri)
            (record.target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            DEVICE_GL(glTexParameteri)
            (record.target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        surface->textureName = record.name;
        return true;
    }
    // Multisampled surfaces come here, as do those without a texture ID and those on an OpenGL ES
    // 2 device that cannot sample depth. textureName is not set on this path, even when the
    // surface has a texture ID.
    surface->renderbufferName =
        m_CallLayer->CreateRenderbuffer(surface->samples, desc.internalFormat, surface->width, surface->height);
    return surface->renderbufferName != 0;
}

// Clears the device's own references to the surface before it touches GL, because that part needs
// no context. Back buffer surfaces are left alone.
void GfxDeviceGLES::DestroyRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr || surface->backBuffer)
        return;
    // The list holds plain pointers, and GeneratePendingMips would follow one to a surface that is
    // gone.
    m_PendingMips.erase(std::remove(m_PendingMips.begin(), m_PendingMips.end(), surface), m_PendingMips.end());
    bool pendingUsed = m_PendingTarget.depth == surface;
    for (int i = 0; i < m_PendingTarget.colorCount; ++i)
        pendingUsed = pendingUsed || m_PendingTarget.color[i] == surface;
    if (pendingUsed)
    {
        // Rendering goes on into the back buffer rather than into a target with a hole.
        LogString("RenderTexture warning: Destroying active render texture. Switching to main context.", 0, "",
            __LINE__, kLogModeError);
        RenderTargetSetup backBuffer;
        backBuffer.color[0] = m_BackBufferColor;
        backBuffer.colorCount = m_BackBufferColor != nullptr ? 1 : 0;
        backBuffer.depth = m_BackBufferDepth;
        // This records the back buffer as the target; the bind itself waits for the next
        // ApplyRenderTarget.
        SetRenderTargets(backBuffer);
    }
    if (!m_CallLayer || !HasCurrentContext())
        return;
    // The framebuffer cache is keyed by surface address. An entry left behind could match a later
    // surface allocated at the same address and return a framebuffer with deleted attachments.
    ForgetFramebuffersOf(surface);
    if (surface->renderbufferName != 0)
    {
        int32_t name = int32_t(surface->renderbufferName);
        m_CallLayer->DeleteRenderbuffer(name);
        surface->renderbufferName = 0;
    }
    if (surface->textureID.IsValid())
        DeleteTexture(surface->textureID);
    surface->textureName = 0;
}

// Walks the records of all contexts, since each keeps its own framebuffer cache. Framebuffers of
// the current context are deleted at once, the others are queued in their record.
void GfxDeviceGLES::ForgetFramebuffersOf(const RenderSurfaceBase* surface)
{
    ContextRecordGLES* current = m_ContextManager->GetCurrent();
    for (auto& entry : m_ContextManager->GetRecords())
    {
        ContextRecordGLES& record = *entry.second;
        for (auto it = record.framebufferSetup.framebuffers.begin(); it != record.framebufferSetup.framebuffers.end();)
        {
            const FramebufferKey& key = it->first;
            // The whole array of eight is searched, whatever colorCount says. Unused slots are
            // null, so they do not match a real surface.
            const bool uses = key.depth == surface || std::find(key.colors, key.colors + 8, surface) != key.colors + 8;
            if (!uses)
            {
                ++it;
                continue;
            }
            // Another context's framebuffer can only be deleted while that context is current.
            if (&record != current)
                record.framebufferSetup.pendingDeletes.push_back(it->second);
            else
            {
                GLESContextObject framebuffer = Framebuffer(it->second, m_CallLayer->GetContextKey());
                m_CallLayer->DeleteFramebuffer(framebuffer, Framebuffer(0, m_CallLayer->GetContextKey()));
                // Deleting the bound framebuffer makes GL fall back to framebuffer 0. The tracked
                // name follows, and the target is marked pending so that the next
                // ApplyRenderTarget binds again.
                if (m_CurrentFramebuffer == it->second)
                {
                    m_CurrentFramebuffer = 0;
                    m_TargetPending = true;
                }
            }
            // erase returns the following entry, so this branch must not advance the iterator
            // itself.
            it = record.framebufferSetup.framebuffers.erase(it);
        }
    }
}

// Looks the framebuffer up by its surfaces, mip and face, and builds it on a miss. A miss leaves
// the new framebuffer bound while a hit binds nothing, so callers must bind what they need
// afterwards.
uint32_t GfxDeviceGLES::FramebufferFor(const FramebufferKey& key)
{
    // The back buffer is the framebuffer the shell made for the display.
    if (key.colors[0] != nullptr && key.colors[0]->backBuffer)
        return key.colors[0]->framebuffer;
    if (key.colorCount == 0 && key.depth != nullptr && key.depth->backBuffer)
        return key.depth->framebuffer;
    auto found = Framebuffers().find(key);
    if (found != Framebuffers().end())
        return found->second;

    const uint32_t contextKey = m_CallLayer->GetContextKey();
    const GLESContextObject framebuffer = m_CallLayer->CreateFramebuffer();
    const uint32_t name = uint32_t(framebuffer.name);
    // The attachment calls below act on whatever is bound to the target, so the new framebuffer
    // has to be bound first.
    m_CallLayer->BindFramebuffer(0, Framebuffer(name, contextKey));
    const uint32_t target = m_CallLayer->GetEnumTables().FramebufferTarget(0);
    uint32_t drawBuffers[8] = {};
    for (int i = 0; i < key.colorCount; ++i)
    {
        const RenderSurfaceBase* color = key.colors[i];
        // An empty slot keeps its place instead of closing up, because OpenGL ES 3 wants entry i
        // to be either GL_NONE or colour attachment i. Colours {A, dummy, C} give {attachment 0,
        // none, attachment 2}.
        drawBuffers[i] = GL_NONE;
        if (!HasStorage(color))
            continue;
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + GLenum(i);
        // The renderbuffer goes first: a multisampled surface has a texture as well, but that one
        // takes the resolved image.
        if (color->renderbufferName != 0)
            DEVICE_GL(glFramebufferRenderbuffer)
        (target, attachment, GL_RENDERBUFFER, color->renderbufferName);
        else if (color->dim == kTexDimCube)
            DEVICE_GL(glFramebufferTexture2D)(target, attachment,
                GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(std::max(0, key.face)), color->textureName, key.mip);
        else if (color->dim == kTexDim3D || color->dim == kTexDim2DArray)
            DEVICE_GL(glFramebufferTextureLayer)(target, attachment, color->textureName, key.mip, 0);
        else DEVICE_GL(glFramebufferTexture2D)(target, attachment, GL_TEXTURE_2D, color->textureName, key.mip);
        drawBuffers[i] = attachment;
    }
    if (HasStorage(key.depth))
    {
        const bool stencil = HasStencil(int(key.depth->format));
        // OpenGL ES 3 has one attachment point for depth and stencil together. Core OpenGL ES 2
        // lacks it, so there the same storage is attached twice, once as depth and once as
        // stencil.
        const GLenum attachment = stencil && m_Level >= kGLLevelES30 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        if (key.depth->renderbufferName != 0)
        {
            if (stencil && m_Level == kGLLevelES20)
            {
                DEVICE_GL(glFramebufferRenderbuffer)
                (target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                    key.depth->renderbufferName);
                DEVICE_GL(glFramebufferRenderbuffer)
                (target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                    key.depth->renderbufferName);
            }
            else
                DEVICE_GL(glFramebufferRenderbuffer)
            (target, attachment, GL_RENDERBUFFER, key.depth->renderbufferName);
        }
        else
        {
            // Depth textures are allocated with a single level, so level 0 is attached whatever
            // mip the key names.
            DEVICE_GL(glFramebufferTexture2D)
            (target, attachment, GL_TEXTURE_2D, key.depth->textureName, 0);
            if (stencil && m_Level == kGLLevelES20)
                DEVICE_GL(glFramebufferTexture2D)
            (target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, key.depth->textureName, 0);
        }
    }
    // Core OpenGL ES 2 has no draw buffer list. A key without colours still sends one entry, which
    // is zero and therefore GL_NONE.
    if (m_Level >= kGLLevelES30)
        m_CallLayer->DrawBuffers(std::max(key.colorCount, 1), key.colorCount > 0 ? drawBuffers : drawBuffers);
    const GLenum status = DEVICE_GL(glCheckFramebufferStatus)(target);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        LogString("OpenGL ES: the render target's framebuffer is incomplete", 0, "", __LINE__, kLogModeWarning);
    Framebuffers()[key] = name;
    return name;
}

// Records the target without binding it, so several changes in a row cost one framebuffer switch
// at the next ApplyRenderTarget. The viewport is reset to the whole target, so a caller's own
// viewport has to be set after this call.
void GfxDeviceGLES::SetRenderTargets(const RenderTargetSetup& setup)
{
    GfxThreadableDevice::SetRenderTargets(setup);
    m_PendingTarget = setup;
    m_TargetPending = true;
    const RenderSurfaceBase* first = setup.colorCount > 0 ? setup.color[0] : setup.depth;
    if (first != nullptr)
    {
        // A back buffer is measured by its extents when they are set, and by its plain size while
        // they are zero.
        const int width = first->backBuffer && first->extents.width != 0 ? int(first->extents.width) : first->width;
        const int height = first->backBuffer && first->extents.height != 0 ? int(first->extents.height) : first->height;
        // A 1024x4 target at mip 3 gives 128 by 0 after the shift, and the lower bound turns that
        // into 128x1.
        m_Viewport = RectInt {0, 0, std::max(1, width >> setup.mipLevel), std::max(1, height >> setup.mipLevel)};
    }
}

namespace
{
// Both surfaces must match: the back buffer's colour with a different depth surface is not the
// back buffer here.
bool IsBackBufferPair(const RenderTargetSetup& setup, const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    return setup.colorCount == 1 && setup.color[0] == color && setup.depth == depth;
}

bool UsesSurface(const RenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    for (int i = 0; i < std::clamp(setup.colorCount, 0, 8); ++i)
        if (setup.color[i] == surface)
            return true;
    return setup.depth == surface;
}
}

// Turns the recorded target into GL state and does nothing when no change is pending. Code that
// draws, clears or reads m_CurrentFramebuffer has to call it first, as the members below do.
void GfxDeviceGLES::ApplyRenderTarget()
{
    if (!m_TargetPending || !m_CallLayer || !HasCurrentContext())
        return;
    const bool backBuffer = IsBackBufferPair(m_PendingTarget, m_BackBufferColor, m_BackBufferDepth);
    if (m_BackBufferBackgroundPending && !backBuffer && m_BackBufferColor != nullptr &&
        (UsesSurface(m_PendingTarget, m_BackBufferColor) || (m_BackBufferDepth != nullptr && UsesSurface(m_PendingTarget, m_BackBufferDepth))))
    {
        // A part of the back buffer in another target: the whole of it takes its background first.
        const RenderTargetSetup wanted = m_PendingTarget;
        const RectInt viewport = m_Viewport;
        ResolveBackBufferBackground();
        // SetRenderTargets resets the viewport to the full target, so the saved one is put back
        // after it and not before.
        SetRenderTargets(wanted);
        m_Viewport = viewport;
    }
    m_TargetPending = false;
    FramebufferKey key = {};
    key.colorCount = std::clamp(m_PendingTarget.colorCount, 0, 8);
    for (int i = 0; i < key.colorCount; ++i)
        key.colors[i] = m_PendingTarget.color[i];
    key.depth = m_PendingTarget.depth;
    key.mip = RenderableMipLevel(m_PendingTarget);
    key.face = m_PendingTarget.cubemapFace;
    const bool any = key.colorCount > 0 || key.depth != nullptr;
    m_CurrentFramebuffer = any ? FramebufferFor(key) : 0;
    // Bound even when FramebufferFor has just created it, because a cache hit binds nothing.
    m_CallLayer->BindFramebuffer(0, Framebuffer(m_CurrentFramebuffer, m_CallLayer->GetContextKey()));
    ++m_FrameStats.counters[FrameStats::kRenderTargetSwitches];
    // The targets just left are complete: their mips can be built now.
    GeneratePendingMips();
    // Queued after the mips of the previous targets were built, so these surfaces wait until a
    // later target switch, when their drawing is done. The search keeps a surface from being
    // queued twice.
    for (int i = 0; i < key.colorCount; ++i)
    {
        RenderSurfaceBase* color = key.colors[i];
        // Both bits are needed, 0x82 together: flags of 0x80 alone do not queue the surface, 0x86
        // does.
        const uint32_t autoMips = kSurfaceMipmaps | kSurfaceAutoMipmaps;
        if (color != nullptr && (color->flags & autoMips) == autoMips &&
            std::find(m_PendingMips.begin(), m_PendingMips.end(), color) == m_PendingMips.end())
            m_PendingMips.push_back(color);
    }

    // Contents a surface no longer needs are dropped rather than loaded.
    if (m_Level >= kGLLevelES30 && GetGraphicsCaps().gles.hasInvalidateFramebuffer && m_CurrentFramebuffer != 0)
    {
        // Room for eight colours and one depth attachment.
        GLenum attachments[9];
        int count = 0;
        for (int i = 0; i < key.colorCount; ++i)
            if (key.colors[i] != nullptr && (key.colors[i]->loadAction == kLoadActionDontCare ||
                                                m_PendingTarget.colorLoadAction[i] == kLoadActionDontCare))
            {
                attachments[count++] = GL_COLOR_ATTACHMENT0 + GLenum(i);
                // The surface's own mark is used up by this drop. Left in place, it would throw
                // away the new contents at the next bind.
                key.colors[i]->loadAction = kLoadActionLoad;
            }
        if (HasStorage(key.depth) &&
            (key.depth->loadAction == kLoadActionDontCare || m_PendingTarget.depthLoadAction == kLoadActionDontCare))
        {
            attachments[count++] = HasStencil(int(key.depth->format)) ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
            key.depth->loadAction = kLoadActionLoad;
        }
        if (count > 0)
            DEVICE_GL(glInvalidateFramebuffer)
        (m_CallLayer->GetEnumTables().FramebufferTarget(0), count, attachments);
    }
    // The viewport may have been changed while the target was pending, so it is issued again with
    // each bind.
    ApplyViewport(m_Viewport);
    // The background clear comes last, when the back buffer's framebuffer is already bound.
    if (m_BackBufferBackgroundPending && backBuffer)
        ClearBackBufferToDefault();
}

// Lowers the requested mip to one that can be attached: 0 when the device cannot render to other
// levels, otherwise at most the texture's last level.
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
    // With 4 levels a request for mip 6 becomes 3. Depth-only targets and colours without a
    // texture record keep the requested level.
    if (first != nullptr)
        if (const TextureGLES* record = FindTexture(first->textureID))
            mip = std::min(mip, std::max(1, record->mipCount) - 1);
    return mip;
}

void GfxDeviceGLES::GeneratePendingMips()
{
    for (RenderSurfaceBase* surface : m_PendingMips)
    {
        // An external image has no mips of its own.
        const TextureGLES* record = FindTexture(surface->textureID);
        if (record != nullptr && record->target != GL_TEXTURE_EXTERNAL_OES)
            GenerateMips(surface);
    }
    // Entries that were skipped are dropped as well and are not tried again.
    m_PendingMips.clear();
}

// Tells GL that the back buffer's depth need not be kept, which spares a tile-based GPU from
// writing it to memory.
void GfxDeviceGLES::InvalidateBackBufferDepth()
{
    if (!m_CallLayer || !HasCurrentContext() || m_Level < kGLLevelES30 || !GetGraphicsCaps().gles.hasInvalidateFramebuffer)
        return;
    RenderSurfaceBase* depth = m_BackBufferDepth;
    // The drop acts on the bound framebuffer, so the recorded target must already be applied and
    // must be the back buffer's colour and depth. Framebuffer 0 is left out because GL uses other
    // attachment names for it.
    if (m_TargetPending || m_CurrentFramebuffer == 0 || m_BackBufferColor == nullptr || !HasStorage(depth) || m_PendingTarget.colorCount < 1 ||
        m_PendingTarget.color[0] != m_BackBufferColor || m_PendingTarget.depth != depth)
        return;
    const GLenum attachment = HasStencil(int(depth->format)) ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    DEVICE_GL(glInvalidateFramebuffer)
    (m_CallLayer->GetEnumTables().FramebufferTarget(0), 1, &attachment);
}

void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    // Kept so that ApplyRenderTarget can issue it again after a bind.
    m_Viewport = rect;
    SetInstancedStereoEyeViewports();
    ApplyViewport(rect);
}

void GfxDeviceGLES::ApplyViewport(const RectInt& rect)
{
    if (m_CallLayer && HasCurrentContext())
        DEVICE_GL(glViewport)
    (rect.x, rect.y, rect.width, rect.height);
}

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    EnableScissorTest();
    ApplyScissor(rect);
}

// m_ScissorEnabled holds what was asked for, m_ScissorOn what GL was told. Keeping them apart
// skips repeated enables and lets a request be noted before there is a call layer.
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
    if (m_CallLayer && HasCurrentContext())
        DEVICE_GL(glScissor)
    (rect.x, rect.y, rect.width, rect.height);
}

void GfxDeviceGLES::DisableScissor()
{
    // The rectangle in m_Scissor stays as it was; only the test is switched off.
    m_ScissorEnabled = false;
    if (m_CallLayer && m_ScissorOn)
    {
        m_CallLayer->Disable(gles::kEnableScissorTest);
        m_ScissorOn = false;
    }
}

// Reduces the flags to buffers the target really has, binds the target, opens the write masks and
// then clears. The blend, depth and stencil states set on the way are not put back here, so later
// drawing has to set its own.
void GfxDeviceGLES::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    if (!m_CallLayer || !HasCurrentContext())
        return;
    const RenderSurfaceBase* colorSurface = m_PendingTarget.colorCount > 0 ? m_PendingTarget.color[0] : nullptr;
    const RenderSurfaceBase* depthSurface = m_PendingTarget.depth;
    const bool anyTarget = m_PendingTarget.colorCount > 0 || depthSurface != nullptr;
    // Maps clear flags to GL bits and drops those without storage behind them. With no target
    // recorded at all, nothing is filtered. The back buffer's depth surface counts as having
    // stencil whatever its format says.
    const auto glBits = [&](uint32_t flags) {
        uint32_t bits = 0;
        if ((flags & kClearColor) != 0 && (!anyTarget || HasStorage(colorSurface)))
            bits |= GL_COLOR_BUFFER_BIT;
        if ((flags & kClearDepth) != 0 && (!anyTarget || HasStorage(depthSurface)))
            bits |= GL_DEPTH_BUFFER_BIT;
        if ((flags & kClearStencil) != 0 &&
            (!anyTarget || (HasStorage(depthSurface) && (depthSurface->backBuffer || HasStencil(int(depthSurface->format))))))
            bits |= GL_STENCIL_BUFFER_BIT;
        return bits;
    };
    const uint32_t bits = glBits(clearFlags);
    // A clear of every buffer of the whole back buffer leaves nothing of the frame's background.
    if (m_BackBufferBackgroundPending && IsBackBufferPair(m_PendingTarget, m_BackBufferColor, m_BackBufferDepth) &&
        bits == glBits(kClearAll))
    {
        const int width = m_BackBufferColor->extents.width != 0 ? int(m_BackBufferColor->extents.width) : m_BackBufferColor->width;
        const int height = m_BackBufferColor->extents.height != 0 ? int(m_BackBufferColor->extents.height) : m_BackBufferColor->height;
        // GL clears obey the scissor, so an active one must cover the full size. On a 1920x1080
        // back buffer {0, 0, 1920, 1080} qualifies, while {0, 0, 960, 1080} leaves the background
        // pending.
        if (!m_ScissorOn || (m_Scissor.x <= 0 && m_Scissor.y <= 0 && m_Scissor.x + m_Scissor.width >= width && m_Scissor.y + m_Scissor.height >= height))
            m_BackBufferBackgroundPending = false;
    }
    // Has to follow the check above: with the flag still set, this call would first clear the back
    // buffer to the default background, only for it to be overwritten.
    ApplyRenderTarget();
    if (bits == 0)
        return;
    // The clear writes what its buffers hold: colour on all channels, depth, all stencil bits.
    if ((bits & GL_COLOR_BUFFER_BIT) != 0 && m_Blend != nullptr)
    {
        GfxBlendState state = m_Blend->sourceState;
        for (GfxBlendTargetState& target : state.renderTargets)
            target.writeMask = 15;
        ApplyBlend(static_cast<const BlendStateRecordGLES*>(CreateBlendState(state)), false);
    }
    if ((bits & GL_DEPTH_BUFFER_BIT) != 0)
    {
        GfxDepthState state;
        // The current comparison is carried over, so the replacement state differs in its write
        // flag and not in its depth test.
        state.depthFunc = m_Depth != nullptr ? m_Depth->sourceState.depthFunc : 8;
        state.depthWrite = 1;
        SetDepthState(CreateDepthState(state));
        // Covers the case where the tracked depth mask is still off after the state was set.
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

// Copies the source's image into the destination's texture with a framebuffer blit. Null or empty
// surfaces and non-colour ones are refused with a warning; identical surfaces and levels below
// OpenGL ES 3, which have no core blit, return silently.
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
    if (source == destination || m_Level < kGLLevelES30)
        return;
    // The pending target is applied first so that m_CurrentFramebuffer names the framebuffer to
    // return to at the end.
    ApplyRenderTarget();
    FramebufferKey from = {};
    from.colors[0] = source;
    from.colorCount = 1;
    FramebufferKey to = {};
    to.colors[0] = destination;
    to.colorCount = 1;
    // Both lookups may bind a newly made framebuffer, so they are finished before the blit sets up
    // its own bindings.
    const uint32_t read = FramebufferFor(from);
    const uint32_t draw = FramebufferFor(to);
    const uint32_t key = m_CallLayer->GetContextKey();
    const int sourceRect[4] = {0, 0, source->width, source->height};
    const int destinationRect[4] = {0, 0, destination->width, destination->height};
    m_CallLayer->BlitFramebuffer(Framebuffer(read, key), 1, Framebuffer(draw, key), Framebuffer(0, key), sourceRect,
        destinationRect, 0);
    // Puts the drawing target back; otherwise later draws would go to whatever the lookups or the
    // blit left bound.
    m_CallLayer->BindFramebuffer(0, Framebuffer(m_CurrentFramebuffer, key));
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height)
{
    RenderSurfaceBase* destination = color.object;
    if (!m_CallLayer || destination == nullptr || width <= 0 || height <= 0 || !HasCurrentContext())
        return;
    // The grab reads from m_CurrentFramebuffer, so a target that is still pending has to be bound
    // before.
    ApplyRenderTarget();
    const uint32_t key = m_CallLayer->GetContextKey();
    if (m_Level >= kGLLevelES30)
    {
        // A blit also reads a multisampled target, which a texture copy cannot.
        FramebufferKey to = {};
        to.colors[0] = destination;
        to.colorCount = 1;
        const uint32_t draw = FramebufferFor(to);
        // The call layer's rectangles are corner and size.
        const int sourceRect[4] = {x, y, width, height};
        // Grabbing 200x80 from (100, 50) uses {100, 50, 200, 80} as source and {0, 0, 200, 80}
        // here: same size, so no scaling, placed at the destination's origin.
        const int destinationRect[4] = {0, 0, width, height};
        m_CallLayer->BlitFramebuffer(Framebuffer(m_CurrentFramebuffer, key), 1, Framebuffer(draw, key), Framebuffer(0, key), sourceRect,
            destinationRect, 0);
        m_CallLayer->BindFramebuffer(0, Framebuffer(m_CurrentFramebuffer, key));
        return;
    }
    if (destination->textureName == 0)
        return;
    // OpenGL ES 2 path: the copy reads the bound framebuffer and writes level 0 of the bound
    // texture, which is why a destination without a texture is turned away above.
    m_CallLayer->BindTexture(destination->textureName, GL_TEXTURE_2D);
    DEVICE_GL(glCopyTexSubImage2D)
    (GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

// Works like the colour resolve, but with keys that hold a depth surface and no colours. Unusable
// arguments and levels below OpenGL ES 3 return without a warning.
void GfxDeviceGLES::ResolveDepthSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (!m_CallLayer || source == nullptr || destination == nullptr || source == destination ||
        m_Level < kGLLevelES30)
        return;
    ApplyRenderTarget();
    FramebufferKey from = {};
    from.depth = source;
    FramebufferKey to = {};
    to.depth = destination;
    const uint32_t key = m_CallLayer->GetContextKey();
    const int sourceRect[4] = {0, 0, source->width, source->height};
    const int destinationRect[4] = {0, 0, destination->width, destination->height};
    m_CallLayer->BlitFramebuffer(Framebuffer(FramebufferFor(from), key), 1, Framebuffer(FramebufferFor(to), key),
        Framebuffer(0, key), sourceRect, destinationRect, 1);
    // The lookups and the blit may have changed the binding, so the drawing target is bound again.
    m_CallLayer->BindFramebuffer(0, Framebuffer(m_CurrentFramebuffer, key));
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& handle)
{
    RenderSurfaceBase* surface = handle.object;
    if (surface == nullptr)
        return;
    // For a surface that is not bound now, this mark is the whole effect: ApplyRenderTarget acts
    // on it when the surface is next part of a target.
    surface->loadAction = kLoadActionDontCare;
    if (!m_CallLayer || m_Level < kGLLevelES30 || m_TargetPending || m_CurrentFramebuffer == 0)
        return;
    // A surface of the bound target is dropped at once.
    GLenum attachment = 0;
    for (int i = 0; i < m_PendingTarget.colorCount; ++i)
        if (m_PendingTarget.color[i] == surface)
            attachment = GL_COLOR_ATTACHMENT0 + GLenum(i);
    if (m_PendingTarget.depth == surface && HasStorage(surface))
        attachment = HasStencil(int(surface->format)) ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    // GL's attachment names are not zero, so zero means the surface is not in the bound target and
    // the mark stays for a later bind.
    if (attachment == 0)
        return;
    DEVICE_GL(glInvalidateFramebuffer)
    (m_CallLayer->GetEnumTables().FramebufferTarget(0), 1, &attachment);
    // The contents are already dropped. A mark left standing would also discard what is drawn from
    // here on, at the next bind.
    surface->loadAction = kLoadActionLoad;
}
