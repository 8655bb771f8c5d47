/*
 * Keeps the engine, the view's layer and the main display's surface in step with the view's size,
 * scale and orientation. Layout reports the new size at once but only marks the surface as stale;
 * the rebuild follows when recreateRenderingSurfaceIfNeeded or didRotate is called. Both end in
 * recreateRenderingSurface, which hands the new buffers to the engine and renders one frame
 * without presenting it. The layer class is a shared static and has to be installed before a view
 * is made.
 */
#include "Classes/UI/ZizavView.h"

#include "Classes/RenderPluginDelegate.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Classes/Zizav/GlesHelper.h"
#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/UI/Screen.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"

namespace
{
// Shared by all rendering views; while it is empty, LayerClassName falls back to the platform
// view's own layer.
std::string s_LayerClass;

// Only the upper end is clamped: 7 becomes 1, 4 stays 4. Zero passes through, and
// willRotateToOrientation relies on that to recognise a missing start orientation.
int ClampToPortraitWhenInvalid(int orientation)
{
    return orientation >= 5 ? 1 : orientation;
}
}

std::string ZizavRenderingView::LayerClassName() const
{
    return s_LayerClass.empty() ? View::LayerClassName() : s_LayerClass;
}

void ZizavRenderingView::InitializeForAPI(int api)
{
    // Cleared first, so that a second call with an API that finds no layer class does not keep the
    // earlier one.
    s_LayerClass.clear();
    if (api == apiOpenGLES2 || api == apiOpenGLES3)
        s_LayerClass = "CAEAGLLayer";
    else if (api == apiMetal)
    {
        plat::Bundle* quartz = plat::Bundle::AtPath(plat::kQuartzCoreFramework);
        // The Metal layer is looked up at run time. If the framework is absent, does not load or
        // lacks the class, the name stays empty and the default layer is used.
        if (quartz != nullptr && quartz->Load())
        {
            if (const plat::ClassInfo* metalLayer = quartz->ClassNamed("CAMetalLayer"))
                s_LayerClass = metalLayer->name;
        }
    }
}

const std::string& ZizavRenderingView::layerClass()
{
    return s_LayerClass;
}

std::shared_ptr<ZizavView> ZizavView::initFromMainScreen()
{
    plat::ui::Screen* screen = plat::ui::Screen::Main();
    plat::ui::Rect frame = screen != nullptr ? screen->Bounds() : plat::ui::Rect();
    float scale = ScreenRenderingScale(screen);
    return initWithFrame(frame, scale);
}

std::shared_ptr<ZizavView> ZizavView::initWithFrame(const plat::ui::Rect& frame, double scale)
{
    // The constructor is protected, so make_shared cannot reach it.
    std::shared_ptr<ZizavView> view(new ZizavView(frame));
    view->initImpl(frame, scale);
    return view;
}

void ZizavView::initImpl(const plat::ui::Rect& frame, double scale)
{
    multipleTouchEnabled = true;
    exclusiveTouch = true;
    // The scale has to be set before onUpdateSurfaceSize, which reads it back to turn points into
    // pixels.
    SetContentScaleFactor(scale);
    isAccessibilityElement = true;
    accessibilityTraits = plat::ui::kAccessibilityTraitAllowsDirectInteraction;
    onUpdateSurfaceSize(frame.size);
    // With framebufferOnly off, the Metal layer's textures can also be read and sampled, not just
    // rendered to.
    if (ZizavSelectedRenderingAPI() == apiMetal)
        GetLayer()->framebufferOnly = false;
}

// Takes the size in points and remembers it for the comparison in LayoutSubviews. The engine gets
// whole pixels, fractions dropped, and its answer replaces the content orientation, since it may
// reject one that does not fit the size.
void ZizavView::onUpdateSurfaceSize(plat::ui::Size size)
{
    _surfaceSize.width = static_cast<float>(size.width);
    _surfaceSize.height = static_cast<float>(size.height);
    float scale = static_cast<float>(ContentScaleFactor());
    float pw = scale * static_cast<float>(size.width);
    float ph = scale * static_cast<float>(size.height);
    _curOrientation = EngineUpdateScreenSize(static_cast<uint32_t>(pw), static_cast<uint32_t>(ph), _curOrientation);
    reportSafeArea();
    if (ZizavSelectedRenderingAPI() == apiMetal)
        GetLayer()->drawableSize = plat::ui::Size {pw, ph};
}

// Reports the safe area as a pixel rectangle with its origin at the bottom left, which is why y is
// the bottom inset and not the top one. Before system 11.0 the insets stay zero and the whole view
// is reported.
void ZizavView::reportSafeArea()
{
    plat::ui::Size bounds = Bounds().size;
    plat::ui::EdgeInsets insets;
    if (IsSystemVersionAtLeast(kSystemVersion11_0))
        insets = SafeAreaInsets();
    double scale = ContentScaleFactor();
    double x = insets.left;
    double y = insets.bottom;
    double w = bounds.width - (insets.left + insets.right);
    double h = bounds.height - (insets.top + insets.bottom);
    // Insets larger than the view leave nothing, not a wrapped-around size.
    auto pixels = [scale](double points) { return points * scale > 0.0 ? static_cast<float>(static_cast<unsigned>(points * scale)) : 0.0f; };
    EngineUpdateSafeArea(pixels(x), pixels(y), pixels(w), pixels(h));
}

void ZizavView::SafeAreaInsetsDidChange()
{
    reportSafeArea();
}

void ZizavView::LayoutSubviews()
{
    plat::ui::Size size = Bounds().size;
    // Compare before onUpdateSurfaceSize, which overwrites _surfaceSize; afterwards the sizes
    // would match and the surface would never be marked.
    if (_surfaceSize.width != static_cast<float>(size.width) || _surfaceSize.height != static_cast<float>(size.height))
        _shouldRecreateView = true;
    onUpdateSurfaceSize(size);
    // A copy of the list, whose shared pointers keep the subviews alive even if a listener adds or
    // removes some during the loop.
    std::vector<std::shared_ptr<plat::ui::View>> subviews = Subviews();
    for (const auto& subview : subviews)
    {
        if (auto* listener = dynamic_cast<ZizavViewLayoutListener*>(subview.get()))
            listener->onZizavUpdateViewLayout();
    }
    ZizavRenderingView::LayoutSubviews();
}

RenderingSurfaceParams ZizavView::CurrentSurfaceParams()
{
    RenderingSurfaceParams params;
    params.msaaSampleCount = EngineGetQualityAntiAliasing(0);
    EngineGetRequestedRenderingSize(&params.renderW, &params.renderH);
    // Reduced to 0 or 1, because the value is later compared for equality with the surface's own
    // field.
    params.srgb = EngineIsLinearColorSpace() != 0 ? 1 : 0;
    params.wideColor = EngineIsWideColorGamut() ? 1 : 0;
    params.metalFramebufferOnly = EngineGetMetalFramebufferOnly();
    params.disableDepthAndStencil = GetDisableDepthAndStencilBuffers();
    params.useCVTextureCache = 0;
    return params;
}

// Compares the wanted settings with the existing surface and rebuilds on a difference.
// metalFramebufferOnly and useCVTextureCache are not compared, so a change in them alone waits for
// the next rebuild.
void ZizavView::recreateRenderingSurfaceIfNeeded()
{
    RenderingSurfaceParams wanted = CurrentSurfaceParams();
    const ZizavDisplaySurfaceBase* surface = SharedAppController != nullptr && SharedAppController->mainDisplay() != nullptr
                                                 ? SharedAppController->mainDisplay()->Surface()
                                                 : nullptr;
    // A missing surface counts as different. The sample count is ignored where msaaSupported is
    // false, so a request for anti-aliasing alone rebuilds nothing there.
    bool same = surface != nullptr && !_shouldRecreateView && static_cast<uint32_t>(wanted.renderW) == surface->targetWidth &&
                static_cast<uint32_t>(wanted.renderH) == surface->targetHeight && wanted.disableDepthAndStencil == surface->noDepthStencil &&
                (!msaaSupported || wanted.msaaSampleCount == surface->sampleCount) && wanted.srgb == surface->sRGB &&
                wanted.wideColor == surface->wideColor;
    if (!same)
        recreateRenderingSurface();
}

void ZizavView::recreateRenderingSurface()
{
    if (graphicsReady && SharedAppController != nullptr && SharedAppController->mainDisplay() != nullptr)
    {
        RenderingSurfaceParams params = CurrentSurfaceParams();
        RenderPluginDelegate* delegate = SharedAppController->renderDelegate();
        // The delegate gets the parameters by pointer before they are used, so it can change what
        // is built.
        if (delegate != nullptr)
            delegate->onBeforeMainDisplaySurfaceRecreate(&params);
        DisplayConnection* display = SharedAppController->mainDisplay();
        display->RecreateSurface(params);
        // Read the buffers after RecreateSurface, so the engine is given those of the new surface.
        EngineSetRenderingSurface(display->Surface()->engineColorBuffer, display->Surface()->engineDepthBuffer);
        if (delegate != nullptr)
            delegate->onAfterMainDisplaySurfaceRecreate();
        if (engineStarted)
        {
            // The frame fills the new surface while suppressPresent holds back its presentation;
            // didRotate then renders the one that is shown.
            suppressPresent = true;
            if (!EngineIsPaused())
                PerformFrame();
            suppressPresent = false;
        }
    }
    _shouldRecreateView = false;
}

void ZizavView::willRotateToOrientation(int to, int from)
{
    to = ClampToPortraitWhenInvalid(to);
    from = ClampToPortraitWhenInvalid(from);
    // Without a start orientation the content takes the target directly. Otherwise it turns by the
    // same transform as the interface: content 4 with a turn from 1 to 3 ends at 1.
    if (from == 0)
        _curOrientation = to;
    else
        _curOrientation = OrientationAfterTransform(_curOrientation, TransformBetweenOrientations(from, to));
}

void ZizavView::didRotate()
{
    // Set by a layout with a different size; a turn that keeps the size, such as a half turn,
    // needs no new surface.
    if (!_shouldRecreateView)
        return;
    recreateRenderingSurface();
    if (engineStarted && !EngineIsPaused())
        PerformFrame();
}

// The four touch methods pass the set and the event on unchanged and do not call the base view's
// versions.
void ZizavView::TouchesBegan(const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    EngineTouchesBegan(touches, event);
}

void ZizavView::TouchesMoved(const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    EngineTouchesMoved(touches, event);
}

void ZizavView::TouchesEnded(const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    EngineTouchesEnded(touches, event);
}

void ZizavView::TouchesCancelled(const plat::ui::TouchSet& touches, const plat::ui::Event& event)
{
    EngineTouchesCancelled(touches, event);
}
