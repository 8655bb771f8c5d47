#pragma once

namespace Manifest
{
// The game objects of the first scene.
namespace Garage
{
inline constexpr const char* kGround = "Ground";
inline constexpr const char* kCart = "Cart";
inline constexpr const char* kChassis = "Chassis"; // child of kCart
inline constexpr const char* kGoal = "Goal";
// Starts under kChassis; its script component moves it under kGoal.
inline constexpr const char* kPit = "Pit";
// Reads the touches every frame (its script component notes them).
inline constexpr const char* kTouchProbe = "TouchProbe";
// Loads the scene a native message names (its script component's "Hop").
inline constexpr const char* kSceneHopper = "SceneHopper";
// A stack of dynamic boxes on the ground, lowest first.
inline constexpr const char* kCrates[] = {"Crate0", "Crate1", "Crate2"};
// A small contraption on the ground: a body on two wheels turned by hinge motors.
inline constexpr const char* kRover = "Rover";
inline constexpr const char* kRoverWheels[] = {"RoverWheelBack", "RoverWheelFront"};
// A static ledge whose collider is the cube mesh's triangles (scaled by its transform), and a
// ball dropped onto it; behind the camera, out of every picture.
inline constexpr const char* kLedge = "Ledge";
inline constexpr float kLedgePosition[] = {-12.0f, 0.0f, -20.0f};
inline constexpr float kLedgeScale[] = {2.0f, 1.0f, 2.0f};
inline constexpr const char* kLedgeBall = "LedgeBall";
// Under the ledge, undrawn: its script reshapes its mesh through the mesh script API.
inline constexpr const char* kSculpture = "Sculpture";
inline constexpr float kLedgeBallRadius = 0.3f;
// The scene's ear, and a speaker that plays the tone clip from the start, looped and 2D.
inline constexpr const char* kListener = "Listener";
inline constexpr const char* kSpeaker = "Speaker";
// The speaker's script retunes the tone at its start: it then plays at this pitch and volume.
inline constexpr float kSpeakerPitch = 1.5f;
inline constexpr float kSpeakerVolume = 0.8f;
// The gain of the script audio filter "Muffler", a script of the first scene's assembly that no
// scene places (the audio start-up test adds it to the speaker).
inline constexpr float kMufflerGain = 0.5f;
// A radio beside the speaker plays the tone clip, looped and 2D, into the "Radio" group of the
// garage's mixer, whose start snapshot "Off" holds that group at -80 dB (silent) and whose
// snapshot "On" plays it at kRadioOnDecibels. Its script, "RadioDial", turns it on.
inline constexpr const char* kRadio = "Radio";
inline constexpr const char* kMixer = "GarageMixer";
inline constexpr const char* kMixerGroups[] = {"Master", "Radio"};
// The groups' GUIDs, four words each, in group order.
inline constexpr unsigned kMixerGroupIDs[][4] = {{0x6761726du, 0x61737465u, 1u, 0u}, {0x6761726du, 0x72616469u, 2u, 0u}};
inline constexpr const char* kMixerSnapshots[] = {"Off", "On"};
inline constexpr float kRadioOnDecibels = -6.0206f;
// The radio group's volume, exposed by the mixer under this name; the radio's script sets it
// to kRadioLowDecibels when asked.
inline constexpr const char* kMixerRadioLevel = "RadioLevel";
inline constexpr float kRadioLowDecibels = -12.0412f;
// The badge's sprite renderer, between the crates and the rover, facing the camera.
inline constexpr const char* kBadge = "Badge";
inline constexpr float kBadgePosition[] = {-3.0f, 2.5f, 0.0f};
// The renderer's tint: the badge is drawn at this colour times its texture.
inline constexpr float kBadgeTint[] = {1.0f, 1.0f, 1.0f, 1.0f};
// A skinned strip behind the camera, updating off screen: its second bone, a child of the
// first at y = 1, is turned a quarter about z.
inline constexpr const char* kSkinnedFlag = "SkinnedFlag";
inline constexpr const char* kSkinnedFlagBones[] = {"FlagBone0", "FlagBone1"};
inline constexpr float kSkinnedFlagPosition[] = {0.0f, 0.0f, -30.0f};
// The scene's camera: in front of the crate stack, looking along +z at it and the ground.
inline constexpr const char* kCamera = "Main Camera";
inline constexpr float kCameraPosition[] = {-6.0f, 1.5f, -10.0f};
// The garage's sign: a text label at the upper left of the camera's view, clear of the
// places the render tests probe and nearer than the sprites, so it sorts after them.
inline constexpr const char* kSign = "Sign";
inline constexpr const char* kSignText = "Cobblecart\n<b>garage</b>";
inline constexpr float kSignPosition[] = {-10.2f, 4.8f, -4.0f};
inline constexpr float kSignCharacterSize = 0.12f;
// Carries the web probe script, which fetches the URL its preference names.
inline constexpr const char* kWebProbe = "Web Probe";
// Carries the core API probe script; its lamp (which needs a bulb, and allows one per game
// object) is added by class name, both scripts listed by the scripting manager.
inline constexpr const char* kApiProbe = "Api Probe";
inline constexpr const char* kProbeLampClass = "ProbeLamp";
inline constexpr const char* kProbeBulbClass = "ProbeBulb";
// A second camera renders the goal into the monitor texture against its own background; the
// monitor, a quad beside the crate stack, shows the texture in the scene camera's view.
inline constexpr const char* kMonitorCamera = "Monitor Camera";
inline constexpr float kMonitorCameraPosition[] = {18.0f, 0.0f, -3.0f};
inline constexpr float kMonitorBackground[] = {0.9f, 0.2f, 0.7f, 1.0f};
inline constexpr const char* kMonitor = "Monitor";
inline constexpr float kMonitorPosition[] = {-8.5f, 4.0f, 0.0f};
// A box collider on the camera's axis, nearer than the crates and not drawn, whose script
// component notes the mouse messages it receives.
inline constexpr const char* kMouseTarget = "Mouse Target";
inline constexpr float kMouseTargetPosition[] = {-6.0f, 1.5f, -5.0f};

// The stored field values of the cart's set-up script; its goal field names kGoal.
namespace Setup
{
inline constexpr int kLaps = 3;
inline constexpr float kTopSpeed = 7.5f;
inline constexpr const char* kDriver = "Pim";
inline constexpr float kGearRatio = 2.25f;
inline constexpr int kGears = 4;
inline constexpr float kCheckpoints[] = {4.0f, 9.5f, 15.0f};
inline constexpr int kSplits[] = {31, 29, 33, 28};
}
}
} // namespace Manifest
