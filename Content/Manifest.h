#pragma once

// Every content name of the default data set that is ours to choose. The data tool writes them
// and game code finds content by them; neither retypes them.
namespace Manifest
{
// The scenes of the build, in build order; scene i is stored in the data file "level<i>".
inline constexpr const char* kScenePaths[] = {"Assets/Scenes/Garage.zizav"};

// The project's tags, numbered from the first user tag in this order.
inline constexpr const char* kTags[] = {"Cart"};
// The project's layers, from the first user layer in this order.
inline constexpr const char* kLayers[] = {"Cart"};

// The quality level in force: "Medium", the mobile default.
inline constexpr int kQualityLevel = 2;

// The game objects of the first scene.
namespace Garage
{
inline constexpr const char* kGround = "Ground";
inline constexpr const char* kCart = "Cart";
inline constexpr const char* kChassis = "Chassis"; // child of kCart
inline constexpr const char* kGoal = "Goal";
// A stack of dynamic boxes on the ground, lowest first.
inline constexpr const char* kCrates[] = {"Crate0", "Crate1", "Crate2"};
// The scene's ear, and a speaker that plays the tone clip from the start, looped and 2D.
inline constexpr const char* kListener = "Listener";
inline constexpr const char* kSpeaker = "Speaker";
}

// Generated sounds: their bytes are WAV files, one after the other, in the resource file.
namespace Sounds
{
inline constexpr const char* kResourceFile = "sharedassets0.resource";
// One second of a 440 Hz sine at half level, 44,100 Hz mono, 16-bit.
inline constexpr const char* kTone = "Tone440";
inline constexpr float kToneFrequency = 440.0f;
inline constexpr float kToneAmplitude = 0.5f;
inline constexpr int kToneRate = 44100;
}
}
