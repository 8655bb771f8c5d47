/*
 * Checks the built-in textures from the outside, through their getters, the default bindings and
 * the records they leave in a device that merely counts uploads. The fixture installs that device
 * and adjusts the global graphics capabilities, then puts both back after each test. One test
 * covers names, bindings and the life cycle, one the dependence on 3D support, and one the
 * computed texels. Since creation does nothing while a set exists, a test that changes the
 * capabilities has to clear first.
 */
#include "Runtime/Graphics/textures/BuiltinTextures.h"

#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/Cubemap.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Graphics/textures/Texture2DArray.h"
#include "Runtime/Graphics/textures/Texture3D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Counts what reaches the device.
class UploadCountingDevice : public GfxDevice
{
public:
    // Counting calls is enough to tell whether a second creation did any work, as the pixels
    // themselves are read back from the textures.
    void UploadTexture2D(TextureID, int, const uint8_t*, int, int, int, int, int, uint32_t, int) override { ++uploads2D; }
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t) override { ++uploads3D; }
    void UploadTextureCube(TextureID, const uint8_t*, int, int, int, int, int, uint32_t) override { ++uploadsCube; }
    bool IsRenderingToBackBuffer() const override { return false; }
    int uploads2D = 0, uploads3D = 0, uploadsCube = 0;
};

class BuiltinTexturesTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Texture::RegisterClass();
        Texture2D::RegisterClass();
        Cubemap::RegisterClass();
        Texture3D::RegisterClass();
        Texture2DArray::RegisterClass();
    }
    // The capabilities are global, so they are saved before being changed; otherwise the settings
    // would leak into later tests.
    void SetUp() override
    {
        GameObjectTest::SetUp();
        savedCaps = GetGraphicsCaps();
        GetGraphicsCaps().npotSupport = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        SetGfxDevice(&device);
    }
    // The textures are dropped first, while the device is still installed. The device is a member
    // of the fixture, so it has to be detached before the fixture and its memory go away.
    void TearDown() override
    {
        builtintex::ClearBuiltinTextures();
        GameObjectTest::TearDown();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = savedCaps;
    }
    // The device's binding of the built-in texture property `name`.
    const int32_t* Binding(const char* name)
    {
        // The low bits of a built-in property's ID are its slot in the device's texture records,
        // the same index BindBuiltinTextureProperties writes to.
        const int id = ShaderLab::GetPropertyID(name);
        return device.GetBuiltinParamValues().textures[uint32_t(id) & ShaderLab::kBuiltinIndexMask];
    }
    // Gives null when the slot holds another kind of texture, such as a cubemap, so callers use it
    // for 2D properties.
    Texture2D* BoundTexture2D(const char* name) { return dynamic_cast<Texture2D*>(Texture::FindTextureByID(TextureID(uint32_t(Binding(name)[0])))); }

    UploadCountingDevice device;
    GraphicsCaps savedCaps;
};

TEST_F(BuiltinTexturesTests, TheTexturesAreMadeOnceWithTheirNamesAndBoundToTheirProperties)
{
    EXPECT_EQ(nullptr, builtintex::GetWhiteTexture());
    EXPECT_FALSE(builtintex::GetDefaultTextureID(2).IsValid());
    builtintex::CreateBuiltinTextures();

    struct Case
    {
        const char* property;
        const char* texture;
        int dimension;
    };
    // These pairs pin down the order of the list in BindBuiltinTextureProperties. Some textures
    // appear twice because several properties share them: "black" and "zizav_Lightmap" both lead
    // to ZizavBlack.
    const Case cases[] = {{"white", "ZizavWhite", kTexDim2D}, {"black", "ZizavBlack", kTexDim2D}, {"red", "ZizavRed", kTexDim2D},
        {"grey", "ZizavGrey", kTexDim2D}, {"greyscaleRamp", "ZizavGrayscaleRamp", kTexDim2D}, {"bump", "ZizavNormalMap", kTexDim2D},
        {"blackCube", "ZizavBlackCube", kTexDimCube}, {"zizav_Lightmap", "ZizavBlack", kTexDim2D}, {"zizav_ShadowMask", "ZizavWhite", kTexDim2D},
        {"_DitherMaskLOD2D", "ZizavDitherMask2D", kTexDim2D}, {"zizav_RandomRotation16", "ZizavRandomRotation", kTexDim2D},
        {"zizav_NHxRoughness", "ZizavNHxRoughness", kTexDim2D}, {"zizav_SpecCube0", "ZizavBlackCube", kTexDimCube}};
    for (const Case& c : cases)
    {
        const int32_t* binding = Binding(c.property);
        Texture* texture = Texture::FindTextureByID(TextureID(uint32_t(binding[0])));
        ASSERT_NE(nullptr, texture) << c.property;
        EXPECT_STREQ(c.texture, texture->GetName()) << c.property;
        EXPECT_EQ(c.dimension, binding[1]) << c.property;
        // The last field holds the whole property ID, tag and index together, and not just the
        // index.
        EXPECT_EQ(int32_t(uint32_t(ShaderLab::GetPropertyID(c.property))), binding[5]) << c.property;
    }
    EXPECT_EQ(builtintex::GetWhiteTexture(), BoundTexture2D("white"));
    EXPECT_EQ(builtintex::GetBlackTexture()->GetTextureID(), builtintex::GetBlackTextureID());
    EXPECT_EQ(builtintex::GetBlackCubeTexture()->GetTextureID(), builtintex::GetBlackCubeTextureID());
    EXPECT_STREQ("ZizavHalo", builtintex::GetHaloTexture()->GetName());
    EXPECT_EQ(125u, builtintex::GetWhiteTexture()->GetHideFlags());
    EXPECT_EQ(61u, builtintex::GetBlackCubeTexture()->GetHideFlags());

    // Only the red texture has a mip chain.
    EXPECT_TRUE(BoundTexture2D("red")->HasMipMap());
    EXPECT_FALSE(BoundTexture2D("white")->HasMipMap());
    // Ramps, curves and the cubes clamp; the dither mask samples points.
    EXPECT_EQ(1, builtintex::GetHaloTexture()->GetSettings().m_WrapU);
    EXPECT_EQ(1, builtintex::GetBlackCubeTexture()->GetSettings().m_WrapW);
    // White keeps the wrap mode 0, since a solid colour looks the same however it wraps.
    EXPECT_EQ(0, builtintex::GetWhiteTexture()->GetSettings().m_WrapU);
    EXPECT_EQ(0, BoundTexture2D("_DitherMaskLOD2D")->GetSettings().m_FilterMode);

    // A second call makes nothing new; after clearing a new set is made.
    const int uploads = device.uploads2D;
    // The pointer is kept for two comparisons: it must be unchanged after the repeated call and
    // different after clearing.
    Texture2D* white = builtintex::GetWhiteTexture();
    builtintex::CreateBuiltinTextures();
    EXPECT_EQ(uploads, device.uploads2D);
    EXPECT_EQ(white, builtintex::GetWhiteTexture());
    builtintex::ClearBuiltinTextures();
    EXPECT_EQ(nullptr, builtintex::GetWhiteTexture());
    EXPECT_FALSE(builtintex::GetDefaultTexEnv(2, false).texture.IsValid());
    builtintex::CreateBuiltinTextures();
    // Clearing forgets the old texture without destroying it, so the new one cannot take over its
    // address.
    EXPECT_NE(white, builtintex::GetWhiteTexture());
    EXPECT_GT(device.uploads2D, uploads);
}

TEST_F(BuiltinTexturesTests, DefaultsFollowTheDimensionsTheDeviceSupports)
{
    builtintex::CreateBuiltinTextures();
    // Without 3D textures there is no 3D default and no 3D dither mask.
    EXPECT_FALSE(builtintex::GetDefaultTextureID(3).IsValid());
    // An absent texture is written as ID 0 and dimension 0, not left out of the records.
    EXPECT_EQ(0, Binding("_DitherMaskLOD")[0]);
    EXPECT_EQ(0, Binding("_DitherMaskLOD")[1]);
    EXPECT_EQ(0, device.uploads3D);
    // "Any" answers the 2D default, while its binding record holds no texture.
    const TextureID default2D = builtintex::GetDefaultTextureID(2);
    ASSERT_TRUE(default2D.IsValid());
    EXPECT_EQ(default2D, builtintex::GetDefaultTextureID(1));
    EXPECT_FALSE(builtintex::GetDefaultTexEnv(1, false).texture.IsValid());
    // The multisampled record is a copy of the 2D one with its flag set, so both share one
    // texture.
    EXPECT_EQ(default2D, builtintex::GetDefaultTexEnv(2, true).texture);
    EXPECT_EQ(1, builtintex::GetDefaultTexEnv(2, true).multisampled);
    EXPECT_EQ(kTexDimCube, builtintex::GetDefaultTexEnv(4, false).dimension);
    EXPECT_TRUE(builtintex::GetDefaultTexEnv(4, false).texture.IsValid());
    EXPECT_STREQ("ZizavDefault2D", Texture::FindTextureByID(default2D)->GetName());

    // The capabilities are looked at during creation, and creation returns at once while a set
    // exists. Without this clear the new 3D setting would have no effect.
    builtintex::ClearBuiltinTextures();
    GetGraphicsCaps().has3DTextures = true;
    builtintex::CreateBuiltinTextures();
    const TextureID default3D = builtintex::GetDefaultTextureID(3);
    ASSERT_TRUE(default3D.IsValid());
    EXPECT_STREQ("ZizavDefault3D", Texture::FindTextureByID(default3D)->GetName());
    EXPECT_EQ(kTexDim3D, Binding("_DitherMaskLOD")[1]);
    Texture3D* mask = dynamic_cast<Texture3D*>(Texture::FindTextureByID(TextureID(uint32_t(Binding("_DitherMaskLOD")[0]))));
    ASSERT_NE(nullptr, mask);
    // The first 16 bytes are layer 0 of the volume, which has no set texel.
    EXPECT_EQ(0, std::count(mask->GetPixelData(), mask->GetPixelData() + 16, 255));
}

TEST_F(BuiltinTexturesTests, ComputedContentsHoldTheirEdgeValues)
{
    builtintex::CreateBuiltinTextures();
    // Dither layers: 0 empty, 7 with seven bytes, 8 with nine, 15 full.
    const uint8_t* dither = BoundTexture2D("_DitherMaskLOD2D")->GetImageData()->pixels;
    // Pairs of layer and number of set bytes. The count skips 8, because layers 0-7 hold k bytes
    // and layers 8-15 are their complements, 16 - (15 - k) = k + 1.
    const int expected[][2] = {{0, 0}, {1, 1}, {7, 7}, {8, 9}, {14, 15}, {15, 16}};
    for (const auto& layer : expected)
        EXPECT_EQ(layer[1], std::count(dither + layer[0] * 16, dither + layer[0] * 16 + 16, 255)) << layer[0];

    // Without a 16-bit format the curves are Alpha8: the attenuation starts full and ends at 0.
    Texture2D* attenuation = builtintex::GetAttenuationTexture();
    EXPECT_EQ(1, attenuation->GetTextureFormat());
    const uint8_t* curve = attenuation->GetImageData()->pixels;
    // At x = 0 the distance is 0 and the curve is 1, stored as 255. Texel 1023 is the one forced
    // to 0. Between them, texel 100 comes to 74 and texel 600 to 16.
    EXPECT_EQ(255, curve[0]);
    EXPECT_EQ(0, curve[1023]);
    EXPECT_GT(curve[100], curve[600]);

    // The halo fades from nearly full in the middle to nothing at the corners.
    const uint8_t* halo = builtintex::GetHaloTexture()->GetImageData()->pixels;
    // Row 32, column 32 lies half a texel from the centre on each axis, so its squared distance is
    // about 0.0005.
    EXPECT_GE(halo[32 * 64 + 32], 254);
    EXPECT_EQ(0, halo[0]);

    // Ramp pixel x holds x; the normal map is flat.
    const uint8_t* ramp = BoundTexture2D("grayscaleRamp")->GetImageData()->pixels;
    // Byte 3 of pixel 200 is its alpha, which shows that the ramp fills all four channels.
    EXPECT_EQ(200, ramp[200 * 4 + 3]);
    EXPECT_EQ(std::vector<uint8_t>({127, 127, 255, 255}), std::vector<uint8_t>(BoundTexture2D("bump")->GetImageData()->pixels,
                                                              BoundTexture2D("bump")->GetImageData()->pixels + 4));

    // Random rotations are unit rotations: red and alpha hold the same cosine, green and blue
    // opposite sines.
    const uint8_t* rotation = BoundTexture2D("zizav_RandomRotation16")->GetImageData()->pixels;
    for (int i = 0; i < 256; ++i)
    {
        // Both bytes come from the same cosine through the same rounding, so they match exactly.
        ASSERT_EQ(rotation[i * 4], rotation[i * 4 + 3]) << i;
        // Opposite sines add up to 255 before rounding, but two halves can both round up: a sine
        // of 0 gives 128 + 128 = 256. Hence the tolerance of 1.
        ASSERT_NEAR(255, rotation[i * 4 + 1] + rotation[i * 4 + 2], 1) << i;
    }
    // The roughness lookup's last column fades to 0 in its first rows.
    const uint8_t* roughness = BoundTexture2D("zizav_NHxRoughness")->GetImageData()->pixels;
    // Index 255 is the last column of row 0 at one byte per texel. Without the fade this texel
    // would be 255.
    EXPECT_EQ(0, roughness[255]);
}
}
