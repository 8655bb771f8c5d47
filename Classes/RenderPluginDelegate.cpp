/*
 * Passes display and lifecycle calls from one render delegate on to a list of them. The base class
 * stores the surface and registers itself as a lifecycle listener; the array class does the same
 * for itself and then loops over delegateArray. Entries are called without a null check, so the
 * list must hold no empty pointers, and it must not be changed during a call.
 */
#include "Classes/RenderPluginDelegate.h"

void RenderPluginDelegate::mainDisplayInited(ZizavDisplaySurfaceBase* surface)
{
    mainDisplaySurface = surface;
    AddLifeCycleListener(this);
}

uint32_t RenderPluginArrayDelegate::ImplementedMethods() const
{
    // The base class reports 0. The array has to claim all five bits, since it can't say in
    // advance which of them its entries will want.
    return kListenerDidBecomeActive | kListenerWillResignActive | kListenerDidEnterBackground | kListenerWillEnterForeground | kListenerWillTerminate;
}

void RenderPluginArrayDelegate::mainDisplayInited(ZizavDisplaySurfaceBase* surface)
{
    RenderPluginDelegate::mainDisplayInited(surface);
    for (const auto& entry : delegateArray)
        entry->mainDisplayInited(surface);
}

void RenderPluginArrayDelegate::onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    for (const auto& entry : delegateArray)
        entry->onBeforeMainDisplaySurfaceRecreate(params);
}

void RenderPluginArrayDelegate::onAfterMainDisplaySurfaceRecreate()
{
    for (const auto& entry : delegateArray)
        entry->onAfterMainDisplaySurfaceRecreate();
}

void RenderPluginArrayDelegate::onFrameResolved()
{
    for (const auto& entry : delegateArray)
        entry->onFrameResolved();
}

// Lifecycle calls go only to the entries that implement them.
#define FORWARD_LIFECYCLE(method, bit)                                  \
    void RenderPluginArrayDelegate::method(const plat::Notification& n) \
    {                                                                   \
        for (const auto& entry : delegateArray)                         \
        {                                                               \
            if ((entry->ImplementedMethods() & (bit)) != 0)             \
                entry->method(n);                                       \
        }                                                               \
    }

// The method and the bit on a line must belong together: the bit decides which entries get that
// method's call.
FORWARD_LIFECYCLE(didBecomeActive, kListenerDidBecomeActive)
FORWARD_LIFECYCLE(willResignActive, kListenerWillResignActive)
FORWARD_LIFECYCLE(didEnterBackground, kListenerDidEnterBackground)
FORWARD_LIFECYCLE(willEnterForeground, kListenerWillEnterForeground)
FORWARD_LIFECYCLE(willTerminate, kListenerWillTerminate)
