#pragma once

#include "Platform/Core/ClassRegistry.h"
#include "Platform/UI/MotionManager.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plat::ui
{
// The game-controller framework's bundle path; its class "GCController" is found only on a
// device whose profile has this framework.
extern const char* const kGameControllerFramework;

struct ControllerButton
{
    float value = 0.0f;
    bool pressed = false;
};

struct ControllerDirectionPad
{
    float x = 0.0f;
    float y = 0.0f;
    ControllerButton up, down, left, right;
};

struct ControllerThumbstick
{
    float x = 0.0f;
    float y = 0.0f;
};

struct ExtendedGamepadProfile
{
    ControllerThumbstick leftThumbstick, rightThumbstick;
    ControllerDirectionPad dpad;
    ControllerButton buttonA, buttonB, buttonX, buttonY;
    ControllerButton leftShoulder, rightShoulder, leftTrigger, rightTrigger;
};

struct GamepadProfile
{
    ControllerDirectionPad dpad;
    ControllerButton buttonA, buttonB, buttonX, buttonY;
    ControllerButton leftShoulder, rightShoulder;
};

struct MotionProfile
{
    MotionVector gravity, userAcceleration, rotationRate;
    MotionQuaternion attitude;
    // None: the profile cannot answer "hasAttitudeAndRotationRate".
    std::optional<bool> hasAttitudeAndRotationRate;
};

// A connected game controller (the phone's game-controller class). Tests connect fake pads
// and set their state; the pause button runs the controller's pause handler.
class GameController : public plat::Object
{
public:
    std::optional<ExtendedGamepadProfile> extendedGamepad;
    std::optional<GamepadProfile> gamepad;
    std::optional<MotionProfile> motion;
    std::function<void(GameController&)> controllerPausedHandler;

    // The connected controllers, in connection order.
    static std::vector<std::shared_ptr<GameController>> Controllers();
    static void Connect(const std::shared_ptr<GameController>& controller);
    static void Disconnect(const GameController* controller);
    static void DisconnectAll();
    // Registers "GCController" in the class registry under the framework (once).
    static void RegisterClass();

    // The pause button.
    void PressPause();
};
}
