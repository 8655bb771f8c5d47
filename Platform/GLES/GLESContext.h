#pragma once

#include "Platform/GLES/FrameCapture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plat
{
class EAGLLayer;
class GLESSharegroup;

// Rendering APIs a context can be made for (the numbers the phone's context API uses).
enum GLESRenderingAPI : int
{
    kGLESRenderingAPIOpenGLES2 = 2,
    kGLESRenderingAPIOpenGLES3 = 3,
};

// An OpenGL ES context over EGL on Mesa's surfaceless platform. There is no window surface:
// the shell renders into its own framebuffer objects, and renderbuffer storage "from the
// layer" is ordinary renderbuffer storage of the layer's pixel size.
class GLESContext
{
public:
    // A context of the API in the share group (a new group when null). Null when the device
    // profile lacks the OpenGL ES framework or supports no version that high, when the API is
    // marked absent (SetGLESRenderingAPIAbsent), or when EGL cannot make such a context.
    static std::shared_ptr<GLESContext> Create(int api, std::shared_ptr<GLESSharegroup> sharegroup = nullptr);
    ~GLESContext();

    GLESContext(const GLESContext&) = delete;
    GLESContext& operator=(const GLESContext&) = delete;

    // The API asked for at creation (Mesa may give a higher version than asked).
    int API() const { return m_API; }
    const std::shared_ptr<GLESSharegroup>& Sharegroup() const { return m_Sharegroup; }
    // The version the driver reports, e.g. 32 for 3.2; 0 before the context was first current.
    int DriverVersion() const { return m_DriverVersion; }

    // Gives the renderbuffer bound to `target` (GL_RENDERBUFFER) storage for the layer's
    // drawable: RGBA8 of the layer's pixel size. A null layer detaches the bound
    // renderbuffer from its layer. Must be called with this context current.
    bool RenderbufferStorageFromDrawable(uint32_t target, const std::shared_ptr<EAGLLayer>& layer);
    // Shows the renderbuffer bound to `target` on its layer: counts the present and, when
    // capture is on, reads the pixels back (FrameCapture.h). False when the bound
    // renderbuffer has no layer. Must be called with this context current.
    bool PresentRenderbuffer(uint32_t target);

    void* NativeHandle() const { return m_Context; }

private:
    GLESContext(int api, std::shared_ptr<GLESSharegroup> sharegroup, void* context);
    friend bool SetCurrentGLESContext(const std::shared_ptr<GLESContext>& context);

    int m_API;
    std::shared_ptr<GLESSharegroup> m_Sharegroup;
    void* m_Context;
    int m_DriverVersion = 0;
    // Read-back storage kept from present to present: a frame is megabytes, and allocating,
    // zeroing and freeing it at every present costs more than the copy itself. The frames are
    // shared with the layer and the process's last-frame record; one that neither holds any
    // more is read into again.
    std::vector<uint8_t> m_ReadBuffer;
    std::vector<std::shared_ptr<CapturedFrame>> m_Frames;
};

// The calling thread's current context. Setting null releases the thread's context.
// False when EGL refuses; the previous context then stays current.
bool SetCurrentGLESContext(const std::shared_ptr<GLESContext>& context);
std::shared_ptr<GLESContext> CurrentGLESContext();

// Marks an API absent (Create answers null for it), for the "device lacks it" paths.
void SetGLESRenderingAPIAbsent(int api, bool absent);

// Looks up a GL or EGL entry point; null when the driver lacks it.
void* GetGLESProcAddress(const char* name);
}
