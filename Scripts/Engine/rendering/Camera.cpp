/*
 * Forwards script calls on cameras and displays to the engine's internal calls and keeps the
 * static state that lives on the script side. Structs cross the boundary by address, with results
 * written into a local that is then returned. Camera events go through static callback fields,
 * which the Fire functions invoke when set. Displays are kept as a static list plus a main
 * display: a getter makes a one-entry placeholder on first use, and RecreateDisplayList replaces
 * it with entries for the native handles it is given.
 */
#include "Scripts/Engine/rendering/Camera.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/GenericDefinitions.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/PropertyCalls.h"

#include <cmath>
#include <utility>

namespace ZizavEngine
{
// The callbacks start out null, and firing an event whose field is null does nothing.
Camera::CameraCallback* Camera::onPreCull = nullptr;
Camera::CameraCallback* Camera::onPreRender = nullptr;
Camera::CameraCallback* Camera::onPostRender = nullptr;

void Camera::FireOnPreCull(Camera* camera)
{
    // The field is read once into a local, so the pointer tested is the one invoked even if a
    // listener changes the field meanwhile.
    if (CameraCallback* callback = onPreCull)
        callback->Invoke(camera);
}

void Camera::FireOnPreRender(Camera* camera)
{
    if (CameraCallback* callback = onPreRender)
        callback->Invoke(camera);
}

void Camera::FireOnPostRender(Camera* camera)
{
    if (CameraCallback* callback = onPostRender)
        callback->Invoke(camera);
}

// The macro depends on the property's type: scalars and object references use the plain ones,
// while Color, Matrix4x4 and Rect use the struct ones.
ZIZAV_PROPERTY_GETTER(Camera, float, nearClipPlane)
ZIZAV_PROPERTY_GETTER(Camera, float, farClipPlane)
ZIZAV_PROPERTY_GETTER(Camera, std::int32_t, cullingMask)
ZIZAV_PROPERTY_GETTER(Camera, float, orthographicSize)
ZIZAV_PROPERTY_SETTER(Camera, float, orthographicSize)
ZIZAV_PROPERTY_SETTER(Camera, bool, orthographic)
ZIZAV_PROPERTY_GETTER(Camera, float, fieldOfView)
ZIZAV_STRUCT_PROPERTY_SETTER(Camera, Color, backgroundColor)
ZIZAV_STRUCT_PROPERTY_GETTER(Camera, Matrix4x4, projectionMatrix)
ZIZAV_STRUCT_PROPERTY_SETTER(Camera, Matrix4x4, projectionMatrix)

void Camera::ResetProjectionMatrix()
{
    // The function pointer type and the signature in the string must be kept in step, because the
    // C++ compiler can't check one against the other.
    DO2RUR_ICALL(void (*)(Camera*), "ZizavEngine.Camera::INTERNAL_CALL_ResetProjectionMatrix(ZizavEngine.Camera)");
    icall(this);
}
ZIZAV_PROPERTY_GETTER(Camera, std::int32_t, eventMask)
ZIZAV_PROPERTY_GETTER(Camera, std::int32_t, clearFlags)
ZIZAV_PROPERTY_GETTER(Camera, std::int32_t, depthTextureMode)
ZIZAV_PROPERTY_SETTER(Camera, std::int32_t, depthTextureMode)
ZIZAV_PROPERTY_GETTER(Camera, std::int32_t, targetDisplay)
ZIZAV_PROPERTY_GETTER(Camera, Object*, targetTexture)
ZIZAV_STRUCT_PROPERTY_GETTER(Camera, Rect, pixelRect)
ZIZAV_STRUCT_PROPERTY_GETTER(Camera, Rect, rect)
ZIZAV_STRUCT_PROPERTY_SETTER(Camera, Rect, rect)

Ray Camera::ScreenPointToRay(Vector3 position)
{
    DO2RUR_ICALL(void (*)(Camera*, const void*, void*), "ZizavEngine.Camera::INTERNAL_CALL_ScreenPointToRay(ZizavEngine.Camera,ZizavEngine.Vector3&,ZizavEngine.Ray&)");
    // The signature's two reference parameters become addresses here, the position going in and
    // the ray coming out.
    Ray ray {};
    icall(this, &position, &ray);
    return ray;
}

bool Camera::get_orthographic()
{
    DO2RUR_ICALL(bool (*)(Camera*), "ZizavEngine.Camera::get_orthographic()");
    return icall(this);
}

float Camera::get_depth()
{
    DO2RUR_ICALL(float (*)(Camera*), "ZizavEngine.Camera::get_depth()");
    return icall(this);
}

float Camera::get_aspect()
{
    DO2RUR_ICALL(float (*)(Camera*), "ZizavEngine.Camera::get_aspect()");
    return icall(this);
}

std::int32_t Camera::get_pixelWidth()
{
    DO2RUR_ICALL(std::int32_t(*)(Camera*), "ZizavEngine.Camera::get_pixelWidth()");
    return icall(this);
}

std::int32_t Camera::get_pixelHeight()
{
    DO2RUR_ICALL(std::int32_t(*)(Camera*), "ZizavEngine.Camera::get_pixelHeight()");
    return icall(this);
}

// Serves five conversions that differ only in the internal call: 0 is world to screen, 1 world to
// viewport, 2 viewport to world, 3 screen to world, and any other number screen to viewport. An
// unknown number such as 9 therefore gives a screen-to-viewport result, not an error.
Vector3 Camera::ConvertPoint(std::int32_t conversion, Vector3 position)
{
    using Conversion = void (*)(Camera*, const void*, void*);
    Vector3 result {};
    switch (conversion)
    {
    // Each case needs its own braces, because DO2RUR_ICALL introduces the name icall and a shared
    // scope would see it declared more than once.
    case 0:
    {
        DO2RUR_ICALL(Conversion, "ZizavEngine.Camera::INTERNAL_CALL_WorldToScreenPoint(ZizavEngine.Camera,ZizavEngine.Vector3&,ZizavEngine.Vector3&)");
        icall(this, &position, &result);
        break;
    }
    case 1:
    {
        DO2RUR_ICALL(Conversion, "ZizavEngine.Camera::INTERNAL_CALL_WorldToViewportPoint(ZizavEngine.Camera,ZizavEngine.Vector3&,ZizavEngine.Vector3&)");
        icall(this, &position, &result);
        break;
    }
    case 2:
    {
        DO2RUR_ICALL(Conversion, "ZizavEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint(ZizavEngine.Camera,ZizavEngine.Vector3&,ZizavEngine.Vector3&)");
        icall(this, &position, &result);
        break;
    }
    case 3:
    {
        DO2RUR_ICALL(Conversion, "ZizavEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint(ZizavEngine.Camera,ZizavEngine.Vector3&,ZizavEngine.Vector3&)");
        icall(this, &position, &result);
        break;
    }
    default:
    {
        DO2RUR_ICALL(Conversion, "ZizavEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint(ZizavEngine.Camera,ZizavEngine.Vector3&,ZizavEngine.Vector3&)");
        icall(this, &position, &result);
        break;
    }
    }
    return result;
}

Camera* Camera::get_main()
{
    DO2RUR_ICALL(Camera * (*)(), "ZizavEngine.Camera::get_main()");
    return icall();
}

std::int32_t Camera::get_allCamerasCount()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.Camera::get_allCamerasCount()");
    return icall();
}

std::int32_t Camera::GetAllCameras(plat::do2rur::Array<Camera*>* cameras)
{
    DO2RUR_ICALL(std::int32_t(*)(System::Array*), "ZizavEngine.Camera::GetAllCameras(ZizavEngine.Camera[])");
    // A null array is passed on as null, which avoids calling AsObject through a null pointer.
    return icall(cameras != nullptr ? cameras->AsObject() : nullptr);
}

GameObject* Camera::RaycastTry(Ray ray, float distance, std::int32_t layerMask)
{
    DO2RUR_ICALL(GameObject * (*)(Camera*, const void*, float, std::int32_t),
        "ZizavEngine.Camera::INTERNAL_CALL_RaycastTry(ZizavEngine.Camera,ZizavEngine.Ray&,System.Single,System.Int32)");
    return icall(this, &ray, distance, layerMask);
}

// Takes its arguments just as RaycastTry does and differs only in the internal call.
GameObject* Camera::RaycastTry2D(Ray ray, float distance, std::int32_t layerMask)
{
    DO2RUR_ICALL(GameObject * (*)(Camera*, const void*, float, std::int32_t),
        "ZizavEngine.Camera::INTERNAL_CALL_RaycastTry2D(ZizavEngine.Camera,ZizavEngine.Ray&,System.Single,System.Int32)");
    return icall(this, &ray, distance, layerMask);
}

// The list and the main display stay null until EnsureDisplayList or RecreateDisplayList sets
// them, so read them through get_displays and get_main, which fill them when needed.
plat::do2rur::Array<Display*>* Display::displays = nullptr;
Display* Display::mainDisplay = nullptr;
Display::DisplaysUpdatedDelegate* Display::onDisplaysUpdated = nullptr;

namespace
{
// The placeholder list of the class's first use.
void EnsureDisplayList()
{
    // An existing list is kept, so a getter called after RecreateDisplayList does not put the
    // placeholder over the real displays.
    if (Display::displays != nullptr)
        return;
    plat::do2rur::Array<Display*>* list = plat::do2rur::NewArray<Display*>(1);
    (*list)[0] = plat::do2rur::New<Display>();
    // Stored only once its entry is in place; mainDisplay is that same entry, so both getters lead
    // to one object.
    Display::displays = list;
    Display::mainDisplay = (*list)[0];
}

// Returns width first and height second, for the rendering size when the flag is true and the
// system size otherwise. The engine gives both at once, so reading the two through separate
// getters costs two calls.
std::pair<std::int32_t, std::int32_t> DisplayExtent(bool rendering, System::IntPtr handle)
{
    // Zeroed so that a dimension the engine leaves unwritten reads as 0.
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (rendering)
    {
        DO2RUR_ICALL(void (*)(void*, std::int32_t*, std::int32_t*), "ZizavEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
        icall(handle.m_value, &width, &height);
    }
    else
    {
        DO2RUR_ICALL(void (*)(void*, std::int32_t*, std::int32_t*), "ZizavEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
        icall(handle.m_value, &width, &height);
    }
    return {width, height};
}
}

// The engine returns the display as its result and the position through two references, and all
// three are packed into one vector with the display in z. An input of (12.9, -3.7) is passed as 12
// and -3; if the engine answers 100, 50 and display 1, the result is (100, 50, 1). The incoming z
// is ignored.
Vector3 Display::RelativeMouseAt(Vector3 inputMouseCoordinates)
{
    DO2RUR_ICALL(std::int32_t(*)(std::int32_t, std::int32_t, std::int32_t*, std::int32_t*),
        "ZizavEngine.Display::RelativeMouseAtImpl(System.Int32,System.Int32,System.Int32&,System.Int32&)");
    std::int32_t rx = 0;
    std::int32_t ry = 0;
    // Truncated toward zero; a NaN or out-of-range position saturates instead of being undefined.
    const std::int32_t display = icall(Mathf::ToInt32(std::trunc(static_cast<double>(inputMouseCoordinates.x))),
        Mathf::ToInt32(std::trunc(static_cast<double>(inputMouseCoordinates.y))), &rx, &ry);
    return Vector3 {static_cast<float>(rx), static_cast<float>(ry), static_cast<float>(display)};
}

plat::do2rur::Array<Display*>* Display::get_displays()
{
    EnsureDisplayList();
    return displays;
}

Display* Display::get_main()
{
    EnsureDisplayList();
    return mainDisplay;
}

std::int32_t Display::get_renderingWidth()
{
    // Nothing is cached, so each read asks the engine again.
    return DisplayExtent(true, m_NativeDisplay).first;
}

std::int32_t Display::get_renderingHeight()
{
    return DisplayExtent(true, m_NativeDisplay).second;
}

void Display::RecreateDisplayList(plat::do2rur::Array<System::IntPtr>* nativeDisplay)
{
    // Null or empty input leaves the current displays as they are, and it also ensures that
    // element 0 exists for the main display below.
    if (nativeDisplay == nullptr || nativeDisplay->Length() == 0)
        return;
    // One new Display is made per handle, in the same order, so three handles give entries 0 to 2.
    // Display pointers kept from an earlier list are not carried over into this one.
    plat::do2rur::Array<Display*>* list = plat::do2rur::NewArray<Display*>(nativeDisplay->Length());
    for (std::int32_t i = 0; i < nativeDisplay->Length(); ++i)
        (*list)[i] = plat::do2rur::New<Display>((*nativeDisplay)[i]);
    displays = list;
    // Must change along with the list, or get_main would go on returning an object from the old
    // one.
    mainDisplay = (*list)[0];
}

void Display::FireDisplaysUpdated()
{
    // RecreateDisplayList does not call this, so replacing the list does not by itself notify the
    // listeners.
    if (DisplaysUpdatedDelegate* listeners = onDisplaysUpdated)
        listeners->Invoke();
}

std::int32_t Display::get_systemWidth()
{
    // False selects the system extent, which may differ from the rendering extent of the same
    // display.
    return DisplayExtent(false, m_NativeDisplay).first;
}

std::int32_t Display::get_systemHeight()
{
    return DisplayExtent(false, m_NativeDisplay).second;
}
}

namespace ZizavEngine::Events
{
// The callback is an instance of a generic action rather than a class of its own, so it is bound
// to its script name by this macro; the slash marks it as nested in Camera.
ZIZAV_DEFINE_GENERIC((ZizavAction<ZizavEngine::Camera*>), "ZizavEngine", "Camera/CameraCallback")
}

DO2RUR_DEFINE(ZizavEngine::Camera, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Camera")
DO2RUR_DEFINE(ZizavEngine::Display, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Display")
