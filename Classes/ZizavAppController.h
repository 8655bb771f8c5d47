#pragma once

#include "Platform/UI/Application.h"
#include "Platform/UI/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace plat
{
class Bundle;
class GLESContext;
class MTLCommandQueue;
class MTLDevice;
}
namespace plat::ui
{
class DisplayLink;
class View;
class ViewController;
class Window;
}
class ZizavView;
class DisplayConnection;
class RenderPluginDelegate;
struct ZizavFrameStats;
struct RenderSurfaceBase;

// The application delegate of the shell: turns the platform's application events into calls
// of the engine's entry points and into notifications for plugins. Subclasses (a plugin's)
// take its place through the class registry under the name in AppDelegateClassName.
class ZizavAppController : public plat::ui::ApplicationDelegate
{
public:
    ZizavAppController() = default;
    ~ZizavAppController() override;

    // Runs once the object exists (the class factory calls it): records SharedAppController and
    // reports the removed hooks a subclass still implements.
    virtual void init();

    bool WillFinishLaunching(plat::ui::Application& app, const plat::PropertyValue& options) override;
    bool DidFinishLaunching(plat::ui::Application& app, const plat::PropertyValue& options) override;
    void DidBecomeActive(plat::ui::Application& app) override;
    void WillResignActive(plat::ui::Application& app) override;
    void DidEnterBackground(plat::ui::Application& app) override;
    void WillEnterForeground(plat::ui::Application& app) override;
    void DidReceiveMemoryWarning(plat::ui::Application& app) override;
    void WillTerminate(plat::ui::Application& app) override;
    void DidReceiveLocalNotification(plat::ui::Application& app, const plat::ui::LocalNotification& notification) override;
    void DidReceiveRemoteNotification(plat::ui::Application& app, const plat::PropertyValue& payload) override;
    void DidReceiveRemoteNotification(plat::ui::Application& app, const plat::PropertyValue& payload, const std::function<void(int)>& completion) override;
    void DidRegisterForRemoteNotifications(plat::ui::Application& app, const plat::PropertyValue::Data& deviceToken) override;
    void DidFailToRegisterForRemoteNotifications(plat::ui::Application& app, const plat::ui::Error& error) override;
    bool OpenURL(plat::ui::Application& app, const std::string& url, const std::string& sourceApplication, const plat::PropertyValue& annotation) override;
    uint32_t SupportedInterfaceOrientationsForWindow(plat::ui::Application& app, plat::ui::Window* window) override;
    void WillChangeStatusBarOrientation(plat::ui::Application& app, int orientation, double duration) override;

    // The second half of start-up, scheduled by the first activation.
    virtual void startZizav(plat::ui::Application& app);
    void removeSnapshotView();
    std::shared_ptr<plat::ui::View> createSnapshotView();

    bool paused() const;
    // Pauses when the value is 1 and resumes for any other value.
    void setPaused(int value);

    // Hooks for subclasses.
    virtual void preStartZizav() {}
    virtual void shouldAttachRenderDelegate() {}
    virtual void willTransitionToViewController(plat::ui::ViewController*, plat::ui::ViewController*) {}
    // Removed hooks: a subclass that still implements one answers true, which init reports.
    virtual bool implementsCreateZizavViewImpl() const { return false; }
    virtual bool implementsCreateViewHierarchyImpl() const { return false; }
    virtual bool implementsCreateViewHierarchy() const { return false; }

    // Rendering (ZizavAppController+Rendering).
    void selectRenderingAPI();
    int renderingAPI() const;
    void createDisplayLink();
    void destroyDisplayLink();
    void repaintDisplayLink();
    void repaint();
    void processTouchEvents();
    void callbackGfxInited();
    void callbackPresent(ZizavFrameStats* stats);
    void callbackFramerateChange(int framesPerSecond);

    // View handling (UI/ZizavAppController+ViewHandling).
    virtual std::shared_ptr<ZizavView> createZizavView();
    virtual std::shared_ptr<plat::ui::ViewController> createZizavViewControllerDefault();
    virtual std::shared_ptr<plat::ui::ViewController> createZizavViewControllerForOrientation(int orientation);
    std::shared_ptr<plat::ui::ViewController> createRootViewControllerForOrientation(int orientation);
    std::shared_ptr<plat::ui::ViewController> createRootViewController();
    std::shared_ptr<plat::ui::ViewController> createSecondaryAutorotatingViewController();
    plat::ui::ViewController* topMostController() const;
    virtual void willStartWithViewController(plat::ui::ViewController* controller);
    void createUI();
    void showGameUI();
    void transitionToViewController(const std::shared_ptr<plat::ui::ViewController>& controller);
    void updateAppOrientation(int orientation);
    void interfaceWillChangeOrientationTo(int orientation);
    void interfaceDidChangeOrientationFrom(int orientation);
    void checkOrientationRequest();
    void orientInterface(int orientation);
    void orientZizav(int orientation) { orientInterface(orientation); }
    void forceAutorotatingControllerToRefreshEnabledOrientationsIfNeeded();
    void executeForEveryViewController(const std::function<void(plat::ui::ViewController*)>& callback) const;
    void notifyHideHomeButtonChange();
    void notifyDeferSystemGesturesChange();

    // Properties.
    ZizavView* zizavView() const { return _zizavView.get(); }
    plat::ui::DisplayLink* zizavDisplayLink() const { return _displayLink.get(); }
    plat::ui::Window* window() const { return _window.get(); }
    void setWindow(plat::ui::Window*) {}
    plat::ui::View* rootView() const { return _rootView.get(); }
    plat::ui::ViewController* rootViewController() const { return _rootController.get(); }
    DisplayConnection* mainDisplay() const { return _mainDisplay; }
    int interfaceOrientation() const { return _curOrientation; }
    RenderPluginDelegate* renderDelegate() const { return _renderDelegate.get(); }
    // Also gives the delegate the main display's frame-resolved events.
    void setRenderDelegate(std::shared_ptr<RenderPluginDelegate> delegate);
    const std::function<void()>& quitHandler() const { return _quitHandler; }
    void setQuitHandler(std::function<void()> handler) { _quitHandler = std::move(handler); }
    plat::ui::View* snapshotView() const { return _snapshotView.get(); }
    plat::ui::ViewController* viewControllerForOrientation(int slot) const;

protected:
    std::shared_ptr<ZizavView> _zizavView;
    std::shared_ptr<plat::ui::DisplayLink> _displayLink;
    std::shared_ptr<plat::ui::Window> _window;
    std::shared_ptr<plat::ui::View> _rootView;
    std::shared_ptr<plat::ui::ViewController> _rootController;
    std::shared_ptr<plat::ui::View> _snapshotView;
    DisplayConnection* _mainDisplay = nullptr;
    std::shared_ptr<plat::ui::ViewController> _viewControllerForOrientation[5];
    int _curOrientation = 0;
    std::shared_ptr<plat::ui::ViewController> _secondaryAutorotatingViewController;
    std::shared_ptr<RenderPluginDelegate> _renderDelegate;
    std::function<void()> _quitHandler;
};

// Process-wide shell state.
extern const char* AppDelegateClassName;
extern ZizavAppController* SharedAppController;
extern bool stylusFeature;
extern bool engineStarted;
extern bool graphicsReady;
extern bool appInactive;
extern bool pausedBeforeResign;
extern bool suppressPresent;
extern bool startScheduled;
extern uint32_t statusBarOrientationMask;

// Registers the shell's classes that are made by name: "ZizavRenderingView", and
// "ZizavAppController" unless a class is registered under that name already; and gives the
// engine the shell's services.
void RegisterShellClasses();
// Gives the engine the shell's services (its part of RegisterShellClasses).
void InstallShellServices();
// One engine frame (also the shell's extra frames): input, then the engine's frame step.
void PerformFrame();
// Writes a line of the shell's own output to standard output, flushed.
void ShellPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Whether processTouchEvents pumps the run loop after each frame (set by the frame rate).
bool IsInputPumpedAfterFrame();
// Back to the state at process start (tests); ResetRenderingState is its rendering part.
void ResetShellState();
void ResetRenderingState();

// What the shell offers the engine (the engine reaches them through its table of them,
// PlatformDependent/iPhonePlayer/ShellServices.h, which RegisterShellClasses fills).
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
std::shared_ptr<plat::MTLDevice> GetMetalDevice();
std::shared_ptr<plat::MTLCommandQueue> GetMainDisplayCommandQueue();
std::shared_ptr<plat::MTLCommandQueue> GetMainDisplayAuxCommandQueue();
// The context made while choosing the rendering API; it becomes the engine's main context.
std::shared_ptr<plat::GLESContext> GetMainContextGLES();
int32_t ZizavSelectedRenderingAPI();
RenderSurfaceBase* GetMainDisplayEngineColorBuffer();
RenderSurfaceBase* GetMainDisplayEngineDepthBuffer();
void EndDisplaysFrame();
void BindMainDisplayEngineBuffers();
