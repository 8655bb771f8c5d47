// The player on the default data set draws line renderers, read back from the presented frame
// in the main-road level: a horizontal line one unit wide covers the rows it should and takes
// its gradient's colours at its ends, a local-space line follows its transform, the strip built
// on the job queue and on the main thread is the same, and a line of one point draws nothing.
// Runs in a process of its own (the engine starts once).
#include "Classes/ShellMain.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/engine/ParticleRendering.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/commands/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/PropertyBinding/GenericPropertyBinding.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/GameTesting.h"
#include "Scripts/Game/level/LevelManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace line_renderer_startup_tests
{
namespace
{
namespace Level = Manifest::Level;
namespace R = Manifest::ParticleRendering;

// Places lines relative to the level's camera and keeps track of their objects. The camera's pose
// is read once, in the constructor, so the camera must not move while the scene is in use. A probe
// ends with Clear, so that its lines do not show up in the next probe's frames.
class LineScene
{
public:
    LineScene(plat::testing::LifecycleHarness& harness, Camera& camera, Material& material)
        : m_Harness(harness), m_Camera(camera), m_Material(material)
    {
        const Transform& eye = camera.GetGameObject().GetTransform();
        m_Eye = eye.GetPosition();
        m_Forward = eye.TransformDirection(Vector3f(0, 0, 1));
        m_Right = eye.TransformDirection(Vector3f(1, 0, 0));
        m_Up = eye.TransformDirection(Vector3f(0, 1, 0));
    }

    // Measured in the camera's own axes: At(-3, 2, 6) is three units left of the eye, two above it
    // and six in front.
    Vector3f At(float right, float up, float d) const { return m_Eye + m_Forward * d + m_Right * right + m_Up * up; }
    const Vector3f& Right() const { return m_Right; }
    const Vector3f& Up() const { return m_Up; }

    // Makes a world-space line on an object of its own. Only the first three components of the
    // colours are used; both keys get alpha 1. The returned reference is good until Clear destroys
    // the object.
    LineRenderer& Line(const std::vector<Vector3f>& points, float width, const float (&start)[4], const float (&end)[4])
    {
        GameObject& object = CreateGameObjectWithComponents("ProbeLine", "Transform", nullptr);
        auto& line = *static_cast<LineRenderer*>(AddComponent(object, TypeOf<LineRenderer>()));
        line.SetMaterialCount(1);
        line.SetMaterial(m_Material.GetInstanceID(), 0);
        // The count has to be set before the points, since SetPosition refuses an index beyond it.
        line.SetPositionsCount(int(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            line.SetPosition(int(i), points[i]);
        LineParameters& p = line.GetParametersWritable();
        // The width goes into the multiplier and the curve keeps its default single key of 1, so
        // the line is `width` units wide along its whole length.
        p.widthMultiplier = width;
        const GradientColorKey colours[2] = {{ColorRGBAf(start[0], start[1], start[2], 1), 0.0f}, {ColorRGBAf(end[0], end[1], end[2], 1), 1.0f}};
        p.colorGradient.SetColorKeys(colours, 2);
        m_Objects.push_back(&object);
        return line;
    }

    bool Frame() { return m_Harness.Frames(1); }
    // Reads the frame presented last, so a change to a line shows here only after another call to
    // Frame.
    uint32_t PixelAt(const Vector3f& world) const { return frameprobe::PixelAt(plat::LastPresentedFrame(), m_Camera, world); }
    std::pair<int, int> Point(const Vector3f& world) const { return frameprobe::FramePoint(plat::LastPresentedFrame(), m_Camera, world); }

    void Clear()
    {
        // Destroying the objects does not touch the frame already presented; the lines are gone
        // from the next one. Emptying the list keeps a later Clear from destroying the same
        // objects again.
        for (GameObject* object : m_Objects)
            DestroyGameObjectHierarchy(*object);
        m_Objects.clear();
    }

private:
    plat::testing::LifecycleHarness& m_Harness;
    Camera& m_Camera;
    Material& m_Material;
    Vector3f m_Eye, m_Forward, m_Right, m_Up;
    std::vector<GameObject*> m_Objects;
};

// White texels let the probes compare pixels directly with the colours they gave the gradient.
Texture2D& WhiteTexture()
{
    Texture2D& texture = *CreateObjectOfType<Texture2D>();
    EXPECT_TRUE(texture.InitTexture(2, 2, 4, 0, 1, 1, nullptr, 0));
    const std::vector<ColorRGBA32> pixels(4, ColorRGBA32(255, 255, 255, 255));
    texture.SetPixels32(0, pixels.data(), 4);
    texture.Apply(false, false);
    return texture;
}

// Two texels side by side, red then blue, sampled without filtering.
Texture2D& RedBlueTexture()
{
    Texture2D& texture = *CreateObjectOfType<Texture2D>();
    EXPECT_TRUE(texture.InitTexture(2, 1, 4, 0, 1, 1, nullptr, 0));
    const ColorRGBA32 pixels[2] = {ColorRGBA32(230, 40, 20, 255), ColorRGBA32(20, 60, 230, 255)};
    texture.SetPixels32(0, pixels, 2);
    // With filtering, samples near the border between the texels would be a mix of red and blue,
    // and the probe expects one of the two exact colours.
    texture.GetSettings().m_FilterMode = 0;
    texture.Apply(false, false);
    return texture;
}

// What every probe of the level's frame shares: its camera, the level's alpha-blended
// material, the lines' scene and the frame before any probe drew.
struct LinesProbe
{
    Camera& camera;
    Material* alpha;
    LineScene& scene;
    // Pixels that a line must leave alone are compared with this frame for exact equality, which
    // works only while the level and the camera hold still.
    const plat::CapturedFrame& baseline;
};

constexpr float kProbeRed[4] = {0.9f, 0.2f, 0.1f, 1.0f};
constexpr float kProbeBlue[4] = {0.1f, 0.3f, 0.9f, 1.0f};
constexpr float kProbeGreen[4] = {0.2f, 0.8f, 0.2f, 1.0f};

// A horizontal world-space line one unit wide: the rows within half a unit of it take
// its colour, the rows beyond keep the level's; red at its left end, blue at its right.
void ProbeHorizontalLine(const LinesProbe& probe)
{
    LineScene& scene = probe.scene;
    const plat::CapturedFrame& baseline = probe.baseline;
    const float(&red)[4] = kProbeRed;
    const float(&blue)[4] = kProbeBlue;
    const Vector3f left = scene.At(-3.0f, 2.0f, 6.0f), right = scene.At(3.0f, 2.0f, 6.0f);
    scene.Line({left, right}, 1.0f, red, red);
    ASSERT_TRUE(scene.Frame());
    const Vector3f middle = (left + right) * 0.5f;
    // The strip's edges lie half a unit above and below the middle; projecting both gives the rows
    // it should cover. The later min and max make the check independent of whether rows count up
    // or down.
    const int top = scene.Point(middle + scene.Up() * 0.5f).second;
    const int bottom = scene.Point(middle - scene.Up() * 0.5f).second;
    const int x = scene.Point(middle).first;
    // A strip only a few rows high would leave the loop below with little or nothing to check.
    ASSERT_GT(std::abs(top - bottom), 6);
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    // The two edge rows themselves are skipped, since rounding decides whether they are covered.
    for (int y = std::min(top, bottom) + 1; y < std::max(top, bottom); ++y)
        EXPECT_TRUE(frameprobe::NearPixel(frameprobe::PackColour(red), frame.Pixel(uint32_t(x), uint32_t(y)), 3))
            << "row " << y << " " << frameprobe::PixelHex(frame.Pixel(uint32_t(x), uint32_t(y)));
    // Two rows past each edge the frame must match the baseline exactly, which catches a strip
    // that is too wide.
    for (int y : {std::min(top, bottom) - 2, std::max(top, bottom) + 2})
        EXPECT_EQ(baseline.Pixel(uint32_t(x), uint32_t(y)), frame.Pixel(uint32_t(x), uint32_t(y))) << "row " << y;
    scene.Clear();

    scene.Line({left, right}, 1.0f, red, blue);
    ASSERT_TRUE(scene.Frame());
    // The sample lies 0.05 units inside the end of a six-unit line, less than 1% along the
    // gradient. That shifts a channel by under 2 steps of 255, well within the tolerance of 12.
    EXPECT_TRUE(frameprobe::NearPixel(frameprobe::PackColour(red), scene.PixelAt(left + scene.Right() * 0.05f), 12))
        << frameprobe::PixelHex(scene.PixelAt(left + scene.Right() * 0.05f));
    EXPECT_TRUE(frameprobe::NearPixel(frameprobe::PackColour(blue), scene.PixelAt(right - scene.Right() * 0.05f), 12))
        << frameprobe::PixelHex(scene.PixelAt(right - scene.Right() * 0.05f));
    scene.Clear();
}

// An animation curve on "m_Parameters.widthMultiplier" reaches the line through its own
// binding: at half the width the rows a quarter unit off the line keep the level's colours.
void ProbeAnimatedWidth(const LinesProbe& probe)
{
    Camera& camera = probe.camera;
    LineScene& scene = probe.scene;
    const plat::CapturedFrame& baseline = probe.baseline;
    const float(&red)[4] = kProbeRed;
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    ASSERT_NE(nullptr, cache);
    // The binding is null when the animation module is absent, so this fails early with a clear
    // cause instead of further down.
    ASSERT_NE(nullptr, GetLineRendererAnimationBinding());
    const Vector3f left = scene.At(-3.0f, 2.0f, 6.0f), right = scene.At(3.0f, 2.0f, 6.0f);
    LineRenderer& line = scene.Line({left, right}, 1.0f, red, red);
    GenericBinding generic;
    cache->GenerateBinding("", TypeOf<LineRenderer>(), 0, "m_Parameters.widthMultiplier", false, generic);
    // The custom type is what leads the cache to the line's own binding, so it is checked before
    // anything is bound.
    ASSERT_EQ(kBindLineRendererProperties, int(generic.customType));
    BoundCurve bound;
    // Binding resolves the property on this line's object and reports its value type; the float
    // calls below rely on that type and on the custom binding left in `bound`.
    ASSERT_EQ(&PlainTypes::Float, cache->BindGeneric(generic, line.GetGameObject().GetTransform(), bound));
    ASSERT_NE(nullptr, bound.customBinding);
    // Reads back the width that Line stored, which shows that the binding points at this line's
    // multiplier before it is written.
    EXPECT_EQ(1.0f, bound.customBinding->GetFloatValue(bound));
    bound.customBinding->SetFloatValue(bound, 0.5f);
    EXPECT_EQ(0.5f, line.GetParameters().widthMultiplier);
    ASSERT_TRUE(scene.Frame());
    const Vector3f middle = (left + right) * 0.5f;
    EXPECT_TRUE(frameprobe::NearPixel(frameprobe::PackColour(red), scene.PixelAt(middle), 3)) << frameprobe::PixelHex(scene.PixelAt(middle));
    // At width 0.5 the strip ends 0.25 from its middle, so 0.35 lies outside it. At the original
    // width of 1 the same samples would be inside and red, so they tell the two widths apart.
    for (const float off : {0.35f, -0.35f})
        EXPECT_EQ(frameprobe::PixelAt(baseline, camera, middle + scene.Up() * off), scene.PixelAt(middle + scene.Up() * off)) << off;
    scene.Clear();
}

// Aligned to its transform's z axis, a line faces along that axis: turned towards the
// camera it covers the rows within half a unit, turned edge-on (z along the camera's up)
// it draws nothing; aligned to the view it faces the camera however the transform turns.
void ProbeAlignment(const LinesProbe& probe)
{
    Camera& camera = probe.camera;
    LineScene& scene = probe.scene;
    const plat::CapturedFrame& baseline = probe.baseline;
    const float(&red)[4] = kProbeRed;
    const Vector3f left = scene.At(-3.0f, 2.0f, 6.0f), right = scene.At(3.0f, 2.0f, 6.0f);
    const Vector3f middle = (left + right) * 0.5f;
    const Quaternionf facing = camera.GetGameObject().GetTransform().GetRotation();
    // A turn of -90 degrees about x, which takes the z axis onto y. Multiplied on the right, it
    // acts in the camera's own axes, so the transform's z ends up along the camera's up.
    const Quaternionf edgeOn = facing * Quaternionf(-std::sqrt(0.5f), 0.0f, 0.0f, std::sqrt(0.5f));
    const struct
    {
        const char* name;
        int alignment;
        bool edgeOn, drawn;
    } cases[] = {{"transform, facing", 1, false, true}, {"transform, edge-on", 1, true, false}, {"view, edge-on transform", 0, true, true}};
    for (const auto& c : cases)
    {
        LineRenderer& line = scene.Line({left, right}, 1.0f, red, red);
        line.GetParametersWritable().alignment = c.alignment;
        // The points are in world space, so moving and turning the transform leaves them where
        // they are and changes only the direction the strip can face.
        line.GetGameObject().GetTransform().SetPosition(middle);
        line.GetGameObject().GetTransform().SetRotation(c.edgeOn ? edgeOn : facing);
        ASSERT_TRUE(scene.Frame());
        for (const float off : {0.0f, 0.3f, -0.3f})
        {
            const Vector3f at = middle + scene.Up() * off;
            if (c.drawn)
                EXPECT_TRUE(frameprobe::NearPixel(frameprobe::PackColour(red), scene.PixelAt(at), 3)) << c.name << " " << off;
            else
                EXPECT_EQ(frameprobe::PixelAt(baseline, camera, at), scene.PixelAt(at)) << c.name << " " << off;
        }
        scene.Clear();
    }
}

// The texture runs along a six-unit line: stretched once over it (red on the left half,
// blue on the right), or repeated once per unit of length (red, then blue, each half unit).
void ProbeTextureModes(const LinesProbe& probe)
{
    Material* alpha = probe.alpha;
    LineScene& scene = probe.scene;
    // A material of its own, with the same shader, keeps the striped texture out of the material
    // that the other probes' lines use.
    Material* sheet = Material::CreateMaterial(alpha->GetShader(), 0);
    sheet->SetTexture(ShaderLab::GetPropertyID("_MainTex"), RedBlueTexture().GetInstanceID());
    // A white gradient leaves the texels' own colours on the screen.
    const float white[4] = {1, 1, 1, 1};
    const float texelRed[4] = {230 / 255.0f, 40 / 255.0f, 20 / 255.0f, 1};
    const float texelBlue[4] = {20 / 255.0f, 60 / 255.0f, 230 / 255.0f, 1};
    const Vector3f left = scene.At(-3.0f, 2.0f, 6.0f), right = scene.At(3.0f, 2.0f, 6.0f);
    const struct
    {
        const char* name;
        int mode;
        float along[4];
        // Stretched, 2.25 of 6 units is 0.375 of the texture and red, and 3.75 is 0.625 and blue.
        // Tiled, only the fraction counts: 3.25 gives 0.25 and red, where stretching would give
        // blue. The samples keep clear of the texel borders.
        bool red[4];
    } cases[] = {{"stretched", 0, {1.5f, 2.25f, 3.75f, 4.5f}, {true, true, false, false}},
        {"tiled", 1, {0.25f, 0.75f, 3.25f, 3.75f}, {true, false, true, false}}};
    for (const auto& c : cases)
    {
        LineRenderer& line = scene.Line({left, right}, 1.0f, white, white);
        // Replaces the white material that Line put in the same slot.
        line.SetMaterial(sheet->GetInstanceID(), 0);
        line.GetParametersWritable().textureMode = c.mode;
        ASSERT_TRUE(scene.Frame());
        for (int k = 0; k < 4; ++k)
        {
            const Vector3f at = left + scene.Right() * c.along[k];
            EXPECT_TRUE(frameprobe::NearPixel(frameprobe::PackColour(c.red[k] ? texelRed : texelBlue), scene.PixelAt(at), 3))
                << c.name << " at " << c.along[k] << ": " << frameprobe::PixelHex(scene.PixelAt(at));
        }
        scene.Clear();
    }
}

// A local-space line (the flag cleared from script code) goes where its transform takes it.
void ProbeLocalSpace(const LinesProbe& probe)
{
    Camera& camera = probe.camera;
    LineScene& scene = probe.scene;
    const plat::CapturedFrame& baseline = probe.baseline;
    const float(&green)[4] = kProbeGreen;
    // The points are meant as local ones, one unit to either side of the origin; until the flag is
    // cleared they count as world positions.
    LineRenderer& line = scene.Line({Vector3f(-1, 0, 0), Vector3f(1, 0, 0)}, 0.5f, green, green);
    ASSERT_TRUE(line.GetUseWorldSpace());
    // Goes through the script object rather than the native setter, so the script call is tested
    // along with the flag.
    static_cast<ZizavEngine::LineRenderer*>(Scripting::ScriptingWrapperFor(&line))->set_useWorldSpace(false);
    ASSERT_FALSE(line.GetUseWorldSpace());
    Transform& transform = line.GetGameObject().GetTransform();
    const Vector3f at = scene.At(-2.0f, -1.0f, 6.0f);
    transform.SetPosition(at);
    // With the camera's rotation the line's local x runs along the camera's right, so it is seen
    // at full length across the screen.
    transform.SetRotation(camera.GetGameObject().GetTransform().GetRotation());
    ASSERT_TRUE(scene.Frame());
    EXPECT_TRUE(frameprobe::NearPixel(frameprobe::PackColour(green), scene.PixelAt(at), 3)) << frameprobe::PixelHex(scene.PixelAt(at));
    const Vector3f moved = scene.At(2.0f, -1.0f, 6.0f);
    transform.SetPosition(moved);
    ASSERT_TRUE(scene.Frame());
    EXPECT_TRUE(frameprobe::NearPixel(frameprobe::PackColour(green), scene.PixelAt(moved), 3)) << frameprobe::PixelHex(scene.PixelAt(moved));
    // The two places are four units apart and the line is two long, so the old place must be bare
    // again. Geometry left over from the earlier transform would still show there.
    EXPECT_EQ(frameprobe::PixelAt(baseline, camera, at), scene.PixelAt(at));

    // One point is no line: nothing is drawn for it.
    line.SetPositionsCount(1);
    // The line was drawn at this spot one frame earlier, so a match with the baseline shows that
    // going below two points takes it off the screen.
    ASSERT_TRUE(scene.Frame());
    EXPECT_EQ(frameprobe::PixelAt(baseline, camera, moved), scene.PixelAt(moved));
    scene.Clear();
}

// A bent, looped line with corners and caps drawn from the job queue and from the main
// thread gives the same frame.
void ProbeJobQueueStrip(const LinesProbe& probe)
{
    Camera& camera = probe.camera;
    LineScene& scene = probe.scene;
    const plat::CapturedFrame& baseline = probe.baseline;
    const float(&red)[4] = kProbeRed;
    const float(&blue)[4] = kProbeBlue;
    const float(&green)[4] = kProbeGreen;
    // Comparing the two ways of building means little unless several workers can run geometry jobs
    // at once.
    ASSERT_GT(GetJobQueueWorkerCount(), 1);
    LineRenderer& line =
        scene.Line({scene.At(-2.0f, 0.0f, 6.0f), scene.At(0.0f, 1.5f, 6.0f), scene.At(2.0f, 0.0f, 6.0f), scene.At(0.0f, -1.0f, 6.0f)}, 0.4f, red, blue);
    line.GetParametersWritable().numCornerVertices = 4;
    // Closing the line adds a stretch from the fourth point back to the first, so the corner code
    // runs on the closing joint too.
    line.SetLoop(true);
    // The second line differs in caps and in lighting data, so strips of different sizes and
    // vertex contents have to share the frame's chunk, each at its own byte offset.
    LineRenderer& capped = scene.Line({scene.At(-3.0f, -2.5f, 6.0f), scene.At(3.0f, -2.0f, 6.0f)}, 0.6f, green, blue);
    capped.GetParametersWritable().numCapVertices = 5;
    capped.GetParametersWritable().generateLightingData = true;
    ASSERT_TRUE(scene.Frame());
    // Kept as a copy, because the next frame takes the place of the last presented one.
    const plat::CapturedFrame onJobs = plat::LastPresentedFrame();
    // The switch affects the geometry of every line, not just these two, so it is turned back once
    // the second frame has been taken.
    SetLineGeometryOnMainThread(true);
    ASSERT_TRUE(scene.Frame());
    const plat::CapturedFrame onMain = plat::LastPresentedFrame();
    SetLineGeometryOnMainThread(false);
    // Differences from the baseline are counted as well, because two frames with no lines at all
    // would also match each other.
    int differing = 0, drawn = 0;
    for (uint32_t y = 0; y < onJobs.height; ++y)
        for (uint32_t x = 0; x < onJobs.width; ++x)
        {
            differing += onJobs.Pixel(x, y) != onMain.Pixel(x, y) ? 1 : 0;
            drawn += onJobs.Pixel(x, y) != baseline.Pixel(x, y) ? 1 : 0;
        }
    EXPECT_EQ(0, differing);
    EXPECT_GT(drawn, 100);
    // The capped end reaches past its last point by about half its width.
    const Vector3f beyond = scene.At(3.2f, -2.0f, 6.0f);
    // The line ends at 3.0 and is 0.6 wide, so its cap reaches about 3.3. At 3.2 only the cap can
    // have changed the pixel.
    EXPECT_NE(frameprobe::PixelAt(baseline, camera, beyond), scene.PixelAt(beyond));
    scene.Clear();
}

// More lines than the preparation keeps on its stack are all built into the one chunk: the
// first and the last of them draw.
void ProbeManyLines(const LinesProbe& probe)
{
    LineScene& scene = probe.scene;
    const float(&red)[4] = kProbeRed;
    const float(&blue)[4] = kProbeBlue;
    constexpr int kLines = 520;
    const Vector3f firstAt = scene.At(-2.0f, 1.0f, 6.0f), lastAt = scene.At(2.0f, -1.0f, 6.0f);
    for (int i = 0; i < kLines; ++i)
    {
        const bool last = i == kLines - 1;
        const Vector3f& at = last ? lastAt : firstAt;
        scene.Line({at - scene.Right() * 0.5f, at + scene.Right() * 0.5f}, 0.5f, last ? blue : red, last ? blue : red);
    }
    ASSERT_TRUE(scene.Frame());
    EXPECT_TRUE(frameprobe::NearPixel(frameprobe::PackColour(red), scene.PixelAt(firstAt), 3)) << frameprobe::PixelHex(scene.PixelAt(firstAt));
    EXPECT_TRUE(frameprobe::NearPixel(frameprobe::PackColour(blue), scene.PixelAt(lastAt), 3)) << frameprobe::PixelHex(scene.PixelAt(lastAt));
    scene.Clear();
}

// Script code sets a line's points, widths and colours through the engine's record and
// the line draws; bad points and counts are refused with their messages.
void ProbeScriptCalls(const LinesProbe& probe)
{
    Camera& camera = probe.camera;
    LineScene& scene = probe.scene;
    const plat::CapturedFrame& baseline = probe.baseline;
    const float(&red)[4] = kProbeRed;
    const float(&blue)[4] = kProbeBlue;
    // Starts without points, so whatever is drawn later has come through the script calls.
    LineRenderer& line = scene.Line({}, 1.0f, red, red);
    auto* script = static_cast<ZizavEngine::LineRenderer*>(Scripting::ScriptingWrapperFor(&line));
    ASSERT_NE(nullptr, script);
    const Vector3f left = scene.At(-3.0f, 2.0f, 6.0f), right = scene.At(3.0f, 2.0f, 6.0f);
    script->set_positionCount(2);
    script->SetPosition(0, ZizavEngine::Vector3 {left.x, left.y, left.z});
    script->SetPosition(1, ZizavEngine::Vector3 {right.x, right.y, right.z});
    {
        ScopedLogCapture log;
        // With two points, 2 is the first index out of range. Comparing the whole list of errors
        // also fails the test if anything else is logged.
        script->SetPosition(2, ZizavEngine::Vector3 {0, 0, 0});
        EXPECT_EQ(log.Errors(), std::vector<std::string> {"LineRenderer.SetPosition index out of bounds!"});
    }
    // The refused call must not have grown the line.
    ASSERT_EQ(2, line.GetPositionsCount());
    EXPECT_EQ(right, line.GetPositions()[1]);
    // The multiplier is 1, so the widths land in the curve unchanged: the default key at time 0
    // becomes 0.5, and a key of 0.75 is added at time 1.
    script->SetWidth(0.5f, 0.75f);
    script->SetColors(ZizavEngine::Color {0.5f, 0.5f, 0.5f, 1.0f}, ZizavEngine::Color {blue[0], blue[1], blue[2], 1.0f});
    const AnimationCurve& widths = line.GetParameters().widthCurve;
    ASSERT_GE(widths.GetKeyCount(), 2);
    EXPECT_EQ(0.5f, widths.GetKey(0).value);
    EXPECT_EQ(0.75f, widths.GetKey(widths.GetKeyCount() - 1).value);
    EXPECT_EQ(1.0f, widths.GetKey(widths.GetKeyCount() - 1).time);
    const Gradient& colours = line.GetParameters().colorGradient;
    // 0.5 times 255 is 127.5, which is cut to 127; rounding up would give 128/255 and fail here.
    // The next check repeats the same cut for the blue end.
    EXPECT_EQ(127.0f / 255.0f, colours.m_Keys[0].r);
    EXPECT_EQ(float(int(blue[2] * 255.0f)) / 255.0f, colours.m_Keys[colours.m_NumColorKeys - 1].b);
    ASSERT_TRUE(scene.Frame());
    const Vector3f middle = (left + right) * 0.5f;
    // The middle is a blend of grey and blue, so the check asks only that something was drawn
    // there.
    EXPECT_NE(frameprobe::PixelAt(baseline, camera, middle), scene.PixelAt(middle));
    {
        ScopedLogCapture log;
        script->set_positionCount(-1);
        EXPECT_EQ(log.Errors(), std::vector<std::string> {"LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!"});
    }
    // A negative count does more than log: the two points set earlier are gone as well.
    EXPECT_EQ(0, line.GetPositionsCount());
    scene.Clear();
}

// A line on a layer the camera does not cull is drawn only by a command buffer's draw of the
// renderer: its geometry is built for that draw, facing the camera.
void ProbeCommandBufferDraw(const LinesProbe& probe)
{
    Camera& camera = probe.camera;
    LineScene& scene = probe.scene;
    const plat::CapturedFrame& baseline = probe.baseline;
    const float(&green)[4] = kProbeGreen;
    const Vector3f left = scene.At(-3.0f, 2.0f, 6.0f), right = scene.At(3.0f, 2.0f, 6.0f), middle = (left + right) * 0.5f;
    LineRenderer& line = scene.Line({left, right}, 1.0f, green, green);
    constexpr int kHiddenLayer = 30;
    line.GetGameObject().SetLayer(kHiddenLayer);
    const uint32_t mask = camera.GetCullingMask();
    // Takes only the line's layer out of the camera's mask; the old mask is kept so that it can be
    // put back at the end.
    camera.SetCullingMask(mask & ~(1u << kHiddenLayer));
    ASSERT_TRUE(scene.Frame());
    // Shows that culling really hides the line, so the green pixel later on can only come from the
    // command buffer.
    EXPECT_EQ(frameprobe::PixelAt(baseline, camera, middle), scene.PixelAt(middle));

    RenderingCommandBuffer* buffer = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)("Line draw");
    CommandBufferDrawEntry entry;
    entry.rendererInstanceID = line.GetInstanceID();
    const int32_t materialIndex = buffer->AddMaterial(line.GetMaterial(0));
    entry.materialIndex = materialIndex;
    const int32_t drawEntry = buffer->AddDrawEntry(entry);
    // The command's arguments packed by hand into 12 bytes: material index in 0 to 3, sub-mesh in
    // 4 to 5, pass in 6 to 7, draw entry in 8 to 11. The sizes and offsets must agree with what
    // the DrawRenderer command reads.
    uint8_t block[12] = {};
    const int16_t subMesh = 0, passIndex = -1;
    std::memcpy(block, &materialIndex, 4);
    std::memcpy(block + 4, &subMesh, 2);
    std::memcpy(block + 6, &passIndex, 2);
    std::memcpy(block + 8, &drawEntry, 4);
    buffer->AppendCommand(RenderCommandType::DrawRenderer, block, sizeof(block));
    constexpr int kAfterForwardAlpha = 17;
    camera.AddCommandBuffer(kAfterForwardAlpha, *buffer);
    // Gives up the test's own reference once the camera has the buffer; the buffer still has to
    // draw in the next frame, so this must come after AddCommandBuffer.
    buffer->Release();
    ASSERT_TRUE(scene.Frame());
    EXPECT_TRUE(frameprobe::NearPixel(frameprobe::PackColour(green), scene.PixelAt(middle), 3)) << frameprobe::PixelHex(scene.PixelAt(middle));
    // Without the buffer and with the old mask, the camera draws as it did before the probe.
    camera.RemoveAllCommandBuffers();
    camera.SetCullingMask(mask);
    scene.Clear();
}

TEST(LineRendererStartup, LinesReachTheScreenInTheMainRoadLevel)
{
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/cobble-lines-XXXXXX";
    const std::filesystem::path bundle = mkdtemp(folder);
    // The player runs on a copy of the data in a folder of its own, which is deleted at the end,
    // so the source data set stays as it was.
    std::filesystem::copy(COBBLE_DEFAULT_DATA, bundle / "Data", std::filesystem::copy_options::recursive);
    // The probes read pixels from the presented frame, so readback is turned on before the player
    // draws its first one.
    SetPresentReadbackGLES(true);
    plat::testing::HarnessOptions options("ZizavAppController");
    options.bundlePath = bundle.string();
    {
        // The inner scope ends the harness before the bundle folder it runs from is removed.
        plat::testing::LifecycleHarness harness(options);
        RegisterShellClasses();
        ComputeSystemVersionFlags();
        ASSERT_TRUE(harness.Step([] {
            const char* argv[] = {"cobblecart"};
            EngineInitRuntime(1, argv);
            RegisterScriptModules();
            // A queue that the engine has already started is kept; otherwise four workers are
            // made, enough for the job queue probe, which asks for more than one.
            if (GetJobQueueWorkerCount() == 0)
                CreateJobQueue("Zizav Job System", "Worker Thread", 4);
        }));
        ASSERT_TRUE(harness.Launch());
        ASSERT_TRUE(harness.BecomeActive());
        ASSERT_TRUE(harness.Frames(1));
        ASSERT_TRUE(harness.Step([] { ASSERT_NE(nullptr, GetSceneManager().LoadScene(EngineString(Level::kSceneName), -1, RuntimeSceneManager::kLoadSingle, false)); }));
        Cobblecart::LevelManager* level = nullptr;
        // The level needs a number of frames to come up, so it is polled for up to 300 of them
        // until its manager exists and has a contraption.
        for (int frame = 0; frame < 300 && (level == nullptr || level->get_Contraption() == nullptr); ++frame)
        {
            ASSERT_TRUE(harness.Frames(1));
            level = ScriptOn<Cobblecart::LevelManager>(frameprobe::FindSceneRoot(Level::kLevelObject));
        }
        ASSERT_NE(nullptr, level);
        // Anything still moving would change pixels between frames and break the exact comparisons
        // with the baseline. Two more frames are then run before the baseline is taken.
        ASSERT_TRUE(harness.Step([] { HoldScenesStill(); }));
        ASSERT_TRUE(harness.Frames(2));
        GameObject* eye = frameprobe::FindSceneRoot(Level::kCamera);
        ASSERT_NE(nullptr, eye);
        Camera& camera = *eye->QueryComponent<Camera>();
        Material* alpha = frameprobe::FindMaterial(R::kAlphaBlendedMaterial);
        ASSERT_NE(nullptr, alpha);
        // A new material with the level's shader takes the white texture, so the level's own
        // material and its look in the baseline stay unchanged.
        Material* material = Material::CreateMaterial(alpha->GetShader(), 0);
        material->SetTexture(ShaderLab::GetPropertyID("_MainTex"), WhiteTexture().GetInstanceID());
        LineScene scene(harness, camera, *material);
        // Copied after the level has been stilled and before any line exists; every probe compares
        // against this one frame.
        const plat::CapturedFrame baseline = plat::LastPresentedFrame();
        const LinesProbe probe {camera, alpha, scene, baseline};
        // A failed ASSERT inside a probe only returns from that probe, before its Clear. This
        // wrapper then ends the test, so that the lines left behind do not cause misleading
        // failures in the probes after it.
        ASSERT_NO_FATAL_FAILURE(ProbeHorizontalLine(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeAnimatedWidth(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeAlignment(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeTextureModes(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeLocalSpace(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeJobQueueStrip(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeManyLines(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeScriptCalls(probe));
        ASSERT_NO_FATAL_FAILURE(ProbeCommandBufferDraw(probe));
        harness.Terminate();
        // Checked after termination, so an abort during shutdown fails the test as well.
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    std::filesystem::remove_all(bundle);
}
}
}
