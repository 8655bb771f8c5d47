/*
 * Builds, resolves and presents the OpenGL ES objects of one display surface, and relays view
 * controller notifications and the frame hook. Creation runs in a fixed order: screen buffers,
 * target buffers, depth buffer, then the engine's records, since each step reads the names and
 * formats the earlier ones stored in the surface. Rendering goes to the multisampled framebuffer
 * if there is one, else to the off-screen target, else straight to the screen framebuffer.
 * PreparePresentGLES moves the picture down that chain, and PresentDrawableGLES then shows the
 * screen renderbuffer. Each function that touches GL switches to the context it needs through a
 * ContextScopeGLES and puts the earlier one back.
 */
#include "Classes/Zizav/GlesHelper.h"

#include "Classes/Zizav/CVTextureCache.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Platform/Core/Process.h"
#include "Platform/GLES/EAGLLayer.h"
#include "Platform/GLES/GLESContext.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/GLESServices.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <GLES3/gl3.h>

#include <map>
#include <mutex>
#include <vector>

// All three stay false until InitRenderingGLES has run. Until then, surfaces are built without
// multisampling and with a depth buffer that has no stencil.
bool discardSupported = false;
bool msaaSupported = false;
bool packedDepthStencilSupported = false;

namespace
{
constexpr uint32_t kColorFormatRGBA8 = 0x8058;
constexpr uint32_t kDepth24Stencil8 = 0x88F0;
constexpr uint32_t kDepthComponent24 = 0x81A6;
// Selects the draw or the read binding point in EngineGLESBindFramebuffer.
constexpr int kDraw = 0;
constexpr int kRead = 1;

using RenderbufferStorageMultisampleAPPLE = void (*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
using ResolveMultisampleFramebufferAPPLE = void (*)();
using DiscardFramebufferEXT = void (*)(GLenum, GLsizei, const GLenum*);

// The cast is unchecked, so Function has to match the real signature of the named entry point. The
// callers test the result for null before calling it.
template<typename Function>
Function Lookup(const char* name)
{
    return reinterpret_cast<Function>(plat::GetGLESProcAddress(name));
}

// A surface without a context counts as not API 3, which sends the callers down the extension
// path.
bool IsES3(const ZizavDisplaySurfaceGLES* surface)
{
    return surface->context && surface->context->API() >= plat::kGLESRenderingAPIOpenGLES3;
}

// Multisampled storage for the bound renderbuffer: the core call on API 3, else the APPLE
// call, which is made only when discarding is supported as well.
void MultisampleStorage(const ZizavDisplaySurfaceGLES* surface, GLenum format)
{
    if (IsES3(surface))
    {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface->sampleCount, format, GLsizei(surface->targetWidth),
            GLsizei(surface->targetHeight));
        return;
    }
    if (!discardSupported)
        return;
    if (auto storage = Lookup<RenderbufferStorageMultisampleAPPLE>("glRenderbufferStorageMultisampleAPPLE"))
        storage(GL_RENDERBUFFER, surface->sampleCount, format, GLsizei(surface->targetWidth),
            GLsizei(surface->targetHeight));
}

// Tells the driver that the attachments' contents are no longer needed, so it need not write them
// back to memory. This is a hint: with neither API 3 nor the extension it does nothing and the
// picture is the same.
void Discard(const ZizavDisplaySurfaceGLES* surface, GLenum target, GLsizei count, const GLenum* attachments)
{
    if (IsES3(surface))
        glInvalidateFramebuffer(target, count, attachments);
    else if (discardSupported)
    {
        if (auto discard = Lookup<DiscardFramebufferEXT>("glDiscardFramebufferEXT"))
            discard(target, count, attachments);
    }
}

// Guards s_FrameResolved, which is copied out under the lock and called after it is released.
std::mutex s_HookMutex;
std::function<void()> s_FrameResolved;

std::mutex s_ObserverMutex;
// Keyed by the observer's address, which serves as an identity and is never dereferenced here.
std::map<const void*, std::vector<plat::ObserverToken>> s_Observers;
}

RenderSurfaceExtents TargetExtents(const ZizavDisplaySurfaceBase& surface)
{
    RenderSurfaceExtents extents;
    extents.width = surface.targetWidth;
    extents.height = surface.targetHeight;
    // A count of 0 or less means no multisampling and is reported as 1; a count of 4 stays 4.
    // Without this, a negative count would turn into a huge unsigned number.
    extents.samples = uint32_t(surface.sampleCount < 1 ? 1 : surface.sampleCount);
    return extents;
}

RenderSurfaceExtents SystemExtents(const ZizavDisplaySurfaceBase& surface)
{
    RenderSurfaceExtents extents;
    extents.width = surface.systemWidth;
    extents.height = surface.systemHeight;
    return extents;
}

void InitRenderingGLES()
{
    const int api = shell::SelectedRenderingAPI();
    if (api != apiOpenGLES2 && api != apiOpenGLES3)
        plat::AssertFailed("InitRenderingGLES", "Classes/Zizav/GlesHelper", 44, "api == apiOpenGLES2 || api == apiOpenGLES3");
    // On API 2 these features are extensions and have to be asked for one by one. API 3 has
    // framebuffer invalidation, multisampled renderbuffers and packed depth-stencil in its core,
    // so all three are simply true.
    if (api == apiOpenGLES2)
    {
        discardSupported = EngineGLESHasExtension("GL_EXT_discard_framebuffer");
        msaaSupported = EngineGLESHasExtension("GL_APPLE_framebuffer_multisample");
        packedDepthStencilSupported = EngineGLESHasExtension("GL_OES_packed_depth_stencil");
    }
    else
    {
        discardSupported = msaaSupported = packedDepthStencilSupported = true;
    }
}

// With a context given, its own API wins and the api argument is ignored, because contexts in one
// share group have to agree on it.
std::shared_ptr<plat::GLESContext> CreateSharedContextGLES(const std::shared_ptr<plat::GLESContext>& context, int api)
{
    if (context)
        return plat::GLESContext::Create(context->API(), context->Sharegroup());
    return plat::GLESContext::Create(api);
}

namespace
{
// The engine's device caches the GL state of one context: it resets that cache whenever the
// shell makes another context current.
void MakeCurrentForEngine(const std::shared_ptr<plat::GLESContext>& context)
{
    // The context is made current before the engine's device is told. The device is left out when
    // there is no context or when it has not been created yet.
    plat::SetCurrentGLESContext(context);
    if (context && IsGfxDevice())
        GetRealGfxDevice().SetActiveContext(context->NativeHandle());
}
}

// Code that switches contexts should go through here or through ContextScopeGLES. Calling
// plat::SetCurrentGLESContext directly would leave the engine's cached GL state describing the
// previous context.
void SetCurrentContextGLES(const std::shared_ptr<plat::GLESContext>& context)
{
    MakeCurrentForEngine(context);
}

std::shared_ptr<plat::GLESContext> GetCurrentContextGLES()
{
    return plat::CurrentGLESContext();
}

// A null context, or one that is already current, makes the scope do nothing. Nested scopes on the
// same context, as when CreateScreenBuffersGLES calls DestroyScreenBuffersGLES, therefore cost no
// switch and no reset of the engine's cache.
ContextScopeGLES::ContextScopeGLES(std::shared_ptr<plat::GLESContext> context)
    : m_Old(plat::CurrentGLESContext()), m_Context(std::move(context))
{
    if (m_Context && m_Context != m_Old)
        MakeCurrentForEngine(m_Context);
}

// The cast is valid because any record whose api is not apiMetal is taken to be the GLES flavour.
// A null surface ends up as a null context and so as an empty scope.
ContextScopeGLES::ContextScopeGLES(ZizavDisplaySurfaceBase* surface)
    : ContextScopeGLES(surface != nullptr && surface->api != apiMetal
                           ? static_cast<ZizavDisplaySurfaceGLES*>(surface)->context
                           : nullptr)
{
}

// Uses the same test as the constructor, so a switch is undone exactly when one was made. If no
// context was current before, none is current afterwards.
ContextScopeGLES::~ContextScopeGLES()
{
    if (m_Context && m_Context != m_Old)
        MakeCurrentForEngine(m_Old);
}

// Starts by destroying the old screen buffers, so it can be called again after a resize. That also
// drops a depth buffer which was attached to the screen framebuffer, so CreateDepthBufferGLES has
// to follow.
void CreateScreenBuffersGLES(ZizavDisplaySurfaceGLES* surface)
{
    ContextScopeGLES scope(surface->context);
    DestroyScreenBuffersGLES(surface);
    surface->layer->SetOpaque(true);
    plat::EAGLLayer::DrawableProperties properties;
    properties.retainedBacking = false;
    properties.colorFormat = "EAGLColorFormatRGBA8";
    surface->layer->SetDrawableProperties(properties);
    // The renderbuffer's storage comes from the layer further down, so the layer's properties,
    // size and scale have to be set before that call.
    if (surface->viewLayer != nullptr)
    {
        surface->layer->SetBoundsSize(surface->viewLayer->bounds.size.width, surface->viewLayer->bounds.size.height);
        surface->layer->SetContentsScale(surface->viewLayer->contentsScale);
    }
    // CreateTargetBuffersGLES and CreateEngineSurfacesGLES read this format, which is one reason
    // why the screen buffers come first.
    surface->colorFormat = kColorFormatRGBA8;

    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    surface->screenColorRenderbuffer = renderbuffer;
    // The storage call works on the bound renderbuffer, so the binding has to come before it.
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    surface->context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, surface->layer);

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    surface->screenFramebuffer = framebuffer;
    EngineGLESBindFramebuffer(kDraw, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
}

void DestroyScreenBuffersGLES(ZizavDisplaySurfaceGLES* surface)
{
    ContextScopeGLES scope(surface->context);
    // Unbinds first, so that nothing about to be deleted is still bound in this context.
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    EngineGLESBindFramebuffer(kDraw, 0);
    if (surface->screenColorRenderbuffer != 0)
    {
        GLuint renderbuffer = surface->screenColorRenderbuffer;
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        // A null drawable detaches the renderbuffer from the layer before its name is deleted.
        surface->context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &renderbuffer);
        surface->screenColorRenderbuffer = 0;
    }
    // With neither a target nor a multisampled framebuffer, the depth buffer hangs on the screen
    // framebuffer and goes with it. With 4 samples, for example, msaaFramebuffer is not 0, so the
    // depth buffer belongs there and is left for DestroyDepthBufferGLES.
    if (surface->targetFramebuffer == 0 && surface->msaaFramebuffer == 0 && surface->depthRenderbuffer != 0)
    {
        GLuint depth = surface->depthRenderbuffer;
        glDeleteRenderbuffers(1, &depth);
        surface->depthRenderbuffer = 0;
    }
    if (surface->screenFramebuffer != 0)
    {
        GLuint framebuffer = surface->screenFramebuffer;
        glDeleteFramebuffers(1, &framebuffer);
        surface->screenFramebuffer = 0;
    }
}

// Creates up to two framebuffers: an off-screen texture target and a multisampled one that
// resolves into it, or into the screen when there is no target. With equal sizes, no texture cache
// and fewer than 2 samples it creates nothing, and the engine draws straight to the screen
// framebuffer.
void CreateTargetBuffersGLES(ZizavDisplaySurfaceGLES* surface)
{
    ContextScopeGLES scope(surface->context);
    DestroyTargetBuffersGLES(surface);

    // A 1280x720 target on a 1920x1080 screen needs a texture that is scaled up at present time.
    // With equal sizes the texture is made only when the caller wants it backed by a pixel buffer.
    if (surface->targetWidth != surface->systemWidth || surface->targetHeight != surface->systemHeight ||
        surface->useTextureCache)
    {
        if (surface->useTextureCache)
            surface->textureCache = CreateCVTextureCache();
        // Tests the cache itself and not the flag, so if no cache could be made the code falls
        // back to an ordinary texture.
        if (surface->textureCache)
        {
            surface->cacheTexture = CreateCVTextureWithPixelBuffer(surface->textureCache, surface->targetWidth,
                surface->targetHeight, &surface->pixelBuffer);
            surface->targetColorRT = GetGLTextureFromCVTextureCache(surface->cacheTexture);
        }
        else
        {
            GLuint texture = 0;
            glGenTextures(1, &texture);
            surface->targetColorRT = texture;
        }
        // The binding is saved here and restored once the framebuffer is complete, so the texture
        // the caller had bound stays bound.
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, surface->targetColorRT);
        // The target may be scaled when it is drawn to the screen, hence linear filtering. No
        // mipmaps are made, so the minifying filter must not be one that needs them.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A texture from the cache already has its storage in the pixel buffer; allocating here
        // would cut that link.
        if (!surface->textureCache)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(surface->targetWidth), GLsizei(surface->targetHeight), 0,
                GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        surface->targetFramebuffer = framebuffer;
        EngineGLESBindFramebuffer(kDraw, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->targetColorRT, 0);
        glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    }

    // PreparePresentGLES tests the same two conditions before it resolves, so the two places have
    // to change together.
    if (msaaSupported && surface->sampleCount > 1)
    {
        GLuint renderbuffer = 0, framebuffer = 0;
        glGenRenderbuffers(1, &renderbuffer);
        surface->msaaColorRenderbuffer = renderbuffer;
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        glGenFramebuffers(1, &framebuffer);
        surface->msaaFramebuffer = framebuffer;
        EngineGLESBindFramebuffer(kDraw, framebuffer);
        // Allocates for the renderbuffer bound above, with the format CreateScreenBuffersGLES
        // stored.
        MultisampleStorage(surface, surface->colorFormat);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    }
}

// Can be called when nothing was created: names of 0 are skipped and empty pointers are simply
// reset. CreateTargetBuffersGLES relies on this for its first call.
void DestroyTargetBuffersGLES(ZizavDisplaySurfaceGLES* surface)
{
    ContextScopeGLES scope(surface->context);
    // A texture that came from the cache is owned by cacheTexture and is released with it, so only
    // a name generated here is deleted. The test needs textureCache, which is why the cache is
    // reset further down.
    if (surface->targetColorRT != 0 && !surface->textureCache)
    {
        GLuint texture = surface->targetColorRT;
        glDeleteTextures(1, &texture);
        // GL may hand out a deleted name again, so the engine must drop what it remembers about
        // this one.
        EngineGLESForgetTexture(texture);
    }
    surface->targetColorRT = 0;
    EngineGLESBindFramebuffer(kDraw, 0);
    EngineGLESBindFramebuffer(kRead, 0);
    // The texture is let go before the pixel buffer and the cache it was made from.
    surface->cacheTexture.reset();
    surface->pixelBuffer.reset();
    surface->textureCache.reset();
    // Takes the field by reference so that it is zeroed too, which keeps a second call from
    // deleting a name that may have been reused.
    auto deleteFramebuffer = [](uint32_t& name) {
        if (name == 0)
            return;
        GLuint framebuffer = name;
        glDeleteFramebuffers(1, &framebuffer);
        name = 0;
    };
    deleteFramebuffer(surface->targetFramebuffer);
    if (surface->msaaColorRenderbuffer != 0)
    {
        GLuint renderbuffer = surface->msaaColorRenderbuffer;
        glDeleteRenderbuffers(1, &renderbuffer);
        surface->msaaColorRenderbuffer = 0;
    }
    deleteFramebuffer(surface->msaaFramebuffer);
}

void CreateDepthBufferGLES(ZizavDisplaySurfaceGLES* surface)
{
    ContextScopeGLES scope(surface->context);
    DestroyDepthBufferGLES(surface);
    // The old buffer is already gone here and depthRenderbuffer is 0, which makes
    // CreateEngineSurfacesGLES use a dummy depth surface.
    if (surface->noDepthStencil != 0)
        return;
    surface->depthFormat = packedDepthStencilSupported ? kDepth24Stencil8 : kDepthComponent24;
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    surface->depthRenderbuffer = renderbuffer;
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // All attachments of a framebuffer need the same sample count, so this follows the condition
    // used for the colour buffer.
    if (msaaSupported && surface->sampleCount > 1)
        MultisampleStorage(surface, surface->depthFormat);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat, GLsizei(surface->targetWidth),
            GLsizei(surface->targetHeight));
    // Picks the framebuffer the engine draws into, in the same order of preference as
    // CreateEngineSurfacesGLES. The screen and target buffers therefore have to exist before this
    // runs.
    const uint32_t framebuffer = surface->msaaFramebuffer     ? surface->msaaFramebuffer
                                 : surface->targetFramebuffer ? surface->targetFramebuffer
                                                              : surface->screenFramebuffer;
    EngineGLESBindFramebuffer(kDraw, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
    // A packed format holds both parts in one renderbuffer, so the same name is attached twice.
    // The fallback format has no stencil bits to attach.
    if (packedDepthStencilSupported)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
}

void DestroyDepthBufferGLES(ZizavDisplaySurfaceGLES* surface)
{
    ContextScopeGLES scope(surface->context);
    if (surface->depthRenderbuffer != 0)
    {
        GLuint renderbuffer = surface->depthRenderbuffer;
        glDeleteRenderbuffers(1, &renderbuffer);
        surface->depthRenderbuffer = 0;
    }
}

namespace
{
// The engine's record of a GL object of the shell: a texture is named in the engine's texture
// records first, then the record is made or refilled over it (else over the renderbuffer).
RenderSurfaceBase* EngineSurfaceOfGLObject(RenderSurfaceBase* existing, bool color, uint32_t texture, uint32_t renderbuffer,
    uint32_t format, const RenderSurfaceExtents& extents)
{
    // Callers fill in either the texture or the renderbuffer and pass 0 for the other.
    const TextureID id = texture != 0 ? WrapTextureAsColorSurface(existing, texture) : TextureID();
    return InitExternalSurface(existing, color, kTexDim2D, id, texture, renderbuffer, format, 0, extents);
}
}

// Has to run again whenever the GL buffers are recreated, because the records hold their names.
// The engine's own colour and depth records are passed back in to be refilled, while the system
// and resolve records are destroyed and made anew.
void CreateEngineSurfacesGLES(ZizavDisplaySurfaceGLES* surface)
{
    ContextScopeGLES scope(surface->context);
    const RenderSurfaceExtents target = TargetExtents(*surface);
    const RenderSurfaceExtents system = SystemExtents(*surface);

    uint32_t texture = 0, renderbuffer = 0, framebuffer = 0;
    // Chooses what the engine draws into. The framebuffer picked here has to be the one
    // CreateDepthBufferGLES attached the depth buffer to.
    if (surface->msaaFramebuffer != 0)
    {
        renderbuffer = surface->msaaColorRenderbuffer;
        framebuffer = surface->msaaFramebuffer;
    }
    else if (surface->targetFramebuffer != 0)
    {
        texture = surface->targetColorRT;
        framebuffer = surface->targetFramebuffer;
    }
    else
    {
        renderbuffer = surface->screenColorRenderbuffer;
        framebuffer = surface->screenFramebuffer;
    }
    surface->engineColorBuffer =
        EngineSurfaceOfGLObject(surface->engineColorBuffer, true, texture, renderbuffer, surface->colorFormat, target);
    if (surface->depthRenderbuffer != 0)
        surface->engineDepthBuffer = EngineSurfaceOfGLObject(surface->engineDepthBuffer, false, 0,
            surface->depthRenderbuffer, surface->depthFormat, target);
    else
        surface->engineDepthBuffer = MakeDummyDepthSurface(surface->engineDepthBuffer, 0, target);
    // Ties the pair of records to the framebuffer that holds their GL objects.
    EngineRegisterGLESSurface(surface->engineColorBuffer, surface->engineDepthBuffer, framebuffer);

    // These three exist only in some configurations, so they are cleared before deciding which are
    // needed. Otherwise a switch from an off-screen target to direct drawing would leave records
    // of old buffers behind.
    DestroyWrappedSurface(surface->systemColorBuffer);
    DestroyWrappedSurface(surface->systemDepthBuffer);
    DestroyWrappedSurface(surface->resolveColorBuffer);
    surface->systemColorBuffer = surface->systemDepthBuffer = surface->resolveColorBuffer = nullptr;

    // Without an intermediate framebuffer the engine's records already describe the screen, and
    // the system records stay null.
    if (surface->msaaFramebuffer != 0 || surface->targetFramebuffer != 0)
    {
        surface->systemColorBuffer =
            EngineSurfaceOfGLObject(nullptr, true, 0, surface->screenColorRenderbuffer, surface->colorFormat, system);
        surface->systemDepthBuffer = MakeDummyDepthSurface(nullptr, 0, system);
        EngineRegisterGLESSurface(surface->systemColorBuffer, surface->systemDepthBuffer, surface->screenFramebuffer);
        // With both framebuffers the engine's colour record is the multisampled renderbuffer. The
        // blit to the screen needs the texture it was resolved into, so that gets a record of its
        // own.
        if (surface->msaaFramebuffer != 0 && surface->targetFramebuffer != 0)
            surface->resolveColorBuffer =
                EngineSurfaceOfGLObject(nullptr, true, surface->targetColorRT, 0, surface->colorFormat, target);
    }
}

void DestroyEngineSurfacesGLES(ZizavDisplaySurfaceGLES* surface)
{
    // Walks over the addresses of the fields so that each one is also set to null and none is left
    // dangling.
    for (RenderSurfaceBase** handle : {&surface->engineColorBuffer, &surface->systemColorBuffer,
             &surface->engineDepthBuffer, &surface->systemDepthBuffer,
             &surface->resolveColorBuffer})
    {
        DestroyWrappedSurface(*handle);
        *handle = nullptr;
    }
}

// Empty because the GL framebuffers stay the same from frame to frame; the Metal counterpart has
// to pick a texture each time.
void BeginDisplayFrameGLES(ZizavDisplaySurfaceGLES*)
{
}

void EndDisplayFrameGLES(ZizavDisplaySurfaceGLES*)
{
}

// Brings the finished frame into the screen renderbuffer in order: resolve the samples, run the
// pending hook, notify the render delegate, scale an off-screen target to the screen, and discard
// what is no longer needed. Showing it is left to PresentDrawableGLES.
void PreparePresentGLES(ZizavDisplaySurfaceGLES* surface)
{
    {
        // The inner block ends this scope before the delegate is notified, so the delegate runs
        // with the caller's context current.
        ContextScopeGLES scope(surface->context);
        if (msaaSupported && surface->sampleCount >= 2)
        {
            // The resolve reads from the multisampled framebuffer and writes into the target, or
            // directly into the screen framebuffer when no target exists.
            EngineGLESBindFramebuffer(kRead, surface->msaaFramebuffer);
            EngineGLESBindFramebuffer(kDraw, surface->targetFramebuffer ? surface->targetFramebuffer
                                                                        : surface->screenFramebuffer);
            const GLenum depthAndStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
            // Only colour is resolved, so depth and stencil can be dropped before the copy.
            Discard(surface, GL_READ_FRAMEBUFFER, 2, depthAndStencil);
            // Source and destination rectangles are identical because a multisample resolve cannot
            // scale. Any scaling happens in BlitToSystemSurface.
            if (IsES3(surface))
                glBlitFramebuffer(0, 0, GLint(surface->targetWidth), GLint(surface->targetHeight), 0, 0,
                    GLint(surface->targetWidth), GLint(surface->targetHeight), GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
            else if (auto resolve = Lookup<ResolveMultisampleFramebufferAPPLE>("glResolveMultisampleFramebufferAPPLE"))
                resolve();
        }
        // Runs after the resolve and reads from the single-sampled framebuffer, so the hook gets
        // finished pixels.
        if (surface->presentHookEnabled && PresentHookPending())
        {
            EngineGLESBindFramebuffer(kRead, surface->targetFramebuffer ? surface->targetFramebuffer
                                                                        : surface->screenFramebuffer);
            RunPresentHook();
        }
    }

    NotifyRenderDelegateFrameResolved();

    // No target texture means the picture is already in the screen framebuffer, either drawn or
    // resolved there, and nothing has to be copied.
    if (surface->targetColorRT != 0)
    {
        ContextScopeGLES scope(GetMainDisplayContextGLES());
        if (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr)
            plat::AssertFailed("PreparePresentGLES", "Classes/Zizav/GlesHelper", 323,
                "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        // With multisampling the source is the resolved texture; otherwise the engine drew into
        // the target texture itself.
        BlitToSystemSurface(surface->resolveColorBuffer ? surface->resolveColorBuffer : surface->engineColorBuffer,
            surface->systemColorBuffer, surface->systemDepthBuffer);
    }

    if (discardSupported)
    {
        ContextScopeGLES scope(surface->context);
        const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        if (surface->msaaFramebuffer != 0)
            Discard(surface, GL_READ_FRAMEBUFFER, 3, attachments);
        if (surface->targetFramebuffer != 0)
        {
            EngineGLESBindFramebuffer(kDraw, surface->targetFramebuffer);
            Discard(surface, GL_FRAMEBUFFER, 3, attachments);
        }
        EngineGLESBindFramebuffer(kDraw, surface->screenFramebuffer);
        // Starting at attachments + 1 with a count of 2 covers depth and stencil and skips colour.
        // The colour attachment is the picture about to be presented and must survive.
        Discard(surface, GL_FRAMEBUFFER, 2, attachments + 1);
    }
}

// Does nothing before the screen buffers exist or after they were destroyed. Presenting works on
// the bound renderbuffer, so it is bound again here.
void PresentDrawableGLES(ZizavDisplaySurfaceGLES* surface)
{
    if (!surface->context || surface->screenColorRenderbuffer == 0)
        return;
    ContextScopeGLES scope(surface->context);
    glBindRenderbuffer(GL_RENDERBUFFER, surface->screenColorRenderbuffer);
    surface->context->PresentRenderbuffer(GL_RENDERBUFFER);
}

void ObserveViewControllerNotifications(const void* observer, const ViewControllerNotificationHandlers& handlers)
{
    // The table holds pointers to the caller's handlers and is used only during this call.
    const std::pair<const char*, const std::function<void(const plat::Notification&)>*> names[] = {
        {"kZizavViewWillLayoutSubviews", &handlers.viewWillLayoutSubviews},
        {"kZizavViewDidLayoutSubviews", &handlers.viewDidLayoutSubviews},
        {"kZizavViewWillDisappear", &handlers.viewWillDisappear},
        {"kZizavViewDidDisappear", &handlers.viewDidDisappear},
        {"kZizavViewWillAppear", &handlers.viewWillAppear},
        {"kZizavViewDidAppear", &handlers.viewDidAppear},
        {"kZizavInterfaceWillChangeOrientation", &handlers.interfaceWillChangeOrientation},
        {"kZizavInterfaceDidChangeOrientation", &handlers.interfaceDidChangeOrientation},
    };
    std::vector<plat::ObserverToken> tokens;
    for (const auto& [name, handler] : names)
    {
        if (*handler)
            tokens.push_back(plat::NotificationCenter::Default().AddObserver(name, nullptr, *handler));
    }
    std::lock_guard<std::mutex> lock(s_ObserverMutex);
    // Repeated calls for one observer add to its list and replace nothing, so its handlers are
    // then registered more than once.
    auto& list = s_Observers[observer];
    list.insert(list.end(), tokens.begin(), tokens.end());
}

void StopObservingViewControllerNotifications(const void* observer)
{
    // The tokens are moved out under the lock and removed after it is released, so the
    // notification centre is never called with the mutex held. An observer that is unknown or
    // already removed returns early.
    std::vector<plat::ObserverToken> tokens;
    {
        std::lock_guard<std::mutex> lock(s_ObserverMutex);
        auto it = s_Observers.find(observer);
        if (it == s_Observers.end())
            return;
        tokens.swap(it->second);
        s_Observers.erase(it);
    }
    for (plat::ObserverToken token : tokens)
        plat::NotificationCenter::Default().RemoveObserver(token);
}

void SetRenderDelegateFrameResolved(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(s_HookMutex);
    s_FrameResolved = std::move(hook);
}

// The hook runs on a copy and outside the lock. It may therefore call
// SetRenderDelegateFrameResolved itself, which would deadlock if the mutex were still held.
void NotifyRenderDelegateFrameResolved()
{
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(s_HookMutex);
        hook = s_FrameResolved;
    }
    if (hook)
        hook();
}
