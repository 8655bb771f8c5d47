/*
 * Shows the launch screen in a window until HideSplashScreen removes it. ShowSplashScreen prefers
 * a launch storyboard; otherwise a SplashScreenController reads the supported orientations,
 * decides between nib and image and between rotating and fixed, and builds the view. A rotating
 * splash gets new content for each orientation, while a fixed one is turned back after the
 * interface rotates. The view, the controller and these decisions are held in file-level variables
 * that the rotation handlers also read, so they must be set before the window can rotate.
 */
#include "Classes/UI/SplashScreen.h"

#include "Classes/SystemVersionFlags.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Platform/Core/storage/Bundle.h"
#include "Platform/UI/Device.h"
#include "Platform/UI/Resources.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Window.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/PlatformFiles.h"

#include <cstdio>
#include <cstring>

namespace
{
// Stays null when a storyboard supplies the launch screen, so each use outside create checks it
// first.
std::shared_ptr<SplashScreen> SplashView;
std::shared_ptr<plat::ui::ViewController> SplashController;
// The four flags start as the bundle's supported orientations; create may then clear some to pin a
// fixed splash.
bool s_Portrait = false;
bool s_PortraitUpsideDown = false;
bool s_LandscapeRight = false;
bool s_LandscapeLeft = false;
bool splashUsesNib = false;
bool splashRotates = false;
// The orientation a fixed splash is held at; a rotating one follows the interface instead.
int splashOrientation = 1;

// A negative idiom is treated as 0, the phone.
int Idiom()
{
    int idiom = plat::ui::Device::Current().UserInterfaceIdiom();
    return idiom < 0 ? 0 : idiom;
}

plat::ui::Size MainScreenSize()
{
    plat::ui::Screen* screen = plat::ui::Screen::Main();
    return screen != nullptr ? screen->Bounds().size : plat::ui::Size();
}

bool HasStoryboard()
{
    return plat::Bundle::Main().PathForResource("LaunchScreen", "storyboardc").has_value();
}

// The buffer holds 127 characters and longer text is cut. Formats may use fewer than three
// strings, as surplus arguments are ignored.
std::string Format(const char* format, const char* a, const char* b = "", const char* c = "")
{
    char text[128];
    snprintf(text, sizeof(text), format, a, b, c);
    return text;
}

// Prefers the suffix of the requested orientation, but only if the bundle supports that family.
// Orientation 1 in a landscape-only bundle gives "-Landscape", and so does a bundle that lists no
// orientation.
const char* OrientationSuffix(int orientation)
{
    bool portrait = s_Portrait || s_PortraitUpsideDown;
    bool landscape = s_LandscapeRight || s_LandscapeLeft;
    if ((orientation == 1 || orientation == 2) && portrait)
        return "-Portrait";
    if ((orientation == 3 || orientation == 4) && landscape)
        return "-Landscape";
    return portrait ? "-Portrait" : "-Landscape";
}

std::optional<plat::ui::Image> FindLaunchImage(const std::vector<std::string>& names)
{
    // The first pass tries every name as a named image, so a general named image wins over a loose
    // file with a more specific name.
    for (const std::string& name : names)
    {
        if (std::optional<plat::ui::Image> image = plat::ui::Image::Named(name))
            return image;
    }
    for (const std::string& name : names)
    {
        if (std::optional<plat::ui::Image> image = plat::ui::Image::Named(name))
            return image;
        // Second pass: the name failed again as a named image, so a png file in the bundle is
        // tried before the next name.
        if (std::optional<std::string> path = plat::Bundle::Main().PathForResource(name, "png"))
        {
            if (std::optional<plat::ui::Image> image = plat::ui::Image::WithContentsOfFile(*path))
                return image;
        }
    }
    return std::nullopt;
}

void SplashViewWillTransitionToSize(plat::ui::ViewController* self, plat::ui::Size size, plat::ui::TransitionCoordinator* coordinator)
{
    // Without a coordinator the zero transform reads as an angle of 0, and the orientation stays
    // as it is.
    plat::ui::AffineTransform target = coordinator != nullptr ? coordinator->TargetTransform() : plat::ui::AffineTransform {0, 0, 0, 0, 0, 0};
    // The controller still shows the old orientation here, so the new one is derived by adding the
    // transition's turn.
    int to = OrientationAfterTransform(ClampOrientation(ViewControllerInterfaceOrientation(self)), target);
    if (splashRotates && SplashView != nullptr)
        SplashView->updateOrientation(to);
    if (coordinator != nullptr)
    {
        coordinator->AnimateAlongsideTransition(nullptr, [self] {
            // The view is checked again because the splash may have been hidden by the time this
            // runs.
            if (!splashRotates && SplashView != nullptr)
                ApplyOrientationTransform(self, SplashView.get(), splashOrientation);
        });
    }
    // The cast requires that this handler is installed only on controllers derived from
    // ZizavViewControllerBase.
    static_cast<ZizavViewControllerBase*>(self)->PlatformViewWillTransitionToSize(size, coordinator);
}

void SplashWillRotateToInterfaceOrientation(plat::ui::ViewController* self, int orientation, double duration)
{
    // The target orientation is passed in directly, so no transform is needed; an automatic value
    // of 5 becomes 1.
    if (splashRotates && SplashView != nullptr)
        SplashView->updateOrientation(ClampOrientation(orientation));
    static_cast<ZizavViewControllerBase*>(self)->PlatformWillRotateToInterfaceOrientation(orientation, duration);
}

void SplashDidRotateFromInterfaceOrientation(plat::ui::ViewController* self, int fromOrientation)
{
    // The rotation has turned the fixed splash along with the interface, so its own orientation is
    // applied again.
    if (!splashRotates && SplashView != nullptr)
        ApplyOrientationTransform(self, SplashView.get(), splashOrientation);
    static_cast<ZizavViewControllerBase*>(self)->PlatformDidRotateFromInterfaceOrientation(fromOrientation);
}
}

SplashScreen* SplashScreen::Instance()
{
    return SplashView.get();
}

// Lists names from the most specific to the plainest, and FindLaunchImage takes them in that
// order. Without a screen, size and scale are 0, so a phone gets just "LaunchImage".
std::vector<std::string> SplashScreen::LaunchImageNames(int orientation)
{
    plat::ui::Screen* screen = plat::ui::Screen::Main();
    plat::ui::Size size = MainScreenSize();
    double w = size.width;
    double h = size.height;
    double k = screen != nullptr ? screen->Scale() : 0.0;
    // The fifth fixed version flag (7.0) is always set.
    const char* p = IsSystemVersion7OrNewer() ? "-700" : "";
    const char* q = OrientationSuffix(orientation);
    std::vector<std::string> names;
    if (Idiom() == 1)
    {
        // On a portrait tablet with scale 2 this gives "LaunchImage-700-Portrait@2x~ipad" when the
        // 7.0 flag is set.
        names.push_back(Format("LaunchImage%s%s%s~ipad", p, q, k > 1.0 ? "@2x" : ""));
        names.push_back("LaunchImage");
        return names;
    }
    // Either side may match, so the size class is found in portrait and landscape alike.
    if (w == 568.0 || h == 568.0)
    {
        names.push_back(Format("LaunchImage%s-568h@2x", p));
        names.push_back("LaunchImage~568h");
    }
    else if (w == 667.0 || h == 667.0)
    {
        // Below the usual scale of this size, the name without a scale suffix is tried first.
        if (k < 2.0)
            names.push_back("LaunchImage-800-667h");
        names.push_back("LaunchImage-800-667h@2x");
        names.push_back("LaunchImage~667h");
    }
    else if (w == 736.0 || h == 736.0)
    {
        if (k < 3.0)
            names.push_back(Format("LaunchImage-800%s-736h", q));
        // In landscape at scale 3 the list is "LaunchImage-800-Landscape-736h@3x",
        // "LaunchImage~736h", "LaunchImage@2x", "LaunchImage".
        names.push_back(Format("LaunchImage-800%s-736h@3x", q));
        names.push_back("LaunchImage~736h");
    }
    else if (w == 812.0 || h == 812.0)
    {
        if (k < 3.0)
            names.push_back(Format("LaunchImage-1100%s-2436h", q));
        names.push_back(Format("LaunchImage-1100%s-2436h@3x", q));
    }
    if (k > 1.0)
        names.push_back("LaunchImage@2x");
    names.push_back("LaunchImage");
    return names;
}

// Reports the new size to the engine and then picks content for the orientation. The report comes
// first because the storyboard and nib cases return early.
void SplashScreen::updateOrientation(int orientation)
{
    float scale = ScreenRenderingScale(plat::ui::Screen::Main());
    plat::ui::Size bounds = Bounds().size;
    // The engine gets pixels: 375 by 667 points at scale 2 become 750 by 1334, with any fraction
    // cut off.
    EngineUpdateScreenSize(static_cast<uint32_t>(bounds.width * scale), static_cast<uint32_t>(bounds.height * scale), orientation);
    if (HasStoryboard())
        return;
    int idiom = Idiom();
    const char* nibName = idiom == 1 ? "LaunchScreen-iPad" : idiom == 0 ? "LaunchScreen-iPhone"
                                                                        : nullptr;
    if (nibName != nullptr && plat::Bundle::Main().PathForResource(nibName, "nib") && splashUsesNib)
    {
        // The nib is loaded once and kept for later rotations; LayoutSubviews adapts its size.
        if (m_XibView == nullptr)
        {
            std::vector<std::shared_ptr<plat::ui::View>> objects = plat::ui::LoadNib(nibName, plat::Bundle::Main());
            if (!objects.empty())
            {
                m_XibView = objects.front();
                AddSubview(m_XibView);
            }
        }
        // Returns even if the nib held no objects, so a nib splash does not fall back to an image.
        return;
    }
    std::optional<plat::ui::Image> image = FindLaunchImage(LaunchImageNames(orientation));
    // When no image is found, the one already showing stays.
    if (!image)
        return;
    // The existing image view is reused, so repeated rotations do not stack up subviews.
    if (m_ImageView != nullptr)
        m_ImageView->image = image->path;
    else
    {
        m_ImageView = std::make_shared<plat::ui::ImageView>(Bounds());
        m_ImageView->image = image->path;
        AddSubview(m_ImageView);
    }
}

void SplashScreen::LayoutSubviews()
{
    // The nib view takes precedence over the image, and whichever exists fills the bounds,
    // including after the sides were swapped.
    plat::ui::View* content = m_XibView != nullptr ? m_XibView.get() : m_ImageView.get();
    if (content != nullptr)
        content->SetFrame(Bounds());
}

// Drops this view's own references; from then on LayoutSubviews has nothing to place.
void SplashScreen::FreeSubviews()
{
    m_ImageView.reset();
    m_XibView.reset();
}

SplashScreenController::SplashScreenController()
{
    // Routes the controller's rotation events to the three functions above, which work on the
    // shared splash state.
    InstallRotationHandlers("SplashScreenController",
        RotationHandlers {SplashViewWillTransitionToSize, SplashWillRotateToInterfaceOrientation, SplashDidRotateFromInterfaceOrientation});
}

plat::ui::ViewController* SplashScreenController::Instance()
{
    return SplashController.get();
}

// Uses bit n for orientation n, like EnabledOrientationsMask. It reflects the flags after create
// has narrowed them, so a fixed splash with portrait and landscape support reports no landscape
// bits.
uint32_t SplashScreenController::SupportedInterfaceOrientations() const
{
    uint32_t mask = 0;
    if (s_Portrait)
        mask |= 2;
    if (s_PortraitUpsideDown)
        mask |= 4;
    if (s_LandscapeRight)
        mask |= 8;
    if (s_LandscapeLeft)
        mask |= 16;
    return mask;
}

// Decides how the splash behaves, builds its view and puts it in the window. The caller must
// already own this controller through a shared pointer and have stored it in SplashController.
void SplashScreenController::create(plat::ui::Window* window)
{
    plat::PropertyValue orientations = plat::Bundle::Main().InfoValue("UISupportedInterfaceOrientations");
    auto supports = [&orientations](const char* name) {
        const plat::PropertyValue::Array* list = orientations.AsArray();
        // A missing or differently typed bundle entry counts as no supported orientation.
        if (list == nullptr)
            return false;
        for (const plat::PropertyValue& entry : *list)
        {
            if (entry.AsString() != nullptr && *entry.AsString() == name)
                return true;
        }
        return false;
    };
    s_Portrait = supports("UIInterfaceOrientationPortrait");
    s_PortraitUpsideDown = supports("UIInterfaceOrientationPortraitUpsideDown");
    s_LandscapeRight = supports("UIInterfaceOrientationLandscapeRight");
    s_LandscapeLeft = supports("UIInterfaceOrientationLandscapeLeft");

    int idiom = Idiom();
    plat::ui::Size size = MainScreenSize();
    double w = size.width;
    double h = size.height;
    // The splash follows rotation on 736-point screens, on any idiom other than the phone, and
    // from system 11.0 on; otherwise it is fixed.
    splashRotates = w == 736.0 || h == 736.0 || idiom != 0 || IsSystemVersionAtLeast(kSystemVersion11_0);
    const char* storyboard = LaunchStoryboardName();
    // The null check has to precede strcmp. The nib counts only if the launch storyboard name
    // matches the one for this idiom exactly.
    splashUsesNib = IsSystemVersionAtLeast(kSystemVersion8_0) && storyboard != nullptr &&
                    strcmp(storyboard, idiom != 0 ? "LaunchScreen-iPad" : "LaunchScreen-iPhone") == 0;
    bool portrait = s_Portrait || s_PortraitUpsideDown;
    // An image splash is held in portrait; a nib splash takes landscape right if the bundle
    // supports no portrait. The code below may still change that to landscape left.
    splashOrientation = !splashUsesNib ? 1 : portrait ? 1
                                                      : 3;

    plat::ui::Screen* screen = plat::ui::Screen::Main();
    SplashView = std::make_shared<SplashScreen>(screen != nullptr ? screen->Bounds() : plat::ui::Rect());
    SplashView->SetContentScaleFactor(screen != nullptr ? screen->Scale() : 1.0);
    if (splashRotates)
    {
        SplashView->autoresizingMask = plat::ui::kAutoresizingFlexibleWidth | plat::ui::kAutoresizingFlexibleHeight;
        SplashView->autoresizesSubviews = true;
    }
    else
    {
        // A fixed splash can keep one family only, and portrait wins.
        if (portrait)
            s_LandscapeRight = s_LandscapeLeft = false;
        // If both landscape sides are supported, right is kept and the orientation stays 3; with
        // left alone it becomes 4.
        if (s_LandscapeLeft && splashUsesNib)
        {
            if (s_LandscapeRight)
                s_LandscapeLeft = false;
            else
                splashOrientation = 4;
        }
    }

    // Needs an existing shared owner, which ShowSplashScreen provides through make_shared.
    std::shared_ptr<plat::ui::ViewController> self = shared_from_this();
    window->SetRootViewController(self);
    SetView(SplashView);
    window->AddSubview(SplashView);
    window->BringSubviewToFront(SplashView.get());

    // Read after the view has entered the window; before that there is no coordinate space, and
    // the answer would be 1 on 8.0 and later.
    int orientation = ClampOrientation(ViewControllerInterfaceOrientation(this));
    SplashView->updateOrientation(orientation);
    int apply = splashRotates ? orientation : splashOrientation;
    // The main image names for these sizes carry no orientation suffix, so one image serves all
    // orientations and the view is held in portrait.
    if (splashRotates && idiom != 1 && !splashUsesNib && (w == 568.0 || h == 568.0 || w == 667.0 || h == 667.0))
        apply = 1;
    // Uses the shared pointer rather than this object, so SplashController must be set before
    // create is called.
    ApplyOrientationTransform(SplashController.get(), SplashView.get(), apply);
}

void ShowSplashScreen(plat::ui::Window* window)
{
    if (std::unique_ptr<plat::ui::Storyboard> storyboard = plat::ui::Storyboard::Load("LaunchScreen", plat::Bundle::Main()))
    {
        // The storyboard brings its own controller, so create does not run and the splash flags
        // keep their previous values.
        SplashController = storyboard->InstantiateInitialViewController();
        window->SetRootViewController(SplashController);
    }
    else
    {
        auto controller = std::make_shared<SplashScreenController>();
        // Stored before create, which reads it at its end.
        SplashController = controller;
        controller->create(window);
    }
    window->MakeKeyAndVisible();
}

// Can be called repeatedly: with no splash left it just resets empty pointers. In the storyboard
// case there is no SplashView, so only the controller reference is dropped.
void HideSplashScreen()
{
    if (SplashView != nullptr)
    {
        // The view leaves its parent while the reference still holds it; the reset below lets go
        // of it.
        SplashView->RemoveFromSuperview();
        SplashView->FreeSubviews();
    }
    SplashView.reset();
    SplashController.reset();
}

// Keeps its answer after HideSplashScreen, which does not touch the decision flags.
bool SplashUsesNib()
{
    return splashUsesNib;
}

bool SplashRotates()
{
    return splashRotates;
}

int SplashOrientation()
{
    return splashOrientation;
}

// Returns all file-level state to its starting values. Unlike HideSplashScreen, it does not take
// the view out of its window.
void ResetSplashScreenState()
{
    SplashView.reset();
    SplashController.reset();
    s_Portrait = s_PortraitUpsideDown = s_LandscapeRight = s_LandscapeLeft = false;
    splashUsesNib = false;
    splashRotates = false;
    splashOrientation = 1;
}
