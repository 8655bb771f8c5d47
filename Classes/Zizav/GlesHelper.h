#pragma once

#include "Classes/Zizav/DisplaySurface.h"

#include "Platform/Core/queues/NotificationCenter.h"

#include <functional>
#include <memory>

// Capabilities read from the driver once graphics are up (InitRenderingGLES, or on Metal
// InitRenderingMTL).
extern bool discardSupported;
extern bool msaaSupported;
extern bool packedDepthStencilSupported;

void InitRenderingGLES();
// A context with the API and share group of `context`; with none, the API and a new group.
std::shared_ptr<plat::GLESContext> CreateSharedContextGLES(const std::shared_ptr<plat::GLESContext>& context, int api);
void SetCurrentContextGLES(const std::shared_ptr<plat::GLESContext>& context);
std::shared_ptr<plat::GLESContext> GetCurrentContextGLES();

// Makes a context current for the scope's life and restores the one that was current.
class ContextScopeGLES
{
public:
    explicit ContextScopeGLES(std::shared_ptr<plat::GLESContext> context);
    // The record's context; a Metal record changes nothing.
    explicit ContextScopeGLES(ZizavDisplaySurfaceBase* surface);
    ~ContextScopeGLES();
    ContextScopeGLES(const ContextScopeGLES&) = delete;
    ContextScopeGLES& operator=(const ContextScopeGLES&) = delete;

private:
    std::shared_ptr<plat::GLESContext> m_Old;
    std::shared_ptr<plat::GLESContext> m_Context;
};

void CreateScreenBuffersGLES(ZizavDisplaySurfaceGLES* surface);
void DestroyScreenBuffersGLES(ZizavDisplaySurfaceGLES* surface);
void CreateTargetBuffersGLES(ZizavDisplaySurfaceGLES* surface);
void DestroyTargetBuffersGLES(ZizavDisplaySurfaceGLES* surface);
void CreateDepthBufferGLES(ZizavDisplaySurfaceGLES* surface);
void DestroyDepthBufferGLES(ZizavDisplaySurfaceGLES* surface);
void CreateEngineSurfacesGLES(ZizavDisplaySurfaceGLES* surface);
void DestroyEngineSurfacesGLES(ZizavDisplaySurfaceGLES* surface);
void BeginDisplayFrameGLES(ZizavDisplaySurfaceGLES* surface);
void EndDisplayFrameGLES(ZizavDisplaySurfaceGLES* surface);
void PreparePresentGLES(ZizavDisplaySurfaceGLES* surface);
void PresentDrawableGLES(ZizavDisplaySurfaceGLES* surface);

// The view controller's notifications an observer can take; an empty handler stands for a
// selector the observer does not respond to.
struct ViewControllerNotificationHandlers
{
    std::function<void(const plat::Notification&)> viewWillLayoutSubviews;
    std::function<void(const plat::Notification&)> viewDidLayoutSubviews;
    std::function<void(const plat::Notification&)> viewWillDisappear;
    std::function<void(const plat::Notification&)> viewDidDisappear;
    std::function<void(const plat::Notification&)> viewWillAppear;
    std::function<void(const plat::Notification&)> viewDidAppear;
    std::function<void(const plat::Notification&)> interfaceWillChangeOrientation;
    std::function<void(const plat::Notification&)> interfaceDidChangeOrientation;
};
// Subscribes the object (any sender) to the names it has a handler for.
void ObserveViewControllerNotifications(const void* observer, const ViewControllerNotificationHandlers& handlers);
// Unsubscribes the object from all eight names.
void StopObservingViewControllerNotifications(const void* observer);

// The application's render delegate's "frame resolved" hook, when it has one (null: none).
void SetRenderDelegateFrameResolved(std::function<void()> hook);
void NotifyRenderDelegateFrameResolved();
