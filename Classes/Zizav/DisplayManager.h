#pragma once

#include "Classes/Zizav/DisplaySurface.h"

#include "Platform/Core/queues/NotificationCenter.h"
#include "Platform/UI/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace plat::ui
{
class Screen;
class View;
class Window;
}

// One screen of the device: its window, its view and its rendering surface record.
class DisplayConnection
{
public:
    // init: the screen's preferred mode, no overscan compensation, no requested size.
    explicit DisplayConnection(plat::ui::Screen* screen);
    // dealloc: destroys the surface's buffer groups, then the record.
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    void CreateWithWindow(std::shared_ptr<plat::ui::Window> window, std::shared_ptr<plat::ui::View> view);
    void CreateView(bool forRendering, bool showRightAway = true);
    void ShouldShowWindow(bool show);
    void InitRendering();
    void RecreateSurface(const RenderingSurfaceParams& params);
    // Takes effect after the next present.
    void RequestRenderingResolution(plat::ui::Size size);
    void Present();

    plat::ui::Screen* Screen() const { return _screen; }
    const std::shared_ptr<plat::ui::Window>& Window() const { return _window; }
    const std::shared_ptr<plat::ui::View>& View() const { return _view; }
    plat::ui::Size ScreenSize() const { return _screenSize; }
    plat::ui::Size RequestedRenderingSize() const { return _requestedRenderingSize; }
    bool NeedRecreateSurface() const { return _needRecreateSurface; }
    ZizavDisplaySurfaceBase* Surface() const { return _surface.get(); }
    ZizavDisplaySurfaceGLES* SurfaceGLES() const;
    ZizavDisplaySurfaceMTL* SurfaceMTL() const;

private:
    bool _needRecreateSurface = false;
    plat::ui::Size _requestedRenderingSize {-1, -1};
    plat::ui::Screen* _screen;
    std::shared_ptr<plat::ui::Window> _window;
    std::shared_ptr<plat::ui::View> _view;
    plat::ui::Size _screenSize;
    std::unique_ptr<ZizavDisplaySurfaceBase> _surface;
};

// The connections of all screens, following screens as they connect and disconnect.
class DisplayManager
{
public:
    static DisplayManager& Initialize();
    static DisplayManager& Instance();
    // Drops the instance (tests).
    static void Destroy();

    ~DisplayManager();

    void RegisterScreen(plat::ui::Screen* screen);
    // The screen's connection, or null.
    DisplayConnection* Display(const plat::ui::Screen* screen) const;
    bool DisplayAvailable(const plat::ui::Screen* screen) const { return Display(screen) != nullptr; }
    size_t DisplayCount() const { return _displayConnection.size(); }
    DisplayConnection* MainDisplay() const { return _mainDisplay; }
    // Every connection that has a surface, in the map's order.
    void EnumerateDisplays(const std::function<void(DisplayConnection&)>& block) const;

    void StartFrameRendering();
    void EndFrameRendering();
    void Present();
    void UpdateDisplayListInZizav();
    void ScreenDidConnect(plat::ui::Screen* screen);
    void ScreenDidDisconnect(plat::ui::Screen* screen);

private:
    DisplayManager();

    std::vector<std::pair<plat::ui::Screen*, std::unique_ptr<DisplayConnection>>> _displayConnection;
    DisplayConnection* _mainDisplay = nullptr;
    plat::ObserverToken m_Connect = 0;
    plat::ObserverToken m_Disconnect = 0;
};

// Plain functions offered to the engine.
unsigned GetDisplayCount();
int GetMainDisplayIndex();
void GetDisplaySystemSize(plat::ui::Screen* screen, unsigned* width, unsigned* height);
void GetDisplayRenderingSize(plat::ui::Screen* screen, unsigned* width, unsigned* height);
void ActivateDisplay(DisplayConnection* display);
std::shared_ptr<plat::GLESContext> GetMainDisplayContextGLES();
void StartDisplaysFrame();
void ReleaseDisplayBuffers();
// The size in pixels of a display's screen, and of its rendering surface (the display's view
// and surface are made first when missing); a display the shell does not know leaves both.
void DisplaySystemResolution(void* display, int32_t* width, int32_t* height);
void DisplayRenderingResolution(void* display, int32_t* width, int32_t* height);
float ScreenRenderingScale(plat::ui::Screen* screen);
