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
}
