#include "Runtime/Wind/WindZone.h"

#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>

namespace
{
class WindZoneTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Behaviour::RegisterClass();
        WindZone::RegisterClass();
    }

    WindZone& Zone(const Vector3f& at, int mode, float radius, float strength)
    {
        GameObject& object = MakeObject("Zone");
        object.GetTransform().SetPosition(at);
        WindZone& zone = AddComponentOf<WindZone>(object);
        zone.mode = mode;
        zone.radius = radius;
        zone.windMain = strength;
        return zone;
    }
};

TEST_F(WindZoneTests, EnabledZonesAreListedAndActOnRegionsByTheirKind)
{
    WindZone& directional = Zone(Vector3f(0, 0, 0), WindZone::kDirectional, 0.0f, 2.0f);
    // Turned a quarter about y: forward is +x.
    directional.GetGameObject().GetTransform().SetRotation(Quaternionf(0, std::sin(0.7853982f), 0, std::cos(0.7853982f)));
    WindZone& sphere = Zone(Vector3f(10, 0, 0), WindZone::kSpherical, 5.0f, 3.0f);
    EXPECT_EQ(2u, GetWindZoneList().size_slow());
    struct Case
    {
        const WindZone* zone;
        WindRegion region;
        int acts;
        Vector3f direction;
        float strength;
    };
    const Case cases[] = {
        // The region plays no part for a directional zone.
        {&directional, {Vector3f(100, 100, 100), Vector3f(1, 1, 1)}, 1, Vector3f(1, 0, 0), 2.0f},
        // Centred on the sphere with a y extent: straight up.
        {&sphere, {Vector3f(10, 0, 0), Vector3f(1, 2, 1)}, 1, Vector3f(0, 1, 0), 3.0f},
        // From the zone to the region's raised centre, full strength inside.
        {&sphere, {Vector3f(13, 0, 0), Vector3f(0.5f, 0, 0.5f)}, 1, Vector3f(1, 0, 0), 3.0f},
        // The radius just touching the box: outside.
        {&sphere, {Vector3f(16, 0, 0), Vector3f(1, 1, 1)}, 0, Vector3f(0, 0, 0), 0.0f},
        {&sphere, {Vector3f(30, 0, 0), Vector3f(1, 1, 1)}, 0, Vector3f(0, 0, 0), 0.0f},
    };
    for (const Case& c : cases)
    {
        WindForce force {9, 9, 9, 9};
        EXPECT_EQ(c.acts, ComputeWindZoneForce(*c.zone, c.region, force)) << c.region.center.x;
        if (c.acts == 0)
        {
            EXPECT_EQ(9.0f, force.strength);
            continue;
        }
        EXPECT_NEAR(c.direction.x, force.x, 1e-5f);
        EXPECT_NEAR(c.direction.y, force.y, 1e-5f);
        EXPECT_NEAR(c.direction.z, force.z, 1e-5f);
        EXPECT_EQ(c.strength, force.strength);
    }
    // Only the zones of the asked kind are summed.
    Vector3f sum;
    SumWindForces(sum, GetWindZoneList(), WindRegion {Vector3f(10, 0, 0), Vector3f(1, 2, 1)}, WindZone::kDirectional);
    EXPECT_NEAR(2.0f, sum.x, 1e-5f);
    EXPECT_NEAR(0.0f, sum.y, 1e-5f);
    SumWindForces(sum, GetWindZoneList(), WindRegion {Vector3f(10, 0, 0), Vector3f(1, 2, 1)}, WindZone::kSpherical);
    EXPECT_NEAR(3.0f, sum.y, 1e-5f);
    EXPECT_NEAR(0.0f, sum.x, 1e-5f);
    // A disabled zone leaves the list.
    sphere.SetEnabled(false);
    EXPECT_EQ(1u, GetWindZoneList().size_slow());
}

// A spherical zone without a usable radius reaches nothing, also a region around its own position.
TEST_F(WindZoneTests, ASphericalZoneWithoutARadiusActsOnNothing)
{
    const float radii[] = {0.0f, -0.0f, std::nanf("")};
    for (float radius : radii)
    {
        WindZone& zone = Zone(Vector3f(0, 0, 0), WindZone::kSpherical, radius, 3.0f);
        for (const WindRegion& region : {WindRegion {Vector3f(0, 0, 0), Vector3f(1, 1, 1)}, WindRegion {Vector3f(4, 0, 0), Vector3f(1, 1, 1)}})
        {
            WindForce force {9, 9, 9, 9};
            EXPECT_EQ(0, ComputeWindZoneForce(zone, region, force)) << radius << " " << region.center.x;
            EXPECT_EQ(9.0f, force.strength);
        }
        Vector3f sum(7, 7, 7);
        SumWindForces(sum, GetWindZoneList(), WindRegion {Vector3f(0, 0, 0), Vector3f(1, 1, 1)}, WindZone::kSpherical);
        EXPECT_EQ(Vector3f(0, 0, 0), sum) << radius;
        zone.SetEnabled(false);
    }
}
}
