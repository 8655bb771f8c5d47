#include "Modules/Physics2D/Physics2DTesting.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteAtlas.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/2D/SpriteTiling.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

#include <clipper.hpp>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(IsValidPolygonShape, AcceptsOnlyPiecesThatBox2DCanBuild)
{
    struct Case
    {
        const char* what;
        std::vector<b2Vec2> points;
        bool valid;
    };
    const Case cases[] = {
        {"a unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"a triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"nine points", {{0, 0}, {1, 0}, {2, 0.1f}, {3, 0.3f}, {3, 1}, {2, 2}, {1, 2}, {0, 2}, {-1, 1}}, false},
        {"points welded to two", {{0, 0}, {0.001f, 0}, {1, 0}, {1.001f, 0.001f}}, false},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false},
        {"a sliver of no area", {{0, 0}, {1, 0}, {1, 1e-7f}}, false},
        {"a NaN point", {{0, 0}, {1, 0}, {NAN, 1}}, false},
        {"an infinite point", {{0, 0}, {1, 0}, {0, INFINITY}}, false},
        {"huge but finite", {{-1e6f, -1e6f}, {1e6f, -1e6f}, {0, 1e6f}}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, IsValidPolygonShape(c.points.data(), static_cast<int>(c.points.size()), 6.25e-6f)) << c.what;
}

class Collider2DTests : public Physics2DTests
{
protected:
    static const b2PolygonShape& PolygonOf(const b2Fixture* fixture) { return *static_cast<const b2PolygonShape*>(fixture->GetShape()); }
};

TEST_F(Collider2DTests, BoxesBuildOneSkinnedPolygonAndRefuseDegenerateSizesWithAnErrorState)
{
    BoxCollider2D& box = Box("Box", Vector3f(0, 0, 0), Vector2f(1, 1));
    ASSERT_EQ(1u, box.GetFixtures().size());
    EXPECT_EQ(4, PolygonOf(box.GetFixtures()[0]).m_count);
    EXPECT_FLOAT_EQ(0.01f, PolygonOf(box.GetFixtures()[0]).m_radius);
    box.SetEdgeRadius(0.5f);
    EXPECT_FLOAT_EQ(0.51f, PolygonOf(box.GetFixtures()[0]).m_radius);

    // Zero is stored as the smallest size; NaN too.
    box.SetSize(Vector2f(0, 0));
    EXPECT_EQ(Vector2f(0.0001f, 0.0001f), box.GetSize());
    box.SetSize(Vector2f(NAN, 2));
    EXPECT_EQ(0.0001f, box.GetSize().x);

    // A transform squashed to nothing on one axis leaves no fixture and error state 1.
    box.SetSize(Vector2f(1, 1));
    box.GetGameObject().GetTransform().SetLocalScale(Vector3f(0, 1, 1));
    Manager().SyncTransforms();
    EXPECT_TRUE(box.GetFixtures().empty());
    EXPECT_EQ(Collider2D::kNoShapes, box.GetShapeErrorState());
    box.GetGameObject().GetTransform().SetLocalScale(Vector3f(1, 1, 1));
    Manager().SyncTransforms();
    EXPECT_EQ(1u, box.GetFixtures().size());
    EXPECT_EQ(Collider2D::kShapesBuilt, box.GetShapeErrorState());
}

TEST_F(Collider2DTests, CirclesTakeTheLargerScaleAndTheFullMatrixForTheirCentre)
{
    CircleCollider2D& circle = Ball("Circle", Vector3f(1, 2, 0), 0.5f);
    circle.SetOffset(Vector2f(1, 1));
    circle.GetGameObject().GetTransform().SetLocalScale(Vector3f(2, -3, 1));
    Manager().SyncTransforms();
    ASSERT_EQ(1u, circle.GetFixtures().size());
    const b2CircleShape& shape = *static_cast<const b2CircleShape*>(circle.GetFixtures()[0]->GetShape());
    EXPECT_FLOAT_EQ(1.5f, shape.m_radius);
    EXPECT_FLOAT_EQ(3.0f, shape.m_p.x);
    EXPECT_FLOAT_EQ(-1.0f, shape.m_p.y);
    // A disabled circle stores its radius and builds nothing.
    circle.SetEnabled(false);
    circle.SetRadius(2.0f);
    EXPECT_EQ(2.0f, circle.GetRadius());
    EXPECT_TRUE(circle.GetFixtures().empty());
    circle.SetRadius(-1.0f);
    EXPECT_EQ(0.0001f, circle.GetRadius());
}

TEST_F(Collider2DTests, CollidersFindTheirBodyUpTheHierarchyAndTheirDensityCountsOnlyWithAutoMass)
{
    GameObject& root = MakeObject("Root");
    root.GetTransform().SetPosition(Vector3f(2, 0, 0));
    Rigidbody2D& body = AddComponentOf<Rigidbody2D>(root);
    BoxCollider2D& child = Box("Child", Vector3f(3, 0, 0), Vector2f(1, 1), -1, &root.GetTransform());
    ASSERT_EQ(&body, child.GetAttachedRigidbody());
    // The shape sits one unit right of the body's origin, in the body's frame.
    const b2PolygonShape& shape = PolygonOf(child.GetFixtures()[0]);
    EXPECT_NEAR(1.0f, shape.m_centroid.x, 1e-5f);
    EXPECT_EQ(1.0f, child.GetFixtures()[0]->GetDensity());
    EXPECT_FLOAT_EQ(1.0f, body.GetBody()->GetMass());

    child.SetDensity(5.0f);
    EXPECT_EQ(1.0f, child.GetFixtures()[0]->GetDensity());
    body.SetUseAutoMass(true);
    EXPECT_EQ(5.0f, child.GetFixtures()[0]->GetDensity());
    EXPECT_FLOAT_EQ(5.0f, body.GetMass());
    EXPECT_FLOAT_EQ(5.0f, body.GetBody()->GetMass());

    // Without the body the collider goes back to the ground with its world matrix.
    DestroyObjectImmediate(&body);
    ASSERT_EQ(1u, child.GetFixtures().size());
    EXPECT_EQ(GetPhysics2DGroundBody(), child.GetFirstBody());
    EXPECT_NEAR(3.0f, PolygonOf(child.GetFixtures()[0]).m_centroid.x, 1e-5f);
    EXPECT_EQ(0.4f, child.GetFixtures()[0]->GetFriction());
    EXPECT_EQ(0.0f, child.GetFixtures()[0]->GetRestitution());
}

TEST_F(Collider2DTests, ConsistencyChecksRepairSerializedValues)
{
    BoxCollider2D& box = Box("Box", Vector3f(0, 0, 0), Vector2f(1, 1));
    box.SetDensity(-3.0f);
    box.CheckConsistency();
    EXPECT_EQ(0.0f, box.GetDensity());
    box.SetDensity(2000000.0f);
    box.CheckConsistency();
    EXPECT_EQ(1000000.0f, box.GetDensity());
    CircleCollider2D& circle = Ball("Circle", Vector3f(0, 0, 0), 0.5f);
    circle.SetRadius(5000000.0f);
    EXPECT_EQ(1000000.0f, circle.GetRadius());
    // Only a shape a composite can take keeps its composite flag.
    box.SetUsedByComposite(true);
    circle.SetUsedByComposite(true);
    box.CheckConsistency();
    circle.CheckConsistency();
    EXPECT_TRUE(box.GetUsedByComposite());
    EXPECT_FALSE(circle.GetUsedByComposite());
}

TEST_F(Collider2DTests, PolygonsAreCutIntoConvexPiecesAndBadPathsAreDropped)
{
    GameObject& object = MakeObject("Polygon");
    PolygonCollider2D& polygon = AddComponentOf<PolygonCollider2D>(object);
    const auto setPaths = [&](std::vector<std::vector<Vector2f>> paths) {
        polygon.GetPointsForEdit().Clear();
        for (size_t i = 0; i < paths.size(); ++i)
        {
            polygon.GetPointsForEdit().SetPathCount(static_cast<unsigned>(paths.size()));
            polygon.GetPointsForEdit().SetPath(static_cast<int>(i), paths[i].data(), paths[i].size());
        }
        polygon.OnPathsChanged();
    };
    setPaths({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
    ASSERT_EQ(1u, polygon.GetFixtures().size());
    EXPECT_EQ(4, PolygonOf(polygon.GetFixtures()[0]).m_count);

    // An L of six points needs at least two convex pieces, none above eight vertices.
    setPaths({{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}});
    ASSERT_GE(polygon.GetFixtures().size(), 2u);
    float area = 0.0f;
    for (const b2Fixture* fixture : polygon.GetFixtures())
    {
        EXPECT_LE(PolygonOf(fixture).m_count, 8);
        b2MassData mass;
        fixture->GetShape()->ComputeMass(&mass, 1.0f);
        area += mass.mass;
    }
    EXPECT_NEAR(3.0f, area, 1e-3f);

    // A square with a square hole keeps only the ring.
    setPaths({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}});
    area = 0.0f;
    for (const b2Fixture* fixture : polygon.GetFixtures())
    {
        b2MassData mass;
        fixture->GetShape()->ComputeMass(&mass, 1.0f);
        area += mass.mass;
    }
    EXPECT_NEAR(12.0f, area, 1e-3f);
    EXPECT_FALSE(polygon.OverlapPoint(Vector2f(2, 2)));
    EXPECT_TRUE(polygon.OverlapPoint(Vector2f(0.5f, 2)));

    // Path 0 of two points builds nothing, whatever follows.
    setPaths({{{0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {1, 1}}});
    EXPECT_TRUE(polygon.GetFixtures().empty());
    EXPECT_EQ(Collider2D::kNoShapes, polygon.GetShapeErrorState());

    // A path with a point beyond a million units is ignored; the others still build.
    setPaths({{{0, 0}, {1, 0}, {1, 1}}, {{5, 5}, {2e6f, 5}, {5, 6}}});
    EXPECT_EQ(1u, polygon.GetFixtures().size());

    // A NaN point becomes (0, 0) and the shape still builds.
    setPaths({{{NAN, 0}, {1, 0}, {1, 1}, {0, 1}}});
    EXPECT_EQ(Vector2f(0, 0), polygon.GetPoints().GetPath(0)[0]);
    EXPECT_EQ(1u, polygon.GetFixtures().size());

    // Points closer than the tolerance are merged: a path that collapses builds nothing.
    setPaths({{{0, 0}, {0.001f, 0}, {0.001f, 0.001f}}});
    EXPECT_TRUE(polygon.GetFixtures().empty());

    // A path of a thousand points still builds, as convex pieces.
    std::vector<Vector2f> circle;
    for (int i = 0; i < 1000; ++i)
        circle.push_back(Vector2f(10.0f * std::cos(i * 2.0f * 3.14159265f / 1000.0f), 10.0f * std::sin(i * 2.0f * 3.14159265f / 1000.0f)));
    setPaths({circle});
    EXPECT_FALSE(polygon.GetFixtures().empty());
    EXPECT_TRUE(polygon.OverlapPoint(Vector2f(0, 0)));
}

TEST_F(Collider2DTests, AnAutoTiledPolygonTakesTheSpritesTiledOutlineUnitedBackInUnits)
{
    GameObject& object = MakeObject("Tiled");
    PolygonCollider2D& polygon = AddComponentOf<PolygonCollider2D>(object);
    const Vector2f square[4] = {Vector2f(1.2f, 1.2f), Vector2f(1.8f, 1.2f), Vector2f(1.8f, 1.8f), Vector2f(1.2f, 1.8f)};
    polygon.GetPointsForEdit().SetPathCount(1);
    polygon.GetPointsForEdit().SetPath(0, square, 4);
    polygon.SetAutoTiling(true);
    // A 3 x 3 sprite with borders of 1 drawn tiled at 4.5 x 3: its centre repeats two and a half
    // times, so the square inside it becomes three pieces, the last cut at x = 3.5.
    SpriteTilingProperty tiling;
    tiling.border = Vector4f(1, 1, 1, 1);
    tiling.pivot = Vector2f(0, 0);
    tiling.spriteSize = Vector2f(3, 3);
    tiling.drawSize = Vector2f(4.5f, 3);
    tiling.drawMode = kSpriteDrawModeTiled;
    tiling.adaptiveThreshold = 0.5f;
    polygon.OnSpriteTilingPropertyChange(&tiling);
    ASSERT_EQ(3u, polygon.GetFixtures().size());
    float area = 0.0f;
    for (const b2Fixture* fixture : polygon.GetFixtures())
    {
        b2MassData mass;
        fixture->GetShape()->ComputeMass(&mass, 1.0f);
        area += mass.mass;
    }
    EXPECT_NEAR(0.36f + 0.36f + 0.18f, area, 1e-4f);
    for (const auto& [x, inside] : {std::pair {1.5f, true}, {2.5f, true}, {3.4f, true}, {2.0f, false}, {3.6f, false}})
        EXPECT_EQ(inside, polygon.OverlapPoint(Vector2f(x, 1.5f))) << x;

    // Without tiling the collider is its own square again.
    polygon.OnSpriteTilingPropertyChange(nullptr);
    ASSERT_EQ(1u, polygon.GetFixtures().size());
    EXPECT_FALSE(polygon.OverlapPoint(Vector2f(2.5f, 1.5f)));
}

TEST_F(Collider2DTests, ThePolygonsSmartResetIsAPentagonOfRadiusOne)
{
    // Adding the collider resets it so.
    PolygonCollider2D& polygon = AddComponentOf<PolygonCollider2D>(MakeObject("Polygon"));
    ASSERT_EQ(1u, polygon.GetPoints().GetPathCount());
    ASSERT_EQ(5u, polygon.GetPoints().GetPath(0).size());
    EXPECT_NEAR(0.0f, polygon.GetPoints().GetPath(0)[0].x, 1e-6f);
    EXPECT_NEAR(1.0f, polygon.GetPoints().GetPath(0)[0].y, 1e-6f);
}

class PolygonFromSpriteTests : public Collider2DTests
{
};

// With a sprite on its game object, the smart reset takes the sprite's outline instead of the
// pentagon.
TEST_F(PolygonFromSpriteTests, TheSmartResetTakesTheSpritesOutline)
{
    GameObject& object = MakeObject("Shaped");
    Sprite& sprite = *CreateObjectOfType<Sprite>();
    sprite.Initialize(Rectf(0, 0, 100, 100), Vector2f(0.5f, 0.5f), 100.0f, Vector4f(0, 0, 0, 0));
    SpriteOutline shape(1);
    for (const Vector2f& p : {Vector2f(0, 0), Vector2f(2, 0), Vector2f(2, 1), Vector2f(0, 1)})
        shape[0].push_back(p);
    sprite.SetPhysicsShape(shape);
    static_cast<SpriteRenderer*>(AddComponent(object, TypeOf<SpriteRenderer>()))->SetSprite(&sprite);
    PolygonCollider2D& polygon = AddComponentOf<PolygonCollider2D>(object);
    ASSERT_EQ(1u, polygon.GetPoints().GetPathCount());
    ASSERT_EQ(4u, polygon.GetPoints().GetPath(0).size());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(shape[0][i], polygon.GetPoints().GetPath(0)[i]) << i;
}
}

namespace
{
// A polygon sent to a game object by message reshapes the box and the polygon there; a circle
// takes no shape from it.
TEST_F(Collider2DTests, APolygonSentByMessageReshapesBoxesAndPolygonsButNotCircles)
{
    GameObject& object = MakeObject("Shaped");
    BoxCollider2D& box = AddComponentOf<BoxCollider2D>(object);
    PolygonCollider2D& polygon = AddComponentOf<PolygonCollider2D>(object);
    CircleCollider2D& circle = AddComponentOf<CircleCollider2D>(object);

    Polygon2D shape(kMemTempAlloc);
    const Vector2f outer[] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
    const Vector2f inner[] = {{0, 2}, {2, 2}, {2, 5}};
    shape.SetPathCount(2);
    shape.SetPath(0, outer, 4);
    shape.SetPath(1, inner, 3);
    MessageData data;
    data.data = reinterpret_cast<intptr_t>(&shape);
    object.SendMessage(kOnSetPolygon2D, data);

    // The box spans every point of every path.
    EXPECT_EQ(Vector2f(2, 3), box.GetOffset());
    EXPECT_EQ(Vector2f(4, 4), box.GetSize());
    EXPECT_TRUE(box.OverlapPoint(Vector2f(0.1f, 4.9f)));
    // The polygon takes the first path only.
    ASSERT_EQ(1u, polygon.GetPoints().GetPathCount());
    ASSERT_EQ(4u, polygon.GetPoints().GetPath(0).size());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(outer[i], polygon.GetPoints().GetPath(0)[i]) << i;
    EXPECT_TRUE(polygon.OverlapPoint(Vector2f(3.9f, 2.9f)));
    EXPECT_FALSE(polygon.OverlapPoint(Vector2f(0.5f, 2.5f)));
    EXPECT_EQ(0.5f, circle.GetRadius());
    EXPECT_EQ(Vector2f(0, 0), circle.GetOffset());

    // A polygon without points changes nothing.
    Polygon2D empty(kMemTempAlloc);
    data.data = reinterpret_cast<intptr_t>(&empty);
    object.SendMessage(kOnSetPolygon2D, data);
    EXPECT_EQ(Vector2f(2, 3), box.GetOffset());
    EXPECT_EQ(Vector2f(4, 4), box.GetSize());
    EXPECT_EQ(4u, polygon.GetPoints().GetPath(0).size());
}

// Added beside a sprite, a box and a circle take the sprite's bounds; without a renderer they
// keep their defaults.
TEST_F(PolygonFromSpriteTests, BoxesAndCirclesAddedBesideASpriteTakeItsBounds)
{
    GameObject& plain = MakeObject("Plain");
    EXPECT_EQ(Vector2f(1, 1), AddComponentOf<BoxCollider2D>(plain).GetSize());
    EXPECT_EQ(0.5f, AddComponentOf<CircleCollider2D>(plain).GetRadius());
    // A sprite renderer without a sprite draws nothing: no bounds to take.
    GameObject& blank = MakeObject("Blank");
    AddComponent(blank, TypeOf<SpriteRenderer>());
    BoxCollider2D& blankBox = AddComponentOf<BoxCollider2D>(blank);
    EXPECT_EQ(Vector2f(1, 1), blankBox.GetSize());
    EXPECT_EQ(1u, blankBox.GetFixtures().size());
    EXPECT_EQ(0.5f, AddComponentOf<CircleCollider2D>(blank).GetRadius());

    GameObject& object = MakeObject("Sprited");
    Sprite& sprite = *CreateObjectOfType<Sprite>();
    // 300 by 100 pixels at 100 per unit, pivot at the bottom left: bounds (0, 0) to (3, 1).
    sprite.Initialize(Rectf(0, 0, 300, 100), Vector2f(0, 0), 100.0f, Vector4f(0, 0, 0, 0));
    static_cast<SpriteRenderer*>(AddComponent(object, TypeOf<SpriteRenderer>()))->SetSprite(&sprite);
    BoxCollider2D& box = AddComponentOf<BoxCollider2D>(object);
    EXPECT_NEAR(3.0f, box.GetSize().x, 1e-5f);
    EXPECT_NEAR(1.0f, box.GetSize().y, 1e-5f);
    EXPECT_NEAR(1.5f, box.GetOffset().x, 1e-5f);
    EXPECT_NEAR(0.5f, box.GetOffset().y, 1e-5f);
    EXPECT_TRUE(box.OverlapPoint(Vector2f(2.9f, 0.9f)));
    CircleCollider2D& circle = AddComponentOf<CircleCollider2D>(object);
    EXPECT_NEAR(1.5f, circle.GetRadius(), 1e-5f);
    EXPECT_NEAR(1.5f, circle.GetOffset().x, 1e-5f);
    EXPECT_NEAR(0.5f, circle.GetOffset().y, 1e-5f);
}
}

namespace
{
// What a composite would take: only the polygon hands over outline paths, in 1e7 units per
// unit, with its offset and under the given matrix.
TEST_F(Collider2DTests, OnlyThePolygonHandsItsOutlineOverInIntegerUnits)
{
    GameObject& object = MakeObject("Outlined");
    PolygonCollider2D& polygon = AddComponentOf<PolygonCollider2D>(object);
    const Vector2f square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    polygon.GetPointsForEdit().Clear();
    polygon.GetPointsForEdit().SetPath(0, square, 4);
    polygon.SetOffset(Vector2f(0.5f, 0));
    Matrix4x4f m;
    m.SetTranslate(Vector3f(2, 3, 0));

    std::vector<std::vector<ClipperLib::IntPoint>> paths;
    ASSERT_TRUE(polygon.GetCompositePaths(paths, m));
    ASSERT_EQ(1u, paths.size());
    const std::pair<long long, long long> want[] = {{25000000, 30000000}, {35000000, 30000000}, {35000000, 40000000}, {25000000, 40000000}};
    ASSERT_EQ(4u, paths[0].size());
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(want[i].first, paths[0][i].X) << i;
        EXPECT_EQ(want[i].second, paths[0][i].Y) << i;
    }

    // A first path too short to build anything gives no outline and the error state.
    const Vector2f line[] = {{0, 0}, {1, 0}};
    polygon.GetPointsForEdit().SetPath(0, line, 2);
    EXPECT_FALSE(polygon.GetCompositePaths(paths, m));
    EXPECT_TRUE(paths.empty());
    EXPECT_EQ(Collider2D::kNoShapes, polygon.GetShapeErrorState());

    paths.resize(3);
    EXPECT_FALSE(AddComponentOf<BoxCollider2D>(object).GetCompositePaths(paths, m));
    EXPECT_TRUE(paths.empty());
    EXPECT_FALSE(AddComponentOf<CircleCollider2D>(object).GetCompositePaths(paths, m));
}
}

namespace
{
// A friction written straight into the fixture marks it: a rebuild resolves the friction again.
TEST_F(Collider2DTests, OnlyAChangedOffsetOrTriggerFlagRebuildsTheFixtures)
{
    struct Case
    {
        const char* name;
        void (*change)(BoxCollider2D&);
        bool rebuilds;
    };
    const Case cases[] = {
        {"offset within 1e-5", [](BoxCollider2D& box) { box.SetOffset(Vector2f(0.5f + 5e-6f, 0.0f)); }, false},
        {"offset 1e-4 away", [](BoxCollider2D& box) { box.SetOffset(Vector2f(0.5f + 1e-4f, 0.0f)); }, true},
        {"same trigger flag", [](BoxCollider2D& box) { box.SetIsTrigger(false); }, false},
        {"other trigger flag", [](BoxCollider2D& box) { box.SetIsTrigger(true); }, true},
    };
    for (const Case& c : cases)
    {
        BoxCollider2D& box = Box(c.name, Vector3f(0, 0, 0), Vector2f(1, 1), Rigidbody2D::kDynamic);
        box.SetOffset(Vector2f(0.5f, 0.0f));
        ASSERT_EQ(1u, box.GetFixtures().size());
        box.GetFixtures()[0]->SetFriction(0.9f);
        c.change(box);
        ASSERT_EQ(1u, box.GetFixtures().size());
        EXPECT_EQ(c.rebuilds ? 0.4f : 0.9f, box.GetFixtures()[0]->GetFriction()) << c.name;
    }
}
}

namespace
{
// A collider's centre as a former version wrote it, before it became the offset.
template<int Version>
struct FormerCentre2D
{
    static const char* GetTypeString() { return "Former"; }
    Vector2f centre;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(Version);
        transfer.Transfer(centre, "m_Center");
    }
};

template<int Version>
void ReadCentreInto(const Vector2f& centre, Collider2D& collider)
{
    FormerCentre2D<Version> stored {centre};
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(stored, "Base");
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, kSerializedFileTransfer);
    write.Transfer(stored, "Base");
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), kSerializedFileTransfer);
    collider.TransferSafeRead(read);
}

TEST_F(Collider2DTests, AFormerCentreLoadsAsTheOffsetOfBoxesAndCircles)
{
    BoxCollider2D& box = Box("Box", Vector3f(0, 0, 0), Vector2f(1, 1));
    ReadCentreInto<1>(Vector2f(1, 2), box);
    EXPECT_EQ(Vector2f(1, 2), box.GetOffset());
    CircleCollider2D& circle = Ball("Circle", Vector3f(0, 0, 0), 0.5f);
    ReadCentreInto<1>(Vector2f(1, 2), circle);
    EXPECT_EQ(Vector2f(1, 2), circle.GetOffset());
    // A centre that is not finite is no offset.
    ReadCentreInto<1>(Vector2f(NAN, 2), circle);
    EXPECT_EQ(Vector2f(0, 0), circle.GetOffset());
    // The current version has no centre.
    BoxCollider2D& current = Box("Current", Vector3f(0, 0, 0), Vector2f(1, 1));
    ReadCentreInto<2>(Vector2f(1, 2), current);
    EXPECT_EQ(Vector2f(0, 0), current.GetOffset());
}
}

namespace
{
// A polygon collider as a former version wrote it, its paths under their former name.
struct FormerPolygonCollider2D
{
    static const char* GetTypeString() { return "PolygonCollider2D"; }
    Polygon2D poly {kMemDefault};
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(poly, "m_Poly");
    }
};

TEST_F(Collider2DTests, AFormerPolyLoadsIntoThePolygonsPoints)
{
    PolygonCollider2D& polygon = AddComponentOf<PolygonCollider2D>(MakeObject("Polygon"));
    FormerPolygonCollider2D stored;
    const Vector2f triangle[] = {{0, 0}, {3, 0}, {0, 3}};
    stored.poly.SetPathCount(1);
    stored.poly.SetPath(0, triangle, 3);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(stored, "Base");
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, kSerializedFileTransfer);
    write.Transfer(stored, "Base");
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), kSerializedFileTransfer);
    polygon.TransferSafeRead(read);
    ASSERT_EQ(1u, polygon.GetPoints().GetPathCount());
    ASSERT_EQ(3u, polygon.GetPoints().GetPath(0).size());
    EXPECT_EQ(Vector2f(3, 0), polygon.GetPoints().GetPath(0)[1]);
}
}
