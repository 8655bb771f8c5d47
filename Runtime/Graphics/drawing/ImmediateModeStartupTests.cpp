// The player on the default data set: script code draws quads, triangles and lines through
// ZizavEngine.GL in the unit square of GL.LoadOrtho, and a mesh through Graphics.DrawMeshNow,
// with the pass applied last; the matrix stack gives the device its matrices back. Runs in a
// process of its own (the engine starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/drawing/ImmediateMode.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Engine/ZizavAction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace immediate_mode_startup_tests
{
namespace
{
// Each pixel is 1/16 of the unit square, so pixel (x, y) has its centre at ((x + 0.5) / 16, (y +
// 0.5) / 16).
constexpr int kSize = 16;
using GL = ZizavEngine::GL;

// The target is borrowed from the render buffer manager and must be given back by whoever took it.
// The pixels are a copy for the test to look at and are out of date after a draw until ReadBack
// runs.
struct Canvas
{
    RenderTexture* target = nullptr;
    std::vector<ColorRGBA32> pixels = std::vector<ColorRGBA32>(kSize * kSize);

    // Pixel (x, y) counted from the bottom row, as the device reads back.
    const ColorRGBA32& At(int x, int y) const { return pixels[size_t(y) * kSize + size_t(x)]; }
};

void Clear(Canvas& canvas)
{
    // The target must be active before the viewport and the clear, which act on it. Setting the
    // full viewport here also undoes a smaller one left by an earlier draw.
    RenderTexture::SetActive(canvas.target);
    GetGfxDevice().SetViewport(RectInt {0, 0, kSize, kSize});
    GetGfxDevice().Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
}

void ReadBack(Canvas& canvas)
{
    // The image wraps canvas.pixels with rows of 16 * 4 = 64 bytes, so the device writes straight
    // into the vector, which must keep its kSize * kSize entries.
    ImageReference image(kSize, kSize, kSize * 4, 4, canvas.pixels.data());
    EXPECT_TRUE(GetGfxDevice().ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
}

bool IsRed(const ColorRGBA32& c)
{
    // An exact match works because the material's colour is pure red and the background is black;
    // alpha is left out.
    return c.r == 255 && c.g == 0 && c.b == 0;
}
bool IsBlack(const ColorRGBA32& c)
{
    return c.r == 0 && c.g == 0 && c.b == 0;
}

std::string Describe(const ColorRGBA32& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The class name and message of what a script call raised; empty when it raised nothing.
std::pair<std::string, std::string> Raised(void (*call)())
{
    // Script exceptions arrive here as a C++ throw of ManagedException. A null message is reported
    // as an empty string, while the class name still tells that something was raised.
    try
    {
        call();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        System::String* message = e.Get()->get_Message();
        return {do2rur_class_get_name(do2rur_object_get_class(e.Get())), message != nullptr ? message->ToUtf8() : std::string()};
    }
    return {};
}

// The count is at file scope because the delegate binds to a plain function, which has nowhere of
// its own to keep it.
int s_DisplayUpdates = 0;
void CountDisplayUpdate()
{
    ++s_DisplayUpdates;
}

// Draws each shape with the recorded pass into a small target, reads it back and looks at chosen
// pixels. The device's projection, view and active target are put back at the end, because the
// player goes on using the same device.
void DrawWithScripts(Mesh& cube, Material& material)
{
    Canvas canvas;
    RenderTextureDesc desc;
    desc.width = desc.height = kSize;
    canvas.target = GetRenderBufferManager().GetTempBuffer(desc);
    ASSERT_NE(nullptr, canvas.target);
    // What was active before is kept so that the temporary buffer is no longer the target when it
    // is released at the end.
    RenderTexture* before = RenderTexture::GetActive(0);
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f projectionBefore = device.GetProjectionMatrix();
    const Matrix4x4f viewBefore = device.GetViewMatrix();

    // What the script side of Material.SetPass records: the shader and the pass's channels.
    const int channels = material.SetPass(0);
    ASSERT_GE(channels, 0);
    SetScriptLastPass(material.GetShader()->GetInstanceID(), channels);

    GL::PushMatrix();
    GL::LoadOrtho();
    // The triangle's slanted edge is y = 2 * (x - 0.5). Pixel (14, 8) has its centre at about
    // (0.906, 0.531), below the edge height of 0.8125, so it is drawn; at pixel (9, 8) the edge is
    // only 0.1875 high, so it is not. The line runs at 4.5 / 16, through the centres of column 4,
    // which avoids a tie between two columns.
    struct Case
    {
        const char* what;
        int mode;
        std::vector<Vector3f> vertices;
        // Pixels that are drawn and pixels that are not.
        std::vector<std::pair<int, int>> drawn, untouched;
    } cases[] = {
        {"quad over the left half", GL::QUADS, {{0, 0, 0}, {0, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}}, {{2, 8}, {6, 1}, {6, 14}}, {{10, 8}, {14, 2}}},
        {"triangle in the right half", GL::TRIANGLES, {{0.5f, 0, 0}, {1, 1, 0}, {1, 0, 0}}, {{14, 8}}, {{9, 8}, {3, 8}}},
        {"line up the fifth column", GL::LINES, {{4.5f / kSize, 0, 0}, {4.5f / kSize, 1, 0}}, {{4, 8}}, {{6, 8}, {2, 8}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from black, so a pixel cannot be red from the one before.
        Clear(canvas);
        GL::Begin(c.mode);
        for (const Vector3f& v : c.vertices)
            GL::Vertex3(v.x, v.y, v.z);
        GL::End();
        ReadBack(canvas);
        for (const auto& [x, y] : c.drawn)
            EXPECT_TRUE(IsRed(canvas.At(x, y))) << x << "," << y << ": " << Describe(canvas.At(x, y));
        for (const auto& [x, y] : c.untouched)
            EXPECT_TRUE(IsBlack(canvas.At(x, y))) << x << "," << y << ": " << Describe(canvas.At(x, y));
    }
    // A viewport of fractional pixels takes whole ones, (7.6, 0.2, 8, 15.9) the right half: the
    // unit square covers that half only.
    Clear(canvas);
    ZizavEngine::Rect half {};
    half.m_XMin = 7.6f;
    half.m_YMin = 0.2f;
    half.m_Width = 8.0f;
    half.m_Height = 15.9f;
    GL::Viewport(half);
    // 7.6 becomes 8, 0.2 becomes 0 and 15.9 becomes 16; dropping the fractions would give 7 and
    // 15.
    const RectInt viewport = device.GetViewport();
    EXPECT_EQ((std::vector<int> {8, 0, 8, 16}), (std::vector<int> {viewport.x, viewport.y, viewport.width, viewport.height}));
    GL::Begin(GL::QUADS);
    GL::TexCoord2(0.25f, 0.75f);
    GL::Vertex3(0, 0, 0);
    GL::Vertex3(0, 1, 0);
    GL::Vertex3(1, 1, 0);
    GL::Vertex3(1, 0, 0);
    GL::End();
    GetGfxDevice().SetViewport(RectInt {0, 0, kSize, kSize});
    ReadBack(canvas);
    // The quad spans the whole unit square, but the viewport held it to columns 8 to 15, so (12,
    // 8) is red and (3, 8) keeps the clear colour.
    EXPECT_TRUE(IsRed(canvas.At(12, 8))) << Describe(canvas.At(12, 8));
    EXPECT_TRUE(IsBlack(canvas.At(3, 8))) << Describe(canvas.At(3, 8));
    // Gizmos draw nothing in the player and raise nothing.
    Clear(canvas);
    EXPECT_EQ((std::pair<std::string, std::string> {}), Raised([] {
        using Gizmos = ZizavEngine::Gizmos;
        Gizmos::set_color(ZizavEngine::Color {1, 1, 1, 1});
        Gizmos::DrawLine(ZizavEngine::Vector3 {0, 0, 0}, ZizavEngine::Vector3 {1, 1, 0});
        Gizmos::DrawRay(ZizavEngine::Vector3 {0, 0, 0}, ZizavEngine::Vector3 {1, 0, 0});
        Gizmos::DrawCube(ZizavEngine::Vector3 {0.5f, 0.5f, 0}, ZizavEngine::Vector3 {1, 1, 1});
        Gizmos::DrawWireCube(ZizavEngine::Vector3 {0.5f, 0.5f, 0}, ZizavEngine::Vector3 {1, 1, 1});
        Gizmos::DrawSphere(ZizavEngine::Vector3 {0.5f, 0.5f, 0}, 2.0f);
        Gizmos::DrawWireSphere(ZizavEngine::Vector3 {0.5f, 0.5f, 0}, 2.0f);
        Gizmos::DrawIcon(ZizavEngine::Vector3 {0.5f, 0.5f, 0}, nullptr);
    }));
    ReadBack(canvas);
    // The white diagonal, the solid cube and the solid sphere would each cover the centre of the
    // canvas, so a black pixel (8, 8) shows that they drew nothing.
    EXPECT_TRUE(IsBlack(canvas.At(8, 8))) << Describe(canvas.At(8, 8));
    EXPECT_EQ(1023, ZizavEngine::Graphics::MaxDrawMeshInstanceCount());

    // Modes 3 and 6 are refused with the script exception; nothing is begun.
    EXPECT_EQ((std::pair<std::string, std::string> {"ArgumentException", "Invalid mode for GL.Begin: 3"}), Raised([] { GL::Begin(3); }));
    EXPECT_EQ((std::pair<std::string, std::string> {"ArgumentException", "Invalid mode for GL.Begin: 6"}), Raised([] { GL::Begin(6); }));
    // Pairs with the PushMatrix before the cases. The comparison is bit for bit, since the pop
    // loads stored copies and computes nothing.
    GL::PopMatrix();
    EXPECT_EQ(0, memcmp(projectionBefore.m_Data, device.GetProjectionMatrix().m_Data, sizeof(projectionBefore.m_Data)));
    EXPECT_EQ(0, memcmp(viewBefore.m_Data, device.GetViewMatrix().m_Data, sizeof(viewBefore.m_Data)));

    // A unit cube, half size, half way to the right of the view of the current camera (the
    // device's view when there is none), under an identity projection; the device keeps its own
    // view.
    Clear(canvas);
    const Matrix4x4f identity(Matrix4x4f::IdentityTag {});
    // DrawMeshNow swaps in the current camera's view, so the cube is placed through that camera's
    // inverse: view and cameraToWorld cancel, and inView alone decides where it lands, wherever
    // the camera stands.
    Matrix4x4f view = identity;
    Matrix4x4f cameraToWorld = identity;
    if (const Camera* camera = GetRenderManager().GetCurrentCamera())
    {
        view = camera->GetWorldToCameraMatrix();
        cameraToWorld = camera->GetCameraToWorldMatrix();
    }
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(view);
    Matrix4x4f inView;
    // The cube covers 0.25 to 0.75 in x and -0.25 to 0.25 in y of the -1 to 1 range. In pixels
    // that is columns 10 to 13 and rows 6 to 9, which takes in (12, 8) but not (4, 8).
    inView.SetTRS(Vector3f(0.5f, 0, 0), Quaternionf::identity(), Vector3f(0.5f, 0.5f, 0.5f));
    Matrix4x4f placed;
    MultiplyMatrices4x4(&cameraToWorld, &inView, &placed);
    ZizavEngine::Matrix4x4 matrix;
    // The script matrix is filled by a raw copy of the elements, so both types must have the same
    // size.
    static_assert(sizeof(matrix) == sizeof(placed.m_Data));
    memcpy(&matrix, placed.m_Data, sizeof(matrix));
    ZizavEngine::Graphics::DrawMeshNow(reinterpret_cast<ZizavEngine::Mesh*>(Scripting::ScriptingWrapperFor(&cube)), matrix);
    EXPECT_EQ(0, memcmp(view.m_Data, device.GetViewMatrix().m_Data, sizeof(view.m_Data)));
    ReadBack(canvas);
    EXPECT_TRUE(IsRed(canvas.At(12, 8))) << Describe(canvas.At(12, 8));
    EXPECT_TRUE(IsBlack(canvas.At(4, 8))) << Describe(canvas.At(4, 8));
    device.SetProjectionMatrix(projectionBefore);
    device.SetViewMatrix(viewBefore);

    RenderTexture::SetActive(before);
    GetRenderBufferManager().ReleaseTempBuffer(canvas.target);
}

TEST(ImmediateModeStartup, ScriptsDrawQuadsTrianglesLinesAndMeshesWithTheLastPass)
{
    // Declared outside the inner block so that it outlives the harness, which is started from its
    // options.
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(1));

        RuntimeScene* scene = GetSceneManager().GetActiveScene();
        ASSERT_NE(nullptr, scene);
        GameObject* crate = scene->FindRoot(Manifest::Garage::kCrates[0]);
        ASSERT_NE(nullptr, crate);
        Mesh* cube = crate->QueryComponent<MeshRenderer>()->GetCachedMesh();
        ASSERT_NE(nullptr, cube);
        Shader* shader = GetScriptMapper()->FindShader(EngineString(Manifest::Shaders::kUnlitColor));
        ASSERT_NE(nullptr, shader);
        // The test has to destroy this material itself, and does so below before the harness
        // terminates.
        Material* red = Material::CreateMaterial(shader, 0);
        const float colour[4] = {1, 0, 0, 1};
        red->SetColor(ShaderLab::GetPropertyID("_Color"), colour);

        ASSERT_TRUE(harness.Step([&] { DrawWithScripts(*cube, *red); }));

        // Displays: the engine listed the shell's screen at start-up, sized like the screen.
        ASSERT_TRUE(harness.Step([] {
            using Display = ZizavEngine::Display;
            plat::do2rur::Array<Display*>* displays = Display::get_displays();
            ASSERT_EQ(1, displays->Length());
            Display* main = Display::get_main();
            EXPECT_EQ((*displays)[0], main);
            EXPECT_NE(nullptr, main->m_NativeDisplay.m_value);
            EXPECT_GT(main->get_systemWidth(), 0);
            EXPECT_GT(main->get_systemHeight(), 0);
            EXPECT_EQ(GetScreenManager().GetWidth(), main->get_renderingWidth());
            EXPECT_EQ(GetScreenManager().GetHeight(), main->get_renderingHeight());
            // A display without a handle reads 0 by 0; an empty list keeps the old one.
            Display* placeholder = plat::do2rur::New<Display>();
            EXPECT_EQ(0, placeholder->get_systemWidth());
            EXPECT_EQ(0, placeholder->get_renderingHeight());
            // If an update with no handles were taken, there would be no main display left to
            // return.
            Display::RecreateDisplayList(plat::do2rur::NewArray<System::IntPtr>(0));
            EXPECT_EQ(main, Display::get_main());
            const ZizavEngine::Vector3 relative = Display::RelativeMouseAt(ZizavEngine::Vector3 {123.9f, -4.2f, 0});
            EXPECT_EQ((std::vector<float> {0, 0, 0}), (std::vector<float> {relative.x, relative.y, relative.z}));
            // A new list makes new displays, and the event follows.
            s_DisplayUpdates = 0;
            Display::onDisplaysUpdated = Display::DisplaysUpdatedDelegate::Bind<&CountDisplayUpdate>();
            plat::do2rur::Array<System::IntPtr>* handles = plat::do2rur::NewArray<System::IntPtr>(1);
            (*handles)[0] = main->m_NativeDisplay;
            Display::RecreateDisplayList(handles);
            Display::FireDisplaysUpdated();
            // Recreating the list and firing the event are separate calls, and the handler must
            // have run once over both.
            EXPECT_EQ(1, s_DisplayUpdates);
            // The same native handle is passed in again, so only the object is new: the pointers
            // differ while the widths agree.
            EXPECT_NE(main, Display::get_main());
            EXPECT_EQ(main->get_systemWidth(), Display::get_main()->get_systemWidth());
            // The event is static and would go on calling this test's handler if it stayed bound.
            Display::onDisplaysUpdated = nullptr;
        }));

        DestroySingleObject(red);
        harness.Terminate();
        // Checked after Terminate, so that an abort during shutdown counts as well.
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
}
