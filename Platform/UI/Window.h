#pragma once

#include "Platform/UI/View.h"

#include <memory>
#include <vector>

namespace plat::ui
{
class Screen;
class ViewController;

// A gesture recogniser attached to a window; only its touch-delay setting matters here.
struct GestureRecognizer
{
    bool delaysTouchesBegan = true;
};

// A window: the top of a view hierarchy, shown on a screen, with one root view controller
// whose view it shows.
class Window : public View
{
public:
    explicit Window(Rect frame);
    ~Window() override;

    const char* ClassName() const override { return "UIWindow"; }
    Window* GetWindow() const override { return const_cast<Window*>(this); }

    // Shows the new root's view (when it has one) in place of the old root's. If the new root
    // does not support the current interface orientation, the interface turns to one it does.
    // Appearance callbacks run when the window is visible.
    void SetRootViewController(const std::shared_ptr<ViewController>& controller);
    ViewController* RootViewController() const { return m_Root.get(); }
    std::shared_ptr<ViewController> RootViewControllerPtr() const { return m_Root; }

    void MakeKeyAndVisible();
    bool IsKeyWindow() const;
    bool IsVisible() const { return m_Visible && !hidden; }
    void SetHidden(bool value);

    Screen* GetScreen() const { return m_Screen; }
    void SetScreen(Screen* screen) { m_Screen = screen; }

    void AddGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) { m_Recognizers.push_back(recognizer); }
    const std::vector<std::shared_ptr<GestureRecognizer>>& GestureRecognizers() const { return m_Recognizers; }

    // Lays out the root controller's view between its layout callbacks, then everything else.
    void LayoutPass();

private:
    std::shared_ptr<ViewController> m_Root;
    Screen* m_Screen = nullptr;
    bool m_Visible = false;
    std::vector<std::shared_ptr<GestureRecognizer>> m_Recognizers;
};
}
