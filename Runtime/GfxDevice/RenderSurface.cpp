/*
 * Wraps textures, renderbuffers and Metal surfaces made elsewhere as RenderSurfaceBase objects,
 * and copies a finished image to a system surface. The wrapping functions take a surface from
 * Reuse and fill it in, and GL textures are registered with the running device;
 * DestroyWrappedSurface undoes both. The current targets, main context and command buffer are
 * shared state behind s_Mutex. A blit goes by Metal if either side has a Metal texture, otherwise
 * by a GL draw that needs a current context.
 */
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"

#include "Platform/Core/threads/UnscannedStatic.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Platform/GLES/GLESContext.h"
#include "Platform/Metal/MetalDevice.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

namespace
{
// Surfaces allocated by Reuse and not yet deleted by DestroyWrappedSurface; refilling an existing
// one leaves the count alone.
std::atomic<size_t> s_Live {0};
std::atomic<size_t> s_ResetCalls {0};
std::mutex s_Mutex;
std::shared_ptr<plat::GLESContext> s_MainContext;
// The device's current targets, set on the render thread in client mode.
RenderSurfaceBase* s_TargetColor PLAT_UNSCANNED_STATIC = nullptr;
RenderSurfaceBase* s_TargetDepth PLAT_UNSCANNED_STATIC = nullptr;

// An existing surface is reset in place, so pointers to it stay valid but its old fields are gone.
// Callers must read what they need from it first.
RenderSurfaceBase* Reuse(RenderSurfaceBase* existing)
{
    if (existing != nullptr)
    {
        *existing = RenderSurfaceBase();
        return existing;
    }
    ++s_Live;
    return new RenderSurfaceBase();
}

void SetSurfaceExtents(RenderSurfaceBase* surface, const RenderSurfaceExtents& extents)
{
    surface->extents = extents;
    surface->width = int(extents.width);
    surface->height = int(extents.height);
    surface->samples = extents.samples > 0 ? int(extents.samples) : 1;
}

// The program that draws a texture over the whole viewport, one per share group. A share group
// made later at the address of a destroyed one must not get the old group's program name.
GLuint CopyProgram()
{
    struct GroupProgram
    {
        std::weak_ptr<plat::GLESSharegroup> group;
        GLuint program = 0;
    };
    static std::mutex mutex;
    static std::map<const void*, GroupProgram> programs;
    // The context is used without a null test, so the caller must have one current.
    // BlitToSystemSurface checks this.
    std::shared_ptr<plat::GLESContext> context = plat::CurrentGLESContext();
    const std::shared_ptr<plat::GLESSharegroup>& group = context->Sharegroup();
    std::lock_guard<std::mutex> lock(mutex);
    GroupProgram& entry = programs[group.get()];
    // A new entry has an empty weak pointer, which locks to null and so differs from the group; an
    // expired one does the same. Both start again with program 0 and are built below.
    if (entry.group.lock() != group)
        entry = GroupProgram {group, 0};
    GLuint& program = entry.program;
    if (program != 0)
        return program;
    const char* vertex = "attribute vec2 p; varying vec2 uv;"
                         "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }";
    const char* fragment = "precision mediump float; varying vec2 uv; uniform sampler2D tex;"
                           "void main() { gl_FragColor = texture2D(tex, uv); }";
    auto compile = [](GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Takes effect only at the next link, so it has to come before glLinkProgram. DrawTexture
    // feeds the corners through attribute 0.
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

// Draws the texture over the whole target, then puts back the bindings, viewport and switches it
// saved, so the caller finds those unchanged.
void DrawTexture(GLuint texture, GLuint framebuffer, uint32_t width, uint32_t height)
{
    GLint previousProgram = 0, previousTexture = 0, previousFramebuffer = 0, previousBuffer = 0, previousUnit = 0;
    GLint viewport[4] = {};
    glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
    // The active unit is read before it is changed, and the texture binding after, because that
    // query answers for the active unit.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previousUnit);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLboolean blend = glIsEnabled(GL_BLEND), depth = glIsEnabled(GL_DEPTH_TEST),
                    scissor = glIsEnabled(GL_SCISSOR_TEST), cull = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);

    GLuint program = CopyProgram();
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "tex"), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, GLsizei(width), GLsizei(height));
    glBindTexture(GL_TEXTURE_2D, texture);
    // With a buffer bound, the pointer passed to glVertexAttribPointer would be taken as an offset
    // into it instead of the address of corners.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    static const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);

    glBindBuffer(GL_ARRAY_BUFFER, GLuint(previousBuffer));
    // Has to happen while unit 0 is still active, as that is the unit whose binding was saved.
    glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    glActiveTexture(GLenum(previousUnit));
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glUseProgram(GLuint(previousProgram));
    if (blend)
        glEnable(GL_BLEND);
    if (depth)
        glEnable(GL_DEPTH_TEST);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    if (cull)
        glEnable(GL_CULL_FACE);
}

// Copies on the CPU with the nearest texel, scaling if the sizes differ. No format is converted:
// if the bytes per pixel are 0 or unequal, nothing is copied.
void CopyTexels(const plat::MTLTexture& source, plat::MTLTexture& destination)
{
    const uint32_t bytes = plat::MTLPixelFormatBytesPerPixel(source.PixelFormat());
    if (bytes == 0 || bytes != plat::MTLPixelFormatBytesPerPixel(destination.PixelFormat()))
        return;
    for (uint32_t y = 0; y < destination.Height(); ++y)
    {
        // Stays below the source height because y is below the destination height: 100 source rows
        // onto 50 give row 98 for y = 49. The 64-bit product keeps large sizes from overflowing.
        const uint32_t sy = uint32_t(uint64_t(y) * source.Height() / destination.Height());
        for (uint32_t x = 0; x < destination.Width(); ++x)
        {
            const uint32_t sx = uint32_t(uint64_t(x) * source.Width() / destination.Width());
            memcpy(destination.Bytes() + y * destination.BytesPerRow() + x * bytes,
                source.Bytes() + sy * source.BytesPerRow() + sx * bytes, bytes);
        }
    }
}
}

namespace
{
// The OpenGL ES device when one runs; null before graphics start and on other back ends.
GfxDeviceGLES* RunningDeviceGLES()
{
    return IsGfxDevice() ? dynamic_cast<GfxDeviceGLES*>(&GetRealGfxDevice()) : nullptr;
}

constexpr uint32_t kExternalPlaceholder = 0x40;
constexpr int kDefaultColorFormat = 8;
}

// Returns the surface's own identifier, or a new one if it has none and a texture name is given. A
// new identifier is not written to the surface, so the caller has to keep the result. Without a GL
// device nothing is registered.
TextureID WrapTextureAsColorSurface(RenderSurfaceBase* surface, uint32_t textureName)
{
    GfxDeviceGLES* device = RunningDeviceGLES();
    TextureID texture = surface != nullptr ? surface->textureID : TextureID();
    if (!texture.IsValid() && textureName != 0 && device != nullptr)
        texture = device->CreateTextureID();
    if (!texture.IsValid() || device == nullptr)
        return texture;
    const int format = surface != nullptr && surface->format != 0 ? int(surface->format) : kDefaultColorFormat;
    device->RegisterExternalTexture(texture, textureName, format, surface != nullptr ? surface->width : 1,
        surface != nullptr ? surface->height : 1);
    return texture;
}

RenderSurfaceBase* InitExternalSurface(RenderSurfaceBase* existing, bool color, int dimension, TextureID texture,
    uint32_t textureName, uint32_t renderbufferName, uint32_t format, uint32_t flags, const RenderSurfaceExtents& extents)
{
    // An identifier the surface held before and does not keep names nothing any more.
    if (existing != nullptr && existing->textureID.IsValid() && existing->textureID != texture)
        if (GfxDeviceGLES* device = RunningDeviceGLES())
            device->ForgetExternalTexture(existing->textureID);
    // Comes after the block above, since the reset wipes the old textureID.
    RenderSurfaceBase* surface = Reuse(existing);
    surface->color = color;
    surface->storageHolders = std::make_shared<std::atomic<int>>(1);
    // Placeholders ignore the texture and buffer names and the other flags, and return before
    // anything is registered.
    if ((flags & kExternalPlaceholder) != 0)
    {
        // A stand-in without storage of its own.
        surface->flags = kExternalPlaceholder;
        surface->dim = kTexDim2D;
        SetSurfaceExtents(surface, extents);
        surface->samples = 1;
        return surface;
    }
    surface->textureID = texture;
    surface->flags = flags;
    surface->dim = dimension;
    SetSurfaceExtents(surface, extents);
    surface->depth = int(std::max(extents.depth, 1u));
    const int maxSamples = GetGraphicsCaps().gles.maxSamples;
    // A limit of 4 turns a request for 8 samples into 4; a limit of 0 or less leaves the request
    // alone.
    if (maxSamples > 0)
        surface->samples = std::min(surface->samples, maxSamples);
    surface->textureName = textureName;
    // A texture takes precedence, so at most one of the two names is non-zero: texture 5 with
    // renderbuffer 7 stores 5 and 0.
    surface->renderbufferName = textureName != 0 ? 0 : renderbufferName;
    surface->stencilRenderbufferName = 0;
    surface->format = format;
    if (texture.IsValid())
        if (GfxDeviceGLES* device = RunningDeviceGLES())
            device->RegisterExternalTexture(texture, textureName, format != 0 ? int(format) : kDefaultColorFormat,
                surface->width, surface->height);
    return surface;
}

RenderSurfaceBase* WrapMetalColorSurface(RenderSurfaceBase* existing, std::shared_ptr<plat::MTLTexture> texture,
    std::shared_ptr<plat::MTLTexture> resolve, const RenderSurfaceExtents& extents,
    void* displaySurface)
{
    RenderSurfaceBase* surface = Reuse(existing);
    // Read before the move below empties the pointer. No texture gives format 0.
    surface->format = texture ? texture->PixelFormat() : 0;
    surface->metalTexture = std::move(texture);
    surface->metalResolve = std::move(resolve);
    SetSurfaceExtents(surface, extents);
    surface->displaySurface = displaySurface;
    return surface;
}

RenderSurfaceBase* WrapMetalDepthSurface(RenderSurfaceBase* existing, std::shared_ptr<plat::MTLTexture> depth,
    std::shared_ptr<plat::MTLTexture> stencil, const RenderSurfaceExtents& extents)
{
    RenderSurfaceBase* surface = Reuse(existing);
    surface->color = false;
    surface->format = depth ? depth->PixelFormat() : 0;
    surface->metalTexture = std::move(depth);
    surface->metalStencil = std::move(stencil);
    SetSurfaceExtents(surface, extents);
    return surface;
}

RenderSurfaceBase* MakeDummyDepthSurface(RenderSurfaceBase* existing, int, const RenderSurfaceExtents& extents)
{
    RenderSurfaceBase* surface = Reuse(existing);
    surface->color = false;
    surface->dummy = true;
    SetSurfaceExtents(surface, extents);
    return surface;
}

// Accepts null. The surface must come from Reuse, because it is deleted here and taken off the
// live count. It is dropped as a current target first, so that CurrentRenderTargetColor and
// CurrentRenderTargetDepth do not go on returning a deleted surface.
void DestroyWrappedSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        if (s_TargetColor == surface)
            s_TargetColor = nullptr;
        if (s_TargetDepth == surface)
            s_TargetDepth = nullptr;
    }
    // The GL texture is the shell's: only the device's record of it goes.
    if (surface->textureID.IsValid())
        if (GfxDeviceGLES* device = RunningDeviceGLES())
            device->ForgetExternalTexture(surface->textureID);
    --s_Live;
    delete surface;
}

size_t LiveWrappedSurfaceCount()
{
    return s_Live.load();
}

void BlitToSystemSurface(RenderSurfaceBase* source, RenderSurfaceBase* destinationColor, RenderSurfaceBase*)
{
    if (source == nullptr || destinationColor == nullptr)
        return;
    if (source->metalTexture || destinationColor->metalTexture)
    {
        const std::shared_ptr<plat::MTLTexture>& from = source->metalResolve ? source->metalResolve : source->metalTexture;
        // The engine drew off screen, so nothing took the frame's drawable yet.
        AcquireMetalSurfaceDrawable(*destinationColor);
        if (!from || !destinationColor->metalTexture)
            return;
        // The frame's work runs when its command buffer completes: the blit is recorded after it
        // there, not copied now, which would show the previous frame (or nothing).
        GfxDeviceMetal* metal = IsGfxDevice() ? dynamic_cast<GfxDeviceMetal*>(&GetRealGfxDevice()) : nullptr;
        // No open command buffer means no pending frame to wait for, so the texels are copied at
        // once.
        if (metal != nullptr && metal->CurrentCommandBuffer())
            metal->BlitToTexture(from, destinationColor->metalTexture, 0);
        else
            CopyTexels(*from, *destinationColor->metalTexture);
        return;
    }
    if (!plat::CurrentGLESContext() || source->textureName == 0)
        return;
    DrawTexture(source->textureName, destinationColor->framebuffer, destinationColor->extents.width,
        destinationColor->extents.height);
}

// Counts each call and, with a context current, waits until the GL commands issued so far have
// finished. The surfaces passed are ignored.
void ResetCamerasUsingBuffers(RenderSurfaceBase*, RenderSurfaceBase*)
{
    ++s_ResetCalls;
    if (plat::CurrentGLESContext())
        glFinish();
}

size_t ResetCamerasCallCount()
{
    return s_ResetCalls.load();
}

bool PresentHookPending()
{
    return false;
}

void RunPresentHook()
{
}

// The returned shared pointer keeps the context alive for the caller even if
// SetEngineMainContextGLES replaces it meanwhile.
std::shared_ptr<plat::GLESContext> GetEngineMainContextGLES()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_MainContext;
}

void SetEngineMainContextGLES(std::shared_ptr<plat::GLESContext> context)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_MainContext = std::move(context);
}

// Stores the pointers without owning them; DestroyWrappedSurface clears them. GL is bound only for
// a non-Metal colour surface, and a null one leaves the GL framebuffer as it was. The depth
// surface is just recorded.
void SetRenderTargetSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_TargetColor = color;
        s_TargetDepth = depth;
    }
    if (color != nullptr && color->metalTexture == nullptr && plat::CurrentGLESContext())
    {
        glBindFramebuffer(GL_FRAMEBUFFER, color->framebuffer);
        glViewport(0, 0, GLsizei(color->extents.width), GLsizei(color->extents.height));
    }
}

RenderSurfaceBase* CurrentRenderTargetColor()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_TargetColor;
}

RenderSurfaceBase* CurrentRenderTargetDepth()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_TargetDepth;
}

namespace
{
// Shared ownership keeps the buffer alive until SetCurrentCommandBufferMTL puts another, or null,
// in its place.
std::shared_ptr<plat::MTLCommandBuffer> s_CurrentCommandBuffer PLAT_UNSCANNED_STATIC;
}

std::shared_ptr<plat::MTLCommandBuffer> GetCurrentCommandBufferMTL()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_CurrentCommandBuffer;
}

void SetCurrentCommandBufferMTL(std::shared_ptr<plat::MTLCommandBuffer> buffer)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_CurrentCommandBuffer = std::move(buffer);
}
