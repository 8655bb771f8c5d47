/*
 * Keeps one GL framebuffer per distinct set of attachments and decides which one is bound. A
 * target is first requested with SetPending, which drops contents of the old target that need no
 * storing, and later carried out by Bind, which finds or makes the framebuffer and sends the
 * viewport and scissor asked for meanwhile. Framebuffers registered from outside stand in the same
 * map but are not deleted here. When a surface goes away, the framebuffers using it are removed
 * and the sets pointing at it are emptied, with the back buffer as fallback; without a current
 * context that removal is queued until Reset.
 */
#include "Runtime/GfxDevice/opengles/FramebufferSetupGLES.h"

#include "Platform/GLES/GLESContext.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <initializer_list>
#include <string>

// Fetches the entry point through the call layer with the type its header declares. It reads
// m_Layer, so it works just inside members and needs a layer to be set.
#define SETUP_GL(name) m_Layer->Entry<decltype(&::name)>(kGL_##name)
// Extension entries, which the headers give only as pointer types.
#define SETUP_GL_TYPED(name, type) m_Layer->Entry<type>(kGL_##name)

// For other formats GetOrCreateFramebuffer clears the stencil attachment instead of setting it.
bool GraphicsFormatHasStencilGLES(int graphicsFormat)
{
    return graphicsFormat == 89 || graphicsFormat == 91 || graphicsFormat == 92;
}

namespace
{
constexpr uint32_t kSurfaceMultiview = 0x200;
constexpr uint32_t kSurfaceMultisampledTexture = 0x4000;
// Word positions in the key.
constexpr size_t kColorWords = 1;
// Word 0 is the colour count, words 1 to 16 hold a texture and renderbuffer pair for each of eight
// colours, 17 to 20 the depth surface, and 21 to 23 the mip, slice and face.
constexpr size_t kDepthWords = kColorWords + 16;
constexpr size_t kPlaceWords = kDepthWords + 4;

bool HasStorage(const RenderSurfaceBase* surface)
{
    return surface != nullptr && !surface->dummy;
}

// Bounds the count to the eight slots that the key and the draw buffer array have.
int ColorCount(const RenderTargetSetup& set)
{
    return std::clamp(set.colorCount, 0, 8);
}

GLESContextObject Object(uint32_t name, uint32_t key)
{
    return GLESContextObject {int32_t(name), key};
}

// A target of 0 in the caps means none was chosen, and plain GL_FRAMEBUFFER is used.
uint32_t AttachTarget()
{
    const uint32_t target = GetGraphicsCaps().gles.resolveFramebufferTarget;
    return target != 0 ? target : GL_FRAMEBUFFER;
}
}

FramebufferKeyGLES FramebufferKeyGLES::Of(const RenderTargetSetup& set)
{
    FramebufferKeyGLES key;
    const int count = ColorCount(set);
    // A lone colour without storage counts as no colour, so a depth-only target gets the same key
    // with or without a dummy colour beside it.
    key.words[0] = count == 1 && !HasStorage(set.color[0]) ? 0 : uint32_t(count);
    for (int i = 0; i < count; ++i)
    {
        const RenderSurfaceBase* color = set.color[i];
        if (!HasStorage(color))
            continue;
        // The key takes the texture's ID, not its GL name; deferred deletions queue the same ID
        // and find the framebuffer by it.
        key.words[kColorWords + 2 * i] = color->textureID.m_ID;
        key.words[kColorWords + 2 * i + 1] = color->renderbufferName;
    }
    if (HasStorage(set.depth))
    {
        // Marks that a depth surface is present, so a depth surface whose names are all 0 still
        // differs from having none.
        key.words[kDepthWords] = 1;
        key.words[kDepthWords + 1] = set.depth->renderbufferName;
        key.words[kDepthWords + 2] = set.depth->textureID.m_ID;
        key.words[kDepthWords + 3] = set.depth->stencilRenderbufferName;
    }
    key.words[kPlaceWords] = uint32_t(set.mipLevel);
    // The cast keeps negative values distinct: slice -1 becomes 0xFFFFFFFF and cannot collide with
    // slice 0.
    key.words[kPlaceWords + 1] = uint32_t(set.depthSlice);
    key.words[kPlaceWords + 2] = uint32_t(set.cubemapFace);
    return key;
}

bool FramebufferKeyGLES::UsesTexture(uint32_t textureID) const
{
    // Unused slots hold 0, so looking for ID 0 would match nearly any key.
    if (textureID == 0)
        return false;
    for (size_t i = 0; i < 8; ++i)
        if (words[kColorWords + 2 * i] == textureID)
            return true;
    return words[kDepthWords] != 0 && words[kDepthWords + 2] == textureID;
}

bool FramebufferKeyGLES::UsesRenderbuffer(uint32_t name) const
{
    if (name == 0)
        return false;
    for (size_t i = 0; i < 8; ++i)
        if (words[kColorWords + 2 * i + 1] == name)
            return true;
    return words[kDepthWords] != 0 && (words[kDepthWords + 1] == name || words[kDepthWords + 3] == name);
}

bool FramebufferKeyGLES::Uses(const RenderSurfaceBase& surface) const
{
    return UsesTexture(surface.textureID.m_ID) || UsesRenderbuffer(surface.renderbufferName) ||
           UsesRenderbuffer(surface.stencilRenderbufferName);
}

FramebufferSetupGLES::FramebufferSetupGLES()
{
    m_BackBufferColor.backBuffer = true;
    m_BackBufferDepth.backBuffer = true;
    m_BackBufferDepth.color = false;
    // The set points at the back buffer records inside this object, so the object has to stay at
    // its address.
    RebuildBackBufferSet();
}

// Compares addresses, not GL names. Callers pass a real surface, as null would match a set that
// has no depth.
bool SetUsesSurfaceGLES(const RenderTargetSetup& set, const RenderSurfaceBase* surface)
{
    for (int i = 0; i < ColorCount(set); ++i)
        if (set.color[i] == surface)
            return true;
    return set.depth == surface;
}

bool FullTargetRectGLES(const RenderTargetSetup& set, int rect[4])
{
    const RenderSurfaceBase* first = set.colorCount > 0 ? set.color[0] : set.depth;
    if (first == nullptr)
        return false;
    const int width = first->backBuffer && first->extents.width != 0 ? int(first->extents.width) : first->width;
    const int height = first->backBuffer && first->extents.height != 0 ? int(first->extents.height) : first->height;
    // The limit of 30 keeps the shift within the width of an int. A 1024 x 512 target gives 128 x
    // 64 at mip 3, and 1 x 1 at mip 12, where both sides shift down to 0.
    const int mip = std::clamp(set.mipLevel, 0, 30);
    rect[0] = rect[1] = 0;
    rect[2] = std::max(1, width >> mip);
    rect[3] = std::max(1, height >> mip);
    return true;
}

void FramebufferSetupGLES::SetCallLayer(GLESCallLayer* layer, uint32_t contextKey)
{
    m_Layer = layer;
    m_ContextKey = contextKey;
}

// Looks the set up by its key and makes the framebuffer on a miss. The result is 0 when there is
// no call layer to make it with.
uint32_t FramebufferSetupGLES::GetOrCreateFramebuffer(const RenderTargetSetup& set)
{
    const FramebufferKeyGLES key = FramebufferKeyGLES::Of(set);
    auto found = m_Framebuffers.find(key);
    if (found != m_Framebuffers.end())
        return found->second;
    if (m_Layer == nullptr)
        return 0;
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    // Attaching works on the bound framebuffer, so the new one is bound for a while and this one
    // is put back at the end; callers see no change of target.
    const GLESContextObject previous = m_Layer->CurrentFramebuffer(0);
    const uint32_t name = uint32_t(m_Layer->CreateFramebuffer().name);
    m_Layer->BindFramebuffer(0, Object(name, m_ContextKey));
    const uint32_t target = AttachTarget();

    const int count = ColorCount(set);
    bool multiview = false;
    bool anyColor = false;
    uint32_t drawBuffers[8] = {};
    for (int i = 0; i < count; ++i)
    {
        const RenderSurfaceBase* color = set.color[i];
        // A slot without storage stays in the list as GL_NONE, so that shader outputs keep their
        // index: colours 0 and 2 give attachment 0, none, attachment 2.
        drawBuffers[i] = GL_NONE;
        if (!HasStorage(color))
            continue;
        // Once one colour is multiview, the colours after it and the depth surface are attached as
        // multiview too.
        multiview = multiview || (color->flags & kSurfaceMultiview) != 0;
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + GLenum(i);
        // A multisampled surface renders into its renderbuffer and resolves into its texture.
        if (color->textureName != 0 && color->format != 0 && color->renderbufferName == 0)
            AttachTexture(*color, attachment, set, multiview);
        else
            SETUP_GL(glFramebufferRenderbuffer)
        (target, attachment, GL_RENDERBUFFER, color->renderbufferName);
        drawBuffers[i] = attachment;
        anyColor = true;
    }
    if (HasStorage(set.depth))
    {
        const RenderSurfaceBase& depth = *set.depth;
        const bool stencil = GraphicsFormatHasStencilGLES(int(depth.format));
        // Depth is attached as a texture when it has one and no renderbuffer; otherwise the
        // renderbuffer is used.
        if (depth.textureName != 0 && depth.renderbufferName == 0)
        {
            AttachTexture(depth, GL_DEPTH_ATTACHMENT, set, multiview);
            if (!stencil || caps.adrenoNoDepthCubeMap)
                SETUP_GL(glFramebufferTexture2D)
            (target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
            else if (depth.stencilRenderbufferName != 0)
                SETUP_GL(glFramebufferRenderbuffer)(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth.stencilRenderbufferName);
            else AttachTexture(depth, GL_STENCIL_ATTACHMENT, set, multiview);
        }
        else
        {
            SETUP_GL(glFramebufferRenderbuffer)
            (target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.renderbufferName);
            // Without a stencil renderbuffer of its own the surface has depth and stencil packed
            // together, so the same name goes to both attachments.
            const uint32_t stencilName = depth.stencilRenderbufferName != 0 ? depth.stencilRenderbufferName : depth.renderbufferName;
            SETUP_GL(glFramebufferRenderbuffer)
            (target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil ? stencilName : 0);
        }
    }
    // Draw buffers are part of the framebuffer's state, so setting them once here lasts as long as
    // the framebuffer does. With no colour at all, the first entry is 0, which is GL_NONE.
    if (anyColor && caps.hasDrawBuffers)
        m_Layer->DrawBuffers(count, drawBuffers);
    else if (!anyColor && caps.desktopES2CompatFlag)
        m_Layer->DrawBuffers(1, drawBuffers);
    if (caps.hasDebugLabel)
        LabelFromAttachments(set, name);
    const GLenum status = SETUP_GL(glCheckFramebufferStatus)(target);
    // An incomplete framebuffer is still cached and returned, so the warning comes once per key
    // and not on every bind.
    if (status != GL_FRAMEBUFFER_COMPLETE)
        LogString("OpenGL ES: the render target's framebuffer is incomplete", 0, "", __LINE__, kLogModeWarning);
    m_Layer->BindFramebuffer(0, previous);
    m_Framebuffers[key] = name;
    return name;
}

void FramebufferSetupGLES::LabelFromAttachments(const RenderTargetSetup& set, uint32_t framebuffer)
{
    constexpr int kLabelTexture = 7, kLabelRenderbuffer = 8, kLabelFramebuffer = 9;
    std::string label;
    bool first = true;
    // Takes the label of one attachment and reports whether it equals the one before; the first
    // has nothing to differ from. An attachment without a label next to a labelled one counts as
    // different, which leaves the framebuffer unnamed.
    const auto take = [&](const RenderSurfaceBase* surface) {
        const std::string own = surface->textureName != 0 && surface->renderbufferName == 0
                                    ? m_Layer->GetObjectLabel(kLabelTexture, surface->textureName)
                                    : m_Layer->GetObjectLabel(kLabelRenderbuffer, surface->renderbufferName);
        const bool same = first || own == label;
        label = own;
        first = false;
        return same;
    };
    for (int i = 0; i < ColorCount(set); ++i)
        if (HasStorage(set.color[i]) && !take(set.color[i]))
            return;
    if (HasStorage(set.depth) && !take(set.depth))
        return;
    // One name for all its attachments names the framebuffer too.
    if (!label.empty())
        m_Layer->LabelObject(kLabelFramebuffer, framebuffer, label.c_str());
}

// A set of one surface, placed as colour or depth by the surface's own flag. A null surface gives
// a set without attachments.
uint32_t FramebufferSetupGLES::GetOrCreateFramebuffer(RenderSurfaceBase* surface)
{
    RenderTargetSetup set;
    if (surface != nullptr && surface->color)
    {
        set.color[0] = surface;
        set.colorCount = 1;
    }
    else
        set.depth = surface;
    return GetOrCreateFramebuffer(set);
}

// Attaches a texture in the way its dimension needs. A slice of -1 asks for all layers at once,
// which works only with layered rendering or multiview; without them one layer or face is
// attached.
void FramebufferSetupGLES::AttachTexture(const RenderSurfaceBase& surface, uint32_t attachment, const RenderTargetSetup& set,
    bool multiview)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const uint32_t target = AttachTarget();
    const int level = std::max(0, set.mipLevel);
    const bool layered = caps.hasLayeredRendering;
    const uint32_t texture = surface.textureName;
    switch (surface.dim)
    {
    case kTexDimCube:
        // Without layered rendering a face of -1 is clamped to 0, the positive X face.
        if (set.depthSlice == -1 && layered)
            SETUP_GL(glFramebufferTexture)
        (target, attachment, texture, level);
        else SETUP_GL(glFramebufferTexture2D)(target, attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(std::clamp(set.cubemapFace, 0, 5)), texture, level);
        return;
    case kTexDim2DArray:
        if (set.depthSlice == -1 && multiview && caps.gles.hasMultiview)
        {
            // The number of views is the array's depth, with at least one view for an array whose
            // depth is not set.
            const int views = std::max(1, surface.depth);
            if (surface.samples > 1 && caps.hasMultiviewMSRTT)
                SETUP_GL_TYPED(glFramebufferTextureMultisampleMultiviewOVR, PFNGLFRAMEBUFFERTEXTUREMULTISAMPLEMULTIVIEWOVRPROC)
            (GL_DRAW_FRAMEBUFFER, attachment, texture, level, surface.samples, 0, views);
            else SETUP_GL_TYPED(glFramebufferTextureMultiviewOVR, PFNGLFRAMEBUFFERTEXTUREMULTIVIEWOVRPROC)(GL_DRAW_FRAMEBUFFER, attachment, texture, level, 0, views);
            if (attachment == GL_STENCIL_ATTACHMENT)
                SETUP_GL_TYPED(glFramebufferTextureMultiviewOVR, PFNGLFRAMEBUFFERTEXTUREMULTIVIEWOVRPROC)
            (GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, texture, level, 0, views);
            return;
        }
        // An array that is not rendered as multiview is attached like a 3D texture, whole or by a
        // single layer.
        [[fallthrough]];
    case kTexDim3D:
    case kTexDimCubeArray:
        if (set.depthSlice == -1 && layered)
            SETUP_GL(glFramebufferTexture)
        (target, attachment, texture, level);
        else SETUP_GL(glFramebufferTextureLayer)(target, attachment, texture, level, std::max(0, set.depthSlice));
        return;
    default:
        // A texture that is itself multisampled needs its own texture target. A single-sampled
        // texture on a surface asking for samples goes through the extension instead, where the
        // driver keeps the samples and resolves them into the texture.
        if ((surface.flags & kSurfaceMultisampledTexture) != 0)
            SETUP_GL(glFramebufferTexture2D)
        (target, attachment, GL_TEXTURE_2D_MULTISAMPLE, texture, level);
        else if (surface.samples > 1 && caps.hasMultisampledRenderToTexture)
            SETUP_GL_TYPED(glFramebufferTexture2DMultisampleEXT, PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEEXTPROC)(target, attachment, GL_TEXTURE_2D, texture, level, surface.samples);
        else SETUP_GL(glFramebufferTexture2D)(target, attachment, GL_TEXTURE_2D, texture, level);
        return;
    }
}

// Makes a framebuffer owned elsewhere the one to use for these attachments. Its name is remembered
// in m_Registered, which is what later keeps it from being deleted here.
void FramebufferSetupGLES::RegisterFramebuffer(const RenderTargetSetup& set, uint32_t framebuffer)
{
    const FramebufferKeyGLES key = FramebufferKeyGLES::Of(set);
    auto found = m_Framebuffers.find(key);
    // The entry replaced is deleted just when it was made here: a registered name, or the same
    // framebuffer registered again, is left alone.
    if (found != m_Framebuffers.end() && found->second != framebuffer &&
        std::find(m_Registered.begin(), m_Registered.end(), found->second) == m_Registered.end() && m_Layer != nullptr)
    {
        // The one made here for these attachments gives way to the registered one.
        GLESContextObject object = Object(found->second, m_ContextKey);
        m_Layer->DeleteFramebuffer(object, Object(0, m_ContextKey));
    }
    m_Framebuffers[key] = framebuffer;
    if (std::find(m_Registered.begin(), m_Registered.end(), framebuffer) == m_Registered.end())
        m_Registered.push_back(framebuffer);
}

void FramebufferSetupGLES::RebuildBackBufferSet()
{
    m_BackBufferSet = RenderTargetSetup();
    m_BackBufferSet.color[0] = &m_BackBufferColor;
    m_BackBufferSet.colorCount = 1;
    m_BackBufferSet.depth = m_HasBackBufferDepth ? &m_BackBufferDepth : nullptr;
    // The face and slice are part of the key, so they must be the same on each rebuild for the
    // registered framebuffer to be found again.
    m_BackBufferSet.cubemapFace = -1;
    m_BackBufferSet.depthSlice = 0;
}

void FramebufferSetupGLES::SetBackBuffer(const RenderSurfaceBase* color, const RenderSurfaceBase* depth, uint32_t framebuffer)
{
    // Null keeps the record as it is, and passing the object's own record back skips the copy.
    if (color != nullptr && color != &m_BackBufferColor)
        m_BackBufferColor = *color;
    if (depth != nullptr && depth != &m_BackBufferDepth)
        m_BackBufferDepth = *depth;
    // The copies above brought the caller's flags with them, so the flags that mark these records
    // as the back buffer are set again.
    m_BackBufferColor.backBuffer = m_BackBufferDepth.backBuffer = true;
    m_BackBufferColor.color = true;
    m_BackBufferDepth.color = false;
    // Once given, the back buffer counts as present; a later call with null does not take it away.
    m_HasBackBuffer = m_HasBackBuffer || color != nullptr;
    m_HasBackBufferDepth = m_HasBackBufferDepth || depth != nullptr;
    RebuildBackBufferSet();
    // An explicit name wins, then the one in the colour record, then the one in the depth record.
    // If all are 0, nothing is registered and the lookup in GetBackBufferFramebuffer decides.
    if (framebuffer == 0)
        framebuffer = m_BackBufferColor.framebuffer != 0 ? m_BackBufferColor.framebuffer : m_BackBufferDepth.framebuffer;
    if (framebuffer != 0)
        RegisterFramebuffer(m_BackBufferSet, framebuffer);
    m_BackBufferFramebuffer = framebuffer;
}

// Falls back from the explicit name to the map, and from there to 0, the system framebuffer.
uint32_t FramebufferSetupGLES::GetBackBufferFramebuffer() const
{
    if (m_BackBufferFramebuffer != 0)
        return m_BackBufferFramebuffer;
    auto found = m_Framebuffers.find(FramebufferKeyGLES::Of(m_BackBufferSet));
    return found != m_Framebuffers.end() ? found->second : 0;
}

// Records the next target without binding it. The discard of the old target has to happen here,
// while its framebuffer is still the bound one.
void FramebufferSetupGLES::SetPending(const RenderTargetSetup& set, int framebufferMip)
{
    // Leaving the current target: what is not to be stored is dropped instead.
    uint32_t marks = 0;
    for (int i = 0; i < ColorCount(m_CurrentSet); ++i)
        if (m_CurrentSet.color[i] != nullptr && m_CurrentSet.color[i]->storeAction == kStoreActionDontCare)
        {
            marks |= 1u << i;
            // Set back to store once noted, so that one request to drop the contents is carried
            // out a single time.
            m_CurrentSet.color[i]->storeAction = kStoreActionStore;
        }
    const bool depth = m_CurrentSet.depth != nullptr && m_CurrentSet.depth->storeAction == kStoreActionDontCare;
    if (depth)
        m_CurrentSet.depth->storeAction = kStoreActionStore;
    const bool canCallGL = m_Layer != nullptr && plat::CurrentGLESContext() != nullptr;
    // The marks are one bit per colour: dropping colours 0 and 2 gives 5.
    if ((marks != 0 || depth) && canCallGL)
        InvalidateAttachments(marks, depth, GetGraphicsCaps().gles.invalidateStencilSeparately);

    m_PendingSet = set;
    m_PendingSet.colorCount = ColorCount(set);
    m_Pending = true;
    m_PendingValid = true;
    int rect[4];
    // A new target starts with a viewport and scissor covering all of it; a later SetViewport or
    // SetScissor replaces them before Bind sends them.
    if (FullTargetRectGLES(m_PendingSet, rect))
    {
        std::copy(rect, rect + 4, m_RequestedViewport.begin());
        std::copy(rect, rect + 4, m_RequestedScissor.begin());
        m_ViewportRequested = m_ScissorRequested = true;
    }
    m_PendingFramebufferMip = framebufferMip;
    // Without a context the framebuffer is made when the switch is carried out.
    m_PendingFramebuffer = canCallGL ? PendingFramebuffer() : 0;
}

uint32_t FramebufferSetupGLES::PendingFramebuffer()
{
    RenderTargetSetup set = m_PendingSet;
    // The rectangle above follows the set's own mip, while the framebuffer is attached at this
    // one, so the two may differ.
    set.mipLevel = m_PendingFramebufferMip;
    const RenderSurfaceBase* first = set.colorCount > 0 ? set.color[0] : set.depth;
    if (first == nullptr)
        return 0;
    // The display's own framebuffer, where the shell registered one, holds the back buffer.
    if (first->backBuffer && first->framebuffer != 0)
        RegisterFramebuffer(set, first->framebuffer);
    return GetOrCreateFramebuffer(set);
}

// Carries out a switch. The back buffer and pending cases replace the current set first;
// kBindCurrent keeps it and just binds it again with its rectangles.
void FramebufferSetupGLES::Bind(BindWhich which)
{
    if (which == kBindBackBuffer)
    {
        m_CurrentSet = m_BackBufferSet;
        m_CurrentFramebuffer = GetBackBufferFramebuffer();
    }
    else if (which == kBindPending)
    {
        // Found again by its attachments: a framebuffer deleted since the request is made anew.
        m_PendingFramebuffer = PendingFramebuffer();
        m_CurrentSet = m_PendingSet;
        m_CurrentFramebuffer = m_PendingFramebuffer;
    }
    if (which != kBindCurrent)
        m_CurrentValid = true;
    // The bookkeeping above is done even without a call layer; only the GL calls are left out.
    if (m_Layer == nullptr)
        return;
    m_Layer->BindFramebuffer(0, Object(m_CurrentFramebuffer, m_ContextKey));
    SendViewportAndScissor();
}

// For when GL state may have changed outside this class: the framebuffer is read back from the
// call layer and both rectangles count as unknown, so the next ones are sent even if they are
// equal.
void FramebufferSetupGLES::Invalidate()
{
    m_Pending = true;
    // A binding the call layer no longer knows (negative) reads as the system framebuffer.
    if (m_Layer != nullptr)
        m_CurrentFramebuffer = uint32_t(std::max(0, m_Layer->CurrentFramebuffer(0).name));
    m_ViewportKnown = m_ScissorKnown = false;
}

void FramebufferSetupGLES::Reset(uint32_t backBufferFramebuffer)
{
    RebuildBackBufferSet();
    if (backBufferFramebuffer != 0)
    {
        // Needs the set rebuilt above, because the framebuffer is filed under that set's key.
        RegisterFramebuffer(m_BackBufferSet, backBufferFramebuffer);
        m_BackBufferFramebuffer = backBufferFramebuffer;
    }
    Invalidate();
    // A set that lost a surface while the context was not current is not bound again.
    ReestablishTarget(!m_CurrentValid, !m_PendingValid);
    // Comes last, when a usable target has been chosen; it needs the context current, since it
    // deletes framebuffers.
    RunDeferredDeletions();
}

// Chooses a target after surfaces were lost. If just the current set lost one, the pending set is
// bound. If just the pending set did, the current stays bound and the back buffer becomes pending.
// If both did, the back buffer is bound and made pending. The result is true when the back buffer
// was made pending.
bool FramebufferSetupGLES::ReestablishTarget(bool currentUsed, bool pendingUsed)
{
    if (currentUsed && !pendingUsed)
    {
        Bind(kBindPending);
        return false;
    }
    if (currentUsed && m_HasBackBuffer)
        Bind(kBindBackBuffer);
    else if (!currentUsed && !pendingUsed)
        return false;
    if (!m_HasBackBuffer)
    {
        // Nothing to fall back on: nothing is pending until a target is asked for.
        m_PendingSet = RenderTargetSetup();
        m_PendingFramebuffer = 0;
        m_Pending = true;
        return false;
    }
    SetPending(m_BackBufferSet);
    return true;
}

namespace
{
// Whether the rectangle must go to GL; it becomes the one sent.
bool TakeRect(const int rect[4], std::array<int, 4>& sent, bool& known)
{
    // An unknown rectangle is sent without comparing, as the stored values then say nothing about
    // GL.
    if (known && std::equal(rect, rect + 4, sent.begin()))
        return false;
    std::copy(rect, rect + 4, sent.begin());
    known = true;
    return true;
}
}

void FramebufferSetupGLES::SetViewport(const int rect[4])
{
    std::copy(rect, rect + 4, m_RequestedViewport.begin());
    m_ViewportRequested = true;
    // While a switch is pending the rectangle is just remembered, because sending it now would
    // apply it to the target being left. Bind sends it later.
    if (!m_Pending && m_Layer != nullptr && TakeRect(rect, m_Viewport, m_ViewportKnown))
        SETUP_GL(glViewport)
    (rect[0], rect[1], rect[2], rect[3]);
}

void FramebufferSetupGLES::SetScissor(const int rect[4])
{
    std::copy(rect, rect + 4, m_RequestedScissor.begin());
    m_ScissorRequested = true;
    // Follows the same rule as the viewport, with its own record of what was sent.
    if (!m_Pending && m_Layer != nullptr && TakeRect(rect, m_Scissor, m_ScissorKnown))
        SETUP_GL(glScissor)
    (rect[0], rect[1], rect[2], rect[3]);
}

// Viewport and scissor belong to the context, not to a framebuffer, so a rectangle equal to the
// last one sent still holds after a switch and is skipped.
void FramebufferSetupGLES::SendViewportAndScissor()
{
    const int* viewport = m_RequestedViewport.data();
    const int* scissor = m_RequestedScissor.data();
    if (m_ViewportRequested && TakeRect(viewport, m_Viewport, m_ViewportKnown))
        SETUP_GL(glViewport)
    (viewport[0], viewport[1], viewport[2], viewport[3]);
    if (m_ScissorRequested && TakeRect(scissor, m_Scissor, m_ScissorKnown))
        SETUP_GL(glScissor)
    (scissor[0], scissor[1], scissor[2], scissor[3]);
}

// Tells GL that contents of the bound framebuffer need not be kept. It works on whatever is bound,
// so m_CurrentFramebuffer must be bound when it runs.
void FramebufferSetupGLES::InvalidateAttachments(uint32_t colorMarks, bool depth, bool separateStencil)
{
    if (!m_CanInvalidate || m_Layer == nullptr || !GetGraphicsCaps().gles.hasInvalidateFramebuffer)
        return;
    // The system framebuffer names its buffers GL_COLOR, GL_DEPTH and GL_STENCIL; the attachment
    // names are valid for framebuffer objects only.
    const bool system = m_CurrentFramebuffer == 0;
    // Room for eight colours, depth and stencil.
    GLenum list[10];
    int count = 0;
    for (int i = 0; i < 8; ++i)
        if ((colorMarks & (1u << i)) != 0)
            list[count++] = system ? GL_COLOR : GL_COLOR_ATTACHMENT0 + GLenum(i);
    const RenderSurfaceBase* currentDepth = m_CurrentSet.depth;
    const bool withDepth = system ? depth && currentDepth != nullptr && currentDepth->format != 0 : depth;
    GLenum stencil = 0;
    if (withDepth)
    {
        list[count++] = system ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
        stencil = system ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    }
    // With marks of 5 and depth, the list holds colour 0, colour 2, depth and stencil. If stencil
    // goes separately, it is sent alone first and the list keeps three.
    if (stencil != 0 && separateStencil)
        SETUP_GL(glInvalidateFramebuffer)
    (GL_FRAMEBUFFER, 1, &stencil);
    else if (stencil != 0)
        list[count++] = stencil;
    if (count > 0)
        SETUP_GL(glInvalidateFramebuffer)
    (GL_FRAMEBUFFER, count, list);
}

void FramebufferSetupGLES::DiscardAtEnd(bool backBufferOnly, bool separateStencil)
{
    if (!m_CanInvalidate || !GetGraphicsCaps().gles.hasInvalidateFramebuffer)
        return;
    if (backBufferOnly && m_CurrentFramebuffer != GetBackBufferFramebuffer())
        return;
    // Passes no colour marks: at the end of a frame depth and stencil are dropped and the colours
    // are kept.
    InvalidateAttachments(0, true, separateStencil);
}

// Leaves its own binding behind; DeleteFramebuffersWhere restores the earlier one after its loop.
void FramebufferSetupGLES::DeleteFramebuffer(uint32_t name, const FramebufferKeyGLES& key)
{
    const uint32_t target = AttachTarget();
    m_Layer->BindFramebuffer(0, Object(name, m_ContextKey));
    // Taken from the key because the surfaces themselves may already be gone.
    const int count = int(key.words[0]);
    for (int i = 0; i < count; ++i)
        SETUP_GL(glFramebufferTexture2D)
    (target, GL_COLOR_ATTACHMENT0 + GLenum(i), GL_TEXTURE_2D, 0, 0);
    if (key.words[kDepthWords] != 0)
    {
        SETUP_GL(glFramebufferRenderbuffer)
        (target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        SETUP_GL(glFramebufferRenderbuffer)
        (target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
    GLESContextObject object = Object(name, m_ContextKey);
    m_Layer->DeleteFramebuffer(object, Object(0, m_ContextKey));
}

// Removes the map entries whose key the predicate picks, deleting the framebuffers made here. The
// result says whether the current framebuffer was among them. Without a call layer the map stays
// untouched.
template<typename Uses>
bool FramebufferSetupGLES::DeleteFramebuffersWhere(Uses uses)
{
    if (m_Layer == nullptr)
        return false;
    const GLESContextObject previous = m_Layer->CurrentFramebuffer(0);
    bool previousGone = false;
    bool currentGone = false;
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        if (!uses(it->first))
        {
            ++it;
            continue;
        }
        const uint32_t name = it->second;
        const bool registered = std::find(m_Registered.begin(), m_Registered.end(), name) != m_Registered.end();
        // The display's framebuffer belongs to the shell: it only leaves the map.
        if (!registered)
            DeleteFramebuffer(name, it->first);
        // The earlier binding may be put back only if its framebuffer still exists, so a deletion
        // of that name is noted. A registered one still exists and can be bound again.
        previousGone = previousGone || (!registered && uint32_t(previous.name) == name);
        currentGone = currentGone || name == m_CurrentFramebuffer;
        it = m_Framebuffers.erase(it);
    }
    if (!previousGone)
        m_Layer->BindFramebuffer(0, previous);
    if (currentGone)
        m_CurrentValid = false;
    // Read back from the call layer, as the deletions may have changed the binding; a negative,
    // unknown name becomes 0.
    m_CurrentFramebuffer = uint32_t(std::max(0, m_Layer->CurrentFramebuffer(0).name));
    return currentGone;
}

void FramebufferSetupGLES::LogActiveTargetDestroyed()
{
    LogString("RenderTexture warning: Destroying active render texture. Switching to main context.", 0, "", __LINE__,
        kLogModeError);
}

bool FramebufferSetupGLES::OnSurfaceDestroyed(const RenderSurfaceBase& surface)
{
    // Both answers are taken before anything is cleared, since they decide the fallback at the
    // end.
    const bool inCurrent = SetUsesSurfaceGLES(m_CurrentSet, &surface);
    const bool inPending = SetUsesSurfaceGLES(m_PendingSet, &surface);
    // Goes by GL names and IDs, so it also removes framebuffers for other mips, slices or
    // combinations that include this surface.
    DeleteFramebuffersWhere([&](const FramebufferKeyGLES& key) { return key.Uses(surface); });
    // The record is about to be freed: nothing here may point at it.
    if (inCurrent)
    {
        m_CurrentSet = RenderTargetSetup();
        m_CurrentValid = false;
    }
    if (inPending)
    {
        m_PendingSet = RenderTargetSetup();
        m_PendingFramebuffer = 0;
        m_PendingValid = false;
        // Rendering goes on into the back buffer rather than into a target with a hole.
        LogActiveTargetDestroyed();
    }
    // Runs after the sets are emptied, so that no switch can go through the surface being
    // destroyed.
    return ReestablishTarget(inCurrent, inPending);
}

// Makes no GL call, which lets a surface be dropped while the context is not current. The names
// are copied out, as the record will not live until they are used.
void FramebufferSetupGLES::QueueSurfaceDeletion(const RenderSurfaceBase& surface)
{
    const bool inCurrent = SetUsesSurfaceGLES(m_CurrentSet, &surface);
    if (inCurrent)
    {
        // The record is about to be freed: nothing here may point at it.
        m_CurrentSet = RenderTargetSetup();
        m_CurrentValid = false;
    }
    if (SetUsesSurfaceGLES(m_PendingSet, &surface))
    {
        // The record is about to be freed; made current again, the context takes its back buffer.
        m_PendingSet = RenderTargetSetup();
        m_PendingValid = false;
        m_Pending = true;
    }
    // Names of 0 mean no object and are not queued.
    if (surface.textureID.m_ID != 0)
        m_DeferredTextures.push_back(surface.textureID.m_ID);
    for (uint32_t name : {surface.renderbufferName, surface.stencilRenderbufferName})
        if (name != 0)
            m_DeferredRenderbuffers.push_back(name);
}

void FramebufferSetupGLES::RunDeferredDeletions()
{
    if (m_DeferredTextures.empty() && m_DeferredRenderbuffers.empty())
        return;
    // The queues are moved out and then cleared, because a moved-from vector is not guaranteed to
    // be empty.
    const std::vector<uint32_t> textures = std::move(m_DeferredTextures);
    const std::vector<uint32_t> renderbuffers = std::move(m_DeferredRenderbuffers);
    m_DeferredTextures.clear();
    m_DeferredRenderbuffers.clear();
    // One pass over the map handles the whole queue. It removes framebuffers that use the queued
    // names and deletes no textures or renderbuffers itself.
    DeleteFramebuffersWhere([&](const FramebufferKeyGLES& key) {
        for (uint32_t texture : textures)
            if (key.UsesTexture(texture))
                return true;
        for (uint32_t renderbuffer : renderbuffers)
            if (key.UsesRenderbuffer(renderbuffer))
                return true;
        return false;
    });
}

void FramebufferSetupGLES::DeleteAll()
{
    DeleteFramebuffersWhere([](const FramebufferKeyGLES&) { return true; });
    // Cleared after the deletion, which consults this list to spare the registered framebuffers.
    m_Registered.clear();
    m_DeferredTextures.clear();
    m_DeferredRenderbuffers.clear();
    m_CurrentFramebuffer = 0;
    m_CurrentValid = false;
}

// For a context that is gone along with its framebuffers: the names are dropped without a GL call,
// since deleting them in a new context could hit unrelated objects with the same names.
void FramebufferSetupGLES::Forget()
{
    m_Framebuffers.clear();
    m_Registered.clear();
    m_DeferredTextures.clear();
    m_DeferredRenderbuffers.clear();
    m_CurrentFramebuffer = 0;
    m_CurrentValid = false;
    // A new context starts with its own rectangles, so the next viewport and scissor must be sent
    // whatever they are.
    m_ViewportKnown = m_ScissorKnown = false;
    m_BackBufferFramebuffer = 0;
}
