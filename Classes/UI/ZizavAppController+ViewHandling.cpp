/*
 * Builds the view controllers, puts up the splash at launch, replaces it with the game view and
 * then carries out orientation requests. createUI must run before showGameUI; in between, the
 * window's root is the splash's controller while _rootController already holds the game's. Later
 * changes either ask the platform to rotate or go through transitionToViewController, which hands
 * the one _rootView to another controller. Controllers are cached in
 * _viewControllerForOrientation: slot 0 holds the autorotating one, slots 1 to 4 the fixed ones.
 * _curOrientation holds the last orientation passed to the game view.
 */
#include "Classes/ZizavAppController.h"

#include "Classes/SystemVersionFlags.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/ZizavView.h"
#include "Classes/UI/ZizavViewControllerBase.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/CrashReportClient.h"
#include "Platform/Core/Exception.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"

namespace
{
const char kViewHandlingSource[] = "Classes/UI/ZizavAppController+ViewHandling";

// The callers pass fixed line numbers, not __LINE__, so moving code does not change the reported
// text. The tests compare that text in full.
void ReportAssertion(const char* method, const void* object, int line, const char* description)
{
    plat::HandleAssertionFailure(method, object, kViewHandlingSource, line, description);
}
}

std::shared_ptr<ZizavView> ZizavAppController::createZizavView()
{
    return ZizavView::initFromMainScreen();
}

std::shared_ptr<plat::ui::ViewController> ZizavAppController::createZizavViewControllerDefault()
{
    return std::make_shared<ZizavDefaultViewController>();
}

std::shared_ptr<plat::ui::ViewController> ZizavAppController::createZizavViewControllerForOrientation(int orientation)
{
    switch (orientation)
    {
    case 1: return std::make_shared<ZizavPortraitOnlyViewController>();
    case 2: return std::make_shared<ZizavPortraitUpsideDownOnlyViewController>();
    case 3: return std::make_shared<ZizavLandscapeRightOnlyViewController>();
    case 4: return std::make_shared<ZizavLandscapeLeftOnlyViewController>();
    // The default assertion handler raises, so null comes back only under a handler that returns,
    // like the recording one in the tests.
    default:
        ReportAssertion("-[ZizavAppController(ViewHandling) createZizavViewControllerForOrientation:]", this, 63, "bad UIInterfaceOrientation provided");
        return nullptr;
    }
}

std::shared_ptr<plat::ui::ViewController> ZizavAppController::createRootViewControllerForOrientation(int orientation)
{
    // Slot 0 belongs to the autorotating controller, so zero does not name a fixed orientation.
    if (orientation == 0)
        ReportAssertion("-[ZizavAppController(ViewHandling) createRootViewControllerForOrientation:]", this, 314, "Bad UIInterfaceOrientation provided");
    // Values outside 0 to 4 must not index the cache. A value such as 7 goes straight to the
    // factory, which reports it.
    if (orientation < 0 || orientation > 4)
        return createZizavViewControllerForOrientation(orientation);
    if (_viewControllerForOrientation[orientation] == nullptr)
        _viewControllerForOrientation[orientation] = createZizavViewControllerForOrientation(orientation);
    return _viewControllerForOrientation[orientation];
}

std::shared_ptr<plat::ui::ViewController> ZizavAppController::createRootViewController()
{
    if (EngineIsAutorotating())
    {
        if (_viewControllerForOrientation[0] == nullptr)
            _viewControllerForOrientation[0] = createZizavViewControllerDefault();
        return _viewControllerForOrientation[0];
    }
    return createRootViewControllerForOrientation(ClampOrientation(EngineRequestedOrientation()));
}

// Two autorotating controllers take turns. With A in slot 0, the first call makes B and swaps,
// leaving B in slot 0 and A as the spare; the next call brings A back. The caller therefore gets a
// controller other than the one that was in slot 0, and the old one stays alive.
std::shared_ptr<plat::ui::ViewController> ZizavAppController::createSecondaryAutorotatingViewController()
{
    if (_secondaryAutorotatingViewController == nullptr)
        _secondaryAutorotatingViewController = createZizavViewControllerDefault();
    std::swap(_secondaryAutorotatingViewController, _viewControllerForOrientation[0]);
    return _viewControllerForOrientation[0];
}

// Null when there is no window or the window has no root; otherwise the last controller in the
// chain of presented ones.
plat::ui::ViewController* ZizavAppController::topMostController() const
{
    plat::ui::ViewController* top = _window != nullptr ? _window->RootViewController() : nullptr;
    while (top != nullptr && top->PresentedViewController() != nullptr)
        top = top->PresentedViewController();
    return top;
}

// Works on the _rootController member, so createUI assigns that before calling. The game view
// itself becomes the root view, and both pointers share its ownership.
void ZizavAppController::willStartWithViewController(plat::ui::ViewController*)
{
    _zizavView->SetContentScaleFactor(ScreenRenderingScale(plat::ui::Screen::Main()));
    _zizavView->autoresizingMask = plat::ui::kAutoresizingFlexibleWidth | plat::ui::kAutoresizingFlexibleHeight;
    _rootView = _zizavView;
    if (_rootController != nullptr)
        _rootController->SetView(_rootView);
}

void ZizavAppController::createUI()
{
    if (_zizavView == nullptr)
        ReportAssertion("-[ZizavAppController(ViewHandling) createUI]", this, 139, "_zizavView should be inited at this point");
    if (_window == nullptr)
        ReportAssertion("-[ZizavAppController(ViewHandling) createUI]", this, 140, "_window should be inited at this point");
    _rootController = createRootViewController();
    willStartWithViewController(_rootController.get());
    if (_rootView == nullptr)
        ReportAssertion("-[ZizavAppController(ViewHandling) createUI]", this, 146, "_rootView  should be inited at this point");
    if (_rootController == nullptr)
        ReportAssertion("-[ZizavAppController(ViewHandling) createUI]", this, 147, "_rootController should be inited at this point");

    _window->MakeKeyAndVisible();
    // Launch changes are not animated. The tests see animations enabled again after the first
    // device rotation.
    plat::ui::View::SetAnimationsEnabled(false);
    ShowSplashScreen(_window.get());
    // The orientation comes from the window's root, which is now the splash's or the storyboard's
    // controller, not _rootController.
    updateAppOrientation(ClampOrientation(ViewControllerInterfaceOrientation(_window->RootViewController())));

    plat::PropertyValue style = plat::Bundle::Main().InfoValue("Zizav_LoadingActivityIndicatorStyle");
    // Comes after ShowSplashScreen because the indicator is placed on the splash view. A missing
    // key becomes -1, which shows no indicator.
    ShowActivityIndicator(SplashScreen::Instance(), style.IsNull() ? -1 : static_cast<int>(style.AsInteger()));
}

void ZizavAppController::showGameUI()
{
    HideActivityIndicator();
    HideSplashScreen();
    // A pending request may replace _rootController, so it is settled before the controller is
    // given to the window below. On the first run engineStarted is still false here, so
    // orientInterface does not call EngineFinishRendering.
    checkOrientationRequest();
    _zizavView->recreateRenderingSurface();

    _window->AddSubview(_rootView);
    _window->SetRootViewController(_rootController);
    _window->BringSubviewToFront(_rootView.get());
    updateAppOrientation(ClampOrientation(ViewControllerInterfaceOrientation(_rootController.get())));

    // suppressPresent covers just this one frame and is cleared before repaint. A paused engine
    // skips the frame, but repaint still runs.
    suppressPresent = true;
    engineStarted = true;
    if (!EngineIsPaused())
        PerformFrame();
    suppressPresent = false;
    repaint();
    plat::CrashReportClientGameViewLoaded();
}

void ZizavAppController::transitionToViewController(const std::shared_ptr<plat::ui::ViewController>& controller)
{
    willTransitionToViewController(controller.get(), _rootController.get());
    _window->SetHidden(true);
    _window->SetHidden(false);
    // A view belongs to one controller at a time, so the old controller gives it up before the new
    // one takes it further down.
    if (_rootController != nullptr)
        _rootController->SetView(nullptr);
    _window->SetRootViewController(nullptr);
    _window->SetRootViewController(controller);
    _rootController = controller;
    if (_rootController != nullptr)
        _rootController->SetView(_rootView);

    plat::ui::Screen* screen = plat::ui::Screen::Main();
    // Sizes are read again after the root has changed, since the screen may have turned: going to
    // portrait makes the width 375 instead of 667. The root view follows the window, and layout
    // runs last, on the new bounds.
    _window->SetBounds(screen != nullptr ? screen->Bounds() : plat::ui::Rect());
    _rootView->SetBounds(_window->Bounds());
    _rootView->SetCenter(_window->Center());
    _window->MakeKeyAndVisible();
    _window->SetNeedsLayout();
    _window->LayoutPass();
}

// Sets an orientation without a rotation in progress: the view gets both calls at once, with 0 as
// the previous orientation.
void ZizavAppController::updateAppOrientation(int orientation)
{
    _curOrientation = orientation;
    _zizavView->willRotateToOrientation(orientation, 0);
    _zizavView->didRotate();
}

void ZizavAppController::interfaceWillChangeOrientationTo(int orientation)
{
    // Kept before the member is overwritten, because the view is told both the new and the old
    // orientation.
    int from = _curOrientation;
    _curOrientation = orientation;
    _zizavView->willRotateToOrientation(orientation, from);
}

void ZizavAppController::interfaceDidChangeOrientationFrom(int)
{
    _zizavView->didRotate();
}

void ZizavAppController::checkOrientationRequest()
{
    if (!EngineOrientationRequestPending())
        return;
    if (EngineIsAutorotating())
    {
        // An autorotating root can stay and just refresh. A fixed root has to be replaced first,
        // and then the platform is asked to turn to the device's position.
        if (_viewControllerForOrientation[0] != nullptr && _viewControllerForOrientation[0] == _rootController)
            forceAutorotatingControllerToRefreshEnabledOrientationsIfNeeded();
        else
        {
            transitionToViewController(createRootViewController());
            plat::ui::ViewController::AttemptRotationToDeviceOrientation();
        }
    }
    else
        orientInterface(ClampOrientation(EngineRequestedOrientation()));
    // Cleared once the request has been read and acted on, also when it changed nothing, so the
    // next frame does not handle it again.
    EngineClearOrientationRequest();
}

void ZizavAppController::orientInterface(int orientation)
{
    // Equal orientations are not enough to stop here. If the autorotating controller is the root,
    // a request for the orientation already shown must still bring in the fixed controller, or the
    // interface could go on rotating.
    if (orientation == _curOrientation && _rootController != _viewControllerForOrientation[0])
        return;
    // Rendering is finished before the view moves to another controller and may change size.
    if (engineStarted)
        EngineFinishRendering();
    KeyboardDelegate::StartReorientation();
    int from = _curOrientation;
    interfaceWillChangeOrientationTo(orientation);
    transitionToViewController(createRootViewControllerForOrientation(orientation));
    interfaceDidChangeOrientationFrom(from);
    plat::ui::Application::Shared().SetStatusBarOrientation(orientation);
    KeyboardDelegate::FinishReorientation();
}

void ZizavAppController::forceAutorotatingControllerToRefreshEnabledOrientationsIfNeeded()
{
    if (!EngineIsAutorotating())
        return;
    int orientation = ViewControllerInterfaceOrientation(_rootController.get());
    // Each orientation has the bit 1 << orientation. All four give 2 + 4 + 8 + 16 = 30; with 3
    // turned off the mask is 22, and 22 & 8 is 0, so the spare controller takes over.
    if ((EnabledOrientationsMask() & (1u << orientation)) != 0)
        plat::ui::ViewController::AttemptRotationToDeviceOrientation();
    else
        transitionToViewController(createSecondaryAutorotatingViewController());
}

// Controllers are made on demand, so empty slots are skipped and callbacks do not get null. The
// spare is kept outside the array and needs its own call.
void ZizavAppController::executeForEveryViewController(const std::function<void(plat::ui::ViewController*)>& callback) const
{
    for (const auto& controller : _viewControllerForOrientation)
    {
        if (controller != nullptr)
            callback(controller.get());
    }
    if (_secondaryAutorotatingViewController != nullptr)
        callback(_secondaryAutorotatingViewController.get());
}

void ZizavAppController::notifyHideHomeButtonChange()
{
    // The home indicator and edge gesture settings came with system 11.0, so older systems leave
    // here.
    if (!IsSystemVersionAtLeast(kSystemVersion11_0))
        return;
    executeForEveryViewController([](plat::ui::ViewController* controller) {
        if (plat::RespondsToSelector("UIViewController", "setNeedsUpdateOfHomeIndicatorAutoHidden"))
            controller->SetNeedsUpdateOfHomeIndicatorAutoHidden();
    });
}

void ZizavAppController::notifyDeferSystemGesturesChange()
{
    if (!IsSystemVersionAtLeast(kSystemVersion11_0))
        return;
    executeForEveryViewController([](plat::ui::ViewController* controller) { controller->SetNeedsUpdateOfScreenEdgesDeferringSystemGestures(); });
}

void RefreshAutorotatingController()
{
    // May be called while no app controller exists; then it does nothing.
    if (SharedAppController != nullptr)
        SharedAppController->forceAutorotatingControllerToRefreshEnabledOrientationsIfNeeded();
}
