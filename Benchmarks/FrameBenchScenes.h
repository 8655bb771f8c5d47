#pragma once

// The frame benchmark's player, the frames it captures and its cases, shared by the sources of
// its groups of cases: the test scene, the level and the episode (FrameBench.cpp); lit and
// shadowed (FrameBenchLit.cpp); deferred and on Metal (FrameBenchDeferred.cpp).
#include "BestTimeReporter.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "FrameReplay.h"

#include "Classes/PlayerBoot.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/Project.h"
#include "Runtime/SceneManager/FirstSceneLoad.h"
#include "Classes/Zizav/GlesHelper.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/rendering/ParticleSystemRenderer.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/GLES/GLESContext.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/deferred/DeferredRenderLoop.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/shadows/ShadowMapRendering.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Materials.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Misc/WorkClock.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/GameTesting.h"
#include "Scripts/Game/testing/SolutionTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"

#include <GLES3/gl31.h>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <chrono>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace framebench
{
using namespace framereplay;

inline const int kFrames = BenchFrames(300);

// The player booted once on a copy of the data set; every iteration steps it further.
struct Player
{
    // Before the harness: it goes after it, with the display the engine drew into.
    std::unique_ptr<PlayerBundle> bundle;
    std::unique_ptr<plat::testing::LifecycleHarness> harness;
    int width = 0;
    int height = 0;
    int drawsPerFrame = 0;
    // The phone's Metal device instead of OpenGL ES (the child processes of the Metal cases).
    bool metal = false;

    bool Boot()
    {
        bundle = std::make_unique<PlayerBundle>(COBBLE_DEFAULT_DATA);
        if (bundle->Path().empty())
            return false;
        plat::SetPresentCapture(false);
        plat::testing::HarnessOptions options = bundle->Options();
        // The phone at its own two pixels per point (the tests run it at one): what a frame costs there.
        options.profile = plat::FixedProfile();
        if (metal)
            options.profile.frameworks.insert(plat::kMetalFramework);
        // The suite's short run checks that the Metal player starts, plays the level and times its
        // frames, not what a frame costs: its device draws every pixel on the processor, which
        // the sanitizers slow a hundredfold, so there it draws a screen of a sixteenth the pixels.
        if (metal && BenchmarkSmokeRun() && options.profile.mainScreen.has_value())
        {
            plat::ScreenProfile& screen = *options.profile.mainScreen;
            screen.width /= 2, screen.height /= 2;
            screen.scale = screen.nativeScale = screen.scale / 2;
        }
        // The benchmark's table goes to standard output while the player runs.
        options.captureStdout = false;
        harness = std::make_unique<plat::testing::LifecycleHarness>(options);
        // The scripts registered as the player registers them: the scenes' script components find their classes.
        // The engine's test scene, by name, as the first scene.
        SetFirstSceneName(Manifest::kTestScene);
        // The shader texts of every program the player builds, for the raw program that replays
        // its frames with them.
        workclock::SetRecording(true);
        if (StartPlayer(*harness, RegisterScriptModules) != nullptr || !harness->Frames(2) || !IsGfxDevice())
            return false;
        width = GetScreenManager().GetWidth();
        height = GetScreenManager().GetHeight();
        drawsPerFrame = GetRenderManager().GetLastDrawCount();
        // The game's draws on Metal are recorded, not counted as drawn.
        return metal || drawsPerFrame > 0;
    }
    ~Player()
    {
        if (harness != nullptr)
            harness->Terminate();
    }
};

// Made on first use and ended before main returns: the engine's own statics must outlive it.
extern std::unique_ptr<Player> s_Player;
Player& ThePlayer();

// The first level in play: frames of its run timed after an untimed load, build and start.
inline const int kLevelFrames = BenchFrames(60);

GameObject* FindRoot(const char* name);
// Frames drawn after a scene is in place and before any are timed: its programs are linked and
// its textures uploaded by then, as in every later frame of a player.
constexpr int kSettleFrames = 10;

// The raw programs' shaders: the textured quads of a level's frame and the lit triangles.
extern const char* const kLevelVertex;
extern const char* const kLevelFragment;
extern const char* const kLitVertex;

// One draw of a frame: its triangles on the screen (pixels from the lower left) with their
// texture coordinates, the texture they sample, and whether they blend.
constexpr size_t kCornerFloats = 6;

struct FrameDraw
{
    int texture = 0;
    bool blend = false;
    float depth = 0.0f;
    // Text draws after the sprites of its depth, as the player's label over its button.
    bool text = false;
    std::vector<float> vertices; // clip x, y, z, w, then u, v per corner; three corners a triangle
};

struct FrameTexture
{
    int width = 4;
    int height = 4;
    std::vector<uint8_t> rgba;
    bool smooth = true;
};

// A renderer in the lit material: its triangles as clip position, world position and world
// normal per corner, and the material's colour.
constexpr size_t kLitCornerFloats = 10;

struct LitDraw
{
    float color[4] = {1, 1, 1, 1};
    float depth = 0.0f;
    std::vector<float> vertices;
};

// The lights of the lit case as the shaders take them.
struct LitLights
{
    float sunDirection[3] = {0, 1, 0};
    float sunColor[3] = {0, 0, 0};
    float ambient[3] = {0, 0, 0};
    float lampPosition[3] = {0, 0, 0};
    float lampColor[3] = {0, 0, 0};
    float lampRange = 1.0f;
    // The shadowed pair: the player's shadow map size and the sun's matrices of it.
    int shadowMapSize = 0;
    float worldToLightClip[16] = {};
    float worldToShadow[16] = {};
};

// What the raw program draws a frame: the player's quads of one frame.
struct FrameRecipe
{
    // The renderers in the lit material, drawn with the lights.
    std::vector<LitDraw> lit;
    LitLights lights;
    std::vector<FrameTexture> textures;
    std::vector<FrameDraw> draws;
    int quads = 0;
    // Enabled renderers of other kinds, which the raw program does not draw.
    int others = 0;
    // Particles among the quads.
    int particles = 0;
    // The inverse of the camera's world-to-clip matrix, for passes that read depth back.
    float clipToWorld[16] = {};
};

// A frame the player drew, as the raw program draws it.
struct CapturedScene
{
    bool captured = false;
    FrameRecipe recipe;
    int playerDraws = 0;
};

FrameRecipe CaptureRecipe(const Camera& camera, const Material* litMaterial = nullptr);
const char* LoadSceneAfresh(Player& player, const char* name);
const char* EnterLevelInPlay(Player& player);
std::vector<GLuint> UploadTextures(const FrameRecipe& recipe);
const Camera* ScreenCamera();

extern CapturedScene s_LitScene;
extern CapturedScene s_ShadowScene;
const char* EnterLitTestScene(Player& player, bool shadowed = false);
void LeaveLitTestScene();
const char* CaptureLitScene(CapturedScene& scene = s_LitScene);
void UploadLitScene(const std::vector<float>& flat, const std::vector<float>& litVertices, GLuint (&buffers)[2], GLuint (&arrays)[2]);
void Frames_LitPlayer(benchmark::State& state);
void Frames_LitRawGL(benchmark::State& state);
void Frames_ShadowPlayer(benchmark::State& state);
void Frames_ShadowRawGL(benchmark::State& state);

extern CapturedScene s_DeferredScene;
// The program's own path, for the Metal cases' child processes.
extern const char* s_ProgramPath;
int RunMetalPlayerChild(bool client, const char* resultPath);
int AllowedProcessors();
void Frames_DeferredPlayer(benchmark::State& state);
void Frames_DeferredRawGL(benchmark::State& state);
void Frames_MetalClientPlayer(benchmark::State& state);
void Frames_MetalDirectPlayer(benchmark::State& state);

// Times kFrames of the player in a scene that `enter` sets up untimed (it gets the player and
// answers a failure text or null), then, untimed again, `capture`s the last frame and `leave`s the
// scene. False once it skipped the case with its error.
template<class Enter, class Capture, class Leave>
bool TimeSceneFrames(benchmark::State& state, Enter enter, Capture capture, Leave leave)
{
    Player& player = ThePlayer();
    if (player.drawsPerFrame == 0)
    {
        state.SkipWithError("no player");
        return false;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        if (const char* failed = enter(player))
        {
            leave();
            state.SkipWithError(failed);
            return false;
        }
        state.ResumeTiming();
        const bool played = player.harness->Frames(kFrames);
        ContextScopeGLES scope(GetMainDisplayContextGLES());
        glFinish();
        state.PauseTiming();
        const char* failed = played ? capture() : "the player ended";
        leave();
        if (failed != nullptr)
        {
            state.SkipWithError(failed);
            return false;
        }
        state.ResumeTiming();
    }
    return true;
}
} // namespace framebench
