#pragma once

#include "Platform/Core/ClassRegistry.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace plat::ui
{
// What a rotation hands to the view controllers: the rotation the interface undergoes and the
// completions to run when it is over.
class TransitionCoordinator
{
public:
    explicit TransitionCoordinator(const AffineTransform& target)
        : m_Target(target) {}
    AffineTransform TargetTransform() const { return m_Target; }
    // Both callbacks may be empty. `alongside` runs at once, `completion` after the rotation.
    void AnimateAlongsideTransition(const std::function<void()>& alongside, const std::function<void()>& completion);
    void RunCompletions();

private:
    AffineTransform m_Target;
    std::vector<std::function<void()>> m_Completions;
};

class ViewController;

// Asked about the transitions of the controllers it is given to: told when one of them is
// dismissed, whoever dismisses it.
class ViewControllerTransitioningDelegate
{
public:
    virtual ~ViewControllerTransitioningDelegate() = default;
    virtual void AnimationControllerForDismissedController(ViewController* dismissed) = 0;
};

// A view controller: manages one view; decides which orientations it supports.
class ViewController : public plat::Object, public std::enable_shared_from_this<ViewController>
{
public:
    ViewController() = default;
    ~ViewController() override;

    virtual const char* ClassName() const { return "UIViewController"; }

    // Made on first use (LoadView) unless set.
    View* GetView();
    std::shared_ptr<View> ViewPtr();
    bool IsViewLoaded() const { return m_View != nullptr; }
    // Null unloads. When the controller is a window's root, the window shows the new view.
    void SetView(const std::shared_ptr<View>& view);

    virtual uint32_t SupportedInterfaceOrientations() const;
    virtual bool ShouldAutorotate() const { return true; }
    virtual bool PrefersStatusBarHidden() const { return false; }
    virtual int PreferredStatusBarStyle() const { return 0; }
    virtual uint32_t PreferredScreenEdgesDeferringSystemGestures() const { return 0; }
    virtual bool PrefersHomeIndicatorAutoHidden() const { return false; }

    virtual void ViewWillAppear(bool) {}
    virtual void ViewDidAppear(bool) {}
    virtual void ViewWillDisappear(bool) {}
    virtual void ViewDidDisappear(bool) {}
    virtual void ViewWillLayoutSubviews() {}
    virtual void ViewDidLayoutSubviews() {}

    // Rotation: systems from 8.0 call the first, older ones the other two.
    virtual void ViewWillTransitionToSize(Size, TransitionCoordinator*) {}
    virtual void WillRotateToInterfaceOrientation(int, double) {}
    virtual void DidRotateFromInterfaceOrientation(int) {}

    // The controller's interface orientation (the application's, for older systems' code).
    int InterfaceOrientation() const;

    ViewController* PresentedViewController() const { return m_Presented.get(); }
    void PresentViewController(const std::shared_ptr<ViewController>& controller) { m_Presented = controller; }
    // The dismissed controller's transitioning delegate is told once it is no longer presented.
    void DismissViewController();

    // Not owned; whoever sets it clears it before it goes.
    ViewControllerTransitioningDelegate* transitioningDelegate = nullptr;

    // Systems from 11.0: ask the platform to read the preferences again. Others raise.
    void SetNeedsUpdateOfHomeIndicatorAutoHidden();
    void SetNeedsUpdateOfScreenEdgesDeferringSystemGestures();
    int HomeIndicatorUpdateCount() const { return m_HomeIndicatorUpdates; }
    int ScreenEdgesUpdateCount() const { return m_ScreenEdgesUpdates; }

    // Makes the platform ask the root view controller again whether it may turn to the
    // device's orientation, and turn when it may.
    static void AttemptRotationToDeviceOrientation();

protected:
    virtual std::shared_ptr<View> LoadView();

private:
    friend class Window;
    std::shared_ptr<View> m_View;
    std::shared_ptr<ViewController> m_Presented;
    Window* m_RootOf = nullptr;
    bool m_Appeared = false;
    int m_HomeIndicatorUpdates = 0;
    int m_ScreenEdgesUpdates = 0;
};
}
