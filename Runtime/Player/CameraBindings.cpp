#include "Runtime/Player/CameraBindings.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysXRaycast.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectLookups.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/effects/GUILayer.h"
#include "Runtime/Camera/effects/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingServices.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

using Scripting::ScriptingObjectToNativeOrRaise;

namespace
{
float Camera_get_nearClipPlane(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Camera>(self).GetNear();
}

float Camera_get_farClipPlane(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Camera>(self).GetFar();
}

float Camera_get_orthographicSize(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Camera>(self).GetOrthographicSize();
}

void Camera_set_orthographicSize(ScriptingObjectPtr self, float value)
{
    ScriptingObjectToNativeOrRaise<Camera>(self).SetOrthographicSize(value);
}

void Camera_set_orthographic(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<Camera>(self).SetOrthographic(value);
}

bool Camera_get_orthographic(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Camera>(self).GetOrthographic();
}

float Camera_get_depth(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Camera>(self).GetDepth();
}

float Camera_get_aspect(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Camera>(self).GetAspect();
}

// The pixel rectangle's edges rounded to whole pixels: left and bottom down from half a pixel
// in, right and top toward zero.
int32_t WholePixels(float start, float size)
{
    const int32_t first = int32_t(std::floor(start + 0.5f));
    const int32_t last = int32_t(start + size + 0.5f);
    return last - first;
}

int32_t Camera_get_pixelWidth(ScriptingObjectPtr self)
{
    const Rectf rect = ScriptingObjectToNativeOrRaise<Camera>(self).GetCameraRect();
    return WholePixels(rect.x, rect.width);
}

int32_t Camera_get_pixelHeight(ScriptingObjectPtr self)
{
    const Rectf rect = ScriptingObjectToNativeOrRaise<Camera>(self).GetCameraRect();
    return WholePixels(rect.y, rect.height);
}

void Camera_INTERNAL_CALL_WorldToScreenPoint(ScriptingObjectPtr self, const void* position, void* out)
{
    const Camera& camera = ScriptingObjectToNativeOrRaise<Camera>(self);
    Scripting::ValueTo<Vector3f>(out, camera.WorldToScreenPoint(Scripting::ValueFrom<Vector3f>(position)));
}

void Camera_INTERNAL_CALL_WorldToViewportPoint(ScriptingObjectPtr self, const void* position, void* out)
{
    const Camera& camera = ScriptingObjectToNativeOrRaise<Camera>(self);
    Scripting::ValueTo<Vector3f>(out, camera.WorldToViewportPoint(Scripting::ValueFrom<Vector3f>(position)));
}

void Camera_INTERNAL_CALL_ViewportToWorldPoint(ScriptingObjectPtr self, const void* position, void* out)
{
    const Camera& camera = ScriptingObjectToNativeOrRaise<Camera>(self);
    Scripting::ValueTo<Vector3f>(out, camera.ViewportToWorldPoint(Scripting::ValueFrom<Vector3f>(position)));
}

void Camera_INTERNAL_CALL_ScreenToWorldPoint(ScriptingObjectPtr self, const void* position, void* out)
{
    const Camera& camera = ScriptingObjectToNativeOrRaise<Camera>(self);
    Scripting::ValueTo<Vector3f>(out, camera.ScreenToWorldPoint(Scripting::ValueFrom<Vector3f>(position)));
}

void Camera_INTERNAL_CALL_ScreenToViewportPoint(ScriptingObjectPtr self, const void* position, void* out)
{
    const Camera& camera = ScriptingObjectToNativeOrRaise<Camera>(self);
    Scripting::ValueTo<Vector3f>(out, camera.ScreenToViewportPoint(Scripting::ValueFrom<Vector3f>(position)));
}

float Camera_get_fieldOfView(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Camera>(self).GetFieldOfView();
}

void Camera_INTERNAL_set_backgroundColor(ScriptingObjectPtr self, const void* value)
{
    ScriptingObjectToNativeOrRaise<Camera>(self).SetBackgroundColor(Scripting::ValueFrom<ColorRGBAf>(value));
}

void Camera_INTERNAL_get_projectionMatrix(ScriptingObjectPtr self, void* out)
{
    Scripting::ValueTo<Matrix4x4f>(out, ScriptingObjectToNativeOrRaise<Camera>(self).GetProjectionMatrix());
}

void Camera_INTERNAL_set_projectionMatrix(ScriptingObjectPtr self, const void* value)
{
    ScriptingObjectToNativeOrRaise<Camera>(self).SetProjectionMatrix(Scripting::ValueFrom<Matrix4x4f>(value));
}

void Camera_INTERNAL_CALL_ResetProjectionMatrix(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<Camera>(self).ResetProjectionMatrix();
}

int32_t Camera_get_cullingMask(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(ScriptingObjectToNativeOrRaise<Camera>(self).GetCullingMask());
}

// Cameras keep no event mask of their own: every layer receives mouse events.
int32_t Camera_get_eventMask(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<Camera>(self);
    return -1;
}

int32_t Camera_get_clearFlags(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(ScriptingObjectToNativeOrRaise<Camera>(self).GetClearFlags());
}

int32_t Camera_get_depthTextureMode(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Camera>(self).GetDepthTextureMode();
}

void Camera_set_depthTextureMode(ScriptingObjectPtr self, int32_t value)
{
    ScriptingObjectToNativeOrRaise<Camera>(self).SetDepthTextureMode(value);
}

// The camera's own display setting is not consulted.
int32_t Camera_get_targetDisplay(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<Camera>(self);
    return 0;
}

ScriptingObjectPtr Camera_get_targetTexture(ScriptingObjectPtr self)
{
    const Camera& camera = ScriptingObjectToNativeOrRaise<Camera>(self);
    return camera.HasTargetTexture() ? Scripting::ScriptingWrapperFor(Object::IDToPointer(camera.GetTargetTextureInstanceID())) : nullptr;
}

void Camera_INTERNAL_get_pixelRect(ScriptingObjectPtr self, void* out)
{
    Scripting::ValueTo<Rectf>(out, ScriptingObjectToNativeOrRaise<Camera>(self).GetCameraRect());
}

void Camera_INTERNAL_get_rect(ScriptingObjectPtr self, void* out)
{
    Scripting::ValueTo<Rectf>(out, ScriptingObjectToNativeOrRaise<Camera>(self).GetNormalizedViewportRect());
}

void Camera_INTERNAL_set_rect(ScriptingObjectPtr self, const void* value)
{
    ScriptingObjectToNativeOrRaise<Camera>(self).SetNormalizedViewportRect(Scripting::ValueFrom<Rectf>(value));
}

void Camera_INTERNAL_CALL_ScreenPointToRay(ScriptingObjectPtr self, const void* position, void* out)
{
    Scripting::ValueTo(out, ScriptingObjectToNativeOrRaise<Camera>(self).ScreenPointToRay(Scripting::ValueFrom<Vector3f>(position)));
}

ScriptingObjectPtr Camera_get_main()
{
    return Scripting::ScriptingWrapperFor(FindMainCamera());
}

std::vector<Camera*> AllCameras()
{
    std::vector<Camera*> cameras = GetRenderManager().GetOnscreenCameras();
    const std::vector<Camera*> offscreen = GetRenderManager().GetOffscreenCameras();
    cameras.insert(cameras.end(), offscreen.begin(), offscreen.end());
    return cameras;
}

int32_t Camera_get_allCamerasCount()
{
    return static_cast<int32_t>(AllCameras().size());
}

int32_t Camera_GetAllCameras(ScriptingArrayPtr cameras)
{
    Scripting::Required(cameras);
    const std::vector<Camera*> all = AllCameras();
    if (scripting_array_length(cameras) < all.size())
        Scripting::RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get the needed size.");
    for (size_t i = 0; i < all.size(); ++i)
        scripting_array_set_ref(cameras, i, Scripting::ScriptingWrapperFor(all[i]));
    return static_cast<int32_t>(all.size());
}

// The cast uses the camera's culling and event masks without layer 2 ("Ignore Raycast"); the
// mask argument takes no part.
ScriptingObjectPtr Camera_INTERNAL_CALL_RaycastTry(ScriptingObjectPtr self, const void* rayValue, float distance, int32_t)
{
    const Camera& camera = ScriptingObjectToNativeOrRaise<Camera>(self);
    Ray ray = Scripting::ValueFrom<Ray>(rayValue);
    const PhysXRaycast* raycast = GetPhysXRaycast();
    if (distance < std::numeric_limits<float>::epsilon() || raycast == nullptr)
        return nullptr;
    const float length = Magnitude(ray.m_Direction);
    if (length <= 1e-5f)
        return nullptr;
    ray.m_Direction = ray.m_Direction / length;
    const uint32_t mask = (camera.GetCullingMask() & 0xFFFFFFFFu) & ~4u;
    RaycastHit hit;
    if (!raycast->Raycast(ray, std::isfinite(distance) ? distance : PhysXRaycast::kMaxQueryDistance, static_cast<int>(mask), kQueryTriggerUseGlobal, hit) || hit.collider == nullptr)
        return nullptr;
    return Scripting::ScriptingWrapperFor(hit.collider->GetGameObjectPtr());
}

// No 2D physics module offers a raycast interface here.
ScriptingObjectPtr Camera_INTERNAL_CALL_RaycastTry2D(ScriptingObjectPtr self, const void* rayValue, float, int32_t)
{
    ScriptingObjectToNativeOrRaise<Camera>(self);
    Scripting::Required(rayValue);
    return nullptr;
}

// The front-most GUI element under the point, as its script object, or null.
ScriptingObjectPtr GUILayer_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const void* screenPosition)
{
    GUILayer& layer = ScriptingObjectToNativeOrRaise<GUILayer>(self);
    return Scripting::ScriptingWrapperFor(layer.HitTest(Scripting::ValueFrom<Vector3f>(screenPosition)));
}

ScriptingObjectPtr GUITexture_get_texture(ScriptingObjectPtr self)
{
    return Scripting::ScriptingWrapperFor(ScriptingObjectToNativeOrRaise<GUITexture>(self).GetTexture());
}

// A null or destroyed texture clears the element's.
void GUITexture_set_texture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    GUITexture& element = ScriptingObjectToNativeOrRaise<GUITexture>(self);
    Object* native = texture != nullptr ? static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(texture)) : nullptr;
    element.SetTexture(native != nullptr && native->Is<Texture>() ? static_cast<Texture*>(native) : nullptr);
}

// No display maps the mouse on this platform.
int32_t Display_RelativeMouseAtImpl(int32_t, int32_t, int32_t* rx, int32_t* ry)
{
    *Scripting::Required(rx) = 0;
    *Scripting::Required(ry) = 0;
    return 0;
}

}

void RegisterCameraInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.Camera::get_nearClipPlane", reinterpret_cast<const void*>(&Camera_get_nearClipPlane));
    scripting_add_internal_call("ZizavEngine.Camera::get_farClipPlane", reinterpret_cast<const void*>(&Camera_get_farClipPlane));
    scripting_add_internal_call("ZizavEngine.Camera::set_orthographic", reinterpret_cast<const void*>(&Camera_set_orthographic));
    scripting_add_internal_call("ZizavEngine.Camera::get_fieldOfView", reinterpret_cast<const void*>(&Camera_get_fieldOfView));
    const std::pair<const char*, const void*> views[] = {
        {"ZizavEngine.Camera::get_orthographic", reinterpret_cast<const void*>(&Camera_get_orthographic)},
        {"ZizavEngine.Camera::get_depth", reinterpret_cast<const void*>(&Camera_get_depth)},
        {"ZizavEngine.Camera::get_aspect", reinterpret_cast<const void*>(&Camera_get_aspect)},
        {"ZizavEngine.Camera::get_pixelWidth", reinterpret_cast<const void*>(&Camera_get_pixelWidth)},
        {"ZizavEngine.Camera::get_pixelHeight", reinterpret_cast<const void*>(&Camera_get_pixelHeight)},
        {"ZizavEngine.Camera::INTERNAL_CALL_WorldToScreenPoint", reinterpret_cast<const void*>(&Camera_INTERNAL_CALL_WorldToScreenPoint)},
        {"ZizavEngine.Camera::INTERNAL_CALL_WorldToViewportPoint", reinterpret_cast<const void*>(&Camera_INTERNAL_CALL_WorldToViewportPoint)},
        {"ZizavEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint", reinterpret_cast<const void*>(&Camera_INTERNAL_CALL_ViewportToWorldPoint)},
        {"ZizavEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint", reinterpret_cast<const void*>(&Camera_INTERNAL_CALL_ScreenToWorldPoint)},
        {"ZizavEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint", reinterpret_cast<const void*>(&Camera_INTERNAL_CALL_ScreenToViewportPoint)},
    };
    for (const auto& [name, function] : views)
        scripting_add_internal_call(name, function);
    scripting_add_internal_call("ZizavEngine.Camera::INTERNAL_set_backgroundColor", reinterpret_cast<const void*>(&Camera_INTERNAL_set_backgroundColor));
    scripting_add_internal_call("ZizavEngine.Camera::INTERNAL_get_projectionMatrix", reinterpret_cast<const void*>(&Camera_INTERNAL_get_projectionMatrix));
    scripting_add_internal_call("ZizavEngine.Camera::INTERNAL_set_projectionMatrix", reinterpret_cast<const void*>(&Camera_INTERNAL_set_projectionMatrix));
    scripting_add_internal_call("ZizavEngine.Camera::INTERNAL_CALL_ResetProjectionMatrix", reinterpret_cast<const void*>(&Camera_INTERNAL_CALL_ResetProjectionMatrix));
    scripting_add_internal_call("ZizavEngine.Camera::get_cullingMask", reinterpret_cast<const void*>(&Camera_get_cullingMask));
    scripting_add_internal_call("ZizavEngine.Camera::get_orthographicSize", reinterpret_cast<const void*>(&Camera_get_orthographicSize));
    scripting_add_internal_call("ZizavEngine.Camera::set_orthographicSize", reinterpret_cast<const void*>(&Camera_set_orthographicSize));
    scripting_add_internal_call("ZizavEngine.Camera::get_eventMask", reinterpret_cast<const void*>(&Camera_get_eventMask));
    scripting_add_internal_call("ZizavEngine.Camera::get_clearFlags", reinterpret_cast<const void*>(&Camera_get_clearFlags));
    scripting_add_internal_call("ZizavEngine.Camera::get_depthTextureMode", reinterpret_cast<const void*>(&Camera_get_depthTextureMode));
    scripting_add_internal_call("ZizavEngine.Camera::set_depthTextureMode", reinterpret_cast<const void*>(&Camera_set_depthTextureMode));
    scripting_add_internal_call("ZizavEngine.Camera::get_targetDisplay", reinterpret_cast<const void*>(&Camera_get_targetDisplay));
    scripting_add_internal_call("ZizavEngine.Camera::get_targetTexture", reinterpret_cast<const void*>(&Camera_get_targetTexture));
    scripting_add_internal_call("ZizavEngine.Camera::INTERNAL_get_pixelRect", reinterpret_cast<const void*>(&Camera_INTERNAL_get_pixelRect));
    scripting_add_internal_call("ZizavEngine.Camera::INTERNAL_get_rect", reinterpret_cast<const void*>(&Camera_INTERNAL_get_rect));
    scripting_add_internal_call("ZizavEngine.Camera::INTERNAL_set_rect", reinterpret_cast<const void*>(&Camera_INTERNAL_set_rect));
    scripting_add_internal_call("ZizavEngine.Camera::INTERNAL_CALL_ScreenPointToRay", reinterpret_cast<const void*>(&Camera_INTERNAL_CALL_ScreenPointToRay));
    scripting_add_internal_call("ZizavEngine.Camera::get_main", reinterpret_cast<const void*>(&Camera_get_main));
    scripting_add_internal_call("ZizavEngine.Camera::get_allCamerasCount", reinterpret_cast<const void*>(&Camera_get_allCamerasCount));
    scripting_add_internal_call("ZizavEngine.Camera::GetAllCameras", reinterpret_cast<const void*>(&Camera_GetAllCameras));
    scripting_add_internal_call("ZizavEngine.Camera::INTERNAL_CALL_RaycastTry", reinterpret_cast<const void*>(&Camera_INTERNAL_CALL_RaycastTry));
    scripting_add_internal_call("ZizavEngine.Camera::INTERNAL_CALL_RaycastTry2D", reinterpret_cast<const void*>(&Camera_INTERNAL_CALL_RaycastTry2D));
    scripting_add_internal_call("ZizavEngine.Display::RelativeMouseAtImpl", reinterpret_cast<const void*>(&Display_RelativeMouseAtImpl));
    scripting_add_internal_call("ZizavEngine.GUILayer::INTERNAL_CALL_HitTest", reinterpret_cast<const void*>(&GUILayer_INTERNAL_CALL_HitTest));
    scripting_add_internal_call("ZizavEngine.GUITexture::get_texture", reinterpret_cast<const void*>(&GUITexture_get_texture));
    scripting_add_internal_call("ZizavEngine.GUITexture::set_texture", reinterpret_cast<const void*>(&GUITexture_set_texture));
}
