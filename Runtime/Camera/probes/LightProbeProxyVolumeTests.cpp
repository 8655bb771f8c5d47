/*
 * Tests how light-probe proxy volumes get their bounds, resolution and 3D textures. The fixture
 * switches 3D texture support on, creates the volume manager and can publish a one-cell set of
 * four probes through a global lookup. Some tests call the resolution and extent functions
 * directly; others add a volume to the manager, run UpdateVolumes and read the outcome from the
 * volume, its textures and the manager's render data. The manager writes into a volume that lives
 * on the test's stack, so an added volume is removed before it goes out of scope.
 */
#include "Runtime/Camera/probes/LightProbeProxyVolume.h"

#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/textures/Texture3D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
// The lookup is a plain function without arguments, so the probes it returns have to sit in a
// global. Null means the scene has none.
LightProbes* s_VolumeTestProbes = nullptr;
LightProbes* VolumeTestProbes()
{
    return s_VolumeTestProbes;
}

class LightProbeProxyVolumeTests : public MeshTests
{
protected:
    void RegisterTestClasses() override
    {
        MeshTests::RegisterTestClasses();
        LightProbes::RegisterClass();
        Texture::RegisterClass();
        Texture3D::RegisterClass();
    }
    void SetUp() override
    {
        MeshTests::SetUp();
        // The caps are shared and handed out by reference. They are copied before the change and
        // put back in TearDown, or the forced 3D texture support would carry over into later
        // tests.
        saved = GetGraphicsCaps();
        GetGraphicsCaps().has3DTextures = true;
        InitializeLightProbeProxyVolumeManager();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the manager goes before the base fixture does, and the lookup
        // is cleared so that it can't return probes of a finished test.
        CleanupLightProbeProxyVolumeManager();
        SetLightProbesLookup(nullptr);
        s_VolumeTestProbes = nullptr;
        MeshTests::TearDown();
        GetGraphicsCaps() = saved;
    }

    // Probes at (4, 0, 0), (0, 4, 0), (0, 0, 4) and the origin in one cell, each with its own
    // constant red term (1, 2, 3, 4) and a green one of 10.
    LightProbes& MakeProbes()
    {
        LightProbes& probes = *CreateObjectOfType<LightProbes>(kMemRenderer);
        LightProbeData& data = probes.GetData();
        for (const Vector3f& p : {Vector3f(4, 0, 0), Vector3f(0, 4, 0), Vector3f(0, 0, 4), Vector3f(0, 0, 0)})
            data.m_Positions.push_back(p);
        Tetrahedron inner {};
        for (int i = 0; i < 4; ++i)
        {
            inner.indices[i] = i;
            inner.neighbors[i] = -1;
        }
        // The matrix turns a position into the first three weights, and the fourth is what they
        // leave to one. The diagonal is one over the edge length 4, so (1, 1, 1) gives 0.25 three
        // times and leaves 0.25 for the probe at the origin.
        for (int row = 0; row < 3; ++row)
            inner.Get(row, row) = 0.25f;
        data.m_Tetrahedralization.m_Tetrahedra.push_back(inner);
        for (int i = 0; i < 4; ++i)
        {
            SphericalHarmonicsL2 sh {};
            // Each colour has nine coefficients, so red starts at 0 and green at 9. Green is equal
            // at all four probes, so weights that add up to one blend it to 10 again.
            sh.sh[0] = float(i + 1);
            sh.sh[9] = 10.0f;
            probes.GetBakedCoefficients().push_back(sh);
        }
        s_VolumeTestProbes = &probes;
        SetLightProbesLookup(&VolumeTestProbes);
        return probes;
    }

    GraphicsCaps saved;
};

TEST_F(LightProbeProxyVolumeTests, AutomaticResolutionIsTheNearestPowerOfTwo)
{
    // Ties go up: 3 lies midway between 2 and 4 and gives 4, and 6 gives 8. Otherwise the closer
    // power wins, as 100 is 28 below 128 but 36 above 64. Zero still gives one probe.
    const std::pair<unsigned, int> cases[] = {{0, 1}, {1, 1}, {3, 4}, {5, 4}, {6, 8}, {7, 8}, {100, 128}};
    for (const auto& [m, n] : cases)
        EXPECT_EQ(n, NearestProxyVolumeResolution(m)) << m;

    LightProbeProxyVolume volume;
    int32_t out[3];
    // Density 0 counts as 0.01, 5 as 1: a 100-unit box gives 1 and 128 probes.
    volume.probeDensity = 0.0f;
    ComputeProxyVolumeResolution(volume, Vector3f(100, 100, 100), out);
    EXPECT_EQ(1, out[0]);
    volume.probeDensity = 5.0f;
    // With the density held at 1 the sizes are the wanted counts: 100, 6 and 5 round to 128, 8 and
    // 4.
    ComputeProxyVolumeResolution(volume, Vector3f(100, 6, 5), out);
    EXPECT_EQ(128, out[0]);
    EXPECT_EQ(8, out[1]);
    EXPECT_EQ(4, out[2]);
    // Mode 1 takes the custom counts without rounding to a power of two, so 3 stays 3; only the
    // lower bound of one probe is applied to the 0.
    volume.resolutionMode = 1;
    volume.customResolution[0] = 0;
    volume.customResolution[1] = 3;
    ComputeProxyVolumeResolution(volume, Vector3f(100, 6, 5), out);
    EXPECT_EQ(1, out[0]);
    EXPECT_EQ(3, out[1]);
}

// A box that wants more probes than a volume holds is stored at the most, and an unchanged
// automatic volume is not resampled for it; a huge or NaN box still gets a resolution.
TEST_F(LightProbeProxyVolumeTests, AnOversizedBoxKeepsTheMostProbesAndIsNotResampledEachFrame)
{
    MakeProbes();
    struct Case
    {
        float size;
        int32_t resolution;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The large sizes cover a value beyond any 32-bit integer and one near the end of the float
    // range, where a plain conversion to int would be undefined. NaN falls back to one probe.
    const Case cases[] = {{200.0f, 32}, {1e12f, 32}, {3e38f, 32}, {nan, 1}};
    LightProbeProxyVolumeManager& manager = *GetLightProbeProxyVolumeManager();
    for (const Case& c : cases)
    {
        GameObject& owner = MakeObject("Volume");
        LightProbeProxyVolume volume;
        volume.gameObject = &owner;
        volume.boundingBoxMode = LightProbeProxyVolume::kBoundsCustom;
        volume.customSize = Vector3f(c.size, 1.0f, 1.0f);
        volume.customOrigin = Vector3f(0, 0, 0);
        manager.AddVolume(volume);
        // The comparison is false only for NaN, so that case updates the bounds and resolution
        // without making textures.
        manager.UpdateVolumes(c.size == c.size);
        EXPECT_EQ(c.resolution, volume.resolution[0]) << c.size;
        EXPECT_EQ(1, volume.resolution[1]) << c.size;
        if (c.size == c.size)
        {
            EXPECT_FALSE(volume.dirty) << c.size;
            // A resample moves the volume on to its other buffer, so an unchanged buffer index
            // after the second update shows that nothing was sampled again.
            const int buffer = volume.buffer;
            manager.UpdateVolumes(true);
            EXPECT_EQ(buffer, volume.buffer) << c.size;
        }
        // The manager still refers to the volume, which dies at the end of the round.
        manager.RemoveVolume(volume);
    }
    int32_t out[3];
    LightProbeProxyVolume volume;
    // Called directly, the function stops at 65536 and not at 32: the smaller limit is applied
    // when the manager stores the resolution in the volume. Negative and NaN sizes both end at one
    // probe.
    ComputeProxyVolumeResolution(volume, Vector3f(-5, 1e30f, nan), out);
    EXPECT_EQ(1, out[0]);
    EXPECT_EQ(65536, out[1]);
    EXPECT_EQ(1, out[2]);
}

TEST_F(LightProbeProxyVolumeTests, CornerPositioningStretchesTheExtentsButNotOnAOneProbeAxis)
{
    LightProbeProxyVolume volume;
    volume.boxExtents = Vector3f(1, 2, 3);
    volume.resolution[0] = 1;
    volume.resolution[1] = 2;
    volume.resolution[2] = 4;
    // An extent grows by n / (n - 1): 2 * 2 / 1 = 4 and 3 * 4 / 3 = 4. The outermost texel
    // centres, half a texel inside the stretched box, then fall on the real faces: 4 * (1 - 1/2) =
    // 2. One probe would divide by zero, so that axis keeps its extent of 1.
    const Vector3f corner = ProxyVolumeSamplingExtents(volume);
    EXPECT_FLOAT_EQ(1.0f, corner.x);
    EXPECT_FLOAT_EQ(4.0f, corner.y);
    EXPECT_FLOAT_EQ(4.0f, corner.z);
    // In position mode 1 the extents are returned unstretched.
    volume.probePositionMode = 1;
    EXPECT_FLOAT_EQ(2.0f, ProxyVolumeSamplingExtents(volume).y);
}

TEST_F(LightProbeProxyVolumeTests, AVolumeWithoutRenderersSamplesAUnitBoxAroundItsPosition)
{
    MakeProbes();
    GameObject& owner = MakeObject("Volume");
    owner.GetTransform().SetPosition(Vector3f(1, 1, 1));
    LightProbeProxyVolume volume;
    volume.gameObject = &owner;
    volume.boundingBoxMode = LightProbeProxyVolume::kBoundsAutomaticWorld;
    volume.resolutionMode = 1;
    volume.customResolution[0] = volume.customResolution[1] = volume.customResolution[2] = 1;
    LightProbeProxyVolumeManager& manager = *GetLightProbeProxyVolumeManager();
    manager.AddVolume(volume);
    EXPECT_EQ(0, manager.FindVolumeIndex(owner));

    // Disabled: bounds and resolution follow, no texture is made.
    manager.UpdateVolumes(false);
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 0.5f), volume.worldMin);
    EXPECT_EQ(Vector3f(1.5f, 1.5f, 1.5f), volume.worldMax);
    // The volume has its render data entry even while disabled; a texture ID of 0 tells that there
    // is nothing to bind yet. It also stays dirty, so the first enabled update still samples it.
    ASSERT_EQ(1u, manager.GetRenderData().size());
    EXPECT_EQ(0u, manager.GetRenderData()[0].combined.m_ID);
    EXPECT_TRUE(volume.dirty);

    manager.UpdateVolumes(true);
    EXPECT_FALSE(volume.dirty);
    // The volume stores instance IDs, one per buffer, and the buffer index names the current one.
    Object* object = FindObjectByInstanceID(volume.combined[volume.buffer]);
    ASSERT_NE(nullptr, object);
    Texture3D& texture = *static_cast<Texture3D*>(object);
    EXPECT_STREQ("LPPV_CombinedSHCoefficients", texture.GetName());
    // One probe takes four texels side by side along x: one for each colour and a last one for
    // occlusion.
    EXPECT_EQ(4, texture.GetDataWidth());
    EXPECT_EQ(kTexFormatARGBFloat, texture.GetTextureFormat());
    // The one probe sits at (1, 1, 1): a quarter of each corner probe.
    SphericalHarmonicsL2 expected {};
    expected.sh[0] = 0.25f * (1 + 2 + 3 + 4);
    expected.sh[9] = 10.0f;
    Vector4f packed[7];
    // The expected values go through the same packing as shader constants do, so the test compares
    // the constant term in w and doesn't repeat the packing formula.
    expected.GetShaderConstants(packed);
    const float* texels = reinterpret_cast<const float*>(texture.GetPixelData());
    // The place of the constant term within a texel depends on whether the device supports the
    // float format: last when it does, first when not.
    const bool argb = GetGraphicsCaps().IsTextureFormatSupported(kTexFormatARGBFloat, 1, 0);
    for (int channel = 0; channel < 2; ++channel)
    {
        const float* t = texels + channel * 4;
        const float constant = argb ? t[3] : t[0];
        EXPECT_NEAR(packed[channel].w, constant, 1e-5f) << channel;
    }
    // No occlusion data: the fourth texel is all ones.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(1.0f, texels[12 + i]);
    ASSERT_EQ(1u, manager.GetRenderData().size());
    EXPECT_EQ(texture.GetTextureID().m_ID, manager.GetRenderData()[0].combined.m_ID);
    EXPECT_FALSE(manager.GetRenderData()[0].localSpace);

    // Unchanged and automatic: not resampled; a change of the probes marks it dirty.
    const int buffer = volume.buffer;
    manager.UpdateVolumes(true);
    EXPECT_EQ(buffer, volume.buffer);
    // The notification itself sets the dirty flag, before any update runs. The next update then
    // samples into the other buffer.
    NotifyLightProbesChanged();
    EXPECT_TRUE(volume.dirty);
    manager.UpdateVolumes(true);
    EXPECT_NE(buffer, volume.buffer);
    // The ID is read before the removal because the texture object is gone afterwards. It belongs
    // to the buffer used before the resample, so this also shows that the buffer no longer in use
    // is released.
    const int32_t textureID = texture.GetInstanceID();
    manager.RemoveVolume(volume);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(textureID));
}

// While realtime GI feeds the probes the volume keeps a realtime pair too, resampled from the
// realtime coefficients; without it the pair goes.
TEST_F(LightProbeProxyVolumeTests, RealtimeProbeDataGetsItsOwnTexturesWhileAttached)
{
    LightProbes& probes = MakeProbes();
    std::vector<float> realtime(4 * 27, 0.0f);
    // Only the red constant term is set, with 27 floats from one probe to the next. All four
    // probes hold 8, so the expected value is the same wherever in the cell a sample lies.
    for (int probe = 0; probe < 4; ++probe)
        realtime[size_t(probe) * 27] = 8.0f;
    GameObject& owner = MakeObject("Volume");
    owner.GetTransform().SetPosition(Vector3f(1, 1, 1));
    LightProbeProxyVolume volume;
    volume.gameObject = &owner;
    volume.boundingBoxMode = LightProbeProxyVolume::kBoundsAutomaticWorld;
    volume.resolutionMode = 1;
    LightProbeProxyVolumeManager& manager = *GetLightProbeProxyVolumeManager();
    manager.AddVolume(volume);
    manager.UpdateVolumes(true);
    EXPECT_EQ(0, volume.realtime[volume.buffer]);
    // The probes keep the pointer and not a copy, so the vector has to outlive the attachment; it
    // is detached below.
    ASSERT_TRUE(probes.SetRealtimeProbeData(realtime.data(), 4));
    // The attachment marks the volume dirty; the realtime pair is made and filled.
    EXPECT_TRUE(volume.dirty);
    manager.UpdateVolumes(true);
    Object* object = FindObjectByInstanceID(volume.realtime[volume.buffer]);
    ASSERT_NE(nullptr, object);
    const Texture3D& texture = *static_cast<Texture3D*>(object);
    EXPECT_STREQ("LPPV_RealtimeSHCoefficients", texture.GetName());
    SphericalHarmonicsL2 expected {};
    // The baked terms are left out of the expectation: the realtime texture holds the realtime
    // coefficients alone, and the two sets are not summed here.
    expected.sh[0] = 8.0f;
    Vector4f packed[7];
    expected.GetShaderConstants(packed);
    const float* texels = reinterpret_cast<const float*>(texture.GetPixelData());
    const bool argb = GetGraphicsCaps().IsTextureFormatSupported(kTexFormatARGBFloat, 1, 0);
    EXPECT_NEAR(packed[0].w, argb ? texels[3] : texels[0], 1e-4f);
    EXPECT_NE(0u, manager.GetRenderData()[0].realtime.m_ID);
    // A null set with count 0 detaches the realtime data. The next update clears the IDs of both
    // buffers, not just the current one.
    ASSERT_TRUE(probes.SetRealtimeProbeData(nullptr, 0));
    manager.UpdateVolumes(true);
    EXPECT_EQ(0, volume.realtime[0]);
    EXPECT_EQ(0, volume.realtime[1]);
    manager.RemoveVolume(volume);
}

TEST_F(LightProbeProxyVolumeTests, LocalBoundsComeFromTheRenderersThatAskForAVolume)
{
    GameObject& owner = MakeObject("Volume");
    GameObject& child = MakeObject("Child");
    child.GetTransform().SetParent(&owner.GetTransform());
    MeshRenderer& renderer = AddComponentOf<MeshRenderer>(child);
    MeshFilter& filter = AddComponentOf<MeshFilter>(child);
    filter.SetSharedMesh(Quad().GetInstanceID());
    child.GetTransform().SetLocalPosition(Vector3f(2, 0, 0));
    LightProbeProxyVolume volume;
    volume.gameObject = &owner;
    volume.probeDensity = 1.0f;
    LightProbeProxyVolumeManager& manager = *GetLightProbeProxyVolumeManager();
    manager.AddVolume(volume);
    // Usage 1 does not count: the unit box at the origin.
    renderer.SetLightProbeUsage(1);
    // A disabled update is enough here, since bounds and resolution follow without textures. That
    // is also why no probes are made.
    manager.UpdateVolumes(false);
    EXPECT_EQ(Vector3f(0, 0, 0), volume.boxCenter);
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 0.5f), volume.boxExtents);
    renderer.SetLightProbeUsage(2);
    manager.UpdateVolumes(false);
    // The child's quad is one unit wide and sits at x = 2 in the owner's space, which gives centre
    // 2 and extent 0.5. At density 1 that width asks for one probe.
    EXPECT_NEAR(2.0f, volume.boxCenter.x, 1e-5f);
    EXPECT_NEAR(0.5f, volume.boxExtents.x, 1e-5f);
    EXPECT_EQ(1, volume.resolution[0]);
    manager.RemoveVolume(volume);
}
}
