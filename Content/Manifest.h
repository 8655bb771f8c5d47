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
// A small contraption on the ground: a body on two wheels turned by hinge motors.
inline constexpr const char* kRover = "Rover";
inline constexpr const char* kRoverWheels[] = {"RoverWheelBack", "RoverWheelFront"};
}

// The game's part types: the numbers saved in a machine's layout and carried by the part prefabs.
// The core part's 10 and the spring link's 28 are the game's own fixed numbers.
namespace PartTypes
{
inline constexpr int kFrameBox = 7;
inline constexpr int kWheel = 8;
inline constexpr int kCore = 10;
inline constexpr int kMotorWheel = 13;
inline constexpr int kBalloon = 15;
inline constexpr int kSwitch = 16;
inline constexpr int kWing = 17;
inline constexpr int kExplosive = 19;
inline constexpr int kPusher = 21;
inline constexpr int kSpringLink = 28;
// Every type a saved layout may name.
inline constexpr int kKnown[] = {kFrameBox, kWheel, kCore, kMotorWheel, kBalloon, kSwitch, kWing, kExplosive, kPusher, kSpringLink};
}

// The machine's own fixed texts.
namespace Contraption
{
// Between the numbers of a part in the text whose digest fingerprints a layout.
inline constexpr const char* kLayoutHashSeparator = "|";
}
}
