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

// The meshes of the first scene, written uncompressed: the crates draw the cube, the ground
// the strip, the goal the quad.
namespace Meshes
{
inline constexpr const char* kCube = "Cube";
inline constexpr const char* kQuad = "Quad";
inline constexpr const char* kGroundStrip = "GroundStrip";
// Quads of the ground strip along x.
inline constexpr int kGroundStripSegments = 8;
}

// The game objects of the first scene.
namespace Garage
{
inline constexpr const char* kGround = "Ground";
inline constexpr const char* kCart = "Cart";
inline constexpr const char* kChassis = "Chassis"; // child of kCart
inline constexpr const char* kGoal = "Goal";
// A stack of dynamic boxes on the ground, lowest first.
inline constexpr const char* kCrates[] = {"Crate0", "Crate1", "Crate2"};
}
}
