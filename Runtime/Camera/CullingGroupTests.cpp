#include "Runtime/Camera/CullingGroup.h"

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
    // Only changes from the starting state 0 (not visible, first band) are reported.
    EXPECT_EQ(Changes(events), (std::vector<std::string> {"0:0>128", "1:0>130", "2:0>2", "3:0>129"}));

    events.clear();
    group.Update(planes, 6, events);
    EXPECT_TRUE(events.empty());

    // Moving the reference point next to the far sphere changes bands only.
    group.SetDistanceReferencePoint(Vector3f(0, 18, 0));
    group.Update(planes, 6, events);
    EXPECT_EQ(Changes(events), (std::vector<std::string> {"0:128>130", "2:2>0", "3:129>130"}));
    EXPECT_EQ(group.GetState(2), 0);
    EXPECT_EQ(group.GetState(0), CullingGroup::kVisibleFlag | 2);
}
}
