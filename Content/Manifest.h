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
// Starts under kChassis; its script component moves it under kGoal.
inline constexpr const char* kPit = "Pit";
// A stack of dynamic boxes on the ground, lowest first.
inline constexpr const char* kCrates[] = {"Crate0", "Crate1", "Crate2"};

// The stored field values of the cart's set-up script; its goal field names kGoal.
namespace Setup
{
inline constexpr int kLaps = 3;
inline constexpr float kTopSpeed = 7.5f;
inline constexpr const char* kDriver = "Pim";
inline constexpr float kGearRatio = 2.25f;
inline constexpr int kGears = 4;
inline constexpr float kCheckpoints[] = {4.0f, 9.5f, 15.0f};
}
}

// The project's resource assets, by the path scripts load them with.
namespace Resources
{
inline constexpr const char* kTrackSettings = "Tracks/Garage";
inline constexpr const char* kTrackName = "Garage loop";
inline constexpr float kTrackLength = 36.0f;
}
}
