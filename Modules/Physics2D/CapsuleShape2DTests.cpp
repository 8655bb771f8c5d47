/*
 * Checks the capsule's point, ray, box and mass results against values worked out by hand, then
 * degenerate and invalid capsules, and finally contacts in a stepped world. The first two tests
 * call the shape directly under an identity transform. The last one attaches the capsule to a body
 * as the polygon from ToPolygon and lets the bodies come to rest.
 */
#include "Modules/Physics2D/CapsuleShape2D.h"
#include "Modules/Physics2D/Physics2DTesting.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
b2CapsuleShape Capsule(b2Vec2 a, b2Vec2 b, float radius)
{
    b2CapsuleShape capsule;
    capsule.m_vertex1 = a;
    capsule.m_vertex2 = b;
    capsule.m_radius = radius;
    return capsule;
}

TEST(CapsuleShape2D, PointsRaysBoxAndMassFollowTheSegmentAndRadius)
{
    const b2CapsuleShape capsule = Capsule(b2Vec2(-1, 0), b2Vec2(1, 0), 0.5f);
    b2Transform identity;
    identity.SetIdentity();
    EXPECT_EQ(4, capsule.GetType());
    EXPECT_TRUE(capsule.TestPoint(identity, b2Vec2(0, 0.5f)));
    // This point lies past the segment's end and tests the round cap: its offset from (1, 0) is
    // (0.4, 0.2), and 0.16 + 0.04 = 0.2 is within the squared radius 0.25.
    EXPECT_TRUE(capsule.TestPoint(identity, b2Vec2(1.4f, 0.2f)));
    EXPECT_FALSE(capsule.TestPoint(identity, b2Vec2(0, 0.51f)));

    b2AABB box;
    capsule.ComputeAABB(&box, identity, 0);
    EXPECT_FLOAT_EQ(-1.5f, box.lowerBound.x);
    EXPECT_FLOAT_EQ(-0.5f, box.lowerBound.y);
    EXPECT_FLOAT_EQ(1.5f, box.upperBound.x);
    EXPECT_FLOAT_EQ(0.5f, box.upperBound.y);

    struct Ray
    {
        const char* what;
        b2Vec2 from, to;
        bool hit;
        float fraction;
        b2Vec2 normal;
    };
    // The first ray is 4 long and meets the top side at y = 0.5 after 1.5, hence 0.375. The second
    // is 6 long and meets the cap at x = 1.5 after 1.5, hence 0.25. Rows without a hit have their
    // fraction and normal ignored.
    const Ray rays[] = {
        {"down through the side", {0, 2}, {0, -2}, true, 0.375f, {0, 1}},
        {"left into the end circle", {3, 0}, {-3, 0}, true, 0.25f, {1, 0}},
        {"from inside", {0, 0}, {0, 5}, false, 0, {0, 0}},
        {"passing above", {-3, 2}, {3, 2}, false, 0, {0, 0}},
        {"of no length", {0, 2}, {0, 2}, false, 0, {0, 0}},
    };
    for (const Ray& r : rays)
    {
        b2RayCastOutput output;
        const bool hit = capsule.RayCast(&output, b2RayCastInput {r.from, r.to, 1.0f}, identity, 0);
        EXPECT_EQ(r.hit, hit) << r.what;
        if (hit && r.hit)
        {
            EXPECT_NEAR(r.fraction, output.fraction, 1e-5f) << r.what;
            EXPECT_NEAR(r.normal.x, output.normal.x, 1e-5f) << r.what;
            EXPECT_NEAR(r.normal.y, output.normal.y, 1e-5f) << r.what;
        }
    }

    b2MassData mass;
    capsule.ComputeMass(&mass, 1.0f);
    // The rectangle between the caps is 2 by 1, and the two caps together form a disc of radius
    // 0.5 with area pi / 4.
    EXPECT_FLOAT_EQ(2.0f + 3.14159274f / 4.0f, mass.mass);
    EXPECT_EQ(0.0f, mass.center.x);
    EXPECT_EQ(0.0f, mass.center.y);
}

TEST(CapsuleShape2D, ADegenerateCapsuleIsACircleAndABadOneBuildsNoPolygon)
{
    const b2CapsuleShape dot = Capsule(b2Vec2(0, 0), b2Vec2(0, 0), 1.0f);
    b2Transform identity;
    identity.SetIdentity();
    // 0.49 + 0.49 = 0.98 lies within the squared radius 1, while 0.64 + 0.64 = 1.28 in the next
    // check does not.
    EXPECT_TRUE(dot.TestPoint(identity, b2Vec2(0.7f, 0.7f)));
    EXPECT_FALSE(dot.TestPoint(identity, b2Vec2(0.8f, 0.8f)));
    b2RayCastOutput output;
    // With no side to test, the ray goes straight to the end circle and meets it at x = 1, after 2
    // of its 6 units.
    ASSERT_TRUE(dot.RayCast(&output, b2RayCastInput {b2Vec2(3, 0), b2Vec2(-3, 0), 1.0f}, identity, 0));
    EXPECT_NEAR(2.0f / 6.0f, output.fraction, 1e-5f);
    b2PolygonShape polygon;
    EXPECT_FALSE(Capsule(b2Vec2(0, 0), b2Vec2(1, 0), 0.0f).ToPolygon(polygon));
    EXPECT_FALSE(Capsule(b2Vec2(NAN, 0), b2Vec2(1, 0), 0.5f).ToPolygon(polygon));
    EXPECT_TRUE(dot.ToPolygon(polygon));
    EXPECT_EQ(2, polygon.m_count);
}

class CapsuleContacts2DTests : public Physics2DTests
{
};

TEST_F(CapsuleContacts2DTests, ACapsuleRestsOnPolygonsAndCirclesRestOnIt)
{
    Box("Floor", Vector3f(0, -0.5f, 0), Vector2f(20, 1));
    GameObject& object = MakeObject("Capsule");
    object.GetTransform().SetPosition(Vector3f(0, 2, 0));
    Rigidbody2D& body = AddComponentOf<Rigidbody2D>(object);
    b2PolygonShape segment;
    ASSERT_TRUE(Capsule(b2Vec2(-1, 0), b2Vec2(1, 0), 0.25f).ToPolygon(segment));
    b2FixtureDef def;
    def.shape = &segment;
    // With zero density, the mass of 1 expected at the end cannot come from the fixture's area.
    def.density = 0.0f;
    def.friction = 0.4f;
    body.GetBody()->CreateFixture(&def);
    body.ApplyMass();
    CircleCollider2D& ball = Ball("Ball", Vector3f(0.5f, 3, 0), 0.25f, Rigidbody2D::kDynamic);
    Steps(150);
    // The capsule lies on the floor's top (y = 0) at its radius; the ball sits on the capsule.
    EXPECT_NEAR(0.25f, object.GetTransform().GetPosition().y, 0.03f);
    // The capsule's centre height, its radius and the ball's radius are 0.25 each, which puts the
    // ball's centre at 0.75.
    EXPECT_NEAR(0.75f, ball.GetGameObject().GetTransform().GetPosition().y, 0.05f);
    EXPECT_FLOAT_EQ(1.0f, body.GetBody()->GetMass());
}
}
