// The player on the default data set with a realtime reflection probe at the garage camera: refreshed
// a face a frame, its capture cube fills one face per frame (the faces not yet rendered keep what
// they held), the filter and the finish take a frame each, and the finished cube has the faces an
// all-at-once refresh of the same probe gives. Runs in a process of its own (the engine starts
// once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/probes/ReflectionProbes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture2D.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace reflection_probe_time_slicing_startup_tests
{
namespace
{
using frameprobe::FindSceneRoot;

constexpr int kFaceSize = 64;
using Face = std::vector<uint8_t>;
using Cube = std::array<Face, 6>;

RenderTexture* MakeCube()
{
    RenderTexture* cube = CreateObjectOfType<RenderTexture>();
    cube->Reset();
    cube->SetWidth(kFaceSize);
    cube->SetHeight(kFaceSize);
    cube->SetDepthFormat(0);
    cube->SetDimension(kTexDimCube);
    return cube;
}

// The six faces' RGBA bytes.
Cube ReadFaces(RenderTexture& cube)
{
    Texture2D* readback = CreateObjectOfType<Texture2D>();
    readback->Reset();
    readback->InitTexture(kFaceSize, kFaceSize, 4, 0, 1, 1, nullptr, 2);
    Cube faces;
    for (int face = 0; face < 6; ++face)
    {
        RenderTexture::SetActive(&cube, 0, face);
        readback->ReadPixels(0, 0, 0, kFaceSize, kFaceSize, 0, 0, false, false);
        RenderTexture::SetActive(nullptr);
        const uint8_t* pixels = readback->GetImageData()->GetLevel(0, 0);
        faces[size_t(face)].assign(pixels, pixels + 4 * kFaceSize * kFaceSize);
    }
    DestroySingleObject(readback);
    return faces;
}

// How many pixels of a differ from b by more than a few steps in some colour channel.
int Mismatches(const Face& a, const Face& b)
{
    int mismatches = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 6)
            {
                ++mismatches;
                break;
            }
    return mismatches;
}

// How many pixels are the marker colour, magenta.
int MarkerPixels(const Face& face)
{
    int count = 0;
    for (size_t i = 0; i + 3 < face.size(); i += 4)
        count += face[i] == 255 && face[i + 1] == 0 && face[i + 2] == 255 ? 1 : 0;
    return count;
}

constexpr int kPixels = kFaceSize * kFaceSize;
// Pixels two renders of the same view may differ in (a crate settling between them); the faces
// differ from each other in more.
constexpr int kTolerance = 20;

TEST(ReflectionProbeTimeSlicingStartup, AProbeRefreshedAFaceAFrameFillsItsCubeAndMatchesAnAllAtOnceRefresh)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));
        GameObject* eye = FindSceneRoot(Manifest::Garage::kCamera);
        ASSERT_NE(nullptr, eye);

        // Realtime probes render only on a quality level that allows them.
        QualitySettings& quality = GetQualitySettings();
        const int savedLevel = quality.GetCurrentIndex();
        int realtimeLevel = -1;
        for (size_t i = 0; i < quality.GetLevels().size() && realtimeLevel < 0; ++i)
            if (quality.GetLevels()[i].realtimeReflectionProbes)
                realtimeLevel = int(i);
        ASSERT_GE(realtimeLevel, 0);
        quality.SetCurrentIndex(realtimeLevel);

        // The garage around the camera, the sky behind it; a box too small to reach any renderer,
        // so the scene it captures never reflects the probe itself.
        ReflectionProbes& probes = GetReflectionProbes();
        ReflectionProbe probe;
        probe.gameObject = eye;
        probe.mode = ReflectionProbe::kModeRealtime;
        probe.refreshMode = 2;
        probe.resolution = kFaceSize;
        probe.boxSize = Vector3f(0.001f, 0.001f, 0.001f);
        probe.clearFlags = 1;
        probes.AddProbe(probe);

        // A face a frame: six faces, the filter, the finish.
        RenderTexture* sliced = MakeCube();
        probes.RenderProbe(probe, ReflectionProbe::kIndividualFaces, sliced, false);
        EXPECT_EQ(8u, probes.GetPendingRequestCount());
        std::vector<Cube> afterFrame;
        ASSERT_TRUE(harness.Frames(1));
        RenderTexture* capture = probes.GetCaptureTexture(probe);
        ASSERT_NE(nullptr, capture);
        afterFrame.push_back(ReadFaces(*capture));
        // The faces still to come are marked: each frame must replace exactly the next one.
        for (int face = 1; face < 6; ++face)
        {
            RenderTexture::SetActive(capture, 0, face);
            GetGfxDevice().Clear(kClearColor, ColorRGBAf(1, 0, 1, 1), 1.0f, 0);
            RenderTexture::SetActive(nullptr);
        }
        for (int frame = 2; frame <= 6; ++frame)
        {
            ASSERT_TRUE(harness.Frames(1));
            EXPECT_EQ(size_t(8 - frame), probes.GetPendingRequestCount());
            ASSERT_EQ(capture, probes.GetCaptureTexture(probe));
            afterFrame.push_back(ReadFaces(*capture));
        }
        // The filter, then the finish.
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_TRUE(probe.refreshing);
        EXPECT_FALSE(probe.realtimeValid);
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_FALSE(probe.refreshing);
        EXPECT_TRUE(probe.realtimeValid);
        EXPECT_EQ(0u, probes.GetPendingRequestCount());
        EXPECT_EQ(sliced->GetInstanceID(), probes.GetProbeTexture(probe));
        const Cube slicedFaces = ReadFaces(*sliced);

        // The same probe all at once, in one frame.
        RenderTexture* whole = MakeCube();
        probes.RenderProbe(probe, ReflectionProbe::kNoTimeSlicing, whole, false);
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_FALSE(probe.refreshing);
        EXPECT_EQ(0u, probes.GetPendingRequestCount());
        const Cube reference = ReadFaces(*whole);
        quality.SetCurrentIndex(savedLevel);
        probes.RemoveProbe(probe);

        // The faces are told apart: the crates ahead and behind against the sky all round.
        EXPECT_GT(Mismatches(reference[4], reference[0]), 40);
        EXPECT_GT(Mismatches(reference[5], reference[0]), 40);
        EXPECT_GT(Mismatches(reference[4], reference[5]), 40);
        for (const Face& face : reference)
            EXPECT_EQ(0, MarkerPixels(face));
        for (int face = 0; face < 6; ++face)
            EXPECT_LT(Mismatches(slicedFaces[size_t(face)], reference[size_t(face)]), kTolerance) << "finished face " << face;
        // After frame k the first k faces are rendered and the others still hold their marks.
        for (size_t k = 1; k <= afterFrame.size(); ++k)
            for (size_t face = 0; face < 6; ++face)
            {
                const Face& seen = afterFrame[k - 1][face];
                if (face < k)
                {
                    EXPECT_LT(Mismatches(seen, reference[face]), kTolerance) << "frame " << k << " face " << face;
                }
                else if (k > 1)
                {
                    EXPECT_EQ(kPixels, MarkerPixels(seen)) << "frame " << k << " face " << face;
                }
            }
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
}
