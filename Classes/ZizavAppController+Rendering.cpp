#include "Classes/ZizavAppController.h"

#include "Classes/RenderPluginDelegate.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/UI/ZizavView.h"
#include "Classes/Zizav/DeviceSettings.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Classes/Zizav/GlesHelper.h"
#include "Classes/Zizav/MetalHelper.h"
#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Exception.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Core/threads/Symbols.h"
#include "Platform/GLES/GLESContext.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/UI/DisplayLink.h"
#include "Platform/UI/Screen.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <algorithm>
#include <memory>

namespace
{
const char kSource[] = "Classes/ZizavAppController+Rendering";
constexpr int kMaxRenderingAPICandidates = 3;

int32_t s_SelectedAPI = 0;
plat::Bundle* s_MetalBundle = nullptr;
std::shared_ptr<plat::MTLDevice> s_MetalDevice;
std::shared_ptr<plat::GLESContext> s_ProbeContextGLES;
bool s_PumpInputAfterFrame = false;
const char* s_PumpMode = nullptr;
double s_PumpDate = 0.0;
bool s_PumpDateFixed = false;
}

void ResetRenderingState()
{
    s_SelectedAPI = 0;
    s_MetalBundle = nullptr;
    s_MetalDevice.reset();
    s_ProbeContextGLES.reset();
    s_PumpInputAfterFrame = false;
    s_PumpMode = nullptr;
    s_PumpDateFixed = false;
}

bool IsInputPumpedAfterFrame()
{
    return s_PumpInputAfterFrame;
}

void ZizavAppController::selectRenderingAPI()
{
    if (s_SelectedAPI != 0)
        plat::HandleAssertionFailure("-[ZizavAppController selectRenderingAPI]", this, kSource, 132, "[ZizavAppController selectRenderingApi] called twice");
    bool metalAllowed = IsSystemVersionAtLeast(kSystemVersion8_0);
    int32_t candidates[kMaxRenderingAPICandidates] = {};
    int count = std::clamp(EngineSelectRenderingAPIs(kMaxRenderingAPICandidates, candidates), 0, kMaxRenderingAPICandidates);
    s_SelectedAPI = 0;
    for (int i = 0; i < count; ++i)
    {
        int32_t api = candidates[i];
        if (api == apiOpenGLES2 || api == apiOpenGLES3)
        {
            s_ProbeContextGLES = plat::GLESContext::Create(api);
            if (s_ProbeContextGLES != nullptr)
            {
                s_SelectedAPI = api;
                return;
            }
        }
        else if (api == apiMetal && metalAllowed)
        {
            s_MetalBundle = plat::Bundle::AtPath(plat::kMetalFramework);
            if (s_MetalBundle == nullptr)
                continue;
            s_MetalBundle->Load();
            // The loaded framework offers the function; the device comes from the Metal layer.
            if (plat::LookupSymbol("MTLCreateSystemDefaultDevice") != nullptr)
                s_MetalDevice = plat::MTLCreateSystemDefaultDevice();
            if (s_MetalDevice != nullptr)
            {
                s_SelectedAPI = apiMetal;
                return;
            }
            s_MetalBundle->Unload();
        }
    }
}

int ZizavAppController::renderingAPI() const
{
    if (s_SelectedAPI == 0)
        plat::HandleAssertionFailure("-[ZizavAppController renderingAPI]", this, kSource, 138,
            "[ZizavAppController renderingAPI] called before [ZizavAppController selectRenderingApi]");
    return s_SelectedAPI;
}

void ZizavAppController::createDisplayLink()
{
    _displayLink = plat::ui::DisplayLink::Create([this](plat::ui::DisplayLink&) { repaintDisplayLink(); });
    callbackFramerateChange(-1);
    _displayLink->AddToRunLoop(plat::RunLoop::Main(), plat::kRunLoopCommonModes);
}

void ZizavAppController::destroyDisplayLink()
{
    if (_displayLink != nullptr)
        _displayLink->Invalidate();
    _displayLink.reset();
}

void ZizavAppController::repaintDisplayLink()
{
    std::shared_ptr<plat::ui::DisplayLink> link = _displayLink;
    if (link != nullptr)
        link->SetPaused(true);
    if (!appInactive)
    {
        repaint();
        processTouchEvents();
    }
    if (link != nullptr)
        link->SetPaused(false);
}

void ZizavAppController::repaint()
{
    checkOrientationRequest();
    _zizavView->recreateRenderingSurfaceIfNeeded();
    EngineDispatchShellRequests();
    if (!EngineIsPaused())
        PerformFrame();
}

void PerformFrame()
{
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    ContextScopeGLES context(main != nullptr ? main->Surface() : nullptr);
    EngineUpdateInput();
    EngineFrameStep();
}

void ZizavAppController::processTouchEvents()
{
    if (plat::ui::Application::Shared().IsIgnoringInteractionEvents() || !s_PumpInputAfterFrame)
        return;
    if (s_PumpMode == nullptr)
        s_PumpMode = IsSystemVersionAtLeast(kSystemVersion9_0) ? plat::kRunLoopDefaultMode : plat::kRunLoopCommonModes;
    if (!s_PumpDateFixed)
    {
        s_PumpDateFixed = true;
        s_PumpDate = plat::Now();
    }
    plat::RunLoop::Main().RunInMode(s_PumpMode, s_PumpDate);
}

void ZizavAppController::setRenderDelegate(std::shared_ptr<RenderPluginDelegate> delegate)
{
    _renderDelegate = std::move(delegate);
    if (_renderDelegate == nullptr)
    {
        SetRenderDelegateFrameResolved(nullptr);
        return;
    }
    std::weak_ptr<RenderPluginDelegate> weak = _renderDelegate;
    SetRenderDelegateFrameResolved([weak] {
        if (std::shared_ptr<RenderPluginDelegate> delegate = weak.lock())
            delegate->onFrameResolved();
    });
}

void ZizavAppController::callbackGfxInited()
{
    if (s_SelectedAPI == apiMetal)
        InitRenderingMTL();
    else
        InitRenderingGLES();
    graphicsReady = true;
    shouldAttachRenderDelegate();
    ZizavDisplaySurfaceBase* surface = _mainDisplay != nullptr ? _mainDisplay->Surface() : nullptr;
    if (_renderDelegate != nullptr)
        _renderDelegate->mainDisplayInited(surface);
    _zizavView->recreateRenderingSurface();
    if (surface != nullptr)
        surface->presentHookEnabled = 1;
}

void ZizavAppController::callbackPresent(ZizavFrameStats*)
{
    if (appInactive || suppressPresent)
        return;
    DisplayManager::Instance().Present();
}

void ZizavAppController::callbackFramerateChange(int framesPerSecond)
{
    plat::ui::Screen* screen = plat::ui::Screen::Main();
    int maximum = screen != nullptr ? screen->MaximumFramesPerSecond() : 60;
    if (framesPerSecond <= 0)
        framesPerSecond = EngineGetTargetFrameRate();
    s_PumpInputAfterFrame = framesPerSecond >= maximum && ProcessorCount() > 1;
    if (_displayLink != nullptr)
        _displayLink->SetPreferredFramesPerSecond(std::min(framesPerSecond, maximum));
}

void NotifyGraphicsInited()
{
    if (SharedAppController != nullptr)
        SharedAppController->callbackGfxInited();
}

void NotifyPresent(ZizavFrameStats* stats)
{
    if (SharedAppController != nullptr)
        SharedAppController->callbackPresent(stats);
}

void NotifyFramerateChange(int32_t framesPerSecond)
{
    if (SharedAppController != nullptr)
        SharedAppController->callbackFramerateChange(framesPerSecond);
}

void InitMainDisplayRendering()
{
    if (DisplayConnection* main = DisplayManager::Instance().MainDisplay())
        main->InitRendering();
}

plat::Bundle* GetMetalBundle()
{
    return s_MetalBundle;
}

std::shared_ptr<plat::MTLDevice> GetMetalDevice()
{
    return s_MetalDevice;
}

namespace
{
ZizavDisplaySurfaceBase* MainSurface()
{
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    return main != nullptr ? main->Surface() : nullptr;
}

ZizavDisplaySurfaceMTL* MainSurfaceMTL()
{
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    return main != nullptr ? main->SurfaceMTL() : nullptr;
}
}

std::shared_ptr<plat::MTLCommandQueue> GetMainDisplayCommandQueue()
{
    ZizavDisplaySurfaceMTL* surface = MainSurfaceMTL();
    return surface != nullptr ? surface->commandQueue : nullptr;
}

std::shared_ptr<plat::MTLCommandQueue> GetMainDisplayAuxCommandQueue()
{
    ZizavDisplaySurfaceMTL* surface = MainSurfaceMTL();
    return surface != nullptr ? surface->auxCommandQueue : nullptr;
}

std::shared_ptr<plat::GLESContext> GetMainContextGLES()
{
    return s_ProbeContextGLES;
}

int32_t ZizavSelectedRenderingAPI()
{
    return s_SelectedAPI;
}

RenderSurfaceBase* GetMainDisplayEngineColorBuffer()
{
    ZizavDisplaySurfaceBase* surface = MainSurface();
    return surface != nullptr ? surface->engineColorBuffer : nullptr;
}

RenderSurfaceBase* GetMainDisplayEngineDepthBuffer()
{
    ZizavDisplaySurfaceBase* surface = MainSurface();
    return surface != nullptr ? surface->engineDepthBuffer : nullptr;
}

void EndDisplaysFrame()
{
    DisplayManager::Instance().EndFrameRendering();
}

void BindMainDisplayEngineBuffers()
{
    SetRenderTargetSurfaces(GetMainDisplayEngineColorBuffer(), GetMainDisplayEngineDepthBuffer());
}
