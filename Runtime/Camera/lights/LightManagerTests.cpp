/*
 * Checks the light manager through the global instance, first with free-standing lights placed by
 * matrix, then with lights carried by transforms, and last the reference counting of falloff
 * tables. The tests never call AddLight; enabling a light is what lists it. Because all of them
 * share one manager and expect exact counts, a light left listed by one test would upset the next.
 * The visible-light test runs the whole path in order: producers, gathering, the culling job, then
 * assembly.
 */
#include "Runtime/Camera/lights/LightManager.h"

#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Transform/Transform.h"

#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Owns the lights of a test through unique_ptr, so their addresses hold while the vector grows;
// both the manager and the references returned by Make depend on that.
class LightManagerTests : public ::testing::Test
{
protected:
    // Places a light without a transform or game object. Such a light passes any scene mask and
    // never counts as moved, so it stays exactly where the matrix put it. It is enabled last, once
    // its values are set.
    Light& Make(int type, const Vector3f& position, float range = 2.0f)
    {
        lights.push_back(std::make_unique<Light>());
        Light& light = *lights.back();
        light.SetType(type);
        light.SetRange(range);
        Matrix4x4f at(Matrix4x4f::identity);
        at.SetPosition(position);
        light.SetMatricesFromTransform(at);
        light.SetEnabled(true);
        return light;
    }

    std::vector<std::unique_ptr<Light>> lights;
};

TEST_F(LightManagerTests, AnEmptyListGathersNothing)
{
    VisibleLightInput input;
    // All scene and layer bits are set, so an empty result can only come from an empty list and
    // not from filtering.
    GetLightManager().PrepareLightsForCulling(~0ull, ~0u, input);
    EXPECT_TRUE(input.directional.empty());
    EXPECT_TRUE(input.local.empty());
    EXPECT_TRUE(input.shadowFlags.empty());
}

TEST_F(LightManagerTests, GatheringSeparatesDirectionalLightsAndBoundsLocalOnesWithAReference)
{
    Light& sun = Make(kLightDirectional, Vector3f(0, 0, 0));
    Light& lamp = Make(kLightPoint, Vector3f(1, 2, 3), 4.0f);
    Light& spot = Make(kLightSpot, Vector3f(-1, 0, 0), 5.0f);
    spot.SetSpotAngle(90.0f);
    spot.SetShadowType(1);
    Light& hidden = Make(kLightPoint, Vector3f(0, 0, 0));
    // The hidden light is on layer 7 alone, the one layer the camera mask below leaves out.
    hidden.SetCullingMask(1u << 7);
    Light& weak = Make(kLightPoint, Vector3f(0, 0, 0));
    // Dim enough to be left out as not renderable, although its layers match the camera.
    weak.SetIntensity(0.0009f);
    {
        // The inner scope ends the input's life before the last check, so the lamp's count can be
        // followed from 1 to 2 while gathered and back to 1.
        VisibleLightInput input;
        GetLightManager().PrepareLightsForCulling(~0ull, ~(1u << 7), input);
        ASSERT_EQ(1u, input.directional.size());
        EXPECT_EQ(&sun, input.directional[0]);
        ASSERT_EQ(2u, input.local.size());
        EXPECT_EQ(lamp.GetSharedState(), input.local[0]);
        EXPECT_EQ(Vector4f(1, 2, 3, 4), input.spheres[0]);
        // A 90 degree cone's far corners lie sqrt(3) ranges from its apex.
        EXPECT_NEAR(5.0f * std::sqrt(3.0f), input.spheres[1].w, 1e-4f);
        // The lamp has no shadow type and the spot has one at full strength, which gives 0 and 1
        // in the order of local.
        EXPECT_EQ((std::vector<uint8_t> {0, 1}), input.shadowFlags);
        EXPECT_EQ(2, lamp.GetSharedState()->refCount.load());
    }
    // The input gives its references back.
    EXPECT_EQ(1, lamp.GetSharedState()->refCount.load());
}

TEST_F(LightManagerTests, ALightOfAnUnknownTypeIsSkippedWithAnErrorNamingIt)
{
    // Listed before the lamp, so the lamp's presence in the result shows that gathering goes on
    // after the error.
    Light& odd = Make(7, Vector3f(0, 0, 0));
    Light& lamp = Make(kLightPoint, Vector3f(1, 0, 0));
    ScopedLogCapture logs;
    VisibleLightInput input;
    GetLightManager().PrepareLightsForCulling(~0ull, ~0u, input);
    EXPECT_EQ(std::vector<std::string> {"Unsupported light type"}, logs.Errors());
    ASSERT_EQ(1u, logs.Logs().size());
    EXPECT_EQ(odd.GetState().instanceID, logs.Logs()[0].instanceID);
    ASSERT_EQ(1u, input.local.size());
    EXPECT_EQ(lamp.GetSharedState(), input.local[0]);
    // The unknown light must not leave an entry in just one of the parallel arrays, or later
    // indices would point at the wrong light.
    EXPECT_EQ(1u, input.shadowFlags.size());
    EXPECT_TRUE(input.directional.empty());
}

int s_ExtraCalls = 0;
// A producer that adds one light at the origin for whichever kind it is asked for. It raises the
// count once for its one record, since BuildVisibleLights splits the extras by these counts.
void ProduceOneOfEachKind(const LightCullingContext& context, ActiveLightList& out, int* count, int kind)
{
    ++s_ExtraCalls;
    // Static, so the states outlive the lists whose records point to them.
    static SharedLightData s_Spot, s_Point;
    s_Spot.type = kLightSpot;
    s_Point.type = kLightPoint;
    SharedLightData& light = kind == kLightSpot ? s_Spot : s_Point;
    // The producer's own reference is held only while the record is filled; the pair leaves the
    // count as the record needs it.
    light.AddRef();
    const Rectf rects[2] = {Rectf(0, 0, 1, 1), Rectf(0, 0, 1, 1)};
    FillLocalActiveLightRecord(context.camera, light, Vector4f(0, 0, 0, 1), rects, false, true, 1.0f, out.AppendActiveLightRecord());
    light.Release();
    ++*count;
}

TEST_F(LightManagerTests, VisibleLightsGoOnScreenSpotsThenPointsThenOffScreenSpotsThenPoints)
{
    // Everything at x >= 0 is in view; lights a little behind the plane are off screen.
    Make(kLightPoint, Vector3f(5, 0, 0), 1.0f);
    // With the plane at x = 0, a sphere of radius 1 at -1.5 ends at -0.5, wholly outside but close
    // enough to be kept as off screen.
    Make(kLightPoint, Vector3f(-1.5f, 0, 0), 1.0f);
    // The narrow cone keeps the sphere's radius close to the range of 1. At 90 degrees it would be
    // about 1.73, reach past the plane and count as on screen.
    Make(kLightSpot, Vector3f(-1.5f, 0, 0), 1.0f).SetSpotAngle(1.0f);
    Make(kLightSpot, Vector3f(3, 0, 0), 1.0f);
    Make(kLightPoint, Vector3f(2, 0, 0), 1.0f);
    const Plane planes[] = {Plane(Vector3f(1, 0, 0), 0)};
    LightCullingContext context;
    context.planes = planes;
    context.planeCount = 1;
    context.camera.farLimit = context.camera.farClip = 1000.0f;

    GlobalCallbacks::Get().cullLights.Register(&ProduceOneOfEachKind, nullptr, nullptr);
    // The counter is static and keeps its value between runs, so it is cleared before the two
    // expected calls, one for each kind.
    s_ExtraCalls = 0;
    ActiveLightList extras;
    InvokeCullLightsCallbacks(context, extras);
    // Taken out again at once, as the callbacks are global and the test without producers expects
    // none.
    GlobalCallbacks::Get().cullLights.Unregister(reinterpret_cast<void*>(&ProduceOneOfEachKind), nullptr);
    EXPECT_EQ(2, s_ExtraCalls);
    EXPECT_EQ(1, extras.extraSpotCount);
    EXPECT_EQ(1, extras.extraPointCount);

    VisibleLightInput input;
    GetLightManager().PrepareLightsForCulling(~0ull, ~0u, input);
    LightCullingOutput culled;
    JobFence fence;
    ScheduleLightCullingJob(
        fence, JobFence(), planes, 1, input.spheres.data(), input.local.data(), int(input.local.size()), &context.worldToClip, 1, culled);
    // The job reads the planes and the input and writes culled, so it has to be finished before
    // the indices are used.
    CompleteFence(fence);
    ActiveLightList list;
    BuildVisibleLights(context, input, culled, extras, list);
    struct Expected
    {
        int type;
        float x;
        bool visible;
    };
    // The lights were enabled in mixed order; the result is grouped by visibility and kind. The
    // entries at x = 0 are the producer's, each behind the culled lights of its kind, and lights
    // of one group keep the order in which they were enabled.
    const Expected expected[] = {
        {kLightSpot, 3, true},
        {kLightSpot, 0, true},
        {kLightPoint, 5, true},
        {kLightPoint, 2, true},
        {kLightPoint, 0, true},
        {kLightSpot, -1.5f, false},
        {kLightPoint, -1.5f, false},
    };
    // Stops here on a mismatch, since the loop below indexes expected by the list's size.
    ASSERT_EQ(std::size(expected), list.records.size());
    for (size_t i = 0; i < list.records.size(); ++i)
    {
        EXPECT_EQ(expected[i].type, list.records[i].type) << i;
        EXPECT_FLOAT_EQ(expected[i].x, list.records[i].position.x) << i;
        EXPECT_EQ(expected[i].visible, list.records[i].visible) << i;
    }
    EXPECT_EQ(2, list.onscreenSpotCount);
    EXPECT_EQ(3, list.onscreenPointCount);
    EXPECT_EQ(1, list.offscreenSpotCount);
    EXPECT_EQ(1, list.offscreenPointCount);
}

TEST_F(LightManagerTests, WithoutProducersBothExtraCountsAreZero)
{
    ActiveLightList extras;
    // The counts are written even when nobody is registered, so BuildVisibleLights can read them
    // from an otherwise empty list.
    InvokeCullLightsCallbacks(LightCullingContext(), extras);
    EXPECT_EQ(0, extras.extraSpotCount);
    EXPECT_EQ(0, extras.extraPointCount);
    EXPECT_TRUE(extras.records.empty());
}

TEST_F(LightManagerTests, TheMainDirectionalLightIsTheBrightestCandidateOfTheMode)
{
    // With no lights listed there is no candidate, and the negative index becomes null.
    EXPECT_EQ(nullptr, GetLightManager().FindMainDirectionalLight(1));
    Light& dim = Make(kLightDirectional, Vector3f(0, 0, 0));
    dim.SetIntensity(0.5f);
    Light& layered = Make(kLightDirectional, Vector3f(0, 0, 0));
    layered.SetIntensity(2.0f);
    // A culling mask of 0 lights no layer, so mode 1 passes over this light despite its higher
    // intensity and the dim one wins with 0.5. Mode 0 skips that check, and 2.0 beats 0.5.
    layered.SetCullingMask(0);
    // The brightest of all, but a point light, so it must not win in either mode.
    Make(kLightPoint, Vector3f(0, 0, 0)).SetIntensity(8.0f);
    // Mode 1 asks for lights that light some layer; any other mode takes every directional one.
    EXPECT_EQ(&dim, GetLightManager().FindMainDirectionalLight(1));
    EXPECT_EQ(&layered, GetLightManager().FindMainDirectionalLight(0));
}
}

namespace
{
// Lights here take their position from a transform, so moves travel through the change dispatch.
// They are locals, and each test disables them before they go out of scope so that the manager
// keeps no pointer to them.
class LightTransformTests : public GameObjectTest
{
};

TEST_F(LightTransformTests, ALightCarriedByATransformFollowsItsMovesOnceAFrame)
{
    GameObject& holder = MakeObject("Lamp");
    Transform& transform = holder.GetTransform();
    transform.SetPosition(Vector3f(1, 2, 3));
    Light light;
    light.SetType(kLightPoint);
    light.SetTransform(&transform);
    light.SetEnabled(true);
    // The position is already right before any update: attaching and enabling take the transform's
    // current place, and only later moves wait.
    EXPECT_EQ(Vector3f(1, 2, 3), light.GetState().position);
    transform.SetPosition(Vector3f(-4, 0, 2));
    // Until the frame's update the light keeps what it had.
    EXPECT_EQ(Vector3f(1, 2, 3), light.GetState().position);
    GetLightManager().ApplyTransformChanges();
    EXPECT_EQ(Vector3f(-4, 0, 2), light.GetState().position);
    light.SetEnabled(false);
}

// A script that moves a light and renders a camera at once sees the light where it stands.
TEST_F(LightTransformTests, TheRenderersUpdateBeforeACameraRendersBringsMovedLightsUpToDate)
{
    Transform& transform = MakeObject("Sun").GetTransform();
    Light light;
    light.SetType(kLightDirectional);
    light.SetTransform(&transform);
    light.SetEnabled(true);
    // Clears what the set-up left pending, so the move below is the only one the renderers' update
    // has to apply.
    GetLightManager().ApplyTransformChanges();
    transform.SetPosition(Vector3f(0, 7, 0));
    UpdateRenderersBeforeCameraRender(GetGlobalIntermediateRenderers());
    // The test itself asks for no refresh after the move, so a clear change bit shows that the
    // renderers' update applied it.
    EXPECT_TRUE(GetLightManager().TransformUnchanged(light));
    EXPECT_EQ(Vector3f(0, 7, 0), light.GetState().position);
    light.SetEnabled(false);
}

// A light is gathered only for cameras that see its game object's scene.
TEST_F(LightTransformTests, ALightIsGatheredOnlyWhereTheCamerasSceneMaskMeetsItsScenes)
{
    Transform& transform = MakeObject("Lamp").GetTransform();
    Light light;
    light.SetType(kLightPoint);
    light.SetTransform(&transform);
    light.SetEnabled(true);
    // Has no game object and therefore no scene to test. It is enabled second, which makes it the
    // last local entry whether or not the first light is gathered.
    Light loose;
    loose.SetType(kLightSpot);
    loose.SetSpotAngle(30.0f);
    loose.SetEnabled(true);
    struct Case
    {
        uint64_t sceneMask;
        uint64_t cameraMask;
        size_t gathered;
    };
    const uint64_t defaultMask = scene->GetSceneCullingMask();
    // Two lights are expected where the masks share a bit, such as 0x10 and 0x30, and only the
    // loose one where they do not, such as 0x10 and 0x20 or a camera mask of 0.
    const Case cases[] = {{defaultMask, 0x8000000000000000ull, 2}, {0x10, 0x10, 2}, {0x10, 0x30, 2}, {0x10, 0x20, 1}, {defaultMask, 0, 1}};
    for (const Case& c : cases)
    {
        scene->SetSceneCullingMask(c.sceneMask);
        VisibleLightInput input;
        GetLightManager().PrepareLightsForCulling(c.cameraMask, ~0u, input);
        ASSERT_EQ(c.gathered, input.local.size()) << std::hex << c.sceneMask << " " << c.cameraMask;
        // The light without a game object is seen from every scene.
        EXPECT_EQ(loose.GetSharedState(), input.local.back());
    }
    scene->SetSceneCullingMask(defaultMask);
    light.SetEnabled(false);
    loose.SetEnabled(false);
}

// Moved after the frame's update, a light is gathered for a camera where it stands now.
TEST_F(LightTransformTests, ALightMovedAfterTheFramesUpdateIsGatheredWhereItIsNow)
{
    GameObject& holder = MakeObject("Lamp");
    Transform& transform = holder.GetTransform();
    transform.SetPosition(Vector3f(1, 2, 3));
    Light light;
    light.SetType(kLightPoint);
    light.SetRange(2.0f);
    light.SetTransform(&transform);
    light.SetEnabled(true);
    GetLightManager().ApplyTransformChanges();
    EXPECT_TRUE(GetLightManager().TransformUnchanged(light));
    transform.SetPosition(Vector3f(-4, 0, 2));
    // Moving the transform only sets the change bit; the light's own state is still the old one at
    // this point.
    EXPECT_FALSE(GetLightManager().TransformUnchanged(light));
    {
        VisibleLightInput input;
        GetLightManager().PrepareLightsForCulling(~0ull, ~0u, input);
        ASSERT_EQ(1u, input.spheres.size());
        // The sphere has the new position with the range of 2 as its radius, so the refresh came
        // before the state was read.
        EXPECT_EQ(Vector4f(-4, 0, 2, 2), input.spheres[0]);
    }
    // Gathering used up the pending move, so a second camera in the same frame would not trigger
    // another update.
    EXPECT_TRUE(GetLightManager().TransformUnchanged(light));
    EXPECT_EQ(Vector3f(-4, 0, 2), light.GetState().position);
    light.SetEnabled(false);
}

// Refreshing one moved light brings every moved light up to date; an unmoved one is left as is.
TEST_F(LightTransformTests, RefreshingAMovedLightAppliesEveryPendingMove)
{
    Transform& first = MakeObject("Lamp").GetTransform();
    Transform& second = MakeObject("Lamp").GetTransform();
    Light a, b;
    a.SetType(kLightPoint);
    b.SetType(kLightPoint);
    a.SetTransform(&first);
    b.SetTransform(&second);
    a.SetEnabled(true);
    b.SetEnabled(true);
    GetLightManager().ApplyTransformChanges();
    // Nothing is pending here, so this call returns without an update and the position stays at
    // the origin.
    GetLightManager().RefreshLight(a);
    EXPECT_EQ(Vector3f(0, 0, 0), a.GetState().position);
    first.SetPosition(Vector3f(1, 0, 0));
    second.SetPosition(Vector3f(0, 5, 0));
    // Only the first light is named, yet the second must follow: the pending moves are taken from
    // the dispatch together, and a move skipped now would not be reported again.
    GetLightManager().RefreshLight(a);
    EXPECT_EQ(Vector3f(1, 0, 0), a.GetState().position);
    EXPECT_EQ(Vector3f(0, 5, 0), b.GetState().position);
    EXPECT_TRUE(GetLightManager().TransformUnchanged(b));
    a.SetEnabled(false);
    b.SetEnabled(false);
}
}

namespace
{
// Follows the table's count through each step. The test keeps the reference from creation
// throughout, so the table can still be read after both states are gone.
TEST(LightFalloffTable, AStatesCopyHoldsAReferenceOfItsOwnAndEachStateDropsItsAsItGoes)
{
    const float values[16] = {0, 0, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.15f, 0.1f, 0.05f, 0.02f, 0.01f, 1};
    SharedLightData::ZizavInputLightFalloffTable* table = new SharedLightData::ZizavInputLightFalloffTable(values);
    SharedLightData* state = new SharedLightData();
    EXPECT_EQ(nullptr, GetLightFalloffTable(state->giInput));
    AssignFalloffTableRef(state->giInput.falloffTable, table);
    // One reference is the test's and one the state's.
    EXPECT_EQ(2, table->GetRefCount());
    EXPECT_EQ(0.9f, GetLightFalloffTable(state->giInput)[2]);
    // Assigning the table the slot holds keeps one reference.
    AssignFalloffTableRef(state->giInput.falloffTable, table);
    EXPECT_EQ(2, table->GetRefCount());
    // Copying a state shares the table instead of duplicating it, and the copy's slot adds the
    // third reference.
    SharedLightData* copy = new SharedLightData(*state);
    EXPECT_EQ(table, copy->giInput.falloffTable);
    EXPECT_EQ(3, table->GetRefCount());
    // This was the state's only reference, so the state goes and takes its hold on the table with
    // it, from 3 to 2.
    state->Release();
    EXPECT_EQ(2, table->GetRefCount());
    // Assigning none drops the slot's reference.
    AssignFalloffTableRef(copy->giInput.falloffTable, nullptr);
    EXPECT_EQ(1, table->GetRefCount());
    // The slot is already empty, so the copy has nothing to give back and the count stays at 1.
    copy->Release();
    EXPECT_EQ(1, table->GetRefCount());
    // Gives up the last reference and also clears the caller's pointer, so it cannot be used by
    // mistake afterwards.
    ReleaseRefcountedData(table);
    EXPECT_EQ(nullptr, table);
}
} // namespace
