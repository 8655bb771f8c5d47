#include "Classes/ZizavAppController.h"

#include "Platform/UI/LocalNotification.h"
#include "mln/attribution/FlurrySdk.h"
#include "Classes/AppDelegateListener.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/ZizavView.h"
#include "Classes/Zizav/DeviceSettings.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Classes/Zizav/MetalHelper.h"
#include "Classes/FullScreenVideoPlayer.h"
#include "Classes/iPhone_Sensors.h"
#include "Libraries/ValmoNotifications/LaunchNotificationRecords.h"
#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/CrashReportClient.h"
#include "Platform/Core/queues/DispatchQueue.h"
#include "Platform/Core/Exception.h"
#include "Platform/Core/queues/NotificationCenter.h"
#include "Platform/Core/Process.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/UI/Device.h"
#include "Platform/UI/DisplayLink.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"

#include <cstdarg>
#include <cstdio>

const char* AppDelegateClassName = "ZizavAppController";
ZizavAppController* SharedAppController = nullptr;
bool stylusFeature = false;
bool engineStarted = false;
bool graphicsReady = false;
bool appInactive = false;
bool pausedBeforeResign = false;
bool suppressPresent = false;
bool startScheduled = false;
uint32_t statusBarOrientationMask = 0;

namespace
{
const char kAppControllerSource[] = "Classes/ZizavAppController";

void ReportAssertion(const char* method, const void* object, int line, const char* description)
{
    plat::HandleAssertionFailure(method, object, kAppControllerSource, line, description);
}
}

void ShellPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    fflush(stdout);
}

namespace
{
ShellServices ShellOwnServices()
{
    ShellServices s;
    s.quit = ShellQuit;
    s.rootViewController = ShellRootViewController;
    s.gameView = ShellGameView;
    s.contentOrientation = ShellContentOrientation;
    s.refreshAutorotatingController = RefreshAutorotatingController;
    s.deviceDPI = DeviceDPI;
    s.deviceGeneration = GetDeviceGeneration;
    s.systemFallbackFontNames = SystemFallbackFontNames;
    s.displaySystemResolution = DisplaySystemResolution;
    s.displayRenderingResolution = DisplayRenderingResolution;
    s.notifyGraphicsInited = NotifyGraphicsInited;
    s.notifyPresent = NotifyPresent;
    s.notifyFramerateChange = NotifyFramerateChange;
    s.initMainDisplayRendering = InitMainDisplayRendering;
    s.metalBundle = GetMetalBundle;
    s.metalDevice = GetMetalDevice;
    s.mainDisplayCommandQueue = GetMainDisplayCommandQueue;
    s.mainDisplayAuxCommandQueue = GetMainDisplayAuxCommandQueue;
    s.mainContextGLES = GetMainContextGLES;
    s.selectedRenderingAPI = ZizavSelectedRenderingAPI;
    s.mainDisplayEngineColorBuffer = GetMainDisplayEngineColorBuffer;
    s.mainDisplayEngineDepthBuffer = GetMainDisplayEngineDepthBuffer;
    s.endDisplaysFrame = EndDisplaysFrame;
    s.startDisplaysFrame = StartDisplaysFrame;
    s.acquireMetalDrawable = AcquireDisplayDrawableMTL;
    s.bindMainDisplayEngineBuffers = BindMainDisplayEngineBuffers;
    s.releaseDisplayBuffers = ReleaseDisplayBuffers;
    s.keyboardConfigure = KeyboardConfigure;
    s.keyboardShow = KeyboardShow;
    s.keyboardHide = KeyboardHide;
    s.keyboardSetText = KeyboardSetText;
    s.keyboardGetText = KeyboardGetText;
    s.keyboardIsActive = KeyboardIsActive;
    s.keyboardIsDone = KeyboardIsDone;
    s.keyboardWasCanceled = KeyboardWasCanceled;
    s.keyboardSetInputHidden = KeyboardSetInputHidden;
    s.keyboardExists = KeyboardExists;
    s.keyboardGetSelection = KeyboardGetSelection;
    s.startMotionSensors = StartMotionSensors;
    s.isGyroAvailable = IsGyroAvailable;
    s.pollMotionSensors = PollMotionSensors;
    s.pollGameControllers = PollGameControllers;
    return s;
}
}

void InstallShellServices()
{
    SetShellServices(ShellOwnServices());
}

void RegisterShellClasses()
{
    InstallShellServices();
    plat::RegisterClass("ZizavRenderingView", [] { return std::unique_ptr<plat::Object>(new ZizavRenderingView()); });
    // The cloud SDK starts the outside analytics client's session through this class, by name.
    mln::FlurrySdk::registerAdapter();
    // Found only on devices that have the player kit.
    PlayerViewController::Register();
    // A subclass registered under the name first keeps its place.
    if (plat::LookupClass("ZizavAppController") != nullptr)
        return;
    plat::RegisterClass("ZizavAppController", [] {
        auto controller = std::make_unique<ZizavAppController>();
        controller->init();
        return std::unique_ptr<plat::Object>(std::move(controller));
    });
}

void ResetShellState()
{
    AppDelegateClassName = "ZizavAppController";
    SharedAppController = nullptr;
    gyroscopeFeature = false;
    stylusFeature = false;
    engineStarted = false;
    graphicsReady = false;
    appInactive = false;
    pausedBeforeResign = false;
    suppressPresent = false;
    startScheduled = false;
    statusBarOrientationMask = 0;
    ResetRenderingState();
}

ZizavAppController::~ZizavAppController()
{
    if (_renderDelegate != nullptr)
        setRenderDelegate(nullptr);
    if (_displayLink != nullptr)
        _displayLink->Invalidate();
    if (SharedAppController == this)
        SharedAppController = nullptr;
}

void ZizavAppController::init()
{
    SharedAppController = this;
    if (implementsCreateZizavViewImpl())
        ReportAssertion("-[ZizavAppController init]", this, 109, "createZizavViewImpl is deprecated and will not be called. Override createZizavView");
    if (implementsCreateViewHierarchyImpl())
        ReportAssertion("-[ZizavAppController init]", this, 112,
            "createViewHierarchyImpl is deprecated and will not be called. Override willStartWithViewController");
    if (implementsCreateViewHierarchy())
        ReportAssertion("-[ZizavAppController init]", this, 115, "createViewHierarchy is deprecated and will not be implemented. Use createUI");
}

bool ZizavAppController::WillFinishLaunching(plat::ui::Application&, const plat::PropertyValue&)
{
    return true;
}

bool ZizavAppController::DidFinishLaunching(plat::ui::Application&, const plat::PropertyValue& options)
{
    const plat::PropertyValue* local = options.Find(plat::ui::kLaunchOptionsLocalNotificationKey);
    const plat::PropertyValue* remote = options.Find(plat::ui::kLaunchOptionsRemoteNotificationKey);
    if (local != nullptr)
    {
        const plat::PropertyValue* userInfo = local->Find("userInfo");
        RecordLaunchLocalNotification(userInfo != nullptr && !userInfo->IsNull() ? userInfo : nullptr);
    }
    if (remote != nullptr)
        RecordLaunchRemoteNotification(*remote);
    ShellPrintf("-> applicationDidFinishLaunching()\n");
    if (local != nullptr)
        EngineReceivedLocalNotification(plat::ui::LocalNotification::FromPropertyValue(*local));

    plat::ui::Device& device = plat::ui::Device::Current();
    if (!device.IsGeneratingDeviceOrientationNotifications())
        device.BeginGeneratingDeviceOrientationNotifications();

    EngineStartNoGraphics(plat::Bundle::Main().Path().c_str());
    selectRenderingAPI();
    ZizavRenderingView::InitializeForAPI(renderingAPI());

    plat::ui::Screen* screen = plat::ui::Screen::Main();
    _window = std::make_shared<plat::ui::Window>(screen != nullptr ? screen->Bounds() : plat::ui::Rect());
    _zizavView = createZizavView();
    _mainDisplay = DisplayManager::Initialize().MainDisplay();
    // A device without a screen has no main display to draw on.
    if (_mainDisplay != nullptr)
        _mainDisplay->CreateWithWindow(_window, _zizavView);
    createUI();
    preStartZizav();
    KeyboardDelegate::Initialize();
    for (const auto& recognizer : _window->GestureRecognizers())
        recognizer->delaysTouchesBegan = false;
    return true;
}

void ZizavAppController::DidBecomeActive(plat::ui::Application& app)
{
    ShellPrintf("-> applicationDidBecomeActive()\n");
    removeSnapshotView();
    if (engineStarted)
    {
        if (EngineIsPaused() && !pausedBeforeResign)
        {
            EngineDidBecomeActive();
            EnginePause(0);
        }
        if (pausedBeforeResign && IsFullScreenVideoShowing())
            ResumeFullScreenVideo();
        EngineSetFocus(1);
    }
    else if (!startScheduled)
    {
        startScheduled = true;
        plat::RunLoop::Main().PerformAfterDelay(0.0, [this, &app] { startZizav(app); });
    }
    appInactive = false;
}

void ZizavAppController::startZizav(plat::ui::Application&)
{
    if (engineStarted)
        ReportAssertion("-[ZizavAppController startZizav:]", this, 130, "[ZizavAppController startZizav:] called after Zizav has been initialized");
    EngineStartGraphics();
    DisplayManager::Instance().UpdateDisplayListInZizav();
    EngineLoadFirstScene();
    showGameUI();
    createDisplayLink();
    EngineSetFocus(1);
}

void ZizavAppController::WillResignActive(plat::ui::Application&)
{
    ShellPrintf("-> applicationWillResignActive()\n");
    if (engineStarted)
    {
        EngineSetFocus(0);
        pausedBeforeResign = EngineIsPaused();
        // -1 does not qualify: the setting is compared as an unsigned number.
        if (!pausedBeforeResign && static_cast<unsigned>(EngineAppInBackgroundBehavior()) <= 1u)
        {
            EngineWillResignActive();
            repaint();
            EnginePause(1);
            plat::DispatchQueue::Main().Async([this] {
                if (!appInactive)
                    return;
                _snapshotView = createSnapshotView();
                if (_snapshotView != nullptr)
                    _rootView->AddSubview(_snapshotView);
            });
        }
    }
    appInactive = true;
}

void ZizavAppController::DidEnterBackground(plat::ui::Application&)
{
    ShellPrintf("-> applicationDidEnterBackground()\n");
}

void ZizavAppController::WillEnterForeground(plat::ui::Application&)
{
    ShellPrintf("-> applicationWillEnterForeground()\n");
    if (engineStarted && SharedAppController != nullptr)
        SharedAppController->zizavView()->recreateRenderingSurfaceIfNeeded();
}

void ZizavAppController::DidReceiveMemoryWarning(plat::ui::Application&)
{
    ShellPrintf("WARNING -> applicationDidReceiveMemoryWarning()\n");
    EngineLowMemory();
}

void ZizavAppController::WillTerminate(plat::ui::Application&)
{
    ShellPrintf("-> applicationWillTerminate()\n");
    EngineShutdown();
    StopMotionSensors();
}

void ZizavAppController::removeSnapshotView()
{
    plat::DispatchQueue::Main().Async([this] {
        if (_snapshotView == nullptr)
            return;
        _snapshotView->RemoveFromSuperview();
        _snapshotView.reset();
    });
}

std::shared_ptr<plat::ui::View> ZizavAppController::createSnapshotView()
{
    if (!IsSystemVersionAtLeast(kSystemVersion8_0) || _rootView == nullptr)
        return nullptr;
    return _rootView->SnapshotView(true);
}

void ZizavAppController::DidReceiveLocalNotification(plat::ui::Application& app, const plat::ui::LocalNotification& notification)
{
    if (app.State() != plat::ui::kApplicationStateActive)
        RecordLaunchLocalNotification(notification.userInfo.IsNull() ? nullptr : &notification.userInfo);
    plat::NotificationCenter::Default().Post(kZizavDidReceiveLocalNotification, SharedAppController, notification.ToPropertyValue());
    EngineReceivedLocalNotification(notification);
}

void ZizavAppController::DidReceiveRemoteNotification(plat::ui::Application& app, const plat::PropertyValue& payload)
{
    if (app.State() != plat::ui::kApplicationStateActive)
        RecordLaunchRemoteNotification(payload);
    plat::NotificationCenter::Default().Post(kZizavDidReceiveRemoteNotification, SharedAppController, payload);
    EngineReceivedRemoteNotification(payload);
}

void ZizavAppController::DidReceiveRemoteNotification(plat::ui::Application& app, const plat::PropertyValue& payload,
    const std::function<void(int)>& completion)
{
    if (app.State() != plat::ui::kApplicationStateActive)
        RecordLaunchRemoteNotification(payload);
    plat::NotificationCenter::Default().Post(kZizavDidReceiveRemoteNotification, SharedAppController, payload);
    EngineReceivedRemoteNotification(payload);
    if (completion)
        completion(1);
}

void ZizavAppController::DidRegisterForRemoteNotifications(plat::ui::Application&, const plat::PropertyValue::Data& deviceToken)
{
    plat::NotificationCenter::Default().Post(kZizavDidRegisterForRemoteNotificationsWithDeviceToken, SharedAppController, plat::PropertyValue(deviceToken));
    EngineRegisteredForRemoteNotifications(deviceToken);
}

void ZizavAppController::DidFailToRegisterForRemoteNotifications(plat::ui::Application&, const plat::ui::Error& error)
{
    plat::NotificationCenter::Default().Post(kZizavDidFailToRegisterForRemoteNotificationsWithError, SharedAppController, error.ToPropertyValue());
    EngineFailedToRegisterForRemoteNotifications(error);
    ShellPrintf("\nFailed to register for remote notifications:\n%s\n\n", error.localizedDescription.c_str());
}

bool ZizavAppController::OpenURL(plat::ui::Application&, const std::string& url, const std::string& sourceApplication, const plat::PropertyValue& annotation)
{
    if (plat::CrashReportClientHandleOpenURL(url))
        return true;
    plat::PropertyValue info = plat::PropertyValue(plat::PropertyValue::Dictionary());
    if (!url.empty())
        info.Set("url", url);
    if (!sourceApplication.empty())
        info.Set("sourceApplication", sourceApplication);
    if (!annotation.IsNull())
        info.Set("annotation", annotation);
    plat::NotificationCenter::Default().Post(kZizavOnOpenURL, SharedAppController, info);
    return true;
}

uint32_t ZizavAppController::SupportedInterfaceOrientationsForWindow(plat::ui::Application&, plat::ui::Window* window)
{
    plat::ui::ViewController* root = window != nullptr ? window->RootViewController() : nullptr;
    if (root == nullptr)
        return plat::ui::kOrientationMaskAll;
    return root->SupportedInterfaceOrientations() | statusBarOrientationMask;
}

void ZizavAppController::WillChangeStatusBarOrientation(plat::ui::Application&, int orientation, double)
{
    statusBarOrientationMask = orientation >= 0 && orientation < 32 ? 1u << orientation : 0u;
}

bool ZizavAppController::paused() const
{
    return EngineIsPaused();
}

void ZizavAppController::setPaused(int value)
{
    EnginePause(value == 1 ? 1 : 0);
}

plat::ui::ViewController* ZizavAppController::viewControllerForOrientation(int slot) const
{
    return slot >= 0 && slot < 5 ? _viewControllerForOrientation[slot].get() : nullptr;
}

void ShellQuit()
{
    appInactive = true;
    if (SharedAppController == nullptr || !SharedAppController->quitHandler())
        plat::Exit(0);
    // A copy runs: the handler may replace or clear the one the controller holds.
    std::function<void()> handler = SharedAppController->quitHandler();
    handler();
}

plat::ui::ViewController* ShellRootViewController()
{
    return SharedAppController != nullptr ? SharedAppController->rootViewController() : nullptr;
}

plat::ui::View* ShellGameView()
{
    return SharedAppController != nullptr ? static_cast<plat::ui::View*>(SharedAppController->zizavView()) : nullptr;
}

int ShellContentOrientation()
{
    ZizavView* view = SharedAppController != nullptr ? SharedAppController->zizavView() : nullptr;
    return view != nullptr ? view->contentOrientation() : 0;
}
