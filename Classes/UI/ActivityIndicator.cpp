#include "Classes/UI/ActivityIndicator.h"

#include "Platform/UI/Screen.h"

namespace
{
std::shared_ptr<ActivityIndicator> SplashIndicator;
}

void ActivityIndicator::show(plat::ui::View* parent)
{
    _parent = parent != nullptr ? parent->shared_from_this() : nullptr;
    if (_parent != nullptr)
        _parent->AddSubview(shared_from_this());
    StartAnimating();
}

void ActivityIndicator::LayoutSubviews()
{
    plat::ui::Rect bounds = _parent != nullptr ? _parent->Bounds() : plat::ui::Rect();
    SetCenter(plat::ui::Point {bounds.size.width / 2.0, bounds.size.height / 2.0});
}

void ShowActivityIndicator(plat::ui::View* parent, int style)
{
    if (style < 0 || SplashIndicator != nullptr)
        return;
    SplashIndicator = std::make_shared<ActivityIndicator>(style);
    plat::ui::Screen* screen = plat::ui::Screen::Main();
    SplashIndicator->SetContentScaleFactor(screen != nullptr ? screen->Scale() : 1.0);
    SplashIndicator->show(parent);
}

void HideActivityIndicator()
{
    if (SplashIndicator == nullptr)
        return;
    SplashIndicator->StopAnimating();
    SplashIndicator->RemoveFromSuperview();
    SplashIndicator.reset();
}

ActivityIndicator* CurrentActivityIndicator()
{
    return SplashIndicator.get();
}
