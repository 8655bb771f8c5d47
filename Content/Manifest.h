#pragma once

// Every content name of the default data set that is ours to choose. The data tool writes them
// and game code finds content by them; neither retypes them.
namespace Manifest
{
// The scenes of the build, in build order; scene i is stored in the data file "level<i>".
inline constexpr const char* kScenePaths[] = {"Assets/Scenes/Garage.zizav", "Assets/Scenes/Workshop.zizav"};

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
// Starts under kChassis; its script component moves it under kGoal.
inline constexpr const char* kPit = "Pit";
// A stack of dynamic boxes on the ground, lowest first.
inline constexpr const char* kCrates[] = {"Crate0", "Crate1", "Crate2"};
// A small contraption on the ground: a body on two wheels turned by hinge motors.
inline constexpr const char* kRover = "Rover";
inline constexpr const char* kRoverWheels[] = {"RoverWheelBack", "RoverWheelFront"};
// The scene's ear, and a speaker that plays the tone clip from the start, looped and 2D.
inline constexpr const char* kListener = "Listener";
inline constexpr const char* kSpeaker = "Speaker";
// The scene's camera: in front of the crate stack, looking along +z at it and the ground.
inline constexpr const char* kCamera = "Main Camera";
inline constexpr float kCameraPosition[] = {-6.0f, 1.5f, -10.0f};
// Carries the web probe script, which fetches the URL its preference names.
inline constexpr const char* kWebProbe = "Web Probe";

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

// The game objects of the second scene.
namespace Workshop
{
inline constexpr const char* kWorkbench = "Workbench";
inline constexpr const char* kVise = "Vise"; // child of kWorkbench
inline constexpr const char* kLamp = "Lamp";
}

// The generated textures of the shared assets.
namespace Textures
{
// A horizontal black-to-white ramp in RGBA32 with its mip chain.
inline constexpr const char* kGradient = "Gradient";
// 8x8-pixel black and white squares in RGB24.
inline constexpr const char* kCheckerboard = "Checkerboard";
// Eight vertical colour bars, opaque above the middle and half transparent below, in each of
// these texture formats, named "TestPattern<format>".
inline constexpr const char* kTestPatternPrefix = "TestPattern";
inline constexpr int kTestPatternFormats[] = {1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 16, 17, 18, 19, 20, 22, 23, 45, 47, 54};
inline constexpr int kTestPatternSize = 64;
}

// The engine's shaders, written into the built-in resources and the shader name map. The first
// four are built-in resources with fixed names and local identifiers; the others get the local
// identifiers below in the same file.
namespace Shaders
{
inline constexpr const char* kError = "Hidden/InternalErrorShader";
inline constexpr const char* kClear = "Hidden/InternalClear";
inline constexpr const char* kColored = "Hidden/Internal-Colored";
inline constexpr const char* kText = "GUI/Text Shader";
inline constexpr const char* kSprite = "Sprites/Default";
inline constexpr const char* kUnlitColor = "Unlit/Color";
inline constexpr const char* kUnlitTexture = "Unlit/Texture";
inline constexpr const char* kBlitCopy = "Hidden/BlitCopy";
inline constexpr const char* kGUITexture = "Hidden/Internal-GUITexture";
inline constexpr const char* kGUITextureClip = "Hidden/Internal-GUITextureClip";
// Local identifiers of the shaders that are not fixed built-in resources.
inline constexpr long long kFirstExtraShaderID = 20001;
}

// The materials of the level's objects, in "sharedassets0.assets" from local identifier 2 on:
// each object's name, the shader and the colour it is drawn with.
namespace Materials
{
struct LevelMaterial
{
    const char* name;
    const char* shader;
    float color[4];
};
inline constexpr LevelMaterial kLevelMaterials[] = {
    {"Ground", Shaders::kUnlitColor, {0.35f, 0.3f, 0.25f, 1.0f}},
    {"Cart", Shaders::kUnlitColor, {0.8f, 0.2f, 0.1f, 1.0f}},
    {"Goal", Shaders::kUnlitColor, {0.1f, 0.8f, 0.2f, 1.0f}},
    {"Crate", Shaders::kUnlitTexture, {1.0f, 1.0f, 1.0f, 1.0f}},
};
// The material of the built-in sprite shader, in the built-in resources.
inline constexpr const char* kSpriteMaterial = "Sprites-Default";
inline constexpr long long kSpriteMaterialID = 10754;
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
