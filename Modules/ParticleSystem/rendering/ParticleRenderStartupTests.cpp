// The player on the default data set draws particles through their renderers, read back from
// the presented frame in the main-road level: single billboards at their place and not behind
// the camera, the draw order of the sort modes, texture-sheet cells and flips, custom vertex
// streams, velocity-aligned quads, the same frame from the job queue and from the main thread,
// and the game's effect prefabs where their events happen. Runs in a process of its own (the
// engine starts once).
#include "Classes/ShellMain.h"
#include "Classes/ZizavAppController.h"
#include "Classes/SystemVersionFlags.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/engine/ParticleRendering.h"
#include "Modules/ParticleSystem/modules/ColorModules.h"
#include "Modules/ParticleSystem/modules/CustomDataModule.h"
#include "Modules/ParticleSystem/rendering/ParticleGeometry.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/rendering/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/rendering/ParticleVertexStreams.h"
#include "Modules/ParticleSystem/modules/TrailModule.h"
#include "Modules/ParticleSystem/ActiveParticleSystems.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/GameTesting.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/collectibles/LevelPickup.h"
#include "Scripts/Game/level/LevelSceneLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace particle_render_startup_tests
{
namespace
{
namespace Level = Manifest::Level;
namespace R = Manifest::ParticleRendering;

GameObject* FindRoot(const char* name)
{
    return frameprobe::FindSceneRoot(name);
}

// Colours as the frame packs them (RGBA, alpha in the low byte).
uint32_t Pixel(const float (&rgba)[4])
{
    return frameprobe::PackColour(rgba);
}

class Scene
{
public:
    Scene(plat::testing::LifecycleHarness& harness, Camera& camera)
        : m_Harness(harness), m_Camera(camera)
    {
        const Transform& eye = camera.GetGameObject().GetTransform();
        m_Eye = eye.GetPosition();
        m_Forward = eye.TransformDirection(Vector3f(0, 0, 1));
        m_Right = eye.TransformDirection(Vector3f(1, 0, 0));
        m_Up = eye.TransformDirection(Vector3f(0, 1, 0));
    }

    // A point d in front of the camera, offset in its screen plane.
    Vector3f At(float right, float up, float d) const { return m_Eye + m_Forward * d + m_Right * right + m_Up * up; }
    const Vector3f& Forward() const { return m_Forward; }

    // A paused system of n particles of size `size` at the position, drawn with the material.
    ParticleSystem& Emitter(const Vector3f& at, int n, float size, Material& material)
    {
        GameObject& object = CreateGameObjectWithComponents("ProbeParticles", "Transform", nullptr);
        object.GetTransform().SetPosition(at);
        auto& system = *static_cast<ParticleSystem*>(AddComponent(object, TypeOf<ParticleSystem>()));
        system.Stop(false, kStopEmittingAndClear);
        ParticleSystemMainSettings& settings = system.GetSettings();
        settings.moveWithTransform = kSimulationSpaceWorld;
        settings.looping = true;
        InitialModule& initial = system.GetModules().initial;
        initial.startLifetime.ResetToMode(kMMCScalar, 100.0f);
        initial.startSpeed.ResetToMode(kMMCScalar, 0.0f);
        initial.startSize.ResetToMode(kMMCScalar, size);
        initial.startRotation.ResetToMode(kMMCScalar, 0.0f);
        initial.gravityModifier.ResetToMode(kMMCScalar, 0.0f);
        system.GetModules().emission.rateOverTime.ResetToMode(kMMCScalar, 0.0f);
        system.Emit(n);
        auto& renderer = *FindParticleSystemRenderer(system);
        renderer.SetMaterialCount(2);
        renderer.SetMaterial(material.GetInstanceID(), 0);
        m_Objects.push_back(&object);
        return system;
    }
    static ParticleSystemRenderer& RendererOf(ParticleSystem& system) { return *FindParticleSystemRenderer(system); }

    static void Place(ParticleSystem& system, int i, const Vector3f& at, const float (&colour)[4], float age = 0.0f)
    {
        ParticleBuffer& p = system.GetParticles();
        for (int a = 0; a < 3; ++a)
            p.position[a][size_t(i)] = at[a];
        uint32_t packed = 0;
        for (int c = 3; c >= 0; --c)
            packed = (packed << 8) | uint32_t(std::lround(colour[c] * 255.0f));
        p.color[size_t(i)] = packed;
        p.agePercent[size_t(i)] = age;
    }

    bool Frame() { return m_Harness.Frames(1); }
    uint32_t PixelAt(const Vector3f& world) const { return frameprobe::PixelAt(plat::LastPresentedFrame(), m_Camera, world); }

    void Clear()
    {
        for (GameObject* object : m_Objects)
            DestroyGameObjectHierarchy(*object);
        m_Objects.clear();
    }

private:
    plat::testing::LifecycleHarness& m_Harness;
    Camera& m_Camera;
    Vector3f m_Eye, m_Forward, m_Right, m_Up;
    std::vector<GameObject*> m_Objects;
};

// Four by four texels, each its own colour: a 2 x 2 sheet of cells of 2 x 2 texels.
constexpr uint8_t kSheetTexel[16][3] = {{250, 10, 10}, {10, 250, 10}, {10, 10, 250}, {250, 250, 10}, {250, 10, 250}, {10, 250, 250}, {130, 60, 10},
    {60, 130, 10}, {10, 60, 130}, {130, 10, 60}, {60, 10, 130}, {200, 200, 200}, {90, 90, 90}, {250, 130, 60}, {60, 250, 130}, {130, 60, 250}};

uint32_t TexelPixel(int x, int y)
{
    const uint8_t* t = kSheetTexel[y * 4 + x];
    return (uint32_t(t[0]) << 24) | (uint32_t(t[1]) << 16) | (uint32_t(t[2]) << 8) | 255u;
}

Texture2D& SheetTexture()
{
    Texture2D& texture = *CreateObjectOfType<Texture2D>();
    EXPECT_TRUE(texture.InitTexture(4, 4, 4, 0, 1, 1, nullptr, 0));
    std::vector<ColorRGBA32> pixels;
    for (const uint8_t(&t)[3] : kSheetTexel)
        pixels.push_back(ColorRGBA32(t[0], t[1], t[2], 255));
    texture.SetPixels32(0, pixels.data(), 16);
    texture.GetSettings().m_FilterMode = 0;
    texture.Apply(false, false);
    return texture;
}

// Two by two white texels: the vertex colours alone.
Texture2D& WhiteTexture()
{
    Texture2D& texture = *CreateObjectOfType<Texture2D>();
    EXPECT_TRUE(texture.InitTexture(2, 2, 4, 0, 1, 1, nullptr, 0));
    const std::vector<ColorRGBA32> texels(4, ColorRGBA32(255, 255, 255, 255));
    texture.SetPixels32(0, texels.data(), 4);
    texture.Apply(false, false);
    return texture;
}

// Pixels of the screen square within `reach` of a point that differ between two frames.
int DifferingNear(const plat::CapturedFrame& a, const plat::CapturedFrame& b, const Camera& camera, const Vector3f& centre, float reach)
{
    const std::pair<int, int> low = frameprobe::FramePoint(a, camera, centre - Vector3f(reach, reach, 0));
    const std::pair<int, int> high = frameprobe::FramePoint(a, camera, centre + Vector3f(reach, reach, 0));
    int differing = 0;
    for (int y = std::min(low.second, high.second); y <= std::max(low.second, high.second); ++y)
        for (int x = std::min(low.first, high.first); x <= std::max(low.first, high.first); ++x)
            differing += a.Pixel(uint32_t(x), uint32_t(y)) != b.Pixel(uint32_t(x), uint32_t(y)) ? 1 : 0;
    return differing;
}

void SetEffectRenderers(GameObject& effect, bool enabled)
{
    Transform& root = effect.GetTransform();
    std::vector<Transform*> stack {&root};
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        if (auto* renderer = t->GetGameObject().QueryComponent<ParticleSystemRenderer>())
            renderer->SetEnabled(enabled);
        for (int i = 0; i < t->GetChildCount(); ++i)
            stack.push_back(&t->GetChild(i));
    }
}

// What every probe of the level's frame shares: the running player, the level, its camera,
// the level's particle materials and the frame before any probe drew.
struct LevelProbe
{
    plat::testing::LifecycleHarness& harness;
    Cobblecart::LevelManager* level;
    Camera& camera;
    Material* alpha;
    Material* additive;
    Scene& scene;
    const plat::CapturedFrame& baseline;
};

constexpr float kProbeRed[4] = {0.9f, 0.2f, 0.1f, 1.0f};
constexpr float kProbeBlue[4] = {0.1f, 0.3f, 0.9f, 1.0f};

// The level's alpha-blended particle shader over a plain white texture: a particle's colour as it is.
Material* PlainMaterial(const LevelProbe& probe)
{
    Material* plain = Material::CreateMaterial(probe.alpha->GetShader(), 0);
    plain->SetTexture(ShaderLab::GetPropertyID("_MainTex"), WhiteTexture().GetInstanceID());
    return plain;
}

// One red particle of the given lifetime at a point left of the view's middle, drawn plain.
ParticleSystem& PlainRedParticle(const LevelProbe& probe, const Vector3f& at, float lifetime)
{
    ParticleSystem& system = probe.scene.Emitter(at, 1, lifetime, *probe.alpha);
    Scene::RendererOf(system).SetMaterial(PlainMaterial(probe)->GetInstanceID(), 0);
    Scene::Place(system, 0, at, kProbeRed);
    return system;
}
// The soft sprite's centre, one unit across: drawn small, it samples a smaller mip level,
// whose centre texel is a little short of opaque (about 98.5%).
constexpr int kSoftCentre = 5;

// One billboard facing the camera: its colour at its centre, the background beside it.
void ProbeFacingBillboard(const LevelProbe& probe)
{
    Camera& camera = probe.camera;
    Material* alpha = probe.alpha;
    Scene& scene = probe.scene;
    const plat::CapturedFrame& baseline = probe.baseline;
    const float(&red)[4] = kProbeRed;
    const Vector3f at = scene.At(-2.0f, 3.0f, 5.0f);
    ParticleSystem& system = scene.Emitter(at, 1, 1.0f, *alpha);
    Scene::Place(system, 0, at, red);
    ASSERT_TRUE(scene.Frame());
    EXPECT_TRUE(frameprobe::NearPixel(Pixel(red), scene.PixelAt(at), kSoftCentre)) << frameprobe::PixelHex(scene.PixelAt(at));
    const Vector3f beside = at + Vector3f(0.8f, 0, 0);
    EXPECT_EQ(frameprobe::PixelAt(baseline, camera, beside), scene.PixelAt(beside));
    // Stretched, a particle at rest has no length: nothing is drawn where it is.
    Scene::RendererOf(system).SetRenderMode(ParticleSystemRenderer::kRenderStretch);
    ASSERT_TRUE(scene.Frame());
    EXPECT_EQ(frameprobe::PixelAt(baseline, camera, at), scene.PixelAt(at));
    Scene::RendererOf(system).SetRenderMode(ParticleSystemRenderer::kRenderBillboard);
    // Moved behind the camera (its emitter, and so its bounds, still in view): nothing.
    Scene::Place(system, 0, at - scene.Forward() * 12.0f, red);
    ASSERT_TRUE(scene.Frame());
    EXPECT_EQ(frameprobe::PixelAt(baseline, camera, at), scene.PixelAt(at));
    scene.Clear();
    ASSERT_TRUE(scene.Frame());
}

// Two overlapping particles: the one drawn last is on top; the sort modes choose it.
void ProbeSortModes(const LevelProbe& probe)
{
    Material* alpha = probe.alpha;
    Scene& scene = probe.scene;
    const float(&red)[4] = kProbeRed;
    const float(&blue)[4] = kProbeBlue;
    const Vector3f at = scene.At(2.0f, 3.0f, 5.0f);
    ParticleSystem& system = scene.Emitter(at, 2, 1.0f, *alpha);
    // Near and old first, far and young second.
    Scene::Place(system, 0, at - scene.Forward() * 0.5f, red, 80.0f);
    Scene::Place(system, 1, at + scene.Forward() * 0.5f, blue, 10.0f);
    ParticleSystemRenderer& renderer = Scene::RendererOf(system);
    struct
    {
        int mode;
        const float (*expected)[4];
    } const cases[] = {{ParticleSystemRenderer::kSortNone, &blue}, {ParticleSystemRenderer::kSortByDistance, &red},
        {ParticleSystemRenderer::kSortOldestInFront, &red}, {ParticleSystemRenderer::kSortYoungestInFront, &blue}};
    for (const auto& c : cases)
    {
        renderer.SetSortMode(c.mode);
        ASSERT_TRUE(scene.Frame());
        EXPECT_TRUE(frameprobe::NearPixel(Pixel(*c.expected), scene.PixelAt(at), kSoftCentre)) << c.mode << " " << frameprobe::PixelHex(scene.PixelAt(at));
    }
    scene.Clear();
}

// A 2 x 2 sheet: the particle's cell and its random flips choose the texels.
void ProbeSheetCells(const LevelProbe& probe)
{
    Material* alpha = probe.alpha;
    Scene& scene = probe.scene;
    Texture2D& texture = SheetTexture();
    Material* sheet = Material::CreateMaterial(alpha->GetShader(), 0);
    sheet->SetTexture(ShaderLab::GetPropertyID("_MainTex"), texture.GetInstanceID());
    const Vector3f at = scene.At(0.0f, 3.0f, 5.0f);
    ParticleSystem& system = scene.Emitter(at, 1, 2.0f, *sheet);
    const float white[4] = {1, 1, 1, 1};
    Scene::Place(system, 0, at, white);
    UVModule& uv = system.GetModules().uv;
    uv.enabled = 1;
    uv.tilesX = uv.tilesY = 2;
    // The frame is the start frame alone, whatever the particle's age.
    uv.frameOverTime.ResetToMode(kMMCScalar, 0.0f);
    struct
    {
        float startFrame, flipU, flipV;
        int cellX, cellY;
    } const cases[] = {{0.0f, 0, 0, 0, 2}, {0.5f, 0, 0, 0, 0}, {0.25f, 0, 0, 2, 2}, {0.0f, 1, 0, 0, 2}, {0.0f, 0, 1, 0, 2}};
    for (const auto& c : cases)
    {
        uv.startFrame.ResetToMode(kMMCScalar, c.startFrame);
        uv.flipU = c.flipU;
        uv.flipV = c.flipV;
        ASSERT_TRUE(scene.Frame());
        // Quarter points of the quad: left/right, upper/lower.
        for (int qx = 0; qx < 2; ++qx)
            for (int qy = 0; qy < 2; ++qy)
            {
                const Vector3f probe = at + Vector3f(qx == 0 ? -0.5f : 0.5f, qy == 0 ? 0.5f : -0.5f, 0);
                const int tx = c.cellX + (c.flipU > 0 ? 1 - qx : qx);
                const int ty = c.cellY + (c.flipV > 0 ? qy : 1 - qy);
                EXPECT_TRUE(frameprobe::NearPixel(TexelPixel(tx, ty), scene.PixelAt(probe), 3))
                    << c.startFrame << " flips " << c.flipU << c.flipV << " quarter " << qx << qy << " " << frameprobe::PixelHex(scene.PixelAt(probe));
            }
    }
    // Custom vertex streams in their own layouts draw the same cell.
    uv.startFrame.ResetToMode(kMMCScalar, 0.0f);
    uv.flipU = uv.flipV = 0.0f;
    const std::vector<std::vector<ParticleVertexStream>> lists = {{ParticleVertexStream::Position, ParticleVertexStream::Color, ParticleVertexStream::UV0},
        {ParticleVertexStream::Position, ParticleVertexStream::UV0, ParticleVertexStream::Color, ParticleVertexStream::NormalizedAge}, {ParticleVertexStream::Position, ParticleVertexStream::Normal, ParticleVertexStream::Color, ParticleVertexStream::UV0, ParticleVertexStream::Center}};
    for (const std::vector<ParticleVertexStream>& list : lists)
    {
        Scene::RendererOf(system).SetVertexStreams(list.data(), int(list.size()), true);
        ASSERT_TRUE(scene.Frame());
        EXPECT_TRUE(frameprobe::NearPixel(TexelPixel(0, 3), scene.PixelAt(at + Vector3f(-0.5f, 0.5f, 0)), 3)) << list.size();
        EXPECT_TRUE(frameprobe::NearPixel(TexelPixel(1, 2), scene.PixelAt(at + Vector3f(0.5f, -0.5f, 0)), 3)) << list.size();
    }
    // A value the stream writer fills reaches the shader where the layout puts it: custom data
    // as the first two floats of texcoord 0 picks one texel for the whole quad.
    CustomDataModule& data = system.GetModules().customData;
    data.enabled = true;
    data.mode[0] = CustomDataModule::kModeVector;
    data.vectorComponentCount[0] = 2;
    data.vectors[0][0].ResetToMode(kMMCScalar, 2.5f / 4.0f);
    data.vectors[0][1].ResetToMode(kMMCScalar, 1.5f / 4.0f);
    const std::vector<std::vector<ParticleVertexStream>> customLists = {{ParticleVertexStream::Position, ParticleVertexStream::Color, ParticleVertexStream::CustomData1XY},
        {ParticleVertexStream::Position, ParticleVertexStream::CustomData1XYZW, ParticleVertexStream::Color}};
    for (const std::vector<ParticleVertexStream>& list : customLists)
    {
        Scene::RendererOf(system).SetVertexStreams(list.data(), int(list.size()), true);
        ASSERT_TRUE(scene.Frame());
        for (const Vector3f corner : {Vector3f(-0.3f, 0.3f, 0), Vector3f(0.3f, -0.3f, 0)})
            EXPECT_TRUE(frameprobe::NearPixel(TexelPixel(2, 1), scene.PixelAt(at + corner), 3))
                << list.size() << " " << frameprobe::PixelHex(scene.PixelAt(at + corner));
    }
    scene.Clear();
}

// A ribbon joins two particles: half way between them its colour, beyond its width the
// level. Without the trail module the ribbon is gone.
void ProbeRibbon(const LevelProbe& probe)
{
    Camera& camera = probe.camera;
    Scene& scene = probe.scene;
    const plat::CapturedFrame& baseline = probe.baseline;
    const float(&blue)[4] = kProbeBlue;
    Material* plain = PlainMaterial(probe);
    const Vector3f left = scene.At(-2.5f, -2.0f, 5.0f), right = scene.At(2.5f, -2.0f, 5.0f);
    ParticleSystem& system = scene.Emitter(left, 2, 0.2f, *plain);
    Scene::Place(system, 0, left, blue, 50.0f);
    Scene::Place(system, 1, right, blue, 10.0f);
    TrailModule& trail = system.GetModules().trail;
    trail.enabled = true;
    trail.mode = TrailMode::Ribbon;
    trail.sizeAffectsWidth = false;
    trail.widthOverTrail.ResetToMode(kMMCScalar, 0.6f);
    ParticleSystemRenderer& renderer = Scene::RendererOf(system);
    renderer.SetMaterial(plain->GetInstanceID(), 1);
    ASSERT_TRUE(scene.Frame());
    const Vector3f middle = (left + right) * 0.5f;
    EXPECT_TRUE(frameprobe::NearPixel(Pixel(blue), scene.PixelAt(middle), 3)) << frameprobe::PixelHex(scene.PixelAt(middle));
    const Vector3f above = middle + (scene.At(0, 1, 5) - scene.At(0, 0, 5)) * 0.6f;
    EXPECT_EQ(frameprobe::PixelAt(baseline, camera, above), scene.PixelAt(above));
    trail.enabled = false;
    ASSERT_TRUE(scene.Frame());
    EXPECT_EQ(frameprobe::PixelAt(baseline, camera, middle), scene.PixelAt(middle));
    scene.Clear();
    ASSERT_TRUE(scene.Frame());
}

// A per-particle trail runs along the path its particle took: once the particle has moved
// on, the places it passed keep the trail's colour within the trail's width; ahead of the
// particle and beyond the width, the level. The colour over lifetime tints the particle
// and, inherited, its trail.
void ProbePerParticleTrail(const LevelProbe& probe)
{
    Camera& camera = probe.camera;
    Scene& scene = probe.scene;
    const plat::CapturedFrame& baseline = probe.baseline;
    const float(&red)[4] = kProbeRed;
    Material* plain = PlainMaterial(probe);
    const Vector3f start = scene.At(-2.5f, 1.0f, 5.0f);
    const Vector3f up = scene.At(0, 1, 5) - scene.At(0, 0, 5), right = scene.At(1, 0, 5) - scene.At(0, 0, 5);
    ParticleSystem& system = scene.Emitter(start, 0, 0.2f, *plain);
    TrailModule& trail = system.GetModules().trail;
    trail.enabled = true;
    trail.mode = TrailMode::PerParticle;
    trail.sizeAffectsWidth = false;
    trail.inheritParticleColor = true;
    trail.minVertexDistance = 0.05f;
    trail.widthOverTrail.ResetToMode(kMMCScalar, 0.4f);
    ColorModule& tint = system.GetModules().color;
    tint.enabled = true;
    const GradientColorKey keys[2] = {{ColorRGBAf(0.5f, 1.0f, 1.0f, 1.0f), 0.0f}, {ColorRGBAf(0.5f, 1.0f, 1.0f, 1.0f), 1.0f}};
    tint.gradient.AcquireMaxGradient().SetColorKeys(keys, 2);
    Scene::RendererOf(system).SetMaterial(plain->GetInstanceID(), 1);
    system.Emit(1);
    Scene::Place(system, 0, start, red);
    ParticleBuffer& p = system.GetParticles();
    for (int a = 0; a < 3; ++a)
        p.velocity[a][0] = right[a] * 2.0f;
    // A second of motion in fixed steps, without frames: the level's camera stays put.
    system.Simulate(1.0f, false, false, true);
    ASSERT_TRUE(scene.Frame());
    ASSERT_EQ(1u, system.GetParticles().Count());
    const Vector3f at(p.position[0][0], p.position[1][0], p.position[2][0]);
    ASSERT_NEAR(2.0f, Dot(at - start, right), 0.05f);
    ASSERT_GT(system.GetParticles().trails.count[0], 2u);
    const float tinted[4] = {red[0] * 0.5f, red[1], red[2], 1.0f};
    const Vector3f passed = start + right * 1.0f;
    EXPECT_TRUE(frameprobe::NearPixel(Pixel(tinted), scene.PixelAt(passed), 4)) << frameprobe::PixelHex(scene.PixelAt(passed));
    EXPECT_TRUE(frameprobe::NearPixel(Pixel(tinted), scene.PixelAt(at), 4)) << frameprobe::PixelHex(scene.PixelAt(at));
    EXPECT_EQ(frameprobe::PixelAt(baseline, camera, passed + up * 0.4f), scene.PixelAt(passed + up * 0.4f));
    EXPECT_EQ(frameprobe::PixelAt(baseline, camera, at + right * 0.8f), scene.PixelAt(at + right * 0.8f));
    scene.Clear();
    ASSERT_TRUE(scene.Frame());
}

// Stretched along its motion: a paused particle moving up streaks down to its tail, and
// stays as narrow as its size; facing the camera, it is a quad around itself again.
void ProbeStretched(const LevelProbe& probe)
{
    Camera& camera = probe.camera;
    Scene& scene = probe.scene;
    const plat::CapturedFrame& baseline = probe.baseline;
    const float(&red)[4] = kProbeRed;
    const Vector3f at = scene.At(-1.0f, 1.5f, 5.0f);
    ParticleSystem& system = PlainRedParticle(probe, at, 0.4f);
    ParticleSystemRenderer& renderer = Scene::RendererOf(system);
    const Vector3f up = scene.At(0, 1, 5) - scene.At(0, 0, 5), right = scene.At(1, 0, 5) - scene.At(0, 0, 5);
    ParticleBuffer& p = system.GetParticles();
    for (int a = 0; a < 3; ++a)
        p.velocity[a][0] = up[a] * 2.0f;
    system.Pause(false);
    renderer.SetRenderMode(ParticleSystemRenderer::kRenderStretch);
    // Half a second of motion plus twice the size: 1.8 units from the head to the tail.
    renderer.GetRenderSettingsWritable().m_VelocityScale = 0.5f;
    ASSERT_TRUE(scene.Frame());
    const Vector3f tailward = at - up * 1.5f;
    EXPECT_TRUE(frameprobe::NearPixel(Pixel(red), scene.PixelAt(tailward), 3)) << frameprobe::PixelHex(scene.PixelAt(tailward));
    EXPECT_EQ(frameprobe::PixelAt(baseline, camera, at - up * 2.1f), scene.PixelAt(at - up * 2.1f));
    EXPECT_EQ(frameprobe::PixelAt(baseline, camera, tailward + right * 0.4f), scene.PixelAt(tailward + right * 0.4f));
    renderer.SetRenderMode(ParticleSystemRenderer::kRenderBillboard);
    renderer.SetRenderAlignment(3);
    ASSERT_TRUE(scene.Frame());
    EXPECT_TRUE(frameprobe::NearPixel(Pixel(red), scene.PixelAt(at), 3)) << frameprobe::PixelHex(scene.PixelAt(at));
    EXPECT_EQ(frameprobe::PixelAt(baseline, camera, tailward), scene.PixelAt(tailward));
    scene.Clear();
    ASSERT_TRUE(scene.Frame());
}

// Upright, a vertical quad stands on the world's up axis and faces this camera, which has
// no pitch: its colour at its centre and within its half-height of 0.35 (0.7071 x half
// the size), the level beyond. Flat, a horizontal quad lies in the world's x-z plane and
// is seen almost edge-on: the level where the upright one was drawn above its centre.
void ProbeVerticalAndHorizontal(const LevelProbe& probe)
{
    Camera& camera = probe.camera;
    Scene& scene = probe.scene;
    const plat::CapturedFrame& baseline = probe.baseline;
    const float(&red)[4] = kProbeRed;
    const Vector3f at = scene.At(-1.0f, 1.5f, 5.0f);
    ParticleSystem& system = PlainRedParticle(probe, at, 1.0f);
    ParticleSystemRenderer& renderer = Scene::RendererOf(system);
    const Vector3f up = scene.At(0, 1, 5) - scene.At(0, 0, 5), right = scene.At(1, 0, 5) - scene.At(0, 0, 5);
    ASSERT_NEAR(1.0f, up.y, 1e-4f);
    renderer.SetRenderMode(ParticleSystemRenderer::kRenderVertical);
    ASSERT_TRUE(scene.Frame());
    for (const Vector3f& probe : {at, at + up * 0.3f, at - up * 0.3f, at + right * 0.3f})
        EXPECT_TRUE(frameprobe::NearPixel(Pixel(red), scene.PixelAt(probe), 3)) << frameprobe::PixelHex(scene.PixelAt(probe));
    for (const Vector3f& probe : {at + up * 0.45f, at + right * 0.45f})
        EXPECT_EQ(frameprobe::PixelAt(baseline, camera, probe), scene.PixelAt(probe));
    renderer.SetRenderMode(ParticleSystemRenderer::kRenderHorizontal);
    ASSERT_TRUE(scene.Frame());
    for (const Vector3f& probe : {at + up * 0.3f, at - up * 0.3f})
        EXPECT_EQ(frameprobe::PixelAt(baseline, camera, probe), scene.PixelAt(probe));
    scene.Clear();
    ASSERT_TRUE(scene.Frame());
}

// Aligned to its velocity, a quad lies across the particle's travel: coming at the camera
// it faces it (its colour half a unit's width to the side), moving to the right it is seen
// edge-on (the level there).
void ProbeVelocityAligned(const LevelProbe& probe)
{
    Camera& camera = probe.camera;
    Scene& scene = probe.scene;
    const plat::CapturedFrame& baseline = probe.baseline;
    const float(&red)[4] = kProbeRed;
    const Vector3f at = scene.At(-1.0f, 1.5f, 5.0f);
    ParticleSystem& system = PlainRedParticle(probe, at, 1.0f);
    ParticleSystemRenderer& renderer = Scene::RendererOf(system);
    const Vector3f right = scene.At(1, 0, 5) - scene.At(0, 0, 5);
    renderer.SetRenderAlignment(4);
    const auto travel = [&](const Vector3f& direction) {
        ParticleBuffer& p = system.GetParticles();
        for (int a = 0; a < 3; ++a)
            p.velocity[a][0] = direction[a] * 2.0f;
    };
    const Vector3f side = at + right * 0.3f;
    travel(-scene.Forward());
    ASSERT_TRUE(scene.Frame());
    EXPECT_TRUE(frameprobe::NearPixel(Pixel(red), scene.PixelAt(side), 3)) << frameprobe::PixelHex(scene.PixelAt(side));
    travel(right);
    ASSERT_TRUE(scene.Frame());
    EXPECT_EQ(frameprobe::PixelAt(baseline, camera, side), scene.PixelAt(side));
    scene.Clear();
    ASSERT_TRUE(scene.Frame());
}

// A mesh particle draws its mesh, a unit quad here, sized and placed by the particle: its
// colour at its centre and near its corners, the level beyond them.
void ProbeMeshParticle(const LevelProbe& probe)
{
    Camera& camera = probe.camera;
    Material* alpha = probe.alpha;
    Scene& scene = probe.scene;
    const plat::CapturedFrame& baseline = probe.baseline;
    const float(&red)[4] = kProbeRed;
    Mesh& quad = *CreateObjectOfType<Mesh>();
    const Vector3f corners[] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const uint32_t triangles[] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    quad.SetVertices(corners, 4);
    quad.SetTriangles(triangles, 12, 0, true);
    quad.SetIsReadable(true);
    const Vector3f at = scene.At(1.5f, -0.5f, 5.0f);
    ParticleSystem& system = scene.Emitter(at, 1, 1.5f, *alpha);
    Scene::Place(system, 0, at, red);
    ParticleSystemRenderer& renderer = Scene::RendererOf(system);
    renderer.SetRenderMode(ParticleSystemRenderer::kRenderMesh);
    renderer.SetMesh(0, quad.GetInstanceID());
    renderer.UpdateCachedMeshes();
    Material* plain = PlainMaterial(probe);
    renderer.SetMaterial(plain->GetInstanceID(), 0);
    ASSERT_TRUE(scene.Frame());
    const Vector3f right = scene.At(1, 0, 5) - scene.At(0, 0, 5), up = scene.At(0, 1, 5) - scene.At(0, 0, 5);
    for (const Vector3f& probe : {at, at + (right + up) * 0.6f, at - (right + up) * 0.6f})
        EXPECT_TRUE(frameprobe::NearPixel(Pixel(red), scene.PixelAt(probe), 3)) << frameprobe::PixelHex(scene.PixelAt(probe));
    const Vector3f beyond = at + right * 0.9f;
    EXPECT_EQ(frameprobe::PixelAt(baseline, camera, beyond), scene.PixelAt(beyond));

    // The same quad with 32-bit indices beside it, drawn in the same frame with the same
    // material: both copies reach the screen, each through indices of its own size.
    Mesh& wide = *CreateObjectOfType<Mesh>();
    wide.SetVertices(corners, 4);
    wide.SetIndexFormat(kIndexFormat32);
    wide.SetTriangles(triangles, 12, 0, true);
    wide.SetIsReadable(true);
    ASSERT_EQ(kIndexFormat32, wide.GetIndexFormat());
    const Vector3f besideAt = scene.At(-1.5f, -0.5f, 5.0f);
    ParticleSystem& beside = scene.Emitter(besideAt, 1, 1.5f, *alpha);
    Scene::Place(beside, 0, besideAt, red);
    ParticleSystemRenderer& besideRenderer = Scene::RendererOf(beside);
    besideRenderer.SetRenderMode(ParticleSystemRenderer::kRenderMesh);
    besideRenderer.SetMesh(0, wide.GetInstanceID());
    besideRenderer.UpdateCachedMeshes();
    besideRenderer.SetMaterial(plain->GetInstanceID(), 0);
    ASSERT_TRUE(scene.Frame());
    ASSERT_TRUE(GetGraphicsCaps().has32BitIndexBuffer);
    for (const Vector3f& probe : {at, besideAt, besideAt + (right + up) * 0.6f, besideAt - (right + up) * 0.6f})
        EXPECT_TRUE(frameprobe::NearPixel(Pixel(red), scene.PixelAt(probe), 3)) << frameprobe::PixelHex(scene.PixelAt(probe));
    EXPECT_EQ(frameprobe::PixelAt(baseline, camera, besideAt + right * 0.9f), scene.PixelAt(besideAt + right * 0.9f));
    scene.Clear();
    ASSERT_TRUE(scene.Frame());
}

// Many systems: the frame written by the job queue's workers equals the main thread's.
void ProbeJobQueueFrame(const LevelProbe& probe)
{
    Material* alpha = probe.alpha;
    Material* additive = probe.additive;
    Scene& scene = probe.scene;
    const plat::CapturedFrame& baseline = probe.baseline;
    ASSERT_GT(GetJobQueueWorkerCount(), 1);
    for (int s = 0; s < 12; ++s)
    {
        const Vector3f at = scene.At(-5.0f + float(s), 1.0f + 0.3f * float(s % 3), 6.0f);
        ParticleSystem& system = scene.Emitter(at, 9, 0.6f, s % 2 == 0 ? *alpha : *additive);
        for (int i = 0; i < 9; ++i)
        {
            const float colour[4] = {0.1f * float(i), 0.5f, 1.0f - 0.1f * float(i), 0.8f};
            Scene::Place(system, i, at + Vector3f(0.2f * float(i % 3), 0.2f * float(i / 3), 0.05f * float(i)), colour, float(10 * i));
        }
        Scene::RendererOf(system).SetSortMode(s % 4);
    }
    ASSERT_TRUE(scene.Frame());
    const plat::CapturedFrame onJobs = plat::LastPresentedFrame();
    SetParticleGeometryOnMainThread(true);
    ASSERT_TRUE(scene.Frame());
    const plat::CapturedFrame onMain = plat::LastPresentedFrame();
    SetParticleGeometryOnMainThread(false);
    ASSERT_EQ(onJobs.width, onMain.width);
    int differing = 0, drawn = 0;
    for (uint32_t y = 0; y < onJobs.height; ++y)
        for (uint32_t x = 0; x < onJobs.width; ++x)
        {
            differing += onJobs.Pixel(x, y) != onMain.Pixel(x, y) ? 1 : 0;
            drawn += onJobs.Pixel(x, y) != baseline.Pixel(x, y) ? 1 : 0;
        }
    EXPECT_EQ(0, differing);
    EXPECT_GT(drawn, 100);
    scene.Clear();
    ASSERT_TRUE(scene.Frame());
}

// Unseen, a system whose particles need no stepping sleeps off the active list; seen
// again, it catches up the time it missed. A non-looping one that would have died
// meanwhile reports that it stopped, and is emptied when seen.
void ProbeSleepingSystems(const LevelProbe& probe)
{
    plat::testing::LifecycleHarness& harness = probe.harness;
    Material* alpha = probe.alpha;
    Scene& scene = probe.scene;
    const auto make = [&](const char* name, bool looping) -> ParticleSystem& {
        GameObject& object = CreateGameObjectWithComponents(name, "Transform", nullptr);
        object.GetTransform().SetPosition(scene.At(looping ? -1.0f : 1.0f, 0.0f, 6.0f));
        auto& system = *static_cast<ParticleSystem*>(AddComponent(object, TypeOf<ParticleSystem>()));
        system.Stop(false, kStopEmittingAndClear);
        ParticleSystemMainSettings& settings = system.GetSettings();
        settings.autoRandomSeed = false;
        settings.looping = looping;
        settings.lengthInSec = looping ? 5.0f : 0.2f;
        ParticleSystemModuleBlock& modules = system.GetModules();
        modules.initial.startLifetime.ResetToMode(kMMCScalar, looping ? 100.0f : 0.3f);
        modules.initial.startSpeed.ResetToMode(kMMCScalar, 0.0f);
        modules.initial.gravityModifier.ResetToMode(kMMCScalar, 0.0f);
        modules.emission.rateOverTime.ResetToMode(kMMCScalar, 20.0f);
        modules.shape.enabled = false;
        FindParticleSystemRenderer(system)->SetMaterial(alpha->GetInstanceID(), 0);
        system.Play(false);
        return system;
    };
    ParticleSystem* sleeper = nullptr;
    ParticleSystem* brief = nullptr;
    double started = 0.0;
    ASSERT_TRUE(harness.Step([&] {
        sleeper = &make("SleepingParticles", true);
        brief = &make("BriefParticles", false);
        started = GetTimeManager().GetCurTime();
    }));
    ASSERT_TRUE(harness.Frames(5));
    const auto due = [&] { return 20.0 * (GetTimeManager().GetCurTime() - started); };
    EXPECT_FALSE(sleeper->IsCulled());
    EXPECT_NEAR(due(), double(sleeper->GetParticleCount()), 2.0);
    const int awake = static_cast<int>(particlesystem_internal::ActiveParticleSystems::Get().systems.size());
    Transform& sleeperAt = sleeper->GetGameObject().GetTransform();
    const Vector3f inView = sleeperAt.GetPosition();
    ASSERT_TRUE(harness.Step([&] {
        sleeperAt.SetPosition(inView - scene.Forward() * 20.0f);
        brief->GetGameObject().GetTransform().SetPosition(brief->GetGameObject().GetTransform().GetPosition() - scene.Forward() * 20.0f);
    }));
    ASSERT_TRUE(harness.Frames(3));
    EXPECT_TRUE(sleeper->IsCulled());
    EXPECT_TRUE(brief->IsCulled());
    EXPECT_EQ(awake - 2, static_cast<int>(particlesystem_internal::ActiveParticleSystems::Get().systems.size()));
    const int asleep = sleeper->GetParticleCount();
    ASSERT_TRUE(harness.Frames(40));
    EXPECT_EQ(asleep, sleeper->GetParticleCount());
    EXPECT_TRUE(sleeper->IsPlaying());
    // 0.2 s of emission and 0.3 s of life are long over.
    EXPECT_FALSE(brief->IsPlaying());
    ASSERT_TRUE(harness.Step([&] {
        sleeperAt.SetPosition(inView);
        brief->GetGameObject().GetTransform().SetPosition(scene.At(1.0f, 0.0f, 6.0f));
    }));
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_FALSE(sleeper->IsCulled());
    EXPECT_NEAR(due(), double(sleeper->GetParticleCount()), 2.0);
    EXPECT_GT(sleeper->GetParticleCount(), asleep + 10);
    EXPECT_FALSE(brief->IsCulled());
    EXPECT_TRUE(brief->IsStopped());
    EXPECT_EQ(0, brief->GetParticleCount());
    ASSERT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(sleeper->GetGameObject());
        DestroyGameObjectHierarchy(brief->GetGameObject());
    }));
    ASSERT_TRUE(scene.Frame());
}

// Behind the camera but aimed the way it looks, a system whose particles need no stepping
// stays awake: its box reaches as far as its particles can fly, thrown by their start speed or
// pushed by a force over their lifetime, so they are drawn once they come into the view.
void ProbeSystemAimedIntoView(const LevelProbe& probe)
{
    plat::testing::LifecycleHarness& harness = probe.harness;
    Scene& scene = probe.scene;
    const auto make = [&](const char* name, float right, float speed, float force) -> ParticleSystem& {
        GameObject& object = CreateGameObjectWithComponents(name, "Transform", nullptr);
        object.GetTransform().SetPosition(scene.At(right, 0.0f, -14.0f));
        object.GetTransform().SetRotation(probe.camera.GetGameObject().GetTransform().GetRotation());
        auto& system = *static_cast<ParticleSystem*>(AddComponent(object, TypeOf<ParticleSystem>()));
        system.Stop(false, kStopEmittingAndClear);
        system.GetSettings().autoRandomSeed = false;
        ParticleSystemModuleBlock& modules = system.GetModules();
        modules.initial.startLifetime.ResetToMode(kMMCScalar, 5.0f);
        modules.initial.startSpeed.ResetToMode(kMMCScalar, speed);
        modules.initial.startSize.ResetToMode(kMMCScalar, 1.0f);
        modules.initial.gravityModifier.ResetToMode(kMMCScalar, 0.0f);
        modules.emission.rateOverTime.ResetToMode(kMMCScalar, 20.0f);
        modules.shape.enabled = false;
        modules.force.enabled = force != 0.0f;
        modules.force.z.ResetToMode(kMMCScalar, force);
        FindParticleSystemRenderer(system)->SetMaterial(probe.alpha->GetInstanceID(), 0);
        system.Play(false);
        return system;
    };
    ParticleSystem* thrown = nullptr;
    ParticleSystem* pushed = nullptr;
    double started = 0.0;
    ASSERT_TRUE(harness.Step([&] {
        thrown = &make("ThrownParticles", -1.0f, 10.0f, 0.0f);
        pushed = &make("PushedParticles", 1.0f, 0.0f, 10.0f);
        // A reach of 45 units: the box stays within the camera's cull distance.
        pushed->GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 3.0f);
        started = GetTimeManager().GetCurTime();
    }));
    for (ParticleSystem* system : {thrown, pushed})
        ASSERT_TRUE(system->GetPlayback().proceduralOk);
    ASSERT_TRUE(harness.Frames(5));
    EXPECT_FALSE(thrown->IsCulled());
    EXPECT_FALSE(pushed->IsCulled());
    // Two seconds on, the first particles have gone 20 units, into the view.
    while (GetTimeManager().GetCurTime() - started < 2.0)
        ASSERT_TRUE(harness.Frames(1));
    float farthest[2] = {0.0f, 0.0f};
    for (int k = 0; k < 2; ++k)
    {
        ParticleSystem* system = k == 0 ? thrown : pushed;
        const char* name = system->GetGameObject().GetName();
        EXPECT_FALSE(system->IsCulled()) << name;
        EXPECT_NEAR(20.0 * (GetTimeManager().GetCurTime() - started), double(system->GetParticleCount()), 2.0) << name;
        const ParticleBuffer& p = system->GetParticles();
        for (size_t i = 0; i < p.Count(); ++i)
            farthest[k] = std::max(farthest[k], p.position[2][i]);
        EXPECT_GT(farthest[k], 18.0f) << name;
    }
    // The frame drawn after that update shows the leading particle of each.
    for (int k = 0; k < 2; ++k)
    {
        const Vector3f seen = scene.At(k == 0 ? -1.0f : 1.0f, 0.0f, -14.0f + farthest[k]);
        EXPECT_NE(frameprobe::PixelAt(probe.baseline, probe.camera, seen), scene.PixelAt(seen)) << k;
    }
    ASSERT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(thrown->GetGameObject());
        DestroyGameObjectHierarchy(pushed->GetGameObject());
    }));
    ASSERT_TRUE(scene.Frame());
}

// The game's effects where their events happen: the impact dust at the contact point,
// the pop and the pickup sparkle; their particles rise above the effect's own box.
void ProbeGameEffects(const LevelProbe& probe)
{
    Cobblecart::LevelManager* level = probe.level;
    Camera& camera = probe.camera;
    Scene& scene = probe.scene;
    Cobblecart::LevelPickup* pickup = ScriptOn<Cobblecart::LevelPickup>(static_cast<GameObject*>(Cobblecart::LevelSceneLayout::Of(level)->pickupObject->GetCachedPtr()));
    ASSERT_NE(nullptr, pickup);
    // The pop effect is the flow's catalogue's.
    ZizavEngine::GameObject* popEffect = Cobblecart::LevelFeedback::PopEffectPrefab();
    struct
    {
        const char* name;
        ZizavEngine::GameObject* prefab;
        float right;
    } const effects[] = {{"impact", Cobblecart::LevelFeedback::CatalogEffect(&Cobblecart::LevelCatalog::impactEffect), -3.0f}, {"pop", popEffect, 0.0f}, {"sparkle", pickup->effectPrefab, 3.0f}};
    for (const auto& e : effects)
    {
        ASSERT_NE(nullptr, e.prefab) << e.name;
        const Vector3f contact = scene.At(e.right, -1.0f, 8.0f);
        // A whole copy of the prefab, so its particles are drawn as the prefab holds them.
        auto* spawned = plat::do2rur::As<ZizavEngine::GameObject>(
            ZizavEngine::Object::Instantiate(e.prefab, ZizavEngine::Vector3 {contact.x, contact.y, contact.z}, ZizavEngine::QuaternionMath::get_identity()));
        ASSERT_NE(nullptr, spawned) << e.name;
        spawned->SetActive(true);
        GameObject& effect = *static_cast<GameObject*>(spawned->GetCachedPtr());
        if (e.prefab == popEffect)
        {
            // The script API reaches the spawned system: its lifetime and emission switch.
            Transform& holder = effect.GetTransform().GetChild(0);
            ParticleSystem* native = holder.GetGameObject().QueryComponent<ParticleSystem>();
            ASSERT_NE(nullptr, native);
            auto* script = static_cast<ZizavEngine::ParticleSystem*>(Scripting::ScriptingWrapperFor(native));
            script->set_startLifetime(0.45f);
            EXPECT_FLOAT_EQ(0.45f, script->get_startLifetime());
            ZizavEngine::ParticleSystem::EmissionModule emission = script->get_emission();
            emission.set_enabled(false);
            EXPECT_FALSE(native->GetModules().emission.enabled);
            emission.set_enabled(true);
            EXPECT_TRUE(native->GetModules().emission.enabled);
            // A constant rate is copied in; a negative one becomes 0.
            ZizavEngine::ParticleSystem::MinMaxCurve rate {};
            rate.Ctor(42.0f);
            emission.set_rateOverTime(rate);
            const MinMaxCurve& stored = native->GetModules().emission.rateOverTime;
            EXPECT_EQ(kMMCScalar, stored.minMaxState);
            EXPECT_FLOAT_EQ(42.0f, stored.scalar);
            rate.Ctor(-5.0f);
            emission.set_rateOverTime(rate);
            EXPECT_FLOAT_EQ(0.0f, stored.scalar);
            ZizavEngine::ParticleSystem::EmissionModule orphan {};
            EXPECT_ANY_THROW(orphan.set_enabled(false));
        }
        // Each frame with the particles against the next one without them: what differs
        // near the contact point is the particles.
        int differing = 0;
        for (int frame = 0; frame < 10 && differing < 8; ++frame)
        {
            SetEffectRenderers(effect, true);
            ASSERT_TRUE(scene.Frame());
            const plat::CapturedFrame with = plat::LastPresentedFrame();
            SetEffectRenderers(effect, false);
            ASSERT_TRUE(scene.Frame());
            differing = DifferingNear(with, plat::LastPresentedFrame(), camera, contact, 1.2f);
        }
        EXPECT_GE(differing, 8) << e.name;
        DestroyGameObjectHierarchy(effect);
        ASSERT_TRUE(scene.Frame());
    }
}

TEST(ParticleRenderStartup, ParticlesReachTheScreenInTheMainRoadLevel)
{
    char folder[] = "/tmp/cobble-particles-XXXXXX";
    const std::filesystem::path bundle = mkdtemp(folder);
    std::filesystem::copy(COBBLE_DEFAULT_DATA, bundle / "Data", std::filesystem::copy_options::recursive);
    SetPresentReadbackGLES(true);
    plat::testing::HarnessOptions options("ZizavAppController");
    options.bundlePath = bundle.string();
    {
        plat::testing::LifecycleHarness harness(options);
        RegisterShellClasses();
        ComputeSystemVersionFlags();
        ASSERT_TRUE(harness.Step([] {
            const char* argv[] = {"cobblecart"};
            EngineInitRuntime(1, argv);
            RegisterScriptModules();
            // The player leaves the job queue to its host: this one has four workers.
            if (GetJobQueueWorkerCount() == 0)
                CreateJobQueue("Zizav Job System", "Worker Thread", 4);
        }));
        ASSERT_TRUE(harness.Launch());
        ASSERT_TRUE(harness.BecomeActive());
        ASSERT_TRUE(harness.Frames(1));
        ASSERT_TRUE(harness.Step([] { ASSERT_NE(nullptr, GetSceneManager().LoadScene(EngineString(Level::kSceneName), -1, RuntimeSceneManager::kLoadSingle, false)); }));
        Cobblecart::LevelManager* level = nullptr;
        for (int frame = 0; frame < 300 && (level == nullptr || level->get_Contraption() == nullptr); ++frame)
        {
            ASSERT_TRUE(harness.Frames(1));
            level = ScriptOn<Cobblecart::LevelManager>(FindRoot(Level::kLevelObject));
        }
        ASSERT_NE(nullptr, level);
        ASSERT_TRUE(harness.Step([] { HoldScenesStill(); }));
        ASSERT_TRUE(harness.Frames(2));
        GameObject* eye = FindRoot(Level::kCamera);
        ASSERT_NE(nullptr, eye);
        Camera& camera = *eye->QueryComponent<Camera>();
        Material* alpha = frameprobe::FindMaterial(R::kAlphaBlendedMaterial);
        Material* additive = frameprobe::FindMaterial(R::kAdditiveMaterial);
        ASSERT_NE(nullptr, alpha);
        ASSERT_NE(nullptr, additive);
        Scene scene(harness, camera);
        const plat::CapturedFrame baseline = plat::LastPresentedFrame();
        const LevelProbe probe {harness, level, camera, alpha, additive, scene, baseline};
        ASSERT_NO_FATAL_FAILURE(ProbeFacingBillboard(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeSortModes(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeSheetCells(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeRibbon(probe));
        ASSERT_NO_FATAL_FAILURE(ProbePerParticleTrail(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeStretched(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeVerticalAndHorizontal(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeVelocityAligned(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeMeshParticle(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeJobQueueFrame(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeSleepingSystems(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeSystemAimedIntoView(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeGameEffects(probe));
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    std::filesystem::remove_all(bundle);
}
}
}
