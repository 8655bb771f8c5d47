#pragma once

#include <cstddef>
#include <cstdint>

struct RenderSurfaceBase;

// The OpenGL ES device's framebuffer table and state cache, per current context.
void EngineRegisterGLESSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
// Whether the current context reports the extension; false with the "no-extensions" switch.
bool EngineGLESHasExtension(const char* name);
// Target index 0 binds for drawing, 1 for reading (on a context below 3.0 reading shares the
// drawing binding and is only recorded).
void EngineGLESBindFramebuffer(int target, uint32_t framebuffer);
uint32_t EngineGLESBoundFramebuffer(int target);
// Records the default framebuffer unless it is 0xdeaddead; answers whether it did.
bool EngineGLESSetDefaultFramebuffer(uint32_t framebuffer);
uint32_t EngineGLESDefaultFramebuffer();
// Unbinds the texture from every unit that the cache knows it on, keeping the active unit.
void EngineGLESForgetTexture(uint32_t texture);
// The "no-extensions" command-line switch.
void EngineGLESSetNoExtensions(bool value);
