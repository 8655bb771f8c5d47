#include "Runtime/Camera/culling/CullingGroup.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Jobs/Jobs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Planes |x|, |y|, |z| <= 10, normals inside.
void CullingBox(Plane planes[6])
{
    const Vector3f axes[] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int i = 0; i < 3; ++i)
    {
        planes[2 * i] = Plane(axes[i], 10.0f);
        planes[2 * i + 1] = Plane(-axes[i], 10.0f);
    }
}

std::vector<std::string> Changes(const dynamic_array<CullingGroup::Event>& events)
{
    std::vector<std::string> changes;
    for (const CullingGroup::Event& e : events)
        changes.push_back(std::to_string(e.index) + ":" + std::to_string(e.previousState) + ">" + std::to_string(e.currentState));
    return changes;
}

TEST(CullingGroupStates, SpheresAreVisibleWhenTheyReachInsideEveryPlaneAndBandedByDistance)
{
    static_assert(sizeof(CullingGroup::Event) == 8);
    Plane planes[6];
    CullingBox(planes);
    CullingGroup group;
    // Bands by squared distance less squared radius, against limits that are squared distances
    // (as the culling's shared band test measures).
    const Sphere spheres[] = {
        Sphere(Vector3f(0, 0, 0), 1),    // inside, 0 - 1: band 0
        Sphere(Vector3f(11, 0, 0), 2),   // reaches inside, 121 - 4: band 2 (9 away, less than 5 squared)
        Sphere(Vector3f(0, 20, 0), 1),   // outside, 400 - 1: band 2; later 4 - 1, exactly at the first limit
        Sphere(Vector3f(0, 0, -4), 0.5), // inside, 16 - 0.25: band 1
    };
    group.SetBoundingSpheres(spheres, 4);
    const float distances[] = {3.0f, 25.0f};
    group.SetBoundingDistances(distances, 2);

    dynamic_array<CullingGroup::Event> events(kMemTempAlloc);
    group.Update(planes, 6, events);
    // Only changes from the starting state 0 (not visible, first band) are reported, the visible
    // spheres first.
    EXPECT_EQ(Changes(events), (std::vector<std::string> {"0:0>128", "1:0>130", "3:0>129", "2:0>2"}));

    events.clear();
    group.Update(planes, 6, events);
    EXPECT_TRUE(events.empty());

    // Moving the reference point next to the far sphere changes bands only.
    group.SetDistanceReferencePoint(Vector3f(0, 18, 0));
    group.Update(planes, 6, events);
    EXPECT_EQ(Changes(events), (std::vector<std::string> {"0:128>130", "3:129>130", "2:2>0"}));
    EXPECT_EQ(group.GetState(2), 0);
    EXPECT_EQ(group.GetState(0), CullingGroup::kVisibleFlag | 2);
}

// The jobs split many spheres over several ranges and give each the same state as one pass; a
// group that targets another camera gets its bands but not its visibility.
TEST(CullingGroupStates, JobsBandEveryGroupAndTestVisibilityOnlyForTheirCamera)
{
    Plane planes[6];
    CullingBox(planes);
    std::vector<Sphere> spheres;
    for (int i = 0; i < 1000; ++i)
        spheres.push_back(Sphere(Vector3f(float(i % 40) - 20.0f, 0, 0), 0.5f));
    const float distances[] = {25.0f};
    CullingGroup mine, other, cut;
    for (CullingGroup* group : {&mine, &other, &cut})
    {
        group->SetBoundingSpheres(spheres.data(), int(spheres.size()));
        group->SetBoundingDistances(distances, 1);
    }
    cut.SetKeepBeyondLastBandVisible(false);
    const int32_t camera = 5;
    dynamic_array<CullingGroup*> groups(kMemTempAlloc);
    for (CullingGroup* group : {&mine, &other, &cut})
        groups.push_back(group);
    // `mine` and `cut` follow this camera, `other` another one.
    JobFence fence;
    for (CullingGroup* group : {&mine, &cut})
        group->SetTargetCameraID(camera);
    other.SetTargetCameraID(camera + 1);
    CullingGroupJobs* jobs = ScheduleCullingGroupJobs(fence, planes, 6, camera, groups);
    CompleteFence(fence);
    ASSERT_NE(nullptr, jobs);
    DestroyCullingGroupJobs(jobs);
    CullingGroup single;
    single.SetBoundingSpheres(spheres.data(), int(spheres.size()));
    single.SetBoundingDistances(distances, 1);
    dynamic_array<CullingGroup::Event> events(kMemTempAlloc);
    single.Update(planes, 6, events);
    for (size_t i = 0; i < spheres.size(); ++i)
    {
        const float x = spheres[i].m_Center.x;
        ASSERT_EQ(single.GetCurrentState(int(i)), mine.GetCurrentState(int(i))) << i;
        // Another camera's group: the band, never the visible bit.
        ASSERT_EQ(single.GetCurrentState(int(i)) & CullingGroup::kDistanceMask, other.GetCurrentState(int(i))) << i;
        // Past the last band (more than 5 away) the cut group's spheres are not visible.
        const bool beyond = x * x - 0.25f > 25.0f;
        ASSERT_EQ(beyond ? 0 : (single.GetCurrentState(int(i)) & CullingGroup::kVisibleFlag), cut.GetCurrentState(int(i)) & CullingGroup::kVisibleFlag) << i;
    }
    // Events in two passes: the visible changes, then the rest.
    dynamic_array<CullingGroup::Event> first(kMemTempAlloc), second(kMemTempAlloc);
    mine.CollectEvents(true, first);
    mine.CollectEvents(false, second);
    for (const CullingGroup::Event& e : first)
        EXPECT_NE(0, e.currentState & CullingGroup::kVisibleFlag);
    for (const CullingGroup::Event& e : second)
        EXPECT_EQ(0, e.currentState & CullingGroup::kVisibleFlag);
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(second.empty());
    // Reported once: nothing is left to send.
    dynamic_array<CullingGroup::Event> again(kMemTempAlloc);
    mine.CollectEvents(false, again);
    EXPECT_TRUE(again.empty());
}

// Freeing a group moves the last live group into its place; the others keep theirs.
TEST(CullingGroupStates, FreeingAGroupMovesTheLastOneIntoItsPlace)
{
    CullingGroup* groups[4];
    for (CullingGroup*& group : groups)
        group = ZIZAV_NEW(CullingGroup, kMemRenderer)();
    const int first = groups[0]->GetIndex();
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(first + i, groups[i]->GetIndex());
    CullingGroup::Destroy(groups[1]);
    EXPECT_EQ(first, groups[0]->GetIndex());
    EXPECT_EQ(first + 1, groups[3]->GetIndex());
    EXPECT_EQ(first + 2, groups[2]->GetIndex());
    // The last one goes without moving another.
    CullingGroup::Destroy(groups[2]);
    EXPECT_EQ(first + 1, groups[3]->GetIndex());
    CullingGroup::Destroy(groups[3]);
    CullingGroup::Destroy(groups[0]);
    // The list is empty again: a new group takes the first place.
    CullingGroup* alone = ZIZAV_NEW(CullingGroup, kMemRenderer)();
    EXPECT_EQ(first, alone->GetIndex());
    CullingGroup::Destroy(alone);
}
}
