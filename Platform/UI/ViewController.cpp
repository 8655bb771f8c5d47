/*
 * Creates a controller's view on first request, connects it to the window it is the root of, and
 * relays rotation and system-gesture requests. GetView goes through ViewPtr, which installs
 * LoadView's result with SetView, so a root view loaded late still reaches its window. The two
 * update requests are counted, and raise on a system lacking the selector.
 */
#include "Platform/UI/ViewController.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Selectors.h"
#include "Platform/UI/Window.h"

namespace plat::ui
{
void TransitionCoordinator::AnimateAlongsideTransition(const std::function<void()>& alongside, const std::function<void()>& completion)
{
    if (alongside)
        alongside();
    if (completion)
        m_Completions.push_back(completion);
}

void TransitionCoordinator::RunCompletions()
{
    // The list is emptied before it runs, so each completion runs once and one added meanwhile
    // waits for the next call.
    std::vector<std::function<void()>> completions;
    completions.swap(m_Completions);
    for (const auto& completion : completions)
        completion();
}

ViewController::~ViewController() = default;

View* ViewController::GetView()
{
    return ViewPtr().get();
}

std::shared_ptr<View> ViewController::ViewPtr()
{
    if (m_View == nullptr)
        SetView(LoadView());
    return m_View;
}

std::shared_ptr<View> ViewController::LoadView()
{
    Screen* screen = Screen::Main();
    return std::make_shared<View>(screen != nullptr ? screen->Bounds() : Rect());
}

void ViewController::DismissViewController()
{
    // Moving the pointer out makes PresentedViewController null before the delegate is told, while
    // the local reference keeps the controller alive for that call.
    std::shared_ptr<ViewController> dismissed = std::move(m_Presented);
    if (dismissed != nullptr && dismissed->transitioningDelegate != nullptr)
        dismissed->transitioningDelegate->AnimationControllerForDismissedController(dismissed.get());
}

void ViewController::SetView(const std::shared_ptr<View>& view)
{
    m_View = view;
    // Window assigns m_RootOf. A view already directly in that window is not added a second time,
    // which would move it to the front.
    if (m_RootOf != nullptr && view != nullptr && view->Superview() != m_RootOf)
        m_RootOf->AddSubview(view);
}

uint32_t ViewController::SupportedInterfaceOrientations() const
{
    // Phones leave out upside down; pads support all four.
    return GetDeviceProfile().userInterfaceIdiom == 1 ? kOrientationMaskAll : kOrientationMaskAll & ~OrientationMaskBit(kOrientationPortraitUpsideDown);
}

int ViewController::InterfaceOrientation() const
{
    return Application::Shared().StatusBarOrientation();
}

void ViewController::SetNeedsUpdateOfHomeIndicatorAutoHidden()
{
    if (!HasNativeSelector("UIViewController", "setNeedsUpdateOfHomeIndicatorAutoHidden"))
        RaiseUnrecognizedSelector(ClassName(), "setNeedsUpdateOfHomeIndicatorAutoHidden");
    ++m_HomeIndicatorUpdates;
}

void ViewController::SetNeedsUpdateOfScreenEdgesDeferringSystemGestures()
{
    if (!HasNativeSelector("UIViewController", "setNeedsUpdateOfScreenEdgesDeferringSystemGestures"))
        RaiseUnrecognizedSelector(ClassName(), "setNeedsUpdateOfScreenEdgesDeferringSystemGestures");
    ++m_ScreenEdgesUpdates;
}

void ViewController::AttemptRotationToDeviceOrientation()
{
    Application::Shared().AttemptRotationToDeviceOrientation();
}
}
