// The player on the default data set with the garage camera rendering the scene around it into
// a cubemap: each face read back matches a render of a camera looking along that face turned
// half round (cube faces are stored with their up towards -y), a cube render texture gets the same faces,
// targets it cannot render into are refused with their messages, and the camera is as before
// afterwards. Runs in a process of its own (the engine starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Materials.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/shadows/ShadowMapSetup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/textures/Cubemap.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace camera_cubemap_startup_tests
{
namespace
{
using frameprobe::FindSceneRoot;

constexpr int kFaceSize = 64;

// The bytes of one face (RGBA, rows from the bottom).
const uint8_t* FacePixels(const Texture2D& texture, int face)
{
    return texture.GetImageData()->GetLevel(face, 0);
}

// How many pixels of a differ from those of b (turned half round when asked) by more than the
// tolerance in some channel.
int Mismatches(const uint8_t* a, const uint8_t* b, bool halfTurn)
{
    int mismatches = 0;
    for (int y = 0; y < kFaceSize; ++y)
        for (int x = 0; x < kFaceSize; ++x)
        {
            const uint8_t* pa = a + 4 * (y * kFaceSize + x);
            const int bx = halfTurn ? kFaceSize - 1 - x : x, by = halfTurn ? kFaceSize - 1 - y : y;
            const uint8_t* pb = b + 4 * (by * kFaceSize + bx);
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(pa[c]) - int(pb[c])) > 6)
                {
                    ++mismatches;
                    break;
                }
        }
    return mismatches;
}

Texture2D* MakeReadback()
{
    Texture2D* texture = CreateObjectOfType<Texture2D>();
    texture->Reset();
    texture->InitTexture(kFaceSize, kFaceSize, 4, 0, 1, 1, nullptr, 2);
    return texture;
}

RenderTexture* MakeTarget(int dimension)
{
    RenderTexture* target = CreateObjectOfType<RenderTexture>();
    target->Reset();
    target->SetWidth(kFaceSize);
    target->SetHeight(kFaceSize);
    target->SetDepthFormat(dimension == kTexDimCube ? 0 : 2);
    target->SetDimension(dimension);
    return target;
}

TEST(CameraCubemapStartup, ACameraRendersTheSceneAroundItIntoTheSixFacesOfACubemap)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));
        GameObject* eye = FindSceneRoot(Manifest::Garage::kCamera);
        ASSERT_NE(nullptr, eye);
        Camera* camera = eye->QueryComponent<Camera>();
        ASSERT_NE(nullptr, camera);
        const float fov = camera->GetFov(), aspect = camera->GetAspect();
        const Vector3f position = eye->GetTransform().GetPosition();

        Cubemap* cube = CreateObjectOfType<Cubemap>();
        cube->Reset();
        ASSERT_TRUE(cube->InitTexture(kFaceSize, kFaceSize, 4, 0, 1, 1, nullptr, 4));
        cube->SetIsReadable(true);
        for (int face = 0; face < 6; ++face)
            std::memset(const_cast<uint8_t*>(FacePixels(*cube, face)), 0, 4 * kFaceSize * kFaceSize);
        // Faces 0 to 4; face 5 keeps what it had.
        ASSERT_TRUE(camera->RenderToCubemap(cube, 0x1F));
        EXPECT_FLOAT_EQ(fov, camera->GetFov());
        EXPECT_FLOAT_EQ(aspect, camera->GetAspect());
        EXPECT_TRUE(camera->IsViewImplicit());
        EXPECT_EQ(nullptr, camera->GetTargetTexture());
        const uint8_t* untouched = FacePixels(*cube, 5);
        EXPECT_EQ(0, untouched[0] | untouched[1] | untouched[2] | untouched[4 * (kFaceSize * kFaceSize - 1)]);

        // A camera looking along each face, turned half round about its view axis, sees the
        // face turned half round.
        RenderTexture* plain = MakeTarget(kTexDim2D);
        Texture2D* reference = MakeReadback();
        camera->SetTargetTexture(plain);
        camera->SetFov(90.0f);
        camera->SetAspect(1.0f);
        Matrix4x4f translation;
        translation.SetTranslate(-position);
        for (int face = 0; face < 5; ++face)
        {
            Matrix4x4f look = CubeFaceViewRotation(face);
            for (int row = 0; row < 2; ++row)
                for (int column = 0; column < 4; ++column)
                    look.Get(row, column) = -look.Get(row, column);
            camera->SetViewMatrix(look * translation);
            camera->RenderOnRequest(0, nullptr, nullptr);
            RenderTexture::SetActive(plain);
            reference->ReadPixels(0, 0, 0, kFaceSize, kFaceSize, 0, 0, false, false);
            RenderTexture::SetActive(nullptr);
            const int mismatches = Mismatches(FacePixels(*cube, face), FacePixels(*reference, 0), true);
            EXPECT_LT(mismatches, kFaceSize * kFaceSize / 50) << "face " << face;
        }
        camera->ResetWorldToCameraMatrix();
        camera->SetTargetTexture(nullptr);
        camera->SetFov(fov);
        camera->ResetAspect();
        // The crate stack ahead fills the middle of the +z face; the side faces show the sky.
        const uint32_t crate = frameprobe::LevelMaterialPixel(Manifest::Materials::kCrate);
        const auto middle = [](const Texture2D& texture, int face) {
            const uint8_t* p = FacePixels(texture, face) + 4 * (kFaceSize / 2 * kFaceSize + kFaceSize / 2);
            return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | 0xFFu;
        };
        EXPECT_TRUE(frameprobe::NearPixel(crate, middle(*cube, 4), 2, false)) << frameprobe::PixelHex(middle(*cube, 4));
        EXPECT_FALSE(frameprobe::NearPixel(crate, middle(*cube, 0), 8, false)) << frameprobe::PixelHex(middle(*cube, 0));

        // A cube render texture gets the same faces, drawn into it.
        RenderTexture* cubeTexture = MakeTarget(kTexDimCube);
        ASSERT_TRUE(camera->RenderToCubemap(cubeTexture, 0x3F));
        Texture2D* drawn = MakeReadback();
        for (int face : {1, 4})
        {
            RenderTexture::SetActive(cubeTexture, 0, face);
            drawn->ReadPixels(0, 0, 0, kFaceSize, kFaceSize, 0, 0, false, false);
            RenderTexture::SetActive(nullptr);
            EXPECT_LT(Mismatches(FacePixels(*cube, face), FacePixels(*drawn, 0), false), kFaceSize * kFaceSize / 50) << "face " << face;
        }

        // Targets it cannot render into.
        {
            ScopedLogCapture capture;
            Cubemap* unreadable = CreateObjectOfType<Cubemap>();
            unreadable->Reset();
            ASSERT_TRUE(unreadable->InitTexture(kFaceSize, kFaceSize, 4, 0, 1, 1, nullptr, 4));
            unreadable->SetIsReadable(false);
            EXPECT_FALSE(camera->RenderToCubemap(unreadable, 0x3F));
            Cubemap* compressed = CreateObjectOfType<Cubemap>();
            compressed->Reset();
            ASSERT_TRUE(compressed->InitTexture(kFaceSize, kFaceSize, 10, 0, 1, 1, nullptr, 4));
            compressed->SetIsReadable(true);
            EXPECT_FALSE(camera->RenderToCubemap(compressed, 0x3F));
            EXPECT_FALSE(camera->RenderToCubemap(plain, 0x3F));
            EXPECT_FALSE(camera->RenderToCubemap(nullptr, 0x3F));
            const std::vector<std::string> errors = capture.Errors();
            ASSERT_EQ(4u, errors.size());
            EXPECT_EQ("Unable to render to cubemap, make sure it's marked as'Readable'", errors[0]);
            EXPECT_EQ("Unsupported texture format to render to cubemap - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf", errors[1]);
            EXPECT_EQ("Render texture must be a cubemap", errors[2]);
            EXPECT_EQ("A valid Cubemap texture or render texture must be provided", errors[3]);
        }
        ASSERT_TRUE(harness.Frames(1));
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
}
