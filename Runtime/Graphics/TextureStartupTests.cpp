// The player on the default data set: the generated textures of the shared assets are loaded,
// handed to the device and hold the pixels the data tool wrote. Runs in a process of its own
// (the engine starts once).
#include "Classes/SystemVersionFlags.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/PixelAccess.h"
#include "Runtime/Image/PixelPacking.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Tools/DataGen/TextureContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
// Collects the loaded 2D textures by name; of two with the same name the later one found wins. The
// map only borrows the pointers.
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
    // The values are on the 0 to 255 scale of a channel. A format without a case of its own gets
    // 1, so a new format with coarser storage in the test pattern list needs a case here.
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
    // Positions match the channel index in the test loop. Format 1, for example, has only index 3
    // set, so just its alpha is compared.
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

// Reads one pixel from the start of the image data, the largest mip level. Compressed formats go
// through GetPixels32 with a 1x1 request because single pixels have no address of their own there;
// the rest are found by offset: in a 64-wide image at 4 bytes per pixel, (21, 5) lies at (5 * 64 +
// 21) * 4 = 1364.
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

TEST(TextureStartup, GeneratedTexturesLoadUploadAndHoldTheirPixels)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    {
        // The harness runs on the bundle's options; the inner scope ends it before the bundle
        // goes.
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootPlayer(harness));
        ASSERT_TRUE(harness.Frames(1));

        namespace T = Manifest::Textures;
        const int size = T::kTestPatternSize;
        std::map<std::string, Texture2D*> textures = LoadedTextures();

        // operator[] yields null for a missing name, which ASSERT_NE turns into a failure before
        // the pointer is used.
        Texture2D* gradient = textures[T::kGradient];
        ASSERT_NE(gradient, nullptr);
        // Seven levels match a side of 64 halved down to 1, so level 6, read below, is the last.
        EXPECT_EQ(gradient->CountMipmaps(), 7);
        EXPECT_TRUE(gradient->IsUploaded());
        // The lookup has to lead from the texture ID back to this very object.
        EXPECT_EQ(Texture::FindTextureByID(gradient->GetTextureID()), gradient);
        for (int x : {0, 21, 63})
            EXPECT_EQ(ReadPixel(*gradient, x, 5), GradientColour(x, size)) << x;
        // The smallest level averages the ramp.
        const TextureImageData* chain = gradient->GetImageData();
        // The margin of 2 leaves room for rounding over the six halvings.
        EXPECT_NEAR(chain->GetLevel(0, 6)[0], 127, 2);

        Texture2D* checker = textures[T::kCheckerboard];
        ASSERT_NE(checker, nullptr);
        EXPECT_EQ(checker->GetSettings().m_FilterMode, 0);
        for (int p : {0, 7, 8, 20, 63})
            EXPECT_EQ(ReadPixel(*checker, p, 3), CheckerboardColour(p, 3)) << p;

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
            // With a size of 64 this samples x = 2, 10 and so on to 58, on rows 5 and 58 near the
            // two opposite edges: 16 pixels for each format.
            for (int x = 2; x < size; x += 8)
                for (int y : {5, size - 6})
                {
                    const ColorRGBA32 expected = TestPatternColour(x, y, size);
                    const ColorRGBA32 got = ReadPixel(*pattern, x, y);
                    for (int ch = 0; ch < 4; ++ch)
                    {
                        // What unpacking puts into a channel the format does not store is left
                        // untested.
                        if (!stored[ch])
                            continue;
                        EXPECT_NEAR(got[ch], expected[ch], tolerance) << name << " at " << x << "," << y << " channel " << ch;
                    }
                }
        }
        harness.Terminate();
        // Asked after Terminate, so an abort recorded during shutdown fails the test too.
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
