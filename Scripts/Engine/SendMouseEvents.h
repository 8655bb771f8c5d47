#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Scripts/Engine/Camera.h"

// ZizavEngine.SendMouseEvents: once a frame the engine asks which game objects are under the
// mouse (through the cameras, by the 3D and 2D physics) and this sends them the mouse messages.
namespace ZizavEngine
{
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
    static void SendEvents(std::int32_t i, HitInfo hit);
    DO2RUR_END
};
}
