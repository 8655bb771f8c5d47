#pragma once

#include "Platform/UI/View.h"

#include <memory>

// The spinning indicator over the splash screen, centred in its parent.
class ActivityIndicator : public plat::ui::ActivityIndicatorView
{
public:
    using ActivityIndicatorView::ActivityIndicatorView;
    void show(plat::ui::View* parent);
    void LayoutSubviews() override;

private:
    std::shared_ptr<plat::ui::View> _parent;
};

// Shows the indicator when the style is 0 or more and none is shown yet.
void ShowActivityIndicator(plat::ui::View* parent, int style);
void HideActivityIndicator();
// The indicator shown, or null.
ActivityIndicator* CurrentActivityIndicator();
