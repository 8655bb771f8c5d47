#include "Runtime/GI/GIMetaPass.h"

#include "Platform/GI/GeoCore.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/renderer/Renderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(GIMetaPass, DilationFillsUncoveredTexelsFromTheirCoveredNeighbours)
{
    // 3 x 3, only the centre covered: every other texel, corner or edge, takes its colour.
    std::vector<uint8_t> image(9 * 4, 0);
    const uint8_t centre[4] = {200, 100, 50, 255};
    std::copy(centre, centre + 4, image.begin() + 4 * 4);
    // One pass is enough, since every texel of a 3 x 3 image touches the centre.
    DilateImage(image.data(), 3, 3, 1, nullptr);
    for (int t = 0; t < 9; ++t)
    {
        EXPECT_EQ(200, image[t * 4]) << t;
        EXPECT_EQ(255, image[t * 4 + 3]) << t;
    }
    // A texel mask keeps charts apart: texels of another chart stay uncovered.
    std::vector<uint8_t> masked(9 * 4, 0);
    std::copy(centre, centre + 4, masked.begin() + 4 * 4);
    // Texel 0 is alone in region 1 and the covered centre is in region 0. The corner must stay
    // empty, while texel 1, in the centre's region, is filled.
    const uint8_t mask[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    DilateImage(masked.data(), 3, 3, 1, mask);
    EXPECT_EQ(0, masked[3]);
    EXPECT_EQ(255, masked[1 * 4 + 3]);
}

TEST(GIMetaPass, EmissionClearedToAlphaOneIsLeftAsItIs)
{
    std::vector<uint16_t> image(4 * 4, Geo::FloatToHalf(0.0f));
    // Alpha 1 everywhere, as emission targets are cleared, so the bright texel must not spread.
    for (int t = 0; t < 4; ++t)
        image[t * 4 + 3] = Geo::FloatToHalf(1.0f);
    image[0] = Geo::FloatToHalf(3.0f);
    const std::vector<uint16_t> before = image;
    DilateImage(image.data(), 2, 2, 1, nullptr);
    EXPECT_EQ(before, image);
}

TEST(GIMetaPass, DownsamplingAveragesTwoByTwoBlocks)
{
    std::vector<uint8_t> bytes = {0, 0, 0, 0, 4, 8, 12, 16, 8, 8, 8, 8, 4, 0, 4, 0};
    int w = 2, h = 2;
    DownsampleImage(bytes.data(), w, h, 1);
    EXPECT_EQ(1, w);
    EXPECT_EQ(1, h);
    // Red is (0 + 4 + 8 + 4) / 4 = 4, green (0 + 8 + 8 + 0) / 4 = 4, blue (0 + 12 + 8 + 4) / 4 =
    // 6.
    EXPECT_EQ(4, bytes[0]);
    EXPECT_EQ(4, bytes[1]);
    EXPECT_EQ(6, bytes[2]);
    std::vector<uint16_t> halves(16);
    const float values[4] = {1.0f, 2.0f, 3.0f, 6.0f};
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 4; ++k)
            halves[t * 4 + k] = Geo::FloatToHalf(values[t]);
    w = h = 2;
    DownsampleImage(halves.data(), w, h, 1);
    // (1 + 2 + 3 + 6) / 4 = 3.
    EXPECT_FLOAT_EQ(3.0f, Geo::HalfToFloat(halves[0]));
}

bool s_Called = false;
bool QuarterDrawer(int, const MetaPassObject*, size_t, uint32_t, int width, int height, void* pixels)
{
    s_Called = true;
    // Only the bottom-left texel is covered.
    auto* p = static_cast<uint8_t*>(pixels);
    // Only red and alpha are written; the rest relies on RenderImage handing over a zeroed image.
    p[0] = 100;
    p[3] = 255;
    (void)width;
    (void)height;
    return true;
}

TEST(GIMetaPass, AlbedoIsRenderedAtTwiceTheSizeDilatedAndHalved)
{
    SetMetaPassDrawer(&QuarterDrawer);
    // Four bytes suffice: 2 x 2 halved once leaves a single texel.
    std::vector<uint8_t> out(4, 0);
    EXPECT_TRUE(RenderAlbedoImage(2, 2, nullptr, 0, out.data(), 1, 1, kMetaPassAlbedo, true, nullptr));
    EXPECT_TRUE(s_Called);
    // After dilation all four texels hold 100; halved they stay 100.
    EXPECT_EQ(100, out[0]);
    EXPECT_EQ(255, out[3]);
    // Gives the device's meta pass back to later tests.
    SetMetaPassDrawer(nullptr);
}

class GIMetaPassObjectTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Renderer::RegisterClass();
        MeshRenderer::RegisterClass();
    }
};

TEST_F(GIMetaPassObjectTests, OnlyAMeshRendererIsFoundByItsInstanceID)
{
    GameObject& object = MakeObject("Lit");
    MeshRenderer& renderer = AddComponentOf<MeshRenderer>(object);
    // Besides the match, the table has live objects of other classes and IDs without an object;
    // these must all give null.
    const struct
    {
        const char* what;
        int32_t id;
        MeshRenderer* found;
    } cases[] = {
        {"the mesh renderer", renderer.GetInstanceID(), &renderer},
        {"its game object", object.GetInstanceID(), nullptr},
        {"its transform", object.GetTransform().GetInstanceID(), nullptr},
        {"no object", 0, nullptr},
        {"an unused ID", 0x7FFFFFF0, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, FindMeshRendererByInstanceID(c.id)) << c.what;
}
} // namespace
