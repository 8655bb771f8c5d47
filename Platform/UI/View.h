#pragma once

#include "Platform/Core/ClassRegistry.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/Touch.h"

#include <memory>
#include <string>
#include <vector>

namespace plat::ui
{
class Window;

// The layer behind a view; its class follows the view's layer class. Nothing is drawn.
class Layer
{
public:
    explicit Layer(std::string className)
        : m_ClassName(std::move(className)) {}
    const std::string& ClassName() const { return m_ClassName; }
    Rect bounds;
    double contentsScale = 1.0;
    Size drawableSize;
    bool framebufferOnly = true;

private:
    std::string m_ClassName;
};

// Autoresizing mask bits.
constexpr uint32_t kAutoresizingFlexibleWidth = 2;
constexpr uint32_t kAutoresizingFlexibleHeight = 16;

constexpr uint64_t kAccessibilityTraitAllowsDirectInteraction = 0x2000;

// A view: a rectangle in its superview, with subviews. Views are shared (strong references);
// the superview and window links are weak.
class View : public plat::Object, public std::enable_shared_from_this<View>
{
public:
    View() = default;
    explicit View(Rect frame);
    ~View() override;

    virtual const char* ClassName() const { return "UIView"; }
    // The class of the layer made for this view on first use.
    virtual std::string LayerClassName() const { return "CALayer"; }
    Layer* GetLayer();

    Rect Frame() const;
    void SetFrame(Rect frame);
    Rect Bounds() const { return m_Bounds; }
    void SetBounds(Rect bounds);
    Point Center() const { return m_Center; }
    void SetCenter(Point center) { m_Center = center; }
    AffineTransform Transform() const { return m_Transform; }
    void SetTransform(const AffineTransform& transform) { m_Transform = transform; }
    double ContentScaleFactor() const { return m_ContentScale; }
    void SetContentScaleFactor(double scale);

    uint32_t autoresizingMask = 0;
    bool autoresizesSubviews = true;
    bool hidden = false;
    bool userInteractionEnabled = true;
    bool multipleTouchEnabled = false;
    bool exclusiveTouch = false;
    bool isAccessibilityElement = false;
    uint64_t accessibilityTraits = 0;

    void AddSubview(const std::shared_ptr<View>& view);
    void RemoveFromSuperview();
    void BringSubviewToFront(const View* view);
    const std::vector<std::shared_ptr<View>>& Subviews() const { return m_Subviews; }
    View* Superview() const { return m_Superview; }
    // The window the view is in (the view itself for a window), or null.
    virtual Window* GetWindow() const;
    // The deepest visible, interactive view under a point given in this view's coordinates.
    View* HitTest(Point point);

    void SetNeedsLayout() { m_NeedsLayout = true; }
    bool NeedsLayout() const { return m_NeedsLayout; }
    // Lays out this view when needed, then its subviews.
    void LayoutIfNeeded();
    virtual void LayoutSubviews() {}

    // Safe-area insets; a view of a system without them has none to give (ClassRegistry's
    // "UIView safeAreaInsets"): the added method is used, else the call raises.
    EdgeInsets SafeAreaInsets() const;
    // The platform sets them (tests through the harness) and tells the view.
    void SetSystemSafeAreaInsets(const EdgeInsets& insets);
    virtual void SafeAreaInsetsDidChange() {}

    std::shared_ptr<View> SnapshotView(bool afterScreenUpdates);

    virtual void TouchesBegan(const TouchSet&, const Event&) {}
    virtual void TouchesMoved(const TouchSet&, const Event&) {}
    virtual void TouchesEnded(const TouchSet&, const Event&) {}
    virtual void TouchesCancelled(const TouchSet&, const Event&) {}

    // The platform-wide switch for view animations.
    static void SetAnimationsEnabled(bool enabled);
    static bool AreAnimationsEnabled();

private:
    void ResizeSubviews(Size old);

    Rect m_Bounds;
    Point m_Center;
    AffineTransform m_Transform;
    double m_ContentScale = 1.0;
    EdgeInsets m_SafeArea;
    std::unique_ptr<Layer> m_Layer;
    std::vector<std::shared_ptr<View>> m_Subviews;
    View* m_Superview = nullptr;
    bool m_NeedsLayout = true;
};

// A view showing an image (the image's path; nothing is drawn).
class ImageView : public View
{
public:
    using View::View;
    const char* ClassName() const override { return "UIImageView"; }
    std::string image;
};

// The spinning activity indicator.
class ActivityIndicatorView : public View
{
public:
    explicit ActivityIndicatorView(int style)
        : m_Style(style) {}
    const char* ClassName() const override { return "UIActivityIndicatorView"; }
    int Style() const { return m_Style; }
    void StartAnimating() { m_Animating = true; }
    void StopAnimating() { m_Animating = false; }
    bool IsAnimating() const { return m_Animating; }

private:
    int m_Style;
    bool m_Animating = false;
};
}
