/*
 * Stores a view's geometry as a centre, bounds and transform, and derives the frame from them.
 * Size changes pass through SetBounds, which updates the layer, marks the view for layout and
 * stretches flexible subviews, whose own SetFrame carries the change further down. Parents own
 * their children while children point back with a raw pointer, so adding, removing and destroying
 * keep both sides in step. The last subview in the list is the front one and is hit first.
 */
#include "Platform/UI/View.h"

#include "Platform/Core/ClassRegistry.h"
#include "Platform/UI/Selectors.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace plat::ui
{
namespace
{
std::atomic<bool> s_AnimationsEnabled {true};
}

View::View(Rect frame)
{
    SetFrame(frame);
}

View::~View()
{
    // Subviews held elsewhere outlive their parent, so their back pointers are cleared before it
    // goes.
    for (const auto& subview : m_Subviews)
        subview->m_Superview = nullptr;
}

Layer* View::GetLayer()
{
    // The setters copy bounds and scale to the layer only once it exists, so the current values
    // are seeded here.
    if (m_Layer == nullptr)
    {
        m_Layer = std::make_unique<Layer>(LayerClassName());
        m_Layer->bounds = m_Bounds;
        m_Layer->contentsScale = m_ContentScale;
    }
    return m_Layer.get();
}

Rect View::Frame() const
{
    // The bounding box of the transformed bounds around the centre.
    double w = m_Bounds.size.width;
    double h = m_Bounds.size.height;
    // A quarter turn (a 0, b 1, c -1, d 0) of 100 by 50 gives fw 50 and fh 100, around the same
    // centre.
    double fw = std::fabs(w * m_Transform.a) + std::fabs(h * m_Transform.c);
    double fh = std::fabs(w * m_Transform.b) + std::fabs(h * m_Transform.d);
    return Rect {{m_Center.x - fw / 2.0, m_Center.y - fh / 2.0}, {fw, fh}};
}

void View::SetFrame(Rect frame)
{
    m_Center = frame.Center();
    SetBounds(Rect {m_Bounds.origin, frame.size});
}

void View::SetBounds(Rect bounds)
{
    Size old = m_Bounds.size;
    m_Bounds = bounds;
    if (m_Layer != nullptr)
        m_Layer->bounds = bounds;
    if (old != bounds.size)
    {
        m_NeedsLayout = true;
        ResizeSubviews(old);
    }
}

void View::ResizeSubviews(Size old)
{
    if (!autoresizesSubviews)
        return;
    double dw = m_Bounds.size.width - old.width;
    double dh = m_Bounds.size.height - old.height;
    for (const auto& subview : m_Subviews)
    {
        // A flexible side takes the whole growth and the origin stays: when the parent goes from
        // 100 to 140 wide, a 50 wide subview becomes 90.
        Rect frame = subview->Frame();
        bool changed = false;
        if ((subview->autoresizingMask & kAutoresizingFlexibleWidth) != 0 && dw != 0.0)
        {
            frame.size.width += dw;
            changed = true;
        }
        if ((subview->autoresizingMask & kAutoresizingFlexibleHeight) != 0 && dh != 0.0)
        {
            frame.size.height += dh;
            changed = true;
        }
        if (changed)
            subview->SetFrame(frame);
    }
}

void View::SetContentScaleFactor(double scale)
{
    m_ContentScale = scale;
    if (m_Layer != nullptr)
        m_Layer->contentsScale = scale;
}

void View::AddSubview(const std::shared_ptr<View>& view)
{
    if (view == nullptr || view.get() == this)
        return;
    // The argument may be the very reference stored in the old parent's list, which the removal
    // erases; the copy keeps the view alive. Adding a view to its present parent again moves it to
    // the front.
    std::shared_ptr<View> keep = view;
    if (view->m_Superview != nullptr)
        view->RemoveFromSuperview();
    view->m_Superview = this;
    m_Subviews.push_back(keep);
    m_NeedsLayout = true;
}

void View::RemoveFromSuperview()
{
    View* parent = m_Superview;
    if (parent == nullptr)
        return;
    m_Superview = nullptr;
    auto& siblings = parent->m_Subviews;
    auto found = std::find_if(siblings.begin(), siblings.end(), [this](const auto& v) { return v.get() == this; });
    if (found != siblings.end())
    {
        // The parent's reference may be the last one: erase after leaving this frame's uses.
        std::shared_ptr<View> last = std::move(*found);
        siblings.erase(found);
    }
}

void View::BringSubviewToFront(const View* view)
{
    auto found = std::find_if(m_Subviews.begin(), m_Subviews.end(), [view](const auto& v) { return v.get() == view; });
    if (found == m_Subviews.end())
        return;
    std::shared_ptr<View> moved = *found;
    m_Subviews.erase(found);
    m_Subviews.push_back(moved);
}

Window* View::GetWindow() const
{
    const View* top = this;
    while (top->m_Superview != nullptr)
        top = top->m_Superview;
    // The virtual call lets a window at the top answer with itself; a plain view at the top gives
    // null here instead of calling itself forever.
    return top == this ? nullptr : top->GetWindow();
}

View* View::HitTest(Point point)
{
    if (hidden || !userInteractionEnabled || !Rect {m_Bounds.origin, m_Bounds.size}.Contains(point))
        return nullptr;
    for (auto it = m_Subviews.rbegin(); it != m_Subviews.rend(); ++it)
    {
        View* child = it->get();
        Rect frame = child->Frame();
        // With a child frame at (10, 20) and child bounds at (0, 0), the point (30, 50) becomes
        // (20, 30).
        Point inChild {point.x - frame.origin.x + child->m_Bounds.origin.x, point.y - frame.origin.y + child->m_Bounds.origin.y};
        if (View* hit = child->HitTest(inChild))
            return hit;
    }
    return this;
}

void View::LayoutIfNeeded()
{
    if (m_NeedsLayout)
    {
        // Cleared first, so a request made inside LayoutSubviews stays set for the next pass.
        m_NeedsLayout = false;
        LayoutSubviews();
    }
    // Layout code may add or remove subviews; the copy keeps the loop and its views valid.
    std::vector<std::shared_ptr<View>> subviews = m_Subviews;
    for (const auto& subview : subviews)
        subview->LayoutIfNeeded();
}

EdgeInsets View::SafeAreaInsets() const
{
    if (HasNativeSelector("UIView", "safeAreaInsets"))
        return m_SafeArea;
    if (void* method = plat::FindAddedMethod("UIView", "safeAreaInsets"))
        return reinterpret_cast<EdgeInsets (*)(const View*)>(method)(this);
    RaiseUnrecognizedSelector("UIView", "safeAreaInsets");
}

void View::SetSystemSafeAreaInsets(const EdgeInsets& insets)
{
    if (insets == m_SafeArea)
        return;
    m_SafeArea = insets;
    SafeAreaInsetsDidChange();
}

std::shared_ptr<View> View::SnapshotView(bool)
{
    return std::make_shared<View>(Frame());
}

void View::SetAnimationsEnabled(bool enabled)
{
    s_AnimationsEnabled.store(enabled);
}

bool View::AreAnimationsEnabled()
{
    return s_AnimationsEnabled.load();
}
}
