/*
 * Finds what lies under the mouse and sends the matching mouse messages to those objects.
 * DoSendMouseEvents goes through the cameras and fills three slots: 0 for legacy GUI elements, 1
 * for 3D hits and 2 for 2D hits. SendEvents then handles each slot separately, comparing the new
 * hit with the previous one and with the object that took the press. These hits stay in static
 * arrays between calls, so the messages depend on the calls that came before. SetMouseMoved makes
 * the next DoSendMouseEvents skip the search.
 */
#include "Scripts/Engine/SendMouseEvents.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/PropertyCalls.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/Texture.h"

#include <cmath>

namespace ZizavEngine
{
namespace
{
// Live engine objects only: a destroyed one reads as null.
bool Alive(Object* object)
{
    // A script object can outlast its engine counterpart, in which case the pointer is not null
    // but the cached engine pointer is.
    return object != nullptr && object->GetCachedPtr() != nullptr;
}

// Static data, which the collector scans.
bool s_MouseUsed = false;
// The hit of each slot from the previous SendEvents, which decides between enter, over and exit.
SendMouseEvents::HitInfo s_LastHit[3];
// The object that took the press in each slot. It is kept until the button is up, so drag and up
// still reach it after the mouse has moved away.
SendMouseEvents::HitInfo s_MouseDownHit[3];
SendMouseEvents::HitInfo s_CurrentHit[3];
// Kept between calls so that a new array is needed only when the number of cameras changes.
plat::do2rur::Array<Camera*>* s_Cameras = nullptr;
}

bool SendMouseEvents::HitInfo::IsHit() const
{
    // A hit whose camera has been destroyed counts as no hit, even if its target still lives.
    return Alive(target) && Alive(camera);
}

bool SendMouseEvents::HitInfo::Same(const HitInfo& other) const
{
    // The camera counts too: the same object seen through another camera is a different hit and
    // gets an exit and a new enter.
    return ZizavEngine::Object::CompareEngineObjects(target, other.target) && ZizavEngine::Object::CompareEngineObjects(camera, other.camera);
}

void SendMouseEvents::HitInfo::SendMessage(const char* name) const
{
    plat::do2rur::Ref<GameObject>(target)->SendMessage(System::String::New(name), nullptr, 1);
}

GUIElement* GUILayer::INTERNAL_CALL_HitTest(GUILayer* self, Vector3* screenPosition)
{
    DO2RUR_ICALL(GUIElement * (*)(GUILayer*, const void*), "ZizavEngine.GUILayer::INTERNAL_CALL_HitTest(ZizavEngine.GUILayer,ZizavEngine.Vector3&)");
    return icall(self, screenPosition);
}

ZIZAV_PROPERTY_GETTER(GUITexture, Texture*, texture)
ZIZAV_PROPERTY_SETTER(GUITexture, Texture*, texture)

void SendMouseEvents::HitTestLegacyGUI(Camera* camera, Vector3 mousePosition, HitInfo& hitInfo)
{
    auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &GUILayer::StaticClass()->type));
    auto* layer = plat::do2rur::As<GUILayer>(plat::do2rur::Ref<Camera>(camera)->GetComponent(type));
    // A camera without a layer leaves hitInfo as it was, so an earlier camera's element survives.
    // A layer with nothing under the mouse clears it below.
    if (!Alive(layer))
        return;
    GUIElement* element = layer->HitTest(mousePosition);
    if (Alive(element))
        hitInfo = HitInfo {element->get_gameObject(), camera};
    else
        hitInfo = HitInfo {};
}

void SendMouseEvents::SetMouseMoved()
{
    s_MouseUsed = true;
}

void SendMouseEvents::DoSendMouseEvents(std::int32_t skipRTCameras)
{
    const Vector3 mousePosition = Input::get_mousePosition();
    const std::int32_t count = Camera::get_allCamerasCount();
    // The length has to equal the count exactly, since the loop below runs over the whole array
    // and a longer one could still hold old cameras.
    if (s_Cameras == nullptr || s_Cameras->Length() != count)
        s_Cameras = plat::do2rur::NewArray<Camera*>(count);
    Camera::GetAllCameras(s_Cameras);
    // Happens even when the search is skipped; SendEvents then sees empty hits and sends an exit
    // to whatever was hit before.
    for (HitInfo& hit : s_CurrentHit)
        hit = HitInfo {};

    if (!s_MouseUsed)
    {
        for (std::int32_t c = 0; c < s_Cameras->Length(); ++c)
        {
            Camera* camera = (*s_Cameras)[c];
            // A nonzero skipRTCameras leaves out cameras that draw into a texture.
            if (!Alive(camera) || (skipRTCameras != 0 && camera->get_targetTexture() != nullptr))
                continue;
            Vector3 position = Display::RelativeMouseAt(mousePosition);
            if (!(position.x == 0.0f && position.y == 0.0f && position.z == 0.0f))
            {
                // The z part carries the display number: with z at 1, a camera whose target
                // display is 0 is passed over.
                const std::int32_t display = static_cast<std::int32_t>(position.z);
                if (display != camera->get_targetDisplay())
                    continue;
                float width = static_cast<float>(Screen::get_width());
                float height = static_cast<float>(Screen::get_height());
                plat::do2rur::Array<Display*>* displays = Display::get_displays();
                // Display 0 and numbers outside the array keep the screen's own size; other
                // displays use their system size.
                if (display > 0 && display < displays->Length())
                {
                    width = static_cast<float>((*displays)[display]->get_systemWidth());
                    height = static_cast<float>((*displays)[display]->get_systemHeight());
                }
                // Scales the position to the range 0 to 1, edges included. On a width of 1920, x =
                // 960 gives 0.5 and is kept, while x = 2400 gives 1.25 and skips the camera.
                const Vector2 viewport {position.x / width, position.y / height};
                if (viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f)
                    continue;
            }
            else
            {
                // An all-zero answer from RelativeMouseAt means falling back to the plain mouse
                // position, without the display and viewport checks.
                position = mousePosition;
            }
            const Rect pixels = camera->get_pixelRect();
            if (!pixels.Contains(position))
                continue;
            // Runs before the event mask test, so a camera with an empty mask can still hit GUI
            // elements but gets no 3D or 2D search.
            HitTestLegacyGUI(camera, position, s_CurrentHit[0]);
            if (camera->get_eventMask() == 0)
                continue;
            const Ray ray = camera->ScreenPointToRay(position);
            const float z = ray.m_Direction.z;
            // Stretches the depth between the clip planes along the slanted ray. With planes at 1
            // and 101 and z = -0.5, 100 / -0.5 is -200, so the length is 200. A z near zero would
            // divide by almost nothing and gets infinity instead.
            const float distance = Mathf::Approximately(0.0f, z) ? Mathf::Infinity : std::fabs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / z);
            const std::int32_t mask = camera->get_cullingMask() & camera->get_eventMask();
            GameObject* hit3D = camera->RaycastTry(ray, distance, mask);
            // A later camera's hit replaces an earlier one. When it hits nothing, the earlier hit
            // is dropped only if this camera's clear flags are 1 or 2; otherwise it stays.
            if (Alive(hit3D))
                s_CurrentHit[1] = HitInfo {hit3D, camera};
            else if (camera->get_clearFlags() == 1 || camera->get_clearFlags() == 2)
                s_CurrentHit[1] = HitInfo {};
            GameObject* hit2D = camera->RaycastTry2D(ray, distance, mask);
            if (Alive(hit2D))
                s_CurrentHit[2] = HitInfo {hit2D, camera};
            else if (camera->get_clearFlags() == 1 || camera->get_clearFlags() == 2)
                s_CurrentHit[2] = HitInfo {};
        }
    }
    for (std::int32_t i = 0; i < 3; ++i)
        SendEvents(i, s_CurrentHit[i]);
    // The skip lasts for one call only; SetMouseMoved has to be called again to repeat it.
    s_MouseUsed = false;
}

void SendMouseEvents::SendEvents(std::int32_t i, HitInfo hit)
{
    const bool pressed = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);
    if (pressed)
    {
        // A press on empty space records nothing, so no drag or up follows from it.
        if (hit.IsHit())
        {
            s_MouseDownHit[i] = hit;
            s_MouseDownHit[i].SendMessage(kMouseDown);
        }
    }
    else if (!held)
    {
        if (s_MouseDownHit[i].IsHit())
        {
            // Pressing and releasing on A sends it kMouseUpAsButton and then kMouseUp; pressing on
            // A and releasing on B sends A only kMouseUp.
            if (hit.Same(s_MouseDownHit[i]))
                s_MouseDownHit[i].SendMessage(kMouseUpAsButton);
            s_MouseDownHit[i].SendMessage(kMouseUp);
            s_MouseDownHit[i] = HitInfo {};
        }
    }
    else if (s_MouseDownHit[i].IsHit())
    {
        s_MouseDownHit[i].SendMessage(kMouseDrag);
    }

    if (hit.Same(s_LastHit[i]))
    {
        if (hit.IsHit())
            hit.SendMessage(kMouseOver);
    }
    else
    {
        // Moving from A to B sends exit to A before enter and over to B.
        if (s_LastHit[i].IsHit())
            s_LastHit[i].SendMessage(kMouseExit);
        if (hit.IsHit())
        {
            hit.SendMessage(kMouseEnter);
            hit.SendMessage(kMouseOver);
        }
    }
    // Stored even when empty, so that returning to the same object counts as a new enter.
    s_LastHit[i] = hit;
}
}

// GUIElement is registered as abstract. In the last name the slash marks HitInfo as nested inside
// SendMouseEvents.
DO2RUR_DEFINE(ZizavEngine::GUIElement, "ZizavEngine.CoreModule.dll", "ZizavEngine", "GUIElement", .abstract_class())
DO2RUR_DEFINE(ZizavEngine::GUILayer, "ZizavEngine.CoreModule.dll", "ZizavEngine", "GUILayer")
DO2RUR_DEFINE(ZizavEngine::GUITexture, "ZizavEngine.CoreModule.dll", "ZizavEngine", "GUITexture")
DO2RUR_DEFINE(ZizavEngine::SendMouseEvents, "ZizavEngine.CoreModule.dll", "ZizavEngine", "SendMouseEvents")
DO2RUR_DEFINE(ZizavEngine::SendMouseEvents::HitInfo, "ZizavEngine.CoreModule.dll", "ZizavEngine", "SendMouseEvents/HitInfo")
