// The player on the default data set: the generated textures of the shared assets are loaded,
// handed to the device and hold the pixels the data tool wrote. Runs in a process of its own
// (the engine starts once).
#include "Classes/SystemVersionFlags.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/engine/Textures.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/textures/CubemapArray.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Graphics/textures/Texture2DArray.h"
#include "Runtime/Graphics/textures/Texture3D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Image/PixelAccess.h"
#include "Runtime/Image/PixelPacking.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Tools/DataGen/art/TextureContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace texture_startup_tests
{
namespace
{
std::map<std::string, Texture2D*> LoadedTextures()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Texture2D>(), objects);
    std::map<std::string, Texture2D*> textures;
    for (Object* object : objects)
        textures[object->GetName()] = static_cast<Texture2D*>(object);
    return textures;
}

// The largest difference of one channel a format's storage may introduce.
int ChannelTolerance(int32_t format)
{
    switch (format)
    {
    case 2:
    case 13: return 9;
    case 7: return 5;
    case 45:
    case 47: return 8;
    case 54: return 12;
    default: return 1;
    }
}

// The channels a format stores (R, G, B, A).
std::vector<bool> StoredChannels(int32_t format)
{
    switch (format)
    {
    case 1: return {false, false, false, true};
    case 3:
    case 7:
    case 8:
    case 22:
    case 23:
    case 45: return {true, true, true, false};
    case 15:
    case 18: return {true, false, false, false};
    case 16:
    case 19: return {true, true, false, false};
    default: return {true, true, true, true};
    }
}

ColorRGBA32 ReadPixel(const Texture2D& texture, int x, int y)
{
    const TextureImageData* data = texture.GetImageData();
    ColorRGBA32 c(0, 0, 0, 0);
    if (IsCompressedTextureFormat(data->format))
    {
        GetPixels32(data->pixels, data->width, data->height, data->format, x, y, 1, 1, &c);
        return c;
    }
    UnpackPixel32(data->pixels + (size_t(y) * data->width + x) * GetBytesPerPixel(data->format), data->format, c);
    return c;
}

constexpr int kDrawSize = 16;

// The texture drawn over a 16x16 target with the unlit texture shader, read back.
std::vector<ColorRGBA32> DrawnPixels(Texture2D& texture)
{
    std::vector<ColorRGBA32> pixels(kDrawSize * kDrawSize, ColorRGBA32(0, 0, 0, 0));
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString(Manifest::Shaders::kUnlitTexture)) : nullptr;
    EXPECT_NE(nullptr, shader);
    if (shader == nullptr)
        return pixels;
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetTexture(ShaderLab::GetPropertyID("_MainTex"), texture.GetInstanceID());
    RenderTextureDesc desc;
    desc.width = desc.height = kDrawSize;
    RenderTexture* target = GetRenderBufferManager().GetTempBuffer(desc);
    RenderTexture::SetActive(target);
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(RectInt {0, 0, kDrawSize, kDrawSize});
    const Matrix4x4f identity(Matrix4x4f::IdentityTag {});
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);
    device.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    material->SetPass(0);
    device.ImmediateBegin(2, (1 << 0) | (1 << 3));
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& corner : corners)
    {
        device.ImmediateTexCoordAll(0.5f * (corner[0] + 1.0f), 0.5f * (corner[1] + 1.0f), 0.0f);
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmediateEnd();
    ImageReference image(kDrawSize, kDrawSize, kDrawSize * 4, 4, pixels.data());
    EXPECT_TRUE(device.ReadbackImage(image, 0, 0, kDrawSize, kDrawSize, 0, 0));
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManager().ReleaseTempBuffer(target);
    DestroySingleObject(material);
    return pixels;
}

ColorRGBA32 DrawnCentre(Texture2D& texture)
{
    return DrawnPixels(texture)[(kDrawSize / 2) * kDrawSize + kDrawSize / 2];
}

// The gradient: its mip chain, uploaded, its ramp read back.
void ProbeGradient(std::map<std::string, Texture2D*>& textures)
{
    namespace T = Manifest::Textures;
    const int size = T::kTestPatternSize;
    Texture2D* gradient = textures[T::kGradient];
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->CountMipmaps(), 7);
    EXPECT_TRUE(gradient->IsUploaded());
    EXPECT_EQ(Texture::FindTextureByID(gradient->GetTextureID()), gradient);
    for (int x : {0, 21, 63})
        EXPECT_EQ(ReadPixel(*gradient, x, 5), GradientColour(x, size)) << x;
    // The smallest level averages the ramp.
    const TextureImageData* chain = gradient->GetImageData();
    EXPECT_NEAR(chain->GetLevel(0, 6)[0], 127, 2);
}

// The checkerboard: point-filtered, its squares read back.
void ProbeCheckerboard(std::map<std::string, Texture2D*>& textures)
{
    namespace T = Manifest::Textures;
    Texture2D* checker = textures[T::kCheckerboard];
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->GetSettings().m_FilterMode, 0);
    for (int p : {0, 7, 8, 20, 63})
        EXPECT_EQ(ReadPixel(*checker, p, 3), CheckerboardColour(p, 3)) << p;
}

// Every test pattern format: its size, wrap and upload, and its pixels within the format's precision.
void ProbeTestPatterns(std::map<std::string, Texture2D*>& textures)
{
    namespace T = Manifest::Textures;
    const int size = T::kTestPatternSize;
    for (int32_t format : T::kTestPatternFormats)
    {
        const std::string name = std::string(T::kTestPatternPrefix) + std::to_string(format);
        Texture2D* pattern = textures[name];
        ASSERT_NE(pattern, nullptr) << name;
        EXPECT_EQ(pattern->GetTextureFormat(), format);
        EXPECT_EQ(pattern->GetDataWidth(), size);
        EXPECT_EQ(pattern->GetSettings().m_WrapU, 1) << name;
        EXPECT_TRUE(pattern->IsUploaded()) << name;
        EXPECT_EQ(Texture::FindTextureByID(pattern->GetTextureID()), pattern) << name;
        const std::vector<bool> stored = StoredChannels(format);
        const int tolerance = ChannelTolerance(format);
        for (int x = 2; x < size; x += 8)
            for (int y : {5, size - 6})
            {
                const ColorRGBA32 expected = TestPatternColour(x, y, size);
                const ColorRGBA32 got = ReadPixel(*pattern, x, y);
                for (int ch = 0; ch < 4; ++ch)
                {
                    if (!stored[ch])
                        continue;
                    EXPECT_NEAR(got[ch], expected[ch], tolerance) << name << " at " << x << "," << y << " channel " << ch;
                }
            }
    }
}

// The streamed pattern kept no pixels of its own: the upload step of the player loop
// read them from the resource stream and sent them to the device.
void ProbeStreamedPattern(plat::testing::LifecycleHarness& harness, std::map<std::string, Texture2D*>& textures)
{
    namespace T = Manifest::Textures;
    const int size = T::kTestPatternSize;
    Texture2D* streamed = textures[T::kStreamedPattern];
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(nullptr, streamed->GetImageData());
    EXPECT_EQ(size_t(size) * size * 4, streamed->GetStreamData().size);
    for (int frame = 0; frame < 20 && streamed->IsAsyncUploadPending(); ++frame)
    {
        ASSERT_TRUE(harness.Frames(1));
        GetAsyncUploadManager().WaitForHeadRead();
    }
    EXPECT_FALSE(streamed->IsAsyncUploadPending());
    EXPECT_GE(GetAsyncUploadManager().GetTotalCommandsFinished(), 1);
    EXPECT_EQ(Texture::FindTextureByID(streamed->GetTextureID()), streamed);
    const ColorRGBA32 centre = DrawnCentre(*streamed);
    const ColorRGBA32 expected = TestPatternColour(34, 34, size);
    EXPECT_EQ(expected.r, centre.r);
    EXPECT_EQ(expected.g, centre.g);
    EXPECT_EQ(expected.b, centre.b);
    // Once idle the manager lets its ring buffer go.
    ASSERT_TRUE(harness.Frames(1));
    EXPECT_EQ(0u, GetAsyncUploadManager().GetBufferSize());
}

// ETC2 blocks as the device samples them (Mesa's own decoder where the level offers
// ETC2, ours otherwise) match our software decoding of the same blocks. Target pixel i
// samples texels 4i+1 and 4i+2, inside one block.
void ProbeEtc2Sampling(std::map<std::string, Texture2D*>& textures)
{
    namespace T = Manifest::Textures;
    for (const int32_t format : {45, 47})
    {
        Texture2D* etc = textures[std::string(T::kTestPatternPrefix) + std::to_string(format)];
        ASSERT_NE(etc, nullptr);
        const std::vector<ColorRGBA32> drawn = DrawnPixels(*etc);
        for (int i = 0; i < kDrawSize; ++i)
        {
            const ColorRGBA32 decoded = ReadPixel(*etc, 4 * i + 2, 4 * (kDrawSize / 2) + 2);
            const ColorRGBA32 sampled = drawn[(kDrawSize / 2) * kDrawSize + i];
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(decoded[ch], sampled[ch], 2) << format << " at " << i << " channel " << ch;
        }
    }
}

// Crunched patterns keep their stream as data and reach the device as the blocks it
// decodes to: the drawn bars have the pattern's colours.
void ProbeCrunchedPatterns(std::map<std::string, Texture2D*>& textures)
{
    namespace T = Manifest::Textures;
    const int size = T::kTestPatternSize;
    for (const int32_t format : T::kCrunchedPatternFormats)
    {
        const std::string name = std::string(T::kTestPatternPrefix) + std::to_string(format);
        Texture2D* crunched = textures[name];
        ASSERT_NE(crunched, nullptr) << name;
        EXPECT_EQ(crunched->GetTextureFormat(), format);
        ASSERT_NE(crunched->GetImageData(), nullptr) << name;
        EXPECT_EQ(crunched->GetImageData()->pixels[0], 'H') << name;
        EXPECT_TRUE(crunched->IsUploaded()) << name;
        const std::vector<ColorRGBA32> drawn = DrawnPixels(*crunched);
        for (int i = 0; i < kDrawSize; ++i)
        {
            const ColorRGBA32 expected = TestPatternColour(4 * i + 2, 10, size);
            const ColorRGBA32 sampled = drawn[2 * kDrawSize + i];
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(expected[ch], sampled[ch], 8) << name << " at " << i << " channel " << ch;
        }
    }
}

// The crunched pattern of an odd size, inline and streamed, is decoded and then scaled
// for the device: the texture draws the blocks' colours, and its unscaled texture holds
// the blocks padded to whole blocks.
void ProbeOddCrunchedPatterns(plat::testing::LifecycleHarness& harness, std::map<std::string, Texture2D*>& textures)
{
    namespace T = Manifest::Textures;
    const int odd = T::kOddPatternSize;
    for (const char* name : {T::kOddCrunchedPattern, T::kStreamedOddCrunchedPattern})
    {
        Texture2D* pattern = textures[name];
        ASSERT_NE(pattern, nullptr) << name;
        EXPECT_EQ(pattern->GetTextureFormat(), T::kOddPatternFormat) << name;
        EXPECT_EQ(pattern->GetDataWidth(), odd) << name;
        for (int frame = 0; frame < 20 && pattern->IsAsyncUploadPending(); ++frame)
        {
            ASSERT_TRUE(harness.Frames(1));
            GetAsyncUploadManager().WaitForHeadRead();
        }
        EXPECT_FALSE(pattern->IsAsyncUploadPending()) << name;
        EXPECT_TRUE(pattern->IsUploaded()) << name;
        EXPECT_NE(pattern->GetUnscaledTextureID(), pattern->GetTextureID()) << name;
        const std::vector<ColorRGBA32> drawn = DrawnPixels(*pattern);
        int probed = 0;
        for (int i = 0; i < kDrawSize; ++i)
        {
            // Only samples whose filter footprint stays inside one block.
            const float x = (float(i) + 0.5f) * float(odd) / float(kDrawSize);
            const float inBlock = x - 4.0f * float(int(x / 4.0f));
            if (inBlock < 1.0f || inBlock > 3.0f)
                continue;
            ++probed;
            const ColorRGBA32 expected = TestPatternColour(4 * int(x / 4.0f), 4, odd);
            const ColorRGBA32 sampled = drawn[2 * kDrawSize + i];
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(expected[ch], sampled[ch], 8) << name << " at " << i << " channel " << ch;
        }
        EXPECT_GE(probed, 4) << name;
    }
}

// The cube-map array loads whole: every face of both cube maps with its mip chain. It
// reaches the device only where the device has cube-map arrays, and so does the engine's
// default one.
void ProbeCubeArray()
{
    namespace T = Manifest::Textures;
    dynamic_array<Object*> arrays(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<CubemapArray>(), arrays);
    CubemapArray* cubes = nullptr;
    for (Object* object : arrays)
        if (std::string(object->GetName()) == T::kCubeArray)
            cubes = static_cast<CubemapArray*>(object);
    ASSERT_NE(cubes, nullptr);
    EXPECT_EQ(cubes->GetDimension(), kTexDimCubeArray);
    EXPECT_EQ(cubes->GetCubemapCount(), T::kCubeArrayCount);
    EXPECT_EQ(cubes->GetImageCount(), 6 * T::kCubeArrayCount);
    EXPECT_EQ(cubes->GetDataWidth(), T::kCubeArraySize);
    EXPECT_EQ(cubes->CountMipmaps(), 3);
    EXPECT_EQ(cubes->GetFaceDataSize(), uint32_t((16 + 4 + 1) * 4));
    ASSERT_NE(cubes->GetPixelData(), nullptr);
    for (int image = 0; image < cubes->GetImageCount(); ++image)
    {
        const ColorRGBA32 c = CubeArrayFaceColour(image / 6, image % 6);
        // The top level and the 1x1 level at the end of the chain hold the face colour.
        const uint8_t* face = cubes->GetPixelData() + size_t(image) * cubes->GetFaceDataSize();
        EXPECT_EQ(face[0], c.r) << image;
        EXPECT_EQ(face[cubes->GetFaceDataSize() - 4], c.r) << image;
        EXPECT_EQ(face[cubes->GetFaceDataSize() - 3], c.g) << image;
    }
    const bool cubeArrays = (GetGraphicsCaps().shaderCaps & kShaderCapsCubeArray) != 0;
    EXPECT_EQ(cubes->IsUploaded(), cubeArrays);
    EXPECT_EQ(builtintex::GetDefaultTextureID(kTexDimCubeArray).IsValid(), cubeArrays);
}

// The streamed 2D array and volume kept no pixels: the upload step sent their streams to
// the device where it has such textures, and completed them without an upload elsewhere.
void ProbeStreamedLayered(plat::testing::LifecycleHarness& harness)
{
    namespace T = Manifest::Textures;
    const auto findNamed = [](const RuntimeTypeInfo* type, const char* name) -> LayeredTexture* {
        dynamic_array<Object*> found(kMemTempAlloc);
        Object::FindObjectsOfType(type, found);
        for (Object* object : found)
            if (std::string(object->GetName()) == name)
                return static_cast<LayeredTexture*>(object);
        return nullptr;
    };
    struct Layered
    {
        LayeredTexture* texture;
        uint32_t streamSize;
        bool deviceHasIt;
    };
    const int edge = T::kStreamedLayeredSize;
    const Layered layered[] = {
        {findNamed(TypeOf<Texture2DArray>(), T::kStreamedArray), uint32_t((16 + 4 + 1) * 4 * T::kStreamedArraySlices),
            (GetGraphicsCaps().shaderCaps & kShaderCaps2DArray) != 0},
        {findNamed(TypeOf<Texture3D>(), T::kStreamedVolume), uint32_t((edge * edge * T::kStreamedVolumeDepth + 4 + 1) * 4),
            GetGraphicsCaps().has3DTextures},
    };
    for (const Layered& l : layered)
    {
        ASSERT_NE(l.texture, nullptr);
        SCOPED_TRACE(l.texture->GetName());
        EXPECT_EQ(nullptr, l.texture->GetPixelData());
        EXPECT_EQ(l.streamSize, l.texture->GetStreamData().size);
        for (int frame = 0; frame < 20 && l.texture->IsAsyncUploadPending(); ++frame)
        {
            ASSERT_TRUE(harness.Frames(1));
            GetAsyncUploadManager().WaitForHeadRead();
        }
        EXPECT_FALSE(l.texture->IsAsyncUploadPending());
        EXPECT_TRUE(l.texture->IsUploaded());
        EXPECT_EQ(Texture::FindTextureByID(l.texture->GetTextureID()), l.texture);
        EXPECT_EQ(l.texture->CountMipmaps(), 3);
        EXPECT_EQ(l.deviceHasIt, GetGfxDevice().GetNativeTexturePointer(l.texture->GetTextureID()) != nullptr);
    }
}

// The engine's own textures exist and are bound to their property names.
void ProbeBuiltinTextures()
{
    ASSERT_NE(nullptr, builtintex::GetWhiteTexture());
    EXPECT_TRUE(builtintex::GetWhiteTexture()->IsUploaded());
    const int white = ShaderLab::GetPropertyID("white");
    EXPECT_EQ(int32_t(builtintex::GetWhiteTexture()->GetTextureID().m_ID),
        GetGfxDevice().GetBuiltinParamValues().textures[uint32_t(white) & ShaderLab::kBuiltinIndexMask][0]);
    EXPECT_EQ(Texture::FindTextureByID(builtintex::GetDefaultTextureID(2))->GetName(), std::string("ZizavDefault2D"));
    // A white texture draws white.
    const ColorRGBA32 drawnWhite = DrawnCentre(*builtintex::GetWhiteTexture());
    EXPECT_EQ(255, drawnWhite.r);
    EXPECT_EQ(255, drawnWhite.b);
}

TEST(TextureStartup, GeneratedTexturesLoadUploadAndHoldTheirPixels)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(1));

        std::map<std::string, Texture2D*> textures = LoadedTextures();
        ASSERT_NO_FATAL_FAILURE(ProbeGradient(textures));
        ASSERT_NO_FATAL_FAILURE(ProbeCheckerboard(textures));
        ASSERT_NO_FATAL_FAILURE(ProbeTestPatterns(textures));
        ASSERT_NO_FATAL_FAILURE(ProbeStreamedPattern(harness, textures));
        ASSERT_NO_FATAL_FAILURE(ProbeEtc2Sampling(textures));
        ASSERT_NO_FATAL_FAILURE(ProbeCrunchedPatterns(textures));
        ASSERT_NO_FATAL_FAILURE(ProbeOddCrunchedPatterns(harness, textures));
        ASSERT_NO_FATAL_FAILURE(ProbeCubeArray());
        ASSERT_NO_FATAL_FAILURE(ProbeStreamedLayered(harness));
        ASSERT_NO_FATAL_FAILURE(ProbeBuiltinTextures());

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
}
