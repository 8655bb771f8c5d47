#pragma once

#include "Classes/AppDelegateListener.h"

#include <memory>
#include <vector>

struct ZizavDisplaySurfaceBase;
struct RenderingSurfaceParams;

// Follows the main display for a rendering plugin: told when the main display's surface is
// made, before and after each rebuild of it (the parameters may be changed before), and when a
// frame is resolved. The app controller calls the delegate set as its render delegate.
class RenderPluginDelegate : public LifeCycleListener
{
public:
    uint32_t ImplementedMethods() const override { return 0; }
    // Keeps the surface (not owned), then follows the lifecycle (AddLifeCycleListener).
    virtual void mainDisplayInited(ZizavDisplaySurfaceBase* surface);
    virtual void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) {}
    virtual void onAfterMainDisplaySurfaceRecreate() {}
    virtual void onFrameResolved() {}

    ZizavDisplaySurfaceBase* mainDisplaySurface = nullptr;
};

// Hands every call on to each of its delegates, in order.
class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    uint32_t ImplementedMethods() const override;
    void mainDisplayInited(ZizavDisplaySurfaceBase* surface) override;
    void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void onAfterMainDisplaySurfaceRecreate() override;
    void onFrameResolved() override;
    void didBecomeActive(const plat::Notification& n) override;
    void willResignActive(const plat::Notification& n) override;
    void didEnterBackground(const plat::Notification& n) override;
    void willEnterForeground(const plat::Notification& n) override;
    void willTerminate(const plat::Notification& n) override;

    std::vector<std::shared_ptr<RenderPluginDelegate>> delegateArray;
};
