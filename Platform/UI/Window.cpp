/*
 * Ties a root view controller to the top of a view tree and runs its appearance callbacks as the
 * window is shown, hidden or given another root. The controller's m_Appeared flag keeps those
 * callbacks from repeating for a root that is already on show. The window is registered with the
 * application from construction to destruction, and a layout pass wraps the root's layout
 * callbacks around the ordinary view layout.
 */
#include "Platform/UI/Window.h"

#include "Platform/UI/Application.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ViewController.h"

namespace plat::ui
{
Window::Window(Rect frame)
    : View(frame)
{
    m_Screen = Screen::Main();
    Application::Shared().AddWindow(this);
}

Window::~Window()
{
    if (m_Root != nullptr)
        m_Root->m_RootOf = nullptr;
    Application::Shared().RemoveWindow(this);
}

void Window::SetRootViewController(const std::shared_ptr<ViewController>& controller)
{
    if (controller == m_Root)
        return;
    // Holds the old root through its last callback; m_Root may have been its only owner.
    std::shared_ptr<ViewController> old = m_Root;
    bool visible = IsVisible();
    if (old != nullptr)
    {
        if (visible && old->m_Appeared)
            old->ViewWillDisappear(false);
        old->m_RootOf = nullptr;
    }
    m_Root = controller;
    if (controller != nullptr)
    {
        controller->m_RootOf = this;
        if (visible)
            controller->ViewWillAppear(false);
        // An unloaded view is not forced to load here; SetView adds it through m_RootOf when it is
        // first asked for.
        if (controller->IsViewLoaded())
        {
            View* view = controller->GetView();
            if (view->Superview() != this)
                AddSubview(controller->ViewPtr());
            view->SetFrame(Bounds());
        }
    }
    if (old != nullptr && visible && old->m_Appeared)
    {
        old->m_Appeared = false;
        old->ViewDidDisappear(false);
    }
    if (controller != nullptr)
    {
        // A root that does not support the interface's orientation turns it to one it does.
        Application& app = Application::Shared();
        if (app.KeyWindow() == this || app.KeyWindow() == nullptr)
        {
            uint32_t mask = app.AllowedMask(this);
            int current = app.StatusBarOrientation();
            if (mask != 0 && (mask & OrientationMaskBit(current)) == 0)
            {
                int device = app.DeviceOrientation();
                // The device's orientation wins if the mask has it; otherwise the loop takes the
                // first allowed one in numeric order, with 0 meaning none chosen yet.
                int to = (mask & OrientationMaskBit(device)) != 0 ? device : 0;
                for (int o = kOrientationPortrait; to == 0 && o <= kOrientationLandscapeLeft; ++o)
                {
                    if ((mask & OrientationMaskBit(o)) != 0)
                        to = o;
                }
                app.SetStatusBarOrientation(to);
            }
        }
        // Uses the visibility read at the start, so this pairs with the ViewWillAppear above.
        if (visible)
        {
            controller->m_Appeared = true;
            controller->ViewDidAppear(false);
        }
    }
    SetNeedsLayout();
}

void Window::MakeKeyAndVisible()
{
    bool wasVisible = IsVisible();
    m_Visible = true;
    hidden = false;
    Application::Shared().MakeKey(this);
    // Calling this on a window already showing makes it key again without repeating the callbacks.
    if (!wasVisible && m_Root != nullptr && !m_Root->m_Appeared)
    {
        m_Root->ViewWillAppear(false);
        m_Root->m_Appeared = true;
        m_Root->ViewDidAppear(false);
    }
}

bool Window::IsKeyWindow() const
{
    return Application::Shared().KeyWindow() == this;
}

void Window::SetHidden(bool value)
{
    bool wasVisible = IsVisible();
    hidden = value;
    // With m_Visible cleared, a later SetHidden(false) does not show the window; MakeKeyAndVisible
    // does.
    if (value)
        m_Visible = false;
    if (wasVisible && value && m_Root != nullptr && m_Root->m_Appeared)
    {
        m_Root->ViewWillDisappear(false);
        m_Root->m_Appeared = false;
        m_Root->ViewDidDisappear(false);
    }
}

void Window::LayoutPass()
{
    std::shared_ptr<ViewController> root = m_Root;
    View* rootView = root != nullptr && root->IsViewLoaded() ? root->GetView() : nullptr;
    // Read before LayoutIfNeeded clears the flag, so both callbacks run or neither does.
    bool rootNeedsLayout = rootView != nullptr && rootView->NeedsLayout();
    if (rootNeedsLayout)
        root->ViewWillLayoutSubviews();
    LayoutIfNeeded();
    if (rootNeedsLayout)
        root->ViewDidLayoutSubviews();
}
}
