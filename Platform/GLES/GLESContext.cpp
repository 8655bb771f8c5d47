/*
 * Creates OpenGL ES contexts on one surfaceless EGL display, tracks the current one per thread,
 * and turns a present into a read-back or a flush. A caller creates a context, makes it current,
 * links the bound renderbuffer to a layer with RenderbufferStorageFromDrawable, draws, and calls
 * PresentRenderbuffer. The link lives in the share group, where the present looks it up by
 * renderbuffer name. A captured frame is shared by the context's pool, the layer and the process
 * record, and its storage is used again once the pool alone holds it.
 */
#include "Platform/GLES/GLESContext.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/GLES/EAGLLayer.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/GLES/GLESSharegroup.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace plat
{
namespace
{
std::atomic<bool> s_Absent2 {false};
std::atomic<bool> s_Absent3 {false};

// One EGL display for the process, on the surfaceless platform; EGL_NO_DISPLAY when the
// driver has none.
EGLDisplay Display()
{
    // The initialiser runs once, even when threads race to it, and its result is kept: after a
    // failed first try, later calls get EGL_NO_DISPLAY too.
    static EGLDisplay display = [] {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr)
            return EGL_NO_DISPLAY;
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, nullptr, nullptr))
            return EGL_NO_DISPLAY;
        eglBindAPI(EGL_OPENGL_ES_API);
        return d;
    }();
    return display;
}

// This reference keeps a context alive while it is current on the thread, even after its other
// owners have let go.
thread_local std::shared_ptr<GLESContext> t_Current;

// Needs a current context. "OpenGL ES 3.2" followed by any driver text gives 3 * 10 + 2 = 32; a
// missing or different string gives 0.
int ParseDriverVersion()
{
    const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (text != nullptr && sscanf(text, "OpenGL ES %d.%d", &major, &minor) == 2)
        return major * 10 + minor;
    return 0;
}

// Reads the renderbuffer's pixels through a temporary framebuffer, keeping every binding, into
// `frame` (rows from the top) through `bottomUp`; both keep their storage from earlier reads.
// Sets the alpha byte of `count` RGBA pixels to 255. The sanitizer build checks each store of a
// plain loop: unchecked, it is a tenth of the cost, and the caller owns exactly this range.
__attribute__((no_sanitize("address", "undefined"))) void SetAlphaOpaque(uint8_t* rgba, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        rgba[i * 4 + 3] = 255;
}

// The frame's size is set to zero first and filled in only after a successful read, so a
// zero-sized renderbuffer or an incomplete framebuffer leaves a frame whose Empty() is true.
void ReadRenderbuffer(GLuint renderbuffer, uint32_t width, uint32_t height, bool opaque, std::vector<uint8_t>& bottomUp,
    CapturedFrame& frame)
{
    frame.width = 0;
    frame.height = 0;
    if (width == 0 || height == 0)
    {
        frame.rgba.clear();
        return;
    }
    // Remembered so that the caller's framebuffer can be bound again at the end; otherwise its
    // next draw would go to the wrong target.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
    {
        bottomUp.resize(size_t(width) * height * 4);
        GLint alignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        // Makes GL pack rows tightly, as the size above assumes. With an alignment of 8 left by
        // the caller, a row of 3 pixels would take 16 bytes instead of 12. The caller's value is
        // put back after the read.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
        frame.width = width;
        frame.height = height;
        frame.rgba.resize(bottomUp.size());
        const size_t row = size_t(width) * 4;
        // glReadPixels delivers the bottom row first, so rows are copied in reverse: at height 20,
        // image row 0 comes from buffer row 19.
        for (uint32_t y = 0; y < height; ++y)
            memcpy(&frame.rgba[y * row], &bottomUp[(height - 1 - y) * row], row);
        if (opaque)
            SetAlphaOpaque(frame.rgba.data(), frame.rgba.size() / 4);
    }
    else
        frame.rgba.clear();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &framebuffer);
}
}

std::shared_ptr<GLESContext> GLESContext::Create(int api, std::shared_ptr<GLESSharegroup> sharegroup)
{
    if (api != kGLESRenderingAPIOpenGLES2 && api != kGLESRenderingAPIOpenGLES3)
        return nullptr;
    // The marks and the device profile are consulted at each call, so a change affects later
    // contexts and leaves existing ones alone.
    if ((api == kGLESRenderingAPIOpenGLES2 ? s_Absent2 : s_Absent3).load())
        return nullptr;
    const DeviceProfile& device = GetDeviceProfile();
    if (device.frameworks.count(kOpenGLESFramework) == 0 || api > device.maxGLESVersion)
        return nullptr;
    EGLDisplay display = Display();
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    if (!sharegroup)
        sharegroup = std::make_shared<GLESSharegroup>();
    // Sharing with one member is enough, because EGL puts the new context into that member's whole
    // group. A null answer means there is nobody to share with yet.
    EGLContext share = static_cast<EGLContext>(sharegroup->AnyContext());
    // An OpenGL ES 3 context is asked as 3.1 first, so that the device's ES 3.1 level can run
    // where the driver offers it; a driver with only 3.0 refuses that, and gets asked for 3.0.
    EGLContext context = EGL_NO_CONTEXT;
    // OpenGL ES 3 tries minor 1, then 0. OpenGL ES 2 has 0 in both places and stops after the
    // first pass through the minor == 0 test.
    for (EGLint minor : {api == kGLESRenderingAPIOpenGLES3 ? 1 : 0, 0})
    {
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, api, EGL_CONTEXT_MINOR_VERSION, minor, EGL_NONE};
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, share ? share : EGL_NO_CONTEXT, attributes);
        if (context != EGL_NO_CONTEXT || minor == 0)
            break;
    }
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    // Registered only after EGL has made it, so that a failed creation leaves no handle in the
    // group.
    sharegroup->AddContext(context);
    return std::shared_ptr<GLESContext>(new GLESContext(api, std::move(sharegroup), context));
}

GLESContext::GLESContext(int api, std::shared_ptr<GLESSharegroup> sharegroup, void* context)
    : m_API(api), m_Sharegroup(std::move(sharegroup)), m_Context(context)
{
}

GLESContext::~GLESContext()
{
    // Taken out of the group before the handle is destroyed, so that a later Create is not given a
    // dead context to share with.
    m_Sharegroup->RemoveContext(m_Context);
    // A context current on another thread is destroyed by EGL once it is released there.
    eglDestroyContext(Display(), static_cast<EGLContext>(m_Context));
}

bool GLESContext::RenderbufferStorageFromDrawable(uint32_t target, const std::shared_ptr<EAGLLayer>& layer)
{
    if (target != GL_RENDERBUFFER)
        return false;
    GLint renderbuffer = 0;
    // GL answers for whichever context is current on the thread, not for this object, hence the
    // rule that this context must be current.
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    if (renderbuffer == 0)
        return false;
    if (!layer)
    {
        m_Sharegroup->DetachLayer(GLuint(renderbuffer));
        return true;
    }
    // The size is sampled now. When the layer's bounds or scale change later, the storage keeps
    // its old size until this is called again.
    const uint32_t width = layer->DrawableWidth();
    const uint32_t height = layer->DrawableHeight();
    if (width == 0 || height == 0)
        return false;
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, GLsizei(width), GLsizei(height));
    if (glGetError() != GL_NO_ERROR)
        return false;
    // Linked only once storage exists, so a call that fails does not tie the renderbuffer to the
    // new layer.
    m_Sharegroup->AttachLayer(GLuint(renderbuffer), layer);
    return true;
}

bool GLESContext::PresentRenderbuffer(uint32_t target)
{
    if (target != GL_RENDERBUFFER)
        return false;
    GLint renderbuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    std::shared_ptr<EAGLLayer> layer = m_Sharegroup->LayerOfRenderbuffer(GLuint(renderbuffer));
    if (!layer)
        return false;
    const bool capture = IsPresentCaptureEnabled();
    if (capture)
    {
        // Asks the renderbuffer and not the layer, whose bounds may have changed since the storage
        // was made.
        GLint width = 0, height = 0;
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
        // A frame no one else holds is read into again; the last one presented is still held.
        std::shared_ptr<CapturedFrame> frame;
        for (const std::shared_ptr<CapturedFrame>& kept : m_Frames)
        {
            // A count of 1 means that only m_Frames holds the frame. With a single layer two
            // frames end up alternating: the second present finds the first frame still held and
            // adds another, and the third gets the first one back.
            if (kept.use_count() == 1)
            {
                frame = kept;
                break;
            }
        }
        if (!frame)
            frame = m_Frames.emplace_back(std::make_shared<CapturedFrame>());
        // An opaque layer is shown without its alpha.
        ReadRenderbuffer(GLuint(renderbuffer), uint32_t(width), uint32_t(height), layer->IsOpaque(), m_ReadBuffer, *frame);
        // The record and the layer share this one frame without copying, so its pixels must stay
        // unchanged until both have let go.
        RecordLastPresentedFrame(frame);
        layer->RecordPresent(std::move(frame));
    }
    else
    {
        // With no read-back to push the drawing through, the queued commands are submitted here.
        // The null frame below still counts as a present.
        glFlush();
        layer->RecordPresent(nullptr);
    }
    return true;
}

bool SetCurrentGLESContext(const std::shared_ptr<GLESContext>& context)
{
    EGLDisplay display = Display();
    if (!context)
    {
        if (display != EGL_NO_DISPLAY)
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        // Dropped after EGL has released the context: if this was the last reference, the
        // destructor runs here on a context that is no longer current.
        t_Current.reset();
        return true;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context->m_Context)))
        return false;
    // The version string can be read only now that the context is current. A value already parsed
    // is kept on later switches.
    if (context->m_DriverVersion == 0)
        context->m_DriverVersion = ParseDriverVersion();
    // Reached only on success, so after a refusal t_Current still names the context EGL kept.
    t_Current = context;
    return true;
}

std::shared_ptr<GLESContext> CurrentGLESContext()
{
    return t_Current;
}

void SetGLESRenderingAPIAbsent(int api, bool absent)
{
    // Other API numbers are ignored; Create turns them down by itself.
    if (api == kGLESRenderingAPIOpenGLES2)
        s_Absent2.store(absent);
    else if (api == kGLESRenderingAPIOpenGLES3)
        s_Absent3.store(absent);
}

void* GetGLESProcAddress(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}
}
