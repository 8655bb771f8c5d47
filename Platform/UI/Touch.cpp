#include "Platform/UI/Touch.h"

#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

namespace plat::ui
{
namespace
{
// A window point in a view's coordinates: frames nest from the window down to the view.
Point InView(Point point, const View* view)
{
    if (view == nullptr || view->GetWindow() == view)
        return point;
    Point parent = InView(point, view->Superview());
    Rect frame = view->Frame();
    return Point {parent.x - frame.origin.x + view->Bounds().origin.x, parent.y - frame.origin.y + view->Bounds().origin.y};
}
}

Point Touch::LocationInView(const View* view) const
{
    return InView(m_Location, view);
}

Point Touch::PreviousLocationInView(const View* view) const
{
    return InView(m_Previous, view);
}
}
