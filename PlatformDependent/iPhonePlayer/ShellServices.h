#pragma once

#include <cstdint>

// The application shell's plain functions that the engine calls.

namespace plat
{
class Bundle;
namespace gles
{
class Context;
}
namespace ui
{
class View;
class ViewController;
}
}
struct RenderSurfaceBase;
struct ZizavFrameStats;

// Rendering APIs of the shell.
enum
{
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

void ShellQuit();
plat::ui::ViewController* ShellRootViewController();
plat::ui::View* ShellGameView();
int ShellContentOrientation();
void RefreshAutorotatingController();

void NotifyGraphicsInited();
void NotifyPresent(ZizavFrameStats* stats);
void NotifyFramerateChange(int32_t framesPerSecond);
void InitMainDisplayRendering();
plat::Bundle* GetMetalBundle();
void* GetMetalDevice();
void* GetMainDisplayCommandQueue();
void* GetMainDisplayAuxCommandQueue();
plat::gles::Context* GetMainContextGLES();
int32_t ZizavSelectedRenderingAPI();
RenderSurfaceBase* GetMainDisplayEngineColorBuffer();
RenderSurfaceBase* GetMainDisplayEngineDepthBuffer();
void EndDisplaysFrame();
void BindMainDisplayEngineBuffers();
