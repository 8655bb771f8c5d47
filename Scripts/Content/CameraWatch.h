#pragma once

#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Beside a camera: notes the camera's script callbacks of each frame, both its own messages and
// the static camera events (for its camera only), and can switch the camera off before culling
// or destroy it, before or after the render.
namespace Garage
{
class CameraWatch : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CameraWatch, ZizavEngine::NuboBehaviour)
public:
    // Steps of the frame as digits, in order: 1 "OnPreCull", 2 its event, 3 "OnPreRender", 4 its
    // event, 5 "OnPostRender", 6 its event.
    void OnPreCull();
    void OnPreRender();
    void OnPostRender();
    void OnEnable();
    void OnDisable();

    DO2RUR_FIELD(Public, ZizavEngine::Camera*, camera)
    DO2RUR_FIELD(Public, std::int32_t, sequence)
    DO2RUR_FIELD(Public, std::int32_t, preCulls)
    DO2RUR_FIELD(Public, std::int32_t, postRenders)
    DO2RUR_FIELD(Public, bool, disableInPreCull)
    DO2RUR_FIELD(Public, bool, destroyInPreRender)
    DO2RUR_FIELD(Public, bool, destroyInPostRender)
    // Asks for the camera's destruction a little later, from before the render.
    DO2RUR_FIELD(Public, bool, destroyLaterInPreRender)
    DO2RUR_FIELD(Public, ZizavEngine::Camera::CameraCallback*, preCullHandler)
    DO2RUR_FIELD(Public, ZizavEngine::Camera::CameraCallback*, preRenderHandler)
    DO2RUR_FIELD(Public, ZizavEngine::Camera::CameraCallback*, postRenderHandler)
    DO2RUR_END

private:
    void Note(std::int32_t step) { sequence = sequence * 10 + step; }
    void PreCullEvent(ZizavEngine::Camera* seen);
    void PreRenderEvent(ZizavEngine::Camera* seen);
    void PostRenderEvent(ZizavEngine::Camera* seen);
};
}
