/*
 * Checks how flare slots are reused, what quads an element becomes and when a light holds a flare,
 * without drawing a frame. The fixture takes the shared flare manager and empties its entries, so
 * handles count from 0 in each test. The two geometry tests call the static vertex builder with an
 * entry and flare made by hand; the other two work through game objects and read the manager's
 * entries and brightness.
 */
#include "Runtime/Camera/effects/FlareManager.h"

#include "Runtime/Camera/effects/FlareLayer.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/effects/ScreenTextureDrawing.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

namespace
{
// 16 by 8 pixels, nothing on the device.
class FlareTestTexture : public Texture
{
    DECLARE_OBJECT_CLASS(FlareTestTexture, Texture)
public:
    FlareTestTexture(MemLabelId label, ObjectCreationMode mode)
        : Texture(label, mode) {}
    void ApplySettings() override {}
    // 16 and 8 make half a texel 0.03125 in u and 0.0625 in v, both exact in a float.
    int GetDataWidth() const override { return 16; }
    int GetDataHeight() const override { return 8; }
};
RuntimeTypeInfo FlareTestTexture::s_RuntimeTypeInfo;

class FlareManagerTests : public CameraScreenTests
{
protected:
    void RegisterTestClasses() override
    {
        CameraScreenTests::RegisterTestClasses();
        FlareLayer::RegisterClass();
        Texture::RegisterClass();
        RegisterObjectClass<FlareTestTexture>(5411, "FlareTestTexture");
    }
    void SetUp() override
    {
        CameraScreenTests::SetUp();
        // Has to come before GetFlareManager, which gives null while there is no render manager.
        GetRenderManager();
        flares = GetFlareManager();
        ASSERT_NE(nullptr, flares);
        flares->GetEntries().clear();
        texture = CreateObjectOfType<FlareTestTexture>();
    }
    FlareManager* flares = nullptr;
    FlareTestTexture* texture = nullptr;
};

TEST_F(FlareManagerTests, AFreedSlotIsReusedWithItsIndexAndStartsDarkInEveryCamera)
{
    GameObject& eye = CreateGameObjectWithComponents("Eye", "Transform", "Camera", "FlareLayer", nullptr);
    const Camera& camera = *eye.QueryComponent<Camera>();
    ASSERT_NE(nullptr, flares->GetBrightness(camera));
    EXPECT_EQ(0, flares->AddFlare(1));
    EXPECT_EQ(1, flares->AddFlare(1));
    ASSERT_EQ(2u, flares->GetBrightness(camera)->size());
    // Writes through the const view so that the slot holds a value other than 0; otherwise the
    // check after its reuse would pass even if nothing were reset.
    const_cast<std::vector<float>*>(flares->GetBrightness(camera))->at(0) = 0.7f;
    flares->ReleaseFlare(0);
    EXPECT_FALSE(flares->GetEntries()[0].inUse);
    EXPECT_EQ(0, flares->AddFlare(1));
    EXPECT_TRUE(flares->GetEntries()[0].inUse);
    EXPECT_EQ(0.0f, flares->GetBrightness(camera)->at(0));
    // Slots 0 and 1 are both in use again, so this flare is appended.
    EXPECT_EQ(2, flares->AddFlare(1));
    // A camera whose flare layer goes off keeps no brightness.
    eye.QueryComponent<FlareLayer>()->SetEnabled(false);
    EXPECT_EQ(nullptr, flares->GetBrightness(camera));
    eye.QueryComponent<FlareLayer>()->SetEnabled(true);
    ASSERT_NE(nullptr, flares->GetBrightness(camera));
    // The new array covers the three entries that already exist, not just flares added after the
    // layer came back.
    EXPECT_EQ(3u, flares->GetBrightness(camera)->size());
}

// The elements' texture rectangles of each layout, inset by half a texel (16 by 8 pixels), v
// flipped.
TEST_F(FlareManagerTests, ElementsTakeTheirRectangleOfTheLayout)
{
    const float tx = 0.5f / 16.0f, ty = 0.5f / 8.0f;
    const struct
    {
        // ua and ub bound the rectangle in u, va and vb in v before the flip. Layout 1 insets
        // images 0 and 2 only at ub and vb, but image 4 on all sides. Image 4 is one pixel high,
        // so its inset v range shrinks to the single value 0.5625. Layout 3 is a 2 by 2 grid,
        // where image 3 fills the upper half of both ranges.
        int layout, image;
        float ua, ub, va, vb;
    } cases[] = {
        {0, 0, tx, 1 - tx, ty, 0.5f - ty},
        {0, 3, tx, 0.5f - tx, 0.75f + ty, 1 - ty},
        {1, 0, 0, 1 - tx, 0, 0.5f - ty},
        {1, 2, 0, 0.5f - tx, 0.75f, 1 - ty},
        {1, 4, 0.75f + tx, 1 - tx, 0.5f + ty, 0.625f - ty},
        {3, 3, 0.5f + tx, 1 - tx, 0.5f + ty, 1 - ty},
    };
    for (const auto& c : cases)
    {
        Flare flare;
        flare.textureLayout = c.layout;
        FlareElement element;
        element.imageIndex = c.image;
        flare.elements.push_back(element);
        FlareEntry entry;
        // With the identity matrix this is already view space: straight ahead, ten units down the
        // negative z axis and well past the near clip of 0.3.
        entry.position = Vector3f(0, 0, -10);
        GUITextureVertex quad[4];
        ASSERT_EQ(4, FlareManager::BuildFlareVertices(entry, flare, *texture, 1.0f, 0.0f, 0.3f, Matrix4x4f::identity, false, quad));
        // Three vertices cover the four edges: 0 holds ub and va, 1 holds ua, 2 holds vb. For
        // layout 0, image 3 the flipped v values are 1 - 0.8125 = 0.1875 and 1 - 0.9375 = 0.0625.
        EXPECT_FLOAT_EQ(c.ub, quad[0].u) << c.layout << "/" << c.image;
        EXPECT_FLOAT_EQ(1 - c.va, quad[0].v) << c.layout << "/" << c.image;
        EXPECT_FLOAT_EQ(c.ua, quad[1].u) << c.layout << "/" << c.image;
        EXPECT_FLOAT_EQ(1 - c.vb, quad[2].v) << c.layout << "/" << c.image;
    }
}

TEST_F(FlareManagerTests, ElementsSitAlongTheAxisScaledByDepthAndColouredByTheGammaIntensity)
{
    Flare flare;
    FlareElement atLight, halfway;
    atLight.size = 10.0f;
    halfway.position = 0.5f;
    halfway.size = 10.0f;
    halfway.rotate = true;
    halfway.useLightColor = true;
    halfway.color = ColorRGBAf(1, 1, 1, 1);
    flare.elements = {atLight, halfway};
    FlareEntry entry;
    // x and y have length 5, which makes the radial direction (0.6, 0.8), and the depth of 10
    // turns size 10 into a half size of one unit.
    entry.position = Vector3f(3, 4, -10);
    entry.color = ColorRGBAf(1, 0.5f, 0, 1);
    GUITextureVertex quads[8];
    ASSERT_EQ(8, FlareManager::BuildFlareVertices(entry, flare, *texture, 0.5f, 0.0f, 0.3f, Matrix4x4f::identity, false, quads));
    // Half size 10 x -10 x 0.01 = -1 around the light.
    EXPECT_FLOAT_EQ(4.0f, quads[0].position.x);
    EXPECT_FLOAT_EQ(5.0f, quads[0].position.y);
    EXPECT_FLOAT_EQ(-10.0f, quads[0].position.z);
    EXPECT_FLOAT_EQ(2.0f, quads[2].position.x);
    // Intensity 0.5 becomes 0.7354 in gamma.
    EXPECT_EQ(ColorRGBA32(188, 188, 188, 188), quads[0].color);
    // Halfway to the centre, turned along the radial (0.6, 0.8), with the light's colour.
    const float e = 1.4f * -1.0f;
    // The turned quad's first corner lies on the radial itself, 1.4 half sizes from the element's
    // centre (1.5, 2): 1.5 + 0.84 = 2.34 and 2 + 1.12 = 3.12.
    EXPECT_FLOAT_EQ(1.5f - e * 0.6f, quads[4].position.x);
    EXPECT_FLOAT_EQ(2.0f - e * 0.8f, quads[4].position.y);
    // The intensity of 0.5 does not dim this element: the light's 1, 0.5, 0 arrive as 255, 128, 0.
    EXPECT_EQ(ColorRGBA32(255, 128, 0, 255), quads[4].color);
}

TEST_F(FlareManagerTests, ALightOnlyKeepsAFlareWhileItHasOneAndIsShown)
{
    GameObject& carrier = CreateGameObjectWithComponents("Lamp", "Transform", nullptr);
    Flare flare;
    Light light;
    light.SetTransform(&carrier.GetTransform());
    light.SetEnabled(true);
    UpdateLightHalosAndFlares(0);
    EXPECT_EQ(-1, light.GetFlareHandle());
    light.SetFlare(&flare);
    UpdateLightHalosAndFlares(1);
    EXPECT_EQ(-1, light.GetFlareHandle());
    // Same light and flare as in the call before; only the argument differs, so having a flare is
    // not enough to get a handle.
    UpdateLightHalosAndFlares(2);
    ASSERT_EQ(0, light.GetFlareHandle());
    // The reference stays good to the end of the test because no flare is added after it, which
    // could move the vector's storage.
    const FlareEntry& entry = flares->GetEntries()[0];
    // The light's type was never set, and a light in that state gives a directional flare.
    EXPECT_TRUE(entry.directional);
    // 6 is bits 1 and 2, so colliders on layers 1 and 2 do not hide the flare.
    EXPECT_EQ(6u, entry.ignoreLayers);
    EXPECT_EQ(1, entry.layer);
    EXPECT_EQ(&carrier.GetTransform(), entry.transform);
    EXPECT_EQ(&flare, entry.flare);
    light.SetFlare(nullptr);
    UpdateLightHalosAndFlares(0);
    EXPECT_EQ(-1, light.GetFlareHandle());
    EXPECT_FALSE(entry.inUse);
    EXPECT_EQ(nullptr, entry.transform);
}
}
