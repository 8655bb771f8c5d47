#pragma once

#include "Classes/UI/ZizavViewControllerBase.h"
#include "Platform/UI/View.h"

#include <memory>
#include <string>
#include <vector>

namespace plat::ui
{
class Window;
}

// The still launch screen between launch and the first rendered frame.
class SplashScreen : public plat::ui::ImageView
{
public:
    using ImageView::ImageView;
    const char* ClassName() const override { return "SplashScreen"; }
    static SplashScreen* Instance();

    // Tells the engine the screen size and shows the launch interface or image for the
    // orientation.
    void updateOrientation(int orientation);
    void LayoutSubviews() override;
    void FreeSubviews();

    plat::ui::ImageView* imageView() const { return m_ImageView.get(); }
    plat::ui::View* xibView() const { return m_XibView.get(); }
    // The launch images tried for an orientation on this device, in order.
    static std::vector<std::string> LaunchImageNames(int orientation);

private:
    std::shared_ptr<plat::ui::ImageView> m_ImageView;
    std::shared_ptr<plat::ui::View> m_XibView;
};

class SplashScreenController : public ZizavViewControllerBase
{
public:
    SplashScreenController();
    const char* ClassName() const override { return "SplashScreenController"; }
    static plat::ui::ViewController* Instance();

    void create(plat::ui::Window* window);
    bool ShouldAutorotate() const override { return true; }
    uint32_t SupportedInterfaceOrientations() const override;

protected:
    std::vector<const char*> RotationClasses() const override { return {"SplashScreenController", "ZizavViewControllerBase"}; }
};

void ShowSplashScreen(plat::ui::Window* window);
void HideSplashScreen();

// What the splash decided for this device (tests).
bool SplashUsesNib();
bool SplashRotates();
int SplashOrientation();
// Back to the state at process start (tests).
void ResetSplashScreenState();
