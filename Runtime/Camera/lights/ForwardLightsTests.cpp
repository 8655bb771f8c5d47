/*
 * Checks how lights are divided among one object's main, per-pixel, per-vertex and spherical
 * harmonics slots, and which shader values and keywords each pass then receives. The fixture
 * collects light records and hand-weighted candidates, and Build turns them into one block that
 * the tests inspect or pass on to the setup functions. Later tests work one step earlier: they
 * fill records and render nodes directly and look at which lights become candidates at all.
 * Records point at light state, so the lights or state structs in a test have to outlive the use
 * of its list.
 */
#include "Runtime/Camera/lights/ForwardLights.h"

#include "Runtime/Camera/lights/ActiveLights.h"
#include "Runtime/Camera/renderloop/ForwardRenderLoop.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The candidate importances are fixed by the test instead of being computed from distance and
// brightness, so a test can place a light exactly on either side of a limit. The owned lights stay
// alive for the whole test because the records refer to their shared state.
class ForwardLightsTests : public ::testing::Test
{
protected:
    // Tests further down look up shader parameters by name, which needs these tables to be filled
    // first.
    void SetUp() override { BuildBuiltinParamNameTables(); }

    // A light in the list with a fixed importance, in list order.
    const ActiveLightRecord* Add(int type, float importance, int renderMode = kLightRenderAuto)
    {
        owned.push_back(std::make_unique<Light>());
        Light& light = *owned.back();
        light.SetType(type);
        light.SetRenderMode(renderMode);
        light.SetRange(100.0f);
        ActiveLightRecord& record = list.AppendActiveLightRecord();
        FillActiveLightRecord(*light.GetSharedState(), record);
        // A sphere of radius 100 around the origin surely encloses the fixture's unit box, so
        // reach plays no part in these tests and importance alone decides.
        record.boundingSphere = Vector4f(0, 0, 0, 100.0f);
        // The candidate refers to its record by index, so it is made after the record is appended:
        // the first light gets index 0.
        candidates.push_back(LightCandidate {int(list.records.size()) - 1, importance});
        // The pointer leads into the list's own storage. It stays valid only while later additions
        // fit the reserved capacity.
        return &record;
    }

    // Some tests call this several times on the same block, so a build has to replace the previous
    // result completely. Leftover lights or harmonics would fail the second set of expectations.
    void Build(int pixelLimit, uint8_t flags = 0)
    {
        ObjectLightRequest request;
        request.flags = flags;
        request.pixelLightLimit = pixelLimit;
        // The candidates go in unsorted, in the order the test added them. Tests with several
        // candidates therefore add the strongest first.
        BuildForwardLightBlock(list, candidates.data(), int(candidates.size()), 0, bounds, request, block);
    }

    std::vector<std::unique_ptr<Light>> owned;
    ActiveLightList list;
    std::vector<LightCandidate> candidates;
    AABB bounds {Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)};
    ForwardObjectLights block;
};

TEST_F(ForwardLightsTests, WithNoPixelLightsAllowedOnlyImportantLightsArePerPixel)
{
    // Reserved up front because the pointers returned by Add are compared after further lights are
    // appended. A reallocation in between would leave them dangling.
    list.records.reserve(8);
    const ActiveLightRecord* important = Add(kLightPoint, 1000.0f, kLightRenderImportant);
    const ActiveLightRecord* automatic = Add(kLightPoint, 1.0f);
    // A limit of 0 leaves no place for automatic lights, but the light marked important is not
    // held back by it.
    Build(0);
    EXPECT_EQ(nullptr, block.mainLight);
    EXPECT_EQ(std::vector<const ActiveLightRecord*> {important}, block.pixelLights);
    EXPECT_EQ(std::vector<const ActiveLightRecord*> {automatic}, block.vertexLights);
}

TEST_F(ForwardLightsTests, AFifthVertexLightGoesIntoTheSphericalHarmonics)
{
    list.records.reserve(8);
    // Importances run 100, 90, 80, 70, 60, so the light of 60 is the one that finds the four
    // vertex places taken.
    for (int i = 0; i < 5; ++i)
        Add(kLightPoint, 100.0f - float(i) * 10.0f, kLightRenderNotImportant);
    // The limit of 4 would have room for pixel lights. The lights stay out of that list because
    // they are marked not important.
    Build(4);
    EXPECT_TRUE(block.pixelLights.empty());
    ASSERT_EQ(4u, block.vertexLights.size());
    // Index 3 is the light of importance 70, which shows that the order of the candidates is kept
    // and the weakest one was moved out.
    EXPECT_EQ(&list.records[3], block.vertexLights[3]);
    // Coefficient 0 of channel 0 is the red constant term. It can only be above zero here if the
    // fifth light was added to it.
    EXPECT_GT(block.sh.Get(0, 0), 0.0f);
}

TEST_F(ForwardLightsTests, TheLastAutomaticPixelLightFadesByItsNeighboursImportance)
{
    list.records.reserve(8);
    Add(kLightPoint, 10.0f);
    const ActiveLightRecord* last = Add(kLightPoint, 5.0f);
    Add(kLightPoint, 0.0f);
    // Two of the three lights fit per pixel, so the one of importance 5 is the last pixel light,
    // with neighbours of 10 and 0.
    Build(2);
    ASSERT_EQ(2u, block.pixelLights.size());
    // The expected value is about 0.49995: the last light's lead of 5 over the next light, against
    // the stronger neighbour's lead of 10 plus a small 0.001 term.
    EXPECT_NEAR(5.0f / 10.001f, block.pixelFade, 1e-6f);
    // Its remaining part is the first vertex light.
    ASSERT_EQ(2u, block.vertexLights.size());
    // The fading light is in both lists at once, ahead of the light of importance 0, so what it
    // loses per pixel is made up per vertex.
    EXPECT_EQ(last, block.vertexLights[0]);
}

// A lightmapped object keeps its main and pixel lights and drops the rest: no vertex lights,
// nothing added to its spherical harmonics, not even the faded pixel light's remaining part.
TEST_F(ForwardLightsTests, ALightmappedObjectDropsTheLightsThatAreNotPerPixel)
{
    list.records.reserve(8);
    const ActiveLightRecord* first = Add(kLightPoint, 20.0f);
    const ActiveLightRecord* second = Add(kLightPoint, 10.0f);
    Add(kLightPoint, 5.0f);
    Add(kLightPoint, 1.0f, kLightRenderNotImportant);
    Add(kLightDirectional, 0.5f, kLightRenderNotImportant);
    // With a limit of 2 the lights of 20 and 10 are per pixel. The other three, including the
    // directional one, have to vanish from the block.
    Build(2, kObjectLightsLightmapped);
    EXPECT_EQ((std::vector<const ActiveLightRecord*> {first, second}), block.pixelLights);
    EXPECT_TRUE(block.vertexLights.empty());
    EXPECT_FLOAT_EQ(0.0f, block.sh.Get(0, 0));
    // The second light still fades although its remaining part is dropped, so the block reports a
    // fade below 1 with an empty vertex list.
    EXPECT_LT(block.pixelFade, 1.0f);
    // Not lightmapped, the same lights go per vertex and into the harmonics.
    Build(1);
    // Four lights are left over after the single pixel light, yet the vertex list, which could
    // hold four, gets three. The points of 10, 5 and 1 go there and the directional light goes
    // into the harmonics.
    EXPECT_EQ(3u, block.vertexLights.size());
    EXPECT_GT(block.sh.Get(0, 0), 0.0f);
}

TEST_F(ForwardLightsTests, AnImportanceGapOfAThousandLeavesTheFadeWhole)
{
    list.records.reserve(8);
    Add(kLightPoint, 1000.0f);
    Add(kLightPoint, 5.0f);
    Add(kLightPoint, 0.0f);
    // The neighbours of the last pixel light are 1000 and 0. A plain ratio would give about 5 /
    // 1000 and nearly switch the light off; such a gap comes from the importance bias and is not a
    // real difference in strength.
    Build(2);
    EXPECT_FLOAT_EQ(1.0f, block.pixelFade);
    // With a whole fade there is no remaining part to add, so the vertex list holds just the light
    // of importance 0.
    EXPECT_EQ(1u, block.vertexLights.size());
}

TEST_F(ForwardLightsTests, TheListsMainLightServesOnlyTheLayersItLights)
{
    list.records.reserve(8);
    // Add also makes a candidate, which is cleared below: the list's main light reaches the block
    // through the list's flag and first record, not through the candidates.
    const ActiveLightRecord* main = Add(kLightDirectional, 0.0f);
    list.hasMainLight = true;
    candidates.clear();
    const ActiveLightRecord* other = Add(kLightDirectional, 1.0f);
    // The second directional light still gets the one pixel place, so the main light does not
    // count against the limit.
    Build(1);
    EXPECT_EQ(main, block.mainLight);
    EXPECT_EQ(std::vector<const ActiveLightRecord*> {other}, block.pixelLights);
    // Off the main light's layers the first directional candidate takes its place.
    list.records[0].cullingMask = 1u << 5;
    // The mask now has only bit 5 set, so the first record no longer lights this object, although
    // the list still has it as main light.
    Build(1);
    EXPECT_EQ(other, block.mainLight);
    // Promoted to main light, the candidate must leave the pixel list, or the object would be lit
    // by it twice.
    EXPECT_TRUE(block.pixelLights.empty());
}

TEST_F(ForwardLightsTests, AVertexLitObjectTakesUpToEightVertexLights)
{
    list.records.reserve(10);
    // Ten lights, all marked important and the first one directional, give the strongest case for
    // main and pixel places. A vertex-lit object must still fill neither.
    for (int i = 0; i < 10; ++i)
        Add(i == 0 ? kLightDirectional : kLightPoint, 10.0f - float(i), kLightRenderImportant);
    Build(4, kObjectLightsVertexLit);
    EXPECT_EQ(nullptr, block.mainLight);
    EXPECT_TRUE(block.pixelLights.empty());
    EXPECT_EQ(8u, block.vertexLights.size());
    // An unlit object takes none, not even the list's main light a lit one takes.
    list.hasMainLight = true;
    // Built as an ordinary lit object first, to prove that the list does offer a main light before
    // the unlit build is expected to refuse it.
    Build(4, 0);
    EXPECT_EQ(&list.records[0], block.mainLight);
    Build(4, kObjectLightsUnlit);
    EXPECT_EQ(nullptr, block.mainLight);
    EXPECT_TRUE(block.pixelLights.empty());
    EXPECT_TRUE(block.vertexLights.empty());
}

TEST_F(ForwardLightsTests, AVertexLitLightIsScaledByItsRecordsFade)
{
    Light lamp;
    lamp.SetType(kLightPoint);
    lamp.SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 0.5f));
    lamp.SetRange(10.0f);
    ActiveLightRecord& record = list.AppendActiveLightRecord();
    FillActiveLightRecord(*lamp.GetSharedState(), record);
    // An off-screen light partly faded out.
    record.fade = 0.5f;
    // The single candidate points to record 0, which was appended directly instead of through Add,
    // so that its fade could be set.
    candidates.assign(1, LightCandidate {0, 1.0f});
    Build(0, kObjectLightsVertexLit);
    ASSERT_EQ(1u, block.vertexLights.size());

    BuiltinShaderParamValues values;
    ShaderKeywordSet keywords;
    SetupVertexLitLights(block, Matrix4x4f::identity, values, keywords);
    int color = -1;
    // The index starts at -1, so a failed lookup has to end the test here, before it is used to
    // read the vectors.
    ASSERT_TRUE(FindBuiltinVectorParam("zizav_LightColor0", &color));
    // The expected colour is read from the state instead of being written out, so the test covers
    // just the scaling by the fade of 0.5 and not how the final colour is derived.
    const ColorRGBAf& c = record.state->finalColor;
    EXPECT_FLOAT_EQ(c.r * 0.5f, values.vectors[color].x);
    EXPECT_FLOAT_EQ(c.g * 0.5f, values.vectors[color].y);
    EXPECT_FLOAT_EQ(c.b * 0.5f, values.vectors[color].z);
    // The fade scales red, green and blue only; the fourth component is written as 1.
    EXPECT_FLOAT_EQ(1.0f, values.vectors[color].w);
    EXPECT_TRUE(keywords.IsEnabled(GetShaderKeywordIndex("POINT")));
}

TEST_F(ForwardLightsTests, TheBasePassGetsTheMainDirectionalLightWithoutALightMatrix)
{
    // No type is set: the test relies on a new light being directional.
    Light sun;
    sun.SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    sun.SetIntensity(2.0f);
    Matrix4x4f down(Matrix4x4f::identity);
    // The third axis is the direction the light shines in, here (0, -1, 0), straight down. The
    // shader gets the opposite direction, which is why the position vector below is expected to be
    // (0, 1, 0).
    down.SetBasis(Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0));
    sun.SetMatricesFromTransform(down);
    ActiveLightRecord& record = list.AppendActiveLightRecord();
    FillActiveLightRecord(*sun.GetSharedState(), record);
    list.hasMainLight = true;
    candidates.clear();
    Build(4);
    ASSERT_EQ(&list.records[0], block.mainLight);

    BuiltinShaderParamValues values;
    const Matrix4x4f marker(Matrix4x4f::identity);
    int worldToLight = -1, lightPos = -1, lightColor = -1;
    ASSERT_TRUE(FindBuiltinMatrixParam("zizav_WorldToLight", &worldToLight));
    ASSERT_TRUE(FindBuiltinVectorParam("_WorldSpaceLightPos0", &lightPos));
    ASSERT_TRUE(FindBuiltinVectorParam("_LightColor0", &lightColor));
    // The sun's own matrix is a rotation and differs from this identity marker. If the base pass
    // wrote a light matrix, the comparison of all 16 values below would notice.
    values.matrices[worldToLight] = marker;
    ShaderKeywordSet keywords;
    // A keyword left from an earlier spot light must be switched off by the setup, otherwise two
    // light types would be enabled together.
    keywords.Enable(kKeywordSpot);
    // A realtime sun draws without the shadow mask.
    EXPECT_FALSE(SetupForwardBaseLights(block, values, keywords));
    EXPECT_TRUE(keywords.IsEnabled(kKeywordDirectional));
    EXPECT_FALSE(keywords.IsEnabled(kKeywordSpot));
    EXPECT_FALSE(keywords.IsEnabled(GetShaderKeywordIndex("VERTEXLIGHT_ON")));
    // Towards the light: up.
    EXPECT_NEAR(0.0f, values.vectors[lightPos].x, 1e-6f);
    EXPECT_NEAR(1.0f, values.vectors[lightPos].y, 1e-6f);
    EXPECT_NEAR(0.0f, values.vectors[lightPos].z, 1e-6f);
    // A zero in w marks the vector as a direction. The additive point light further down has 1
    // there, for a position.
    EXPECT_FLOAT_EQ(0.0f, values.vectors[lightPos].w);
    // The colour (1, 0.5, 0.25) times intensity 2 gives (2, 1, 0.5).
    EXPECT_FLOAT_EQ(2.0f, values.vectors[lightColor].x);
    EXPECT_FLOAT_EQ(1.0f, values.vectors[lightColor].y);
    EXPECT_FLOAT_EQ(0.5f, values.vectors[lightColor].z);
    EXPECT_TRUE(std::equal(marker.GetPtr(), marker.GetPtr() + 16, values.matrices[worldToLight].GetPtr()));

    // Mixed in shadow-mask mode: the loop binds the node's mask for it.
    SharedLightData mixed = *record.state;
    // Bake type 1 with mixed mode 2 is bake class 0 in GetLightBakeClass, since class 1 needs mode
    // 1. The light is thus still drawn in realtime and additionally asks for the mask.
    mixed.baked = true;
    mixed.bakeType = 1;
    mixed.mixedLightingMode = 2;
    SharedLightData* realtime = record.state;
    // The record is pointed at a local copy without any reference counting, so the real state has
    // to be put back before the copy goes out of scope. The block sees the change because its main
    // light is this same record.
    record.state = &mixed;
    EXPECT_TRUE(SetupForwardBaseLights(block, values, keywords));
    EXPECT_TRUE(keywords.IsEnabled(GetShaderKeywordIndex("SHADOWS_SHADOWMASK")));
    EXPECT_TRUE(SetupForwardAddLight(record, 1.0f, values, keywords));
    record.state = realtime;
    // The keyword is still on from the mixed light, so this call must also turn it off and not
    // merely leave it alone.
    EXPECT_FALSE(SetupForwardAddLight(record, 1.0f, values, keywords));
    EXPECT_FALSE(keywords.IsEnabled(GetShaderKeywordIndex("SHADOWS_SHADOWMASK")));

    // Without a main light the base pass gets no light.
    ForwardObjectLights dark;
    // This block never went through a build, so its harmonics are cleared by hand before the setup
    // reads them.
    dark.sh.Clear();
    EXPECT_FALSE(SetupForwardBaseLights(dark, values, keywords));
    // The values still hold the previous light's colour and direction. Zeros here show that they
    // are overwritten, so a draw without a light does not inherit the last one.
    EXPECT_FLOAT_EQ(0.0f, values.vectors[lightColor].x);
    EXPECT_FLOAT_EQ(0.0f, values.vectors[lightPos].y);
}

TEST_F(ForwardLightsTests, AnAdditivePointLightGetsItsPositionKeywordAndFalloffMatrix)
{
    Light point;
    point.SetType(kLightPoint);
    point.SetRange(4.0f);
    Matrix4x4f place(Matrix4x4f::identity);
    place.SetPosition(Vector3f(1, 2, 3));
    point.SetMatricesFromTransform(place);
    ActiveLightRecord& record = list.AppendActiveLightRecord();
    FillActiveLightRecord(*point.GetSharedState(), record);
    BuiltinShaderParamValues values;
    ShaderKeywordSet keywords;
    // Enabled beforehand to show that the point light replaces the directional keyword.
    keywords.Enable(kKeywordDirectional);
    SetupForwardAddLight(record, 0.5f, values, keywords);
    EXPECT_TRUE(keywords.IsEnabled(GetShaderKeywordIndex("POINT")));
    EXPECT_FALSE(keywords.IsEnabled(kKeywordDirectional));
    int lightPos = -1, worldToLight = -1;
    FindBuiltinVectorParam("_WorldSpaceLightPos0", &lightPos);
    FindBuiltinMatrixParam("zizav_WorldToLight", &worldToLight);
    EXPECT_FLOAT_EQ(3.0f, values.vectors[lightPos].z);
    EXPECT_FLOAT_EQ(1.0f, values.vectors[lightPos].w);
    // The light's position maps to the origin, its range to 1.
    const Vector3f edge = values.matrices[worldToLight].MultiplyPoint3(Vector3f(5, 2, 3));
    EXPECT_NEAR(1.0f, edge.x, 1e-5f);
    EXPECT_NEAR(0.0f, edge.y, 1e-5f);
    ClearLightKeywords(keywords);
    EXPECT_TRUE(keywords.IsEmpty());
}

TEST_F(ForwardLightsTests, TheAttenuationCurveFadesToZeroBetweenItsKnees)
{
    EXPECT_FLOAT_EQ(1.0f, LightAttenuationCurve(0.0f));
    // The argument is squared distance over squared range. At 0.64, which is 0.8 of the range, the
    // plain curve 1 / (1 + 25 * 0.64) = 1 / 17 still applies.
    EXPECT_FLOAT_EQ(1.0f / 17.0f, LightAttenuationCurve(0.64f));
    // Halfway between 0.64 and 1 the curve 1 / (1 + 25 * 0.82) = 1 / 21.5 is multiplied by (1 -
    // 0.82) / 0.36 = 0.5. This brings it to zero at the range without a jump.
    EXPECT_NEAR(1.0f / 21.5f * 0.5f, LightAttenuationCurve(0.82f), 1e-6f);
    EXPECT_FLOAT_EQ(0.0f, LightAttenuationCurve(1.0f));
    EXPECT_FLOAT_EQ(0.0f, LightAttenuationCurve(2.0f));
    EXPECT_FLOAT_EQ(1000.0f, GetLightImportanceBias(kLightRenderImportant));
    EXPECT_FLOAT_EQ(-1000.0f, GetLightImportanceBias(kLightRenderNotImportant));
}

TEST_F(ForwardLightsTests, CandidatesWeighDirectionalShadowsSixteenfoldAndLocalLightsByDistance)
{
    SharedLightData sun;
    sun.type = kLightDirectional;
    sun.intensity = 2.0f;
    sun.shadowType = 1;
    SharedLightData lamp;
    lamp.type = kLightPoint;
    lamp.intensity = 1.0f;
    lamp.range = 10.0f;
    lamp.position = Vector3f(5, 0, 0);
    ActiveLightList lights;
    FillActiveLightRecord(sun, lights.AppendActiveLightRecord());
    FillActiveLightRecord(lamp, lights.AppendActiveLightRecord());
    // Type and bounding sphere of the local light are set by hand, because the weighing works on
    // the record and not just on the light's state.
    lights.records[1].type = kLightPoint;
    lights.records[1].boundingSphere = Vector4f(5, 0, 0, 10);
    std::vector<LightCandidate> out;
    AddLightCandidate(lights, Vector3f(0, 0, 0), 0, out);
    AddLightCandidate(lights, Vector3f(0, 0, 0), 1, out);
    ASSERT_EQ(2u, out.size());
    // Intensity 2 with a shadow gives 2 * 16 = 32. Distance plays no part for the directional
    // light.
    EXPECT_FLOAT_EQ(32.0f, out[0].importance);
    // 1 / (1 + 25 * 25 / 100).
    EXPECT_FLOAT_EQ(1.0f / 7.25f, out[1].importance);
    // The four lanes are independent: the last one has another range, and 1 / 4 gives the same
    // ratio as 25 / 100, hence the same result.
    const float d2[4] = {0, 25, 100, 1}, r2[4] = {100, 100, 100, 4};
    float four[4];
    ComputeQuadraticAttenuation4(four, d2, r2);
    EXPECT_FLOAT_EQ(1.0f, four[0]);
    EXPECT_FLOAT_EQ(1.0f / 7.25f, four[1]);
    // At exactly the range this version still returns 1 / 26, unlike LightAttenuationCurve, which
    // is zero there.
    EXPECT_FLOAT_EQ(1.0f / 26.0f, four[2]);
    EXPECT_FLOAT_EQ(1.0f / 7.25f, four[3]);
}

TEST_F(ForwardLightsTests, TheRenderersLightListsHoldEachNodesCandidatesAndMarkOffScreenOnes)
{
    Light sun;
    sun.SetType(kLightDirectional);
    Light lamp;
    lamp.SetType(kLightPoint);
    lamp.SetRange(5.0f);
    ActiveLightList lights;
    FillActiveLightRecord(*sun.GetSharedState(), lights.AppendActiveLightRecord());
    lights.directionalCount = 1;
    // A point light just off screen still lights what is in view.
    ActiveLightRecord& offscreen = lights.AppendActiveLightRecord();
    FillActiveLightRecord(*lamp.GetSharedState(), offscreen);
    offscreen.type = kLightPoint;
    offscreen.position = Vector3f(1, 0, 0);
    offscreen.range = 5.0f;
    offscreen.boundingSphere = Vector4f(1, 0, 0, 5);
    offscreen.visible = false;
    lights.offscreenPointCount = 1;

    RenderNodeQueue queue;
    RenderMaterialSlot transparent;
    // This queue makes the second node one that is drawn forward even in the deferred path, while
    // the first node, without materials, is not.
    transparent.customQueue = 2501;
    for (int i = 0; i < 2; ++i)
    {
        RenderNode node;
        node.worldAABB = node.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        if (i == 1)
        {
            node.materials = &transparent;
            node.materialCount = 1;
        }
        queue.nodes.push_back(node);
    }
    // Each offset carries this flag in the same word as the start index. A reader has to mask it
    // off before using the number.
    const uint32_t bit = RendererLightLists::kOffscreenBit;
    struct Case
    {
        const char* path;
        int renderingPath;
        // A node's candidates run from its own offset to the next one, so there is one entry more
        // than there are nodes. In the forward case node 0 has entries 0 and 1, node 1 has 2 and
        // 3, and the final 4 is the total.
        std::vector<uint32_t> offsets;
        std::vector<uint8_t> listed;
    };
    // In the forward path every node has a list; in the deferred one only what draws forward.
    const Case cases[] = {
        {"forward", 1, {0 | bit, 2 | bit, 4}, {1, 1}},
        {"deferred", 3, {0, 0 | bit, 2}, {0, 1}},
    };
    for (const Case& c : cases)
    {
        RendererLightLists lists;
        JobFence fence;
        ScheduleRendererLightLists(c.renderingPath, queue, lights, lists, fence);
        // The lists are filled by scheduled work, so they may be read only after the fence is
        // complete.
        CompleteFence(fence);
        EXPECT_EQ(c.offsets, lists.offsets) << c.path;
        EXPECT_EQ(c.listed, lists.listed) << c.path;
        std::vector<LightCandidate> candidates;
        ASSERT_TRUE(lists.Copy(1, candidates)) << c.path;
        ASSERT_EQ(2u, candidates.size()) << c.path;
        // The copied candidates have to come strongest first, which is the order the block builder
        // is given in the tests above.
        EXPECT_GE(candidates[0].importance, candidates[1].importance) << c.path;
        // For a node without a list, Copy must report false, so that a caller can tell this from a
        // node that has one.
        EXPECT_EQ(c.listed[0] != 0, lists.Copy(0, candidates)) << c.path;
    }

    // Without lights nothing is built.
    RendererLightLists none;
    JobFence fence;
    ScheduleRendererLightLists(1, queue, ActiveLightList(), none, fence);
    CompleteFence(fence);
    EXPECT_TRUE(none.offsets.empty());
    std::vector<LightCandidate> candidates;
    EXPECT_FALSE(none.Copy(0, candidates));
}

TEST_F(ForwardLightsTests, ASpotLightReachesOnlyObjectsInsideItsCone)
{
    Light spot;
    spot.SetType(kLightSpot);
    spot.SetRange(10.0f);
    spot.SetSpotAngle(30.0f);
    // At the origin, looking down +z.
    spot.SetMatricesFromTransform(Matrix4x4f::identity);
    ActiveLightRecord record;
    LocalLightCameraData camera;
    camera.farLimit = camera.farClip = 1000.0f;
    const Rectf rects[2] = {Rectf(0, 0, 1, 1), Rectf(0, 0, 1, 1)};
    FillLocalActiveLightRecord(camera, *spot.GetSharedState(), Vector4f(0, 0, 0, 10), rects, false, true, 1.0f, record);
    struct Case
    {
        const char* what;
        Vector3f centre;
        int layer;
        bool culled;
    };
    const Case cases[] = {
        {"ahead on the axis", Vector3f(0, 0, 5), 0, false},
        {"on another layer", Vector3f(0, 0, 5), 3, true},
        {"beside the cone, inside its bounds", Vector3f(2.4f, 0, 5), 0, true},
        {"behind the light", Vector3f(0, 0, -3), 0, true},
        {"past its range", Vector3f(0, 0, 12), 0, true},
    };
    // All layers except 3, so the second case differs from the first by its layer alone.
    record.cullingMask = ~(1u << 3);
    for (const Case& c : cases)
    {
        const AABB box(c.centre, Vector3f(0.2f, 0.2f, 0.2f));
        // At z = 5 a 30 degree cone is about 1.34 wide on each side. The box at x = 2.4 starts at
        // 2.2, outside the cone but within the half-width of about 2.68 at the far end.
        EXPECT_EQ(c.culled, IsSpotLightCulledForNode(record, c.layer, false, box, box, Matrix4x4f::identity)) << c.what;
    }
    // A rod turned 45 degrees beside the cone: its world box reaches into the cone, the rod
    // itself does not.
    Matrix4x4f rod(Matrix4x4f::identity);
    const float h = std::sqrt(0.5f);
    rod.Get(0, 0) = h;
    rod.Get(2, 0) = h;
    rod.Get(0, 2) = -h;
    rod.Get(2, 2) = h;
    // The rod's ends lie 2 units from its centre along x and z, so its near end is at about (1.5,
    // 0, 2), where the cone is only 0.54 wide. Its world box runs from x = 1.43 up to z = 6.07,
    // where the cone is 1.63 wide, and so overlaps it.
    rod.SetPosition(Vector3f(3.5f, 0, 4));
    const AABB local(Vector3f(0, 0, 0), Vector3f(2.83f, 0.1f, 0.1f));
    AABB world;
    TransformAABB(local, rod, world);
    // Guards the setup itself: if the world box did not reach this far, the next check would pass
    // without testing the rod's own box.
    ASSERT_LT(world.GetMin().x, 1.5f);
    EXPECT_TRUE(IsSpotLightCulledForNode(record, 0, false, world, local, rod));
    // Moved across the axis, the same rod is lit.
    rod.SetPosition(Vector3f(0, 0, 4));
    TransformAABB(local, rod, world);
    EXPECT_FALSE(IsSpotLightCulledForNode(record, 0, false, world, local, rod));
    // This record stands outside a list, so the test gives back the reference it holds on the
    // light's state.
    record.state->Release();
}

// A lightmapped object (lightmap index below 0xFFFE) takes no light its lightmap holds already
// (bake class 1); an object without a lightmap takes every light that reaches it.
TEST_F(ForwardLightsTests, ALightmappedObjectLeavesOutTheLightsItsLightmapHolds)
{
    SharedLightData sun, bakedSun, bakedLamp;
    sun.type = bakedSun.type = kLightDirectional;
    bakedLamp.type = kLightPoint;
    bakedLamp.range = 10.0f;
    Light spot, bakedSpot;
    for (Light* light : {&spot, &bakedSpot})
    {
        light->SetType(kLightSpot);
        light->SetRange(10.0f);
        light->SetSpotAngle(30.0f);
        light->SetMatricesFromTransform(Matrix4x4f::identity);
    }
    ActiveLightList lights;
    for (SharedLightData* light : {&sun, &bakedSun, &bakedLamp})
        FillActiveLightRecord(*light, lights.AppendActiveLightRecord());
    lights.records[2].boundingSphere = Vector4f(0, 0, 5, 10);
    LocalLightCameraData camera;
    camera.farLimit = camera.farClip = 1000.0f;
    const Rectf rects[2] = {Rectf(0, 0, 1, 1), Rectf(0, 0, 1, 1)};
    for (Light* light : {&spot, &bakedSpot})
        FillLocalActiveLightRecord(camera, *light->GetSharedState(), Vector4f(0, 0, 0, 10), rects, false, true, 1.0f, lights.AppendActiveLightRecord());
    // The first two records are the directional ones; the count depends on them being appended
    // before the local lights.
    lights.directionalCount = 2;
    // Records 1, 2 and 4 are the baked sun, lamp and spot. The class is written into the records
    // directly, so the lights' own bake settings do not matter here.
    for (int baked : {1, 2, 4})
        lights.records[size_t(baked)].bakeClass = 1;
    struct Case
    {
        uint16_t lightmapIndex;
        std::vector<int> candidates;
    };
    // 0xFFFF and 0xFFFE both mean no lightmap and keep all five lights. 0xFFFD is the highest real
    // index, and like 0 it leaves the unbaked sun and spot.
    const Case cases[] = {{0xFFFF, {0, 1, 2, 3, 4}}, {0xFFFE, {0, 1, 2, 3, 4}}, {0xFFFD, {0, 3}}, {0, {0, 3}}};
    const AABB bounds(Vector3f(0, 0, 5), Vector3f(0.2f, 0.2f, 0.2f));
    for (const Case& c : cases)
    {
        std::vector<LightCandidate> out;
        RenderNode node;
        node.worldAABB = node.localAABB = bounds;
        node.lightmapIndex = c.lightmapIndex;
        GatherLightCandidates(lights, node, out);
        std::vector<int> indices;
        for (const LightCandidate& candidate : out)
            indices.push_back(candidate.index);
        // Candidates are compared as a set of indices, so their order by importance must not
        // influence the result.
        std::sort(indices.begin(), indices.end());
        EXPECT_EQ(c.candidates, indices) << std::hex << c.lightmapIndex;
    }
    EXPECT_TRUE(IsSpotLightCulledForNode(lights.records[4], 0, true, bounds, bounds, Matrix4x4f::identity));
    EXPECT_FALSE(IsSpotLightCulledForNode(lights.records[4], 0, false, bounds, bounds, Matrix4x4f::identity));
    EXPECT_FALSE(IsSpotLightCulledForNode(lights.records[3], 0, true, bounds, bounds, Matrix4x4f::identity));
}

// A point light beside a turned rod reaches the rod's world box but not the rod: it is no
// candidate; on the rod's line it is. A scaled node's box is reached in its own units.
TEST_F(ForwardLightsTests, APointLightIsACandidateOnlyWhenItReachesTheObjectsOwnBox)
{
    SharedLightData lamp;
    lamp.type = kLightPoint;
    lamp.range = 0.5f;
    ActiveLightList lights;
    FillActiveLightRecord(lamp, lights.AppendActiveLightRecord());
    Matrix4x4f rod(Matrix4x4f::identity);
    const float h = std::sqrt(0.5f);
    rod.Get(0, 0) = h;
    rod.Get(2, 0) = h;
    rod.Get(0, 2) = -h;
    rod.Get(2, 2) = h;
    // The rod runs along (t, 0, 4 + t). The lamp at (1.6, 0, 2.4) is about 2.26 away from that
    // line, far more than its range of 0.5, yet it is inside the world box.
    rod.SetPosition(Vector3f(0, 0, 4));
    Matrix4x4f stretched(Matrix4x4f::identity);
    // The stretched box reaches 4 units along x. A lamp at 4.6 is 0.6 past its end and out of
    // range, but in the box's local units the gap is only 0.15, so comparing that with the
    // unscaled range would wrongly accept it.
    stretched.SetScale(Vector3f(4, 1, 1));
    stretched.SetPosition(Vector3f(0, 0, 4));
    const struct
    {
        const char* what;
        const Matrix4x4f* matrix;
        Vector3f lampAt;
        bool candidate;
    } cases[] = {
        {"beside the turned rod", &rod, Vector3f(1.6f, 0, 2.4f), false},
        {"on the turned rod's line", &rod, Vector3f(1.6f, 0, 5.6f), true},
        {"beside the middle of a stretched box", &stretched, Vector3f(2, 0.55f, 4), true},
        {"past the end of a stretched box", &stretched, Vector3f(4.6f, 0, 4), false},
    };
    const AABB local(Vector3f(0, 0, 0), Vector3f(2.83f, 0.1f, 0.1f));
    for (const auto& c : cases)
    {
        RenderNode node;
        node.worldMatrix = *c.matrix;
        node.localAABB = c.matrix == &rod ? local : AABB(Vector3f(0, 0, 0), Vector3f(1, 0.1f, 0.1f));
        TransformAABB(node.localAABB, node.worldMatrix, node.worldAABB);
        // Position and bounding sphere are moved together, since the record keeps the lamp's place
        // in both.
        lights.records[0].position = c.lampAt;
        lights.records[0].boundingSphere = Vector4f(c.lampAt.x, c.lampAt.y, c.lampAt.z, 0.5f);
        std::vector<LightCandidate> out;
        GatherLightCandidates(lights, node, out);
        EXPECT_EQ(c.candidate ? 1u : 0u, out.size()) << c.what;
    }
}

TEST_F(ForwardLightsTests, LightShaderDataCarriesEachTypesSlotsAndTheColourInItsSpace)
{
    SharedLightData light;
    light.type = kLightPoint;
    light.range = 5.0f;
    light.position = Vector3f(1, 2, 3);
    light.finalColor = ColorRGBAf(0.0031308f, 4.0f, 1.0f, 0.5f);
    LightShaderData out;
    FillLightShaderData(light, false, out);
    EXPECT_EQ(Vector4f(1, 2, 3, 1), out.position);
    EXPECT_EQ(Vector4f(1, 0, 0, 0), out.direction);
    EXPECT_FLOAT_EQ(1.0f, out.attenuation);
    EXPECT_FLOAT_EQ(-1.0f, out.spot);
    // Red sits at the knee of the sRGB curve, where the linear part gives 12.92 * 0.0031308 =
    // 0.04045.
    EXPECT_NEAR(0.04045f, out.color.x, 1e-5f);
    // Above 1 the conversion is a plain power of 1 / 2.2, so bright lights are not clamped. Alpha
    // is passed through unconverted.
    EXPECT_FLOAT_EQ(std::pow(4.0f, 1.0f / 2.2f), out.color.y);
    EXPECT_FLOAT_EQ(1.0f, out.color.z);
    EXPECT_FLOAT_EQ(0.5f, out.color.w);
    EXPECT_FLOAT_EQ(5.0f, out.range);
    // With true the colour stays as it is, so green remains 4.
    FillLightShaderData(light, true, out);
    EXPECT_FLOAT_EQ(4.0f, out.color.y);
    // A type past the known ones keeps its geometry and still gets colour and range.
    light.type = 7;
    // A recognisable value that the call must leave standing, while range changes from 5 to 2 to
    // prove that the rest is still written.
    out.position = Vector4f(9, 9, 9, 9);
    light.range = 2.0f;
    FillLightShaderData(light, true, out);
    EXPECT_EQ(Vector4f(9, 9, 9, 9), out.position);
    EXPECT_FLOAT_EQ(2.0f, out.range);
}

TEST_F(ForwardLightsTests, TheForwardLoopDrawsThePassesItsSubshaderKindAllows)
{
    using namespace ShaderLab;
    struct Case
    {
        int mode;
        bool vertexLit, pixelLights, expected;
    };
    // Additive passes need pixel lights, and a vertex-lit subshader swaps the forward base pass
    // for the vertex pass. The shadow caster pass is refused even with pixel lights, as it does
    // not belong to this loop.
    const Case cases[] = {
        {kLightModeAlways, false, false, true},
        {kLightModeForwardBase, false, false, true},
        {kLightModeForwardAdd, false, false, false},
        {kLightModeForwardAdd, false, true, true},
        {kLightModeShadowCaster, false, true, false},
        {kLightModeVertex, false, false, false},
        {kLightModeVertex, true, false, true},
        {kLightModeAlways, true, false, true},
        {kLightModeForwardBase, true, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, IsForwardPassAccepted(c.mode, c.vertexLit, c.pixelLights)) << c.mode << " " << c.vertexLit;
}
}
