/*
 * Keeps a small framebuffer record for each current GLES context and answers extension and
 * texture-unbinding requests against the live driver. A bind goes to the driver first and is then
 * recorded, so the getters answer without a GL query. The records are reached under one mutex,
 * while the extension switch is an atomic outside it.
 */
#include "PlatformDependent/iPhonePlayer/GLESServices.h"

#include "Platform/GLES/GLESContext.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <GLES2/gl2.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace
{
struct GLESState
{
    uint32_t defaultFramebuffer = 0;
    uint32_t bound[2] = {0, 0};
};

std::mutex s_Mutex;
std::atomic<bool> s_NoExtensions {false};

// The caller holds s_Mutex for as long as it uses the returned reference. A context seen for the
// first time gets a zeroed entry; with no current context the key is null, which has an entry of
// its own.
GLESState& CurrentState()
{
    // Kept to the end of the process: displays release their buffers from static destructors.
    static auto* states = new std::map<const plat::GLESContext*, GLESState>();
    return (*states)[plat::CurrentGLESContext().get()];
}
}

void EngineRegisterGLESSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    if (color != nullptr)
        color->framebuffer = framebuffer;
    if (depth != nullptr)
        depth->framebuffer = framebuffer;
}

bool EngineGLESHasExtension(const char* name)
{
    if (s_NoExtensions.load() || name == nullptr || !plat::CurrentGLESContext())
        return false;
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (list == nullptr)
        return false;
    const size_t length = strlen(name);
    // Accepts whole names only: looking for "GL_A" in "GL_AB GL_A", the first hit is followed by
    // 'B', so the search resumes one character on and finds the second.
    for (const char* at = strstr(list, name); at != nullptr; at = strstr(at + 1, name))
    {
        // The test against list comes first, because at[-1] would otherwise read before the
        // string.
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

void EngineGLESBindFramebuffer(int target, uint32_t framebuffer)
{
    std::shared_ptr<plat::GLESContext> context = plat::CurrentGLESContext();
    if (!context || (target != 0 && target != 1))
        return;
    const bool separate = context->DriverVersion() >= 30;
    if (separate)
        glBindFramebuffer(target == 0 ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER, framebuffer);
    else if (target == 0)
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    std::lock_guard<std::mutex> lock(s_Mutex);
    CurrentState().bound[target] = framebuffer;
}

uint32_t EngineGLESBoundFramebuffer(int target)
{
    if (target != 0 && target != 1)
        return 0;
    std::lock_guard<std::mutex> lock(s_Mutex);
    return CurrentState().bound[target];
}

bool EngineGLESSetDefaultFramebuffer(uint32_t framebuffer)
{
    if (framebuffer == 0xdeaddead)
        return false;
    std::lock_guard<std::mutex> lock(s_Mutex);
    CurrentState().defaultFramebuffer = framebuffer;
    return true;
}

uint32_t EngineGLESDefaultFramebuffer()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return CurrentState().defaultFramebuffer;
}

void EngineGLESForgetTexture(uint32_t texture)
{
    // Zero means "no texture" and would match each empty unit.
    if (!plat::CurrentGLESContext() || texture == 0)
        return;
    // If the unit query fails, units stays 0 and the loop does nothing.
    GLint active = GL_TEXTURE0, units = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    for (GLint unit = 0; unit < std::min(units, 32); ++unit)
    {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        if (GLuint(bound) == texture)
            glBindTexture(GL_TEXTURE_2D, 0);
    }
    // The loop moved the active unit, so the caller's is put back.
    glActiveTexture(GLenum(active));
}

void EngineGLESSetNoExtensions(bool value)
{
    s_NoExtensions.store(value);
}
