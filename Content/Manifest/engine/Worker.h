#pragma once

namespace Manifest
{
// The garage's humanoid worker (Tools/DataGen/writing/WorkerContent.cpp): a rig of fifteen bones under
// an Animator that poses it through its humanoid avatar, drawn by one lit skinned mesh of a
// shaded box per bone. Its controller has a legs layer (Stand, and Stride while the float
// "Pace" is above one half) and an arms layer whose body mask keeps only the arm muscles (Rest,
// Reach while the bool "Reaching" holds, and Wave from any state on the trigger "Wave", back to
// Rest at its end). Every clip is humanoid: muscle curves and the body height.
namespace Worker
{
inline constexpr const char* kObject = "AnimatorWorker";
inline constexpr const char* kAvatar = "WorkerAvatar";
inline constexpr const char* kController = "WorkerController";
inline constexpr const char* kMesh = "WorkerMesh";
inline constexpr const char* kMaterial = "WorkerSkin";
inline constexpr float kColor[4] = {0.25f, 0.6f, 0.55f, 1.0f};
// Beside the signalman, behind the garage camera.
inline constexpr float kPosition[3] = {-12.0f, 0.0f, -20.0f};

inline constexpr const char* kPace = "Pace";
inline constexpr const char* kReaching = "Reaching";
inline constexpr const char* kWave = "Wave";
inline constexpr const char* kLegs = "Legs";
inline constexpr const char* kArms = "Arms";
inline constexpr const char* kLegsStates[2] = {"Stand", "Stride"};
inline constexpr const char* kArmsStates[3] = {"Rest", "Reach", "Wave"};
inline constexpr float kStrideFade = 0.25f;

// One bone: its name, its parent's index (-1: the worker's own object), its human bone (the
// order of the humanoid's 25 bones: 0 hips, 1/2 upper legs, 3/4 lower legs, 5/6 feet, 7 spine,
// 11 head, 14/15 upper arms, 16/17 lower arms, 18/19 hands), its place below its parent and the
// half size of its box, which starts at the bone and runs along `axis` (0 x, 1 y) by `reach`.
struct Bone
{
    const char* name;
    int parent;
    int humanBone;
    float position[3];
    float mass;
    int axis;
    float reach;
    float halfWidth;
};
inline constexpr Bone kBones[15] = {
    {"Hips", -1, 0, {0, 1.0f, 0}, 0.3f, 1, 0.2f, 0.14f},
    {"Spine", 0, 7, {0, 0.2f, 0}, 0.2f, 1, 0.5f, 0.16f},
    {"Head", 1, 11, {0, 0.55f, 0}, 0.1f, 1, 0.3f, 0.12f},
    {"LeftUpperArm", 1, 14, {-0.22f, 0.45f, 0}, 0.05f, 0, -0.3f, 0.05f},
    {"LeftLowerArm", 3, 16, {-0.3f, 0, 0}, 0.05f, 0, -0.25f, 0.045f},
    {"LeftHand", 4, 18, {-0.25f, 0, 0}, 0.02f, 0, -0.1f, 0.05f},
    {"RightUpperArm", 1, 15, {0.22f, 0.45f, 0}, 0.05f, 0, 0.3f, 0.05f},
    {"RightLowerArm", 6, 17, {0.3f, 0, 0}, 0.05f, 0, 0.25f, 0.045f},
    {"RightHand", 7, 19, {0.25f, 0, 0}, 0.02f, 0, 0.1f, 0.05f},
    {"LeftUpperLeg", 0, 1, {-0.1f, 0, 0}, 0.1f, 1, -0.45f, 0.07f},
    {"LeftLowerLeg", 9, 3, {0, -0.45f, 0}, 0.05f, 1, -0.45f, 0.06f},
    {"LeftFoot", 10, 5, {0, -0.45f, 0}, 0.02f, 1, -0.08f, 0.07f},
    {"RightUpperLeg", 0, 2, {0.1f, 0, 0}, 0.1f, 1, -0.45f, 0.07f},
    {"RightLowerLeg", 12, 4, {0, -0.45f, 0}, 0.05f, 1, -0.45f, 0.06f},
    {"RightFoot", 13, 6, {0, -0.45f, 0}, 0.02f, 1, -0.08f, 0.07f},
};
inline constexpr int kLeftUpperLegBone = 9;
inline constexpr int kLeftLowerLegBone = 10;
inline constexpr int kLeftUpperArmBone = 3;
inline constexpr int kRightUpperArmBone = 6;
// Each muscle turns its bone by up to this many radians either way.
inline constexpr float kMuscleLimit = 1.0f;
// Every box is 24 vertices (four per face), in the bones' order.
inline constexpr int kVerticesPerBone = 24;

// One clip per state, each one second long and looping: Stand holds every muscle at 0; Stride
// swings the upper legs front and back by kStrideSwing (left: 0 at 0, +swing at a quarter, 0 at
// a half, -swing at three quarters, 0 at the end, straight between; right the opposite) and
// bends the knees by kKneeBend at a quarter and three quarters; Rest holds the arms, Reach holds
// the left arm forward by kReachForward, Wave lifts the right arm by kWaveLift at a half and
// back. Every clip holds the body at the rig's standing height.
inline constexpr const char* kClips[5] = {"WorkerStand", "WorkerStride", "WorkerRest", "WorkerReach", "WorkerWave"};
inline constexpr const char* kUpperLegMuscles[2] = {"Left Upper Leg Front-Back", "Right Upper Leg Front-Back"};
inline constexpr const char* kKneeMuscles[2] = {"Left Lower Leg Stretch", "Right Lower Leg Stretch"};
inline constexpr const char* kReachMuscle = "Left Arm Front-Back";
inline constexpr const char* kWaveMuscle = "Right Arm Down-Up";
inline constexpr float kStrideSwing = 0.5f;
inline constexpr float kKneeBend = -0.3f;
inline constexpr float kReachForward = 0.7f;
inline constexpr float kWaveLift = 0.8f;
// The arms layer's body mask: the arm muscles only (muscle n is bit 1 + n; the arms are
// muscles 37 to 54).
inline constexpr int kFirstArmMuscle = 37;
inline constexpr int kLastArmMuscle = 54;
}
}
