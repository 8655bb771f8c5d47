// The player's frame loop on the default data set, headless on the software rasterizer, for
// 300 frames of the engine's test scene, beside a raw GL program that clears a target of the
// same size and draws the triangles of the meshes, sprites, texts and particles the player's
// camera drew in that scene's frame; and the first level in play (its stored solution running
// to the goal: sprites, text, the dust its wheels raise) beside a raw GL program that draws the
// quads of that level's last frame the same way: the same count and sizes, textures of the same
// sizes and pixels, blended where the player blends. Each player case loads its scene afresh
// and lets it settle untimed, so the cases may run in any order; their repetitions run
// interleaved. A third pair lights the test scene: its ground and crates in the lit material under
// a sun and a point lamp (one pixel light each besides the sun), beside a raw GL program drawing
// the same lit triangles with the same lighting, a base pass and an additive lamp pass each.
// A fourth pair shadows the lit test scene: the sun alone, casting hard shadows, beside a raw GL
// program that draws the same lit triangles into a depth texture of the player's shadow-map size
// from the sun's view and then draws them lit and shadowed through that map. A fifth shades the
// lit test scene deferred, beside a raw GL program filling the same four-target G-buffer and
// drawing the sun's and the lamp's passes over it.
// Then every level of the first episode as the flow loads it, its build screen and a run of its
// stored solution, each beside a raw GL program drawing that frame's quads, and beside a raw GL
// program drawing the same picture: the player's own draws of a frame as the GL saw them, each
// with a program it compiles from the shader texts the player built that draw's program from, the
// same uniforms, textures (read back from the player's), samplers, vertices and state, after one
// clear. Its picture is compared with the player's. After the table it prints frames per second
// of each and the player's time over the raw programs', and the worst level against the program
// drawing the same picture (goal: at most 1.5x on llvmpipe), the texture-only program's worst
// beside it.
// Last, the player on the Metal device with the first level in play, in a process of its own for
// each repetition (the engine starts once per process): behind the device client with the render
// thread on a second core, beside the same frames on the device directly (goal: the client's
// time at most the direct device's).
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

namespace
{
using namespace framereplay;

const int kFrames = BenchFrames(300);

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
std::unique_ptr<Player> s_Player;

Player& ThePlayer()
{
    if (s_Player == nullptr)
    {
        s_Player = std::make_unique<Player>();
        if (!s_Player->Boot())
        {
            std::fprintf(stderr, "FrameBench: the player did not start on the default data set\n");
            s_Player->drawsPerFrame = 0;
        }
    }
    return *s_Player;
}

// The first level in play: frames of its run timed after an untimed load, build and start.
const int kLevelFrames = BenchFrames(60);
// Each level of the episode, a third of a second of frames: what spreads a case's time on a
// shared machine is the core's share over a repetition, not the frames' count, so the best of
// three short repetitions holds the ratio while every level of the episode runs in minutes.
const int kEpisodeFrames = BenchFrames(20);
constexpr int kEpisodeRepetitions = 3;

GameObject* FindRoot(const char* name)
{
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    return scene != nullptr ? scene->FindRoot(name) : nullptr;
}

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
CapturedScene s_TestScene;
CapturedScene s_Level;

// The texture's pixels for the raw program: its own where the player kept them, else a pattern
// of the same size.
int AddTexture(FrameRecipe& recipe, std::map<const Texture*, int>& seen, Texture* texture)
{
    if (auto found = seen.find(texture); found != seen.end())
        return found->second;
    FrameTexture out;
    if (texture != nullptr)
    {
        out.width = std::max(1, texture->GetDataWidth());
        out.height = std::max(1, texture->GetDataHeight());
    }
    out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0);
    auto* picture = dynamic_cast<Texture2D*>(texture);
    if (picture == nullptr || picture->GetImageData() == nullptr || !GetTexturePixels32(*picture, 0, out.rgba.data(), int(out.rgba.size())))
        for (size_t i = 0; i < out.rgba.size(); ++i)
            out.rgba[i] = uint8_t(i % 4 == 3 ? 200 : (i * 37) & 0xFF);
    recipe.textures.push_back(std::move(out));
    seen[texture] = int(recipe.textures.size()) - 1;
    return seen[texture];
}

// The drawn renderers the camera sees, back to front as it sorts them, each as its triangles
// in the camera's clip space.
FrameRecipe CaptureRecipe(const Camera& camera, const Material* litMaterial = nullptr)
{
    FrameRecipe recipe;
    std::map<const Texture*, int> seen;
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Renderer>(), found);
    const Matrix4x4f worldToCamera = camera.GetWorldToCameraMatrix();
    const Matrix4x4f worldToClip = camera.GetWorldToClipMatrix();
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    Matrix4x4f clipToWorld;
    Matrix4x4f::InvertFull(worldToClip, clipToWorld);
    std::copy_n(clipToWorld.GetPtr(), 16, recipe.clipToWorld);
    const Vector3f right = cameraToWorld.MultiplyVector3(Vector3f(1.0f, 0.0f, 0.0f));
    const Vector3f up = cameraToWorld.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f));
    const auto corner = [&](FrameDraw& draw, const Vector3f& world, float u, float v) {
        const Vector4f clip = worldToClip.MultiplyVector4(Vector4f(world.x, world.y, world.z, 1.0f));
        const float values[kCornerFloats] = {clip.x, clip.y, clip.z, clip.w, u, v};
        draw.vertices.insert(draw.vertices.end(), std::begin(values), std::end(values));
    };
    // Two triangles over a rectangle of the world, from its lower left along two sides.
    const auto rectangle = [&](FrameDraw& draw, const Vector3f& low, const Vector3f& across, const Vector3f& along) {
        corner(draw, low, 0, 0), corner(draw, low + across, 1, 0), corner(draw, low + across + along, 1, 1);
        corner(draw, low, 0, 0), corner(draw, low + across + along, 1, 1), corner(draw, low + along, 0, 1);
    };
    for (Object* object : found)
    {
        auto* renderer = dynamic_cast<Renderer*>(object);
        if (renderer == nullptr || !renderer->GetEnabled() || renderer->GetGameObjectPtr() == nullptr || !renderer->GetGameObject().IsActiveInHierarchy() ||
            (camera.GetCullingMask() & (1u << renderer->GetGameObject().GetLayer())) == 0)
            continue;
        FrameDraw draw;
        draw.depth = -worldToCamera.MultiplyPoint3(renderer->GetWorldAABB().m_Center).z;
        if (auto* sprite = dynamic_cast<SpriteRenderer*>(renderer))
        {
            auto* picture = dynamic_cast<Sprite*>(Object::IDToPointer(sprite->GetSpriteInstanceID()));
            if (picture == nullptr)
                continue;
            draw.texture = AddTexture(recipe, seen, picture->GetRenderData().texture);
            draw.blend = true;
            // The sprite's rectangle, as its bounds show it.
            const AABB& box = renderer->GetWorldAABB();
            const Vector3f low = box.m_Center - box.m_Extent;
            rectangle(draw, low, Vector3f(2.0f * box.m_Extent.x, 0.0f, 0.0f), Vector3f(0.0f, 2.0f * box.m_Extent.y, 0.0f));
        }
        else if (auto* meshRenderer = dynamic_cast<MeshRenderer*>(renderer))
        {
            Mesh* mesh = nullptr;
            if (auto* text = renderer->GetGameObject().QueryComponent<TextRenderingPrivate::TextMesh>())
            {
                mesh = text->GetMesh();
                if (TextRendering::Font* font = text->GetFont())
                    draw.texture = AddTexture(recipe, seen, TextRendering::GetFontTexture(font->GetPrivate()));
                draw.blend = true;
                draw.text = true;
            }
            else if (litMaterial != nullptr && renderer->GetMaterialCount() > 0 && renderer->GetMaterial(0) == litMaterial->GetInstanceID())
            {
                mesh = dynamic_cast<Mesh*>(Object::IDToPointer(meshRenderer->GetSharedMeshID()));
                if (mesh == nullptr || mesh->GetVertexCount() == 0)
                    continue;
                LitDraw lit;
                lit.depth = draw.depth;
                const_cast<Material*>(litMaterial)->GetColor(ShaderLab::GetPropertyID("_Color"), lit.color);
                std::vector<Vector3f> positions(mesh->GetVertexCount()), normals(mesh->GetVertexCount());
                mesh->ExtractPositions(positions.data());
                mesh->ExtractNormals(normals.data());
                dynamic_array<uint32_t> triangles(kMemTempAlloc);
                mesh->GetTrianglesAll(triangles);
                const Matrix4x4f toWorld = renderer->GetGameObject().GetTransform().GetLocalToWorldMatrix();
                const Matrix4x4f toObject = renderer->GetGameObject().GetTransform().GetWorldToLocalMatrix();
                for (uint32_t index : triangles)
                {
                    const Vector3f world = toWorld.MultiplyPoint3(positions[index]);
                    const Vector4f clip = worldToClip.MultiplyVector4(Vector4f(world.x, world.y, world.z, 1.0f));
                    // Normals through the inverse transpose, as the player's shader takes them.
                    const Vector3f& n = normals[index];
                    Vector3f normal(toObject.Get(0, 0) * n.x + toObject.Get(1, 0) * n.y + toObject.Get(2, 0) * n.z,
                        toObject.Get(0, 1) * n.x + toObject.Get(1, 1) * n.y + toObject.Get(2, 1) * n.z,
                        toObject.Get(0, 2) * n.x + toObject.Get(1, 2) * n.y + toObject.Get(2, 2) * n.z);
                    const float values[kLitCornerFloats] = {clip.x, clip.y, clip.z, clip.w, world.x, world.y, world.z, normal.x, normal.y, normal.z};
                    lit.vertices.insert(lit.vertices.end(), std::begin(values), std::end(values));
                }
                recipe.quads += int(lit.vertices.size() / (6 * kLitCornerFloats));
                recipe.lit.push_back(std::move(lit));
                continue;
            }
            else
            {
                mesh = dynamic_cast<Mesh*>(Object::IDToPointer(meshRenderer->GetSharedMeshID()));
                draw.texture = AddTexture(recipe, seen, nullptr);
            }
            if (mesh == nullptr || mesh->GetVertexCount() == 0)
                continue;
            std::vector<Vector3f> positions(mesh->GetVertexCount());
            std::vector<float> uvs(size_t(mesh->GetVertexCount()) * 2);
            mesh->ExtractPositions(positions.data());
            mesh->ExtractTexCoords(0, uvs.data(), 2);
            dynamic_array<uint32_t> triangles(kMemTempAlloc);
            mesh->GetTrianglesAll(triangles);
            const Matrix4x4f toWorld = renderer->GetGameObject().GetTransform().GetLocalToWorldMatrix();
            for (uint32_t index : triangles)
                corner(draw, toWorld.MultiplyPoint3(positions[index]), uvs[size_t(index) * 2], uvs[size_t(index) * 2 + 1]);
        }
        else if (dynamic_cast<ParticleSystemRenderer*>(renderer) != nullptr)
        {
            // Each live particle as a square facing the camera, of its size, with the
            // material's texture.
            auto* system = renderer->GetGameObject().QueryComponent<ParticleSystem>();
            if (system == nullptr || system->GetParticleCount() == 0)
                continue;
            auto* material = renderer->GetMaterialCount() > 0 ? dynamic_cast<Material*>(Object::IDToPointer(renderer->GetMaterial(0))) : nullptr;
            Texture* picture = material != nullptr ? dynamic_cast<Texture*>(Object::IDToPointer(material->GetTexture(ShaderLab::GetPropertyID("_MainTex")))) : nullptr;
            draw.texture = AddTexture(recipe, seen, picture);
            draw.blend = true;
            const ParticleBuffer& particles = system->GetParticles();
            const ParticleBuffer::FloatArray* sizes = particles.usesCurrentSize ? particles.currentSize : particles.startSize;
            const bool world = system->GetSettings().moveWithTransform == kSimulationSpaceWorld;
            const Matrix4x4f toWorld = renderer->GetGameObject().GetTransform().GetLocalToWorldMatrix();
            for (size_t i = 0; i < particles.Count(); ++i)
            {
                const Vector3f local(particles.position[0][i], particles.position[1][i], particles.position[2][i]);
                const Vector3f place = world ? local : toWorld.MultiplyPoint3(local);
                const float size = sizes[0][i];
                rectangle(draw, place - (right + up) * (0.5f * size), right * size, up * size);
            }
            recipe.particles += int(particles.Count());
        }
        else
        {
            ++recipe.others;
            continue;
        }
        // Only what reaches the screen: a draw whose corners all lie beyond one side of the
        // view is left out, as the camera culls it.
        if (draw.vertices.empty())
            continue;
        bool outside = false;
        for (int axis = 0; axis < 3 && !outside; ++axis)
            for (float side : {-1.0f, 1.0f})
            {
                bool allBeyond = true;
                for (size_t i = 0; i < draw.vertices.size() && allBeyond; i += kCornerFloats)
                    allBeyond = side * draw.vertices[i + size_t(axis)] > draw.vertices[i + 3];
                outside = outside || allBeyond;
            }
        if (outside)
            continue;
        recipe.quads += int(draw.vertices.size() / (6 * kCornerFloats));
        recipe.draws.push_back(std::move(draw));
    }
    std::stable_sort(recipe.draws.begin(), recipe.draws.end(), [](const FrameDraw& a, const FrameDraw& b) {
        if (a.blend != b.blend)
            return !a.blend;
        if (a.depth != b.depth)
            return a.blend ? a.depth > b.depth : a.depth < b.depth;
        return !a.text && b.text;
    });
    std::stable_sort(recipe.lit.begin(), recipe.lit.end(), [](const LitDraw& a, const LitDraw& b) { return a.depth < b.depth; });
    return recipe;
}

// The scene by name in place of the one playing, the frames of its loading untimed.
const char* LoadSceneAfresh(Player& player, const char* name)
{
    plat::testing::LifecycleHarness& harness = *player.harness;
    LoadSceneOperation* load = nullptr;
    if (!harness.Step([&] { load = GetSceneManager().LoadScene(EngineString(name), -1, RuntimeSceneManager::kLoadSingle, false); }) || load == nullptr)
        return "the scene did not start loading";
    for (int i = 0; i < 20000 && !load->IsDone(); ++i)
    {
        if (!harness.Frames(1))
            return "the player ended";
        Thread::Sleep(0.0005);
    }
    harness.Step([&] { load->Release(); });
    return nullptr;
}

// Frames drawn after a scene is in place and before any are timed: its programs are linked and
// its textures uploaded by then, as in every later frame of a player.
constexpr int kSettleFrames = 10;

// The test scene loaded afresh and settled, so that every repetition times the same frames of
// it whichever case ran before.
const char* EnterTestScene(Player& player)
{
    if (const char* failed = LoadSceneAfresh(player, Manifest::kTestScene))
        return failed;
    return player.harness->Frames(kSettleFrames) ? nullptr : "the player ended";
}

// The level loaded afresh, its stored solution built from the tray, the run started and its
// parts switched on. Null with the reason when any of it fails.
const char* EnterLevelInPlay(Player& player)
{
    plat::testing::LifecycleHarness& harness = *player.harness;
    if (const char* failed = LoadSceneAfresh(player, Manifest::Level::kSceneName))
        return failed;
    Cobblecart::LevelManager* level = nullptr;
    for (int frame = 0; frame < 600; ++frame)
    {
        level = ScriptOn<Cobblecart::LevelManager>(FindRoot(Manifest::Level::kLevelObject));
        if (level != nullptr && level->get_GameState() == Cobblecart::GameState::Building && level->get_Contraption() != nullptr)
            break;
        level = nullptr;
        if (!harness.Frames(1))
            return "the player ended";
    }
    if (level == nullptr)
        return "the level did not reach its build screen";
    pugi::xml_document document;
    const std::string path = (player.bundle->DataFolder() / Manifest::Episode::kSolutionFolder / (std::string(Manifest::Level::kSceneName) + Manifest::Episode::kSolutionSuffix)).string();
    if (!document.load_file(path.c_str()))
        return "the level's solution is missing";
    Cobblecart::ListContainer layout;
    std::string error;
    if (!layout.FromXml(document.child("solution").child("layout").text().as_string(), &error))
        return "the level's solution does not read";
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    for (const Cobblecart::ContraptionDatasetUnit& unit : layout.GetUnits())
        if (Cobblecart::BasePart* there = machine->FindPartAt(unit.x, unit.y); there == nullptr || there->partType != unit.partType)
            harness.Step([&] { tray->TryPlaceFromTray(unit.x, unit.y, tray->FindEntry(unit.partType)); });
    bool started = false;
    if (!harness.Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }) || !started || !harness.Frames(20))
        return "the run did not start";
    harness.Step([&] {
        for (int i = 0; i < machine->GetPartCount(); ++i)
            for (pugi::xml_node activate : document.child("solution").children("activate"))
                if (machine->GetPart(i) != nullptr && machine->GetPart(i)->partType == activate.attribute("type").as_int())
                    machine->GetPart(i)->Activate();
    });
    return nullptr;
}

// The level's impact dust, a puff every this many frames of the run.
constexpr int kDustInterval = 10;

void RaiseDust()
{
    Cobblecart::LevelManager* level = ScriptOn<Cobblecart::LevelManager>(FindRoot(Manifest::Level::kLevelObject));
    Cobblecart::ContraptionController* machine = level != nullptr ? level->get_Contraption() : nullptr;
    ZizavEngine::GameObject* dust = Cobblecart::LevelFeedback::CatalogEffect(&Cobblecart::LevelCatalog::impactEffect);
    if (machine == nullptr || dust == nullptr)
        return;
    for (int i = 0; i < machine->GetPartCount(); ++i)
        if (Cobblecart::BasePart* part = machine->GetPart(i); part != nullptr && part->partType == Manifest::PartTypes::kMotorWheel)
            Cobblecart::LevelFeedback::PlayEffect(*level, dust, part->get_transform()->get_position(), false);
}

// The level's timed frames: dust rises where the machine's wheels meet the ground, as its
// impacts raise it.
bool PlayLevelFrames(Player& player, int frames = kLevelFrames)
{
    for (int frame = 0; frame < frames; frame += kDustInterval)
        if (!player.harness->Step(RaiseDust) || !player.harness->Frames(kDustInterval))
            return false;
    return true;
}

// What the level's camera drew in the last frame, kept for the raw program.
const char* CaptureLevel()
{
    if (s_Level.captured)
        return nullptr;
    GameObject* eye = FindRoot(Manifest::Level::kCamera);
    const Camera* camera = eye != nullptr ? eye->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return "the level has no camera";
    s_Level.recipe = CaptureRecipe(*camera);
    s_Level.playerDraws = GetRenderManager().GetLastDrawCount();
    s_Level.captured = true;
    return nullptr;
}

void Frames_LevelPlayer(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.drawsPerFrame == 0)
        return state.SkipWithError("no player");
    for (auto _ : state)
    {
        state.PauseTiming();
        if (const char* failed = EnterLevelInPlay(player))
            return state.SkipWithError(failed);
        state.ResumeTiming();
        if (!PlayLevelFrames(player))
            return state.SkipWithError("the player ended");
        ContextScopeGLES scope(GetMainDisplayContextGLES());
        glFinish();
        state.PauseTiming();
        if (const char* failed = CaptureLevel())
            return state.SkipWithError(failed);
        state.ResumeTiming();
    }
    state.counters["draws/frame"] = s_Level.playerDraws;
    state.counters["quads/frame"] = s_Level.recipe.quads;
    state.SetItemsProcessed(state.iterations() * kLevelFrames);
}

const char* const kLevelVertex = "#version 300 es\n"
                                 "in vec4 clip;\n"
                                 "in vec2 texcoord;\n"
                                 "out vec2 uv;\n"
                                 "void main() { uv = texcoord; gl_Position = clip; }\n";
const char* const kLevelFragment = "#version 300 es\n"
                                   "precision mediump float;\n"
                                   "uniform sampler2D tex;\n"
                                   "in vec2 uv;\n"
                                   "out vec4 color;\n"
                                   "void main() { color = texture(tex, uv); }\n";

// The recipe's textures on the device, in its order, filtered and clamped as the player's.
std::vector<GLuint> UploadTextures(const FrameRecipe& recipe)
{
    std::vector<GLuint> textures(recipe.textures.size());
    glGenTextures(GLsizei(textures.size()), textures.data());
    for (size_t i = 0; i < textures.size(); ++i)
    {
        const FrameTexture& texture = recipe.textures[i];
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texture.rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return textures;
}

// The baseline of a frame: the recipe's triangles from one buffer, each draw with its own
// texture and blending, on a target of the player's size with a depth and stencil buffer,
// flushed every frame as the player's present does.
void DrawRecipeFrames(benchmark::State& state, const FrameRecipe& recipe, int frames)
{
    Player& player = ThePlayer();
    std::shared_ptr<plat::GLESContext> previous = plat::CurrentGLESContext();
    std::shared_ptr<plat::GLESContext> context = plat::GLESContext::Create(3);
    if (!context || !plat::SetCurrentGLESContext(context))
        return state.SkipWithError("no OpenGL ES 3 context");

    GLuint buffer = 0;
    std::optional<RawTarget> target(std::in_place, player.width, player.height);
    const std::vector<GLuint> textures = UploadTextures(recipe);
    std::vector<float> vertices;
    std::vector<std::pair<GLint, GLsizei>> ranges;
    for (const FrameDraw& draw : recipe.draws)
    {
        ranges.emplace_back(GLint(vertices.size() / kCornerFloats), GLsizei(draw.vertices.size() / kCornerFloats));
        vertices.insert(vertices.end(), draw.vertices.begin(), draw.vertices.end());
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kLevelVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kLevelFragment));
    glBindAttribLocation(program, 0, "clip");
    glBindAttribLocation(program, 1, "texcoord");
    glLinkProgram(program);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "tex"), 0);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, GLsizei(kCornerFloats * sizeof(float)), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, GLsizei(kCornerFloats * sizeof(float)), reinterpret_cast<const void*>(4 * sizeof(float)));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.19f, 0.3f, 0.47f, 1.0f);

    for (auto _ : state)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            // The last blended draw left depth writes off, which would keep the clear off the
            // depth buffer: the player clears all of it every frame.
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            for (size_t i = 0; i < recipe.draws.size(); ++i)
            {
                const FrameDraw& draw = recipe.draws[i];
                if (draw.blend)
                    glEnable(GL_BLEND);
                else
                    glDisable(GL_BLEND);
                glDepthMask(draw.blend ? GL_FALSE : GL_TRUE);
                glBindTexture(GL_TEXTURE_2D, textures[size_t(draw.texture)]);
                glDrawArrays(GL_TRIANGLES, ranges[i].first, ranges[i].second);
            }
            glFlush();
        }
        glFinish();
    }
    state.counters["draws/frame"] = double(recipe.draws.size());
    state.counters["quads/frame"] = recipe.quads;
    state.SetItemsProcessed(state.iterations() * frames);

    glDeleteProgram(program);
    glDeleteBuffers(1, &buffer);
    glDeleteTextures(GLsizei(textures.size()), textures.data());
    target.reset();
    plat::SetCurrentGLESContext(previous);
}

// The frame's draws on a target of the player's size, as the player drew them, every frame.
void DrawReplayFrames(benchmark::State& state, const ReplayFrame& frame, int frames, std::vector<uint8_t>* picture)
{
    std::shared_ptr<plat::GLESContext> previous = plat::CurrentGLESContext();
    std::shared_ptr<plat::GLESContext> context = plat::GLESContext::Create(3);
    if (!context || !plat::SetCurrentGLESContext(context))
        return state.SkipWithError("no OpenGL ES 3 context");
    std::optional<RawTarget> target(std::in_place, frame.width, frame.height);
    {
        ReplayObjects objects;
        if (const char* failed = objects.Prepare(frame))
        {
            state.SkipWithError(failed);
            target.reset();
            plat::SetCurrentGLESContext(previous);
            return;
        }
        for (auto _ : state)
        {
            for (int f = 0; f < frames; ++f)
            {
                objects.Draw();
                glFlush();
            }
            glFinish();
        }
        if (picture != nullptr)
        {
            picture->resize(size_t(frame.width) * size_t(frame.height) * 4);
            glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, picture->data());
        }
        state.counters["draws/frame"] = double(frame.draws.size());
        state.SetItemsProcessed(state.iterations() * frames);
    }
    target.reset();
    plat::SetCurrentGLESContext(previous);
}

// Pixels whose colour differs between two pictures of the same size, and by how much at most.
std::pair<size_t, int> PictureDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size())
        return {std::max(a.size(), b.size()) / 4, 255};
    size_t differ = 0;
    int most = 0;
    for (size_t i = 0; i < a.size(); i += 4)
    {
        int d = 0;
        for (size_t c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
        differ += d > 0 ? 1 : 0;
        most = std::max(most, d);
    }
    return {differ, most};
}

// The test scene's camera: the enabled one drawing to the screen.
const Camera* ScreenCamera()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Camera>(), found);
    for (Object* object : found)
        if (auto* camera = dynamic_cast<Camera*>(object); camera != nullptr && camera->GetEnabled() && camera->GetTargetTextureInstanceID() == 0)
            return camera;
    return nullptr;
}

// What the test scene's screen camera drew in the last frame, kept for the raw program.
const char* CaptureTestScene()
{
    if (s_TestScene.captured)
        return nullptr;
    const Camera* camera = ScreenCamera();
    if (camera == nullptr)
        return "the test scene has no camera on the screen";
    s_TestScene.recipe = CaptureRecipe(*camera);
    s_TestScene.playerDraws = GetRenderManager().GetLastDrawCount();
    s_TestScene.captured = true;
    return nullptr;
}

void Frames_Player(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.drawsPerFrame == 0)
        return state.SkipWithError("no player");
    for (auto _ : state)
    {
        state.PauseTiming();
        if (const char* failed = EnterTestScene(player))
            return state.SkipWithError(failed);
        state.ResumeTiming();
        if (!player.harness->Frames(kFrames))
            return state.SkipWithError("the player ended");
        // The frames are drawn in the display's context: wait there for the last of them.
        ContextScopeGLES scope(GetMainDisplayContextGLES());
        glFinish();
        state.PauseTiming();
        if (const char* failed = CaptureTestScene())
            return state.SkipWithError(failed);
        state.ResumeTiming();
    }
    state.counters["draws/frame"] = player.drawsPerFrame;
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// The baselines draw what the player drew: where their player case has not run yet (the cases
// interleaved), the player plays those frames first, untimed.
void Frames_RawGL(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.drawsPerFrame == 0)
        return state.SkipWithError("no player");
    const char* failed = nullptr;
    if (!s_TestScene.captured)
    {
        failed = EnterTestScene(player);
        if (failed == nullptr && !player.harness->Frames(kFrames))
            failed = "the player ended";
        if (failed == nullptr)
            failed = CaptureTestScene();
    }
    if (failed != nullptr)
        return state.SkipWithError(failed);
    DrawRecipeFrames(state, s_TestScene.recipe, kFrames);
}

void Frames_LevelRawGL(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.drawsPerFrame == 0)
        return state.SkipWithError("no player");
    const char* failed = nullptr;
    if (!s_Level.captured)
    {
        failed = EnterLevelInPlay(player);
        if (failed == nullptr && !PlayLevelFrames(player))
            failed = "the player ended";
        if (failed == nullptr)
            failed = CaptureLevel();
    }
    if (failed != nullptr)
        return state.SkipWithError(failed);
    DrawRecipeFrames(state, s_Level.recipe, kLevelFrames);
}

// Every level of the first episode through the flow, as the level select loads it: its build
// screen (the tray and the machine's start, nothing moving), and a run of its stored solution
// with the level's dust. Each case loads its level afresh, untimed, and keeps what its last
// frame drew for the raw program.
enum class EpisodeMode
{
    kBuild,
    kRun
};

struct EpisodeCase
{
    int level = 0;
    EpisodeMode mode = EpisodeMode::kBuild;
    std::string name;
    CapturedScene captured;
    // The same frame as its GL draws, for the raw program that draws the same picture, and that
    // program's picture of it.
    ReplayFrame replay;
    std::vector<uint8_t> replayPicture;
};
std::vector<std::unique_ptr<EpisodeCase>> s_EpisodeCases;

Cobblecart::LevelFlowManager* Flow()
{
    return Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
}

// The level scene opened by itself until it builds, then the first episode entered for the
// flow's loads; again when another case's scene took the flow away.
const char* EnterFirstEpisode(Player& player)
{
    if (Flow() != nullptr && Flow()->get_LevelCount() > 0)
        return nullptr;
    if (const char* failed = LoadSceneAfresh(player, Manifest::Level::kSceneName))
        return failed;
    if (episodesuite::WaitForBuilding(*player.harness, nullptr) == nullptr)
        return "the level scene never built";
    if (Flow() == nullptr || !player.harness->Step([] { Flow()->EnterEpisode(0); }) || Flow()->get_LevelCount() == 0)
        return "the first episode has no levels";
    return nullptr;
}

int FirstEpisodeLevelCount(Player& player)
{
    if (player.drawsPerFrame == 0 || EnterFirstEpisode(player) != nullptr)
        return 0;
    return Flow()->get_LevelCount();
}

// The case's level through the flow past its intro, settled; for a run its stored solution
// placed from the tray, the run started and its parts switched on.
const char* EnterEpisodeCase(Player& player, const EpisodeCase& which)
{
    if (const char* failed = EnterFirstEpisode(player))
        return failed;
    plat::testing::LifecycleHarness& harness = *player.harness;
    Cobblecart::LevelManager* before = Cobblecart::LevelManager::Current();
    bool asked = false;
    if (!harness.Step([&] { asked = Flow()->LoadLevel(which.level); }) || !asked)
        return "the flow did not load the level";
    Cobblecart::LevelManager* level = episodesuite::WaitForBuilding(harness, before);
    if (level == nullptr)
        return "the level did not reach its build screen";
    if (!harness.Frames(kSettleFrames))
        return "the player ended";
    if (which.mode == EpisodeMode::kBuild)
        return nullptr;
    solutiontesting::Solution solution;
    if (!episodesuite::PlaceStoredSolution(harness, player.bundle->DataFolder(), level, solution))
        return "the level's stored solution did not build";
    bool started = false;
    if (!harness.Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }) || !started || !harness.Frames(20))
        return "the run did not start";
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    harness.Step([&] {
        for (int i = 0; i < machine->GetPartCount(); ++i)
            for (int type : solution.activate)
                if (machine->GetPart(i) != nullptr && machine->GetPart(i)->partType == type)
                    machine->GetPart(i)->Activate();
    });
    return nullptr;
}

// Out of line, so that a profiler can count the timed frames of a case apart from its loading.
[[gnu::noinline]] bool PlayEpisodeFrames(Player& player, const EpisodeCase& which)
{
    return which.mode == EpisodeMode::kRun ? PlayLevelFrames(player, kEpisodeFrames) : player.harness->Frames(kEpisodeFrames);
}

const char* CaptureEpisodeCase(EpisodeCase& which)
{
    if (which.captured.captured)
        return nullptr;
    GameObject* eye = FindRoot(Manifest::Level::kCamera);
    const Camera* camera = eye != nullptr ? eye->QueryComponent<Camera>() : ScreenCamera();
    if (camera == nullptr)
        return "the level has no camera";
    which.captured.recipe = CaptureRecipe(*camera);
    which.captured.playerDraws = GetRenderManager().GetLastDrawCount();
    which.captured.captured = true;
    return CaptureReplayFrame(*ThePlayer().harness, which.replay, ThePlayer().width, ThePlayer().height);
}

void Frames_EpisodePlayer(benchmark::State& state, EpisodeCase* which)
{
    Player& player = ThePlayer();
    if (player.drawsPerFrame == 0)
        return state.SkipWithError("no player");
    for (auto _ : state)
    {
        state.PauseTiming();
        if (const char* failed = EnterEpisodeCase(player, *which))
            return state.SkipWithError(failed);
        state.ResumeTiming();
        if (!PlayEpisodeFrames(player, *which))
            return state.SkipWithError("the player ended");
        ContextScopeGLES scope(GetMainDisplayContextGLES());
        glFinish();
        state.PauseTiming();
        if (const char* failed = CaptureEpisodeCase(*which))
            return state.SkipWithError(failed);
        state.ResumeTiming();
    }
    state.counters["draws/frame"] = which->captured.playerDraws;
    state.counters["quads/frame"] = which->captured.recipe.quads;
    state.SetItemsProcessed(state.iterations() * kEpisodeFrames);
}

// The case's frame captured from the player once, for the raw programs that draw it again.
const char* EnsureCaptured(EpisodeCase& which)
{
    Player& player = ThePlayer();
    if (player.drawsPerFrame == 0)
        return "no player";
    if (which.captured.captured)
        return nullptr;
    const char* failed = EnterEpisodeCase(player, which);
    if (failed == nullptr && !PlayEpisodeFrames(player, which))
        failed = "the player ended";
    if (failed == nullptr)
        failed = CaptureEpisodeCase(which);
    return failed;
}

void Frames_EpisodeRawGL(benchmark::State& state, EpisodeCase* which)
{
    if (const char* failed = EnsureCaptured(*which))
        return state.SkipWithError(failed);
    DrawRecipeFrames(state, which->captured.recipe, kEpisodeFrames);
}

// The same picture as the player's: its frame's draws with its own shaders.
void Frames_EpisodeReplayGL(benchmark::State& state, EpisodeCase* which)
{
    if (const char* failed = EnsureCaptured(*which))
        return state.SkipWithError(failed);
    DrawReplayFrames(state, which->replay, kEpisodeFrames, &which->replayPicture);
}

// Three cases for each level and mode, the player's and the raw programs', registered once the
// player has told how many levels the episode has.
void RegisterEpisodeCases()
{
    // The suite's single short run takes the first level only: the same paths, a tenth of the time.
    const int count = std::min(FirstEpisodeLevelCount(ThePlayer()), BenchmarkSmokeRun() ? 1 : 1000);
    for (int level = 0; level < count; ++level)
        for (EpisodeMode mode : {EpisodeMode::kBuild, EpisodeMode::kRun})
        {
            auto which = std::make_unique<EpisodeCase>();
            which->level = level;
            which->mode = mode;
            char name[64];
            std::snprintf(name, sizeof(name), "Episode%02d%s", level, mode == EpisodeMode::kBuild ? "Build" : "Run");
            which->name = name;
            benchmark::RegisterBenchmark((which->name + "_Player").c_str(), Frames_EpisodePlayer, which.get())
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(BenchRepetitions(kEpisodeRepetitions));
            benchmark::RegisterBenchmark((which->name + "_RawGL").c_str(), Frames_EpisodeRawGL, which.get())
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(BenchRepetitions(kEpisodeRepetitions));
            benchmark::RegisterBenchmark((which->name + "_SamePictureGL").c_str(), Frames_EpisodeReplayGL, which.get())
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(BenchRepetitions(kEpisodeRepetitions));
            s_EpisodeCases.push_back(std::move(which));
        }
}

// The lit test scene: its ground and crates in the lit material under a sun from above and a
// point lamp in front of the crates that reaches all of them, at a quality level with one pixel
// light: every lit renderer is drawn by its base pass and one additive pass for the lamp.
struct LitRig
{
    Light sun;
    Light lamp;
    int quality = -1;
    int sceneQuality = 0;
};
std::unique_ptr<LitRig> s_LitRig;
CapturedScene s_LitScene;
constexpr float kLampRange = 30.0f;

// The lit material in the crate's colour: the data set's when it is loaded, else one made from
// its shader (a fresh scene load may have unloaded it).
Material* LitMaterial()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Material>(), found);
    for (Object* object : found)
        if (std::string(object->GetName()) == Manifest::Materials::kLitCrate)
            return static_cast<Material*>(object);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString(Manifest::Shaders::kDiffuse)) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* made = Material::CreateMaterial(shader, 0);
    made->SetName(Manifest::Materials::kLitCrate);
    for (const Manifest::Materials::LevelMaterial& entry : Manifest::Materials::kLevelMaterials)
        if (std::string(entry.name) == Manifest::Materials::kCrate)
            made->SetColor(ShaderLab::GetPropertyID("_Color"), entry.color);
    return made;
}

// The test scene afresh, in the lit material and with the rig's lights on. Null with the reason
// when any of it fails.
const char* EnterLitTestScene(Player& player, bool shadowed = false)
{
    if (const char* failed = LoadSceneAfresh(player, Manifest::kTestScene))
        return failed;
    Material* lit = LitMaterial();
    if (lit == nullptr)
        return "the data set has no lit material";
    if (s_LitRig == nullptr)
    {
        s_LitRig = std::make_unique<LitRig>();
        Matrix4x4f down(Matrix4x4f::identity);
        down.SetBasis(Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0));
        s_LitRig->sun.SetMatricesFromTransform(down);
        s_LitRig->sun.SetIntensity(0.6f);
        s_LitRig->lamp.SetType(kLightPoint);
        s_LitRig->lamp.SetRange(kLampRange);
        s_LitRig->lamp.SetColor(ColorRGBAf(1.0f, 0.8f, 0.6f, 1.0f));
        Matrix4x4f at(Matrix4x4f::identity);
        at.SetPosition(Vector3f(-3.0f, 3.0f, -4.0f));
        s_LitRig->lamp.SetMatricesFromTransform(at);
    }
    QualitySettings* quality = FindQualitySettings();
    if (quality == nullptr)
        return "no quality settings";
    for (size_t i = 0; i < quality->GetLevels().size() && s_LitRig->quality < 0; ++i)
        if (quality->GetLevels()[i].pixelLightCount == 1)
            s_LitRig->quality = int(i);
    if (s_LitRig->quality < 0)
        return "no quality level with one pixel light";
    s_LitRig->sceneQuality = quality->GetCurrentIndex();
    quality->SetCurrentIndex(s_LitRig->quality);
    namespace Garage = Manifest::Garage;
    std::vector<const char*> names = {Garage::kGround};
    names.insert(names.end(), std::begin(Garage::kCrates), std::end(Garage::kCrates));
    for (const char* name : names)
        if (GameObject* object = FindRoot(name))
            if (auto* renderer = object->QueryComponent<MeshRenderer>())
                RendererSetMaterial(*renderer, lit);
    // The shadowed pair: the sun alone, casting hard shadows at the level's shadow settings.
    s_LitRig->sun.SetShadowType(shadowed ? 1 : 0);
    if (shadowed && quality->GetCurrent().shadows == 0)
        return "the quality level with one pixel light draws no shadows";
    s_LitRig->sun.SetEnabled(true);
    s_LitRig->lamp.SetEnabled(!shadowed);
    return player.harness->Frames(kSettleFrames) ? nullptr : "the player ended";
}

void LeaveLitTestScene()
{
    if (s_LitRig == nullptr)
        return;
    s_LitRig->sun.SetEnabled(false);
    s_LitRig->sun.SetShadowType(0);
    s_LitRig->lamp.SetEnabled(false);
    if (QualitySettings* quality = FindQualitySettings())
        quality->SetCurrentIndex(s_LitRig->sceneQuality);
}

const char* CaptureLitScene(CapturedScene& scene = s_LitScene)
{
    if (scene.captured)
        return nullptr;
    const Camera* camera = ScreenCamera();
    if (camera == nullptr)
        return "the test scene has no camera on the screen";
    scene.recipe = CaptureRecipe(*camera, LitMaterial());
    if (scene.recipe.lit.empty())
        return "nothing was drawn in the lit material";
    LitLights& lights = scene.recipe.lights;
    const SharedLightData& sun = s_LitRig->sun.GetState();
    const SharedLightData& lamp = s_LitRig->lamp.GetState();
    for (int c = 0; c < 3; ++c)
    {
        lights.sunDirection[c] = -(&sun.forward.x)[c];
        lights.sunColor[c] = (&sun.finalColor.r)[c];
        lights.lampPosition[c] = (&lamp.position.x)[c];
        lights.lampColor[c] = (&lamp.finalColor.r)[c];
    }
    lights.lampRange = lamp.range;
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        for (int c = 0; c < 3; ++c)
            lights.ambient[c] = (&settings->m_AmbientSkyColor.r)[c];
    scene.playerDraws = GetRenderManager().GetLastDrawCount();
    scene.captured = true;
    return nullptr;
}

void Frames_LitPlayer(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.drawsPerFrame == 0)
        return state.SkipWithError("no player");
    for (auto _ : state)
    {
        state.PauseTiming();
        if (const char* failed = EnterLitTestScene(player))
        {
            LeaveLitTestScene();
            return state.SkipWithError(failed);
        }
        state.ResumeTiming();
        const bool played = player.harness->Frames(kFrames);
        ContextScopeGLES scope(GetMainDisplayContextGLES());
        glFinish();
        state.PauseTiming();
        const char* failed = played ? CaptureLitScene() : "the player ended";
        LeaveLitTestScene();
        if (failed != nullptr)
            return state.SkipWithError(failed);
        state.ResumeTiming();
    }
    state.counters["draws/frame"] = s_LitScene.playerDraws;
    state.counters["lit/frame"] = double(s_LitScene.recipe.lit.size());
    state.SetItemsProcessed(state.iterations() * kFrames);
}

const char* const kLitVertex = "#version 300 es\n"
                               "in vec4 clip;\n"
                               "in vec3 world;\n"
                               "in vec3 normal;\n"
                               "out vec3 vWorld;\n"
                               "out vec3 vNormal;\n"
                               "void main() { vWorld = world; vNormal = normal; gl_Position = clip; }\n";
// The base pass: ambient and the sun; the additive pass: the lamp with the engine's falloff.
const char* const kLitBaseFragment = "#version 300 es\n"
                                     "precision mediump float;\n"
                                     "uniform vec4 color;\n"
                                     "uniform vec3 ambient;\n"
                                     "uniform vec3 sunDirection;\n"
                                     "uniform vec3 sunColor;\n"
                                     "in vec3 vWorld;\n"
                                     "in vec3 vNormal;\n"
                                     "out vec4 outColor;\n"
                                     "void main() {\n"
                                     "  float d = max(0.0, dot(normalize(vNormal), sunDirection));\n"
                                     "  outColor = vec4(color.rgb * (ambient + sunColor * d), color.a);\n"
                                     "}\n";
const char* const kLitAddFragment = "#version 300 es\n"
                                    "precision highp float;\n"
                                    "uniform vec4 color;\n"
                                    "uniform vec3 lampPosition;\n"
                                    "uniform vec3 lampColor;\n"
                                    "uniform float lampRange;\n"
                                    "in vec3 vWorld;\n"
                                    "in vec3 vNormal;\n"
                                    "out vec4 outColor;\n"
                                    "void main() {\n"
                                    "  vec3 toLamp = lampPosition - vWorld;\n"
                                    "  float q = dot(toLamp, toLamp) / (lampRange * lampRange);\n"
                                    "  float falloff = (1.0 / (1.0 + 25.0 * q)) * clamp(1.0 - (q - 0.64) / 0.36, 0.0, 1.0);\n"
                                    "  float d = max(0.0, dot(normalize(vNormal), normalize(toLamp)));\n"
                                    "  outColor = vec4(color.rgb * lampColor * (d * falloff), 0.0);\n"
                                    "}\n";

GLuint LinkLitProgram(const char* fragment)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kLitVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fragment));
    glBindAttribLocation(program, 0, "clip");
    glBindAttribLocation(program, 1, "world");
    glBindAttribLocation(program, 2, "normal");
    glLinkProgram(program);
    return program;
}

// The lit renderers of a frame drawn the way the player draws them: each by its base pass, then
// by the lamp's additive pass on equal depths; the frame's other draws stay with the textured
// baseline, so the lit case's raw program draws those too.
// The raw programs' two vertex arrays of the lit test scene, the textured quads and the lit
// triangles, each in a buffer of its own; depth testing on and the scene's clear colour.
void UploadLitScene(const std::vector<float>& flat, const std::vector<float>& litVertices, GLuint (&buffers)[2], GLuint (&arrays)[2])
{
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(flat.size() * sizeof(float)), flat.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(litVertices.size() * sizeof(float)), litVertices.data(), GL_STATIC_DRAW);
    glGenVertexArrays(2, arrays);
    glBindVertexArray(arrays[0]);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, GLsizei(kCornerFloats * sizeof(float)), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, GLsizei(kCornerFloats * sizeof(float)), reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(arrays[1]);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    const GLsizei stride = GLsizei(kLitCornerFloats * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(7 * sizeof(float)));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearColor(0.19f, 0.3f, 0.47f, 1.0f);
}

void DrawLitFrames(benchmark::State& state, const FrameRecipe& recipe, int frames)
{
    Player& player = ThePlayer();
    std::shared_ptr<plat::GLESContext> previous = plat::CurrentGLESContext();
    std::shared_ptr<plat::GLESContext> context = plat::GLESContext::Create(3);
    if (!context || !plat::SetCurrentGLESContext(context))
        return state.SkipWithError("no OpenGL ES 3 context");
    std::optional<RawTarget> target(std::in_place, player.width, player.height);
    // The textured draws of the frame.
    const std::vector<GLuint> textures = UploadTextures(recipe);
    std::vector<float> flat;
    std::vector<std::pair<GLint, GLsizei>> flatRanges;
    for (const FrameDraw& draw : recipe.draws)
    {
        flatRanges.emplace_back(GLint(flat.size() / kCornerFloats), GLsizei(draw.vertices.size() / kCornerFloats));
        flat.insert(flat.end(), draw.vertices.begin(), draw.vertices.end());
    }
    std::vector<float> litVertices;
    std::vector<std::pair<GLint, GLsizei>> litRanges;
    for (const LitDraw& draw : recipe.lit)
    {
        litRanges.emplace_back(GLint(litVertices.size() / kLitCornerFloats), GLsizei(draw.vertices.size() / kLitCornerFloats));
        litVertices.insert(litVertices.end(), draw.vertices.begin(), draw.vertices.end());
    }
    const GLuint textured = glCreateProgram();
    glAttachShader(textured, Compile(GL_VERTEX_SHADER, kLevelVertex));
    glAttachShader(textured, Compile(GL_FRAGMENT_SHADER, kLevelFragment));
    glBindAttribLocation(textured, 0, "clip");
    glBindAttribLocation(textured, 1, "texcoord");
    glLinkProgram(textured);
    const GLuint base = LinkLitProgram(kLitBaseFragment), add = LinkLitProgram(kLitAddFragment);
    const LitLights& lights = recipe.lights;
    glUseProgram(base);
    glUniform3fv(glGetUniformLocation(base, "ambient"), 1, lights.ambient);
    glUniform3fv(glGetUniformLocation(base, "sunDirection"), 1, lights.sunDirection);
    glUniform3fv(glGetUniformLocation(base, "sunColor"), 1, lights.sunColor);
    glUseProgram(add);
    glUniform3fv(glGetUniformLocation(add, "lampPosition"), 1, lights.lampPosition);
    glUniform3fv(glGetUniformLocation(add, "lampColor"), 1, lights.lampColor);
    glUniform1f(glGetUniformLocation(add, "lampRange"), lights.lampRange);
    const GLint baseColor = glGetUniformLocation(base, "color"), addColor = glGetUniformLocation(add, "color");
    GLuint buffers[2] = {};
    GLuint arrays[2] = {};
    UploadLitScene(flat, litVertices, buffers, arrays);

    for (auto _ : state)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            glBindVertexArray(arrays[1]);
            for (size_t i = 0; i < recipe.lit.size(); ++i)
            {
                glUseProgram(base);
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
                glUniform4fv(baseColor, 1, recipe.lit[i].color);
                glDrawArrays(GL_TRIANGLES, litRanges[i].first, litRanges[i].second);
                glUseProgram(add);
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE);
                glDepthMask(GL_FALSE);
                glUniform4fv(addColor, 1, recipe.lit[i].color);
                glDrawArrays(GL_TRIANGLES, litRanges[i].first, litRanges[i].second);
            }
            glUseProgram(textured);
            glBindVertexArray(arrays[0]);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            for (size_t i = 0; i < recipe.draws.size(); ++i)
            {
                const FrameDraw& draw = recipe.draws[i];
                if (draw.blend)
                    glEnable(GL_BLEND);
                else
                    glDisable(GL_BLEND);
                glDepthMask(draw.blend ? GL_FALSE : GL_TRUE);
                glBindTexture(GL_TEXTURE_2D, textures[size_t(draw.texture)]);
                glDrawArrays(GL_TRIANGLES, flatRanges[i].first, flatRanges[i].second);
            }
            glFlush();
        }
        glFinish();
    }
    state.counters["draws/frame"] = double(recipe.draws.size() + 2 * recipe.lit.size());
    state.counters["lit/frame"] = double(recipe.lit.size());
    state.SetItemsProcessed(state.iterations() * frames);

    glBindVertexArray(0);
    glDeleteVertexArrays(2, arrays);
    glDeleteProgram(textured);
    glDeleteProgram(base);
    glDeleteProgram(add);
    glDeleteBuffers(2, buffers);
    glDeleteTextures(GLsizei(textures.size()), textures.data());
    target.reset();
    plat::SetCurrentGLESContext(previous);
}

void Frames_LitRawGL(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.drawsPerFrame == 0)
        return state.SkipWithError("no player");
    const char* failed = nullptr;
    if (!s_LitScene.captured)
    {
        failed = EnterLitTestScene(player);
        if (failed == nullptr && !player.harness->Frames(kFrames))
            failed = "the player ended";
        if (failed == nullptr)
            failed = CaptureLitScene();
        LeaveLitTestScene();
    }
    if (failed != nullptr)
        return state.SkipWithError(failed);
    DrawLitFrames(state, s_LitScene.recipe, kFrames);
}

CapturedScene s_ShadowScene;

// The shadowed scene's recipe, with the shadow map the player drew for its last frame.
const char* CaptureShadowScene()
{
    if (s_ShadowScene.captured)
        return nullptr;
    if (const char* failed = CaptureLitScene(s_ShadowScene))
        return failed;
    const ForwardShadowStats& shadows = GetLastForwardShadowStats();
    if (shadows.size <= 0 || shadows.casterDraws == 0)
    {
        s_ShadowScene.captured = false;
        return "the player drew no shadow map";
    }
    LitLights& lights = s_ShadowScene.recipe.lights;
    lights.shadowMapSize = shadows.size;
    std::copy_n(shadows.worldToLightClip.GetPtr(), 16, lights.worldToLightClip);
    std::copy_n(shadows.worldToShadow.GetPtr(), 16, lights.worldToShadow);
    return nullptr;
}

void Frames_ShadowPlayer(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.drawsPerFrame == 0)
        return state.SkipWithError("no player");
    for (auto _ : state)
    {
        state.PauseTiming();
        if (const char* failed = EnterLitTestScene(player, true))
        {
            LeaveLitTestScene();
            return state.SkipWithError(failed);
        }
        state.ResumeTiming();
        const bool played = player.harness->Frames(kFrames);
        ContextScopeGLES scope(GetMainDisplayContextGLES());
        glFinish();
        state.PauseTiming();
        const char* failed = played ? CaptureShadowScene() : "the player ended";
        LeaveLitTestScene();
        if (failed != nullptr)
            return state.SkipWithError(failed);
        state.ResumeTiming();
    }
    state.counters["draws/frame"] = s_ShadowScene.playerDraws;
    state.counters["lit/frame"] = double(s_ShadowScene.recipe.lit.size());
    state.counters["map"] = double(s_ShadowScene.recipe.lights.shadowMapSize);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

const char* const kShadowCasterVertex = "#version 300 es\n"
                                        "uniform mat4 worldToLightClip;\n"
                                        "in vec4 clip;\n"
                                        "in vec3 world;\n"
                                        "void main() { gl_Position = worldToLightClip * vec4(world, 1.0); }\n";
const char* const kShadowCasterFragment = "#version 300 es\n"
                                          "precision mediump float;\n"
                                          "out vec4 outColor;\n"
                                          "void main() { outColor = vec4(0.0); }\n";
// Ambient and the sun, which the map shadows; nothing outside the map is shadowed.
const char* const kShadowedBaseFragment = "#version 300 es\n"
                                          "precision highp float;\n"
                                          "uniform vec4 color;\n"
                                          "uniform vec3 ambient;\n"
                                          "uniform vec3 sunDirection;\n"
                                          "uniform vec3 sunColor;\n"
                                          "uniform mat4 worldToShadow;\n"
                                          "uniform highp sampler2D shadowMap;\n"
                                          "in vec3 vWorld;\n"
                                          "in vec3 vNormal;\n"
                                          "out vec4 outColor;\n"
                                          "void main() {\n"
                                          "  vec4 s = worldToShadow * vec4(vWorld, 1.0);\n"
                                          "  float lit = 1.0;\n"
                                          "  if (s.x > 0.0 && s.x < 1.0 && s.y > 0.0 && s.y < 1.0 && s.z < 1.0)\n"
                                          "    lit = s.z - 0.002 > texture(shadowMap, s.xy).r ? 0.0 : 1.0;\n"
                                          "  float d = max(0.0, dot(normalize(vNormal), sunDirection)) * lit;\n"
                                          "  outColor = vec4(color.rgb * (ambient + sunColor * d), color.a);\n"
                                          "}\n";

// The lit renderers of a frame drawn the way the player draws a shadowed sun: all of them into a
// depth texture from the sun's view at a depth bias, then each by its shadowed base pass; the
// frame's other draws as the textured baseline draws them.
void DrawShadowedFrames(benchmark::State& state, const FrameRecipe& recipe, int frames)
{
    Player& player = ThePlayer();
    std::shared_ptr<plat::GLESContext> previous = plat::CurrentGLESContext();
    std::shared_ptr<plat::GLESContext> context = plat::GLESContext::Create(3);
    if (!context || !plat::SetCurrentGLESContext(context))
        return state.SkipWithError("no OpenGL ES 3 context");
    std::optional<RawTarget> target(std::in_place, player.width, player.height);
    const LitLights& lights = recipe.lights;
    const int size = lights.shadowMapSize;
    GLuint shadowMap = 0, shadowTarget = 0;
    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH24_STENCIL8, size, size);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &shadowTarget);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);

    const std::vector<GLuint> textures = UploadTextures(recipe);
    std::vector<float> flat;
    std::vector<std::pair<GLint, GLsizei>> flatRanges;
    for (const FrameDraw& draw : recipe.draws)
    {
        flatRanges.emplace_back(GLint(flat.size() / kCornerFloats), GLsizei(draw.vertices.size() / kCornerFloats));
        flat.insert(flat.end(), draw.vertices.begin(), draw.vertices.end());
    }
    std::vector<float> litVertices;
    std::vector<std::pair<GLint, GLsizei>> litRanges;
    for (const LitDraw& draw : recipe.lit)
    {
        litRanges.emplace_back(GLint(litVertices.size() / kLitCornerFloats), GLsizei(draw.vertices.size() / kLitCornerFloats));
        litVertices.insert(litVertices.end(), draw.vertices.begin(), draw.vertices.end());
    }
    const GLuint textured = glCreateProgram();
    glAttachShader(textured, Compile(GL_VERTEX_SHADER, kLevelVertex));
    glAttachShader(textured, Compile(GL_FRAGMENT_SHADER, kLevelFragment));
    glBindAttribLocation(textured, 0, "clip");
    glBindAttribLocation(textured, 1, "texcoord");
    glLinkProgram(textured);
    const GLuint caster = glCreateProgram();
    glAttachShader(caster, Compile(GL_VERTEX_SHADER, kShadowCasterVertex));
    glAttachShader(caster, Compile(GL_FRAGMENT_SHADER, kShadowCasterFragment));
    glBindAttribLocation(caster, 0, "clip");
    glBindAttribLocation(caster, 1, "world");
    glLinkProgram(caster);
    const GLuint base = LinkLitProgram(kShadowedBaseFragment);
    glUseProgram(caster);
    glUniformMatrix4fv(glGetUniformLocation(caster, "worldToLightClip"), 1, GL_FALSE, lights.worldToLightClip);
    glUseProgram(base);
    glUniform3fv(glGetUniformLocation(base, "ambient"), 1, lights.ambient);
    glUniform3fv(glGetUniformLocation(base, "sunDirection"), 1, lights.sunDirection);
    glUniform3fv(glGetUniformLocation(base, "sunColor"), 1, lights.sunColor);
    glUniformMatrix4fv(glGetUniformLocation(base, "worldToShadow"), 1, GL_FALSE, lights.worldToShadow);
    glUniform1i(glGetUniformLocation(base, "shadowMap"), 1);
    const GLint baseColor = glGetUniformLocation(base, "color");
    GLuint buffers[2] = {};
    GLuint arrays[2] = {};
    UploadLitScene(flat, litVertices, buffers, arrays);

    for (auto _ : state)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            // The shadow map.
            glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget);
            glViewport(0, 0, size, size);
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.0f, 1.0f);
            glUseProgram(caster);
            glBindVertexArray(arrays[1]);
            for (size_t i = 0; i < recipe.lit.size(); ++i)
                glDrawArrays(GL_TRIANGLES, litRanges[i].first, litRanges[i].second);
            glDisable(GL_POLYGON_OFFSET_FILL);
            // The frame.
            glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
            glViewport(0, 0, player.width, player.height);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowMap);
            glActiveTexture(GL_TEXTURE0);
            glUseProgram(base);
            for (size_t i = 0; i < recipe.lit.size(); ++i)
            {
                glUniform4fv(baseColor, 1, recipe.lit[i].color);
                glDrawArrays(GL_TRIANGLES, litRanges[i].first, litRanges[i].second);
            }
            glUseProgram(textured);
            glBindVertexArray(arrays[0]);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            for (size_t i = 0; i < recipe.draws.size(); ++i)
            {
                const FrameDraw& draw = recipe.draws[i];
                if (draw.blend)
                    glEnable(GL_BLEND);
                else
                    glDisable(GL_BLEND);
                glDepthMask(draw.blend ? GL_FALSE : GL_TRUE);
                glBindTexture(GL_TEXTURE_2D, textures[size_t(draw.texture)]);
                glDrawArrays(GL_TRIANGLES, flatRanges[i].first, flatRanges[i].second);
            }
            glFlush();
        }
        glFinish();
    }
    state.counters["draws/frame"] = double(recipe.draws.size() + 2 * recipe.lit.size());
    state.counters["lit/frame"] = double(recipe.lit.size());
    state.counters["map"] = double(size);
    state.SetItemsProcessed(state.iterations() * frames);

    glBindVertexArray(0);
    glDeleteVertexArrays(2, arrays);
    glDeleteProgram(textured);
    glDeleteProgram(caster);
    glDeleteProgram(base);
    glDeleteBuffers(2, buffers);
    glDeleteTextures(GLsizei(textures.size()), textures.data());
    glDeleteFramebuffers(1, &shadowTarget);
    glDeleteTextures(1, &shadowMap);
    target.reset();
    plat::SetCurrentGLESContext(previous);
}

void Frames_ShadowRawGL(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.drawsPerFrame == 0)
        return state.SkipWithError("no player");
    const char* failed = nullptr;
    if (!s_ShadowScene.captured)
    {
        failed = EnterLitTestScene(player, true);
        if (failed == nullptr && !player.harness->Frames(kFrames))
            failed = "the player ended";
        if (failed == nullptr)
            failed = CaptureShadowScene();
        LeaveLitTestScene();
    }
    if (failed != nullptr)
        return state.SkipWithError(failed);
    DrawShadowedFrames(state, s_ShadowScene.recipe, kFrames);
}

CapturedScene s_DeferredScene;

// The lit test scene drawn by its camera on the deferred shading path.
const char* EnterDeferredTestScene(Player& player)
{
    if (const char* failed = EnterLitTestScene(player))
        return failed;
    auto* camera = const_cast<Camera*>(ScreenCamera());
    if (camera == nullptr)
        return "the test scene has no camera on the screen";
    camera->SetRenderingPath(3);
    if (camera->CalculateRenderingPath() != 3)
        return "the device cannot shade deferred";
    return player.harness->Frames(kSettleFrames) ? nullptr : "the player ended";
}

void LeaveDeferredTestScene()
{
    if (auto* camera = const_cast<Camera*>(ScreenCamera()))
        camera->SetRenderingPath(-1);
    LeaveLitTestScene();
}

const char* CaptureDeferredScene()
{
    if (s_DeferredScene.captured)
        return nullptr;
    if (const char* failed = CaptureLitScene(s_DeferredScene))
        return failed;
    const DeferredShadingStats& stats = GetLastDeferredShadingStats();
    if (stats.gbufferObjects == 0 || stats.lights == 0)
    {
        s_DeferredScene.captured = false;
        return "the player drew nothing deferred";
    }
    return nullptr;
}

void Frames_DeferredPlayer(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.drawsPerFrame == 0)
        return state.SkipWithError("no player");
    for (auto _ : state)
    {
        state.PauseTiming();
        if (const char* failed = EnterDeferredTestScene(player))
        {
            LeaveDeferredTestScene();
            return state.SkipWithError(failed);
        }
        state.ResumeTiming();
        const bool played = player.harness->Frames(kFrames);
        ContextScopeGLES scope(GetMainDisplayContextGLES());
        glFinish();
        state.PauseTiming();
        const char* failed = played ? CaptureDeferredScene() : "the player ended";
        LeaveDeferredTestScene();
        if (failed != nullptr)
            return state.SkipWithError(failed);
        state.ResumeTiming();
    }
    state.counters["draws/frame"] = s_DeferredScene.playerDraws;
    state.counters["lit/frame"] = double(s_DeferredScene.recipe.lit.size());
    state.counters["lights/frame"] = double(GetLastDeferredShadingStats().lights);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// The G-buffer fill: albedo, no specular, the world normal and the ambient emission encoded as
// exp2(-x), as the player's deferred pass writes them.
const char* const kGBufferFragment = "#version 300 es\n"
                                     "precision mediump float;\n"
                                     "uniform vec4 color;\n"
                                     "uniform vec3 ambient;\n"
                                     "in vec3 vWorld;\n"
                                     "in vec3 vNormal;\n"
                                     "layout(location = 0) out vec4 albedo;\n"
                                     "layout(location = 1) out vec4 specular;\n"
                                     "layout(location = 2) out vec4 normal;\n"
                                     "layout(location = 3) out vec4 emission;\n"
                                     "void main() {\n"
                                     "  albedo = vec4(color.rgb, 1.0);\n"
                                     "  specular = vec4(0.0);\n"
                                     "  normal = vec4(normalize(vNormal) * 0.5 + 0.5, 1.0);\n"
                                     "  emission = vec4(exp2(-color.rgb * ambient * 2.0), 1.0);\n"
                                     "}\n";
const char* const kQuadVertex = "#version 300 es\n"
                                "in vec2 corner;\n"
                                "void main() { gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0); }\n";
// One light over the G-buffer: the position from depth, Lambert and the engine's falloff (w of
// the light position 0 for the sun), written as exp2(-light) for the multiplying blend.
const char* const kDeferredLightFragment = "#version 300 es\n"
                                           "precision highp float;\n"
                                           "uniform sampler2D depthTexture;\n"
                                           "uniform sampler2D albedoTexture;\n"
                                           "uniform sampler2D normalTexture;\n"
                                           "uniform mat4 clipToWorld;\n"
                                           "uniform vec4 screenSize;\n"
                                           "uniform vec4 lightPosition;\n"
                                           "uniform vec3 lightColor;\n"
                                           "out vec4 outColor;\n"
                                           "float Falloff(float d) { return (1.0 / (1.0 + 25.0 * d)) * clamp(1.0 - (d - 0.64) / 0.36, 0.0, 1.0); }\n"
                                           "void main() {\n"
                                           "  vec2 uv = gl_FragCoord.xy * screenSize.zw;\n"
                                           "  vec4 p = clipToWorld * vec4(uv * 2.0 - 1.0, texture(depthTexture, uv).r * 2.0 - 1.0, 1.0);\n"
                                           "  vec3 world = p.xyz / p.w;\n"
                                           "  vec3 n = normalize(texture(normalTexture, uv).rgb * 2.0 - 1.0);\n"
                                           "  vec3 toLight = lightPosition.w > 0.0 ? lightPosition.xyz - world : lightPosition.xyz;\n"
                                           "  float atten = lightPosition.w > 0.0 ? Falloff(dot(toLight, toLight) * lightPosition.w) : 1.0;\n"
                                           "  vec3 light = texture(albedoTexture, uv).rgb * lightColor * (max(0.0, dot(n, normalize(toLight))) * atten);\n"
                                           "  outColor = vec4(exp2(-light), 1.0);\n"
                                           "}\n";
// The deferred reflections as the player draws them: the sky's cube along each drawn pixel's
// reflected view ray, times its specular colour, weighted by the (unbounded) box; then those
// reflections multiplied into the encoded lighting target.
const char* const kDeferredReflectionFragment = "#version 300 es\n"
                                                "precision highp float;\n"
                                                "uniform sampler2D depthTexture;\n"
                                                "uniform sampler2D specularTexture;\n"
                                                "uniform sampler2D normalTexture;\n"
                                                "uniform samplerCube cube;\n"
                                                "uniform mat4 clipToWorld;\n"
                                                "uniform vec4 screenSize;\n"
                                                "uniform vec3 eye;\n"
                                                "uniform vec4 boxMin;\n"
                                                "uniform vec4 boxMax;\n"
                                                "uniform vec4 blend;\n"
                                                "out vec4 outColor;\n"
                                                "void main() {\n"
                                                "  vec2 uv = gl_FragCoord.xy * screenSize.zw;\n"
                                                "  vec4 p = clipToWorld * vec4(uv * 2.0 - 1.0, texture(depthTexture, uv).r * 2.0 - 1.0, 1.0);\n"
                                                "  vec3 world = p.xyz / p.w;\n"
                                                "  vec3 n = normalize(texture(normalTexture, uv).rgb * 2.0 - 1.0);\n"
                                                "  vec3 ray = reflect(normalize(world - eye), n);\n"
                                                "  vec3 reflection = textureLod(cube, ray, 0.0).rgb * texture(specularTexture, uv).rgb;\n"
                                                "  vec3 outside = max(max(boxMin.xyz - world, world - boxMax.xyz), vec3(0.0));\n"
                                                "  float weight = clamp(1.0 - max(outside.x, max(outside.y, outside.z)) / blend.w, 0.0, 1.0);\n"
                                                "  outColor = vec4(reflection, weight);\n"
                                                "}\n";
const char* const kDeferredReflectionApplyFragment = "#version 300 es\n"
                                                     "precision mediump float;\n"
                                                     "uniform sampler2D reflectionTexture;\n"
                                                     "uniform vec4 screenSize;\n"
                                                     "out vec4 outColor;\n"
                                                     "void main() {\n"
                                                     "  outColor = vec4(exp2(-texture(reflectionTexture, gl_FragCoord.xy * screenSize.zw).rgb), 1.0);\n"
                                                     "}\n";
const char* const kDeferredFinalFragment = "#version 300 es\n"
                                           "precision mediump float;\n"
                                           "uniform sampler2D lightTexture;\n"
                                           "uniform vec4 screenSize;\n"
                                           "out vec4 outColor;\n"
                                           "void main() {\n"
                                           "  outColor = vec4(-log2(max(texture(lightTexture, gl_FragCoord.xy * screenSize.zw).rgb, vec3(0.0001))), 1.0);\n"
                                           "}\n";

GLuint LinkProgram(const char* vertex, const char* fragment, std::initializer_list<const char*> attributes)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, vertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fragment));
    GLuint location = 0;
    for (const char* attribute : attributes)
        glBindAttribLocation(program, location++, attribute);
    glLinkProgram(program);
    return program;
}

GLuint MakeTargetTexture(GLenum internalFormat, GLenum format, GLenum type, int width, int height)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width, height, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// The deferred frame the player draws: the lit triangles into four targets sharing the frame's
// depth and stencil, the depth copied into a texture, the sky's reflection into a target of its
// own where the stencil marks drawn pixels, the sun and the lamp each as a full-screen pass over
// the G-buffer there, the reflections multiplied in, the lighting decoded into the frame's
// target; then the frame's other draws.
void DrawDeferredFrames(benchmark::State& state, const FrameRecipe& recipe, int frames)
{
    Player& player = ThePlayer();
    const int width = player.width, height = player.height;
    std::shared_ptr<plat::GLESContext> previous = plat::CurrentGLESContext();
    std::shared_ptr<plat::GLESContext> context = plat::GLESContext::Create(3);
    if (!context || !plat::SetCurrentGLESContext(context))
        return state.SkipWithError("no OpenGL ES 3 context");
    std::optional<RawTarget> target(std::in_place, width, height);
    const std::vector<GLuint> textures = UploadTextures(recipe);
    std::vector<float> flat;
    std::vector<std::pair<GLint, GLsizei>> flatRanges;
    for (const FrameDraw& draw : recipe.draws)
    {
        flatRanges.emplace_back(GLint(flat.size() / kCornerFloats), GLsizei(draw.vertices.size() / kCornerFloats));
        flat.insert(flat.end(), draw.vertices.begin(), draw.vertices.end());
    }
    std::vector<float> litVertices;
    std::vector<std::pair<GLint, GLsizei>> litRanges;
    for (const LitDraw& draw : recipe.lit)
    {
        litRanges.emplace_back(GLint(litVertices.size() / kLitCornerFloats), GLsizei(draw.vertices.size() / kLitCornerFloats));
        litVertices.insert(litVertices.end(), draw.vertices.begin(), draw.vertices.end());
    }
    GLuint buffers[2] = {};
    GLuint arrays[2] = {};
    UploadLitScene(flat, litVertices, buffers, arrays);

    // The G-buffer and its framebuffers: all four targets, the lighting target alone.
    const GLuint gbuffer[4] = {MakeTargetTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height),
        MakeTargetTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height),
        MakeTargetTexture(GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, width, height),
        MakeTargetTexture(GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, width, height)};
    const GLuint depthTexture = MakeTargetTexture(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, width, height);
    const GLuint reflectionTexture = MakeTargetTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height);
    GLuint framebuffers[4] = {};
    glGenFramebuffers(4, framebuffers);
    const GLenum attachments[4] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3};
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
    for (int i = 0; i < 4; ++i)
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachments[i], GL_TEXTURE_2D, gbuffer[i], 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target->depth);
    glDrawBuffers(4, attachments);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gbuffer[3], 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target->depth);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[2]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[3]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, reflectionTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target->depth);
    // The scene's default reflection: a black cube.
    GLuint skyCube = 0;
    glGenTextures(1, &skyCube);
    glBindTexture(GL_TEXTURE_CUBE_MAP, skyCube);
    const uint8_t black[4] = {0, 0, 0, 255};
    for (GLenum face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    const LitLights& lights = recipe.lights;
    const GLuint fill = LinkProgram(kLitVertex, kGBufferFragment, {"clip", "world", "normal"});
    glUseProgram(fill);
    glUniform3fv(glGetUniformLocation(fill, "ambient"), 1, lights.ambient);
    const GLint fillColor = glGetUniformLocation(fill, "color");
    const GLuint light = LinkProgram(kQuadVertex, kDeferredLightFragment, {"corner"});
    glUseProgram(light);
    glUniform1i(glGetUniformLocation(light, "depthTexture"), 0);
    glUniform1i(glGetUniformLocation(light, "albedoTexture"), 1);
    glUniform1i(glGetUniformLocation(light, "normalTexture"), 2);
    const float screen[4] = {float(width), float(height), 1.0f / float(width), 1.0f / float(height)};
    glUniform4fv(glGetUniformLocation(light, "screenSize"), 1, screen);
    glUniformMatrix4fv(glGetUniformLocation(light, "clipToWorld"), 1, GL_FALSE, recipe.clipToWorld);
    const GLint lightPosition = glGetUniformLocation(light, "lightPosition"), lightColor = glGetUniformLocation(light, "lightColor");
    const float sun[4] = {lights.sunDirection[0], lights.sunDirection[1], lights.sunDirection[2], 0.0f};
    const float lamp[4] = {lights.lampPosition[0], lights.lampPosition[1], lights.lampPosition[2], 1.0f / (lights.lampRange * lights.lampRange)};
    const GLuint reflect = LinkProgram(kQuadVertex, kDeferredReflectionFragment, {"corner"});
    glUseProgram(reflect);
    glUniform1i(glGetUniformLocation(reflect, "depthTexture"), 0);
    glUniform1i(glGetUniformLocation(reflect, "specularTexture"), 1);
    glUniform1i(glGetUniformLocation(reflect, "normalTexture"), 2);
    glUniform1i(glGetUniformLocation(reflect, "cube"), 3);
    glUniform4fv(glGetUniformLocation(reflect, "screenSize"), 1, screen);
    glUniformMatrix4fv(glGetUniformLocation(reflect, "clipToWorld"), 1, GL_FALSE, recipe.clipToWorld);
    const float infinity = std::numeric_limits<float>::infinity();
    const float boxMin[4] = {-infinity, -infinity, -infinity, 1}, boxMax[4] = {infinity, infinity, infinity, 1}, blend[4] = {0, 0, 0, 1};
    glUniform4fv(glGetUniformLocation(reflect, "boxMin"), 1, boxMin);
    glUniform4fv(glGetUniformLocation(reflect, "boxMax"), 1, boxMax);
    glUniform4fv(glGetUniformLocation(reflect, "blend"), 1, blend);
    const GLuint applyReflections = LinkProgram(kQuadVertex, kDeferredReflectionApplyFragment, {"corner"});
    glUseProgram(applyReflections);
    glUniform1i(glGetUniformLocation(applyReflections, "reflectionTexture"), 0);
    glUniform4fv(glGetUniformLocation(applyReflections, "screenSize"), 1, screen);
    const GLuint final = LinkProgram(kQuadVertex, kDeferredFinalFragment, {"corner"});
    glUseProgram(final);
    glUniform1i(glGetUniformLocation(final, "lightTexture"), 0);
    glUniform4fv(glGetUniformLocation(final, "screenSize"), 1, screen);
    const GLuint textured = LinkProgram(kLevelVertex, kLevelFragment, {"clip", "texcoord"});
    const float quad[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    GLuint quadBuffer = 0, quadArray = 0;
    glGenBuffers(1, &quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glGenVertexArrays(1, &quadArray);
    glBindVertexArray(quadArray);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    const GLfloat noColour[4] = {0, 0, 0, 0}, noLight[4] = {1, 1, 1, 1};

    for (auto _ : state)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            // The G-buffer fill, marking drawn pixels in the stencil.
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
            for (GLint i = 0; i < 3; ++i)
                glClearBufferfv(GL_COLOR, i, noColour);
            glClearBufferfv(GL_COLOR, 3, noLight);
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_ALWAYS, 0xC0, 0xFF);
            glStencilMask(0xCF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            glUseProgram(fill);
            glBindVertexArray(arrays[1]);
            for (size_t i = 0; i < recipe.lit.size(); ++i)
            {
                glUniform4fv(fillColor, 1, recipe.lit[i].color);
                glDrawArrays(GL_TRIANGLES, litRanges[i].first, litRanges[i].second);
            }
            // The depth the lights read.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[2]);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
            // The sky's reflection where pixels were drawn.
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[3]);
            glClearBufferfv(GL_COLOR, 0, noColour);
            glDepthMask(GL_FALSE);
            glDisable(GL_DEPTH_TEST);
            glStencilMask(0);
            glStencilFunc(GL_EQUAL, 0x80, 0x80);
            glUseProgram(reflect);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, depthTexture);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, gbuffer[1]);
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, gbuffer[2]);
            glActiveTexture(GL_TEXTURE3);
            glBindTexture(GL_TEXTURE_CUBE_MAP, skyCube);
            glBindVertexArray(quadArray);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            // The lights, multiplied into the encoded lighting target where pixels were drawn.
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
            glEnable(GL_BLEND);
            glBlendFunc(GL_DST_COLOR, GL_ZERO);
            glUseProgram(light);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, gbuffer[0]);
            glActiveTexture(GL_TEXTURE0);
            glUniform4fv(lightPosition, 1, lamp);
            glUniform3fv(lightColor, 1, lights.lampColor);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glUniform4fv(lightPosition, 1, sun);
            glUniform3fv(lightColor, 1, lights.sunColor);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            // The reflections added to the light, over the whole target.
            glDisable(GL_STENCIL_TEST);
            glUseProgram(applyReflections);
            glBindTexture(GL_TEXTURE_2D, reflectionTexture);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glEnable(GL_STENCIL_TEST);
            // The composition into the frame where pixels were drawn.
            glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
            glDisable(GL_BLEND);
            glUseProgram(final);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, gbuffer[3]);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glDisable(GL_STENCIL_TEST);
            glEnable(GL_DEPTH_TEST);
            // The frame's other draws.
            glUseProgram(textured);
            glBindVertexArray(arrays[0]);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            for (size_t i = 0; i < recipe.draws.size(); ++i)
            {
                const FrameDraw& draw = recipe.draws[i];
                if (draw.blend)
                    glEnable(GL_BLEND);
                else
                    glDisable(GL_BLEND);
                glDepthMask(draw.blend ? GL_FALSE : GL_TRUE);
                glBindTexture(GL_TEXTURE_2D, textures[size_t(draw.texture)]);
                glDrawArrays(GL_TRIANGLES, flatRanges[i].first, flatRanges[i].second);
            }
            glFlush();
        }
        glFinish();
    }
    state.counters["draws/frame"] = double(recipe.draws.size() + recipe.lit.size() + 5);
    state.counters["lit/frame"] = double(recipe.lit.size());
    state.SetItemsProcessed(state.iterations() * frames);

    glBindVertexArray(0);
    glDeleteVertexArrays(2, arrays);
    glDeleteVertexArrays(1, &quadArray);
    glDeleteBuffers(1, &quadBuffer);
    glDeleteFramebuffers(4, framebuffers);
    glDeleteTextures(4, gbuffer);
    glDeleteTextures(1, &depthTexture);
    glDeleteTextures(1, &reflectionTexture);
    glDeleteTextures(1, &skyCube);
    for (GLuint program : {fill, light, reflect, applyReflections, final, textured})
        glDeleteProgram(program);
    glDeleteBuffers(2, buffers);
    glDeleteTextures(GLsizei(textures.size()), textures.data());
    target.reset();
    plat::SetCurrentGLESContext(previous);
}

void Frames_DeferredRawGL(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.drawsPerFrame == 0)
        return state.SkipWithError("no player");
    const char* failed = nullptr;
    if (!s_DeferredScene.captured)
    {
        failed = EnterDeferredTestScene(player);
        if (failed == nullptr && !player.harness->Frames(kFrames))
            failed = "the player ended";
        if (failed == nullptr)
            failed = CaptureDeferredScene();
        LeaveDeferredTestScene();
    }
    if (failed != nullptr)
        return state.SkipWithError(failed);
    DrawDeferredFrames(state, s_DeferredScene.recipe, kFrames);
}

// The Metal player's child process: the level in play, then its frames timed; the seconds go
// to the result file. Behind the client the render thread has presented every frame when the
// time is taken.
int RunMetalPlayerChild(bool client, const char* resultPath)
{
    SetRequestedGfxThreadingMode(client ? kGfxThreadingModeThreaded : kGfxThreadingModeDirect);
    s_Player = std::make_unique<Player>();
    s_Player->metal = true;
    const char* failed = s_Player->Boot() ? nullptr : "the player did not start on the Metal device";
    if (failed == nullptr && (GetGfxThreadingMode() == kGfxThreadingModeThreaded) != client)
        failed = "the player did not run in the asked threading mode";
    if (failed == nullptr)
        failed = EnterLevelInPlay(*s_Player);
    double seconds = 0;
    if (failed == nullptr)
    {
        GetGfxDevice().FinishRenderingAndWait();
        const auto start = std::chrono::steady_clock::now();
        if (!s_Player->harness->Frames(kLevelFrames))
            failed = "the player ended";
        GetGfxDevice().FinishRenderingAndWait();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::ofstream result(resultPath, std::ios::trunc);
    if (failed != nullptr)
        result << "error " << failed << "\n";
    else
        result << "seconds " << seconds << "\n";
    result.close();
    s_Player.reset();
    return failed == nullptr ? 0 : 1;
}

// The processors this process may run on; the client's render thread wants a second one.
int AllowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
}

const char* s_ProgramPath = nullptr;

void Frames_MetalPlayer(benchmark::State& state, bool client)
{
    char resultPath[] = "/tmp/FrameBench-metal-XXXXXX";
    const int descriptor = mkstemp(resultPath);
    if (descriptor < 0)
        return state.SkipWithError("no result file");
    close(descriptor);
    for (auto _ : state)
    {
        char child[] = "--metal-player-child";
        char mode[16];
        std::snprintf(mode, sizeof(mode), "%s", client ? "client" : "direct");
        char* const arguments[] = {const_cast<char*>(s_ProgramPath), child, mode, resultPath, nullptr};
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, s_ProgramPath, nullptr, nullptr, arguments, environ) != 0 || waitpid(pid, &status, 0) != pid)
        {
            unlink(resultPath);
            return state.SkipWithError("the player's process did not start");
        }
        std::ifstream result(resultPath);
        std::string word;
        double seconds = 0;
        result >> word;
        if (word != "seconds" || !(result >> seconds) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            std::getline(result, word);
            unlink(resultPath);
            static std::string reason;
            reason = "the Metal player failed:" + word;
            return state.SkipWithError(reason.c_str());
        }
        state.SetIterationTime(seconds);
    }
    unlink(resultPath);
    state.SetItemsProcessed(state.iterations() * kLevelFrames);
}

void Frames_MetalClientPlayer(benchmark::State& state)
{
    Frames_MetalPlayer(state, true);
}

void Frames_MetalDirectPlayer(benchmark::State& state)
{
    Frames_MetalPlayer(state, false);
}

// The software rasterizer shares the machine: the best of a few repetitions is compared, the
// repetitions of every case interleaved so that each side sees the machine's busy spells alike.
BENCHMARK(Frames_Player)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(7));
BENCHMARK(Frames_RawGL)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(7));

BENCHMARK(Frames_LevelPlayer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(7));
BENCHMARK(Frames_LevelRawGL)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(7));

BENCHMARK(Frames_LitPlayer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(7));
BENCHMARK(Frames_LitRawGL)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(7));

BENCHMARK(Frames_ShadowPlayer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(7));
BENCHMARK(Frames_ShadowRawGL)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(7));

BENCHMARK(Frames_DeferredPlayer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(7));
BENCHMARK(Frames_DeferredRawGL)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(7));

BENCHMARK(Frames_MetalClientPlayer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(BenchRepetitions(3));
BENCHMARK(Frames_MetalDirectPlayer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(BenchRepetitions(3));

class RatioReporter : public BestTimeReporter
{
public:
    void PrintEpisodeRatios() const
    {
        double worst = 0, worstSame = 0;
        const EpisodeCase* worstCase = nullptr;
        const EpisodeCase* worstSameCase = nullptr;
        if (!s_EpisodeCases.empty())
            std::printf("\n%d frames of each level of the first episode at %dx%d, its build screen and a run of its stored solution:\n", kEpisodeFrames, ThePlayer().width,
                ThePlayer().height);
        for (const auto& which : s_EpisodeCases)
        {
            const double player = Seconds(which->name + "_Player");
            const double raw = Seconds(which->name + "_RawGL");
            const double same = Seconds(which->name + "_SamePictureGL");
            if (player <= 0 || raw <= 0)
            {
                std::printf("%s: did not run\n", which->name.c_str());
                continue;
            }
            std::printf("%s: %d draws, %d quads (raw GL: %zu draws): player %.1f frames/s, raw GL %.1f frames/s, %.2fx\n", which->name.c_str(),
                which->captured.playerDraws, which->captured.recipe.quads, which->captured.recipe.draws.size(), kEpisodeFrames / player, kEpisodeFrames / raw, player / raw);
            if (player / raw > worst)
                worst = player / raw, worstCase = which.get();
            if (same <= 0)
                continue;
            // The texture-only program's picture is not the player's (its textures are
            // patterns where the player freed their pixels); this one's is.
            const auto [differ, most] = PictureDifference(which->replayPicture, which->replay.picture);
            std::printf("  the same picture by raw GL with the player's shaders: %zu draws, %.1f frames/s, %.2fx; %zu of %d pixels differ from the player's (by at most %d)%s%s\n",
                which->replay.draws.size(), kEpisodeFrames / same, player / same, differ, which->replay.width * which->replay.height, most,
                which->replay.unsupported.empty() ? "" : "; not replayed faithfully: ", which->replay.unsupported.c_str());
            std::printf("  the player's GL calls in that frame: %llu, of them %llu clears and %llu buffer maps\n", static_cast<unsigned long long>(which->replay.playerCalls),
                static_cast<unsigned long long>(which->replay.playerClears), static_cast<unsigned long long>(which->replay.playerBufferMaps));
            if (player / same > worstSame)
                worstSame = player / same, worstSameCase = which.get();
        }
        if (worstSameCase != nullptr)
            std::printf("worst level player / raw GL time, the same picture with the player's shaders: %.2fx (%s; goal: each at most 1.5x)\n", worstSame,
                worstSameCase->name.c_str());
        if (worstCase != nullptr)
            std::printf("worst level player / raw GL time%s: %.2fx (%s%s)\n", worstSameCase != nullptr ? ", the texture-only program" : "", worst,
                worstCase->name.c_str(), worstSameCase != nullptr ? "" : "; goal: each at most 1.5x");
    }

    void PrintLitRatio() const
    {
        const double lit = Seconds("Frames_LitPlayer");
        const double litRaw = Seconds("Frames_LitRawGL");
        if (lit <= 0 || litRaw <= 0)
            return;
        std::printf("\n%d frames of the lit test scene (a sun and a point lamp) at %dx%d, %d draws each, %zu lit renderers: player %.1f frames/s, raw GL %.1f frames/s\n",
            kFrames, ThePlayer().width, ThePlayer().height, s_LitScene.playerDraws, s_LitScene.recipe.lit.size(), kFrames / lit, kFrames / litRaw);
        std::printf("lit player / raw GL time: %.2fx (goal: at most 1.5x; the raw program drew each lit renderer twice, base and lamp, and %zu other draws)\n",
            lit / litRaw, s_LitScene.recipe.draws.size());
    }

    void PrintShadowRatio() const
    {
        const double shadowed = Seconds("Frames_ShadowPlayer");
        const double raw = Seconds("Frames_ShadowRawGL");
        if (shadowed <= 0 || raw <= 0)
            return;
        std::printf("\n%d frames of the test scene under a shadowed sun at %dx%d, %d draws each, %zu lit renderers, a %d x %d shadow map: player %.1f frames/s, raw GL %.1f frames/s\n",
            kFrames, ThePlayer().width, ThePlayer().height, s_ShadowScene.playerDraws, s_ShadowScene.recipe.lit.size(), s_ShadowScene.recipe.lights.shadowMapSize,
            s_ShadowScene.recipe.lights.shadowMapSize, kFrames / shadowed, kFrames / raw);
        std::printf("shadowed player / raw GL time: %.2fx (goal: at most 1.4x; the raw program drew each lit renderer into the map and then shadowed, and %zu other draws)\n",
            shadowed / raw, s_ShadowScene.recipe.draws.size());
    }

    void PrintDeferredRatio() const
    {
        const double deferred = Seconds("Frames_DeferredPlayer");
        const double raw = Seconds("Frames_DeferredRawGL");
        if (deferred <= 0 || raw <= 0)
            return;
        std::printf("\n%d frames of the lit test scene shaded deferred (a sun and a point lamp over a four-target G-buffer) at %dx%d, %d draws each, %zu lit renderers: player %.1f frames/s, raw GL %.1f frames/s\n",
            kFrames, ThePlayer().width, ThePlayer().height, s_DeferredScene.playerDraws, s_DeferredScene.recipe.lit.size(), kFrames / deferred, kFrames / raw);
        std::printf("deferred player / raw GL time: %.2fx (goal: at most 1.5x; the raw program filled the G-buffer once per lit renderer, drew the sky's reflection, both lights, the reflections and the composition as full-screen passes, and %zu other draws)\n",
            deferred / raw, s_DeferredScene.recipe.draws.size());
    }

    void PrintClientRatio() const
    {
        const double client = Seconds("Frames_MetalClientPlayer");
        const double direct = Seconds("Frames_MetalDirectPlayer");
        if (client <= 0 || direct <= 0)
            return;
        std::printf("\n%d frames of %s in play on the Metal device: behind the device client with its render thread %.1f frames/s, "
                    "the device directly %.1f frames/s\n",
            kLevelFrames, Manifest::Level::kSceneName, kLevelFrames / client, kLevelFrames / direct);
        std::printf("client / direct time: %.2fx (goal: at most 1.0x)\n", client / direct);
        if (AllowedProcessors() < 2)
            std::printf("(one processor here: the render thread shared the main thread's)\n");
    }

    void PrintRatios() const
    {
        const double player = Seconds("Frames_Player");
        const double raw = Seconds("Frames_RawGL");
        if (player <= 0 || raw <= 0)
            return;
        std::printf("\n%d frames of the test scene at %dx%d, %d draws each: player %.1f frames/s, raw GL %.1f frames/s\n", kFrames,
            ThePlayer().width, ThePlayer().height, ThePlayer().drawsPerFrame, kFrames / player, kFrames / raw);
        std::printf("player / raw GL time: %.2fx (goal: at most 1.5x; the raw program drew its %d quads in %zu draws of %zu textures)\n", player / raw,
            s_TestScene.recipe.quads, s_TestScene.recipe.draws.size(), s_TestScene.recipe.textures.size());
        if (s_TestScene.recipe.others > 0)
            std::printf("(%d enabled renderers of other kinds in the test scene are not in the raw program)\n", s_TestScene.recipe.others);
        const double level = Seconds("Frames_LevelPlayer");
        const double levelRaw = Seconds("Frames_LevelRawGL");
        if (level <= 0 || levelRaw <= 0)
            return;
        std::printf("\n%d frames of %s in play at %dx%d, %d draws and %d quads each (raw GL: %zu draws of %zu textures): player %.1f frames/s, raw GL %.1f frames/s\n",
            kLevelFrames, Manifest::Level::kSceneName, ThePlayer().width, ThePlayer().height, s_Level.playerDraws, s_Level.recipe.quads, s_Level.recipe.draws.size(),
            s_Level.recipe.textures.size(), kLevelFrames / level, kLevelFrames / levelRaw);
        std::printf("level player / raw GL time: %.2fx (goal: at most 1.5x)\n", level / levelRaw);
        std::printf("(of the quads, %d are particles of the level's dust)\n", s_Level.recipe.particles);
        if (s_Level.recipe.others > 0)
            std::printf("(%d enabled renderers of other kinds are not in the raw program)\n", s_Level.recipe.others);
    }
};
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--metal-player-child")
        return RunMetalPlayerChild(std::string(argv[2]) == "client", argv[3]);
    // The program itself, wherever the harness moves the working folder.
    static char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    s_ProgramPath = length > 0 ? (self[length] = 0, self) : argv[0];
    // One rasterizing thread, the caller: llvmpipe's own threads would share the pinned core
    // with it and time their switching on both sides.
    setenv("LP_NUM_THREADS", "0", 0);
    // Before the caller's flags, which may turn it off again.
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RegisterEpisodeCases();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (s_Player != nullptr)
        std::printf("\nthe player ran with %d job workers and %s on %d usable processors; the GL driver rasterized on the calling thread (LP_NUM_THREADS=%s)\n",
            GetJobQueueWorkerCount(), GetBackgroundJobQueue() != nullptr ? "one background worker" : "no background worker", AllowedProcessors(),
            std::getenv("LP_NUM_THREADS"));
    reporter.PrintRatios();
    reporter.PrintLitRatio();
    reporter.PrintShadowRatio();
    reporter.PrintDeferredRatio();
    reporter.PrintClientRatio();
    // Last, so that the worst level closes the run's output.
    reporter.PrintEpisodeRatios();
    std::fflush(stdout);
    s_Player.reset();
    return 0;
}
