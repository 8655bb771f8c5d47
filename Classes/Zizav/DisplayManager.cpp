/*
 * Keeps one connection per screen, each owning a window, a view and a rendering surface for Metal
 * or GLES, and drives them through the frame. Screens are registered at start-up and through
 * connect and disconnect notifications, while surfaces are made later, when a display is activated
 * or its surface is recreated. Frame start, frame end and present visit only displays that have a
 * surface. A requested resolution is stored and applied after the next present. The free functions
 * below reach all this through the single manager, which is created on first use.
 */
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

// Asks the class registry for the rendering view by name and falls back to a plain view when
// nothing comes back or the object is not a view. The result is therefore never null.
std::shared_ptr<plat::ui::View> MakeView(bool forRendering, plat::ui::Rect bounds)
{
    std::shared_ptr<plat::ui::View> view;
    if (forRendering)
    {
        std::unique_ptr<plat::Object> object = plat::CreateInstance("ZizavRenderingView");
        if (auto* made = dynamic_cast<plat::ui::View*>(object.get()))
        {
            // Ownership moves from the unique pointer to the shared one. Without the release, both
            // would delete the same object.
            object.release();
            view.reset(made);
        }
    }
    if (!view)
        view = std::make_shared<plat::ui::View>();
    view->SetFrame(bounds);
    return view;
}

// The api tag tells which concrete surface type is behind the base pointer, and the casts in this
// file rely on it. The surface must not be null.
bool IsMetal(const ZizavDisplaySurfaceBase* surface)
{
    return surface->api == apiMetal;
}
}

// The screen must not be null. The preferred mode is set before the mode size is read, so the
// stored size belongs to the mode in use; a screen without a mode gives 0 by 0 until a view
// supplies a size.
DisplayConnection::DisplayConnection(plat::ui::Screen* screen)
    : _screen(screen)
{
    screen->SetCurrentModeToPreferred();
    screen->overscanCompensation = 2;
    std::optional<plat::ui::Size> mode = screen->CurrentModeSize();
    _screenSize = mode ? *mode : plat::ui::Size {0, 0};
}

// Buffers go first, then the layer, then the surface object, and only after that the view and
// window. The surface was given a pointer to the view's layer, so the view has to outlive it.
DisplayConnection::~DisplayConnection()
{
    if (_surface)
    {
        if (IsMetal(_surface.get()))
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
        _surface.reset();
    }
    _view.reset();
    _window.reset();
}

// Takes over both objects; the view must not be null, as its layer is read at once. The size in
// points is rounded before scaling: a width of 375.4 at scale 2 becomes 375 * 2 = 750 pixels.
void DisplayConnection::CreateWithWindow(std::shared_ptr<plat::ui::Window> window, std::shared_ptr<plat::ui::View> view)
{
    _window = std::move(window);
    _view = std::move(view);
    const plat::ui::Rect bounds = _view->GetLayer()->bounds;
    const double scale = _view->ContentScaleFactor();
    _screenSize = {std::round(bounds.size.width) * scale, std::round(bounds.size.height) * scale};
}

void DisplayConnection::CreateView(bool forRendering, bool showRightAway)
{
    // The main screen gets its window and view from outside through CreateWithWindow, so asking
    // for one here is reported and nothing is made.
    if (_screen == plat::ui::Screen::Main())
    {
        plat::HandleAssertionFailure("-[DisplayConnection createView:showRightAway:]", this, kSource, 86,
            "DisplayConnection for mainScreen should be created with createWithWindow:andView:");
        return;
    }
    if (_view)
        return;
    const plat::ui::Rect bounds = _screen->Bounds();
    auto window = std::make_shared<plat::ui::Window>(bounds);
    window->SetScreen(_screen);
    std::shared_ptr<plat::ui::View> view = MakeView(forRendering, bounds);
    // The scale has to be set before CreateWithWindow, which reads it back from the view to work
    // out the size in pixels.
    view->SetContentScaleFactor(ScreenRenderingScale(_screen));
    CreateWithWindow(window, view);
    if (showRightAway)
    {
        window->AddSubview(view);
        window->MakeKeyAndVisible();
    }
}

// Hiding also detaches the window from its screen, and showing attaches it again. The window
// itself is kept, so the two can alternate freely.
void DisplayConnection::ShouldShowWindow(bool show)
{
    if (!_window)
        return;
    _window->SetHidden(!show);
    _window->SetScreen(show ? _screen : nullptr);
}

// Reports a call made while the surface is a Metal one, since the cast below does no check of its
// own. A missing surface is allowed and gives null.
ZizavDisplaySurfaceGLES* DisplayConnection::SurfaceGLES() const
{
    if (_surface && IsMetal(_surface.get()))
        plat::AssertFailed("-[DisplayConnection surfaceGLES]", kSource, 44, "_surface->api != apiMetal");
    return static_cast<ZizavDisplaySurfaceGLES*>(_surface.get());
}

ZizavDisplaySurfaceMTL* DisplayConnection::SurfaceMTL() const
{
    if (_surface && !IsMetal(_surface.get()))
        plat::AssertFailed("-[DisplayConnection surfaceMTL]", kSource, 46, "_surface->api == apiMetal");
    return static_cast<ZizavDisplaySurfaceMTL*>(_surface.get());
}

// Makes the surface object with its layer and its context or queues, but no buffers; those come
// from RecreateSurface. Once a surface exists the call does nothing, so a display keeps the API it
// started with.
void DisplayConnection::InitRendering()
{
    if (_surface)
        return;
    const int api = shell::SelectedRenderingAPI();
    plat::ui::Layer* viewLayer = _view ? _view->GetLayer() : nullptr;
    if (api == apiMetal)
    {
        auto surface = std::make_unique<ZizavDisplaySurfaceMTL>();
        surface->viewLayer = viewLayer;
        surface->layer = plat::MetalLayer::Create();
        surface->device = plat::MTLCreateSystemDefaultDevice();
        // Without a device the surface is still created, only with no command queues.
        if (surface->device)
        {
            surface->commandQueue = surface->device->NewCommandQueue();
            surface->auxCommandQueue = surface->device->NewCommandQueue();
        }
        _surface = std::move(surface);
    }
    else
    {
        auto surface = std::make_unique<ZizavDisplaySurfaceGLES>();
        surface->viewLayer = viewLayer;
        surface->layer = std::make_shared<plat::EAGLLayer>();
        // The new context is created as shared with the engine's main context, so that context
        // should exist by now.
        surface->context = CreateSharedContextGLES(GetEngineMainContextGLES(), api);
        _surface = std::move(surface);
    }
    // Set for both kinds in one place, and needed before any IsMetal, SurfaceMTL or SurfaceGLES
    // call on this surface.
    _surface->api = api;
}

// Compares the wanted settings with those stored in the surface, stores the new ones and then
// rebuilds only the buffers affected. It can be called on a display without a surface, as it makes
// one first. Without a view the size is 0 by 0.
void DisplayConnection::RecreateSurface(const RenderingSurfaceParams& params)
{
    InitRendering();
    ZizavDisplaySurfaceBase* surface = _surface.get();
    plat::ui::Layer* layer = _view ? _view->GetLayer() : nullptr;
    const double scale = _view ? _view->ContentScaleFactor() : 1.0;
    _screenSize = layer ? plat::ui::Size {layer->bounds.size.width * scale, layer->bounds.size.height * scale}
                        : plat::ui::Size {0, 0};
    const float newWidth = float(_screenSize.width);
    const float newHeight = float(_screenSize.height);

    // All comparisons have to run before the assignments below, which overwrite the old values
    // they read.
    const bool sizeChanged = newWidth != float(surface->systemWidth) || newHeight != float(surface->systemHeight);
    // Where multisampling is not supported, the requested count is ignored and 0 is stored, so
    // asking for it never causes a rebuild.
    const bool samplesChanged = msaaSupported && params.msaaSampleCount != surface->sampleCount;
    // A render size of 0 or less means follow the screen. With a screen width of 1334 and a target
    // of 1334, asking for 640 is a change; asking for -1 afterwards is one too, as 640 differs
    // from 1334, and the target returns to 1334.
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
    // A change of the texture cache setting affects the colour target only, which is why it is
    // missing from the depth condition below.
    const bool targetRecreated = cacheChanged || samplesChanged || sizeChanged || targetChanged;
    // The engine's depth handle names the depth buffer, so a new depth buffer needs new handles
    // too (else the engine keeps a handle over a deleted buffer, or none over the new one).
    const bool depthRecreated = sizeChanged || targetChanged || depthChanged || samplesChanged;
    if (IsMetal(surface))
    {
        ZizavDisplaySurfaceMTL* mtl = SurfaceMTL();
        mtl->framebufferOnly = params.metalFramebufferOnly;
        // The second test covers a surface that has no screen texture yet, even if its stored size
        // already matches.
        if (sizeChanged || !mtl->screenColorTexture)
        {
            CreateScreenBuffersMTL(mtl);
            screenRecreated = true;
        }
        if (targetRecreated)
            CreateTargetBuffersMTL(mtl);
        if (depthRecreated)
            CreateDepthBufferMTL(mtl);
        // The engine surfaces come last, once the screen, target and depth buffers are in place,
        // and are remade if any of the three was.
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
    // Told on every call, even when no buffer had to be rebuilt.
    EngineDisplaySurfaceChanged(_screen);
}

// Only notes the wish; the buffers stay as they are until the end of the next Present. Of several
// requests before that, the last one counts.
void DisplayConnection::RequestRenderingResolution(plat::ui::Size size)
{
    _requestedRenderingSize = size;
    _needRecreateSurface = true;
}

void DisplayConnection::Present()
{
    if (!_surface)
        return;
    if (IsMetal(_surface.get()))
    {
        PreparePresentMTL(SurfaceMTL());
        PresentDrawableMTL(SurfaceMTL());
    }
    else
    {
        PreparePresentGLES(SurfaceGLES());
        PresentDrawableGLES(SurfaceGLES());
    }
    // The change waits until the finished frame has been presented, so the buffers holding it are
    // not replaced beforehand.
    if (_needRecreateSurface)
    {
        // Everything but the size is carried over from the current surface or set to a fixed
        // value. Fractions of the requested size are cut off, so 640.9 becomes 640.
        RenderingSurfaceParams params;
        params.msaaSampleCount = _surface->sampleCount;
        params.renderW = int32_t(_requestedRenderingSize.width);
        params.renderH = int32_t(_requestedRenderingSize.height);
        params.srgb = _surface->sRGB;
        params.wideColor = _surface->wideColor;
        params.metalFramebufferOnly = 0;
        params.disableDepthAndStencil = _surface->noDepthStencil;
        // Goes by whether a texture cache actually exists, not by the stored wish for one.
        params.useCVTextureCache = _surface->textureCache ? 1 : 0;
        RecreateSurface(params);
        _needRecreateSurface = false;
        // Records the size really in use, so a request of -1 is replaced by the actual target
        // size.
        _requestedRenderingSize = {double(_surface->targetWidth), double(_surface->targetHeight)};
    }
}

DisplayManager& DisplayManager::Initialize()
{
    // A second call is reported but still returns the existing manager, so references held
    // elsewhere stay valid.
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
    // The pointer is stored only after the constructor has finished. Code run by the constructor
    // must therefore not call Instance, which would find nothing and start building another
    // manager.
    if (!s_Instance)
        s_Instance.reset(new DisplayManager());
    return *s_Instance;
}

void DisplayManager::Destroy()
{
    s_Instance.reset();
}

// The observers capture this, so the destructor has to remove both. A screen that is both
// announced and listed ends up with a single entry, because RegisterScreen replaces an existing
// one.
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
    // Looked up after the loop, once the connections exist; it is null if the main screen is not
    // in the list.
    _mainDisplay = Display(plat::ui::Screen::Main());
}

DisplayManager::~DisplayManager()
{
    plat::NotificationCenter::Default().RemoveObserver(m_Connect);
    plat::NotificationCenter::Default().RemoveObserver(m_Disconnect);
}

// Registering a known screen again swaps in a fresh connection at the same place in the list, and
// the old one is destroyed with its surface, view and window.
void DisplayManager::RegisterScreen(plat::ui::Screen* screen)
{
    if (screen == nullptr)
        return;
    auto connection = std::make_unique<DisplayConnection>(screen);
    for (auto& entry : _displayConnection)
    {
        if (entry.first == screen)
        {
            // Must happen before the assignment below, which destroys the old connection and moves
            // the new one out of its local pointer.
            if (_mainDisplay == entry.second.get())
                _mainDisplay = connection.get();
            entry.second = std::move(connection);
            return;
        }
    }
    _displayConnection.emplace_back(screen, std::move(connection));
}

// The manager keeps ownership. The pointer is good until the screen disconnects, is registered
// again or the manager is destroyed.
DisplayConnection* DisplayManager::Display(const plat::ui::Screen* screen) const
{
    for (const auto& entry : _displayConnection)
    {
        if (entry.first == screen)
            return entry.second.get();
    }
    return nullptr;
}

// Skips displays without a surface, so a block may use Surface() without a null check. A block
// must not register or remove screens, as that would change the list while the loop runs over it.
void DisplayManager::EnumerateDisplays(const std::function<void(DisplayConnection&)>& block) const
{
    for (const auto& entry : _displayConnection)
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
    // The main screen goes first, which fits GetMainDisplayIndex answering 0. The limit of eight
    // includes it: with a main screen and nine others, the engine is told of the main one and the
    // first seven others.
    std::vector<void*> screens;
    if (_mainDisplay != nullptr)
        screens.push_back(_mainDisplay->Screen());
    for (const auto& entry : _displayConnection)
    {
        if (screens.size() >= 8)
            break;
        if (entry.second.get() != _mainDisplay)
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
    auto it = std::find_if(_displayConnection.begin(), _displayConnection.end(), [&](const auto& entry) { return entry.first == screen; });
    if (it == _displayConnection.end())
        return;
    // Cameras are taken off the engine buffers while those still exist; erasing the connection
    // below destroys them.
    if (ZizavDisplaySurfaceBase* surface = it->second->Surface())
        ResetCamerasUsingBuffers(surface->engineColorBuffer, surface->engineDepthBuffer);
    // Cleared before the erase so that _mainDisplay never points at a destroyed connection. Code
    // using the main display has to cope with null from then on.
    if (_mainDisplay == it->second.get())
        _mainDisplay = nullptr;
    _displayConnection.erase(it);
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
    // Asking for a size has a side effect: a display that was not active yet gets its view and
    // surface here, because the size is read from the surface.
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
    // The caller's values are loaded first because the query leaves its outputs alone for a null
    // or unknown screen. With 100 and 50 passed in and no such screen, 100 and 50 come back.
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

// Makes a display ready for rendering and does nothing more if it already is. The display must not
// be null.
void ActivateDisplay(DisplayConnection* display)
{
    if (!display->View())
        display->CreateView(true);
    if (ZizavDisplaySurfaceBase* surface = display->Surface())
    {
        // A surface object alone is not enough, since it can exist before its buffers: Metal is
        // judged by the layer and GLES by the screen framebuffer.
        const bool complete = IsMetal(surface) ? display->SurfaceMTL()->layer != nullptr
                                               : display->SurfaceGLES()->screenFramebuffer != 0;
        if (complete)
            return;
    }
    RenderingSurfaceParams params;
    // Negative sizes make the render target follow the screen size.
    params.renderW = -1;
    params.renderH = -1;
    params.disableDepthAndStencil = GetDisableDepthAndStencilBuffers();
    display->RecreateSurface(params);

    // Setting up another display can leave its state current, so the main display is made current
    // again: its frame is begun for Metal, its context selected for GLES. Without a main surface
    // there is nothing to return to.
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
    // The Metal test has to come before SurfaceGLES, which would report a failed assertion for a
    // Metal surface.
    if (main == nullptr || main->Surface() == nullptr || IsMetal(main->Surface()))
        return nullptr;
    return main->SurfaceGLES()->context;
}

void StartDisplaysFrame()
{
    DisplayManager::Instance().StartFrameRendering();
}

// Gives up the engine surfaces only. The connections stay registered and keep their windows, views
// and surface objects.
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
    // Without a screen there is no native scale: the same as a scale of 0.
    const double native = screen != nullptr ? screen->NativeScale() : 0.0;
    // No screen, a scale of 0 and a scale that is not a number all give 1, without the engine
    // being asked.
    if (std::isnan(native) || native == 0.0)
        return 1.0f;
    const float target = EngineGetTargetContentScale(screen);
    // The engine's wish wins if it is positive. With a native scale of 3, a target of 2 gives 2,
    // while a target of 0 gives 3.
    return target > 0.0f ? target : float(native);
}
