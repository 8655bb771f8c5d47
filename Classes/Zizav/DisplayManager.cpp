#include "Classes/Zizav/DisplayManager.h"

#include "Classes/Zizav/GlesHelper.h"
#include "Classes/Zizav/MetalHelper.h"
#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/Exception.h"
#include "Platform/Core/Process.h"
#include "Platform/GLES/EAGLLayer.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalLayer.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const kSource = "Classes/Zizav/DisplayManager";
std::unique_ptr<DisplayManager> s_Instance;

std::shared_ptr<plat::ui::View> MakeView(bool forRendering, plat::ui::Rect bounds)
{
    std::shared_ptr<plat::ui::View> view;
    if (forRendering)
    {
        std::unique_ptr<plat::Object> object = plat::CreateInstance("ZizavRenderingView");
        if (auto* made = dynamic_cast<plat::ui::View*>(object.get()))
        {
            object.release();
            view.reset(made);
        }
    }
    if (!view)
        view = std::make_shared<plat::ui::View>();
    view->SetFrame(bounds);
    return view;
}

bool IsMetal(const ZizavDisplaySurfaceBase* surface)
{
    return surface->api == apiMetal;
}
}

DisplayConnection::DisplayConnection(plat::ui::Screen* screen)
    : m_Screen(screen)
{
    screen->SetCurrentModeToPreferred();
    screen->overscanCompensation = 2;
    std::optional<plat::ui::Size> mode = screen->CurrentModeSize();
    m_ScreenSize = mode ? *mode : plat::ui::Size {0, 0};
}

DisplayConnection::~DisplayConnection()
{
    if (m_Surface)
    {
        if (IsMetal(m_Surface.get()))
        {
            ZizavDisplaySurfaceMTL* surface = SurfaceMTL();
            DestroyScreenBuffersMTL(surface);
            DestroyTargetBuffersMTL(surface);
            DestroyDepthBufferMTL(surface);
            DestroyEngineSurfacesMTL(surface);
            surface->layer.reset();
        }
        else
        {
            ZizavDisplaySurfaceGLES* surface = SurfaceGLES();
            DestroyScreenBuffersGLES(surface);
            DestroyTargetBuffersGLES(surface);
            DestroyDepthBufferGLES(surface);
            DestroyEngineSurfacesGLES(surface);
            surface->layer.reset();
        }
        m_Surface.reset();
    }
    m_View.reset();
    m_Window.reset();
}

void DisplayConnection::CreateWithWindow(std::shared_ptr<plat::ui::Window> window, std::shared_ptr<plat::ui::View> view)
{
    m_Window = std::move(window);
    m_View = std::move(view);
    const plat::ui::Rect bounds = m_View->GetLayer()->bounds;
    const double scale = m_View->ContentScaleFactor();
    m_ScreenSize = {std::round(bounds.size.width) * scale, std::round(bounds.size.height) * scale};
}

void DisplayConnection::CreateView(bool forRendering, bool showRightAway)
{
    if (m_Screen == plat::ui::Screen::Main())
    {
        plat::HandleAssertionFailure("-[DisplayConnection createView:showRightAway:]", this, kSource, 86,
            "DisplayConnection for mainScreen should be created with createWithWindow:andView:");
        return;
    }
    if (m_View)
        return;
    const plat::ui::Rect bounds = m_Screen->Bounds();
    auto window = std::make_shared<plat::ui::Window>(bounds);
    window->SetScreen(m_Screen);
    std::shared_ptr<plat::ui::View> view = MakeView(forRendering, bounds);
    view->SetContentScaleFactor(ScreenRenderingScale(m_Screen));
    CreateWithWindow(window, view);
    if (showRightAway)
    {
        window->AddSubview(view);
        window->MakeKeyAndVisible();
    }
}

void DisplayConnection::ShouldShowWindow(bool show)
{
    if (!m_Window)
        return;
    m_Window->SetHidden(!show);
    m_Window->SetScreen(show ? m_Screen : nullptr);
}

ZizavDisplaySurfaceGLES* DisplayConnection::SurfaceGLES() const
{
    if (m_Surface && IsMetal(m_Surface.get()))
        plat::AssertFailed("-[DisplayConnection surfaceGLES]", kSource, 44, "_surface->api != apiMetal");
    return static_cast<ZizavDisplaySurfaceGLES*>(m_Surface.get());
}

ZizavDisplaySurfaceMTL* DisplayConnection::SurfaceMTL() const
{
    if (m_Surface && !IsMetal(m_Surface.get()))
        plat::AssertFailed("-[DisplayConnection surfaceMTL]", kSource, 46, "_surface->api == apiMetal");
    return static_cast<ZizavDisplaySurfaceMTL*>(m_Surface.get());
}

void DisplayConnection::InitRendering()
{
    if (m_Surface)
        return;
    const int api = shell::SelectedRenderingAPI();
    plat::ui::Layer* viewLayer = m_View ? m_View->GetLayer() : nullptr;
    if (api == apiMetal)
    {
        auto surface = std::make_unique<ZizavDisplaySurfaceMTL>();
        surface->viewLayer = viewLayer;
        surface->layer = plat::MetalLayer::Create();
        surface->device = plat::MTLCreateSystemDefaultDevice();
        if (surface->device)
        {
            surface->commandQueue = surface->device->NewCommandQueue();
            surface->auxCommandQueue = surface->device->NewCommandQueue();
        }
        m_Surface = std::move(surface);
    }
    else
    {
        auto surface = std::make_unique<ZizavDisplaySurfaceGLES>();
        surface->viewLayer = viewLayer;
        surface->layer = std::make_shared<plat::EAGLLayer>();
        surface->context = CreateSharedContextGLES(GetEngineMainContextGLES(), api);
        m_Surface = std::move(surface);
    }
    m_Surface->api = api;
}

void DisplayConnection::RecreateSurface(const RenderingSurfaceParams& params)
{
    InitRendering();
    ZizavDisplaySurfaceBase* surface = m_Surface.get();
    plat::ui::Layer* layer = m_View ? m_View->GetLayer() : nullptr;
    const double scale = m_View ? m_View->ContentScaleFactor() : 1.0;
    m_ScreenSize = layer ? plat::ui::Size {layer->bounds.size.width * scale, layer->bounds.size.height * scale}
                         : plat::ui::Size {0, 0};
    const float newWidth = float(m_ScreenSize.width);
    const float newHeight = float(m_ScreenSize.height);

    const bool sizeChanged = newWidth != float(surface->systemWidth) || newHeight != float(surface->systemHeight);
    const bool samplesChanged = msaaSupported && params.msaaSampleCount != surface->sampleCount;
    const bool targetChanged = (params.renderW > 0 && uint32_t(params.renderW) != surface->targetWidth) ||
                               (params.renderH > 0 && uint32_t(params.renderH) != surface->targetHeight) ||
                               (params.renderW <= 0 && surface->targetWidth != surface->systemWidth) ||
                               (params.renderH <= 0 && surface->targetHeight != surface->systemHeight);
    const bool depthChanged = params.disableDepthAndStencil != surface->noDepthStencil;
    const bool cacheChanged = params.useCVTextureCache != surface->useTextureCache;

    surface->noDepthStencil = params.disableDepthAndStencil;
    surface->wideColor = params.wideColor;
    surface->sRGB = params.srgb;
    surface->sampleCount = msaaSupported ? params.msaaSampleCount : 0;
    surface->useTextureCache = params.useCVTextureCache;
    surface->targetHeight = params.renderH > 0 ? uint32_t(params.renderH) : uint32_t(newHeight);
    surface->targetWidth = params.renderW > 0 ? uint32_t(params.renderW) : uint32_t(newWidth);
    surface->systemHeight = uint32_t(newHeight);
    surface->systemWidth = uint32_t(newWidth);

    bool screenRecreated = false;
    const bool targetRecreated = cacheChanged || samplesChanged || sizeChanged || targetChanged;
    // The engine's depth handle names the depth buffer, so a new depth buffer needs new handles
    // too (else the engine keeps a handle over a deleted buffer, or none over the new one).
    const bool depthRecreated = sizeChanged || targetChanged || depthChanged || samplesChanged;
    if (IsMetal(surface))
    {
        ZizavDisplaySurfaceMTL* mtl = SurfaceMTL();
        mtl->framebufferOnly = params.metalFramebufferOnly;
        if (sizeChanged || !mtl->screenColorTexture)
        {
            CreateScreenBuffersMTL(mtl);
            screenRecreated = true;
        }
        if (targetRecreated)
            CreateTargetBuffersMTL(mtl);
        if (depthRecreated)
            CreateDepthBufferMTL(mtl);
        if (targetRecreated || screenRecreated || depthRecreated)
            CreateEngineSurfacesMTL(mtl);
    }
    else
    {
        ZizavDisplaySurfaceGLES* gles = SurfaceGLES();
        if (sizeChanged || gles->screenFramebuffer == 0)
        {
            CreateScreenBuffersGLES(gles);
            screenRecreated = true;
        }
        if (targetRecreated)
            CreateTargetBuffersGLES(gles);
        if (depthRecreated)
            CreateDepthBufferGLES(gles);
        if (targetRecreated || screenRecreated || depthRecreated)
            CreateEngineSurfacesGLES(gles);
    }
    EngineDisplaySurfaceChanged(m_Screen);
}

void DisplayConnection::RequestRenderingResolution(plat::ui::Size size)
{
    m_RequestedRenderingSize = size;
    m_NeedRecreateSurface = true;
}

void DisplayConnection::Present()
{
    if (!m_Surface)
        return;
    if (IsMetal(m_Surface.get()))
    {
        PreparePresentMTL(SurfaceMTL());
        PresentDrawableMTL(SurfaceMTL());
    }
    else
    {
        PreparePresentGLES(SurfaceGLES());
        PresentDrawableGLES(SurfaceGLES());
    }
    if (m_NeedRecreateSurface)
    {
        RenderingSurfaceParams params;
        params.msaaSampleCount = m_Surface->sampleCount;
        params.renderW = int32_t(m_RequestedRenderingSize.width);
        params.renderH = int32_t(m_RequestedRenderingSize.height);
        params.srgb = m_Surface->sRGB;
        params.wideColor = m_Surface->wideColor;
        params.metalFramebufferOnly = 0;
        params.disableDepthAndStencil = m_Surface->noDepthStencil;
        params.useCVTextureCache = m_Surface->textureCache ? 1 : 0;
        RecreateSurface(params);
        m_NeedRecreateSurface = false;
        m_RequestedRenderingSize = {double(m_Surface->targetWidth), double(m_Surface->targetHeight)};
    }
}

DisplayManager& DisplayManager::Initialize()
{
    if (s_Instance)
    {
        plat::HandleAssertionFailure("+[DisplayManager Initialize]", s_Instance.get(), kSource, 395,
            "[DisplayManager Initialize] called after creating handler");
        return *s_Instance;
    }
    s_Instance.reset(new DisplayManager());
    return *s_Instance;
}

DisplayManager& DisplayManager::Instance()
{
    if (!s_Instance)
        s_Instance.reset(new DisplayManager());
    return *s_Instance;
}

void DisplayManager::Destroy()
{
    s_Instance.reset();
}

DisplayManager::DisplayManager()
{
    plat::NotificationCenter& center = plat::NotificationCenter::Default();
    m_Connect = center.AddObserver("UIScreenDidConnectNotification", nullptr, [this](const plat::Notification& n) {
        ScreenDidConnect(const_cast<plat::ui::Screen*>(static_cast<const plat::ui::Screen*>(n.object)));
    });
    m_Disconnect = center.AddObserver("UIScreenDidDisconnectNotification", nullptr, [this](const plat::Notification& n) {
        ScreenDidDisconnect(const_cast<plat::ui::Screen*>(static_cast<const plat::ui::Screen*>(n.object)));
    });
    for (plat::ui::Screen* screen : plat::ui::Screen::Screens())
        RegisterScreen(screen);
    m_MainDisplay = Display(plat::ui::Screen::Main());
}

DisplayManager::~DisplayManager()
{
    plat::NotificationCenter::Default().RemoveObserver(m_Connect);
    plat::NotificationCenter::Default().RemoveObserver(m_Disconnect);
}

void DisplayManager::RegisterScreen(plat::ui::Screen* screen)
{
    if (screen == nullptr)
        return;
    auto connection = std::make_unique<DisplayConnection>(screen);
    for (auto& entry : m_Displays)
    {
        if (entry.first == screen)
        {
            if (m_MainDisplay == entry.second.get())
                m_MainDisplay = connection.get();
            entry.second = std::move(connection);
            return;
        }
    }
    m_Displays.emplace_back(screen, std::move(connection));
}

DisplayConnection* DisplayManager::Display(const plat::ui::Screen* screen) const
{
    for (const auto& entry : m_Displays)
    {
        if (entry.first == screen)
            return entry.second.get();
    }
    return nullptr;
}

void DisplayManager::EnumerateDisplays(const std::function<void(DisplayConnection&)>& block) const
{
    for (const auto& entry : m_Displays)
    {
        if (entry.second->Surface() != nullptr)
            block(*entry.second);
    }
}

void DisplayManager::StartFrameRendering()
{
    EnumerateDisplays([](DisplayConnection& display) {
        if (IsMetal(display.Surface()))
            BeginDisplayFrameMTL(display.SurfaceMTL());
        else
            BeginDisplayFrameGLES(display.SurfaceGLES());
    });
}

void DisplayManager::EndFrameRendering()
{
    EnumerateDisplays([](DisplayConnection& display) {
        if (IsMetal(display.Surface()))
            EndDisplayFrameMTL(display.SurfaceMTL());
        else
            EndDisplayFrameGLES(display.SurfaceGLES());
    });
}

void DisplayManager::Present()
{
    EnumerateDisplays([](DisplayConnection& display) { display.Present(); });
}

void DisplayManager::UpdateDisplayListInZizav()
{
    std::vector<void*> screens;
    if (m_MainDisplay != nullptr)
        screens.push_back(m_MainDisplay->Screen());
    for (const auto& entry : m_Displays)
    {
        if (screens.size() >= 8)
            break;
        if (entry.second.get() != m_MainDisplay)
            screens.push_back(entry.first);
    }
    EngineUpdateDisplayList(screens.data(), int(screens.size()));
}

void DisplayManager::ScreenDidConnect(plat::ui::Screen* screen)
{
    RegisterScreen(screen);
    UpdateDisplayListInZizav();
}

void DisplayManager::ScreenDidDisconnect(plat::ui::Screen* screen)
{
    auto it = std::find_if(m_Displays.begin(), m_Displays.end(), [&](const auto& entry) { return entry.first == screen; });
    if (it == m_Displays.end())
        return;
    if (ZizavDisplaySurfaceBase* surface = it->second->Surface())
        ResetCamerasUsingBuffers(surface->engineColorBuffer, surface->engineDepthBuffer);
    if (m_MainDisplay == it->second.get())
        m_MainDisplay = nullptr;
    m_Displays.erase(it);
    UpdateDisplayListInZizav();
}

unsigned GetDisplayCount()
{
    return unsigned(DisplayManager::Instance().DisplayCount());
}

int GetMainDisplayIndex()
{
    return 0;
}

void GetDisplaySystemSize(plat::ui::Screen* screen, unsigned* width, unsigned* height)
{
    if (screen == nullptr)
        return;
    DisplayConnection* display = DisplayManager::Instance().Display(screen);
    if (display == nullptr)
        return;
    ActivateDisplay(display);
    *width = display->Surface()->systemWidth;
    *height = display->Surface()->systemHeight;
}

void GetDisplayRenderingSize(plat::ui::Screen* screen, unsigned* width, unsigned* height)
{
    if (screen == nullptr)
        return;
    DisplayConnection* display = DisplayManager::Instance().Display(screen);
    if (display == nullptr)
        return;
    ActivateDisplay(display);
    *width = display->Surface()->targetWidth;
    *height = display->Surface()->targetHeight;
}

void DisplaySystemResolution(void* display, int32_t* width, int32_t* height)
{
    unsigned w = unsigned(*width);
    unsigned h = unsigned(*height);
    GetDisplaySystemSize(static_cast<plat::ui::Screen*>(display), &w, &h);
    *width = int32_t(w);
    *height = int32_t(h);
}

void DisplayRenderingResolution(void* display, int32_t* width, int32_t* height)
{
    unsigned w = unsigned(*width);
    unsigned h = unsigned(*height);
    GetDisplayRenderingSize(static_cast<plat::ui::Screen*>(display), &w, &h);
    *width = int32_t(w);
    *height = int32_t(h);
}

void ActivateDisplay(DisplayConnection* display)
{
    if (!display->View())
        display->CreateView(true);
    if (ZizavDisplaySurfaceBase* surface = display->Surface())
    {
        const bool complete = IsMetal(surface) ? display->SurfaceMTL()->layer != nullptr
                                               : display->SurfaceGLES()->screenFramebuffer != 0;
        if (complete)
            return;
    }
    RenderingSurfaceParams params;
    params.renderW = -1;
    params.renderH = -1;
    params.disableDepthAndStencil = GetDisableDepthAndStencilBuffers();
    display->RecreateSurface(params);

    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    if (main == nullptr || main->Surface() == nullptr)
        return;
    if (IsMetal(main->Surface()))
        BeginDisplayFrameMTL(main->SurfaceMTL());
    else
        SetCurrentContextGLES(GetMainDisplayContextGLES());
}

std::shared_ptr<plat::GLESContext> GetMainDisplayContextGLES()
{
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    if (main == nullptr || main->Surface() == nullptr || IsMetal(main->Surface()))
        return nullptr;
    return main->SurfaceGLES()->context;
}

void StartDisplaysFrame()
{
    DisplayManager::Instance().StartFrameRendering();
}

void ReleaseDisplayBuffers()
{
    DisplayManager::Instance().EnumerateDisplays([](DisplayConnection& display) {
        if (IsMetal(display.Surface()))
            DestroyEngineSurfacesMTL(display.SurfaceMTL());
        else
            DestroyEngineSurfacesGLES(display.SurfaceGLES());
    });
}

float ScreenRenderingScale(plat::ui::Screen* screen)
{
    const double native = screen->NativeScale();
    if (std::isnan(native) || native == 0.0)
        return 1.0f;
    const float target = EngineGetTargetContentScale(screen);
    return target > 0.0f ? target : float(native);
}
