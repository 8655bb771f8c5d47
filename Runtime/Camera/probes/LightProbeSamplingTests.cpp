/*
 * Tests how objects get their light-probe coefficients, occlusion and proxy volume. A fixture
 * builds four probes with one inner and one outer cell, and most expected values are weighted sums
 * of their red terms 1 to 4. The first tests call the sampling functions directly, with searched
 * or hand-set weights. Later ones attach realtime data, publish the probes through the scene
 * lookup, or go through the per-draw states and count uploads. The last ones check which volume a
 * renderer finds and what a render node is filled with.
 */
#include "Runtime/Camera/probes/LightProbeSampling.h"

#include "Runtime/Camera/drawing/PerDrawValueTargetTesting.h"
#include "Runtime/Camera/probes/ProbeShaderParameters.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The scene lookup takes a plain function, so a test sets this global to choose what the function
// returns; null is a scene without probes.
LightProbes* s_SceneProbes = nullptr;
LightProbes* SceneProbes()
{
    return s_SceneProbes;
}

class LightProbeSamplingTests : public MeshTests
{
protected:
    void RegisterTestClasses() override
    {
        MeshTests::RegisterTestClasses();
        LightProbes::RegisterClass();
    }
    // The lookup is removed and the pointer cleared before the base teardown, so no later test can
    // reach these probes through the global.
    void TearDown() override
    {
        SetLightProbesLookup(nullptr);
        s_SceneProbes = nullptr;
        MeshTests::TearDown();
    }

    // Probes at (4, 0, 0), (0, 4, 0), (0, 0, 4), the origin, each with its own constant red
    // term (1, 2, 3, 4); cell 0 is inner, cell 1 the outer cell of the first three.
    LightProbes& MakeProbes()
    {
        LightProbes& probes = *CreateObjectOfType<LightProbes>(kMemRenderer);
        LightProbeData& data = probes.GetData();
        for (const Vector3f& p : {Vector3f(4, 0, 0), Vector3f(0, 4, 0), Vector3f(0, 0, 4), Vector3f(0, 0, 0)})
            data.m_Positions.push_back(p);
        Tetrahedron inner {};
        Tetrahedron outer {};
        for (int i = 0; i < 4; ++i)
        {
            inner.indices[i] = outer.indices[i] = i;
            inner.neighbors[i] = outer.neighbors[i] = -1;
        }
        // A negative fourth index is what makes a cell an outer one.
        outer.indices[3] = -1;
        // Only the inner cell gets a matrix, one over the edge length 4 on the diagonal. Its
        // fourth weight is what the first three leave to one. The outer cell's matrix stays zero,
        // and its weights are set by hand in the test that uses it.
        for (int row = 0; row < 3; ++row)
            inner.Get(row, row) = 0.25f;
        // The order of these two calls fixes the cell numbers the tests rely on: inner 0, outer 1.
        data.m_Tetrahedralization.m_Tetrahedra.push_back(inner);
        data.m_Tetrahedralization.m_Tetrahedra.push_back(outer);
        for (int i = 0; i < 4; ++i)
        {
            SphericalHarmonicsL2 sh {};
            sh.sh[0] = float(i + 1);
            sh.sh[9] = 10.0f;
            probes.GetBakedCoefficients().push_back(sh);
        }
        return probes;
    }
};

TEST_F(LightProbeSamplingTests, CoefficientsAreTheCellsProbesWeighted)
{
    LightProbes& probes = MakeProbes();
    ProbeTetrahedronCache cache;
    // Dividing the position by 4 gives the weights 0.25, 0.5 and 0.125, and the origin probe takes
    // the remaining 0.125.
    ASSERT_TRUE(FindProbeTetrahedron(probes, Vector3f(1, 2, 0.5f), 0, cache));
    EXPECT_EQ(0, cache.index);
    SphericalHarmonicsL2 sh;
    InterpolateProbeSH(probes, cache, kProbeModeBaked, sh);
    // 0.25 * 1 + 0.5 * 2 + 0.125 * 3 + 0.125 * 4.
    EXPECT_NEAR(2.125f, sh.sh[0], 1e-5f);
    EXPECT_NEAR(10.0f, sh.sh[9], 1e-5f);
    // An outer cell has three corners: the fourth probe is left out whatever its weight.
    cache.index = 1;
    // The weights don't add up to one on purpose: three corners give 1 + 2 + 3 = 6, and a wrongly
    // counted fourth probe would show as 10.
    cache.weights[0] = cache.weights[1] = cache.weights[2] = cache.weights[3] = 1.0f;
    InterpolateProbeSH(probes, cache, kProbeModeBaked, sh);
    EXPECT_NEAR(6.0f, sh.sh[0], 1e-5f);
    // Ambient mode and invalid cells give nothing.
    InterpolateProbeSH(probes, cache, kProbeModeAmbient, sh);
    EXPECT_EQ(0.0f, sh.sh[0]);
    // Index 2 is one past the last cell, and probe 4 below is one past the last probe: the first
    // invalid values.
    cache.index = 2;
    InterpolateProbeSH(probes, cache, kProbeModeBaked, sh);
    EXPECT_EQ(0.0f, sh.sh[9]);
    SampleProbeSH(probes, 4, kProbeModeBaked, sh);
    EXPECT_EQ(0.0f, sh.sh[0]);
}

TEST_F(LightProbeSamplingTests, OcclusionBySlotChannelAndLight)
{
    LightProbes& probes = MakeProbes();
    ProbeTetrahedronCache cache;
    cache.index = 0;
    // Set by hand without a search. The last weight is 0, so the probe at the origin adds nothing
    // to the sums below.
    const float weights[4] = {0.5f, 0.25f, 0.25f, 0.0f};
    std::copy(weights, weights + 4, cache.weights);
    // Without occlusion data everything is unoccluded.
    EXPECT_EQ(1.0f, InterpolateProbeOcclusion(probes, cache).x);
    EXPECT_EQ(1.0f, LightOcclusionAtProbe(probes, 0, 3));
    // Up to here the array was empty, which is the case of no occlusion data; from here each probe
    // has an entry.
    probes.GetBakedLightOcclusion().resize_initialized(4);
    for (int i = 0; i < 4; ++i)
    {
        // The four probes name the same light 7 and the same channel 1, with occlusion 0, 0.2, 0.4
        // and 0.6.
        LightProbeOcclusion& o = probes.GetBakedLightOcclusion()[size_t(i)];
        o.m_ProbeOcclusionLightIndex[0] = 7;
        o.m_Occlusion[0] = 0.2f * float(i);
        o.m_OcclusionMaskChannel[0] = 1;
    }
    const Vector4f atProbe = ProbeOcclusionAtProbe(probes, 2);
    // At a single probe a channel no slot names reads 0, while interpolation over a cell below
    // gives 1 for such a channel.
    EXPECT_FLOAT_EQ(0.0f, atProbe.x);
    EXPECT_FLOAT_EQ(0.4f, atProbe.y);
    const Vector4f interpolated = InterpolateProbeOcclusion(probes, cache);
    // Channel 1: 0.5 * 0 + 0.25 * 0.2 + 0.25 * 0.4; untouched channels stay 1.
    EXPECT_NEAR(0.15f, interpolated.y, 1e-6f);
    EXPECT_EQ(1.0f, interpolated.x);
    EXPECT_EQ(1.0f, interpolated.w);
    // The light is in a slot at every corner, so the sum by light index equals the one by channel.
    // For light 5 each corner counts as 1 and the weights alone add up to 1.
    EXPECT_NEAR(0.15f, LightOcclusionAtTetrahedron(probes, cache, 7), 1e-6f);
    // A light in no slot reaches every probe fully; a negative light index is unoccluded.
    EXPECT_NEAR(1.0f, LightOcclusionAtTetrahedron(probes, cache, 5), 1e-6f);
    EXPECT_EQ(1.0f, LightOcclusionAtProbe(probes, 1, 5));
    EXPECT_FLOAT_EQ(0.2f, LightOcclusionAtProbe(probes, 1, 7));
    EXPECT_EQ(1.0f, LightOcclusionAtProbe(probes, 1, -1));
}

// A device whose job sync records which realtime set the probes held at that moment.
class SyncRecordingDevice : public GfxDevice
{
public:
    void SyncPendingJobs() override
    {
        // Recorded on entry, before the base class does its work. If the probes swapped the set
        // first and synced afterwards, the new pointer would show up here.
        seen.push_back(probes != nullptr ? probes->GetRealtimeProbeData() : nullptr);
        GfxDevice::SyncPendingJobs();
    }
    const LightProbes* probes = nullptr;
    std::vector<const float*> seen;
};

// Render jobs may still read the realtime set: the device completes them before it changes;
// a refused set changes nothing and waits for nothing.
TEST_F(LightProbeSamplingTests, ChangingTheRealtimeSetFirstCompletesTheDevicesPendingJobs)
{
    LightProbes& probes = MakeProbes();
    SyncRecordingDevice device;
    device.probes = &probes;
    // The device is a local object set as the global one, so it is taken out again at the end of
    // the test, before it is destroyed.
    SetGfxDevice(&device);
    std::vector<float> first(4 * 27, 1.0f), second(4 * 27, 2.0f);
    // Three entries don't match the four probes, so the set is refused before any sync.
    EXPECT_FALSE(probes.SetRealtimeProbeData(first.data(), 3));
    EXPECT_TRUE(device.seen.empty());
    ASSERT_TRUE(probes.SetRealtimeProbeData(first.data(), 4));
    ASSERT_TRUE(probes.SetRealtimeProbeData(second.data(), 4));
    ASSERT_TRUE(probes.SetRealtimeProbeData(nullptr, 0));
    // Each sync sees the set that is about to be replaced: none, then the first, then the second.
    // The addresses are the vectors' own, so the probes keep the caller's pointer and don't copy
    // the values.
    EXPECT_EQ((std::vector<const float*> {nullptr, first.data(), second.data()}), device.seen);
    SetGfxDevice(nullptr);
}

namespace
{
// The callback is a plain function without user data, so it counts in a global. The test resets
// it, as it would otherwise keep its value from an earlier run.
int s_ProbesChangedCount = 0;
void CountProbesChanged()
{
    ++s_ProbesChangedCount;
}
}

// Whoever caches probe values hears of every accepted realtime set; a refused one is silent.
TEST_F(LightProbeSamplingTests, AnAcceptedRealtimeSetNotifiesThatTheProbesChanged)
{
    LightProbes& probes = MakeProbes();
    std::vector<float> realtime(4 * 27, 1.0f);
    GetLightProbesChangedCallbacks().Register(&CountProbesChanged, nullptr, nullptr);
    s_ProbesChangedCount = 0;
    // Five entries for four probes is refused, just as too few are. The vector holds only four,
    // and nothing may be read from it here.
    EXPECT_FALSE(probes.SetRealtimeProbeData(realtime.data(), 5));
    EXPECT_EQ(0, s_ProbesChangedCount);
    EXPECT_EQ(nullptr, probes.GetRealtimeProbeData());
    EXPECT_TRUE(probes.SetRealtimeProbeData(realtime.data(), 4));
    EXPECT_EQ(1, s_ProbesChangedCount);
    // Taking the set away changes the sampled values too, so it notifies like attaching one.
    EXPECT_TRUE(probes.SetRealtimeProbeData(nullptr, 0));
    EXPECT_EQ(2, s_ProbesChangedCount);
    // Entries are matched by function address. Left registered, the counter would still be called
    // by later tests that change probes.
    GetLightProbesChangedCallbacks().Unregister(reinterpret_cast<void*>(&CountProbesChanged), nullptr);
}

// While realtime GI feeds the probes, objects take the baked and the realtime coefficients
// together; each bit of the mode takes one set.
TEST_F(LightProbeSamplingTests, RealtimeCoefficientsAddToTheBakedOnesWhileAttached)
{
    LightProbes& probes = MakeProbes();
    EXPECT_EQ(kProbeModeBaked, SceneProbeMode(probes));
    std::vector<float> realtime(4 * 27, 0.0f);
    // Red terms of 100 to 400 against baked ones of 1 to 4: the size of a result tells which set
    // it came from, as in 202.
    for (int probe = 0; probe < 4; ++probe)
        realtime[size_t(probe) * 27] = 100.0f * float(probe + 1);
    EXPECT_FALSE(probes.SetRealtimeProbeData(realtime.data(), 3));
    ASSERT_TRUE(probes.SetRealtimeProbeData(realtime.data(), 4));
    EXPECT_EQ(kProbeModeBaked | kProbeModeRealtime, SceneProbeMode(probes));
    SphericalHarmonicsL2 sh;
    SampleProbeSH(probes, 1, kProbeModeBaked, sh);
    EXPECT_FLOAT_EQ(2.0f, sh.sh[0]);
    SampleProbeSH(probes, 1, kProbeModeRealtime, sh);
    EXPECT_FLOAT_EQ(200.0f, sh.sh[0]);
    // The baked green term is 10, so 0 shows that the realtime bit alone starts from cleared
    // coefficients.
    EXPECT_FLOAT_EQ(0.0f, sh.sh[9]);
    SampleProbeSH(probes, 1, kProbeModeBaked | kProbeModeRealtime, sh);
    EXPECT_FLOAT_EQ(202.0f, sh.sh[0]);
    EXPECT_FLOAT_EQ(10.0f, sh.sh[9]);
    // A cell weighs both sets alike: a quarter of each corner.
    ProbeTetrahedronCache cache;
    // A hint of -1 means no earlier cell, and the search still finds one.
    ASSERT_TRUE(FindProbeTetrahedron(probes, Vector3f(1, 1, 1), -1, cache));
    InterpolateProbeSH(probes, cache, SceneProbeMode(probes), sh);
    // The baked part gives 2.5 and the realtime part 250, together 252.5.
    EXPECT_NEAR(0.25f * (1 + 2 + 3 + 4) + 0.25f * (100 + 200 + 300 + 400), sh.sh[0], 1e-3f);
    ASSERT_TRUE(probes.SetRealtimeProbeData(nullptr, 0));
    EXPECT_EQ(kProbeModeBaked, SceneProbeMode(probes));
}

TEST_F(LightProbeSamplingTests, ObjectsSampleTheScenesProbesFromTheirLastCell)
{
    SphericalHarmonicsL2 sh;
    Vector4f occlusion;
    int32_t hint = -1;
    // No lookup is set at all here, while the next call has one that returns null; both mean a
    // scene without probes.
    EXPECT_FALSE(SampleLightProbesAt(Vector3f(1, 1, 1), hint, sh, occlusion));
    SetLightProbesLookup(&SceneProbes);
    EXPECT_FALSE(SampleLightProbesAt(Vector3f(1, 1, 1), hint, sh, occlusion));
    s_SceneProbes = &MakeProbes();
    ASSERT_TRUE(SampleLightProbesAt(Vector3f(1, 1, 1), hint, sh, occlusion));
    // The hint went in as -1 and now names the cell found, ready for the next call.
    EXPECT_EQ(0, hint);
    // 0.25 * (1 + 2 + 3 + 4).
    EXPECT_NEAR(2.5f, sh.sh[0], 1e-5f);
    EXPECT_EQ(1.0f, occlusion.z);
}

TEST_F(LightProbeSamplingTests, ObjectCoefficientsAreUploadedOnChangeOnly)
{
    LightProbes& probes = MakeProbes();
    FakePerDrawTarget target;
    ShaderKeywordSet keywords;
    SHState state;
    ResetSHState(state, target, keywords, 0);
    state.ambient.sh[0] = 0.5f;
    ObjectProbeSource source;
    source.tetrahedron.index = 0;
    // The whole weight is on the fourth corner, so the cell gives exactly probe 3 with its red
    // term 4. That makes the cell and the fixed probe below give equal coefficients.
    source.tetrahedron.weights[3] = 1.0f;
    // Each upload appends the seven vectors to the per-draw sheet.
    const auto uploads = [&] { return target.sheet.GetPropertyCount() / 7; };
    SetObjectSH(state, nullptr, &probes, source, 2);
    EXPECT_EQ(1, uploads());
    EXPECT_TRUE(keywords.IsEnabled(kKeywordLightProbeSH));
    EXPECT_FLOAT_EQ(4.0f, target.Vector(kBuiltinVecSHAr).w);
    SetObjectSH(state, nullptr, &probes, source, 2);
    EXPECT_EQ(1, uploads());
    // The same coefficients from the probe itself send nothing either; another mode does.
    source.fixedProbe = true;
    source.probe = 3;
    SetObjectSH(state, nullptr, &probes, source, 2);
    EXPECT_EQ(1, uploads());
    // The values equal the last ones sent, but the mode goes from 2 to 1, and that alone causes an
    // upload.
    SetObjectSH(state, &probes.GetBakedCoefficients()[3], &probes, source, kProbeModeCustomSH);
    EXPECT_EQ(2, uploads());
    // Ambient, under any other mode, with the keyword off.
    SetObjectSH(state, nullptr, &probes, source, 9);
    // Mode 9 is stored as mode 0, so the ambient call at the end finds nothing changed and the
    // count stays at 3.
    EXPECT_EQ(3, uploads());
    EXPECT_FALSE(keywords.IsEnabled(kKeywordLightProbeSH));
    EXPECT_FLOAT_EQ(0.5f, target.Vector(kBuiltinVecSHAr).w);
    SetObjectSH(state, nullptr, &probes, source, kProbeModeAmbient);
    EXPECT_EQ(3, uploads());
}

TEST_F(LightProbeSamplingTests, ObjectOcclusionComesFromTheProbeOrTheCell)
{
    LightProbes& probes = MakeProbes();
    probes.GetBakedLightOcclusion().resize_initialized(4);
    // Only probe 2 names a light. Its mask channel 2 is the third component of the uploaded
    // vector, and the channels it doesn't name come out as 0.
    LightProbeOcclusion& o = probes.GetBakedLightOcclusion()[2];
    o.m_ProbeOcclusionLightIndex[0] = 0;
    o.m_Occlusion[0] = 0.25f;
    o.m_OcclusionMaskChannel[0] = 2;
    FakePerDrawTarget target;
    ProbeOcclusionState state;
    ResetProbeOcclusionState(state, target);
    ObjectProbeSource source;
    source.fixedProbe = true;
    source.probe = 2;
    GetProbeOcclusion(state, &probes, source, 1);
    ExpectBuiltinVector(target.Vector(kBuiltinVecProbesOcclusion), 0, 0, 0.25f, 0);
    // With the flag at 0 the probe is ignored, although the source still points at it.
    GetProbeOcclusion(state, &probes, source, 0);
    ExpectBuiltinVector(target.Vector(kBuiltinVecProbesOcclusion), 1, 1, 1, 1);
}

// A registry with at most one volume. Its index 5 differs from both -1 and 0, so a default value
// can't pass for a hit.
class FixedProxyVolumes : public ProxyVolumeRegistry
{
public:
    int32_t withVolume = 0;
    int FindVolumeIndex(const GameObject& gameObject) const override { return gameObject.GetInstanceID() == withVolume ? 5 : -1; }
};

TEST_F(LightProbeSamplingTests, ProxyVolumeOfTheRendererOrItsOverride)
{
    GameObject& own = MakeObject("Own");
    GameObject& other = MakeObject("Other");
    MeshRenderer& renderer = AddComponentOf<MeshRenderer>(own);
    FixedProxyVolumes registry;
    registry.withVolume = own.GetInstanceID();
    // Only renderers that ask for a volume get one.
    EXPECT_EQ(-1, GetProxyVolumeIndex(&registry, renderer));
    renderer.SetLightProbeUsage(2);
    EXPECT_EQ(-1, GetProxyVolumeIndex(nullptr, renderer));
    EXPECT_EQ(5, GetProxyVolumeIndex(&registry, renderer));
    // Neither its own game object nor an override has one.
    registry.withVolume = other.GetInstanceID();
    // The renderer asks for a volume, but the only one is on a game object it doesn't refer to, so
    // it ends up without one.
    EXPECT_EQ(-1, GetProxyVolumeIndex(&registry, renderer));
    EXPECT_EQ(nullptr, FindObjectByInstanceID(0));
    EXPECT_EQ(&other, FindObjectByInstanceID(other.GetInstanceID()));
}

// What the node of a renderer is lit by, by its light-probe usage, fixed probe and proxy volume.
TEST_F(LightProbeSamplingTests, ANodeIsGivenItsProbeCellWhenItIsFilled)
{
    LightProbes& probes = MakeProbes();
    GameObject& own = MakeObject("Own");
    MeshRenderer& renderer = AddComponentOf<MeshRenderer>(own);
    renderer.EnsureTransformInfoUpToDate();
    FixedProxyVolumes volumes;
    // The centre is the search position and lies in the inner cell, so a search gives cell 0.
    const AABB bounds(Vector3f(1, 2, 0.5f), Vector3f(1, 1, 1));
    struct Case
    {
        const char* what;
        uint32_t usage;
        bool withVolume;
        bool fixedProbe;
        uint8_t probeUsage;
        int16_t proxyVolume;
        int32_t cell;
        int32_t hintAfter;
    };
    const Case cases[] = {
        {"blends probes", 1, false, false, 1, -1, 0, 0},
        {"asks for a volume it has not got: blends probes", 2, false, false, 1, -1, 0, 0},
        {"uses its volume", 2, true, false, 2, 5, 0, 0},
        {"no probes: no search, the cache keeps what it held", 0, false, false, 0, -1, 9, 3},
        {"one fixed probe: that probe, no search", 1, false, true, 1, -1, 3, 3},
    };
    for (const Case& c : cases)
    {
        renderer.SetLightProbeUsage(c.usage);
        renderer.SetUsesFixedLightProbe(c.fixedProbe);
        // Set again in each round, because a search stores the cell it found in the renderer. 3
        // lies beyond the two cells, so a hint that still reads 3 proves that no search ran.
        renderer.SetLightProbeTetrahedron(3);
        // No object has the ID 0, so the registry then answers -1 for the renderer.
        volumes.withVolume = c.withVolume ? own.GetInstanceID() : 0;
        RenderNode node;
        FillNodeBase(renderer, 0.0f, node);
        // 9 is no cell of these probes. It survives only if filling leaves the cache alone, as for
        // a renderer without probes.
        node.tetrahedron.index = 9;
        FillNodeLighting(renderer, bounds, &probes, &volumes, node);
        // The usage stored here is the one that applies, not the one asked for: a renderer that
        // wants a volume but has none falls back to 1. Only the two low bits hold it.
        EXPECT_EQ(c.probeUsage, node.probeFlags & 3) << c.what;
        EXPECT_EQ(c.proxyVolume, node.proxyVolumeIndex) << c.what;
        // With a fixed probe the index holds the probe's own number, taken from the renderer's
        // stored 3, and not a cell.
        EXPECT_EQ(c.cell, node.tetrahedron.index) << c.what;
        EXPECT_EQ(c.hintAfter, renderer.GetLightProbeTetrahedron()) << c.what;
        EXPECT_EQ(bounds.m_Center, node.lightProbeVolume.m_Center) << c.what;
        EXPECT_EQ(bounds.m_Extent, node.lightProbeVolume.m_Extent) << c.what;
    }
    // The searched cell's weights are the ones its coefficients are blended with.
    renderer.SetLightProbeUsage(1);
    renderer.SetUsesFixedLightProbe(false);
    RenderNode node;
    FillNodeBase(renderer, 0.0f, node);
    // A null registry is accepted: this renderer blends probes and asks for no volume.
    FillNodeLighting(renderer, bounds, &probes, nullptr, node);
    SphericalHarmonicsL2 sh;
    InterpolateProbeSH(probes, node.tetrahedron, kProbeModeBaked, sh);
    // The bounds centre is the position of the first test, so the same blended value shows that
    // the weights were stored along with the cell index.
    EXPECT_NEAR(2.125f, sh.sh[0], 1e-5f);
}
}
