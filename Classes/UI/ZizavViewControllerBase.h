#pragma once

#include "Platform/UI/ViewController.h"

#include <vector>

// The rotation handlers added at run time to a view controller class: from system 8.0 the
// size-transition handler, on older systems the two rotate handlers.
struct RotationHandlers
{
    void (*viewWillTransitionToSize)(plat::ui::ViewController* self, plat::ui::Size size, plat::ui::TransitionCoordinator* coordinator) = nullptr;
    void (*willRotateToInterfaceOrientation)(plat::ui::ViewController* self, int orientation, double duration) = nullptr;
    void (*didRotateFromInterfaceOrientation)(plat::ui::ViewController* self, int fromOrientation) = nullptr;
};

// Adds to the named class the handlers its system uses (per the "8.0" version flag); a handler
// the class already has stays.
void InstallRotationHandlers(const char* className, const RotationHandlers& handlers);
// The handlers installed for a class, or null.
const RotationHandlers* InstalledRotationHandlers(const char* className);
// Forgets every installed handler and the status-bar settings read (tests).
void ResetZizavViewControllerState();

// Posts a view-controller notification with the app controller's root view controller as object.
void PostViewNotification(const char* name);

// The base of the shell's view controllers: status bar and edge settings from the app's
// information dictionary and the engine, the appearance and layout notifications for plugins,
// and the rotation handlers.
class ZizavViewControllerBase : public plat::ui::ViewController
{
public:
    ZizavViewControllerBase();
    const char* ClassName() const override { return "ZizavViewControllerBase"; }

    bool ShouldAutorotate() const override { return true; }
    bool PrefersStatusBarHidden() const override;
    int PreferredStatusBarStyle() const override;
    uint32_t PreferredScreenEdgesDeferringSystemGestures() const override;
    bool PrefersHomeIndicatorAutoHidden() const override;

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void ViewDidDisappear(bool animated) override;
    void ViewWillLayoutSubviews() override;
    void ViewDidLayoutSubviews() override;

    void ViewWillTransitionToSize(plat::ui::Size size, plat::ui::TransitionCoordinator* coordinator) override;
    void WillRotateToInterfaceOrientation(int orientation, double duration) override;
    void DidRotateFromInterfaceOrientation(int fromOrientation) override;

    // The platform controller's own rotation methods (what an added handler calls last).
    void PlatformViewWillTransitionToSize(plat::ui::Size size, plat::ui::TransitionCoordinator* coordinator);
    void PlatformWillRotateToInterfaceOrientation(int orientation, double duration);
    void PlatformDidRotateFromInterfaceOrientation(int fromOrientation);

protected:
    // The classes whose added handlers apply, the class itself first.
    virtual std::vector<const char*> RotationClasses() const { return {"ZizavViewControllerBase"}; }

private:
    const RotationHandlers* Handlers() const;
};

// Follows the engine's enabled autorotation orientations.
class ZizavDefaultViewController : public ZizavViewControllerBase
{
public:
    const char* ClassName() const override { return "ZizavDefaultViewController"; }
    uint32_t SupportedInterfaceOrientations() const override;
};

// Fixed to one interface orientation; shows it to the app controller as it appears.
class ZizavFixedOrientationViewController : public ZizavViewControllerBase
{
public:
    explicit ZizavFixedOrientationViewController(int orientation)
        : m_Orientation(orientation) {}
    uint32_t SupportedInterfaceOrientations() const override { return 1u << m_Orientation; }
    void ViewWillAppear(bool animated) override;
    int FixedOrientation() const { return m_Orientation; }

private:
    int m_Orientation;
};

class ZizavPortraitOnlyViewController : public ZizavFixedOrientationViewController
{
public:
    ZizavPortraitOnlyViewController()
        : ZizavFixedOrientationViewController(1) {}
    const char* ClassName() const override { return "ZizavPortraitOnlyViewController"; }
};

class ZizavPortraitUpsideDownOnlyViewController : public ZizavFixedOrientationViewController
{
public:
    ZizavPortraitUpsideDownOnlyViewController()
        : ZizavFixedOrientationViewController(2) {}
    const char* ClassName() const override { return "ZizavPortraitUpsideDownOnlyViewController"; }
};

class ZizavLandscapeRightOnlyViewController : public ZizavFixedOrientationViewController
{
public:
    ZizavLandscapeRightOnlyViewController()
        : ZizavFixedOrientationViewController(3) {}
    const char* ClassName() const override { return "ZizavLandscapeRightOnlyViewController"; }
};

class ZizavLandscapeLeftOnlyViewController : public ZizavFixedOrientationViewController
{
public:
    ZizavLandscapeLeftOnlyViewController()
        : ZizavFixedOrientationViewController(4) {}
    const char* ClassName() const override { return "ZizavLandscapeLeftOnlyViewController"; }
};
