#pragma once

// Every content name of the default data set that is ours to choose. The data tool writes them
// and game code finds content by them; neither retypes them.
namespace Manifest
{
// The scenes of the build, in build order; scene i is stored in the data file "level<i>".
inline constexpr const char* kScenePaths[] = {"Assets/Scenes/Boot.zizav", "Assets/Scenes/Workshop.zizav", "Assets/Scenes/Meadow.zizav", "Assets/Scenes/TextBoard.zizav",
    "Assets/Scenes/MainMenu.zizav", "Assets/Scenes/EpisodeSelect.zizav", "Assets/Scenes/LevelSelect.zizav", "Assets/Scenes/Garage.zizav",
    "Assets/Scenes/Items.zizav"};
// The game's front screens, in Menus' order: the boot scene first of all, the others after the
// text board.
inline constexpr int kMenuSceneIndices[] = {0, 4, 5, 6, 8};
// The engine's own test scene (the crates, the rover, the garage's probes), which the engine's
// booted tests open by name as their first scene.
inline constexpr const char* kTestScene = "Garage";
inline constexpr int kTestSceneIndex = 7;
inline constexpr const char* kTestSceneFile = "level7";
inline constexpr const char* kTestSceneAssets = "sharedassets7.assets";
// The graphics APIs of the build, by renderer code, in the order the player tries them: OpenGL
// ES 3, then ES 2.
inline constexpr int kGraphicsAPIs[] = {11, 8};

// The project's tags, numbered from the first user tag in this order.
inline constexpr const char* kTags[] = {"Cart", "Hazard", "MachinePart", "Ground", "FrameTarget", "CombineRoot", "CombineChild", "CombineBand", "ParallaxFar1", "ParallaxFar2", "ParallaxFar3", "ParallaxFar4", "ParallaxFixed", "ParallaxNear"};
// The project's layers, from the first user layer in this order.
inline constexpr const char* kLayers[] = {"Cart", "Parts", "Ground", "NoTap", "CarriedCore", "Overlay", "OverlayMachine"};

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
// Four vertices up y on two bones (the second's joint at y = 1), with normals and a quad of
// two triangles; drawn by the skinned flag.
inline constexpr const char* kSkinnedStrip = "SkinnedStrip";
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

// The scene's sprite: a generated badge (an orange disc with a dark rim on transparent
// ground) drawn by a sprite renderer beside the crates, tinted and flipped.
namespace Sprites
{
inline constexpr const char* kBadgeTexture = "BadgeTexture";
inline constexpr const char* kBadge = "Badge";
inline constexpr int kBadgeSize = 64;
inline constexpr float kBadgePixelsPerUnit = 32.0f;
// The disc's radius and rim width in pixels, around the texture's centre.
inline constexpr float kBadgeRadius = 28.0f;
inline constexpr float kBadgeRim = 4.0f;
inline constexpr unsigned char kBadgeFill[4] = {240, 140, 20, 255};
inline constexpr unsigned char kBadgeRimColour[4] = {60, 30, 10, 255};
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

// Text: the built-in fonts made from Debian's DejaVu files, and the text board scene.
namespace Text
{
// The data tool reads these at generation time; the player needs no system font.
inline constexpr const char* kRegularFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// The built-in font every text without a font of its own uses, and its bold face, which the
// built-in font names as its fallback.
inline constexpr const char* kBuiltinFont = "Arial.ttf";
inline constexpr long long kBuiltinFontID = 10800;
inline constexpr const char* kBoldFont = "Arial Bold.ttf";
inline constexpr long long kBoldFontID = 10801;
inline constexpr const char* kFontTexture = "Font Texture";
inline constexpr long long kFontTextureID = 10802;
inline constexpr const char* kFontMaterial = "Font Material";
inline constexpr long long kFontMaterialID = 10803;
inline constexpr long long kBoldFontTextureID = 10804;
// The font's own pixel size and the world units of one font pixel at character size 1.
inline constexpr int kFontSize = 32;
inline constexpr float kPixelScale = 0.1f;

// The text board: an orthographic camera looking at labels of each kind.
inline constexpr const char* kBoardScene = "TextBoard";
inline constexpr const char* kBoardCamera = "BoardCamera";
inline constexpr float kBoardHalfHeight = 5.0f;
inline constexpr float kBoardBackground[] = {0.1f, 0.12f, 0.2f, 1.0f};
struct BoardLabel
{
    const char* name;
    const char* text;
    float position[2];
    float characterSize;
    int anchor;
    int alignment;
    int fontSize;
    unsigned char color[4];
};
inline constexpr BoardLabel kBoardLabels[] = {
    {"LeftLabel", "Left\nlines", {-6.5f, 4.5f}, 0.25f, 0, 0, 0, {255, 255, 255, 255}},
    {"CentreLabel", "Centre\nlines", {0.0f, 4.5f}, 0.25f, 1, 1, 0, {255, 255, 255, 255}},
    {"RightLabel", "Right\nlines", {6.5f, 4.5f}, 0.25f, 2, 2, 0, {255, 255, 255, 255}},
    {"SmallLabel", "small", {-6.5f, -1.0f}, 0.25f, 0, 0, 16, {255, 255, 255, 255}},
    {"LargeLabel", "LARGE", {-2.0f, -1.0f}, 0.25f, 0, 0, 48, {255, 255, 255, 255}},
    {"RichLabel", "<color=#ff3030>red</color> <b>bold</b>", {-6.5f, -3.5f}, 0.25f, 0, 0, 0, {255, 255, 255, 255}},
};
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
// The test pattern crunched (without its mip chain) in these formats, named as above: crunched
// ETC and crunched ETC2 RGBA8.
inline constexpr int kCrunchedPatternFormats[] = {64, 65};
// A cube-map array of two cube maps with 4x4 RGBA32 faces and their mip chains, each face one
// flat colour (Tools/DataGen/TextureContent.h).
inline constexpr const char* kCubeArray = "CubeArrayPattern";
inline constexpr int kCubeArraySize = 4;
inline constexpr int kCubeArrayCount = 2;
// The render texture the monitor camera draws into, in the first scene's file.
inline constexpr const char* kMonitorTexture = "MonitorTexture";
inline constexpr int kMonitorTextureSize = 64;
// The test pattern in RGBA32 once more, its pixels in the resource stream of the first
// scene's shared assets, after the other generated textures.
inline constexpr const char* kStreamedPattern = "StreamedPattern";
inline constexpr const char* kStreamedResourceFile = "sharedassets0.resS";
// The test pattern at an edge of 30 pixels, no multiple of the 4x4 blocks, crunched in crunched
// ETC: once with its stream in the texture (after the cube-map array), once in the resource
// stream after the streamed pattern's pixels.
inline constexpr int kOddPatternSize = 30;
inline constexpr int kOddPatternFormat = 64;
inline constexpr const char* kOddCrunchedPattern = "OddCrunchedPattern";
inline constexpr const char* kStreamedOddCrunchedPattern = "StreamedOddCrunchedPattern";
// A 2D array of three slices and a volume of depth 2, 4x4 RGBA32 with their mip chains, each
// layer one flat colour, their pixels in the resource stream after the streamed patterns'.
inline constexpr const char* kStreamedArray = "StreamedArrayPattern";
inline constexpr const char* kStreamedVolume = "StreamedVolumePattern";
inline constexpr int kStreamedLayeredSize = 4;
inline constexpr int kStreamedArraySlices = 3;
inline constexpr int kStreamedVolumeDepth = 2;
}

// The baked lightmaps of the first two scenes: each scene's lightmap settings hold one of the
// generated textures as its single lightmap; an additive load of the second scene appends its
// lightmap after the first scene's.
namespace Lightmaps
{
inline constexpr const char* kGarageLightmap = Textures::kGradient;
inline constexpr const char* kWorkshopLightmap = Textures::kCheckerboard;
}

// The first scene's light probes: one cell of four probes, the corner probe and one along each
// axis, each with a constant colour only (the same light from every direction). The cell holds
// every point with all coordinates above the corner's and a coordinate sum below 100.
namespace LightProbeSet
{
inline constexpr const char* kGarageProbes = "GarageProbes";
inline constexpr float kCorner = -100.0f;
inline constexpr float kEdge = 400.0f;
// Probes 0 to 2 lie kEdge along x, y and z from the corner; probe 3 is the corner.
inline constexpr float kColors[4][3] = {{0.9f, 0.1f, 0.1f}, {0.1f, 0.9f, 0.1f}, {0.1f, 0.1f, 0.9f}, {0.5f, 0.5f, 0.5f}};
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
// The blit of script render pipelines: a copy that also writes depth.
inline constexpr const char* kBlitCopyWithDepth = "Hidden/BlitCopyWithDepth";
inline constexpr const char* kGUITexture = "Hidden/Internal-GUITexture";
inline constexpr const char* kGUITextureClip = "Hidden/Internal-GUITextureClip";
// Lit by the main directional light in its forward base pass.
inline constexpr const char* kDiffuse = "Legacy Shaders/Diffuse";
// Grabs what was drawn behind (into "_GrabTexture") and draws it tinted by its colour.
inline constexpr const char* kGrabTint = "FX/Grab Tint";
// Its colour lit by the object's light probes, in its forward base pass.
inline constexpr const char* kProbeLit = "Legacy Shaders/Probe Lit";
// One colour, drawn instanced where the device can: each instance's matrix and colour from the
// instancing arrays.
inline constexpr const char* kUnlitColorInstanced = "Unlit/Color Instanced";
// Copies a depth texture's depth into the red, green and blue of its target.
inline constexpr const char* kBlitCopyDepth = "Hidden/BlitCopyDepth";
// The view-space normals and linear depth of opaque objects ("RenderType" "Opaque"): the
// graphics settings' depth-normals shader.
inline constexpr const char* kDepthNormals = "Hidden/Internal-DepthNormalsTexture";
// A sky of one colour ("_Tint"), drawn on all sides of the camera without depth writes.
inline constexpr const char* kSkyboxColor = "Skybox/Color";
// Local identifiers of the shaders that are not fixed built-in resources.
inline constexpr long long kFirstExtraShaderID = 20001;
// The texture inside a rounded rectangle with an optional border ring, for screen-space
// texture draws that pass its material ("_Rect", "_CornerRadiuses", "_BorderWidths").
inline constexpr const char* kGUIRoundedRect = "Hidden/Internal-GUIRoundedRect";
}

// The materials of the level's objects, in "sharedassets0.assets" from local identifier 2 on:
// each object's name, the shader and the colour it is drawn with; the scene's renderers use
// them.
namespace Materials
{
struct LevelMaterial
{
    const char* name;
    const char* shader;
    float color[4];
};
// The crates share one material.
inline constexpr const char* kCrate = "Crate";
inline constexpr LevelMaterial kLevelMaterials[] = {
    {"Ground", Shaders::kUnlitColor, {0.35f, 0.3f, 0.25f, 1.0f}},
    {"Cart", Shaders::kUnlitColor, {0.8f, 0.2f, 0.1f, 1.0f}},
    {"Goal", Shaders::kUnlitColor, {0.1f, 0.8f, 0.2f, 1.0f}},
    {kCrate, Shaders::kUnlitColor, {0.85f, 0.55f, 0.2f, 1.0f}},
    {"Rover", Shaders::kUnlitColor, {0.2f, 0.35f, 0.9f, 1.0f}},
};
// A textured material after the level's: the checkerboard texture, tiled twice each way.
inline constexpr const char* kChecker = "Checker";
inline constexpr float kCheckerTiling = 2.0f;
// A lit material in the crates' colour, after the generated textures.
inline constexpr const char* kLitCrate = "LitCrate";
// A grab-tint material after it: what is behind, at half brightness.
inline constexpr const char* kGrabTint = "GrabTint";
inline constexpr float kGrabTintColor[4] = {0.5f, 0.5f, 0.5f, 1.0f};
// A white material lit by light probes after it: it shows the probes' colour.
inline constexpr const char* kProbeLit = "ProbeLit";
// An instanced material after the streamed texture, in the crates' colour.
inline constexpr const char* kInstancedCrate = "InstancedCrate";
// The first scene's skybox material, after the instanced one, in a clear sky blue; the scene's
// cameras clear with their solid colours, so it shows only where a camera clears with the sky.
inline constexpr const char* kSky = "Sky";
inline constexpr float kSkyColor[4] = {0.4f, 0.65f, 0.95f, 1.0f};
// The monitor's material, in the first scene's file: the monitor texture, untinted.
inline constexpr const char* kMonitor = "Monitor";
// The material of the built-in sprite shader, in the built-in resources.
inline constexpr const char* kSpriteMaterial = "Sprites-Default";
inline constexpr long long kSpriteMaterialID = 10754;
}

// The engine logo of the splash screen, in the built-in resources: a texture and a sprite over
// all of it, both under the logo's name.
namespace Splash
{
inline constexpr const char* kEngineLogo = "ZizavSplash-cube.png";
inline constexpr long long kEngineLogoTextureID = 10760;
inline constexpr long long kEngineLogoSpriteID = 10761;
inline constexpr int kEngineLogoSize = 64;
// The logo: a white square over the middle half, on a transparent ground.
inline constexpr int kEngineLogoInset = 16;
}

// The generated video clip: colour bars with the frame number below them and a stereo tone,
// MPEG-4 and AAC in MP4, after a header of its own in a resource file of the data folder.
namespace Videos
{
inline constexpr const char* kResourceFile = "video0.resource";
inline constexpr const char* kResourceHeader = "cobblecart video resource";
inline constexpr unsigned kClipOffset = 64;
inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;
inline constexpr int kFramesPerSecond = 25;
inline constexpr int kFrameCount = 50;
inline constexpr int kAudioChannels = 2;
inline constexpr int kSampleRate = 48000;
inline constexpr float kToneFrequency = 660.0f;
inline constexpr float kToneAmplitude = 0.5f;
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
// The balloon's 1, the core part's 10 and the spring link's 28 are the game's own fixed numbers.
namespace PartTypes
{
inline constexpr int kConnector = 5;
inline constexpr int kFrameBox = 7;
// The plain wheel's 38 is the rolling sound's own number.
inline constexpr int kWheel = 38;
inline constexpr int kCore = 10;
inline constexpr int kMotorWheel = 13;
inline constexpr int kBalloon = 1;
inline constexpr int kSwitch = 16;
inline constexpr int kWing = 17;
inline constexpr int kExplosive = 19;
inline constexpr int kPusher = 21;
inline constexpr int kForcePulse = 22;
inline constexpr int kSpringLink = 28;
// The gearbox's 30 is the game's own fixed number too.
inline constexpr int kGearbox = 30;
inline constexpr int kImpactExplosive = 27;
// The rocket, the rope (the gearbox holds the rope's old number) and the hanging weight.
inline constexpr int kRocket = 26;
inline constexpr int kRope = 31;
inline constexpr int kHangingWeight = 33;
// The propeller pushes toward its side; the rotor lifts and brakes the machine above its speed
// limit (the force pulse already holds 22, the rotor's number elsewhere).
inline constexpr int kPropeller = 4;
inline constexpr int kRotor = 24;
// The launcher fires bombs; the detacher cuts its joints when tapped.
inline constexpr int kLauncher = 40;
inline constexpr int kDetacher = 41;
// The powered drive wheel, the effect toggle and the pulse thruster.
inline constexpr int kDriveWheel = 44;
inline constexpr int kEffectToggle = 45;
inline constexpr int kPulseThruster = 46;
// The pulsing sphere: a toggle whose area breathes while it is on.
inline constexpr int kPulsingSphere = 47;
// The canopy opens and closes on a tap and drags through the air while open.
inline constexpr int kCanopy = 55;
// Every type a saved layout may name.
inline constexpr int kKnown[] = {kConnector, kFrameBox, kWheel, kCore, kMotorWheel, kBalloon, kSwitch, kWing, kExplosive, kPusher, kForcePulse, kSpringLink, kGearbox, kImpactExplosive, kRocket, kRope,
    kHangingWeight,
    kPropeller, kRotor, kLauncher, kDetacher,
    kDriveWheel, kEffectToggle, kPulseThruster, kPulsingSphere,
    kCanopy};
}

// The first playable level, scene 2 ("level2"): the level object carries the level's data and
// builds the ground, the goal zone, the machine and the build screen from it when it starts.
namespace Level
{
inline constexpr const char* kSceneName = "Meadow";
// The layout assembly's rig (a scene object found by name), the part delivery's box holder and
// flying part, and the box's clips.
inline constexpr const char* kAssemblyRig = "AssemblyRig";
inline constexpr const char* kDeliveryBox = "DeliveryBox";
inline constexpr const char* kDeliveredPart = "DeliveredPart";
inline constexpr const char* kBoxOpenClip = "BoxOpen";
inline constexpr const char* kBoxCloseClip = "BoxClose";
// The custom level whose stars the available-levels milestone does not ask for.
inline constexpr const char* kExcusedCustomLevel = "Sandbox";
inline constexpr int kSceneIndex = 2;
inline constexpr const char* kLevelObject = "Level";
inline constexpr const char* kSoundManagerObject = "Sounds";
inline constexpr const char* kCamera = "Main Camera";
// What the level object builds.
inline constexpr const char* kGround = "Ground";
inline constexpr const char* kGoal = "Goal";
// A capture zone past the goal, with the effect copy it shows and its sound.
inline constexpr const char* kCaptureZone = "Capture Zone";
inline constexpr const char* kCaptureEffect = "CaptureEffect";
inline constexpr const char* kCaptureSound = "CaptureSound";
inline constexpr float kCaptureCenter[] = {30.0f, 2.0f, 0.0f};
inline constexpr float kCaptureSize[] = {3.0f, 6.0f, 4.0f};
// A pickup on the way to the goal, at the height of the machine's middle row.
inline constexpr const char* kPickup = "Pickup";
inline constexpr const char* kCollectSound = "CollectSound";
inline constexpr float kPickupPosition[] = {8.0f, 1.5f, 0.0f};
inline constexpr float kPickupSize = 0.6f;
// Hidden items: the progress key's suffix after the scene name, the separators of its stored
// text, and the analytics report of a found item.
inline constexpr const char* kHiddenItemSuffix = "_hiddenItems";
inline constexpr char kHiddenItemEntrySeparator = ';';
inline constexpr char kHiddenItemPairSeparator = ':';
inline constexpr const char* kFoundItemEvent = "item_found";
inline constexpr const char* kFoundItemSource = "hidden";
inline constexpr const char* kItemKey = "item";
inline constexpr const char* kItemSourceKey = "source";
inline constexpr const char* kItemCountKey = "count";
// The hidden items a level may hide: their prefabs' names and item keys, and their size.
inline constexpr const char* kHiddenItemPrefabs[] = {"HiddenGem"};
inline constexpr const char* kHiddenItemKeys[] = {"gem"};
inline constexpr float kHiddenItemSize = 0.5f;
inline constexpr const char* kContraption = "Contraption";
inline constexpr const char* kBuildScreen = "BuildScreen";
// The root of the scenery the level loader builds from the level-data file.
inline constexpr const char* kScenery = "Scenery";
// What the camera shows of the ground and the goal zone the level object builds: objects of the
// same places and sizes, with no colliders, whose children hold their pictures (LevelArt).
inline constexpr const char* kGroundView = "Ground View";
inline constexpr const char* kGoalView = "Goal View";
// The part prefabs wait inactive in the scene, one per part type of kPrefabTypes.
// Each part prefab is drawn with a sprite of its own, named like the prefab, one unit across.
inline constexpr int kPartSpriteSize = 64;
inline constexpr const char* kPartSpriteMaterial = "PartSprites";
inline constexpr const char* kPrefabNames[] = {"FrameBoxPart", "WheelPart", "CorePart", "MotorWheelPart", "BalloonPart", "SwitchPart", "WingPart", "ExplosivePart", "ForcePulsePart", "ConnectorPart", "SpringLinkPart", "SpringPusherPart", "GearboxPart", "ImpactExplosivePart", "RocketPart", "RopePart", "HangingWeightPart",
    "PropellerPart", "RotorPart", "LauncherPart", "DetacherPart",
    "DriveWheelPart", "EffectTogglePart", "PulseThrusterPart",
    "CanopyPart", "PulsingSpherePart"};
inline constexpr int kPrefabTypes[] = {PartTypes::kFrameBox, PartTypes::kWheel, PartTypes::kCore, PartTypes::kMotorWheel, PartTypes::kBalloon, PartTypes::kSwitch, PartTypes::kWing, PartTypes::kExplosive, PartTypes::kForcePulse, PartTypes::kConnector, PartTypes::kSpringLink, PartTypes::kPusher, PartTypes::kGearbox, PartTypes::kImpactExplosive, PartTypes::kRocket, PartTypes::kRope, PartTypes::kHangingWeight,
    PartTypes::kPropeller, PartTypes::kRotor, PartTypes::kLauncher, PartTypes::kDetacher,
    PartTypes::kDriveWheel, PartTypes::kEffectToggle, PartTypes::kPulseThruster,
    PartTypes::kCanopy, PartTypes::kPulsingSphere};
// The sound prefabs: an audio source each, with a generated clip of its own pitch.
inline constexpr const char* kPlaceSound = "PlaceSound";
inline constexpr const char* kRefuseSound = "RefuseSound";
inline constexpr const char* kRotateSound = "RotateSound";
inline constexpr const char* kPickUpSound = "PickUpSound";
inline constexpr const char* kFinishSound = "FinishSound";
inline constexpr const char* kToggleSound = "ToggleSound";
inline constexpr const char* kExplosionSound = "ExplosionSound";
inline constexpr const char* kPopSound = "PopSound";
// The balloons that pop with a random sound draw it from these; every pop shows the pop effect
// (a prefab waiting inactive in the scene).
inline constexpr const char* kPopSounds[] = {"PopSoundHigh", "PopSoundLow"};
inline constexpr float kPopSoundPitches[] = {1500.0f, 950.0f};
inline constexpr const char* kPopEffect = "PopEffect";
inline constexpr const char* kPulseSound = "PulseSound";
inline constexpr const char* kDisplaySound = "DisplaySound";
// The power boost: its sound, the visual each power source shows while it lasts (a prefab
// waiting inactive in the scene), and its factor on the sources' power.
// The two machine options: the core part's accessory, a prefab among the project's resources
// that hangs under the core's mount child while the core's face (its visual switch) hides, and
// the core component (an object attractor with its marker, a prefab waiting inactive in the
// scene); each sounds when it is switched on.
inline constexpr const char* kAccessoryResource = "Accessories/Goggles";
inline constexpr const char* kAccessoryName = "Goggles";
inline constexpr const char* kAccessoryMount = "Mount";
inline constexpr const char* kCoreFace = "Face";
inline constexpr const char* kAccessorySound = "AccessorySound";
inline constexpr const char* kOptionSound = "OptionSound";
inline constexpr const char* kAttractorMarker = "AttractorMarker";
inline constexpr const char* kBoostSound = "BoostSound";
inline constexpr const char* kBoostVisual = "BoostVisual";
inline constexpr float kBoostFactor = 2.0f;
// The explosive part's visual child, and the explosives' blast and smoke effects (prefabs
// waiting inactive in the scene).
inline constexpr const char* kExplosiveVisual = "ExplosiveVisual";
inline constexpr const char* kExplosionEffect = "ExplosionEffect";
inline constexpr const char* kExplosionSmoke = "ExplosionSmoke";
// The impact explosive's side indicators: left, right, up and down.
inline constexpr const char* kIndicatorNames[] = {"IndicatorLeft", "IndicatorRight", "IndicatorUp", "IndicatorDown"};
inline constexpr float kIndicatorOffsets[][2] = {{-0.4f, 0.0f}, {0.4f, 0.0f}, {0.0f, 0.4f}, {0.0f, -0.4f}};
// The free anchor body a spring link hangs on when nothing is joined on its side (a prefab
// waiting inactive in the scene).
inline constexpr const char* kSpringAnchor = "SpringAnchor";
// The spring pusher's piston body (a prefab waiting inactive in the scene).
inline constexpr const char* kPusherPiston = "Piston";
// The connector display's two connector objects, waiting inactive in the scene.
inline constexpr const char* kConnectorA = "ConnectorA";
inline constexpr const char* kConnectorB = "ConnectorB";
// The build screen's cell markers (a prefab waiting inactive in the scene) under their root,
// and the copy of a dragged part's look.
inline constexpr const char* kCellMarker = "CellMarker";
inline constexpr const char* kMarkerRoot = "Markers";
inline constexpr const char* kDragVisual = "DraggedPart";
// The build screen's widgets under their root: the group of the four arrows that shift the
// machine by a cell, left, right, up and down, each a drawn box with a trigger beside the grid.
inline constexpr const char* kWidgetRoot = "BuildWidgets";
inline constexpr const char* kArrowGroup = "Arrows";
// The build screen's two side widgets, beside the build area under the widget root.
inline constexpr const char* kLeftWidget = "LeftWidget";
inline constexpr const char* kRightWidget = "RightWidget";
inline constexpr float kSideWidgetSize = 0.5f;
inline constexpr float kSideWidgetDepth = -2.0f;
inline constexpr const char* kArrowNames[] = {"ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown"};
inline constexpr float kArrowPositions[][3] = {{-1.5f, 1.5f, -2.0f}, {5.5f, 1.5f, -2.0f}, {2.0f, 4.0f, -2.0f}, {2.0f, -1.0f, -2.0f}};
inline constexpr float kArrowSize = 0.6f;
// The saved bonus counters of extra parts: this prefix, then the part prefab's name, or the
// scene's name, kSceneObjectSeparator and the prefab's name.
inline constexpr const char* kPartBonusKeyPrefix = "cobblecart.bonus.";
// The tray's view, a child of the build screen, with one slot per entry and a label under
// each that holds the entry's remaining count.
inline constexpr const char* kTrayView = "TrayView";
inline constexpr const char* kTraySlot = "TraySlot";
inline constexpr const char* kTrayLabel = "Label";
// How many times the build screen's idle hint was shown.
inline constexpr const char* kIdleHintKey = "cobblecart.idleHintCount";
// The object of the flow between levels.
inline constexpr const char* kLevelFlowObject = "LevelFlow";
// The object that keeps the achievement progress the game reports, and its record.
inline constexpr const char* kAchievementsObject = "Achievements";
// An achievement tracker with this target name watches every object under the target root.
inline constexpr const char* kEveryTargetMarker = "*";
inline constexpr const char* kTargetRoot = "AchievementTargets";
// Joins a scene's name and an object's into the key of the object's saved progress.
inline constexpr const char* kSceneObjectSeparator = ".";
// How many balloons were popped in played levels.
inline constexpr const char* kPopCountKey = "cobblecart.balloonPops";
// Balloons pop on objects with this tag (of kTags).
inline constexpr const char* kHazardTag = "Hazard";
inline constexpr const char* kSoundResourceFile = "sharedassets2.resource";
// The game's sound library, and the resource path of the sound prefabs it names: this prefix
// and the prefab's name.
inline constexpr const char* kSoundLibrary = "SoundLibrary";
inline constexpr const char* kSoundResourcePrefix = "Sounds/";
// The user layers of kLayers the game uses: the machine's parts and the level's ground.
inline constexpr int kPartLayer = 9;
inline constexpr int kGroundLayer = 10;
// Parts on this layer of kLayers take no taps in the run.
inline constexpr int kNoTapLayer = 11;
// The run's start puts a core part that carries a partner on this layer of kLayers, when the
// level asks for it.
inline constexpr int kCarriedCoreLayer = 12;
// A part shown over a dialog sits on this layer of kLayers, named as the dialogs' backdrop's
// sorting layer; given its rigid body it moves, with its direct children, to the next one.
inline constexpr int kOverlayLayer = 13;
inline constexpr int kOverlayMachineLayer = 14;
// The run's start tags every part of the machine and its direct children with this tag (of
// kTags).
inline constexpr const char* kMachinePartTag = "MachinePart";
// What the part base reacts to when its parts touch the level: contacts on layer and tag A
// stamp the machine's contact time, tag B starts the rolling sound and leaving layer B ends
// it, impacts on tag C raise the impact effect. The level has one surface, its ground, for
// all three.
inline constexpr const char* kGroundTag = "Ground";
// The running view keeps the objects of this tag (of kTags) in its framing: the pickup.
inline constexpr const char* kFrameTargetTag = "FrameTarget";
inline constexpr int kContactLayerA = kGroundLayer;
inline constexpr int kContactLayerB = kGroundLayer;
// The same two layers by name, as the parts resolve them when they wake.
inline constexpr const char* kContactLayerNameA = "Ground";
inline constexpr const char* kContactLayerNameB = "Ground";
inline constexpr const char* kContactTagA = kGroundTag;
inline constexpr const char* kRollingSurfaceTag = kGroundTag;
inline constexpr const char* kImpactEffectTag = kGroundTag;
// The parts' impact sounds: a soft and a hard set per sound kind 1 and 2, the plain wheels'
// own set, the rolling set and a break set per sound kind; one sound prefab each, with the
// pitches of their generated clips.
inline constexpr const char* kImpactSounds[] = {"SoftImpactSound1", "HardImpactSound1", "SoftImpactSound2", "HardImpactSound2", "WheelImpactSound"};
inline constexpr float kImpactSoundPitches[] = {240.0f, 160.0f, 420.0f, 300.0f, 520.0f};
inline constexpr const char* kContactRollSound = "ContactRollSound";
inline constexpr const char* kBreakSounds[] = {"BreakSound1", "BreakSound2"};
inline constexpr float kBreakSoundPitches[] = {130.0f, 210.0f};
// The impact effect, and the break effects: one for connector and core parts, one for the rest
// (prefabs waiting inactive in the scene).
inline constexpr const char* kImpactEffect = "ImpactEffect";
inline constexpr const char* kBreakEffect = "BreakEffect";
inline constexpr const char* kCoreBreakEffect = "CoreBreakEffect";
// How many parts broke loose in played levels.
inline constexpr const char* kBreakCountKey = "cobblecart.partBreaks";
// A part whose tags hold this name, on a level, with its collider enabled, is special.
inline constexpr const char* kSpecialPartTag = "Special";
inline constexpr const char* kMuteKey = "cobblecart.muted";
inline constexpr const char* kSoundCopyPrefix = "Sound ";
// Looping copies are named after their clip: an object's own looping copy, and the one audible
// copy of a looping sound pool.
inline constexpr const char* kLoopingCopyPrefix = "Loop ";
inline constexpr const char* kPooledCopyPrefix = "Pooled ";
// The looping sound pools measure distances from the object with this tag (the level's camera).
inline constexpr const char* kListenerTag = "MainCamera";
inline constexpr int kListenerTagValue = 5;
// The motor wheels' looping rolling sound, played through one pool.
inline constexpr const char* kRollSound = "RollSound";
// The rolling parts' three looping sounds, one per kind of rolling part.
inline constexpr const char* kRollingSounds[] = {"WheelRollSound", "GritRollSound", "DrumRollSound"};
inline constexpr float kRollingSoundPitches[] = {150.0f, 200.0f, 90.0f};

// The level's data.
inline constexpr float kGroundCenter[] = {20.0f, -0.5f, 0.0f};
inline constexpr float kGroundSize[] = {60.0f, 1.0f, 4.0f};
inline constexpr float kGoalCenter[] = {14.0f, 2.0f, 0.0f};
inline constexpr float kGoalSize[] = {2.0f, 6.0f, 4.0f};
// Cell (0, 0) of the machine; the wheels of row 0 stand just above the ground.
inline constexpr float kContraptionOrigin[] = {0.0f, 0.5f, 0.0f};
inline constexpr int kBuildFirstColumn = 0;
inline constexpr int kBuildLastColumn = 4;
inline constexpr int kBuildHeight = 3;
// The orthographic view the build screen maps the pointer through.
inline constexpr float kViewCenter[] = {4.0f, 2.0f, -10.0f};
inline constexpr float kViewHalfHeight = 6.0f;
// The tray's slots, left to right, and the run button, in world units in front of the level.
inline constexpr float kTrayOrigin[] = {-1.0f, -2.5f, -2.0f};
inline constexpr float kTraySpacing = 1.5f;
inline constexpr float kRunButton[] = {9.0f, -2.5f, -2.0f};
// The run button's label, and the character size of the build screen's labels (the tray's
// counts too).
inline constexpr const char* kRunButtonLabel = "RunLabel";
inline constexpr const char* kRunButtonText = "RUN";
// The label stands under the button, clear of its play mark.
inline constexpr float kRunButtonLabelDrop = 0.75f;
inline constexpr float kLabelCharacterSize = 0.15f;
// Where a tray slot's count stands, from the slot's centre.
inline constexpr float kTrayLabelOffset[] = {0.45f, -0.45f, -0.5f};
inline constexpr int kTrayTypes[] = {PartTypes::kFrameBox, PartTypes::kMotorWheel, PartTypes::kWheel, PartTypes::kConnector};
inline constexpr int kTrayCounts[] = {2, 2, 2, 2};
// Break force per joint strength class 0..4.
inline constexpr float kJointStrengths[] = {400.0f, 800.0f, 1600.0f, 3200.0f, 6400.0f};
// The machine the level starts with, stored as its "ContraptionDataset" text: the core part on
// a row of three frame boxes. Units: x, y, part type, custom part index, rotation, flipped.
struct LayoutUnit
{
    int x, y, partType, customPartIndex, rot;
    bool flipped;
};
inline constexpr LayoutUnit kDefaultLayout[] = {
    {0, 1, PartTypes::kFrameBox, 0, 0, false},
    {1, 1, PartTypes::kFrameBox, 0, 0, false},
    {2, 1, PartTypes::kFrameBox, 0, 0, false},
    {1, 2, PartTypes::kCore, 0, 0, false},
};
}

// The player's progress store and the game's first episode (the level flow's own block).
namespace Progress
{
// The default profile's file under the persistent data folder, and a named profile's ({0}).
inline constexpr const char* kDefaultFile = "progress.dat";
inline constexpr const char* kProfileFileFormat = "progress_{0}.dat";
// The pass texts the store's key is derived from: {0} the profile, {1} the fixed text, which is
// a setting of the progress component (this default when the setting is empty).
inline constexpr const char* kDefaultPassFormat = "cobblecart:{0}";
inline constexpr const char* kProfilePassFormat = "cobblecart:{0}:{1}";
inline constexpr const char* kDefaultSecret = "meadow-lark";
inline constexpr const char* kInitializedKey = "cobblecart.progress.initialized";
inline constexpr const char* kCreatedKey = "cobblecart.progress.created";
inline constexpr const char* kCreatedVersion = "1";
inline constexpr const char* kPrefix = "cobblecart.";
inline constexpr const char* kFirstUnlockFlag = "firstUnlock";
inline constexpr const char* kFirstUnlockCount = "firstUnlockCount";
inline constexpr const char* kOpenLevelsName = "openLevels.";
inline constexpr const char* kCoinsName = "coins";
inline constexpr const char* kCounterName = "counter";
inline constexpr const char* kStarsSuffix = ".stars";
inline constexpr const char* kCompletedSuffix = ".completed";
inline constexpr const char* kBestTimeSuffix = ".bestTime";
inline constexpr const char* kIndexSeparator = "#";
inline constexpr const char* kEventCountFormat = "cobblecart.events.{0}.{1}";
inline constexpr const char* kLockedLevelKey = "cobblecart.lockedLevelRequested";
inline constexpr const char* kReloadedSceneKey = "cobblecart.reloadedScene";
inline constexpr const char* kPageSuffix = ".page";
// The layout the run of a level records, under the level's name and this suffix.
inline constexpr const char* kLayoutSuffix = ".layout";
// What a key removed from the cloud storage holds instead: no real value is this text.
inline constexpr const char* kCloudDeletedMarker = "cobblecart:deleted-value";
// The named counters, flags and families of the progress accessors.
inline constexpr const char* kCounterNames[] = {"counterA", "counterB", "counterC", "counterD", "counterE"};
inline constexpr const char* kCounterGKey = "cobblecart.counterG";
inline constexpr const char* kCounterHKey = "cobblecart.counterH";
inline constexpr const char* kCounterIKey = "cobblecart.counterI";
inline constexpr const char* kCounterJKey = "cobblecart.counterJ";
inline constexpr const char* kCounterKKey = "cobblecart.counterK";
inline constexpr const char* kCounterLKey = "cobblecart.counterL";
inline constexpr int kCounterKDefault = 1000000;
inline constexpr const char* kSavedIndexKey = "cobblecart.savedIndex";
inline constexpr const char* kFlagBKey = "cobblecart.flagB";
inline constexpr const char* kFlagCKey = "cobblecart.flagC";
inline constexpr const char* kFlagBUnlockName = "flagB.unlock";
inline constexpr const char* kFlagBLevelName = "flagB.level";
inline constexpr const char* kStringListKey = "cobblecart.stringList";
inline constexpr const char* kBoolBPrefix = "cobblecart.boolB.";
inline constexpr const char* kSuffixFlagBSuffix = ".flagB";
inline constexpr const char* kSuffixBoolSuffix = ".bool";
inline constexpr const char* kObjectiveSeparator = "@";
inline constexpr const char* kFoundSeparator = "%";
inline constexpr const char* kFoundCountSuffix = ".found";
inline constexpr const char* kGridPrefix = "cobblecart.grid.";
inline constexpr const char* kGridSeparator = "x";
inline constexpr const char* kPairPrefix = "cobblecart.pair.";
inline constexpr const char* kPairSeparator = "+";
inline constexpr const char* kPairDeleteFormat = "cobblecart.pair.{0}+{1}";
inline constexpr const char* kTypeCountAPrefix = "cobblecart.typeA.";
inline constexpr const char* kTypeCountBPrefix = "cobblecart.typeB.";
inline constexpr const char* kNamedTypeSeparator = "&";
inline constexpr const char* kTypeTotalFormat = "cobblecart.typeTotal.{0}";
// What the store says when its file could not be read.
inline constexpr const char* kUsedBackupMessage = "Progress: the progress file could not be read; the backup copy was used";
inline constexpr const char* kUsedSafetyCopyMessage = "Progress: neither the progress file nor its backup could be read; the safety copy was used";
inline constexpr const char* kFreshProgressMessage = "Progress: neither the progress file, its backup nor its safety copy could be read; progress starts fresh";
}

// The level flow's fixed scenes and texts of the places it names.
namespace Flow
{
inline constexpr const char* kScreen6Scene = "Shop";
inline constexpr const char* kAlternateLevelScene = "MeadowAlt";
inline constexpr const char* kScreen8Scene = "Garage";
inline constexpr const char* kScreen9Scene = "SequenceSelect";
inline constexpr const char* kScreen10Scene = "Leagues";
inline constexpr const char* kScreen11Scene = "Items";
inline constexpr const char* kScreen12Scene = "Credits";
inline constexpr const char* kScreen10Place = "League";
inline constexpr const char* kScreen11Place = "Collection";
inline constexpr const char* kDefaultPlaceName = "Unknown";
inline constexpr const char* kPlaceSeparator = " - ";
inline constexpr const char* kUnknownEpisodeName = "Episode";
inline constexpr const char* kCustomEpisodeName = "Custom";
inline constexpr const char* kSequenceEpisodeName = "Sequence";
inline constexpr const char* kOtherLevelLabel = "Level";
inline constexpr const char* kDefaultSequenceKey = "S_01";
// The analytics place of a selection screen: prefix, then these around its page.
inline constexpr const char* kCustomPlacePrefix = "Custom";
inline constexpr const char* kSequencePlacePrefix = "Sequence";
inline constexpr const char* kPagePlaceText = "_page";
inline constexpr const char* kPagePlaceEnd = "_view";
// The names of the flow states, as analytics sends them.
inline constexpr const char* kStateNames[] = {"None", "MainMenu", "EpisodeSelect", "Scene", "Level", "Cutscene", "Shop",
    "AlternateLevel", "Test", "SequenceSelect", "League", "Collection", "Credits"};
// Set when the flow returns to the selection through its unpaused way.
inline constexpr const char* kReturnedToSelectionFlag = "cobblecart.returnedToSelection";
// The leading part of a level record's asset path that the resource path lacks.
inline constexpr const char* kAssetPathPrefix = "Assets/Resources/";
}

namespace Episode
{
// The level catalogue on the level flow object, the one episode and its levels: every level is
// built in the shared level scene from its record.
inline constexpr const char* kCatalogName = "LevelCatalog";
inline constexpr const char* kEpisodeName = "Meadowlands";
inline constexpr const char* kSelectionScene = "LevelSelect";
// The loading screen and the level complete screen, objects of the level scene.
inline constexpr const char* kLoadingScreen = "LoadingScreen";
inline constexpr const char* kCompleteScreen = "LevelComplete";
// The complete screen's children: three stars, the panels, and the label hooks where the
// texts go (each holds its value; the text renderer fills them).
inline constexpr const char* kStarNames[] = {"StarComplete", "StarPickup", "StarTime"};
inline constexpr const char* kResultPanel = "ResultPanel";
inline constexpr const char* kRecordPanel = "RecordPanel";
inline constexpr const char* kButtonsPanel = "ButtonsPanel";
inline constexpr const char* kNextButton = "NextButton";
// The buttons' places on their panel, which rests 3.5 below the screen's centre.
inline constexpr float kNextButtonOffset[] = {2.4f, 0.0f};
inline constexpr float kRetryButtonOffset[] = {0.0f, 0.0f};
inline constexpr float kButtonsPanelOffset = -3.5f;
inline constexpr const char* kRetryButton = "RetryButton";
inline constexpr const char* kCoinsLabel = "CoinsLabel";
inline constexpr const char* kTimeLabel = "TimeLabel";
inline constexpr const char* kBestTimeLabel = "BestTimeLabel";
inline constexpr const char* kNewRecordBadge = "NewRecord";
// The menu button, beside the other two, and the labels of the screen: the title and the stars
// on the result panel, and each button's name under it.
inline constexpr const char* kMenuButton = "MenuButton";
// The button row's follow-up entries by position: the next level, a cutscene, the next sequence
// level, the episode's end; only the next level's is drawn in this game.
inline constexpr const char* kNextEntries[4] = {"NextButton", "CutsceneButton", "SequenceButton", "EpisodeEndButton"};
inline constexpr float kMenuButtonOffset[] = {-2.4f, 0.0f};
inline constexpr const char* kResultPlate = "ResultPlate";
inline constexpr const char* kRecordPlate = "RecordPlate";
inline constexpr const char* kButtonsPlate = "ButtonsPlate";
// Places on the screen: the stars (relative to the screen, whose result panel rests 1.5 above
// its centre), and the labels relative to their panels; the button names below the buttons.
inline constexpr float kStarX[3] = {-1.6f, 0.0f, 1.6f};
inline constexpr float kStarY = 1.55f;
inline constexpr float kTitleLabelAt[2] = {0.0f, 1.2f};
inline constexpr float kStarsLabelAt[2] = {-1.6f, -1.2f};
inline constexpr float kCoinsLabelAt[2] = {1.6f, -1.2f};
inline constexpr float kTimeLabelAt[2] = {-1.4f, 0.0f};
inline constexpr float kBestTimeLabelAt[2] = {1.4f, 0.0f};
inline constexpr float kButtonLabelDrop = -0.95f;
// Pictures in front of their plates, and texts in front of both: the renderers sort by their
// distance to the camera, so a layer stands well clear of the one behind.
inline constexpr float kFrontDepth = -1.0f;
inline constexpr float kTextDepth = -1.5f;
inline constexpr const char* kTitleLabel = "TitleLabel";
inline constexpr const char* kStarsLabel = "StarsLabel";
inline constexpr const char* kNextLabel = "NextLabel";
inline constexpr const char* kRetryLabel = "RetryLabel";
inline constexpr const char* kMenuLabel = "MenuLabel";
inline constexpr const char* kNextText = "Next";
inline constexpr const char* kRetryText = "Replay";
inline constexpr const char* kMenuText = "Menu";
// The button plates' colours: next, replay, menu; and the colour of the panels' dark texts.
inline constexpr unsigned char kButtonColours[3][3] = {{70, 180, 80}, {235, 150, 50}, {80, 130, 210}};
inline constexpr unsigned char kDarkText[3] = {60, 40, 20};
// The prefabs the level loader places by index.
inline constexpr const char* kObstaclePrefab = "ObstacleBlock";
inline constexpr const char* kRampPrefab = "RampBlock";
inline constexpr const char* kLevelSignPrefab = "LevelSign";
// The coins paid per star the first time it is earned (the reward table's defaults).
inline constexpr const char* kRewardTable = "levelRewards";
inline constexpr const char* kRewardKeys[] = {"complete", "challenge1", "challenge2"};
inline constexpr int kRewardDefaults[] = {10, 5, 5};
// The folder of the data set that holds each level's solution, a layout a test builds.
inline constexpr const char* kSolutionFolder = "Solutions";
inline constexpr const char* kSolutionSuffix = ".xml";
}

// The game's front screens: the boot scene (the data set's first), the main menu, the episode
// selection and an episode's level select, each drawn by its camera around the origin.
namespace Menus
{
inline constexpr const char* kBootScene = "Boot";
inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr const char* kEpisodeSelectScene = "EpisodeSelect";
inline constexpr const char* kLevelSelectScene = "LevelSelect";
// Every screen's camera: orthographic, this half height, at this place, tagged as the GUI
// camera (the pointer's rays start there).
inline constexpr const char* kCamera = "Menu Camera";
inline constexpr const char* kGuiCameraTag = "MainCamera";
inline constexpr int kGuiCameraTagValue = 5;
// The click every button plays unless it has a sound of its own, among the resources.
inline constexpr const char* kClickSoundResource = "Sounds/ButtonClick";
// The press a button plays when a sound hook stands in for its own click.
inline constexpr const char* kPressSoundResource = "Sounds/ButtonPress";
// Two touch buttons among the resources: one that pulses its clip while held and sounds its
// press, one that activates on a swipe to the right.
inline constexpr const char* kPulseButtonResource = "Buttons/PulseButton";
inline constexpr const char* kPulseClip = "ButtonPulse";
inline constexpr float kPulseClipLength = 0.3f;
inline constexpr const char* kSwipeButtonResource = "Buttons/SwipeButton";
inline constexpr float kViewHalfHeight = 6.0f;
inline constexpr float kCameraPosition[3] = {0.0f, 0.0f, -10.0f};
inline constexpr float kBackground[4] = {0.16f, 0.3f, 0.52f, 1.0f};
// The persistent objects the boot scene brings: the level flow with its companions.
inline constexpr const char* kFlowObject = "Game";
inline constexpr const char* kServiceObject = "Services";
inline constexpr const char* kOnlineServicesObject = "OnlineServices";
// The boot scene: its splash (a drawn plate with the game's name), shown this long.
inline constexpr const char* kBootObject = "Boot";
inline constexpr const char* kSplash = "Splash";
inline constexpr const char* kSplashTitle = "Cobblecart";
inline constexpr const char* kSplashSubtitle = "a machine-building puzzle";
inline constexpr float kSplashDuration = 1.0f;
inline constexpr const char* kBootStartedMessage = "Boot: started at {0} s";
inline constexpr const char* kBootPrefabMessage = "Boot: first objects at {0} s";
// The progress screen shown while content downloads, and its texts.
inline constexpr const char* kProgressLabel = "ProgressLabel";
inline constexpr const char* kProgressStartKey = "Preparing content";
inline constexpr const char* kProgressKey = "Downloading content";
inline constexpr const char* kProgressStartFormat = " {0}/{1}";
inline constexpr const char* kProgressFormat = " {0}/{1} ({2:0}%)";
inline constexpr const char* kProgressDone = " done";
inline constexpr const char* kBootAnswerKey = "cobblecart.boot.answer";
inline constexpr const char* kBootClearedKey = "cobblecart.boot.pending";
// The update gate's configuration entry and its store keys.
inline constexpr const char* kUpdateConfigKey = "update.cfg";
inline constexpr const char* kUpdateDeadlineKey = "cobblecart.update.deadline";
inline constexpr const char* kUpdateOverrideKey = "cobblecart.update.override";
inline constexpr const char* kDefaultVersion = "1.0.0";
inline constexpr const char* kUpdateConfigError = "UpdateGate: the configuration has no {...} block";
inline constexpr const char* kUpdateValueErrorPrefix = "UpdateGate: the value '";
inline constexpr const char* kUpdateValueErrorSuffix = "' does not parse";

// The buttons: a drawn plate (shaded, outlined, rounded) with a label in the built-in font.
inline constexpr int kButtonTextureWidth = 96;
inline constexpr int kButtonTextureHeight = 32;
inline constexpr float kButtonWorldWidth = 4.8f;
inline constexpr float kButtonWorldHeight = 1.6f;
inline constexpr const char* kButtonLabel = "Label";
// A character size of 1 draws a line 3.2 units high.
inline constexpr float kLabelCharacterSize = 0.16f;
inline constexpr float kTitleCharacterSize = 0.36f;
inline constexpr const char* kPanelTexture = "MenuPanel";

// The main menu's objects and texts.
inline constexpr const char* kMainMenuObject = "MainMenu";
inline constexpr const char* kMainPanel = "MainPanel";
inline constexpr const char* kTitle = "Title";
inline constexpr const char* kTitleText = "Cobblecart";
inline constexpr const char* kPlayButton = "PlayButton";
// Play in the middle, the other buttons in two rows of two below it.
inline constexpr float kPlayButtonAt[2] = {0.0f, 1.2f};
inline constexpr float kShopButtonAt[2] = {-2.8f, -0.8f};
inline constexpr float kDailyButtonAt[2] = {2.8f, -0.8f};
inline constexpr float kSettingsButtonAt[2] = {-2.8f, -2.8f};
inline constexpr float kRewardsButtonAt[2] = {2.8f, -2.8f};
inline constexpr const char* kPlayText = "Play";
inline constexpr const char* kSettingsButton = "SettingsButton";
inline constexpr const char* kSettingsText = "Settings";
inline constexpr const char* kShopButton = "ShopButton";
inline constexpr const char* kShopText = "Shop";
inline constexpr const char* kDailyButton = "DailyButton";
inline constexpr const char* kDailyText = "Daily";
inline constexpr const char* kSettingsPanel = "SettingsPanel";
inline constexpr const char* kSoundToggle = "SoundToggle";
inline constexpr const char* kSoundOnText = "Sound: on";
inline constexpr const char* kSoundOffText = "Sound: off";
inline constexpr const char* kCloseButton = "CloseButton";
inline constexpr const char* kCloseText = "Back";
inline constexpr const char* kQuitConfirm = "QuitConfirm";
inline constexpr const char* kQuitText = "Quit the game?";
inline constexpr const char* kQuitYesButton = "QuitYes";
inline constexpr const char* kQuitNoButton = "QuitNo";
inline constexpr const char* kYesText = "Yes";
inline constexpr const char* kNoText = "No";
// The shop panel (its content is the shop's) and the daily panel with the daily challenge board.
inline constexpr const char* kShopPanel = "ShopPanel";
inline constexpr const char* kDailyPanel = "DailyPanel";
inline constexpr const char* kPlayEvent = "menu_play";
inline constexpr const char* kStartedBeforeKey = "cobblecart.startedBefore";
inline constexpr const char* kLaunchCountKey = "cobblecart.launchCount";
inline constexpr const char* kFirstPlayKey = "cobblecart.firstPlay";

// The episode selection: one button per episode on the scroller's pages.
inline constexpr const char* kEpisodeScreen = "EpisodeScreen";
inline constexpr const char* kPageContent = "Content";
inline constexpr const char* kPageDots = "PageDots";
inline constexpr const char* kPageDotFormat = "Dot{0}";
inline constexpr const char* kPageKeySuffix = ".page";
inline constexpr const char* kEpisodeButton = "EpisodeButton";
inline constexpr const char* kEpisodeStarsLabel = "Stars";
inline constexpr const char* kEpisodeBackground = "Background";
inline constexpr const char* kBadgeAnchor = "BadgeAnchor";
inline constexpr const char* kStarSeparator = "/";
inline constexpr const char* kNewFlagSuffix = ".new";
inline constexpr const char* kLastLevelSetKey = "cobblecart.lastLevelSet";
inline constexpr const char* kSequenceScene = "SequenceSelect";
inline constexpr const char* kCustomScene = "CustomSelect";
inline constexpr const char* kBackButton = "BackButton";
inline constexpr const char* kBackEvent = "menu_back";

// The level select: the episode's level buttons, 15 to a page, made from the button template.
inline constexpr const char* kLevelScreen = "LevelScreen";
inline constexpr const char* kButtonGrid = "Grid";
inline constexpr const char* kLevelButtonTemplate = "LevelButtonTemplate";
inline constexpr const char* kLevelButtonName = "LevelButton";
inline constexpr const char* kLockChild = "Lock";
inline constexpr const char* kStarChildNames[6] = {"Star0", "Star1", "Star2", "StarGold0", "StarGold1", "StarGold2"};
inline constexpr const char* kBestTimeChild = "BestTime";
inline constexpr const char* kBestTimeFrameChild = "BestTimeFrame";
inline constexpr const char* kPriceTagChild = "PriceTag";
inline constexpr const char* kLockedExtraChildNames[2] = {"LockedShade", "LockedHint"};
inline constexpr const char* kBestTimeFormat = "{0:00}:{1:00}.{2:00}";
inline constexpr const char* kBonusLabels[9] = {"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9"};
inline constexpr const char* kBonusFallbackLabel = "B";
inline constexpr const char* kDefaultLevelBaseName = "Level";
inline constexpr const char* kMarkerChildName = "Marker";
inline constexpr const char* kRevealKeyPrefix = "cobblecart.reveal.";
inline constexpr const char* kLevelPressedEvent = "level_selected";
}

// The ids of the achievements the game reports.
namespace Achievements
{
inline constexpr const char* kConnectorDisplay = "cobblecart.connectors";
inline constexpr const char* kPowerBoost = "cobblecart.boost";
inline constexpr const char* kCoreOnConnector = "cobblecart.core_on_connector";
inline constexpr const char* kCaptureZone = "cobblecart.captured";
// Every hidden item found while more than the threshold are held.
inline constexpr const char* kHiddenItems = "cobblecart.hidden_items";
inline constexpr int kHiddenItemsThreshold = 9;
inline constexpr const char* kUpsideDownWheel = "cobblecart.upside_down_wheel";
// The balloon pop achievements, each complete once the saved pop count reaches its threshold;
// highest threshold first.
struct PopAchievement
{
    const char* id;
    int threshold;
};
inline constexpr PopAchievement kBalloonPops[] = {{"cobblecart.balloons_50", 50}, {"cobblecart.balloons_10", 10}, {"cobblecart.balloons_1", 1}};
// The same for the count of parts broken loose.
// The machine achievements the level reports: one for the number of parts, then one per marker
// kind for the number of part types carrying it.
inline constexpr PopAchievement kMachineAchievements[] = {{"cobblecart.parts_8", 8}, {"cobblecart.marker_0", 2}, {"cobblecart.marker_1", 2}, {"cobblecart.marker_2", 2},
    {"cobblecart.marker_3", 2}};
inline constexpr PopAchievement kPartBreaks[] = {{"cobblecart.breaks_100", 100}, {"cobblecart.breaks_25", 25}, {"cobblecart.breaks_1", 1}};
}

// The machine's own fixed texts.
namespace Contraption
{
// Between the numbers of a part in the text whose digest fingerprints a layout.
inline constexpr const char* kLayoutHashSeparator = "|";
}

// The asset bundle of the data set, beside the data files: one serialized file in an archive of
// uncompressed blocks, which the player recompresses when it loads the bundle from memory.
namespace Bundles
{
inline constexpr const char* kPartsFile = "parts.bundle";
// A named asset source is the bundle file of its name and this suffix in the data folder.
inline constexpr const char* kFileSuffix = ".bundle";
inline constexpr const char* kPartsName = "parts";
inline constexpr const char* kPartsNode = "CAB-parts";
// The prefab's game object and the mesh share the short name "wheel".
inline constexpr const char* kWheelPrefabPath = "assets/parts/wheel.prefab";
inline constexpr const char* kWheelMeshPath = "assets/parts/wheel.asset";
inline constexpr const char* kWheel = "Wheel";
inline constexpr const char* kWheelMesh = "WheelMesh";
}

// The particle systems of the effect prefabs (Tools/DataGen/ParticleContent.cpp): every effect
// plays once on being shown, a burst at its start and a short trickle after; the boost trails
// for as long as it is shown. The pickup's sparkle is a prefab of its own that removes itself
// once its particles are gone.
namespace Particles
{
struct Effect
{
    const char* prefab; // the effect's prefab, a name of Level
    float duration;     // seconds of one cycle
    int burst;          // particles of the burst at time 0
    float rate;         // particles per second after it
    float lifetimeMin;  // seconds
    float lifetimeMax;  // seconds
    float speedMin;     // units per second, along the prefab's up axis
    float speedMax;     // units per second
    float size;         // units
    float gravity;      // modifier of the physics gravity
    float color[4];     // start colour
    float forceX;       // sideways force over lifetime, units per second squared
    bool looping;
};
inline constexpr Effect kEffects[] = {
    {"ImpactEffect", 0.4f, 12, 10.0f, 0.3f, 0.6f, 1.0f, 2.5f, 0.12f, 0.6f, {0.75f, 0.68f, 0.55f, 0.8f}, 0.0f, false},
    {"BreakEffect", 0.5f, 16, 0.0f, 0.5f, 0.9f, 2.0f, 4.5f, 0.1f, 1.0f, {0.6f, 0.4f, 0.2f, 1.0f}, 0.0f, false},
    {"CoreBreakEffect", 0.6f, 24, 20.0f, 0.4f, 0.8f, 3.0f, 6.0f, 0.08f, 0.5f, {1.0f, 0.95f, 0.4f, 1.0f}, 0.0f, false},
    {"PopEffect", 0.3f, 20, 0.0f, 0.3f, 0.5f, 2.0f, 3.5f, 0.1f, 0.2f, {0.95f, 0.5f, 0.75f, 1.0f}, 0.0f, false},
    {"ExplosionEffect", 0.5f, 40, 30.0f, 0.4f, 0.9f, 4.0f, 8.0f, 0.2f, 0.3f, {1.0f, 0.6f, 0.1f, 1.0f}, 0.0f, false},
    {"ExplosionSmoke", 1.5f, 10, 12.0f, 1.0f, 1.8f, 0.5f, 1.2f, 0.4f, -0.05f, {0.4f, 0.4f, 0.4f, 0.6f}, 0.6f, false},
    {"CaptureEffect", 0.8f, 30, 15.0f, 0.5f, 1.0f, 1.5f, 3.0f, 0.1f, 0.0f, {1.0f, 0.9f, 0.3f, 1.0f}, 0.0f, false},
    {"BoostVisual", 1.0f, 0, 40.0f, 0.2f, 0.4f, 2.0f, 3.0f, 0.12f, 0.0f, {1.0f, 0.5f, 0.1f, 1.0f}, 0.0f, true},
    {"PickupSparkle", 0.6f, 24, 0.0f, 0.4f, 0.8f, 1.0f, 2.5f, 0.06f, 0.1f, {1.0f, 0.95f, 0.6f, 1.0f}, 0.0f, false},
    // The machine's character: dust of a hard knock, sweat while it drives the machine alone, and
    // sparks of a shock, whose rate the character sets as the shock fades.
    {"CharacterImpact", 0.3f, 10, 0.0f, 0.3f, 0.5f, 1.0f, 2.0f, 0.1f, 0.6f, {0.8f, 0.74f, 0.62f, 0.8f}, 0.0f, false},
    {"CharacterDriven", 1.0f, 0, 6.0f, 0.3f, 0.6f, 0.5f, 1.2f, 0.06f, 0.8f, {0.6f, 0.85f, 1.0f, 0.9f}, 0.0f, true},
    {"CharacterShock", 1.0f, 0, 4.0f, 0.2f, 0.5f, 1.0f, 2.0f, 0.07f, 0.2f, {1.0f, 1.0f, 0.5f, 1.0f}, 0.0f, true},
};
// Every effect's seed is fixed, so that runs of the game are repeatable.
inline constexpr int kRandomSeed = 1337;
inline constexpr const char* kPickupSparkle = "PickupSparkle";
inline constexpr int kMaxParticles = 200;
}

// How the particles are drawn: two shaders of our own over a soft round sprite the tool draws.
namespace ParticleRendering
{
inline constexpr const char* kAdditiveShader = "Particles/Additive";
inline constexpr const char* kAlphaBlendedShader = "Particles/Alpha Blended";
inline constexpr const char* kAdditiveMaterial = "ParticleAdditive";
inline constexpr const char* kAlphaBlendedMaterial = "ParticleAlphaBlended";
inline constexpr const char* kSpriteTexture = "ParticleSoftRound";
inline constexpr int kSpriteSize = 64;
// The effects that glow (additive); the others are dust and smoke over what is behind.
inline constexpr const char* kAdditiveEffects[] = {"CoreBreakEffect", "ExplosionEffect", "CaptureEffect", "BoostVisual", "PickupSparkle"};
// Particles are at most this share of the view's height.
inline constexpr float kMaxParticleSize = 0.5f;
// Legacy particles in the first scene: embers rising from a point left of the badge, drawn
// additively by a material of their own.
inline constexpr const char* kEmbers = "Embers";
inline constexpr const char* kEmbersMaterial = "LegacyEmbers";
inline constexpr float kEmbersPosition[] = {-10.5f, 0.0f, 0.0f};
inline constexpr float kEmbersColor[4] = {1.0f, 0.55f, 0.15f, 1.0f};
}

// The emission shapes and the size and spin over lifetime of the effects' particle systems.
namespace ParticleShapes
{
enum Kind
{
    kSphere = 0,
    kHemisphere = 2,
    kCone = 4,
    kCircle = 10,
};
struct Shape
{
    const char* prefab; // an effect of Particles::kEffects
    Kind kind;
    float radius;      // units
    float angle;       // cone opening, degrees
    float thickness;   // share of the radius emitting, from the surface in
    float sizeStart;   // start size factor at birth
    float sizeEnd;     // at the end of the life
    float spin;        // largest spin either way, radians per second
    float colorEnd[4]; // the start colour's factor at the end of the life
};
inline constexpr Shape kShapes[] = {
    {"ImpactEffect", kCone, 0.15f, 40.0f, 1.0f, 0.6f, 1.6f, 1.5f, {1.0f, 1.0f, 1.0f, 0.0f}},
    {"BreakEffect", kHemisphere, 0.2f, 0.0f, 1.0f, 1.0f, 0.3f, 4.0f, {1.0f, 1.0f, 1.0f, 0.2f}},
    {"CoreBreakEffect", kSphere, 0.25f, 0.0f, 0.0f, 1.0f, 0.0f, 3.0f, {1.0f, 0.6f, 0.3f, 0.0f}},
    {"PopEffect", kHemisphere, 0.1f, 0.0f, 0.0f, 1.2f, 0.0f, 2.0f, {1.0f, 1.0f, 1.0f, 0.0f}},
    {"ExplosionEffect", kSphere, 0.3f, 0.0f, 1.0f, 1.0f, 0.2f, 3.0f, {0.8f, 0.3f, 0.1f, 0.0f}},
    {"ExplosionSmoke", kCone, 0.4f, 30.0f, 1.0f, 0.5f, 2.0f, 0.8f, {1.0f, 1.0f, 1.0f, 0.0f}},
    {"CaptureEffect", kCircle, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 2.5f, {1.0f, 1.0f, 1.0f, 0.0f}},
    {"BoostVisual", kCone, 0.1f, 12.0f, 1.0f, 1.0f, 0.2f, 1.0f, {1.0f, 0.4f, 0.2f, 0.0f}},
    {"PickupSparkle", kSphere, 0.3f, 0.0f, 1.0f, 1.0f, 0.0f, 5.0f, {1.0f, 1.0f, 1.0f, 0.0f}},
};
}

// Where legacy networking finds the outside services when their address is still 0.
namespace Network
{
inline constexpr const char* kMasterServerHost = "127.0.0.1";
inline constexpr const char* kProxyHost = "127.0.0.1";
}

// The game's music and the run's sound, generated by the data tool. The music player loads the
// tracks from the project's resources by this prefix and their names.
namespace Audio
{
inline constexpr const char* kRunSound = "RunSound";
// The level camera's pinch to the overview and back.
inline constexpr const char* kOverviewSound = "OverviewSound";
inline constexpr const char* kBuildViewSound = "BuildViewSound";
inline constexpr const char* kMusicResourcePrefix = "Music/";
// The main menu's track, the selection screens' track (the menu's own here) and the levels'.
inline constexpr const char* kMenuTrack = "MenuMusic";
inline constexpr const char* kSelectionTrack = "MenuMusic";
inline constexpr const char* kLevelTrack = "LevelMusic";
inline constexpr float kMusicVolume = 0.35f;
// The music's volume factor (1 audible, 0 silenced), a saved setting.
inline constexpr const char* kMusicVolumeKey = "cobblecart.musicVolume";
// The object the music player lives on, made on first need.
inline constexpr const char* kMusicPlayerObject = "Music";
}

// The build screen's run button: a sprite under the level's widget root (Level::kWidgetRoot),
// drawn where its tap area is (Level::kRunButton), as wide as the area.
namespace RunButton
{
inline constexpr const char* kName = "RunButton";
inline constexpr const char* kTexture = "RunButtonPlate";
inline constexpr int kSize = 48;
inline constexpr float kWorldSize = 1.2f;
inline constexpr float kCornerRadius = 9.0f;
inline constexpr float kOutline = 2.5f;
inline constexpr unsigned char kPlateColour[3] = {60, 170, 70};
inline constexpr unsigned char kOutlineColour[3] = {20, 60, 25};
inline constexpr unsigned char kMarkColour[3] = {250, 250, 240};
}

// The legacy animation clips and the garage objects that play them.
namespace Animation
{
inline constexpr const char* kPanel = "AnimPanel";
inline constexpr const char* kMarker = "AnimMarker";
inline constexpr const char* kPanelOpen = "PanelOpen";
inline constexpr const char* kPanelClose = "PanelClose";
inline constexpr const char* kMarkerBob = "MarkerBob";
inline constexpr const char* kMarkerSpin = "MarkerSpin";
inline constexpr const char* kEventClip = "PanelEvents";
inline constexpr const char* kEventMethod = "OnPanelEvent";
inline constexpr float kPanelLength = 0.5f;
inline constexpr float kPanelClosedScale = 0.2f;
inline constexpr float kPanelRise = 1.5f;
inline constexpr float kMarkerBobLength = 1.0f;
inline constexpr float kMarkerBobHeight = 0.25f;
inline constexpr float kMarkerPosition[3] = {-4.0f, 2.0f, 0.0f};
inline constexpr float kPanelPosition[3] = {-6.0f, 1.0f, 0.0f};
inline constexpr float kEventTimes[2] = {0.1f, 0.35f};
inline constexpr float kEventValues[2] = {1.5f, 2.5f};
// A copy of the garage badge whose tint pulses through its renderer's "_Color".
inline constexpr const char* kLamp = "AnimLamp";
inline constexpr const char* kLampPulse = "LampPulse";
// Behind the garage camera: the scene's pixel probes and draw counts stay as they are.
inline constexpr float kLampPosition[3] = {-6.0f, 1.5f, -20.0f};
inline constexpr float kLampPulseLength = 2.0f;
inline constexpr float kLampDimmest = 0.4f;
// A signal lamp whose sprite steps through three lights: an object-reference curve on its
// sprite renderer's "m_Sprite", looping. Behind the garage camera like the lamp.
inline constexpr const char* kSignal = "AnimSignal";
inline constexpr const char* kSignalSwap = "SignalSwap";
inline constexpr const char* kSignalSprites[3] = {"SignalGreen", "SignalAmber", "SignalRed"};
inline constexpr float kSignalKeyTimes[3] = {0.0f, 0.4f, 0.8f};
inline constexpr float kSignalPosition[3] = {-3.0f, 1.5f, -20.0f};
inline constexpr int kSignalSpriteSize = 48;
}

// The garage's animator (Tools/DataGen/AnimatorContent.cpp): a signalman whose controller has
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

// The game scenes' legacy clips (Tools/DataGen/GameAnimationContent.cpp): the goal's marker bobs
// over the goal in every level; the main menu's title glows and beats.
namespace GameAnimation
{
inline constexpr const char* kGoalMarker = "Goal Marker";
inline constexpr const char* kGoalMarkerBob = "GoalMarkerBob";
// World units: the arrow's width, its lowest point's height over the goal's top, the bob.
inline constexpr float kGoalMarkerSize = 0.8f;
inline constexpr float kGoalMarkerLift = 0.9f;
inline constexpr float kGoalMarkerBobHeight = 0.3f;
inline constexpr float kGoalMarkerBobLength = 1.2f;
inline constexpr const char* kTitleGlow = "TitleGlow";
inline constexpr const char* kTitleGleamMethod = "OnTitleGleam";
inline constexpr float kTitleGlowLength = 2.0f;
// The title's colour at the pulse's dimmest, as a fraction of its own.
inline constexpr float kTitleGlowDimmest = 0.8f;
inline constexpr float kTitleGleamTimes[2] = {0.5f, 1.5f};
inline constexpr float kTitleGleamValues[2] = {1.0f, 2.0f};
}

// How the level scene looks (Tools/DataGen/LevelArt.cpp): the sky behind everything as a child
// of the level's camera, hills and the ground's picture under the ground's view, the goal's
// picture under the goal's view, the tray's panel under the widget root and a backing behind
// each tray slot. Depths are world z; the parts stand at 0, the build screen at -2.
namespace LevelArt
{
inline constexpr const char* kSky = "Sky";
inline constexpr const char* kClouds[] = {"CloudA", "CloudB", "CloudC"};
// The clouds' places from the camera, clear of the column the look test probes (the view's
// centre).
inline constexpr float kCloudOffsets[][2] = {{-7.0f, 4.2f}, {6.5f, 3.6f}, {-2.8f, 5.2f}};
inline constexpr const char* kHills = "Hills";
inline constexpr const char* kGroundPicture = "GroundPicture";
inline constexpr const char* kGoalPicture = "GoalPicture";
inline constexpr const char* kTrayPanel = "TrayPanel";
inline constexpr const char* kTraySlotBack = "TraySlotBack";
// A slot's backing: its size, and how far behind the slot's part it stands.
inline constexpr float kTraySlotSize = 1.3f;
inline constexpr float kTraySlotBackDepth = 0.05f;
inline constexpr float kSkyDepth = 20.0f;
inline constexpr float kHillsDepth = 10.0f;
inline constexpr float kGroundDepth = 0.5f;
inline constexpr float kGoalDepth = 0.3f;
// The sky's size, centred on the camera, and how far below the view's centre its horizon is.
inline constexpr float kSkySize[] = {48.0f, 16.0f};
inline constexpr float kHorizonBelowCentre = 2.0f;
// How far the ground's picture reaches down from the ground's top.
inline constexpr float kGroundPictureDepth = 8.0f;
// The sky's colour at its top and at the horizon, and the grass's at the ground's top edge.
inline constexpr unsigned char kSkyZenith[3] = {58, 118, 204};
inline constexpr unsigned char kSkyHaze[3] = {196, 226, 246};
inline constexpr unsigned char kGrassEdge[3] = {150, 214, 92};
// The tray's panel: its centre and size, behind the slots and the run button.
inline constexpr float kTrayPanelCenter[] = {4.0f, -2.55f, -1.9f};
inline constexpr float kTrayPanelSize[] = {12.4f, 1.8f};
}

// The analytics reporter's fixed texts: its log file, the settings key of its hour stamp, its
// service keys, event names and parameter keys; and the level's reports.
namespace Analytics
{
inline constexpr const char* kReporterObject = "Analytics";
inline constexpr const char* kLogFile = "analytics.log";
inline constexpr const char* kLogSeparator = " | ";
inline constexpr const char* kLineEnd = "\n";
inline constexpr const char* kStartTrackingPrefix = "tracking started: ";
inline constexpr const char* kStartTrackingSuffix = "";
inline constexpr const char* kEndTracking = "tracking ended";
inline constexpr const char* kSelectTexts[2] = {"first", "second"};
inline constexpr const char* kHourStampKey = "cobblecart.analytics.lastHour";
// The service keys: 1 for the fixed configuration, 2 and 3 by the tenth flag on this platform,
// 4 to 7 and 8 on the second, 9 on the sixth.
inline constexpr const char* kServiceKeys[9] = {"cobble-fixed", "cobble-desk-a", "cobble-desk-b", "cobble-phone-a", "cobble-phone-b", "cobble-phone-c", "cobble-phone-d",
    "cobble-phone-e", "cobble-tv"};
inline constexpr const char* kStartUpEvent = "app_start";
inline constexpr const char* kPlayStartEvent = "play_start";
inline constexpr const char* kPlayStartConfigEvent = "play_start_config";
inline constexpr const char* kFirstStartEvent = "first_start";
inline constexpr const char* kDaysKey = "days";
inline constexpr const char* kConfigKey = "config";
inline constexpr const char* kCounterKey = "count";
inline constexpr int kRetentionDays[9] = {1, 2, 3, 5, 7, 14, 21, 30, 60};
inline constexpr const char* kRetentionPrefix = "retention_day_";
inline constexpr const char* kRetentionSuffix = "";
// The level's reports: their events and keys.
inline constexpr const char* kLevelKey = "level";
inline constexpr const char* kObjectiveKey = "objectives";
inline constexpr const char* kVariantKey = "variant";
inline constexpr const char* kMergeKey = "merge";
inline constexpr const char* kPartsKey = "parts";
inline constexpr const char* kStatisticKey = "statistic";
inline constexpr const char* kSummaryKey = "summary";
inline constexpr const char* kTimeKey = "time";
inline constexpr const char* kCounterValueKey = "value";
inline constexpr const char* kStoredKeyA = "source";
inline constexpr const char* kStoredKeyB = "offer";
inline constexpr const char* kStoredDefault = "none";
inline constexpr const char* kObjectiveTexts[2] = {"open", "completed"};
inline constexpr const char* kObjectiveSuffixes[2] = {"+c1", "+c2"};
inline constexpr const char* kVariantTexts[2] = {"standard", "alternate"};
inline constexpr const char* kLevelStartEvent = "level_start";
inline constexpr const char* kFirstRunEvent = "level_first_run";
inline constexpr const char* kRunStartEvent = "level_run";
inline constexpr const char* kFirstRunPrefix = "cobblecart.firstRun.";
inline constexpr const char* kBuildFromRunPauseEvent = "pause_run_build";
inline constexpr const char* kBuildFromBuildPauseEvent = "pause_build_build";
inline constexpr const char* kQuitFromPauseEvent = "pause_quit";
inline constexpr const char* kPauseWhileBuildingEvent = "pause_building";
inline constexpr const char* kResumeFromPauseEvent = "pause_resume";
inline constexpr const char* kPartCountEvent = "level_parts";
inline constexpr const char* kRunTimeEvent = "level_run_time";
inline constexpr const char* kStoredEvents[3] = {"level_stored_1", "level_stored_2", "level_stored_3"};
inline constexpr const char* kCounterEvents[5] = {"level_counter_a", "level_counter_b", "level_counter_c", "level_counter_d", "level_counter_e"};
inline constexpr const char* kFixedEvent = "level_fixed";
inline constexpr const char* kMilestoneFixedPairs[5][2] = {{"kind", "milestone"}, {"group", "levels"}, {"stage", "all"}, {"source", "level"}, {"result", "done"}};
inline constexpr const char* kPanelChoiceTexts[4][2] = {{"kind", "panel"}, {"group", "levels"}, {"stage", "choice"}, {"source", "level"}};
inline constexpr const char* kPanelChoiceKey = "answer";
inline constexpr const char* kMilestoneMarkers[3] = {"regular_levels_completed", "available_levels_completed", "all_levels_completed"};
inline constexpr const char* kMarkerPrefix = "cobblecart.marked.";
// The level complete screen's events and keys.
inline constexpr const char* kLevelCompleteEvent = "level_complete";
inline constexpr const char* kResultEvent = "level_result";
inline constexpr const char* kButtonEvent = "level_complete_button";
inline constexpr const char* kFollowUpEvent = "level_complete_follow_up";
inline constexpr const char* kCoinsEvent = "level_coins";
inline constexpr const char* kOldStarsKey = "old_stars";
inline constexpr const char* kNewStarsKey = "new_stars";
inline constexpr const char* kButtonKey = "button";
inline constexpr const char* kTotalStarsKey = "total_stars";
inline constexpr const char* kGroupKey = "group";
inline constexpr const char* kRewardKey = "reward";
inline constexpr const char* kTextKey = "text";
inline constexpr const char* kSceneValueKey = "value";
// The stars texts: the initial text, and the marker of each star.
inline constexpr const char* kStarsInitial = "-";
inline constexpr const char* kStarMarkers[3] = {"C", "1", "2"};
inline constexpr const char* kNextButtonName = "next";
inline constexpr const char* kRetryButtonName = "replay";
inline constexpr const char* kMenuButtonName = "menu";
inline constexpr const char* kOutroButtonName = "outro";
inline constexpr const char* kMidSceneButtonName = "mid_scene";
inline constexpr const char* kMilestoneGroupKey = "milestone_group";
inline constexpr const char* kMilestoneRewardKey = "milestone_reward";
}
// Level objects of the path-terrain levels: the explosive crate's counter in the local
// progress store and the achievements it feeds, lowest threshold first.
namespace Crates
{
inline constexpr const char* kExplosionCountKey = "cobblecart.crateExplosions";
inline constexpr Achievements::PopAchievement kExplosionAchievements[] = {{"cobblecart.crates_1", 1}, {"cobblecart.crates_10", 10}, {"cobblecart.crates_50", 50}};
}

// The path-terrain levels: the hill prefab with its fill and edge textures (the fill spans its
// texture once over these units), the crate prefab and its explosion, and how far behind the
// parts the hills stand.
namespace TerrainLevels
{
inline constexpr const char* kHillPrefab = "TerrainHill";
inline constexpr const char* kSoilTexture = "TerrainSoil";
inline constexpr const char* kGrassTexture = "TerrainGrassEdge";
inline constexpr const char* kStoneTexture = "TerrainStoneEdge";
inline constexpr float kFillUvScale[2] = {30.0f, 3.0f};
inline constexpr float kGrassWidth = 0.25f;
inline constexpr float kStoneWidth = 0.2f;
inline constexpr float kHillDepth = 0.45f;
inline constexpr const char* kCratePrefab = "ExplosiveCrate";
inline constexpr float kCrateMass = 1.0f;
inline constexpr float kCrateForce = 8.0f;
inline constexpr float kCrateRadius = 2.5f;
inline constexpr float kCrateTriggerSpeed = 3.0f;
}
// The daily gift dialog: its texts' keys, the day cells' filler, the count prefix and number
// formats, the language codes that size its cells and title, and the resources of its strip.
namespace DailyGift
{
inline constexpr const char* kDialogResource = "DailyGift/Dialog";
inline constexpr const char* kItemResource = "DailyGift/Item";
inline constexpr const char* kSeveralResource = "DailyGift/Several";
inline constexpr const char* kGiftResources[5] = {"DailyGift/Gift0", "DailyGift/Gift1", "DailyGift/Gift2", "DailyGift/Gift3", "DailyGift/Gift4"};
inline constexpr const char* kTitleKeys[5] = {"DAILY_GIFT_TITLE_0", "DAILY_GIFT_TITLE_1", "DAILY_GIFT_TITLE_2", "DAILY_GIFT_TITLE_3", "DAILY_GIFT_TITLE_4"};
inline constexpr const char* kSeveralKey = "DAILY_GIFT_TITLE_SEVERAL";
inline constexpr const char* kDayKey = "DAILY_GIFT_DAY";
inline constexpr const char* kTodayKey = "DAILY_GIFT_TODAY";
inline constexpr const char* kComeBackKey = "DAILY_GIFT_COME_BACK";
inline constexpr const char* kReadyKey = "DAILY_GIFT_READY";
inline constexpr const char* kFailedKey = "DAILY_GIFT_NO_CONNECTION";
inline constexpr const char* kClaimKey = "DAILY_GIFT_CLAIM";
inline constexpr const char* kWaitKey = "DAILY_GIFT_WAIT";
inline constexpr const char* kFiller = "-";
inline constexpr const char* kCountPrefix = "x";
// The day's number loses these spaces where the language writes it straight after its word.
inline constexpr const char* kAsianDropped = " ";
inline constexpr const char* kScaleCodes[3] = {"de", "ru", "zh"};
inline constexpr const char* kNarrowTitleCode = "ja";
// The items' children and the dialog's.
inline constexpr const char* kItemAnchor = "Anchor";
inline constexpr const char* kItemLabel = "Count";
inline constexpr const char* kItemClaimed = "ClaimedMark";
inline constexpr const char* kItemIdle = "IdleMark";
inline constexpr const char* kItemSelected = "SelectedMark";
inline constexpr const char* kStrip = "Strip";
inline constexpr const char* kCloseButton = "Close";
inline constexpr const char* kClaimButton = "Claim";
inline constexpr const char* kLoading = "Loading";
inline constexpr const char* kTitle = "Title";
inline constexpr const char* kCountdown = "Countdown";
inline constexpr const char* kError = "Error";
inline constexpr const char* kPanel = "Panel";
inline constexpr const char* kFirstDayMarker = "FirstDay";
inline constexpr const char* kDayCellPrefix = "DayCell";
inline constexpr int kDayCellCount = 3;
inline constexpr float kAdvanceDuration = 0.8f;
}
// The gale: a wind zone, a trigger box of the level loader that pushes the bodies in it up the
// hill it stands on.
namespace WindZones
{
inline constexpr const char* kLevelName = "Gale";
inline constexpr const char* kPrefab = "WindZone";
inline constexpr const char* kPicture = "WindZoneLook";
// The push of every body inside, and its direction in degrees above the ground.
inline constexpr float kStrength = 6.0f;
inline constexpr float kAngle = 20.0f;
// The box is a unit across before the level scales it, this deep.
inline constexpr float kDepth = 4.0f;
}

// The rocket's shaking body with its cap, the rope's node and second line, and the hanging
// weight's two looks.
namespace Rockets
{
inline constexpr const char* kBodyChild = "RocketBody";
inline constexpr const char* kCapChild = "RocketCap";
inline constexpr const char* kFuseSparks = "RocketFuse";
inline constexpr const char* kExhaust = "RocketExhaust";
}
// The thrust parts: the propeller's and rotor's turning blades, and their loop sounds.
namespace Thrust
{
inline constexpr const char* kBladesChild = "Blades";
inline constexpr const char* kLoopSounds[] = {"RotorLoop", "PropellerLoop", "PoweredLoop", "RotorLoopB", "PoweredLoopB"};
// Thrust and speed limit at a power factor of 1.
inline constexpr float kPropellerForce = 30.0f;
inline constexpr float kPropellerSpeed = 8.0f;
inline constexpr float kRotorForce = 60.0f;
inline constexpr float kRotorSpeed = 2.0f;
}
// The launcher: its connector pieces (plain left, right, up, down; mirrored left, down, up,
// right), the bomb it fires and the bomb's numbers.
namespace Launchers
{
inline constexpr const char* kConnectorNames[8] = {"JoinLeft", "JoinRight", "JoinUp", "JoinDown", "MirrorLeft", "MirrorDown", "MirrorUp", "MirrorRight"};
inline constexpr const char* kBombPrefab = "Bomb";
inline constexpr const char* kLaunchSound = "LaunchSound";
inline constexpr float kBombForce = 14.0f;
inline constexpr float kBombRadius = 3.0f;
inline constexpr float kBombImpulse = 4.0f;
inline constexpr float kBombFuse = 1.2f;
inline constexpr float kBombMass = 0.3f;
}
// The detacher's models by rotation and its sound; the wind blower's prefab, blades and sounds.
namespace Detachers
{
inline constexpr const char* kModelNames[4] = {"DetacherRight", "DetacherUp", "DetacherLeft", "DetacherDown"};
inline constexpr const char* kDetachSound = "DetachSound";
}
namespace Blowers
{
inline constexpr const char* kPrefab = "WindBlower";
inline constexpr const char* kBlades = "BlowerBlades";
inline constexpr const char* kStartSound = "BlowerStart";
inline constexpr const char* kLoopSound = "BlowerLoop";
// The stream's box (across, along, deep) and the gust cycle: seconds of spin-up, blowing and pause.
inline constexpr float kStreamSize[3] = {2.0f, 9.0f, 4.0f};
inline constexpr float kMaxStrength = 6.0f;
inline constexpr float kSpinUpTime = 0.5f;
inline constexpr float kGustDuration = 3.0f;
inline constexpr float kGustPause = 1.0f;
}
namespace Ropes
{
inline constexpr const char* kNode = "RopeNode";
inline constexpr const char* kSecondLine = "RopeLineB";
inline constexpr const char* kBuildMarker = "RopeCoil";
inline constexpr const char* kLineTexture = "RopeLine";
inline constexpr const char* kWeightBuilderLook = "WeightBuilder";
inline constexpr const char* kWeightRunLook = "WeightHanging";
}
// The game's dialogs, texts, clock and timers, achievements and collectibles.
namespace Screens
{
// The language codes: Chinese (also Simplified and Traditional), Japanese, Korean and the default.
inline constexpr const char* kChineseCode = "zh";
inline constexpr const char* kJapaneseCode = "ja";
inline constexpr const char* kKoreanCode = "ko";
inline constexpr const char* kDefaultCode = "en";
// The font variant that picks the localization's second font.
inline constexpr const char* kSecondFontVariant = "title";
// The message a changed label sends upward, and the one a dialog's text meshes hear.
inline constexpr const char* kTextChangedMessage = "OnTextChanged";
// The progress keys of the saved timers: the prefix, the end-time suffix, the names list.
inline constexpr const char* kPrefixedValuePrefix = "cobblecart.value.";
inline constexpr const char* kTimerEndSuffix = ".end";
inline constexpr const char* kTimerNamesKey = "cobblecart.timers";
inline constexpr const char* kDeviceOffsetKey = "cobblecart.clock.deviceOffset";
// The words of a duration: hour, hours, minute, minutes, second, seconds.
inline constexpr const char* kDurationWordKeys[6] = {"TIME_HOUR", "TIME_HOURS", "TIME_MINUTE", "TIME_MINUTES", "TIME_SECOND", "TIME_SECONDS"};
// The dialog's animation anchor child and its opening and closing clips.
inline constexpr const char* kDialogAnchorName = "DialogAnchor";
inline constexpr const char* kDialogOpenClip = "DialogOpen";
inline constexpr const char* kDialogCloseClip = "DialogClose";
inline constexpr const char* kDialogPanelName = "DialogPanel";
// The level's pause dialog: its root, frame, banner, content and labels, and where it stands.
inline constexpr const char* kPauseDialog = "PauseDialog";
// The pause dialog's child that asks for the backdrop while the dialog is open.
inline constexpr const char* kDialogBackdrop = "Backdrop";
inline constexpr const char* kDialogFrame = "DialogFrame";
inline constexpr const char* kDialogBanner = "DialogBanner";
inline constexpr const char* kDialogContent = "DialogContent";
inline constexpr const char* kDialogTitle = "DialogTitle";
inline constexpr const char* kDialogBody = "DialogBody";
inline constexpr const char* kPauseTitleKey = "DIALOG_PAUSE_TITLE";
inline constexpr const char* kPauseTextKey = "DIALOG_PAUSE_TEXT";
inline constexpr float kDialogDepth = -3.5f;
inline constexpr float kDialogSize[2] = {7.0f, 4.0f};
inline constexpr int kDialogLineWidth = 28;
inline constexpr int kDialogAsianLineWidth = 14;
// The opening clip: the dialog grows from this scale past its size and settles, in seconds.
inline constexpr float kDialogOpenFrom = 0.6f;
inline constexpr float kDialogOpenOvershoot = 1.08f;
inline constexpr float kDialogOpenLength = 0.3f;
// The achievement store's file under the persistent data folder and the default key text of
// its cipher (a setting of the store).
inline constexpr const char* kAchievementFile = "achievements.dat";
inline constexpr const char* kAchievementKeyText = "cobblecart-achievements";
inline constexpr const char* kAchievementStoreObject = "AchievementStore";
// The achievement banner: its object, its children and its announcement clip.
inline constexpr const char* kAchievementBannerObject = "AchievementBanner";
inline constexpr const char* kBannerRoot = "Banner";
inline constexpr const char* kBannerIcon = "BannerIcon";
inline constexpr const char* kBannerSprite = "BannerSprite";
inline constexpr const char* kBannerTitle = "BannerTitle";
inline constexpr const char* kBannerClip = "BannerShow";
inline constexpr float kBannerClipLength = 3.0f;
inline constexpr float kBannerParkedY = 13.0f;
inline constexpr float kBannerShownY = 5.2f;
// Collectibles: the marker of a parent whose name is the id, the group whose children are named
// by id, the game-data entry of the reward, the progress keys of their states and counts.
inline constexpr const char* kCollectibleIdMarker = "#";
inline constexpr const char* kCollectibleGroup = "Collectibles";
inline constexpr const char* kCollectibleRewardTable = "collectibles";
inline constexpr const char* kCollectibleRewardKey = "reward";
inline constexpr const char* kCollectibleStateFormat = "cobblecart.collectible.{0}.{1}";
inline constexpr const char* kCollectedCountFormat = "cobblecart.collected.{0}";
inline constexpr const char* kCollectiblePrefab = "CoinPrefab";
// The collected counter on the level's camera: its children, its prefix and separator.
inline constexpr const char* kCollectedCounter = "CollectedCounter";
inline constexpr const char* kCounterMainText = "CounterText";
inline constexpr const char* kCounterShadowText = "CounterShadow";
inline constexpr const char* kCounterPrefix = "0";
inline constexpr const char* kCounterSeparator = "/";
inline constexpr const char* kCounterDefaultTotal = "0";
// Sprites are drawn at 768 pixels for 20 world units.
inline constexpr float kSpritePixelsPerUnit = 768.0f / 20.0f;
// The animated toggle's clips, the partner's child straightened at start, its progress key.
inline constexpr const char* kToggleClip = "ToggleOpen";
inline constexpr const char* kTogglePartnerClip = "TogglePartnerOpen";
inline constexpr const char* kTogglePartnerChild = "Hinge";
inline constexpr const char* kToggleUsedKey = "cobblecart.toggle.used";
// The toggle set the levels place (waiting inactive): the toggle with its lid, its partner with
// the hinge, and the sign shown while it is closed; the clips' length in seconds.
inline constexpr const char* kTogglePrefab = "TogglePrefab";
inline constexpr const char* kToggleObject = "Toggle";
inline constexpr const char* kToggleLid = "Lid";
inline constexpr const char* kTogglePartner = "TogglePartner";
inline constexpr const char* kToggleClosedSign = "ClosedSign";
inline constexpr float kToggleClipLength = 0.5f;
}

// The daily challenges: the manager on the boot scene's flow object with its built-in tuning,
// the placement table, the collectible by challenge kind (waiting inactive under the flow), and
// the board on the main menu's daily panel with its three anchors.
namespace Daily
{
inline constexpr const char* kManagerObject = "DailyChallenges";
inline constexpr const char* kPlacementTableName = "LevelPlacementTable";
inline constexpr const char* kCollectiblePrefab = "DailyCollectible";
inline constexpr const char* kBoard = "DailyBoard";
inline constexpr const char* kAnchor = "DailyAnchor";
inline constexpr const char* kMarker = "DailyMarker";
inline constexpr const char* kPending = "DailyPending";
inline constexpr const char* kLoading = "DailyLoading";
inline constexpr int kKindCount = 7;
// The board's unavailable look, and the area a press on the board covers.
inline constexpr const char* kUnavailable = "DailyUnavailable";
inline constexpr const char* kUnavailableText = "No connection: tap to try again";
inline constexpr float kBoardAreaY = 0.5f;
inline constexpr float kBoardAreaWidth = 9.0f;
inline constexpr float kBoardAreaHeight = 2.4f;
// The challenge popup, waiting inactive under the manager: its plate in front of the GUI camera's
// view, its three slots with their pictures, the buttons and the slots' two dialogs.
inline constexpr const char* kPopup = "DailyPopup";
inline constexpr const char* kPopupTitle = "Daily challenges";
inline constexpr const char* kPopupClose = "DailyPopupClose";
inline constexpr float kPopupDepth = -2.0f;
inline constexpr float kPopupWidth = 10.4f;
inline constexpr float kPopupHeight = 5.8f;
inline constexpr const char* kSlot = "DailySlot";
inline constexpr float kSlotX[3] = {-3.3f, 0.0f, 3.3f};
inline constexpr const char* kPicture = "DailyPicture";
inline constexpr const char* kPictureImage = "Image";
inline constexpr const char* kPictureMaterial = "DailyPictureLook";
inline constexpr const char* kPictureQuad = "DailyPictureQuad";
inline constexpr const char* kPicturePlaceholder = "DailyPicturePlaceholder";
inline constexpr float kPictureWorldWidth = 2.6f;
inline constexpr const char* kPlayButton = "Play";
inline constexpr const char* kWatchButton = "Watch";
inline constexpr const char* kButtonLook = "DailyButton";
inline constexpr float kButtonWidth = 1.9f;
inline constexpr float kButtonHeight = 0.6f;
inline constexpr const char* kNoVideoDialog = "DailyNoVideoDialog";
inline constexpr const char* kNoVideoText = "No video right now: try again later";
inline constexpr const char* kFailureDialog = "DailyVideoFailedDialog";
inline constexpr const char* kFailureText = "The video could not be shown";
// The challenges' pictures as the asset service keeps them: PNG files by challenge name, in
// this folder of the data set, of this size.
inline constexpr const char* kPictureFolder = "DailyPictures/";
inline constexpr const char* kPictureSuffix = ".png";
inline constexpr int kPictureWidth = 160;
inline constexpr int kPictureHeight = 96;
// Tomorrow's decorations on the main panel: the decorator, its markers, and the base and
// overlay prefabs by kind (the kind's number follows the name).
inline constexpr const char* kDecorator = "DailyDecorator";
inline constexpr const char* kDecorationMarker = "DecorationMarker";
inline constexpr const char* kDecorationBase = "DecorationBase";
inline constexpr const char* kDecorationOverlay = "DecorationOverlay";
inline constexpr float kDecorationX[3] = {-7.0f, 0.0f, 7.0f};
inline constexpr float kDecorationY = -4.6f;
inline constexpr float kAnchorX[3] = {-3.0f, 0.0f, 3.0f};
inline constexpr float kAnchorY = 0.6f;
// The remote weights' built-in values: every column favours the unlocked levels.
inline constexpr const char* kDefaultConfigs =
    "{\"unlocked_level_0\":60,\"unlocked_level_1\":50,\"unlocked_level_2\":40,\"next_locked_0\":20,\"next_locked_1\":25,\"next_locked_2\":30,"
    "\"later_locked_0\":5,\"later_locked_1\":5,\"later_locked_2\":10,\"unlocked_special_0\":10,\"unlocked_special_1\":15,\"unlocked_special_2\":10,"
    "\"locked_special_0\":5,\"locked_special_1\":5,\"locked_special_2\":10,\"next_locked_count_0\":2,\"next_locked_count_1\":2,"
    "\"next_locked_count_2\":3,\"scan_limit_0\":4,\"scan_limit_1\":5,\"scan_limit_2\":6}";
// The kinds of the three slots by weekday, Sunday first.
inline constexpr const char* kDefaultWeekdayTable =
    "{\"0\":[6,5,4],\"1\":[0,3,4],\"2\":[1,3,4],\"3\":[0,2,3],\"4\":[5,3,4],\"5\":[2,4,3],\"6\":[1,5,6]}";
}

// The level's overlay on its camera: one screen per phase of play made from its waiting
// prefabs, the pause button of the building and running screens, the pause screen that opens
// the pause dialog, and the intro panel shown while the camera flies the level's path.
namespace LevelOverlay
{
inline constexpr const char* kRoot = "LevelOverlay";
// In front of the camera, nearer than the dialogs; sizes are those of the building view.
inline constexpr float kLocalDepth = 9.0f;
inline constexpr float kReferenceSize = 6.0f;
// The eight screen prefabs in the order the overlay makes them.
inline constexpr const char* kScreenNames[8] = {"BuildingScreen", "RunningScreen", "OverviewScreen", "PauseScreen", "ResultScreen", "ObjectiveScreen", "AdRewardScreen",
    "FinishScreen"};
inline constexpr const char* kPauseButton = "PauseButton";
// The pause button: its plate's size in world units and texture pixels, its margin from the
// view's upper left corner, and its colours.
inline constexpr float kButtonSize = 1.3f;
inline constexpr int kButtonPixels = 64;
inline constexpr float kButtonMargin = 0.95f;
inline constexpr unsigned char kPlateColour[3] = {236, 168, 52};
inline constexpr unsigned char kOutlineColour[3] = {92, 52, 16};
inline constexpr unsigned char kMarkColour[3] = {255, 250, 236};
// The intro panel: its plate, the level's title, the hint under it, and the text keys.
inline constexpr const char* kIntroPanel = "IntroPanel";
inline constexpr const char* kIntroPlate = "IntroPlate";
inline constexpr const char* kIntroTitle = "IntroTitle";
inline constexpr const char* kIntroHint = "IntroHint";
inline constexpr const char* kIntroHintKey = "LEVEL_INTRO_HINT";
inline constexpr float kIntroPlateSize[2] = {6.4f, 1.9f};
inline constexpr float kIntroPanelY = -3.6f;
// The intro's slots of the parts the level offers, each with its part's picture, and the badges
// of the play mode (the first of the slots' row) and of the challenge mode.
inline constexpr const char* kIntroSlots = "IntroSlots";
inline constexpr const char* kIntroSlot = "IntroSlot";
inline constexpr const char* kIntroSlotIcon = "Icon";
inline constexpr const char* kIntroPlayBadge = "IntroPlayBadge";
inline constexpr const char* kIntroChallengeBadge = "IntroChallengeBadge";
inline constexpr float kIntroSlotSize = 0.6f;
inline constexpr float kIntroSlotSpacing = 0.7f;
inline constexpr float kIntroIconScale = 0.5f;
// The results screen's star rating beside its result panel: its root, the rosette behind it,
// one picture per star count, the holder of its sparkles, and its clips (the root grows in, a
// picture pops, the rosette glows for three stars).
inline constexpr const char* kRatingPanel = "StarRating";
inline constexpr const char* kRatingBackground = "RatingRosette";
inline constexpr const char* kRatingImages[3] = {"RatingOneStar", "RatingTwoStars", "RatingThreeStars"};
inline constexpr const char* kRatingParticles = "RatingSparkles";
inline constexpr const char* kRatingInClip = "RatingIn";
inline constexpr const char* kRatingPopClip = "RatingPop";
inline constexpr const char* kRatingGlowClip = "RatingGlow";
inline constexpr float kRatingPosition[3] = {-5.7f, 1.5f, -1.0f};
inline constexpr float kRatingSize = 2.4f;
// The results screen's progress counters beside its result panel: the panel, one row per
// counter (A, B, C, E, D) with its gem, number and lock, and the ribbons of its closed and open
// states.
inline constexpr const char* kCounterPanel = "ProgressCounters";
inline constexpr const char* kCounterRows[5] = {"CounterA", "CounterB", "CounterC", "CounterE", "CounterD"};
inline constexpr const char* kCounterGem = "Gem";
inline constexpr const char* kCounterNumber = "Number";
inline constexpr const char* kCounterLock = "Lock";
inline constexpr const char* kCountersClosed = "CountersClosed";
inline constexpr const char* kCountersOpen = "CountersOpen";
inline constexpr float kCounterPanelPosition[3] = {5.6f, 1.5f, -1.0f};
inline constexpr float kCounterPanelSize[2] = {1.9f, 3.4f};
inline constexpr unsigned char kCounterGemColours[5][3] = {{220, 70, 60}, {70, 150, 220}, {90, 190, 90}, {240, 190, 50}, {170, 100, 210}};
}

// The start-up bootstrap, the purchase manager and the shop screen of the main menu.
namespace Shop
{
// The boot scene's bootstrap and the persistent managers it makes from their prefabs.
inline constexpr const char* kBootstrapObject = "Startup";
inline constexpr const char* kPanelHostObject = "PurchaseManager";
// The shop panel's objects.
inline constexpr const char* kPanelObject = "ShopScreen";
inline constexpr const char* kTabsList = "Tabs";
inline constexpr const char* kCounterLabel = "Count";
inline constexpr float kRaisedTabY = 0.4f;
inline constexpr const char* kPagesObject = "Pages";
inline constexpr const char* kPriceAnchor = "PriceAnchor";
inline constexpr const char* kMarkerChild = "Marker";
inline constexpr const char* kPriceLabel = "Price";
inline constexpr const char* kUnavailableLabel = "Unavailable";
inline constexpr const char* kOwnedLabel = "Owned";
inline constexpr const char* kUnavailableText = "Sold out";
inline constexpr const char* kOwnedText = "Owned";
inline constexpr const char* kOverlayObject = "PurchaseOverlay";
inline constexpr const char* kOverlayText = "Buying...";
inline constexpr const char* kBadgeRootObject = "Badges";
inline constexpr const char* kCloseButton = "ShopClose";
inline constexpr const char* kCloseText = "Back";
inline constexpr const char* kDefaultPage = "Default";
inline constexpr const char* kPageKey = "cobblecart.shop.page";
inline constexpr const char* kCoinPriceFormat = "%d coins";
inline constexpr const char* kOwnedKeyPrefix = "cobblecart.owned.";
// Items are codes 0 to 59; the badge kinds 0 none, 1 "new", 2 "sale".
inline constexpr int kLastItemCode = 59;
inline constexpr int kLastBadgeKind = 2;
inline constexpr const char* kBadgeTable = "shop_badges";
inline constexpr const char* kBadgeWord = "badge";
inline constexpr const char* kBadgeSeparator = "_";
inline constexpr const char* kBadgeAnchorPrefix = "BadgeAt_";
inline constexpr const char* kBadgeNameA = "NewBadge";
inline constexpr const char* kBadgeNameB = "SaleBadge";
inline constexpr const char* kBadgeTextA = "New";
inline constexpr const char* kBadgeTextB = "Sale";
inline constexpr const char* kCategoryTexts[7] = {"Rockets", "Ropes", "Springs", "Wheels", "Boosts", "Themes", "Bundles"};
// The five resources whose tabs show a counter (the progress counters E, A, B, C and D).
struct Resource
{
    const char* name;
    int counter;
};
inline constexpr Resource kResources[5] = {{"Coins", 4}, {"Rockets", 0}, {"Ropes", 1}, {"Springs", 2}, {"Boosts", 3}};
// The simulated store's catalogue: virtual and store names, the localized price, the item
// code each is sold under and the coins it grants.
struct StoreProduct
{
    const char* virtualName;
    const char* storeName;
    const char* price;
    long long priceMicros;
    bool permanent;
    int itemCode;
    int coins;
    const char* title;
};
inline constexpr StoreProduct kStoreProducts[3] = {
    {"coins_small", "cobblecart.coins.small", "$0.99", 990000, false, 36, 500, "A pouch of coins"},
    {"coins_large", "cobblecart.coins.large", "$4.99", 4990000, false, 37, 3000, "A chest of coins"},
    {"no_ads", "cobblecart.noads", "$2.99", 2990000, true, 23, 0, "No adverts"},
};
// Items bought with coins: the cost and what they add to which counter.
struct CoinItem
{
    int itemCode;
    int cost;
    int counter;
    int amount;
    const char* title;
};
inline constexpr CoinItem kCoinItems[3] = {
    {3, 120, 0, 3, "Three rockets"},
    {8, 200, 1, 5, "Five ropes"},
    {13, 2147483647, 2, 1, "A golden spring"},
};
// The pages in tab order, and their products (item codes).
inline constexpr const char* kPageNames[2] = {"Coins", "Rockets"};
// The page that sells coins, where a purchase the player cannot afford leads; the purchase
// confirmation waiting inactive in the panel, with its texts.
inline constexpr const char* kCurrencyPage = "Coins";
inline constexpr const char* kConfirmObject = "PurchaseConfirm";
inline constexpr const char* kConfirmQuestion = "Buy this?";
inline constexpr const char* kConfirmYes = "Buy";
inline constexpr const char* kConfirmNo = "Cancel";
inline constexpr int kPageItems[2][3] = {{36, 37, 23}, {3, 8, 13}};
inline constexpr const char* kProductButtonFormat = "Product{0}";
inline constexpr const char* kKeepOwnedProperty = "keep_owned";
inline constexpr const char* kUnknownProductMessage = "The store does not sell this product";
inline constexpr const char* kStoreDisabledMessage = "The store is not available";
inline constexpr const char* kRestoreFailedPrefix = "Restore failed: ";
inline constexpr const char* kRestoreFailedDefault = "unknown error";
// The timed events: their table, the seen-flag suffix, the reminder keys, the date formats,
// the texts and the analytics event of a closed reminder.
inline constexpr const char* kEventTable = "shop_events";
inline constexpr const char* kEventNames[5] = {"spring_sale", "summer_sale", "coin_week", "part_week", "anniversary"};
inline constexpr const char* kEventSeenSuffix = ".seen";
inline constexpr const char* kHalfDayReminderKey = "cobblecart.shop.reminderTime";
inline constexpr const char* kDayReminderKey = "cobblecart.shop.reminderDay";
inline constexpr const char* kEventDateFormats[8] = {"%Y%m%d", "%Y%m%d%H%M", "%Y%m%d%H%M%S", "%Y/%m/%d", "%d.%m.%Y", "%Y/%m/%d %H:%M", "%d.%m.%Y %H:%M", "%m/%d/%Y"};
inline constexpr const char* kEventTitleKeys[2] = {"SHOP_EVENT_SALE_TITLE", "SHOP_EVENT_ANNIVERSARY_TITLE"};
inline constexpr const char* kEventBodyKeys[3] = {"SHOP_EVENT_SPRING_BODY", "SHOP_EVENT_SUMMER_BODY", "SHOP_EVENT_ANNIVERSARY_BODY"};
inline constexpr const char* kReminderTextChild = "ReminderText";
inline constexpr const char* kReminderTextKeys[2] = {"SHOP_REMINDER_SPRING", "SHOP_REMINDER_SUMMER"};
inline constexpr const char* kReminderActions[2] = {"closed", "opened"};
inline constexpr const char* kReminderAnalyticsEvent = "shop_event_reminder";
inline constexpr const char* kReminderEventKey = "event";
inline constexpr const char* kReminderActionKey = "action";
}
// The cross-promotion panel's content: its cache folder and content file, the content's member
// names, the sheet description's versions.
// Configuration sections: the sealed copies under the streaming-assets folder, the password
// their seal is made with (a setting with this default), the loader's offline text, and the
// section the data set carries.
namespace Sections
{
inline constexpr const char* kLocalFolder = "Sections/";
inline constexpr const char* kPassword = "cobblecart-sections";
inline constexpr const char* kOfflineMessage = "The content service is offline";
inline constexpr const char* kPromotionSection = "promotion";
}

namespace Promo
{
inline constexpr const char* kCacheFolder = "promo";
// Screens that want the panel shown switch it on, except on the main menu, where the host
// shows it itself.
inline constexpr const char* kToggleExcludedScene = "MainMenu";
inline constexpr const char* kContentFile = "content.json";
inline constexpr const char* kLayoutKey = "layout";
inline constexpr const char* kItemsKey = "items";
inline constexpr const char* kResourcesKey = "resources";
// The layout record's keys in their order (columns, row spacing, rows, slide time, a spare
// number, dim colour, height fraction, vertical placement, nine sprite names, page dot
// spacing, scroll easing, a spare number) and the keys of an item.
inline constexpr const char* kLayoutKeys[20] = {"columns", "rowSpacing", "rows", "slideTime", "spareA", "dimColor", "heightFraction", "verticalPlacement",
    "backgroundSprite", "tabDecorationPrefix", "tabSprite", "badgeSprite", "newOverlaySprite", "otherVersionOverlaySprite", "spareSprite", "pageDotSprite",
    "currentPageDotSprite", "pageDotSpacing", "scrollEasing", "spareB"};
inline constexpr const char* kItemKeys[8] = {"id", "installed", "other", "new", "scheme", "suffix", "store", "click"};
inline constexpr const char* kSheetShader = "Sprites/Default";
inline constexpr const char* kTintProperty = "_Color";
inline constexpr const char* kDimShader = "Hidden/Internal-Colored";
inline constexpr const char* kDimProperty = "_Color";
// Device versions whose depth runs from 0 to 1.
inline constexpr const char* kZeroToOneDepthMarkers[2] = {"Direct3D 11", "Metal"};
inline constexpr const char* kShownEvent = "promo_shown";
inline constexpr const char* kBadgeKey = "badge";
inline constexpr const char* kOpenedEvent = "promo_opened";
inline constexpr const char* kClosedEvent = "promo_closed";
inline constexpr const char* kOpenAppEvent = "promo_open_app";
inline constexpr const char* kSchemeKey = "scheme";
inline constexpr const char* kStoreNewEvent = "promo_store_new";
inline constexpr const char* kStoreOtherEvent = "promo_store_update";
inline constexpr const char* kStoreIdKey = "app";
inline constexpr const char* kLoadFailedEvent = "promo_load_failed";
inline constexpr const char* kReasonKey = "reason";
inline constexpr const char* kFailedText = "failed";
inline constexpr const char* kIncompleteText = "incomplete";
// The panel's host: the scene that shows the panel, and its log texts.
inline constexpr const char* kHostObject = "PromoHost";
inline constexpr const char* kHostCreateLog = "Promotion panel created";
inline constexpr const char* kHostReleaseLog = "Promotion panel released";
inline constexpr const char* kHostModeLog = "Promotion panel mode: ";
// The panel's sheet the data tool draws, served to the panel like any content.
inline constexpr const char* kPanelSheetImage = "Promo/panel-sheet.png";
inline constexpr const char* kPanelSheetFile = "Promo/panel-sheet.json";
inline constexpr const char* kSheetVersionA = "1.0";
inline constexpr const char* kSheetVersionFragments[2] = {"2.", "sheet-b"};
inline constexpr const char* kUniqueSeparator = "_";
inline constexpr const char* kEmptyDownloadError = "empty download";
// The badge font the data tool draws: its files in the data set, its size and characters.
inline constexpr const char* kBadgeFontFile = "Promo/badge-font.bin";
inline constexpr const char* kBadgeFontImage = "Promo/badge-font.png";
inline constexpr const char* kBadgeFontName = "DejaVu Sans Bold";
inline constexpr const char* kBadgeFontCharacters = "0123456789+";
inline constexpr int kBadgeFontPixels = 18;
inline constexpr int kBadgeFontSpacing = 1;
}

// The reward boxes, their slots and the prize wheel: progress keys, the remote configuration's
// keys, the data-table keys and the texts of the feature.
namespace Rewards
{
// The box types 0 to 6, by name (saved and logged by name).
inline constexpr const char* kBoxTypeNames[] = {"Wooden", "Iron", "Golden", "Small", "Medium", "Large", "Ad"};
inline constexpr int kBoxTypeCount = 7;
// The remote configuration: the value that holds the contents table, and the table's keys.
inline constexpr const char* kConfigPath = "rewards";
inline constexpr const char* kConfigValue = "boxContents";
inline constexpr const char* kEntriesKey = "entries";
inline constexpr const char* kPartWeightKey = "partWeight";
inline constexpr const char* kPowerUpWeightKey = "powerUpWeight";
inline constexpr const char* kCollectibleWeightKey = "collectibleWeight";
inline constexpr const char* kCurrencyAWeightKey = "gemWeight";
inline constexpr const char* kCurrencyBWeightKey = "coinWeight";
inline constexpr const char* kSpecialWeightKey = "specialWeight";
inline constexpr const char* kSpreadKey = "gemSpread";
inline constexpr const char* kMaskKey = "boxMask";
inline constexpr const char* kPartsKey = "parts";
inline constexpr const char* kPowerUpsKey = "powerUps";
inline constexpr const char* kCollectiblesKey = "collectibles";
inline constexpr const char* kCurrencyAKey = "gems";
inline constexpr const char* kCurrencyBKey = "coins";
// Each weighted item of a list: its key and weight.
inline constexpr const char* kItemKey = "key";
inline constexpr const char* kItemWeight = "weight";
// Progress keys (local store).
inline constexpr const char* kCollectiblesUnlockedKey = "cobblecart.rewards.collectiblesUnlocked";
inline constexpr const char* kCurrencyAKeyName = "gems";
inline constexpr const char* kItemCountFormat = "cobblecart.items.{0}";
inline constexpr const char* kPartFlagFormat = "cobblecart.partUnlocked.{0}";
inline constexpr const char* kUnopenedFormat = "cobblecart.rewards.unopened.{0}";
inline constexpr const char* kOpenedSuffix = ".opened";
inline constexpr const char* kOpenedPrefix = "cobblecart.rewards.";
inline constexpr const char* kDuplicateCountKey = "cobblecart.rewards.duplicates";
inline constexpr const char* kPartCountKey = "cobblecart.rewards.parts";
inline constexpr const char* kSlotKeyFormat = "cobblecart.rewards.slot{0}";
inline constexpr const char* kUnlockingSlotKey = "cobblecart.rewards.unlockingSlot";
inline constexpr const char* kReceivedCountKey = "cobblecart.rewards.received";
inline constexpr const char* kUnlockedCountKey = "cobblecart.rewards.unlocked";
inline constexpr const char* kNewBoxMarker = "new";
inline constexpr const char* kSlotNameFormat = "RewardSlot{0}";
// The data table of the slots: unlock seconds and the open-now rate per hour, by box name.
inline constexpr const char* kSlotTable = "rewardSlots";
inline constexpr const char* kUnlockSecondsPrefix = "unlockSeconds.";
inline constexpr const char* kOpenNowRatePrefix = "openNowRate.";
// The data table of the parts a duplicate converts into currency A, by part type name.
inline constexpr const char* kDuplicateTable = "rewardDuplicates";
inline constexpr const char* kDuplicateKeyPrefix = "gems.";
// Source texts and labels.
inline constexpr const char* kSourceSlot = "slot";
inline constexpr const char* kSourceFullDialog = "fullDialog";
inline constexpr const char* kSourceLevel = "level";
inline constexpr const char* kSourceBox = "rewardBox";
inline constexpr const char* kUnlockLabelSuffix = " box";
inline constexpr const char* kLabelFormat = "x{0}";
inline constexpr const char* kCostFormat = "{0}";
// The slot's timer texts: hours and minutes, hours, seconds, minutes, minutes and seconds.
inline constexpr const char* kTimeHoursMinutes = "{0}h {1}m";
inline constexpr const char* kTimeHours = "{0}h";
inline constexpr const char* kTimeSeconds = "{0}s";
inline constexpr const char* kTimeMinutes = "{0}m";
inline constexpr const char* kTimeMinutesSeconds = "{0}m {1}s";
// Localization keys of the slot.
inline constexpr const char* kUnlockingTextKey = "REWARD_SLOT_UNLOCKING";
inline constexpr const char* kNotificationTitleKey = "REWARD_SLOT_READY_TITLE";
inline constexpr const char* kNotificationBodyKey = "REWARD_SLOT_READY_BODY";
inline constexpr int kNotificationKind = 7;
// The wheel: its spin texts.
inline constexpr const char* kWheelCostFormat = "Spin {0}";
inline constexpr const char* kWheelFreeText = "Free spin";
// Analytics event names.
inline constexpr const char* kOpenedEvent = "reward_box_opened";
inline constexpr const char* kOpenedTotalsEvent = "reward_box_totals";
inline constexpr const char* kReceivedEvent = "reward_box_received";
inline constexpr const char* kUnlockedEvent = "reward_box_unlocked";
inline constexpr const char* kWheelSpinEvent = "loot_wheel_spin";
// The generic screen codes of the reward screen showing and hiding.
// The opening stage: its slot anchors ({0} the slot from 1, {1} empty or 2 for the
// decoration's), the frame's text child, its animations.
inline constexpr const char* kStageSlotFormat = "StageSlot{0}{1}";
inline constexpr const char* kFrameTextChild = "Text";
inline constexpr const char* kStageIntro = "intro";
inline constexpr const char* kStageIdle = "idle";
inline constexpr const char* kScreenClosing = "closing";
// The first reward box picked up in a level: its marker and its achievement.
inline constexpr const char* kFirstPickupMarker = "firstRewardBox";
inline constexpr const char* kFirstPickupAchievement = "cobblecart.achievement.firstRewardBox";
// The slot's children looked up by name under its occupied visuals.
inline constexpr const char* kSlotUnlockingPanel = "Unlocking";
inline constexpr const char* kSlotWaitingPanel = "Waiting";
inline constexpr const char* kSlotBoxHolder = "BoxHolder";
inline constexpr const char* kSlotLockedMarker = "LockedMarker";
inline constexpr const char* kSlotUnlockingMarker = "UnlockingMarker";
inline constexpr const char* kSlotTimeText = "TimeText";
inline constexpr const char* kSlotCostText = "CostText";
inline constexpr const char* kSlotStatusText = "StatusText";
// The wheel's data table (its prices' values A, B and C), its children and the label its parts
// are unlocked with.
inline constexpr const char* kWheelTable = "lootWheel";
inline constexpr const char* kWheelValueA = "priceBase";
inline constexpr const char* kWheelValueB = "priceRise";
inline constexpr const char* kWheelValueC = "priceFactor";
inline constexpr const char* kWheelShownChild = "Shown";
inline constexpr const char* kWheelHighlightChild = "Highlight";
inline constexpr const char* kWheelUnlockLabel = "wheel";
// The data set's reward pieces: their holder under the flow object, the box models' name
// prefix, the slot, the collectibles a box grants (the last the special one), the hint's text.
inline constexpr const char* kPrefabHolder = "RewardPrefabs";
inline constexpr const char* kBoxModelPrefix = "RewardBox";
inline constexpr const char* kSlotPrefab = "RewardSlot";
inline constexpr const char* kCollectibleNames[] = {"Acorn", "Pinecone", "GoldenLeaf"};
inline constexpr const char* kContinueText = "Tap to continue";
inline constexpr int kScreenShownCode = 49;
inline constexpr int kScreenHiddenCode = 50;
}

// The main menu's coin counter: a coin and the balance in the panel's upper left corner, the
// coin that flies into it, and its arrival and launch chimes among the project's resources.
namespace Counters
{
inline constexpr const char* kCoinCounter = "CoinCounter";
inline constexpr const char* kCoinIcon = "CoinIcon";
inline constexpr const char* kCoinNumber = "CoinNumber";
inline constexpr const char* kFlyingCoin = "FlyingCoin";
inline constexpr float kCounterPosition[2] = {-5.6f, 4.6f};
inline constexpr const char* kArrivalSound = "Sounds/CoinArrival";
inline constexpr const char* kLaunchSound = "Sounds/CoinLaunch";
// The daily button's level gate: the level it opens at unless the remote tuning has the key's.
inline constexpr const char* kDailyGate = "DailyGate";
inline constexpr const char* kDailyLocked = "DailyLocked";
inline constexpr const char* kDailyLockedLevel = "Level";
inline constexpr const char* kDailyGateKey = "daily_unlock_level";
inline constexpr int kDailyGateLevel = 1;
}

// The reward views, the ad offers, the leagues, the social login and the items screen.
namespace Offers
{
inline constexpr const char* kAppearAnimationA = "appear";
inline constexpr const char* kAppearAnimationB = "appearBig";
inline constexpr const char* kEffectEnterAnimation = "effectIn";
inline constexpr const char* kEffectExitAnimation = "effectOut";
inline constexpr const char* kConversionAnimation = "convert";
// The remote tables of the offers: the ad box's kind, the video's coins and its cool-down.
inline constexpr const char* kOfferTable = "offers";
inline constexpr const char* kAdBoxKindKey = "adBoxKind";
inline constexpr const char* kVideoRewardKey = "videoReward";
inline constexpr const char* kVideoCooldownKey = "videoCooldown";
inline constexpr float kDefaultVideoCooldown = 240.0f;
inline constexpr int kDefaultAdBoxKind = 3;
inline constexpr const char* kNoVideoPromptKey = "No video right now. Try again later!";
inline constexpr const char* kAdBoxLabel = "Video reward";
inline constexpr const char* kVideoLabelFormat = "+{0}";
inline constexpr const char* kVideoRewardEvent = "VideoReward";
inline constexpr const char* kWatchMethod = "Watch";
inline constexpr const char* kWaitingDots[3] = {".", "..", "..."};
inline constexpr float kDotInterval = 0.6f;
inline constexpr float kRecheckSeconds = 10.0f;
// The main menu's rewards panel: the slot bar and the ad box.
inline constexpr const char* kRewardsButton = "RewardsButton";
inline constexpr const char* kRewardsText = "Rewards";
inline constexpr const char* kRewardsPanel = "RewardsPanel";
inline constexpr const char* kSlotBarObject = "RewardSlotBar";
inline constexpr const char* kSlotsFullText = "All slots full";
inline constexpr const char* kAdBoxObject = "AdRewardBox";
// The box offered once while online: its claimed flag and the achievement of the social one.
inline constexpr const char* kOnlineClaimedFlag = "cobblecart.rewards.onlineClaimed";
inline constexpr const char* kOnlineAchievementPrefix = "cobblecart.rewards.social.";
inline constexpr const char* kOnlineAchievement = "cobblecart.achievement.social";
}
namespace Leagues
{
inline constexpr const char* kCurrentLeagueKey = "cobblecart.league.current";
inline constexpr const char* kStepNameFormat = "Step{0}";
inline constexpr const char* kStepMarker = "Marker";
inline constexpr const char* kStepSecondMarker = "Glow";
inline constexpr const char* kStepEffect = "Effect";
inline constexpr const char* kRowNameFormat = "Row{0}";
inline constexpr const char* kHistorySlotFormat = "Week{0}";
inline constexpr const char* kHistoryKeyFormat = "week{0}";
inline constexpr const char* kNameChild = "Name";
inline constexpr const char* kScoreChild = "Score";
inline constexpr const char* kRankChild = "Rank";
inline constexpr const char* kRewardChild = "Reward";
inline constexpr const char* kTitleChild = "Title";
inline constexpr const char* kYouFormat = "{0}: ";
inline constexpr const char* kYouKey = "You";
inline constexpr const char* kPlaceholder = "-";
inline constexpr const char* kDaysLeftFormat = "{0} days left";
inline constexpr const char* kTitleFormat = "League {0} - week {1}";
inline constexpr const char* kAdvanceTitle = "New league!";
inline constexpr const char* kResultTitleFormat = "Week {0} is over";
inline constexpr const char* kResultScoreFormat = "Your score: {0}";
inline constexpr const char* kResultRewardFormat = "Your reward: {0} coins";
inline constexpr const char* kTierNames[7] = {"Bronze", "Silver", "Gold", "Platinum", "Diamond", "Master", "Champion"};
inline constexpr const char* kResultAnimation = "cheer";
inline constexpr const char* kPayObjectName = "LeagueRewardSource";
inline constexpr const char* kPlaceCountFormat = "cobblecart.league.places{0}";
inline constexpr const char* kWeeksPlayedKey = "cobblecart.league.weeks";
inline constexpr const char* kBestRankKey = "cobblecart.league.bestRank";
inline constexpr const char* kPaidWeekKey = "cobblecart.league.paidWeek";
}
namespace Social
{
inline constexpr const char* kReadPermission = "public_profile";
inline constexpr const char* kNamesQuery = "/me?fields=first_name,last_name";
inline constexpr const char* kFirstNameKey = "first_name";
inline constexpr const char* kLastNameKey = "last_name";
inline constexpr const char* kLoginEvent = "SocialLogin";
inline constexpr const char* kLogoutEvent = "SocialLogout";
inline constexpr const char* kTargetKey = "target";
}
namespace Items
{
inline constexpr const char* kFirstItemsKey = "cobblecart.items.first";
inline constexpr const char* kVisitedKey = "cobblecart.items.visited";
inline constexpr const char* kSeenTotalKey = "cobblecart.items.seenTotal";
inline constexpr const char* kVisitEvent = "ItemsScreen";
inline constexpr const char* kUsedParameter = "itemsUsed";
inline constexpr const char* kToken = "[NAME]";
// The items screen's scene: the feeding game.
inline constexpr const char* kItemsScene = "Items";
inline constexpr const char* kTokenChild = "TokenSource";
}

// The game's shared stores: saved machines, saved settings and the build configuration.
namespace ContraptionFiles
{
// One enciphered file per machine under this folder of the persistent data folder; the key text
// of the cipher is a setting with this default.
inline constexpr const char* kFolder = "contraptions";
inline constexpr const char* kSeparator = "/";
inline constexpr const char* kRemovedText = "-";
inline constexpr const char* kExtension = ".contraption";
inline constexpr const char* kKeyText = "cobblecart-contraptions";
inline constexpr const char* kOverflowMessage = "Arithmetic operation resulted in an overflow.";
inline constexpr const char* kRefusedMessage = "Contraption: the saved machine could not be read; the level's own layout is used";
}
namespace Settings
{
// The settings store's file under the persistent data folder, and its object in the boot scene.
inline constexpr const char* kFile = "settings.xml";
inline constexpr const char* kObject = "SaveSettings";
}
namespace Config
{
// The build configuration: its text asset among the resources, the object that reads it in the
// boot scene, the line it logs and the two fixed texts its tests compare with.
inline constexpr const char* kResourcePath = "Config/GameConfig";
inline constexpr const char* kObject = "GameConfig";
inline constexpr const char* kLogLiteral = "### ";
inline constexpr const char* kText1FixedValue = "review";
inline constexpr const char* kText2FixedValue = "kiosk";
// The configuration path of the tuned tables: its first dotted part names their section.
inline constexpr const char* kTablesPath = "tables.data";
inline constexpr const char* kTablesObject = "GameDataTable";
// What the data set's asset holds.
inline constexpr const char* kAssetText = R"({
  "Flag1": false,
  "Flag2": false,
  "AnalyticsEnabled": true,
  "Flag4": false,
  "Flag5": false,
  "Flag6": false,
  "Flag7": false,
  "Text1": "store",
  "ServerEnvironment": "test",
  "BuildId": "cobblecart-local",
  "ClientVersion": "1.0.0",
  "Text2": "default",
  "Flag8": false,
  "Flag9": false,
  "Flag10": false,
  "Flag11": false,
  "Flag12": false,
  "Flag13": false
}
)";
}
// The in-game web view's pages: https only, and only on the game's own hosts.
namespace WebPages
{
inline constexpr const char* kScheme = "https";
inline constexpr const char* kAllowedHosts[] = {"www.cobblecart.example", "help.cobblecart.example"};
// Joined to the bridge's object name as the plugin's receiver; empty so that the plugin's
// messages reach the object itself.
inline constexpr const char* kReceiverSuffix = "";
inline constexpr const char* kRefusedMessage = "WebViewBridge: refused a page outside the game's hosts: ";
}
// The credits screen: a panel of the main menu opened from the settings, its roll and sections.
namespace Credits
{
inline constexpr const char* kDefaultTitle = "Credits";
inline constexpr const char* kShadowNameSuffix = " Shadow";
inline constexpr const char* kCameraTag = "MainCamera";
inline constexpr const char* kWheelAxisName = "Mouse ScrollWheel";
inline constexpr const char* kAchievementKey = "cobblecart.credits";
// The object whose panel the credits screen opens by name.
inline constexpr const char* kNamedPanelObject = "CreditsNamedPanel";
inline constexpr const char* kPanel = "CreditsPanel";
inline constexpr const char* kButton = "CreditsButton";
inline constexpr const char* kButtonText = "Credits";
inline constexpr const char* kRollParent = "CreditsWindow";
inline constexpr const char* kRoll = "CreditsRoll";
inline constexpr const char* kTextTemplate = "CreditsText";
inline constexpr const char* kEndSection = "99 End";
// Where the window's parent sits: the roll's start (y 25) puts the first title just below the
// screen, so the text rises in from the bottom.
inline constexpr float kRollParentY = -25.0f - 6.5f;
inline constexpr float kLineCharacterSize = 0.1f;
inline constexpr float kTitleCharacterSize = 0.14f;
struct Section
{
    const char* name;
    const char* title;
    const char* lines[4];
};
// Sorted by their names on the screen.
inline constexpr Section kSections[] = {
    {"01 Game", "Cobblecart", {"A physics puzzle game", "of carts and contraptions", nullptr, nullptr}},
    {"02 Design", "Design", {"The Cobblecart team", nullptr, nullptr, nullptr}},
    {"03 Programming", "Programming", {"Engine and game", "The Cobblecart team", nullptr, nullptr}},
    {"04 Art", "Art and Sound", {"Drawn and mixed by code", "Text in DejaVu Sans", nullptr, nullptr}},
    {"05 Thanks", "Thanks", {"Everyone who played", "and built a cart", nullptr, nullptr}},
};
// The empty last section lies this far below the top, so that the last lines leave the screen
// before the roll starts over.
inline constexpr float kEndSectionDepth = 40.0f;
// The version line in the panel's corner: two plates pulsing in a loop, the text and its shadow.
inline constexpr const char* kLabelObjectA = "CreditsVersionPlate";
inline constexpr const char* kLabelObjectB = "CreditsVersionShadowPlate";
inline constexpr const char* kLabelAnimationA = "CreditsVersionPulse";
inline constexpr const char* kLabelAnimationB = "CreditsVersionShadowPulse";
inline constexpr const char* kVersionLabelA = "CreditsVersionText";
inline constexpr const char* kVersionLabelB = "CreditsVersionShadowText";
// {0}: the client version; {1}: the build.
inline constexpr const char* kVersionFormat = "Version {0} ({1})";
inline constexpr const char* kPrivacyButton = "CreditsPrivacyButton";
inline constexpr const char* kPrivacyButtonText = "Privacy";
// The privacy page's parameter naming the signed-in player.
inline constexpr const char* kPlayerIdKey = "playerId";
// The wooden frame around the roll: nine pieces round a size, and a post on either side.
inline constexpr const char* kFrame = "CreditsFrame";
inline constexpr const char* kFramePieceNames[9] = {"FrameTopLeft", "FrameTop", "FrameTopRight", "FrameRight", "FrameBottomRight", "FrameBottom", "FrameBottomLeft", "FrameLeft", "FrameCentre"};
inline constexpr const char* kFrameSideNames[2] = {"FrameRightPost", "FrameLeftPost"};
inline constexpr float kFrameWidth = 15.0f;
inline constexpr float kFrameHeight = 10.0f;
inline constexpr float kFrameY = 0.9f;
}
// The trigger zones of a level: what occupies them and the child that shows them free.
namespace TriggerZones
{
inline constexpr const char* kZoneLayerName = "Cart";
inline constexpr const char* kZoneTag = "Cart";
inline constexpr const char* kIndicatorChildName = "Indicator";
// The level sound library's zone sounds, resources of their own.
inline constexpr const char* kEnterSound = "ZoneEnterSound";
inline constexpr const char* kLeaveSound = "ZoneLeaveSound";
// A falling fragment's launch sound, in the same library.
inline constexpr const char* kDebrisSound = "DebrisSound";
}
// A two-part idle character's children, the sprite it changes to and the clips whose time is set.
namespace IdleCharacter
{
inline constexpr const char* kPartAName = "IdlePartA";
inline constexpr const char* kPartBName = "IdlePartB";
inline constexpr const char* kSpriteName = "Blink";
inline constexpr const char* kClipA = "IdleA";
inline constexpr const char* kClipB = "IdleB";
}
// The camera a drag lever maps touches through, found by its object's name.
namespace DragLever
{
inline constexpr const char* kCameraName = Level::kCamera;
}
// The sorting layer of a model preview's copy.
namespace ModelPreview
{
inline constexpr const char* kSortingLayer = "Default";
}
// A menu panel's laid-out children: two moved, one enlarged, three hidden; the language that
// moves them and the panel's clip.
namespace MenuPanelLayout
{
inline constexpr const char* kChildA = "LinkButtonA";
inline constexpr const char* kChildB = "LinkButtonB";
inline constexpr const char* kChildC = "Emblem";
inline constexpr const char* kChildD = "ExtraButtonA";
inline constexpr const char* kChildE = "ExtraButtonB";
inline constexpr const char* kChildF = "LanguageButton";
inline constexpr const char* kShiftLanguageCode = "zh";
inline constexpr const char* kPanelAnimationName = "PanelOpen";
}
// The name ending of a collection's reveal animation.
namespace CollectionDisplay
{
inline constexpr const char* kRevealNameSuffix = "Reveal";
}
// The self-scrolling panel: the camera it maps the finger through, its scroll axis and the
// ending of the saved flag that the panel was shown in a scene.
namespace ScrollingPanel
{
inline constexpr const char* kCameraTag = "MainCamera";
inline constexpr const char* kScrollAxisName = "Mouse ScrollWheel";
inline constexpr const char* kSeenSuffix = ".panelSeen";
}
// The background groups a parallax camera moves, by tag (of kTags).
namespace Parallax
{
inline constexpr const char* kFarTag1 = "ParallaxFar1";
inline constexpr const char* kFarTag2 = "ParallaxFar2";
inline constexpr const char* kFarTag3 = "ParallaxFar3";
inline constexpr const char* kFarTag4 = "ParallaxFar4";
inline constexpr const char* kFixedTag = "ParallaxFixed";
inline constexpr const char* kNearTag = "ParallaxNear";
}
// The hidden tap-to-collect objects: their saved flag, the layer taps are cast on, the log text
// and the reason recorded on the collectible.
namespace TapCollect
{
inline constexpr const char* kSavedKey = "cobblecart.tapCollected";
inline constexpr const char* kLayerName = "Parts";
inline constexpr const char* kLogSuffix = " collected by taps";
inline constexpr const char* kReason = "tapped";
}
// The area effects (circles and cones a toggle switches), their batch, and the drive wheel and
// pulse thruster parts.
namespace AreaEffects
{
// The trigger spheres sit on the layer taps do not reach.
inline constexpr const char* kEffectLayerName = "NoTap";
inline constexpr const char* kTriggerObjectSuffix = " Triggers";
inline constexpr const char* kMissingTriggerWarning = ": the area effect has no trigger to size";
inline constexpr const char* kContainerObject = "EffectSegments";
inline constexpr const char* kSkinnedObject = "EffectShapes";
inline constexpr const char* kMergedMesh = "EffectShapesMesh";
inline constexpr const char* kDiscMeshName = "EffectDisc";
inline constexpr const char* kConeMeshName = "EffectCone";
inline constexpr const char* kDiscSegmentPrefix = "EffectDisc";
inline constexpr const char* kConeSegmentPrefix = "EffectCone";
inline constexpr const char* kConeBasePrefix = "EffectConeBase";
inline constexpr const char* kOutlinePrefix = "EffectOutline";
// The level's batch and its prefabs.
inline constexpr const char* kBatcherObject = "EffectBatch";
inline constexpr const char* kDiscPrefab = "EffectDiscSegment";
inline constexpr const char* kConePrefab = "EffectConeSegment";
inline constexpr const char* kOutlinePrefab = "EffectOutline";
inline constexpr const char* kSegmentMaterial = "EffectArea";
inline constexpr const char* kOutlineMaterial = "EffectRim";
// The toggle's looks.
inline constexpr const char* kToggleOnChild = "On";
inline constexpr const char* kToggleOffChild = "Off";
// The level that brings them in.
inline constexpr const char* kLevelName = "Switchyard";
}
namespace DriveWheel
{
inline constexpr const char* kSpinVisual = "Spin";
inline constexpr const char* kWobbleVisual = "Wobble";
inline constexpr const char* kGroundCollider = "OwnGround";
inline constexpr const char* kSpecialSurfaceTag = "GripSurface";
}
namespace PulseThruster
{
inline constexpr const char* kVisualName = "Bellows";
}
// The machine's character on the core part: its body, face and pupils (the face under the body,
// the pupils under the face), the face sprites of its eight expressions, its saved distances, its
// voices (one set per expression) and its three particle effects.
namespace Character
{
inline constexpr const char* kBodyChild = "Body";
inline constexpr const char* kPupilChild = "Pupil";
inline constexpr const char* kFaceNames[8] = {"FaceNeutral", "FaceGlad", "FaceMoving", "FaceFast", "FaceFalling", "FaceShock", "FaceBlink", "FaceCruising"};
inline constexpr const char* kDistanceLinkedKey = "CharacterDistanceLinked";
inline constexpr const char* kDistanceAloneKey = "CharacterDistanceAlone";
inline constexpr const char* kVoiceNames[8] = {"VoiceNeutral", "VoiceGlad", "VoiceMoving", "VoiceFast", "VoiceFalling", "VoiceShock", "VoiceBlink", "VoiceCruising"};
inline constexpr float kVoiceFrequencies[8] = {330.0f, 520.0f, 392.0f, 440.0f, 294.0f, 620.0f, 350.0f, 415.0f};
inline constexpr const char* kImpactEffect = "CharacterImpact";
inline constexpr const char* kDrivenEffect = "CharacterDriven";
inline constexpr const char* kShockEffect = "CharacterShock";
inline constexpr float kFallSpeed = 6.0f;
inline constexpr float kSpeedLow = 2.0f;
inline constexpr float kSpeedHigh = 9.0f;
// The level's reaction table: a pleasant sight (joy only) and a fright (joy and fear).
inline constexpr const char* kReactionTable = "ReactionTable";
inline constexpr int kReactionIds[2] = {1, 2};
inline constexpr float kReactionMoods[2][2] = {{30.0f, 0.0f}, {10.0f, 60.0f}};
}
// Part variants: the marks saved per variant name and the choice saved per part type, the
// frame box's two variants, and the build screen's variant panel (its button, board, slots
// and their pictures, in the build view's units; the button stands below the pause button, left
// of the build area).
namespace Variants
{
inline constexpr const char* kNewMarkFormat = "cobblecart.variantNew.{0}";
inline constexpr const char* kRewardMarkFormat = "cobblecart.variantReward.{0}";
inline constexpr const char* kNewCountKey = "cobblecart.variantNewCount";
inline constexpr const char* kKindCountKeyPart = "cobblecart.variantChoice.";
// Per category 0 to 3: a fixed total, or -1 to count the catalogue.
inline constexpr int kTypeTotals[4] = {-1, -1, -1, -1};
inline constexpr const char* kFrameBoxVariants[2] = {"FrameBoxPart_Steel", "FrameBoxPart_Gold"};
inline constexpr float kFrameBoxVariantColors[2][4] = {{0.62f, 0.66f, 0.72f, 1.0f}, {0.95f, 0.76f, 0.22f, 1.0f}};
inline constexpr const char* kPanelObject = "VariantPanel";
inline constexpr const char* kOpenButton = "VariantButton";
inline constexpr const char* kBoard = "VariantBoard";
inline constexpr const char* kContent = "VariantSlots";
inline constexpr const char* kCloseButton = "VariantClose";
inline constexpr const char* kSlotPrefab = "VariantSlot";
inline constexpr const char* kLockPrefab = "VariantLock";
inline constexpr const char* kNewBadgePrefab = "VariantNew";
inline constexpr const char* kSelectionPrefab = "VariantChosen";
inline constexpr float kOpenButtonAt[3] = {-3.0f, 4.5f, -3.0f};
inline constexpr float kBoardAt[3] = {4.0f, 3.0f, -4.0f};
inline constexpr float kBoardSize[2] = {12.0f, 6.0f};
// The first slot and the close button, from the board's centre.
inline constexpr float kSlotsAt[2] = {-4.0f, 0.5f};
inline constexpr float kCloseAt[2] = {5.2f, 2.3f};
inline constexpr float kColumnSpacing = 1.5f;
inline constexpr float kGroupSpacing = 0.75f;
inline constexpr float kSlotLookScale = 0.8f;
// A part type's name, as its prefab is named; empty for a type without a prefab.
inline constexpr const char* PartTypeName(int partType)
{
    int index = 0;
    for (int type : Level::kPrefabTypes)
    {
        if (type == partType)
            return Level::kPrefabNames[index];
        ++index;
    }
    return "";
}
}
// The first level's guided tutorial: its stored stage and introduction flag, the two objects its
// hand points at (the motor wheel's tray slot, the run button), the hand and its tap marker,
// and the introduction card.
// The three markers the level's effect pool shows at a place for a moment (the catalogue's
// marker prefabs, in its field order), and how long one stays.
namespace EffectMarkers
{
inline constexpr const char* kPrefabNames[] = {"ImpactMarker", "RingMarker", "StarMarker"};
inline constexpr float kSize = 0.8f;
inline constexpr float kShowSeconds = 1.5f;
}

// The level helper behaviours: the sprite the random ticker picks again and again.
namespace LevelHelpers
{
inline constexpr const char* kTickerSprite = "Tick";
}

// How the native side addresses the message bridge: its object and its operation.
namespace NativeBridge
{
inline constexpr const char* kObject = "NativeMessageBridge";
inline constexpr const char* kMessageMethod = "OnNativeMessage";
}

namespace Tutorial
{
inline constexpr const char* kStageKey = "cobblecart.tutorial.stage";
inline constexpr const char* kIntroSeenKey = "cobblecart.tutorial.introSeen";
inline constexpr const char* kObject = "GuidedTutorial";
inline constexpr const char* kPartTarget = "TutorialPartTarget";
inline constexpr const char* kRunTarget = "TutorialRunTarget";
// In front of the level and its tray.
inline constexpr float kTargetDepth = -6.0f;
inline constexpr float kPartTargetAt[3] = {Level::kTrayOrigin[0] + Level::kTraySpacing, Level::kTrayOrigin[1], kTargetDepth};
inline constexpr float kRunTargetAt[3] = {Level::kRunButton[0], Level::kRunButton[1], kTargetDepth};
// The level's gesture hints; the play hint points at the run button.
inline constexpr const char* kHintsObject = "GestureHints";
inline constexpr const char* kPlayHintTarget = kRunTarget;
inline constexpr const char* kHand = "TutorialHand";
inline constexpr const char* kHandPicture = "TutorialHandPicture";
inline constexpr const char* kMarker = "TutorialTapMarker";
// The hand's picture: units high, its fingertip at the object's place.
inline constexpr float kHandHeight = 2.2f;
inline constexpr float kMarkerSize = 1.1f;
inline constexpr const char* kIntro = "TutorialIntro";
inline constexpr const char* kIntroCard = "TutorialIntroCard";
inline constexpr const char* kIntroLabel = "TutorialIntroLabel";
inline constexpr float kIntroCardSize[2] = {7.6f, 3.0f};
inline constexpr const char* kIntroText = "Build your first cart!\nDrag a part from the tray\nonto the grid, then press RUN.\nTap to begin.";
inline constexpr float kIntroCharacterSize = 0.13f;
// The card sits in the middle of the level's build view.
inline constexpr float kIntroCardAt[3] = {Level::kViewCenter[0], Level::kViewCenter[1], 0.0f};
}
// The web links: the two bases' parts, the platform and flavour texts, the root and the path of
// each link kind, the texts the configuration's channel is compared with, and the analytics
// event of an opened link.
namespace Links
{
inline constexpr const char* kObject = "ExternalLinks";
inline constexpr const char* kFullBase = "https://links.cobblecart.example/full?";
inline constexpr const char* kShortBase = "https://links.cobblecart.example/go?";
inline constexpr const char* kPlatformTabletNew = "platform=ios-tablet-new";
inline constexpr const char* kPlatformTablet = "platform=ios-tablet";
inline constexpr const char* kPlatformPhoneOld = "platform=ios-phone-old";
inline constexpr const char* kPlatformPhone = "platform=ios-phone";
inline constexpr const char* kPlatformOthers[5] = {"platform=android", "platform=mac", "platform=windows", "platform=console", "platform=web"};
inline constexpr const char* kSeparator = "&";
inline constexpr const char* kFlavourPremium = "flavour=premium";
inline constexpr const char* kFlavourTablet = "flavour=tablet";
inline constexpr const char* kFlavourStandard = "flavour=standard";
inline constexpr const char* kVersion = "&version=";
inline constexpr const char* kChannel = "&channel=";
inline constexpr const char* kDevice = "&device=";
inline constexpr const char* kWidth = "&width=";
inline constexpr const char* kHeight = "&height=";
inline constexpr const char* kShort = "&short=1";
inline constexpr const char* kRoot = "&page=";
// Kinds 0 to 8, 13 and 17, in that order.
inline constexpr const char* kPlainPaths[11] = {"home", "news", "support", "privacy", "terms", "credits", "facebook", "twitter", "moregames", "faq", "community"};
// Kinds 9 to 12, 15 and 18 to 22, in that order; these carry the channel on platform 1.
inline constexpr const char* kDecoratedPaths[10] = {"shop", "offers", "video", "rate", "update", "events", "league", "race", "wheel", "bundle"};
inline constexpr const char* kStorePremium = "store-premium";
inline constexpr const char* kStoreChannel = "store-channel";
inline constexpr const char* kStoreSame = "store-same";
inline constexpr const char* kStoreOther = "store-other";
// The channel the shipped configuration names; others are decorated.
inline constexpr const char* kDefaultChannel = "default";
inline constexpr const char* kDecorationSeparator = "-";
inline constexpr const char* kOpenedEvent = "link_opened";
inline constexpr const char* kChannelKey = "channel";
inline constexpr const char* kPathKey = "path";
}
// The main menu's first-run hint over the play button and the settings panel's link buttons.
namespace MenuLinks
{
inline constexpr const char* kPlayGlow = "PlayHintGlow";
inline constexpr const char* kPlayTarget = "PlayHintTarget";
inline constexpr const char* kHand = "MenuHintHand";
inline constexpr const char* kHandPicture = "MenuHintHandPicture";
inline constexpr const char* kMarker = "MenuHintMarker";
inline constexpr const char* kMarkerPicture = "MenuHintMarkerPicture";
// The gesture ends five units above its target: the pictures hang that far below their objects.
inline constexpr float kPictureDrop = 5.0f;
inline constexpr float kHandHeight = 2.2f;
inline constexpr float kMarkerSize = 1.1f;
inline constexpr float kGlowSize[2] = {6.0f, 2.6f};
// Six buttons in two rows, a third of a button's size smaller, each opening one link kind.
inline constexpr float kButtonScale = 0.6f;
inline constexpr const char* kButtonNames[6] = {"NewsLink", "PrivacyLink", "TermsLink", "WebsiteLink", "CreditsLink", "SupportLink"};
inline constexpr const char* kButtonTexts[6] = {"News", "Privacy", "Terms", "Website", "Credits", "Support"};
inline constexpr int kButtonKinds[6] = {1, 3, 4, 0, 5, 2};
inline constexpr float kButtonAt[6][2] = {{-3.1f, 1.9f}, {0.0f, 1.9f}, {3.1f, 1.9f}, {-3.1f, -1.0f}, {0.0f, -1.0f}, {3.1f, -1.0f}};
}
// The cake race's record text: its JSON member names, the words of the featured-part flag, the
// display name of a record without a player and the marker of a player identifier's suffix, and
// the data table entry of the featured part's score multiplier.
namespace CakeRace
{
inline constexpr const char* kTrackMember = "track";
inline constexpr const char* kPlayerMember = "player";
inline constexpr const char* kLevelMember = "level";
inline constexpr const char* kFeaturedMember = "featured";
inline constexpr const char* kEntriesMember = "entries";
inline constexpr const char* kFeaturedYes = "1";
inline constexpr const char* kFeaturedNo = "0";
inline constexpr const char* kNoPlayerName = "Player";
inline constexpr const char* kPlayerSuffixMarker = "|";
inline constexpr const char* kScoreTable = "cakeRace";
inline constexpr const char* kFeaturedMultiplierKey = "featuredPartMultiplier";
// A track's key: "{episode}-{level}_{index}_race" or "{name}_{index}_race"; a key must hold both
// marks.
inline constexpr const char* kKeyMark = "_";
inline constexpr const char* kKeySuffix = "race";
// The race mode's stored values: the best record of each of the seven rotation slots, the win
// and loss counters (in all, and per season after the season text), the reward list of the
// data table, and the name of a cake.
inline constexpr const char* kBestRecordFormat = "cobblecart.race.best.{0}";
inline constexpr const char* kTotalWinsKey = "cobblecart.race.wins";
inline constexpr const char* kTotalLossesKey = "cobblecart.race.losses";
inline constexpr const char* kSeasonWinsFormat = "cobblecart.race.wins.{0}";
inline constexpr const char* kSeasonLossesFormat = "cobblecart.race.losses.{0}";
inline constexpr const char* kRewardListKey = "rewardKinds";
inline constexpr const char* kCakeNameFormat = "Cake{0}";
inline constexpr const char* kRaceEvent = "cake_race_result";
inline constexpr const char* kWonWord = "won";
inline constexpr const char* kLostWord = "lost";
inline constexpr int kRotationSlots = 7;
// The backend's user-data key of the season's featured-part seed.
inline constexpr const char* kFeaturedSeedKey = "featuredPartSeed";
// The lobby's rotation: the data table of track lists (key: rotation index, value: the track
// identifiers joined by ','), the season counter and the stored league.
inline constexpr const char* kRotationTable = "cakeRaceRotation";
inline constexpr const char* kSeasonTextFormat = "{0}-{1}";
inline constexpr const char* kSeasonIdKey = "cobblecart.race.season";
inline constexpr const char* kLeagueKey = "cobblecart.race.league";
inline constexpr const char* kLeagueChangedKey = "cobblecart.race.leagueChanged";
inline constexpr const char* kBestRankKey = "cobblecart.race.bestRank";
inline constexpr const char* kRankCountFormat = "cobblecart.race.rank{0}";
inline constexpr const char* kCoinsWonKey = "cobblecart.race.coinsWon";
inline constexpr const char* kFirstVisitKey = "cobblecart.race.firstVisit";
// The data table's lobby entries: the rotation's offset in the race table, the league level
// thresholds, the league bonus percents and crate kinds (keyed by league), and the coins of the
// ranks (keyed by the last rank each pays).
inline constexpr const char* kRotationOffsetKey = "rotationOffset";
inline constexpr const char* kLeagueThresholdTable = "cakeRaceLeagueLevels";
inline constexpr const char* kLeagueBonusTable = "cakeRaceLeagueBonus";
inline constexpr const char* kCrateTable = "cakeRaceCrates";
inline constexpr const char* kRankRewardTable = "cakeRaceRankCoins";
// The built-in opponent's identifier, and the days-left and race-number patterns.
inline constexpr const char* kBuiltInOpponentId = "Cobble|track";
inline constexpr const char* kDaysLeftFormat = "{0} days left";
inline constexpr const char* kRaceNumberFormat = "Race {0}";
// Where a count dialog's message takes its number.
inline constexpr const char* kCountPlaceholder = "{0}";
// The cake a track places: its prefab among the resources.
inline constexpr const char* kCakePrefab = "RaceCake";
inline constexpr const char* kCakeResource = "Race/Cake";
inline constexpr float kCakeRadius = 0.45f;
// A named track starting with this prefix is raced on the level of the rest of its name.
inline constexpr const char* kLevelTrackPrefix = "level:";
// The in-race display: the clock's pattern (minutes, seconds, hundredths), the score's, the
// badges' names (signed in, signed out, offline, and an empty name) and their stars' children.
inline constexpr const char* kClockFormat = "%d:%02d.%02d";
inline constexpr const char* kScoreFormat = "%d";
inline constexpr const char* kSignedOutName = "You";
inline constexpr const char* kOfflineName = "Player";
inline constexpr const char* kEmptyBadgeName = "-";
inline constexpr const char* kStarNameFormat = "Star{0}";
inline constexpr int kStarCount = 5;
}
// The part goal's tags (two of kTags).
namespace PartGoals
{
inline constexpr const char* kGoalTag = "FrameTarget";
inline constexpr const char* kIgnoredTag = "Cart";
}
// The progress store's data upgrade: the data version, the keys of older releases that it
// converts, and the texts of its configuration check.
namespace ProgressUpgrade
{
inline constexpr const char* kVersionKey = "cobblecart.progress.dataVersion";
inline constexpr int kCurrentVersion = 6;
inline constexpr int kFirstVersion = 1;
// Named unlock flags (bool) and named states (int) of the accessors.
inline constexpr const char* kUnlockFlagPrefix = "cobblecart.unlocked.";
inline constexpr const char* kNamedStatePrefix = "cobblecart.state.";
// The first step's keys, each followed by an episode number 1 to 4: the flag it moves an old
// unlock flag to, the named state it reads, the one it sets and the old badge key it deletes.
inline constexpr const char* kEpisodeUnlockedPrefix = "cobblecart.episodeUnlocked.";
inline constexpr const char* kEpisodeSeenName = "episodeSeen.";
inline constexpr const char* kEpisodeShownName = "episodeShown.";
inline constexpr const char* kEpisodeBadgePrefix = "cobblecart.episodeBadge.";
inline constexpr int kFirstStepEpisodes = 4;
// The second step's settings switch, cleared once.
inline constexpr const char* kRatingPromptKey = "cobblecart.settings.ratingPrompt";
// The fourth step's episodes and per-level state indices.
inline constexpr int kStateEpisodes = 6;
inline constexpr int kStateIndices[] = {1, 2};
// The configuration text of the last run, and the creation texts' shared default.
inline constexpr const char* kLastConfigurationKey = "cobblecart.progress.lastConfiguration";
inline constexpr const char* kCreationDefault = "";
// Stores created by a pre-release build start their creation text with this.
inline constexpr const char* kPreReleasePrefix = "0.";
// The two pickup counts and their totals.
inline constexpr const char* kPickupCountKeys[] = {"cobblecart.pickups.first", "cobblecart.pickups.second"};
inline constexpr int kPickupTotals[] = {45, 15};
}
// The boot's update gate: the marker of the system's version in the operating-system text, the
// default for its missing parts, the date prompt's store keys and the update notice's objects
// and texts.
namespace Boot
{
// The boot loader: its two log lines, the start screen's resource path format, its four names,
// the two configuration texts and the language it tells apart, and the logs of the choice.
inline constexpr const char* kLoaderWaitLog = "Boot loader waiting since start-up: ";
inline constexpr const char* kLoaderPlaceLog = "Boot loader placing the first objects at: ";
inline constexpr const char* kStartScreenFormat = "Boot/StartScreen/%s";
inline constexpr const char* kStartScreenNames[4] = {"Regional", "Wide", "Touch", "Standard"};
inline constexpr const char* kStartScreenTexts[2] = {"regional", "regional-test"};
inline constexpr const char* kStartScreenLanguage = "zh";
inline constexpr const char* kStartScreenLogs[4] = {"Start screen: regional build in its language", "Start screen: regional build in another language",
    "Start screen: the regional one", "Start screen: the wide one"};
inline constexpr const char* kStartScreenKey = "DAILY_LOADING_3";
inline constexpr const char* kLoaderObject = "BootLoader";
inline constexpr const char* kLoaderEmblem = "BootEmblem";
inline constexpr const char* kOsMarker = "OS";
inline constexpr const char* kOsMissingPart = "0";
inline constexpr const char* kPromptStateKey = "cobblecart.update.prompt";
inline constexpr const char* kPromptDateKey = "cobblecart.update.promptDate";
inline constexpr const char* kNotice = "UpdateNotice";
inline constexpr const char* kNoticeTitle = "NoticeTitle";
inline constexpr const char* kNoticeMessage = "NoticeMessage";
inline constexpr const char* kNoticeContinue = "NoticeContinue";
inline constexpr const char* kNoticeTitleText = "Update";
inline constexpr const char* kNoticeContinueText = "Later";
// By state: an optional update, a required one within its grace, a required one past it.
inline constexpr const char* kNoticeMessages[3] = {"A new version is available.", "Please update soon:\nthis version stops in {0} h.",
    "This version is no longer supported.\nPlease update to continue."};
inline constexpr const char* kTimeoutLog = "UpdateGate: no answer within 30 s";
}
// The standard game mode's saved keys: the retry hint's global count and per-level key, the
// timed offer's start and count with their data table entries, the random collectibles' flag,
// anchor and saved table, and the level help's flag, seen suffix and achievement.
namespace StandardMode
{
inline constexpr const char* kKeyMiddle = "_standard_";
inline constexpr const char* kAttemptPrefix = "attemptHint";
inline constexpr const char* kLevelPrefix = "levelVisit";
inline constexpr const char* kHintCountKey = "retryHintCount";
inline constexpr const char* kOfferStartKey = "standardOfferStart";
inline constexpr const char* kOfferShownKey = "standardOfferShown";
inline constexpr const char* kDataTable = "standardMode";
inline constexpr const char* kOfferLimitEntry = "offerLimit";
inline constexpr const char* kOfferSecondsEntry = "offerSeconds";
inline constexpr const char* kCollectiblesFlagKey = "randomCollectibles";
inline constexpr const char* kCollectibleAnchor = "CollectibleAnchor";
inline constexpr const char* kPlacementSuffix = "_collectiblePlaces";
inline constexpr const char* kPairSeparator = "=";
inline constexpr const char* kListSeparator = ";";
inline constexpr const char* kHelpFlagKey = "levelHelpOn";
inline constexpr const char* kHelpSeenSuffix = "_helpSeen";
inline constexpr const char* kHelpAchievement = "blueprintShown";
}
// The game's sprite sheet: its table's object (in the level scene) and prefab path among the
// resources, the names of the quads
// the mesh sprites build, and the sheet's entries (name, picture size in pixels) the data tool
// draws, with their animations.
namespace SpriteSheet
{
inline constexpr const char* kResourcePath = "Sprites/GameSpriteSheet";
inline constexpr const char* kObjectName = "GameSpriteSheet";
inline constexpr const char* kMeshNamePrefix = "SpriteQuad ";
inline constexpr const char* kMeshNameMiddle = " x ";
inline constexpr int kTextureSize = 512;
inline constexpr int kCellPixels = 128;
inline constexpr int kPictureWrenAsleep = 0;
inline constexpr int kPictureWrenAwake = 1;
inline constexpr int kPictureWrenFlying = 2;
inline constexpr int kPictureFrameAsleep = 3;
inline constexpr int kPictureFrameAwake = 4;
inline constexpr int kPictureCoin = 5;
inline constexpr int kPictureGear = 6;
inline constexpr int kPictureArrow = 7;
inline constexpr const char* kEntries[8] = {"WrenAsleep", "WrenAwake", "WrenFlying", "IndicatorAsleep", "IndicatorAwake", "CoinIcon", "GearIcon", "IndicatorArrow"};
inline constexpr int kEntryPictures[8] = {kPictureWrenAsleep, kPictureWrenAwake, kPictureWrenFlying, kPictureFrameAsleep, kPictureFrameAwake, kPictureCoin, kPictureGear, kPictureArrow};
// The frames keep their rim out of the stretched middle.
inline constexpr int kEntryBorders[8] = {0, 0, 0, 2, 2, 0, 0, 0};
}
// The tokens texts may hold for inline pictures: the registry's prefab among the resources, its
// tokens with their sheet entries, the inline-image tag's parts, the edge put before and after a
// text with pictures, and the mark authors write where such a text wants the edge inside.
namespace SpriteTokens
{
inline constexpr const char* kResourcePath = "Sprites/SpriteTokenRegistry";
inline constexpr const char* kObjectName = "SpriteTokenRegistry";
inline constexpr const char* kTokens[2] = {"[coin]", "[gear]"};
inline constexpr const char* kTokenSprites[2] = {"CoinIcon", "GearIcon"};
inline constexpr float kTokenScales[2] = {1.0f, 0.8f};
inline constexpr const char* kTagOpen = "<quad size=";
inline constexpr const char* kTagX = " x=";
inline constexpr const char* kTagY = " y=";
inline constexpr const char* kTagWidth = " width=";
inline constexpr const char* kTagHeight = " height=";
inline constexpr const char* kTagMaterial = " material=";
inline constexpr const char* kTagClose = ">";
inline constexpr const char* kEdge = " ";
inline constexpr const char* kHardSpace = "~";
}
// The timed boost's rewarded video: its data table entries (with the values used while the
// table holds none), the saved time of the last reward and the countdown's texts.
namespace Boost
{
inline constexpr const char* kTable = "boost";
inline constexpr const char* kCooldownKey = "cooldownSeconds";
inline constexpr const char* kRewardKey = "rewardAmount";
inline constexpr int kDefaultCooldownSeconds = 14400;
inline constexpr int kDefaultRewardAmount = 25;
inline constexpr const char* kLastRewardKey = "cobblecart.boost.lastReward";
inline constexpr const char* kObjectName = "Cooldown";
}
// The feeding game's scene: its saved values, data table entries, tags, child names and the
// fixed texts of its reports.
namespace Feeding
{
inline constexpr const char* kSizeKey = "cobblecart.feeding.size";
inline constexpr const char* kFedKey = "cobblecart.feeding.fed";
inline constexpr const char* kTable = "feeding";
inline constexpr const char* kChanceKey = "rewardChance";
inline constexpr const char* kWeightTable = "feedingWeights";
inline constexpr const char* kCoinsMinKey = "coinsMin";
inline constexpr const char* kCoinsMaxKey = "coinsMax";
inline constexpr const char* kGemsMinKey = "gemsMin";
inline constexpr const char* kGemsMaxKey = "gemsMax";
// The creature's body (hit by thrown items), the heads-up spot rewards fly from, the camera.
inline constexpr const char* kCreatureTag = "Player";
inline constexpr const char* kHudTag = "GameController";
inline constexpr const char* kCameraTag = "MainCamera";
inline constexpr const char* kMouthChild = "Mouth";
inline constexpr const char* kRewardChild = "RewardSpot";
inline constexpr const char* kCountChild = "Count";
// Only this item gives a reward by itself.
inline constexpr const char* kRewardItem = "GoldenLeaf";
inline constexpr const char* kSource = "feeding";
inline constexpr const char* kFedAchievement = "creature_fed";
inline constexpr const char* kRewardAchievement = "creature_reward";
inline constexpr int kFedAchievementThreshold = 50;
inline constexpr const char* kFeedEvent = "CreatureFed";
inline constexpr const char* kFeedEventEntries[5][2] = {{"screen", "Items"}, {"game", "feeding"}, {"action", "feed"}, {"amount", "1"}, {"source", "button"}};
inline constexpr const char* kGainEvent = "CreatureGain";
inline constexpr const char* kAmountEvent = "CreatureAmount";
inline constexpr const char* kTypeNames[10] = {"Nothing", "Spit", "CounterA", "CounterB", "CounterC", "CounterE", "Visual", "CounterD", "CurrencyA", "CurrencyB"};
// The item codes the counter kinds 2 to 7 log, by kind (0 where a kind logs none).
inline constexpr int kItemCodes[8] = {0, 0, 44, 45, 46, 43, 0, 47};
}
// The wing's pieces and the canopy's, the wind area's prefab and the level that brings them in:
// the wind blows along the course, the canopy catches it and the wing lifts in it.
namespace Air
{
inline constexpr const char* kLevelName = "Updraft";
inline constexpr const char* kWingUpper = "WingUpper";
inline constexpr const char* kWingLower = "WingLower";
inline constexpr const char* kWingFlap = "WingFlap";
inline constexpr const char* kCanopy = "Canopy";
inline constexpr const char* kCanopyBody = "CanopyBody";
inline constexpr const char* kCanopyOpenSound = "CanopyOpen";
inline constexpr const char* kCanopyCloseSound = "CanopyClose";
inline constexpr const char* kWindAreaPrefab = "WindArea";
// The area's trigger box (the level block scales it), the air's flow in it and its strength.
inline constexpr float kWindFlow[3] = {2.0f, 0.4f, 0.0f};
inline constexpr float kWindStrength = 1.0f;
inline constexpr float kWindAreaCenter[3] = {9.0f, 3.0f, 0.0f};
inline constexpr float kWindAreaSize[3] = {14.0f, 6.0f, 4.0f};
// The wing's lift factor in the data set: the table's default would lift a driving machine off.
inline constexpr float kWingLiftFactor = 0.05f;
}
// The game's multi-mode screen effect: its seven shaders (each mode's, by mode number; modes 4
// and 6 have more passes), the five float properties it sets, and its log texts.
namespace Effects
{
inline constexpr const char* kModeShaders[7] = {"Hidden/ScreenEffect Grey", "Hidden/ScreenEffect Vignette", "Hidden/ScreenEffect Sepia",
    "Hidden/ScreenEffect Invert", "Hidden/ScreenEffect Posterize", "Hidden/ScreenEffect Night", "Hidden/ScreenEffect Blur"};
inline constexpr const char* kMode1Properties[3] = {"_Lift", "_Darken", "_Falloff"};
inline constexpr const char* kMode4Properties[2] = {"_Amount", "_Steps"};
inline constexpr const char* kMissingShader = "Missing shader in ";
inline constexpr const char* kShaderNoticeParts[3] = {"The shader ", " on effect ", " is not supported on this platform!"};
inline constexpr const char* kUncheckedBefore = "The image effect ";
inline constexpr const char* kUncheckedAfter = " checks no resources of its own.";
inline constexpr const char* kDisabledBefore = "The image effect ";
inline constexpr const char* kDisabledAfter = " has been disabled as it's not supported on the current platform.";
}
// The engine-side game widgets: the speech bubble's children and its two clips.
namespace Widgets
{
inline constexpr const char* kBubbleTail = "Tail";
inline constexpr const char* kBubbleBody = "Body";
inline constexpr const char* kBubbleText = "Text";
inline constexpr const char* kBubbleOpenClip = "BubbleOpen";
inline constexpr const char* kBubbleCloseClip = "BubbleClose";
// The sheet cell quad's mesh.
inline constexpr const char* kSheetQuadMesh = "SheetCellQuad";
// The screen anchor: the camera in front of which it shows its child, the camera that sees the
// world object, and the shown child.
inline constexpr const char* kAnchorTargetCamera = "Overlay Camera";
inline constexpr const char* kAnchorSourceCamera = "Main Camera";
inline constexpr const char* kAnchorShownChild = "Shown";
// The sprite font text's mesh.
inline constexpr const char* kSpriteFontMesh = "SpriteFontText";
}
// The plank bridge's children (the planks' holder, the end point and the end anchor), the names
// of its planks and connectors, and its achievement.
namespace PlankBridge
{
inline constexpr const char* kPlankRoot = "Planks";
inline constexpr const char* kEndPoint = "EndPoint";
inline constexpr const char* kEndAnchor = "EndAnchor";
inline constexpr const char* kPlankPrefix = "Plank ";
inline constexpr const char* kConnectorPrefix = "PlankConnector ";
inline constexpr const char* kAchievement = "bridgeBreaker";
// The footbridge level: a gap in the ground with a bridge of planks over it to the far bank.
inline constexpr const char* kLevelName = "Footbridge";
inline constexpr const char* kPrefab = "PlankBridge";
inline constexpr const char* kPlankPrefab = "BridgePlank";
inline constexpr const char* kBankPrefab = "FarBank";
inline constexpr const char* kBrookPrefab = "Brook";
inline constexpr float kPlankLength = 1.15f;
inline constexpr float kPlankGap = 0.05f;
inline constexpr float kPlankThickness = 0.2f;
inline constexpr float kPlankBreakForce = 4000.0f;
inline constexpr float kPlankBreakTorque = 2500.0f;
inline constexpr float kPlankSwing = 35.0f;
inline constexpr int kPlankCount = 4;
// The near bank ends where the bridge starts; the end point lies a little past the last plank's
// end, so the count is not left to rounding. The bridge leads down at its tilt (degrees) to the
// far bank, which lies a step below its end.
inline constexpr float kBridgeStartX = 8.0f;
inline constexpr float kSpan = float(kPlankCount) * (kPlankLength + kPlankGap) + 0.02f;
inline constexpr float kBridgeTilt = -10.0f;
inline constexpr float kFarBankStep = 0.2f;
inline constexpr float kGoalX = 22.0f;
}
// The level's breakable props and tethered floaters.
namespace Breakables
{
// Layers of kLayers: a prop hanging on its break joint moves to the first; proxy colliders live
// on the second; colliders on the last two get no proxy.
inline constexpr const char* kJointModeLayer = "Cart";
inline constexpr const char* kProxyLayer = "Ground";
inline constexpr const char* kNoProxyLayers[2] = {"NoTap", "Overlay"};
inline constexpr const char* kProxyPrefix = "ColliderProxy";
inline constexpr const char* kProxyMaterial = "Physics/ProxyMaterial";
inline constexpr const char* kPrefab = "BreakableCrate";
inline constexpr float kThreshold = 1.5f;
inline constexpr float kMass = 0.4f;
inline constexpr const char* kFloaterPrefab = "TetheredFloater";
inline constexpr const char* kFloaterPost = "FloaterPost";
inline constexpr float kFloaterLift = 6.0f;
inline constexpr float kFloaterPopSpeed = 1.0f;
inline constexpr float kFloaterMass = 0.3f;
inline constexpr float kFloaterRadius = 0.45f;
// The woodpile's gate: a goal that counts only for a machine that drives on motor wheels; a
// goal of the first tag ignores colliders of the second.
inline constexpr const char* kGatePrefab = "PartGate";
inline constexpr float kGateSize[3] = {0.6f, 3.0f, 4.0f};
inline constexpr float kGateX = 20.0f;
// The colour property an object without a key turns black.
inline constexpr const char* kEmptyKeyColour = "_Color";
}
// The held and used item totals of the progress store; the used total keeps the key the feeding
// game counted its fed items under.
namespace Items
{
inline constexpr const char* kHeldTotalKey = "cobblecart.items.heldTotal";
inline constexpr const char* kUsedTotalKey = "cobblecart.feeding.fed";
}
// The main menu's items and daily gift buttons, and the gift calendar's month of gifts.
namespace MenuExtras
{
inline constexpr const char* kItemsButton = "ItemsButton";
inline constexpr const char* kItemsText = "Items";
// Beside Play, across from the gift.
inline constexpr float kItemsAt[2] = {-5.4f, 1.2f};
inline constexpr const char* kBadge = "NewBadge";
inline constexpr const char* kBadgeText = "New!";
inline constexpr const char* kGiftButton = "GiftButton";
inline constexpr const char* kGiftText = "Gift";
inline constexpr float kGiftAt[2] = {5.4f, 1.2f};
inline constexpr const char* kCalendarObject = "DailyGift";
inline constexpr int kGiftBaseAmount = 10;
inline constexpr int kGiftAmountStep = 5;
}
// The timed level's clock: under the level camera's upper edge, the run's time over the target,
// the target in its tier's colour (the first target, the second, none left).
namespace LevelTimer
{
inline constexpr const char* kObject = "LevelTimer";
inline constexpr float kAt[2] = {0.0f, 5.0f};
inline constexpr float kCharacterSize = 0.12f;
inline constexpr float kLineGap = 0.7f;
inline constexpr float kShadowOffset = 0.04f;
inline constexpr float kCaptionOffset = 2.4f;
inline constexpr const char* kStartText = "00:00:00";
inline constexpr const char* kTargetCaption = "Target";
inline constexpr unsigned char kTextColour[4] = {255, 255, 245, 255};
inline constexpr unsigned char kShadowColour[4] = {40, 35, 30, 200};
inline constexpr float kTierColours[3][3] = {{1.0f, 0.84f, 0.2f}, {0.75f, 0.78f, 0.82f}, {0.9f, 0.3f, 0.25f}};
}
// The motor wheel: its turning hub, its rocking spokes and the child whose collider the ground
// search passes over; the layers of kLayers its ground ray looks through (the machine's own
// parts and the trigger spheres), the ground layer that never lends a body, and the zone layer
// it does not press into.
namespace MotorWheels
{
inline constexpr const char* kHubChild = "Hub";
inline constexpr const char* kWobbleChild = "Wobble";
inline constexpr const char* kColliderChild = "OwnCollider";
inline constexpr const char* kIgnoredLayers[3] = {"Parts", "OverlayMachine", "NoTap"};
inline constexpr const char* kGroundLayer = Level::kContactLayerNameA;
inline constexpr const char* kNoPressLayer = "Cart";
}

// Part collectibles: the prefab the levels place (standing for the motor wheel), its saved keys,
// the game-data entry of its reward, the display copy's names and the reward effect among the
// resources. Ids follow the coins' markers.
namespace PartCollectibles
{
inline constexpr const char* kPrefab = "PartCollectiblePrefab";
inline constexpr const char* kUnlockKeyPrefix = "cobblecart.partUnlockSeen.";
inline constexpr const char* kDisplayHolderName = "PartDisplay_";
inline constexpr const char* kDisplayCopyName = "DisplayCopy";
// The key of an earlier release's collected mark, and the one kept now.
inline constexpr const char* kCollectedKeyOld = "cobblecart.partCollected.";
inline constexpr const char* kCollectedKeyNew = "cobblecart.partCollectedInScene.";
inline constexpr const char* kPartValueKeyPrefix = "cobblecart.partValue.";
inline constexpr const char* kKeySeparator = ".";
inline constexpr const char* kRewardTableKey = "collectibles";
inline constexpr const char* kRewardEntryKey = "partReward";
inline constexpr const char* kRewardAnalyticsEvent = "part_collectible_reward";
inline constexpr int kExperienceSource = 7;
inline constexpr int kUnlockAnnouncementCode = 26;
inline constexpr const char* kRewardEffect = "RewardSparkle";
inline constexpr const char* kRewardEffectResource = "Effects/RewardSparkle";
inline constexpr float kRewardEffectLifetime = 1.5f;
}

// The notification scheduler: its object, the pending file in the persistent data folder, the
// two preference keys, the user-info id key (the one the shell's plug-in reads from the
// notification that launched the app), the sound prefix, the token kind and the settings asset.
namespace Notifications
{
inline constexpr const char* kSchedulerObject = "NotificationScheduler";
inline constexpr const char* kPendingFile = "notifications.pending";
inline constexpr const char* kEnabledKey = "NotificationsEnabled";
inline constexpr const char* kBadgeKey = "NotificationBadge";
inline constexpr const char* kIdKey = "_UT_ID";
inline constexpr const char* kSoundPrefix = "Sounds/";
inline constexpr const char* kTokenKind = "apns";
inline constexpr const char* kSettingsPath = "NotificationSettings";
}
// The catalogue of keyed entries: its section (the first dotted part of the path) and the keys
// of its document, the separator before an entry name in a product id, and the dump's separator.
namespace KeyedEntries
{
inline constexpr const char* kObject = "KeyedEntries";
inline constexpr const char* kSectionPath = "entries.catalogue";
inline constexpr const char* kListKey = "entries";
inline constexpr const char* kNameKey = "name";
inline constexpr const char* kTextKey = "text";
inline constexpr const char* kKindKey = "kind";
inline constexpr const char* kNumberKey = "number";
inline constexpr const char* kTableKey = "table";
inline constexpr const char* kIdSeparator = ".";
inline constexpr const char* kDumpSeparator = ": ";
}
// The shared texture sets: the manager's prefab among the resources, the materials whose main
// textures are the five slots' real textures, the marker of skin names and the key of a skin's
// cached copy, and the colour property a material copy tints.
namespace TextureSets
{
inline constexpr const char* kManagerResource = "TextureSets/Manager";
inline constexpr const char* kTexturePaths[5] = {"TextureSets/Slot0", "TextureSets/Slot1", "TextureSets/Slot2", "TextureSets/Slot3", "TextureSets/Slot4"};
inline constexpr const char* kVariantMarker = "_skin";
inline constexpr const char* kVariantKeyFormat = "%s@%d";
inline constexpr const char* kColorProperty = "_Color";
inline constexpr const char* kPlaceholderName = "TextureSetPlaceholder";
inline constexpr const char* kCoverName = "TextureSetCover";
}
// The backdrop behind dialogs and pop-ups: its prefab among the resources, the object's name,
// the refusal of a request without an owner and the requesters' sorting layer.
namespace Backdrop
{
inline constexpr const char* kPrefabResource = "Overlay/Backdrop";
inline constexpr const char* kObjectName = "BackgroundOverlay";
inline constexpr const char* kNullOwnerMessage = "A backdrop request needs an owner";
inline constexpr const char* kRequesterLayer = "Default";
inline constexpr float kSize[2] = {40.0f, 24.0f};
inline constexpr float kDepthOffset = 0.5f;
}
// The once-only tap hints: their three saved flags, the name of the second hint's target under
// its root, and the hand's sorting layer.
namespace PointerHints
{
inline constexpr const char* kFirstShownKey = "cobblecart.hint.first";
inline constexpr const char* kSecondShownKey = "cobblecart.hint.second";
inline constexpr const char* kThirdShownKey = "cobblecart.hint.third";
inline constexpr const char* kSecondTargetName = MenuLinks::kPlayTarget;
inline constexpr const char* kObject = "PointerHints";
inline constexpr const char* kSortingLayer = "Default";
}
// The pop-up that rises where something was won: its prefab among the resources, its object and
// picture names and its drawn size in units.
namespace Popups
{
inline constexpr const char* kRisingPopupResource = "Popups/RisingPopup";
inline constexpr const char* kRisingPopupObject = "RisingPopup";
inline constexpr const char* kRisingPopupPicture = "RisingPopupStar";
inline constexpr float kRisingPopupSize = 1.6f;
}
// The cameras a pointer-following pair of eyes looks through: the first tag's, else the second's.
namespace Eyes
{
inline constexpr const char* kCameraTag = "MainCamera";
inline constexpr const char* kFallbackCameraTag = "GameController";
}
}
