#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Object.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// ZizavEngine.Camera and ZizavEngine.Display: what scripts read of cameras and displays, as
// far as picking with the mouse needs it.
namespace ZizavEngine
{
class Camera : public Behaviour
{
    DO2RUR_CLASS(Camera, Behaviour)
public:
    // Called with the camera. Scripts subscribe by combining into a static field and leave by
    // removing from it.
    using CameraCallback = Events::ZizavAction<Camera*>;
    static CameraCallback* onPreCull;
    static CameraCallback* onPreRender;
    static CameraCallback* onPostRender;
    // The engine fires these around every camera's culling and render.
    static void FireOnPreCull(Camera* camera);
    DO2RUR_METHOD(FireOnPreCull)
    static void FireOnPreRender(Camera* camera);
    DO2RUR_METHOD(FireOnPreRender)
    static void FireOnPostRender(Camera* camera);
    DO2RUR_METHOD(FireOnPostRender)

    float get_nearClipPlane();
    DO2RUR_METHOD(get_nearClipPlane)
    float get_farClipPlane();
    DO2RUR_METHOD(get_farClipPlane)
    std::int32_t get_cullingMask();
    DO2RUR_METHOD(get_cullingMask)
    float get_orthographicSize();
    DO2RUR_METHOD(get_orthographicSize)
    void set_orthographicSize(float value);
    DO2RUR_METHOD(set_orthographicSize)
    void set_orthographic(bool value);
    DO2RUR_METHOD(set_orthographic)
    bool get_orthographic();
    DO2RUR_METHOD(get_orthographic)
    float get_depth();
    DO2RUR_METHOD(get_depth)
    float get_aspect();
    DO2RUR_METHOD(get_aspect)
    // The pixel rectangle rounded to whole pixels.
    std::int32_t get_pixelWidth();
    DO2RUR_METHOD(get_pixelWidth)
    std::int32_t get_pixelHeight();
    DO2RUR_METHOD(get_pixelHeight)
    // Screen points are pixels with z the distance in front of the camera; viewport points run
    // from 0 to 1 across the camera's rectangle.
    Vector3 WorldToScreenPoint(Vector3 position) { return ConvertPoint(0, position); }
    DO2RUR_METHOD(WorldToScreenPoint)
    Vector3 WorldToViewportPoint(Vector3 position) { return ConvertPoint(1, position); }
    DO2RUR_METHOD(WorldToViewportPoint)
    Vector3 ViewportToWorldPoint(Vector3 position) { return ConvertPoint(2, position); }
    DO2RUR_METHOD(ViewportToWorldPoint)
    Vector3 ScreenToWorldPoint(Vector3 position) { return ConvertPoint(3, position); }
    DO2RUR_METHOD(ScreenToWorldPoint)
    Vector3 ScreenToViewportPoint(Vector3 position) { return ConvertPoint(4, position); }
    DO2RUR_METHOD(ScreenToViewportPoint)
    // Degrees, vertical.
    float get_fieldOfView();
    DO2RUR_METHOD(get_fieldOfView)
    void set_backgroundColor(Color value);
    DO2RUR_METHOD(set_backgroundColor)
    // Set by hand it stays until ResetProjectionMatrix; the culling follows it too.
    Matrix4x4 get_projectionMatrix();
    DO2RUR_METHOD(get_projectionMatrix)
    void set_projectionMatrix(Matrix4x4 value);
    DO2RUR_METHOD(set_projectionMatrix)
    void ResetProjectionMatrix();
    DO2RUR_METHOD(ResetProjectionMatrix)
    // The layers whose objects receive mouse events.
    std::int32_t get_eventMask();
    DO2RUR_METHOD(get_eventMask)
    std::int32_t get_clearFlags();
    DO2RUR_METHOD(get_clearFlags)
    // Bit 1 depth, bit 2 depth and normals, bit 4 motion vectors.
    std::int32_t get_depthTextureMode();
    DO2RUR_METHOD(get_depthTextureMode)
    void set_depthTextureMode(std::int32_t value);
    DO2RUR_METHOD(set_depthTextureMode)
    std::int32_t get_targetDisplay();
    DO2RUR_METHOD(get_targetDisplay)
    // The render texture the camera draws into, or null for the screen.
    Object* get_targetTexture();
    DO2RUR_METHOD(get_targetTexture)
    // The viewport in pixels of the target.
    Rect get_pixelRect();
    DO2RUR_METHOD(get_pixelRect)
    // The viewport as a fraction of the target, (0, 0) bottom left to (1, 1) top right.
    Rect get_rect();
    DO2RUR_METHOD(get_rect)
    void set_rect(Rect value);
    DO2RUR_METHOD(set_rect)
    Ray ScreenPointToRay(Vector3 position);
    DO2RUR_METHOD(ScreenPointToRay)
    Vector3 ConvertPoint(std::int32_t conversion, Vector3 position);
    // The first enabled camera of an active game object tagged "MainCamera", or null.
    static Camera* get_main();
    DO2RUR_METHOD(get_main)
    static std::int32_t get_allCamerasCount();
    DO2RUR_METHOD(get_allCamerasCount)
    // Fills cameras from index 0 (on-screen ones first, by depth) and answers how many.
    static std::int32_t GetAllCameras(plat::do2rur::Array<Camera*>* cameras);
    DO2RUR_METHOD(GetAllCameras)
    // The game object a physics ray cast from this camera hits, or null.
    GameObject* RaycastTry(Ray ray, float distance, std::int32_t layerMask);
    GameObject* RaycastTry2D(Ray ray, float distance, std::int32_t layerMask);
    DO2RUR_END
};

// A display the app drives: the device screen, then any external one. The engine replaces the
// list wholesale whenever it changes; until its first list, one placeholder (handle 0, size 0).
class Display : public System::Object
{
    DO2RUR_CLASS(Display, System::Object)
public:
    using DisplaysUpdatedDelegate = Events::ZizavAction<>;

    void Ctor() { m_NativeDisplay = System::IntPtr {}; }
    DO2RUR_METHOD_AS(Ctor, void (Display::*)())
    void Ctor(System::IntPtr nativeDisplay) { m_NativeDisplay = nativeDisplay; }
    DO2RUR_METHOD_AS(Ctor, void (Display::*)(System::IntPtr))
    // x and y relative to the display under the mouse, z that display's index; the zero vector
    // where displays do not map the mouse (this platform).
    static Vector3 RelativeMouseAt(Vector3 inputMouseCoordinates);
    DO2RUR_METHOD(RelativeMouseAt)
    static plat::do2rur::Array<Display*>* get_displays();
    DO2RUR_METHOD(get_displays)
    static Display* get_main();
    DO2RUR_METHOD(get_main)
    std::int32_t get_renderingWidth();
    DO2RUR_METHOD(get_renderingWidth)
    std::int32_t get_renderingHeight();
    DO2RUR_METHOD(get_renderingHeight)
    std::int32_t get_systemWidth();
    DO2RUR_METHOD(get_systemWidth)
    std::int32_t get_systemHeight();
    DO2RUR_METHOD(get_systemHeight)
    // The engine's: a new display per handle (an empty list keeps the old one), then the event.
    static void RecreateDisplayList(plat::do2rur::Array<System::IntPtr>* nativeDisplay);
    DO2RUR_METHOD(RecreateDisplayList)
    static void FireDisplaysUpdated();
    DO2RUR_METHOD(FireDisplaysUpdated)

    static plat::do2rur::Array<Display*>* displays;
    static Display* mainDisplay;
    static DisplaysUpdatedDelegate* onDisplaysUpdated;

    DO2RUR_FIELD(Private, System::IntPtr, m_NativeDisplay)
    DO2RUR_END
};
}
