/*
 * Builds a decimal record of one camera's callbacks in a frame. The component's own messages add
 * the odd digits; handlers combined into the static camera events add the even ones, after
 * checking that the event is about this camera. OnPreCull starts the record afresh, so it has to
 * be the first step of a frame. OnEnable subscribes the static handlers and OnDisable takes them
 * out again.
 */
#include "Scripts/Content/CameraWatch.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/ZizavAction.h"

namespace Garage
{
using ZizavEngine::Camera;

void CameraWatch::OnPreCull()
{
    // Dropping the last frame's digits keeps the number to one frame: six steps in order give
    // 123456.
    sequence = 0;
    Note(1);
    ++preCulls;
    if (disableInPreCull && camera != nullptr)
        camera->set_enabled(false);
}

void CameraWatch::OnPreRender()
{
    Note(3);
    if (destroyInPreRender)
        ZizavEngine::Object::DestroyImmediate(camera);
    if (destroyLaterInPreRender)
        ZizavEngine::Object::Destroy(camera, 0.05f);
}

void CameraWatch::OnPostRender()
{
    Note(5);
    ++postRenders;
    if (destroyInPostRender)
        ZizavEngine::Object::DestroyImmediate(camera);
}

void CameraWatch::OnEnable()
{
    preCullHandler = Camera::CameraCallback::Bind<&CameraWatch::PreCullEvent>(this);
    preRenderHandler = Camera::CameraCallback::Bind<&CameraWatch::PreRenderEvent>(this);
    postRenderHandler = Camera::CameraCallback::Bind<&CameraWatch::PostRenderEvent>(this);
    // Combining keeps handlers that others have subscribed; a plain assignment would drop them.
    Camera::onPreCull = Camera::CameraCallback::Combine(Camera::onPreCull, preCullHandler);
    Camera::onPreRender = Camera::CameraCallback::Combine(Camera::onPreRender, preRenderHandler);
    Camera::onPostRender = Camera::CameraCallback::Combine(Camera::onPostRender, postRenderHandler);
}

void CameraWatch::OnDisable()
{
    // Uses the delegates stored by OnEnable, so other subscribers stay in the event.
    Camera::onPreCull = Camera::CameraCallback::Remove(Camera::onPreCull, preCullHandler);
    Camera::onPreRender = Camera::CameraCallback::Remove(Camera::onPreRender, preRenderHandler);
    Camera::onPostRender = Camera::CameraCallback::Remove(Camera::onPostRender, postRenderHandler);
}

void CameraWatch::PreCullEvent(Camera* seen)
{
    if (seen == camera)
        Note(2);
}

void CameraWatch::PreRenderEvent(Camera* seen)
{
    if (seen == camera)
        Note(4);
}

void CameraWatch::PostRenderEvent(Camera* seen)
{
    if (seen == camera)
        Note(6);
}
}
