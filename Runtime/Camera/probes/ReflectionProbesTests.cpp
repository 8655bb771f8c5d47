#include "Runtime/Camera/probes/ReflectionProbes.h"

#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Visible probes at the given boxes, with the given importances; texture i + 1 each.
VisibleReflectionProbeData MakeProbes(const std::vector<std::pair<AABB, int>>& boxes)
{
    VisibleReflectionProbeData data;
    data.defaults = MakeDefaultReflectionProbeRecord(TextureID(99), Vector4f(1, 1, 0, 0));
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        data.bounds.push_back(boxes[i].first);
        VisibleReflectionProbeData::Probe probe;
        probe.texture = TextureID(uint32_t(i + 1));
        probe.hdr = Vector4f(1, 1, 0, 0);
        probe.importance = boxes[i].second;
        probe.localToWorld = Matrix4x4f::identity;
        probe.localToWorld.SetTranslate(boxes[i].first.m_Center);
        data.probes.push_back(probe);
    }
    return data;
}

TEST(ReflectionProbeBlend, ARendererOutsideEveryProbeTakesTheDefaultRecord)
{
    ReflectionProbeRecord out;
    const AABB renderer(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    GetProbeBlendInfo(MakeProbes({}), renderer, -1, 0, 1, out);
    EXPECT_EQ(99u, out.probes[0].texture.m_ID);
    GetProbeBlendInfo(MakeProbes({{AABB(Vector3f(10, 0, 0), Vector3f(1, 1, 1)), 1}}), renderer, -1, 0, 1, out);
    EXPECT_EQ(99u, out.probes[0].texture.m_ID);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), out.probes[0].boxExtents.x);
    EXPECT_EQ(1.0f, out.blend);
}

TEST(ReflectionProbeBlend, OneProbeOverHalfTheRendererBlendsHalfWithTheSky)
{
    const AABB renderer(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const VisibleReflectionProbeData data = MakeProbes({{AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)), 1}});
    ReflectionProbeRecord out;
    GetProbeBlendInfo(data, renderer, -1, 0, 2, out);
    EXPECT_EQ(1u, out.probes[0].texture.m_ID);
    EXPECT_EQ(99u, out.probes[1].texture.m_ID);
    EXPECT_FLOAT_EQ(0.5f, out.blend);
    EXPECT_FLOAT_EQ(1.0f, out.probes[0].position[0]);
    // Blending probes alone: the one probe takes all.
    GetProbeBlendInfo(data, renderer, -1, 0, 1, out);
    EXPECT_FLOAT_EQ(1.0f, out.blend);
    // An explicit anchor probe is simple: weight 1.
    GetProbeBlendInfo(data, renderer, 0, 1, 2, out);
    EXPECT_FLOAT_EQ(1.0f, out.blend);
}

TEST(ReflectionProbeBlend, TheMoreImportantProbeTakesTheFirstSlotEvenWithLessOverlap)
{
    const AABB renderer(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // Probe 0 covers all of the renderer, probe 1 (more important) a quarter.
    const VisibleReflectionProbeData data =
        MakeProbes({{AABB(Vector3f(0, 0, 0), Vector3f(2, 2, 2)), 1}, {AABB(Vector3f(1, 1, 0), Vector3f(1, 1, 1)), 2}});
    ReflectionProbeRecord out;
    GetProbeBlendInfo(data, renderer, -1, 0, 1, out);
    EXPECT_EQ(2u, out.probes[0].texture.m_ID);
    EXPECT_EQ(1u, out.probes[1].texture.m_ID);
    // The more important one's own share: 2 of the renderer's 8.
    EXPECT_FLOAT_EQ(0.25f, out.blend);
    // Equal importance, the smaller box inside the larger: the larger overlap first, 1 - w1 / V.
    const VisibleReflectionProbeData equal =
        MakeProbes({{AABB(Vector3f(0, 0, 0), Vector3f(2, 2, 2)), 1}, {AABB(Vector3f(1, 1, 0), Vector3f(1, 1, 1)), 1}});
    GetProbeBlendInfo(equal, renderer, -1, 0, 1, out);
    EXPECT_EQ(1u, out.probes[0].texture.m_ID);
    EXPECT_FLOAT_EQ(0.75f, out.blend);
}

TEST(ReflectionProbeBlend, ABoxProjectedSlotGrowsToHoldTheRenderer)
{
    VisibleReflectionProbeData data = MakeProbes({{AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 1}});
    data.probes[0].boxProjection = true;
    ReflectionProbeRecord out;
    GetProbeBlendInfo(data, AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)), -1, 0, 1, out);
    EXPECT_FLOAT_EQ(1.0f, out.probes[0].position[3]);
    EXPECT_FLOAT_EQ(0.5f, out.probes[0].boxCenter.x);
    EXPECT_FLOAT_EQ(1.5f, out.probes[0].boxExtents.x);
}

TEST(ReflectionProbeManager, TexturesByModeAndRequestsWaitForTheQualityLevel)
{
    ScopedLogCapture logs;
    ReflectionProbes manager;
    ReflectionProbe probe;
    EXPECT_EQ(0, manager.GetProbeTexture(probe));
    probe.mode = 7;
    EXPECT_EQ(0, manager.GetProbeTexture(probe));
    ASSERT_EQ(1u, logs.Errors().size());
    EXPECT_EQ("Unknown probe mode: 7", logs.Errors()[0]);
    probe.mode = ReflectionProbe::kModeRealtime;
    probe.refreshMode = 2;
    // Not listed: warned about and not queued.
    manager.RenderProbe(probe, ReflectionProbe::kIndividualFaces, nullptr, false);
    EXPECT_EQ(0u, manager.GetPendingRequestCount());
    EXPECT_EQ("Attempting to update a disabled Reflection Probe. Action will be ignored.", logs.Messages().back());
    // With nothing queued the probe is not left refreshing, which would hold off its next refresh.
    EXPECT_FALSE(probe.refreshing);
    manager.AddProbe(probe);
    manager.RenderProbe(probe, ReflectionProbe::kIndividualFaces, nullptr, false);
    // Six faces, the filter and the finish; a second request while refreshing adds nothing.
    EXPECT_EQ(8u, manager.GetPendingRequestCount());
    manager.RenderProbe(probe, ReflectionProbe::kIndividualFaces, nullptr, false);
    EXPECT_EQ(8u, manager.GetPendingRequestCount());
    // No quality level allows realtime probes: nothing runs, everything stays queued.
    EXPECT_FALSE(manager.ProcessRequests());
    EXPECT_EQ(8u, manager.GetPendingRequestCount());
    manager.RemoveProbe(probe);
    EXPECT_EQ(0u, manager.GetPendingRequestCount());
}

// Start-up registers the refresh of every probe in the engine's callbacks; clean-up takes it out.
TEST(ReflectionProbeManager, TheRefreshAllCallbackQueuesEveryEnabledProbe)
{
    CallbackArray& refreshAll = GlobalCallbacks::Get().refreshAllReflectionProbes;
    const uint32_t before = refreshAll.GetCount();
    InitializeReflectionProbes();
    EXPECT_EQ(before + 1, refreshAll.GetCount());
    ReflectionProbes& manager = GetReflectionProbes();
    ReflectionProbe first, second, disabled;
    first.refreshMode = 2;
    second.mode = ReflectionProbe::kModeRealtime;
    second.refreshMode = 2;
    second.timeSlicingMode = ReflectionProbe::kIndividualFaces;
    manager.AddProbe(first);
    manager.AddProbe(second);
    refreshAll.Invoke();
    // All at once, each enabled probe.
    EXPECT_EQ(2u, manager.GetPendingRequestCount());
    EXPECT_TRUE(first.refreshing);
    EXPECT_TRUE(second.refreshing);
    EXPECT_FALSE(disabled.refreshing);
    manager.RemoveProbe(first);
    manager.RemoveProbe(second);
    CleanupReflectionProbes();
    EXPECT_EQ(before, refreshAll.GetCount());
}

class ReflectionProbeAnchorTests : public GameObjectTest
{
};

// A renderer anchored on a probe's game object takes that probe; on another object its bounds
// move to the anchor.
TEST_F(ReflectionProbeAnchorTests, AnAnchorOnAProbeNamesItElseMovesTheBounds)
{
    ReflectionProbes manager;
    GameObject& holder = MakeObject("Probe");
    GameObject& elsewhere = MakeObject("Elsewhere");
    elsewhere.GetTransform().SetPosition(Vector3f(5, 0, 0));
    ReflectionProbe flat;
    flat.type = 1;
    flat.gameObject = &holder;
    ReflectionProbe probe;
    probe.gameObject = &holder;
    probe.importance = 3;
    manager.AddProbe(flat);
    manager.AddProbe(probe);
    const AABB renderer(Vector3f(1, 1, 1), Vector3f(2, 2, 2));
    AABB bounds;
    int index = -2, importance = -2;
    manager.GetProbeAnchor(nullptr, renderer, bounds, index, importance);
    EXPECT_EQ(-1, index);
    EXPECT_EQ(Vector3f(1, 1, 1), bounds.m_Center);
    // The flat probe is not visible: the cube one is index 0.
    manager.GetProbeAnchor(&holder.GetTransform(), renderer, bounds, index, importance);
    EXPECT_EQ(0, index);
    EXPECT_EQ(3, importance);
    manager.GetProbeAnchor(&elsewhere.GetTransform(), renderer, bounds, index, importance);
    EXPECT_EQ(-1, index);
    EXPECT_EQ(Vector3f(5, 0, 0), bounds.m_Center);
    EXPECT_EQ(Vector3f(2, 2, 2), bounds.m_Extent);
    manager.RemoveProbe(probe);
    manager.RemoveProbe(flat);
}

class ReflectionProbeJobTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Texture::RegisterClass();
        RenderTexture::RegisterClass();
    }
};

// A fresh job waits to render; a job without a target or with a flat target renders nothing and
// still waits.
TEST_F(ReflectionProbeJobTests, AJobRendersOnlyIntoACubeTarget)
{
    ReflectionProbeJobState job;
    job.pending = false;
    job.faceMask = 5;
    job.flags = 3;
    InitReflectionProbeJobState(job);
    EXPECT_TRUE(job.pending);
    EXPECT_EQ(nullptr, job.probe);
    EXPECT_EQ(nullptr, job.target);
    EXPECT_EQ(0, job.faceMask);
    EXPECT_EQ(0, job.flags);

    ReflectionProbe probe;
    RenderProbe(job, &probe, 4, 1);
    EXPECT_EQ(&probe, job.probe);
    EXPECT_EQ(4, job.faceMask);
    EXPECT_EQ(1, job.flags);
    EXPECT_TRUE(job.pending);
    EXPECT_FALSE(RenderProbeTimeSliced(job));

    RenderTexture* flat = CreateObjectOfType<RenderTexture>();
    flat->Reset();
    flat->SetDimension(kTexDim2D);
    job.target = flat;
    EXPECT_FALSE(RenderProbeTimeSliced(job));
    EXPECT_TRUE(job.pending);
    DestroySingleObject(flat);
}
}
