#pragma once

#include "Platform/UI/View.h"

#include <memory>
#include <string>

struct RenderingSurfaceParams;

// A view whose layer class follows the chosen rendering API.
class ZizavRenderingView : public plat::ui::View
{
public:
    using View::View;
    const char* ClassName() const override { return "ZizavRenderingView"; }
    std::string LayerClassName() const override;

    // Installs the layer class for the API: the OpenGL ES layer for 2 and 3, the QuartzCore
    // framework's "CAMetalLayer" for 4. Called once at launch, before any view is made.
    static void InitializeForAPI(int api);
    // The installed layer class; empty until InitializeForAPI, or without a usable API.
    static const std::string& layerClass();
};

// Subviews of the game view that want to hear of each of its layouts.
class ZizavViewLayoutListener
{
public:
    virtual ~ZizavViewLayoutListener() = default;
    virtual void onZizavUpdateViewLayout() = 0;
};

// The view the game renders into and that receives the touches.
class ZizavView : public ZizavRenderingView
{
public:
    // Sized to the main screen's bounds at its rendering scale.
    static std::shared_ptr<ZizavView> initFromMainScreen();
    static std::shared_ptr<ZizavView> initWithFrame(const plat::ui::Rect& frame, double scale = 1.0);

    const char* ClassName() const override { return "ZizavView"; }

    void onUpdateSurfaceSize(plat::ui::Size size);
    void LayoutSubviews() override;
    void SafeAreaInsetsDidChange() override;
    void recreateRenderingSurfaceIfNeeded();
    void recreateRenderingSurface();
    void recreateGLESSurfaceIfNeeded() { recreateRenderingSurfaceIfNeeded(); }
    void recreateGLESSurface() { recreateRenderingSurface(); }
    void willRotateToOrientation(int to, int from);
    void didRotate();
    int contentOrientation() const { return _curOrientation; }
    bool shouldRecreateView() const { return _shouldRecreateView; }

    void TouchesBegan(const plat::ui::TouchSet& touches, const plat::ui::Event& event) override;
    void TouchesMoved(const plat::ui::TouchSet& touches, const plat::ui::Event& event) override;
    void TouchesEnded(const plat::ui::TouchSet& touches, const plat::ui::Event& event) override;
    void TouchesCancelled(const plat::ui::TouchSet& touches, const plat::ui::Event& event) override;

    // The eight parameters of the main display's surface, as the engine's settings ask.
    static RenderingSurfaceParams CurrentSurfaceParams();

protected:
    explicit ZizavView(const plat::ui::Rect& frame)
        : ZizavRenderingView(frame) {}
    void initImpl(const plat::ui::Rect& frame, double scale);

private:
    void reportSafeArea();

    int _curOrientation = 0;
    bool _shouldRecreateView = false;
    struct
    {
        float width = 0.0f;
        float height = 0.0f;
    } _surfaceSize;
};
