/*
 * Gives the shell's view controllers their status bar and edge settings, posts their appearance
 * and layout notifications, and routes rotations through a table of handlers keyed by class name.
 * A rotation callback takes the first handler found along RotationClasses, or goes straight to the
 * matching Platform method when there is none. The base handlers bracket the turn for the app
 * controller and the keyboard, then call that Platform method themselves. The constructor fills
 * the base class's entry, and the system version decides which handlers are kept. Table and status
 * bar settings are shared by all controllers.
 */
#include "Classes/UI/ZizavViewControllerBase.h"

#include "Classes/AppDelegateListener.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/ZizavAppController.h"
#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/Exception.h"
#include "Platform/Core/queues/NotificationCenter.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"

#include <map>
#include <optional>
#include <string>

namespace
{
// Map entries do not move when others are added, so a pointer from InstalledRotationHandlers stays
// valid until ResetZizavViewControllerState.
std::map<std::string, RotationHandlers> s_Handlers;
// Empty until first asked for, then kept, so the information dictionary is read once for each
// setting.
std::optional<bool> s_StatusBarHidden;
std::optional<int> s_StatusBarStyle;

// Derives the target orientation from the coordinator's transform, because a size transition does
// not name one. This is the handler kept from system 8.0 on.
void BaseViewWillTransitionToSize(plat::ui::ViewController* self, plat::ui::Size size, plat::ui::TransitionCoordinator* coordinator)
{
    int from = ClampOrientation(ViewControllerInterfaceOrientation(self));
    // Without a coordinator there is no transform to ask for, and an all-zero matrix is passed
    // instead.
    plat::ui::AffineTransform target = coordinator != nullptr ? coordinator->TargetTransform() : plat::ui::AffineTransform {0, 0, 0, 0, 0, 0};
    int to = OrientationAfterTransform(from, target);
    // The mask has one bit for each orientation: 3 is 1 << 3 = 8. A controller fixed to 3
    // therefore lets only that target through; for others the notices are skipped and just the
    // platform's method runs.
    if ((self->SupportedInterfaceOrientations() & (1u << ClampOrientation(to))) != 0)
    {
        // Animations stay on during the turn only if the engine leaves autorotation to the system;
        // the completion block turns them on again.
        plat::ui::View::SetAnimationsEnabled(EngineUseOSAutorotation());
        KeyboardDelegate::StartReorientation();
        if (SharedAppController != nullptr)
            SharedAppController->interfaceWillChangeOrientationTo(ClampOrientation(to));
        if (coordinator != nullptr)
        {
            // The first block, for animations alongside, is null; the second runs on completion.
            // It needs the start orientation captured here, as the interface has turned by then.
            // The controller is held by a plain pointer and must outlive the transition.
            coordinator->AnimateAlongsideTransition(nullptr, [self, from] {
                self->GetView()->SetNeedsLayout();
                if (SharedAppController != nullptr)
                    SharedAppController->interfaceDidChangeOrientationFrom(from);
                KeyboardDelegate::FinishReorientation();
                plat::ui::View::SetAnimationsEnabled(true);
            });
        }
    }
    static_cast<ZizavViewControllerBase*>(self)->PlatformViewWillTransitionToSize(size, coordinator);
}

// The first half of the older two-step rotation. Each start made here is matched in
// BaseDidRotateFromInterfaceOrientation: animations, app controller, keyboard and notification.
void BaseWillRotateToInterfaceOrientation(plat::ui::ViewController* self, int orientation, double duration)
{
    plat::ui::View::SetAnimationsEnabled(EngineUseOSAutorotation());
    if (SharedAppController != nullptr)
        SharedAppController->interfaceWillChangeOrientationTo(orientation);
    KeyboardDelegate::StartReorientation();
    // Posted by the two older handlers themselves; the size-transition handler posts no
    // orientation notification.
    PostViewNotification(kZizavInterfaceWillChangeOrientation);
    static_cast<ZizavViewControllerBase*>(self)->PlatformWillRotateToInterfaceOrientation(orientation, duration);
}

void BaseDidRotateFromInterfaceOrientation(plat::ui::ViewController* self, int fromOrientation)
{
    self->GetView()->SetNeedsLayout();
    // Forces the layout now, so the view has its new size before the app controller hears that the
    // turn is over.
    self->GetView()->LayoutIfNeeded();
    if (SharedAppController != nullptr)
        SharedAppController->interfaceDidChangeOrientationFrom(fromOrientation);
    KeyboardDelegate::FinishReorientation();
    plat::ui::View::SetAnimationsEnabled(true);
    PostViewNotification(kZizavInterfaceDidChangeOrientation);
    static_cast<ZizavViewControllerBase*>(self)->PlatformDidRotateFromInterfaceOrientation(fromOrientation);
}

// The member pointer selects which of the three handlers to look for. A class that is installed
// but lacks this one does not end the search; the next class is tried.
template<class Handler>
Handler FindHandler(const std::vector<const char*>& classes, Handler RotationHandlers::*member)
{
    for (const char* name : classes)
    {
        const RotationHandlers* handlers = InstalledRotationHandlers(name);
        if (handlers != nullptr && handlers->*member != nullptr)
            return handlers->*member;
    }
    return nullptr;
}
}

// The first handler installed for a class wins, and a later call fills only empty places. The
// entry is created even if nothing is stored in it.
void InstallRotationHandlers(const char* className, const RotationHandlers& handlers)
{
    RotationHandlers& installed = s_Handlers[className];
    // Only the handlers of the running system are kept. The others stay null, so one turn is not
    // handled by both routes.
    if (IsSystemVersionAtLeast(kSystemVersion8_0))
    {
        if (installed.viewWillTransitionToSize == nullptr)
            installed.viewWillTransitionToSize = handlers.viewWillTransitionToSize;
    }
    else
    {
        if (installed.willRotateToInterfaceOrientation == nullptr)
            installed.willRotateToInterfaceOrientation = handlers.willRotateToInterfaceOrientation;
        if (installed.didRotateFromInterfaceOrientation == nullptr)
            installed.didRotateFromInterfaceOrientation = handlers.didRotateFromInterfaceOrientation;
    }
}

const RotationHandlers* InstalledRotationHandlers(const char* className)
{
    auto found = s_Handlers.find(className);
    return found != s_Handlers.end() ? &found->second : nullptr;
}

// Controllers that already exist find no base handlers afterwards until another one is
// constructed.
void ResetZizavViewControllerState()
{
    s_Handlers.clear();
    s_StatusBarHidden.reset();
    s_StatusBarStyle.reset();
}

void PostViewNotification(const char* name)
{
    plat::NotificationCenter::Default().Post(name, SharedAppController != nullptr ? SharedAppController->rootViewController() : nullptr);
}

ZizavViewControllerBase::ZizavViewControllerBase()
{
    // The name is fixed, so derived controllers share this one entry; a class with handlers of its
    // own must also list its name in RotationClasses.
    if (InstalledRotationHandlers("ZizavViewControllerBase") == nullptr)
        InstallRotationHandlers("ZizavViewControllerBase",
            RotationHandlers {BaseViewWillTransitionToSize, BaseWillRotateToInterfaceOrientation, BaseDidRotateFromInterfaceOrientation});
}

bool ZizavViewControllerBase::PrefersStatusBarHidden() const
{
    if (!s_StatusBarHidden)
    {
        plat::PropertyValue value = plat::Bundle::Main().InfoValue("UIStatusBarHidden");
        // A missing key means hidden.
        s_StatusBarHidden = value.IsNull() ? true : value.AsBool();
    }
    return *s_StatusBarHidden;
}

int ZizavViewControllerBase::PreferredStatusBarStyle() const
{
    if (!s_StatusBarStyle)
    {
        plat::PropertyValue value = plat::Bundle::Main().InfoValue("UIStatusBarStyle");
        // Only this exact text gives 1; a missing key, another type or another name gives 0.
        s_StatusBarStyle = value.AsString() != nullptr && *value.AsString() == "UIStatusBarStyleLightContent" ? 1 : 0;
    }
    return *s_StatusBarStyle;
}

// The bits follow the platform's edge mask: top 1, left 2, bottom 4, right 8. Top and bottom
// together give 1 | 4 = 5.
uint32_t ZizavViewControllerBase::PreferredScreenEdgesDeferringSystemGestures() const
{
    uint32_t edges = 0;
    if (EngineDeferSystemGesturesTop())
        edges |= 1;
    if (EngineDeferSystemGesturesLeft())
        edges |= 2;
    if (EngineDeferSystemGesturesBottom())
        edges |= 4;
    if (EngineDeferSystemGesturesRight())
        edges |= 8;
    return edges;
}

bool ZizavViewControllerBase::PrefersHomeIndicatorAutoHidden() const
{
    return EngineHideHomeButton();
}

// Here and in the five methods below the platform's own work comes first, so observers are
// notified after it is done.
void ZizavViewControllerBase::ViewWillAppear(bool animated)
{
    ViewController::ViewWillAppear(animated);
    PostViewNotification(kZizavViewWillAppear);
}

void ZizavViewControllerBase::ViewDidAppear(bool animated)
{
    ViewController::ViewDidAppear(animated);
    PostViewNotification(kZizavViewDidAppear);
}

void ZizavViewControllerBase::ViewWillDisappear(bool animated)
{
    ViewController::ViewWillDisappear(animated);
    PostViewNotification(kZizavViewWillDisappear);
}

void ZizavViewControllerBase::ViewDidDisappear(bool animated)
{
    ViewController::ViewDidDisappear(animated);
    PostViewNotification(kZizavViewDidDisappear);
}

void ZizavViewControllerBase::ViewWillLayoutSubviews()
{
    ViewController::ViewWillLayoutSubviews();
    PostViewNotification(kZizavViewWillLayoutSubviews);
}

void ZizavViewControllerBase::ViewDidLayoutSubviews()
{
    ViewController::ViewDidLayoutSubviews();
    PostViewNotification(kZizavViewDidLayoutSubviews);
}

void ZizavViewControllerBase::ViewWillTransitionToSize(plat::ui::Size size, plat::ui::TransitionCoordinator* coordinator)
{
    if (auto handler = FindHandler(RotationClasses(), &RotationHandlers::viewWillTransitionToSize))
        handler(this, size, coordinator);
    else
        PlatformViewWillTransitionToSize(size, coordinator);
}

// From system 8.0 on InstallRotationHandlers stores no rotate handlers, so this and the next
// method then go directly to the platform.
void ZizavViewControllerBase::WillRotateToInterfaceOrientation(int orientation, double duration)
{
    if (auto handler = FindHandler(RotationClasses(), &RotationHandlers::willRotateToInterfaceOrientation))
        handler(this, orientation, duration);
    else
        PlatformWillRotateToInterfaceOrientation(orientation, duration);
}

void ZizavViewControllerBase::DidRotateFromInterfaceOrientation(int fromOrientation)
{
    if (auto handler = FindHandler(RotationClasses(), &RotationHandlers::didRotateFromInterfaceOrientation))
        handler(this, fromOrientation);
    else
        PlatformDidRotateFromInterfaceOrientation(fromOrientation);
}

// Handlers must end in these Platform methods and not in the virtual ones, which would find the
// same handler again and recurse without end.
void ZizavViewControllerBase::PlatformViewWillTransitionToSize(plat::ui::Size size, plat::ui::TransitionCoordinator* coordinator)
{
    ViewController::ViewWillTransitionToSize(size, coordinator);
}

void ZizavViewControllerBase::PlatformWillRotateToInterfaceOrientation(int orientation, double duration)
{
    ViewController::WillRotateToInterfaceOrientation(orientation, duration);
}

void ZizavViewControllerBase::PlatformDidRotateFromInterfaceOrientation(int fromOrientation)
{
    ViewController::DidRotateFromInterfaceOrientation(fromOrientation);
}

uint32_t ZizavDefaultViewController::SupportedInterfaceOrientations() const
{
    // The mask describes orientations enabled for autorotation, so asking for it with autorotation
    // off means the wrong controller was chosen.
    if (!EngineIsAutorotating())
        plat::HandleAssertionFailure("-[ZizavDefaultViewController supportedInterfaceOrientations]", this, "Classes/UI/ZizavViewControllerBase+iOS", 93,
            "ZizavDefaultViewController should be used only if zizav is set to autorotate");
    return EnabledOrientationsMask();
}

void ZizavFixedOrientationViewController::ViewWillAppear(bool animated)
{
    // The app controller learns the orientation before the base class posts kZizavViewWillAppear,
    // so observers of that notification already find it updated.
    if (SharedAppController != nullptr)
        SharedAppController->updateAppOrientation(m_Orientation);
    ZizavViewControllerBase::ViewWillAppear(animated);
}
