#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Object.h"

// ZizavEngine.SendMouseEvents: once a frame the engine asks which game objects are under the
// mouse (through the cameras, by the 3D and 2D physics) and this sends them the mouse messages.
namespace ZizavEngine
{
class Camera;

// Screen-space GUI elements and the camera component that draws them and finds the one under a
// screen point.
class GUIElement : public Behaviour
{
    DO2RUR_CLASS(GUIElement, Behaviour)
    DO2RUR_END
};

class GUILayer : public Behaviour
{
    DO2RUR_CLASS(GUILayer, Behaviour)
public:
    // The front-most element under the position (z ignored), or null.
    GUIElement* HitTest(Vector3 screenPosition) { return INTERNAL_CALL_HitTest(this, &screenPosition); }
    DO2RUR_METHOD(HitTest)
    static GUIElement* INTERNAL_CALL_HitTest(GUILayer* self, Vector3* screenPosition);
    DO2RUR_METHOD(INTERNAL_CALL_HitTest)
    DO2RUR_END
};

class Texture;

// One texture over the camera's image, drawn by the camera's GUI layer.
class GUITexture : public GUIElement
{
    DO2RUR_CLASS(GUITexture, GUIElement)
public:
    Texture* get_texture();
    DO2RUR_METHOD(get_texture)
    void set_texture(Texture* value);
    DO2RUR_METHOD(set_texture)
    DO2RUR_END
};

class SendMouseEvents : public System::Object
{
    DO2RUR_CLASS(SendMouseEvents, System::Object)
public:
    struct HitInfo
    {
        DO2RUR_STRUCT(HitInfo)
        // True when both the target and the camera are live engine objects.
        bool IsHit() const;
        bool Same(const HitInfo& other) const;
        void SendMessage(const char* name) const;
        DO2RUR_FIELD(Public, GameObject*, target)
        DO2RUR_FIELD(Public, Camera*, camera)
        DO2RUR_END
    };

    static constexpr const char* kMouseEnter = "OnMouseEnter";
    static constexpr const char* kMouseOver = "OnMouseOver";
    static constexpr const char* kMouseExit = "OnMouseExit";
    static constexpr const char* kMouseDown = "OnMouseDown";
    static constexpr const char* kMouseDrag = "OnMouseDrag";
    static constexpr const char* kMouseUp = "OnMouseUp";
    static constexpr const char* kMouseUpAsButton = "OnMouseUpAsButton";

    // The immediate-mode GUI used this frame's input: the next pass casts no rays.
    static void SetMouseMoved();
    DO2RUR_METHOD(SetMouseMoved)
    static void DoSendMouseEvents(std::int32_t skipRTCameras);
    DO2RUR_METHOD(DoSendMouseEvents)
    // Without a live GUI layer on the camera the hit is left as it is; with one, the element
    // under the position and the camera, or no hit.
    static void HitTestLegacyGUI(Camera* camera, Vector3 mousePosition, HitInfo& hitInfo);
    static void SendEvents(std::int32_t i, HitInfo hit);
    DO2RUR_END
};
}
