#include "Runtime/Camera/deferred/DeferredRenderLoop.h"

#include "Runtime/Camera/probes/ReflectionProbes.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
TEST(DeferredReflections, AProbesBoxIsAQuadAVolumeFromInsideOrAMarkedVolumeByWhereItLies)
{
    // Camera at the origin looking down +z; near limit 0.3, far limit 100.
    const Vector3f forward(0, 0, 1);
    struct Case
    {
        const char* what;
        Vector3f centre;
        Vector3f extents;
        float blend;
        bool covering, mark, inside;
    };
    const Case cases[] = {
        {"around the camera, past the far plane", Vector3f(0, 0, 10), Vector3f(200, 200, 200), 1, true, false, false},
        {"across the near plane only", Vector3f(0, 0, 2), Vector3f(2, 2, 2), 0.5f, false, false, true},
        {"between the planes", Vector3f(0, 0, 20), Vector3f(2, 2, 2), 1, false, true, false},
        {"across the far plane only", Vector3f(0, 0, 99), Vector3f(2, 2, 2), 1, false, false, false},
        // The blend distance grows the box: half a diagonal of 1.5 per axis reaches past the near
        // limit from 2.8, where the box alone (0.5 per axis) would lie between the planes.
        {"reached through its blend distance", Vector3f(0, 0, 2.8f), Vector3f(0.5f, 0.5f, 0.5f), 1, false, false, true},
        {"the same box without blending", Vector3f(0, 0, 2.8f), Vector3f(0.5f, 0.5f, 0.5f), 0, false, true, false},
    };
    for (const Case& c : cases)
    {
        const DeferredProbeDraw draw = ComputeDeferredProbeDraw(forward, 0.0f, c.centre, c.extents, c.blend, 0.3f, 100.0f);
        EXPECT_EQ(c.covering, draw.covering) << c.what;
        EXPECT_EQ(c.mark, draw.markVolume) << c.what;
        EXPECT_EQ(c.inside, draw.insideVolume) << c.what;
    }
    // The plane offset is the camera's own distance along the view: moved back 50, the box that
    // lay between the planes is 70 away and still between them.
    const DeferredProbeDraw moved = ComputeDeferredProbeDraw(forward, -50.0f, Vector3f(0, 0, 20), Vector3f(2, 2, 2), 1, 0.3f, 100.0f);
    EXPECT_TRUE(moved.markVolume);
    EXPECT_FALSE(ComputeDeferredProbeDraw(forward, -90.0f, Vector3f(0, 0, 20), Vector3f(2, 2, 2), 1, 0.3f, 100.0f).markVolume);
}

TEST(DeferredReflections, ProbesDrawLessImportantFirstAndLargerBoxesFirstAtEqualImportance)
{
    VisibleReflectionProbeData data;
    const int importance[4] = {2, 1, 1, 0};
    const float extent[4] = {1, 1, 5, 3};
    for (int i = 0; i < 4; ++i)
    {
        VisibleReflectionProbeData::Probe probe;
        probe.importance = importance[i];
        data.probes.push_back(probe);
        data.bounds.push_back(AABB(Vector3f(0, 0, 0), Vector3f(extent[i], extent[i], extent[i])));
    }
    std::vector<int> order;
    SortDeferredReflectionProbes(data, order);
    EXPECT_EQ((std::vector<int> {3, 2, 1, 0}), order);
    data.probes.clear();
    data.bounds.clear();
    SortDeferredReflectionProbes(data, order);
    EXPECT_TRUE(order.empty());
}
}
