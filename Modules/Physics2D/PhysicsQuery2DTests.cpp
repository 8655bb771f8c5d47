/*
 * Checks the 2D physics queries against a small hand-placed scene: rays, circle sweeps, point
 * overlaps, and 3D rays that cross the colliders' depth planes. Calls go either straight to the
 * query object or through the manager's own ray functions, and many results are compared as a
 * string of object names, which checks membership and order at once. Two further tests need no
 * scene and check how the native and the script filter repair their depth and angle ranges. Where
 * a test switches a setting, the statements after it run under the new value, so their order
 * matters.
 */
#include "Modules/Physics2D/Physics2DTesting.h"
#include "Runtime/Geometry/Ray.h"
#include "Scripts/Engine/modules/Physics2DModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// gtest runs SetUp before each test of this fixture, so the boxes a test adds come on top of the
// ones placed here. Many expected values below are read off these positions; moving an object
// changes them.
class PhysicsQuery2DTests : public Physics2DTests
{
protected:
    // Hand-placed: three boxes in a row along x at depths 0, 5 and 2, a trigger circle and a
    // polygon of two pieces.
    void SetUp() override
    {
        Physics2DTests::SetUp();
        // Boxes are centred on their position, so this one spans x 1.5 to 2.5, Middle 3.5 to 4.5
        // and Far 5.5 to 6.5.
        Box("Near", Vector3f(2, 0, 0), Vector2f(1, 1));
        Box("Middle", Vector3f(4, 0, 5), Vector2f(1, 1));
        // Far is last along x but lies between the other two in depth (0, 2, 5), so sorting by
        // distance and sorting by depth give different orders. It is also the one box moved to
        // layer 8.
        Box("Far", Vector3f(6, 0, 2), Vector2f(1, 1)).GetGameObject().SetLayer(8);
        // The circle covers y 2.5 to 3.5, clear of rays that run along y = 0.
        Ball("Trigger", Vector3f(0, 3, 0), 0.5f).SetIsTrigger(true);
        GameObject& l = MakeObject("Ell");
        l.GetTransform().SetPosition(Vector3f(0, -4, 0));
        PolygonCollider2D& polygon = AddComponentOf<PolygonCollider2D>(l);
        // An L with its notch at the upper right. Placed at (0, -4) it covers y -5 to -3, with the
        // lower arm from -5 to -4 across the full width x -1 to 1.
        const Vector2f ell[] = {{-1, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}};
        polygon.GetPointsForEdit().SetPath(0, ell, 6);
        polygon.OnPathsChanged();
    }

    static ContactFilter2D All()
    {
        // Value-initialising leaves each flag false and the layer mask 0. The zero mask rejects
        // nothing while m_UseLayerMask is off, so a test can switch on just the one check it is
        // about.
        ContactFilter2D filter {};
        filter.m_UseTriggers = true;
        filter.m_MinDepth = -INFINITY;
        filter.m_MaxDepth = INFINITY;
        filter.m_MaxNormalAngle = 359.9999f;
        return filter;
    }

    // Joins the names of the first count hits with single spaces. Entries from count on are not
    // read, so the array may be left unfilled there; each counted hit must have a collider, as it
    // is dereferenced.
    static std::string Names(const RaycastHit2D* hits, int count)
    {
        std::string names;
        for (int i = 0; i < count; ++i)
            names += std::string(i > 0 ? " " : "") + hits[i].m_Collider->GetGameObject().GetName();
        return names;
    }

    PhysicsQuery2D& Query() { return Manager().GetPhysicsQuery(); }
};

TEST_F(PhysicsQuery2DTests, RaysFindCollidersNearestFirstThroughTheFilter)
{
    struct Case
    {
        const char* what;
        Vector2f origin, direction;
        float distance;
        ContactFilter2D filter;
        int capacity;
        std::string names;
    };
    ContactFilter2D layered = All();
    layered.m_UseLayerMask = true;
    // Clears bit 8 alone, so Far drops out and the other layers stay.
    layered.m_LayerMask = ~(1 << 8);
    ContactFilter2D deep = All();
    deep.m_UseDepth = true;
    // The range is given backwards on purpose: 4 and 1 must act as 1 to 4, which holds Far (2) but
    // neither Near (0) nor Middle (5).
    deep.m_MinDepth = 4;
    deep.m_MaxDepth = 1;
    ContactFilter2D outside = deep;
    // The same range inverted, which keeps the two boxes that the plain range rejects.
    outside.m_UseOutsideDepth = true;
    ContactFilter2D facingLeft = All();
    facingLeft.m_UseNormalAngle = true;
    // Angles are in degrees from the x axis. A ray going right meets left faces with normal (-1,
    // 0), which is 180 and so within 170 to 190; the 80 to 100 range below holds no such face.
    facingLeft.m_MinNormalAngle = 170;
    facingLeft.m_MaxNormalAngle = 190;
    ContactFilter2D facingUp = All();
    facingUp.m_UseNormalAngle = true;
    facingUp.m_MinNormalAngle = 80;
    facingUp.m_MaxNormalAngle = 100;
    ContactFilter2D noTriggers = All();
    noTriggers.m_UseTriggers = false;
    // Lengths are chosen from the faces: 3 units from x = 0 pass Near's face at 1.5 but stop
    // before Middle's at 3.5. The downward rays of length 8 end at y = 2, past the circle's top at
    // 3.5 but well above the L, which would otherwise add a second name.
    const Case cases[] = {
        {"along the row", {0, 0}, {1, 0}, INFINITY, All(), 8, "Near Middle Far"},
        {"capacity two keeps the nearest", {0, 0}, {1, 0}, INFINITY, All(), 2, "Near Middle"},
        {"short of the middle box", {0, 0}, {1, 0}, 3.0f, All(), 8, "Near"},
        {"backwards", {10, 0}, {-1, 0}, INFINITY, All(), 8, "Far Middle Near"},
        {"layer 8 masked out", {0, 0}, {1, 0}, INFINITY, layered, 8, "Near Middle"},
        {"depth 1 to 4 in either order", {0, 0}, {1, 0}, INFINITY, deep, 8, "Far"},
        {"outside that depth", {0, 0}, {1, 0}, INFINITY, outside, 8, "Near Middle"},
        {"normals facing left only", {0, 0}, {1, 0}, INFINITY, facingLeft, 8, "Near Middle Far"},
        {"normals facing up only", {0, 0}, {1, 0}, INFINITY, facingUp, 8, ""},
        {"a trigger with triggers on", {0, 10}, {0, -1}, 8.0f, All(), 8, "Trigger"},
        {"a trigger with triggers off", {0, 10}, {0, -1}, 8.0f, noTriggers, 8, ""},
        {"two pieces of one polygon give one hit", {-5, -4.5f}, {1, 0}, 10.0f, All(), 8, "Ell"},
        {"a capacity of nothing", {0, 0}, {1, 0}, INFINITY, All(), 0, ""},
        {"a NaN origin", {NAN, 0}, {1, 0}, INFINITY, All(), 8, ""},
    };
    for (const Case& c : cases)
    {
        // Eight entries match the largest capacity in the table, so no case can write past the
        // end.
        RaycastHit2D hits[8];
        const int count = Query().Raycast(c.origin, c.direction, c.distance, c.filter, nullptr, false, hits, c.capacity);
        EXPECT_EQ(c.names, Names(hits, count)) << c.what;
    }

    // An infinite ray reports fractions of its 100000 units scaled back; a finite one in [0, 1].
    RaycastHit2D hit;
    // ASSERT rather than EXPECT, because hit is uninitialised and must not be read if nothing was
    // found.
    ASSERT_EQ(1, Query().Raycast(Vector2f(0, 0), Vector2f(1, 0), INFINITY, All(), nullptr, false, &hit, 1));
    // Box2D casts rays against a polygon's faces, not its skin.
    EXPECT_NEAR(1.5f, hit.m_Fraction, 0.001f);
    // For an infinite ray the fraction and the distance come out as the same number.
    EXPECT_NEAR(1.5f, hit.m_Distance, 0.001f);
    EXPECT_EQ(Vector2f(-1, 0), hit.m_Normal);
    ASSERT_EQ(1, Query().Raycast(Vector2f(0, 0), Vector2f(1, 0), 10.0f, All(), nullptr, false, &hit, 1));
    // The same face at 1.5, now as a share of a 10 unit ray: 1.5 / 10 = 0.15.
    EXPECT_NEAR(0.15f, hit.m_Fraction, 0.0001f);
}

TEST_F(PhysicsQuery2DTests, ARayStartingInsideReportsThatColliderFirstWhenTheSettingsSay)
{
    RaycastHit2D hits[4];
    // The origin is the centre of Near, so the ray starts inside it.
    int count = Query().Raycast(Vector2f(2, 0), Vector2f(1, 0), INFINITY, All(), nullptr, false, hits, 4);
    ASSERT_EQ(3, count);
    EXPECT_EQ("Near", std::string(hits[0].m_Collider->GetGameObject().GetName()));
    EXPECT_EQ(0.0f, hits[0].m_Fraction);
    EXPECT_EQ(0.0f, hits[0].m_Distance);
    EXPECT_EQ(Vector2f(2, 0), hits[0].m_Point);
    // With no face crossed on the way in, the normal is the ray's direction reversed, and the
    // point is the origin itself.
    EXPECT_EQ(Vector2f(-1, 0), hits[0].m_Normal);
    // From here on a collider that holds the start is left out, so Near disappears and the other
    // two remain.
    settings->SetQueriesStartInColliders(false);
    count = Query().Raycast(Vector2f(2, 0), Vector2f(1, 0), INFINITY, All(), nullptr, false, hits, 4);
    EXPECT_EQ("Middle Far", Names(hits, count));
    // Forced, it reports it anyway.
    count = Query().Raycast(Vector2f(2, 0), Vector2f(1, 0), INFINITY, All(), nullptr, true, hits, 4);
    // The forceStartInside argument overrides the setting, which is still off here.
    EXPECT_EQ("Near Middle Far", Names(hits, count));
}

TEST_F(PhysicsQuery2DTests, CircleCastsSweepByTimeOfImpactAndPointsOverlapInDepthOrder)
{
    RaycastHit2D hits[4];
    // The centre runs at y = 0.2, within Near's height of -0.5 to 0.5, so the circle meets the
    // flat left face rather than a corner and the normal stays horizontal.
    int count = Query().CircleCast(Vector2f(0, 0.2f), 0.5f, Vector2f(1, 0), INFINITY, All(), nullptr, false, hits, 4);
    ASSERT_EQ(3, count);
    EXPECT_EQ("Near Middle Far", Names(hits, count));
    // The circle's centre touches the near box's left face at x = 1.5 - 0.5 less the skins.
    EXPECT_NEAR(0.99f, hits[0].m_Centroid.x, 0.02f);
    EXPECT_NEAR(0.2f, hits[0].m_Centroid.y, 1e-4f);
    EXPECT_NEAR(-1.0f, hits[0].m_Normal.x, 1e-3f);
    // The sweep starts at x = 0 and moves along x by a unit direction, so the centre's x at impact
    // is also the distance travelled.
    EXPECT_NEAR(hits[0].m_Centroid.x, hits[0].m_Distance, 1e-4f);
    // The path crosses the whole row, so these zeros come from the radius alone: one that is too
    // small or NaN counts as degenerate input and gives no results.
    EXPECT_EQ(0, Query().CircleCast(Vector2f(0, 0), 0.0001f, Vector2f(1, 0), INFINITY, All(), nullptr, false, hits, 4));
    EXPECT_EQ(0, Query().CircleCast(Vector2f(0, 0), NAN, Vector2f(1, 0), INFINITY, All(), nullptr, false, hits, 4));

    // Overlapping at the start counts only with start-inside on.
    count = Query().CircleCast(Vector2f(2, 0), 0.25f, Vector2f(0, 1), 1.0f, All(), nullptr, false, hits, 4);
    // The circle starts wholly within Near and moves up one unit, reaching y = 1.25 at most, so
    // Near is the one collider it can report.
    ASSERT_EQ(1, count);
    EXPECT_EQ(0.0f, hits[0].m_Fraction);
    settings->SetQueriesStartInColliders(false);
    EXPECT_EQ(0, Query().CircleCast(Vector2f(2, 0), 0.25f, Vector2f(0, 1), 1.0f, All(), nullptr, false, hits, 4));

    // A point inside two overlapping colliders, nearest depth first; one entry per collider.
    Box("Over", Vector3f(2, 0, -3), Vector2f(1, 1));
    std::vector<Collider2D*> inside;
    // Starting in colliders is still switched off here, yet both are found: that setting does not
    // apply to a point overlap. Over was added last but comes first, as its depth of -3 is below
    // Near's 0.
    EXPECT_EQ(2, Query().OverlapPoint(Vector2f(2, 0), All(), nullptr, inside));
    EXPECT_EQ("Over", std::string(inside[0]->GetGameObject().GetName()));
    EXPECT_EQ("Near", std::string(inside[1]->GetGameObject().GetName()));
    // Emptied by hand before reuse, so that the next call starts from an empty list.
    inside.clear();
    // In the L's own space this point is (-0.7, -0.2), inside the lower arm; the polygon counts
    // once although it is made of several pieces.
    EXPECT_EQ(1, Query().OverlapPoint(Vector2f(-0.7f, -4.2f), All(), nullptr, inside));
}

TEST_F(PhysicsQuery2DTests, A3DRayMeetsTheCollidersPlanesInItsOwnOrder)
{
    // Placed at x = 20, away from the row, so that rays along z there meet just these three boxes.
    Box("Front", Vector3f(20, 0, 0), Vector2f(2, 2));
    Box("Back", Vector3f(20, 0, 5), Vector2f(2, 2));
    Box("Behind", Vector3f(20, 0, -20), Vector2f(2, 2));
    std::vector<RaycastHit2D> hits;
    // A layer mask of -1 has each bit set and admits all layers. Behind lies at z = -20, at the
    // back of an origin at -10 that looks towards +z, so it is not counted.
    ASSERT_EQ(2, Query().GetRayIntersectionAll(Vector3f(20, 0, -10), Vector3f(0, 0, 1), INFINITY, -1, nullptr, hits));
    EXPECT_EQ("Front", std::string(hits[0].m_Collider->GetGameObject().GetName()));
    EXPECT_EQ("Back", std::string(hits[1].m_Collider->GetGameObject().GetName()));
    // Distance is measured along the ray to the collider's plane: from z = -10 it is 10 to Front
    // at 0 and 15 to Back at 5.
    EXPECT_FLOAT_EQ(10.0f, hits[0].m_Distance);
    EXPECT_FLOAT_EQ(15.0f, hits[1].m_Distance);
    // Parallel to the plane: nothing.
    EXPECT_EQ(0, Query().GetRayIntersectionAll(Vector3f(20, 0, -10), Vector3f(1, 0, 0), INFINITY, -1, nullptr, hits));
    // From the other side, the back comes first and the one far behind last.
    ASSERT_EQ(3, Query().GetRayIntersectionAll(Vector3f(20, 0, 10), Vector3f(0, 0, -1), INFINITY, -1, nullptr, hits));
    // Seen from z = 10 the planes come at distances 5, 10 and 30, so the order follows the ray and
    // not ascending depth.
    EXPECT_EQ("Back", std::string(hits[0].m_Collider->GetGameObject().GetName()));
    EXPECT_EQ("Behind", std::string(hits[2].m_Collider->GetGameObject().GetName()));
}

// The module's single hit of a 3D ray, and the object a hit stands for: the rigid body's object
// for a collider on its child, else the collider's own.
TEST_F(PhysicsQuery2DTests, TheModulesRayIntersectionGivesTheNearestPlaneAndTheHitsObject)
{
    // The scene already has a Near and a Far, but at x = 2 and x = 6. The rays at x = 0 miss
    // those, so the names below mean these two boxes.
    Box("Near", Vector3f(0, 0, 0), Vector2f(2, 2));
    Box("Far", Vector3f(0, 0, 5), Vector2f(2, 2));
    GameObject& carrier = MakeObject("Carrier");
    carrier.GetTransform().SetPosition(Vector3f(10, 0, 0));
    AddComponentOf<Rigidbody2D>(carrier).SetGravityScale(0.0f);
    // The child gets a collider but no rigid body of its own; the body sits on the parent.
    GameObject& part = MakeObject("Part", &carrier.GetTransform());
    AddComponentOf<CircleCollider2D>(part).SetRadius(0.5f);

    RaycastHit2D hit {};
    ASSERT_TRUE(Manager().GetRayIntersection(Ray(Vector3f(0, 0, -10), Vector3f(0, 0, 1)), INFINITY, -1, hit));
    EXPECT_EQ("Near", std::string(hit.m_Collider->GetGameObject().GetName()));
    EXPECT_EQ(&hit.m_Collider->GetGameObject(), Manager().GetHitGameObject(hit));
    // The nearest plane is 10 units away, so a length of 5 finds nothing. The next ray runs
    // parallel to the planes and never reaches one.
    EXPECT_FALSE(Manager().GetRayIntersection(Ray(Vector3f(0, 0, -10), Vector3f(0, 0, 1)), 5.0f, -1, hit));
    EXPECT_FALSE(Manager().GetRayIntersection(Ray(Vector3f(0, 0, -10), Vector3f(1, 0, 0)), INFINITY, -1, hit));

    ASSERT_TRUE(Manager().GetRayIntersection(Ray(Vector3f(10, 0, -10), Vector3f(0, 0, 1)), INFINITY, -1, hit));
    // The hit keeps the collider that was struck, on the child, while GetHitGameObject moves up to
    // the object carrying the rigid body.
    EXPECT_EQ(&part, &hit.m_Collider->GetGameObject());
    EXPECT_EQ(&carrier, Manager().GetHitGameObject(hit));
    // A zeroed hit has a null collider and gives a null object.
    EXPECT_EQ(nullptr, Manager().GetHitGameObject(RaycastHit2D {}));
}

TEST(ContactFilter2D, NormalizingOrdersDepthsAndClampsAngles)
{
    ContactFilter2D filter {};
    // The depths go in both infinite and backwards, and must come out finite and ascending.
    filter.m_MinDepth = INFINITY;
    filter.m_MaxDepth = -INFINITY;
    filter.m_MinNormalAngle = -90;
    filter.m_MaxNormalAngle = 1000;
    filter.Normalize();
    EXPECT_EQ(-3.4028235e38f, filter.m_MinDepth);
    EXPECT_EQ(3.4028235e38f, filter.m_MaxDepth);
    // Angles are clamped, not wrapped: -90 becomes 0 rather than 270, and 1000 becomes the upper
    // limit.
    EXPECT_EQ(0.0f, filter.m_MinNormalAngle);
    EXPECT_EQ(359.9999f, filter.m_MaxNormalAngle);
}
}

// What the cameras' flares ask of 2D physics: a ray in the xy plane (z ignored) within a length,
// against the layers of a mask.
TEST_F(PhysicsQuery2DTests, TheModulesRayTestHitsWithinItsLengthOnTheMasksLayers)
{
    // From x = -5 Near's face is 6.5 away: a length of 10 reaches it and 5 does not. With mask ~1,
    // layer 0 is excluded, which removes Near and Middle, and Far's face at 10.5 is out of reach.
    // The ray from x = 5 finds Far after 0.5 on layer 8. A direction purely along z has no length
    // left in the xy plane, so it hits nothing.
    const struct
    {
        Vector3f origin, direction;
        float length;
        int mask;
        bool hit;
    } cases[] = {
        {{-5, 0, -10}, {1, 0, 0}, 10.0f, -1, true},
        {{-5, 0, -10}, {1, 0, 0}, 5.0f, -1, false},
        {{-5, 0, -10}, {1, 0, 0}, 10.0f, ~1, false},
        {{5, 0, 0}, {1, 0, 0}, 100.0f, 1 << 8, true},
        {{-5, 0, 0}, {0, 0, 1}, 100.0f, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hit, Manager().RaycastTest(Ray(c.origin, c.direction), c.length, c.mask)) << c.origin.x << " " << c.length << " " << c.mask;
}

namespace
{
// The script filter's own repair of its ranges, before any query sees it.
TEST(ScriptContactFilter2D, DepthsBecomeFiniteAndRangesComeInOrder)
{
    // The largest finite float, which stands in for an infinite or NaN depth.
    constexpr float kLargest = 3.4028235e38f;
    struct Case
    {
        const char* what;
        float minDepth, maxDepth, minAngle, maxAngle;
        float wantMinDepth, wantMaxDepth, wantMinAngle, wantMaxAngle;
    };
    // Clamping and ordering combine: angles 400 and -10 clamp to 359.9999 and 0, then swap to 0
    // and 359.9999. NaN opens a range fully at its end, so NaN depths give the whole finite span
    // and NaN angles the whole circle.
    const Case cases[] = {
        {"in range", -1, 2, 10, 20, -1, 2, 10, 20},
        {"infinite ends, either sign", INFINITY, -INFINITY, 0, 0, -kLargest, kLargest, 0, 0},
        {"open ends", -INFINITY, INFINITY, 0, 0, -kLargest, kLargest, 0, 0},
        {"NaN depths", NAN, NAN, 0, 0, -kLargest, kLargest, 0, 0},
        {"depths backwards", 5, 1, 0, 0, 1, 5, 0, 0},
        {"angles out of range and backwards", 0, 0, 400, -10, 0, 0, 0, 359.9999f},
        {"NaN angles", 0, 0, NAN, NAN, 0, 0, 0, 359.9999f},
    };
    for (const Case& c : cases)
    {
        ZizavEngine::ContactFilter2D filter {};
        // The angles are written straight into the fields, before SetDepth, because that call is
        // what repairs them along with the depths.
        filter.minNormalAngle = c.minAngle;
        filter.maxNormalAngle = c.maxAngle;
        filter.SetDepth(c.minDepth, c.maxDepth);
        // SetDepth also turns the depth test on.
        EXPECT_TRUE(filter.useDepth) << c.what;
        // NaN equals nothing, itself included, so a NaN left in a field would fail these
        // comparisons.
        EXPECT_EQ(c.wantMinDepth, filter.minDepth) << c.what;
        EXPECT_EQ(c.wantMaxDepth, filter.maxDepth) << c.what;
        EXPECT_EQ(c.wantMinAngle, filter.minNormalAngle) << c.what;
        EXPECT_EQ(c.wantMaxAngle, filter.maxNormalAngle) << c.what;
    }
}
}

namespace
{
TEST_F(PhysicsQuery2DTests, TriggersAreHitOnlyWhenTheFilterAndTheSettingsBothSaySo)
{
    RaycastHit2D hits[4];
    // The filter from All() accepts triggers throughout, so the setting alone decides between no
    // hit and one.
    settings->SetQueriesHitTriggers(false);
    EXPECT_EQ(0, Query().Raycast(Vector2f(0, 10), Vector2f(0, -1), 8.0f, All(), nullptr, false, hits, 4));
    settings->SetQueriesHitTriggers(true);
    const int count = Query().Raycast(Vector2f(0, 10), Vector2f(0, -1), 8.0f, All(), nullptr, false, hits, 4);
    EXPECT_EQ("Trigger", Names(hits, count));
}

// A ray of no length is a point test: the colliders holding its start, nearest depth first.
TEST_F(PhysicsQuery2DTests, ARayOfNoLengthFindsTheCollidersHoldingItsStartInDepthOrder)
{
    Box("Over", Vector3f(2, 0, -3), Vector2f(1, 1));
    // Under spans x 1.7 to 2.7, Near and Over 1.5 to 2.5, so the start at x = 2.1 lies in all
    // three. Their depths of -3, 0 and 7 give the expected order.
    Box("Under", Vector3f(2.2f, 0, 7), Vector2f(1, 1));
    RaycastHit2D hits[4];
    const int count = Query().Raycast(Vector2f(2.1f, 0), Vector2f(1, 0), 0.0f, All(), nullptr, false, hits, 4);
    EXPECT_EQ("Over Near Under", Names(hits, count));
    for (int i = 0; i < count; ++i)
    {
        // Unlike a ray with length that starts inside a collider, which reports its reversed
        // direction, a ray of no length reports a zero normal.
        EXPECT_EQ(Vector2f(0, 0), hits[i].m_Normal) << i;
        EXPECT_EQ(Vector2f(2.1f, 0), hits[i].m_Point) << i;
        EXPECT_EQ(0.0f, hits[i].m_Fraction) << i;
    }
}
}
