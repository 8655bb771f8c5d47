#pragma once

#include "Platform/UI/View.h"

#include <string>

namespace mln::ads
{
// The close control over a full-screen page: where it is and what it shows.
class AdsCloseButton : public plat::ui::View
{
public:
    AdsCloseButton()
        : View(plat::ui::Rect {})
    {
    }
    const char* ClassName() const override { return "UIButton"; }
    // Empty for an invisible tap area (the page draws its own close control).
    std::string normalImage;
    std::string highlightedImage;
    // Top, left, bottom, right.
    double imageInsets[4] = {0, 0, 0, 0};
    double alpha = 1.0;
};
}
