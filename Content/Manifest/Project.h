#pragma once

namespace Manifest
{
// The scenes of the build, in build order; scene i is stored in the data file "level<i>".
inline constexpr const char* kScenePaths[] = {"Assets/Scenes/Boot.zizav", "Assets/Scenes/Workshop.zizav", "Assets/Scenes/Meadow.zizav", "Assets/Scenes/TextBoard.zizav",
    "Assets/Scenes/MainMenu.zizav", "Assets/Scenes/EpisodeSelect.zizav", "Assets/Scenes/LevelSelect.zizav", "Assets/Scenes/Garage.zizav",
    "Assets/Scenes/Items.zizav", "Assets/Scenes/DebugMenu.zizav", "Assets/Scenes/Showroom.zizav",
    "Assets/Scenes/GrowthMeter.zizav", "Assets/Scenes/Story.zizav", "Assets/Scenes/Leagues.zizav"};

// The game's front screens, in Menus' order: the boot scene first of all, the others after the
// text board.
inline constexpr int kMenuSceneIndices[] = {0, 4, 5, 6, 8, 9, 10, 11, 12, 13};

// The engine's own test scene (the crates, the rover, the garage's probes), which the engine's
// booted tests open by name as their first scene.
inline constexpr const char* kTestScene = "Garage";

inline constexpr int kTestSceneIndex = 7;

inline constexpr const char* kTestSceneFile = "level7";

inline constexpr const char* kTestSceneAssets = "sharedassets7.assets";

// The graphics APIs of the build, by renderer code, in the order the player tries them: Metal
// (where the device has the framework), OpenGL ES 3, then ES 2.
inline constexpr int kGraphicsAPIs[] = {16, 11, 8};

// The project's tags, numbered from the first user tag in this order.
inline constexpr const char* kTags[] = {"Cart", "Hazard", "MachinePart", "Ground", "FrameTarget", "CombineRoot", "CombineChild", "CombineBand", "ParallaxFar1", "ParallaxFar2", "ParallaxFar3", "ParallaxFar4", "ParallaxFixed", "ParallaxNear", "WrenLauncher", "WrenAnchor", "ShowcaseCamera", "RunLeftover", "GripSurface"};

// The project's layers, from the first user layer in this order.
inline constexpr const char* kLayers[] = {"Cart", "Parts", "Ground", "NoTap", "CarriedCore", "Overlay", "OverlayMachine", "Indicators"};

// The quality level in force: "Medium", the mobile default.
inline constexpr int kQualityLevel = 2;
} // namespace Manifest
