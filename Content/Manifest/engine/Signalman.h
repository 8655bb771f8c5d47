#pragma once

namespace Manifest
{
// The garage's animator (Tools/DataGen/engine/AnimatorContent.cpp): a signalman whose controller has
// a body layer (Idle, and Walk while the float "Speed" is above one half) and an arms layer
// (Down, Up while the bool "Raised" holds, and Waving from any state on the trigger "Wave",
// back to Up at its end). Its script sets the parameters on fixed updates of its own.
namespace Signalman
{
inline constexpr const char* kObject = "AnimatorSignalman";
inline constexpr const char* kController = "SignalmanController";
inline constexpr const char* kDriverScript = "SignalmanDriver";
inline constexpr const char* kSpeed = "Speed";
inline constexpr const char* kRaised = "Raised";
inline constexpr const char* kWave = "Wave";
inline constexpr const char* kBody = "Body";
inline constexpr const char* kArms = "Arms";
inline constexpr const char* kBodyStates[2] = {"Idle", "Walk"};
inline constexpr const char* kArmsStates[3] = {"Down", "Up", "Waving"};
// The script's update counts at which it sets each parameter.
inline constexpr int kSpeedUpdate = 8;
inline constexpr int kRaiseUpdate = 14;
inline constexpr int kWaveUpdate = 20;
// Idle cross-fades to Walk over a quarter of its one-second length.
inline constexpr float kWalkFade = 0.25f;
inline constexpr float kArmsWeight = 1.0f;
// Behind the garage camera like the lamp.
inline constexpr float kPosition[3] = {-9.0f, 1.5f, -20.0f};
// The figure: a torso under the root and an arm under the torso, each drawn with the badge.
inline constexpr const char* kTorso = "Torso";
inline constexpr const char* kArm = "Arm";
inline constexpr const char* kArmPath = "Torso/Arm";
inline constexpr float kTorsoPosition[3] = {0.0f, 0.8f, 0.0f};
inline constexpr float kArmPosition[3] = {0.4f, 0.3f, 0.0f};
// One clip per state, each one second long and looping (Body: Idle, Walk; Arms: Down, Up,
// Waving): Idle bobs the torso up by kIdleBob at half time and back; Walk carries the root
// forward along z by kWalkStride per loop, which the animator takes as root motion; Down holds
// the arm where it stands, Up lifts it by kArmRaise, and Waving swings the lifted arm out along
// x by kWaveSwing at half time and back.
inline constexpr const char* kClips[5] = {"SignalmanIdle", "SignalmanWalk", "SignalmanArmDown", "SignalmanArmUp", "SignalmanWave"};
inline constexpr float kIdleBob = 0.1f;
inline constexpr float kWalkStride = 1.5f;
inline constexpr float kArmRaise = 0.6f;
inline constexpr float kWaveSwing = 0.4f;
// Walk's two footfalls: a float-parameter event at each time of its loop.
inline constexpr const char* kStepEvent = "OnSignalmanStep";
inline constexpr float kStepTimes[2] = {0.25f, 0.75f};
inline constexpr float kStepValues[2] = {1.0f, 2.0f};
// Waving's event whose method takes the whole AnimationEvent.
inline constexpr const char* kPoseEvent = "OnSignalmanPose";
inline constexpr float kPoseTime = 0.5f;
inline constexpr int kPoseInt = 3;
inline constexpr const char* kPoseString = "wave";
// The event the script adds to the clip its arms layer plays on the update after the wave.
inline constexpr const char* kWaveTopEvent = "OnWaveTop";
inline constexpr float kWaveTopTime = 0.75f;
inline constexpr float kWaveTopValue = 7.5f;
// The state-machine behaviour the controller attaches to the arms' Waving state.
inline constexpr const char* kWaveWatch = "SignalmanWaveWatch";
// The behaviour on the body's Walk state, one object shared by every animator of the controller.
inline constexpr const char* kWalkWatch = "SignalmanWalkWatch";
}
} // namespace Manifest
