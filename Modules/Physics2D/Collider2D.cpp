/*
 * Turns box and circle colliders into Box2D fixtures and keeps them in step with the game object,
 * its rigid body and its sprite. Setters and messages change a field and lead to RecreateShapes,
 * which runs DestroyShapes and then BuildFixtures. BuildFixtures asks FindBodyAndMatrix for the
 * target body and the local-to-body matrix, has the subclass's CreateShapes fill a list of shapes,
 * and attaches them as fixtures whose user data points back to the collider. The fixture list is
 * the shared state: when it is empty, there is no body to wake, refresh or report.
 */
#include "Modules/Physics2D/Collider2D.h"

#include "Modules/Physics2D/CapsuleShape2D.h"
#include "Modules/Physics2D/Physics2DTuning.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/2D/SpriteColliderTiling.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <clipper.hpp>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <memory>

IMPLEMENT_OBJECT_CLASS(Collider2D)
IMPLEMENT_OBJECT_SERIALIZE(Collider2D)
IMPLEMENT_OBJECT_CLASS(BoxCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)
IMPLEMENT_OBJECT_CLASS(CircleCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)

namespace
{
constexpr float kFloatEpsilon = 1.1920929e-07f;

// Applies the matrix to a point with z taken as 0, so column 2 is not needed, and drops the
// resulting z. With scale 2 and translation (3, 1), the point (1, 1) maps to (5, 3).
Vector2f Map(const Matrix4x4f& m, float x, float y)
{
    return Vector2f(m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 3), m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 3));
}

// Twice the signed area of the triangle o, a, b: positive when b lies left of the line from o to
// a, negative when it lies right, zero when the three are in line.
float Cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

void RestOrWake(b2Body& body)
{
    if (body.GetType() == b2_staticBody)
    {
        body.SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        body.SetAngularVelocity(0.0f);
        body.SetAwake(false);
    }
    else
        body.SetAwake(true);
}

void OnSpriteTilingChange(Object* receiver, int, MessageData& data)
{
    // The callback is registered for Collider2D, but a circle has no tiling part. The extension is
    // a separate base class of the box, so it takes a dynamic cast to reach it, and a null result
    // means there is nothing to update.
    auto* extension = dynamic_cast<ColliderTilingExtension*>(receiver);
    if (extension != nullptr)
        extension->OnSpriteTilingPropertyChange(reinterpret_cast<const SpriteTilingProperty*>(data.data));
}

void OnColliderLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Collider2D*>(receiver)->RefreshFixtures();
}

void OnColliderSetPolygon(Object* receiver, int, MessageData& data)
{
    if (const Polygon2D* polygon = reinterpret_cast<const Polygon2D*>(data.data))
        static_cast<Collider2D*>(receiver)->OnSetPolygon2D(*polygon);
}

// The local bounds of the game object's sprite renderer, else of its renderer.
bool RendererBounds(GameObject& gameObject, AABB& bounds)
{
    // The sprite renderer is asked for first, so it wins when the object also carries another
    // renderer.
    Renderer* renderer = gameObject.QueryComponent<SpriteRenderer>();
    if (renderer == nullptr)
        renderer = gameObject.QueryComponent<Renderer>();
    if (renderer == nullptr)
        return false;
    bounds = renderer->GetLocalAABB();
    // A renderer with nothing to draw (a sprite renderer without a sprite) has no bounds to take.
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    // One zero extent is accepted, as for a flat line; callers raise the size to their own
    // minimum. The output bounds are already written when this yields false, so they may be used
    // only on true.
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(e.x) && std::isfinite(e.y) && (e.x > 0.0f || e.y > 0.0f);
}
}

// Relies on BuildFixtures storing the collider's address in the fixture's user data; a fixture
// without user data gives null.
Collider2D* GetFixtureCollider(const b2Fixture* fixture)
{
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

bool IsValidPolygonShape(const b2Vec2* points, int count, float weldSquared)
{
    // The upper limit also protects the fixed arrays below, which hold b2_maxPolygonVertices
    // entries.
    if (count < 3 || count > b2_maxPolygonVertices)
        return false;
    b2Vec2 kept[b2_maxPolygonVertices];
    int keptCount = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return false;
        bool unique = true;
        // A point closer than the weld distance to an already kept point is dropped, so the
        // earlier one stands for both. With weldSquared 6.25e-6 the distance is 0.0025: a box
        // 0.002 wide and 1 high shrinks to two points and is rejected.
        for (int j = 0; j < keptCount; ++j)
            if (weldSquared > (points[i] - kept[j]).LengthSquared())
                unique = false;
        if (unique)
            kept[keptCount++] = points[i];
    }
    if (keptCount < 3)
        return false;
    // Gift wrapping from the point with the greatest x (ties: the smaller y).
    int start = 0;
    // An extreme point is sure to be a corner of the hull, which the walk below needs as its start
    // and its end.
    for (int i = 1; i < keptCount; ++i)
        if (kept[i].x > kept[start].x || (kept[i].x == kept[start].x && kept[i].y < kept[start].y))
            start = i;
    int hull[b2_maxPolygonVertices];
    int hullCount = 0;
    int current = start;
    bool closed = false;
    // Walks the hull counter-clockwise, one corner per turn. For (0,0), (1,0), (2,0), (2,1) it
    // starts at (2,0), goes on to (2,1) and (0,0), then returns to the start, leaving out (1,0) as
    // it lies on an edge. The bound keeps the hull array from overflowing if rounding stops the
    // walk from closing.
    while (hullCount < b2_maxPolygonVertices)
    {
        hull[hullCount++] = current;
        int next = 0;
        for (int j = 1; j < keptCount; ++j)
        {
            // Happens when the current point is index 0, the first candidate. An edge from a point
            // to itself has no direction to compare against, so the next point takes its place.
            if (next == current)
            {
                next = j;
                continue;
            }
            const float c = Cross(kept[current], kept[next], kept[j]);
            // A point to the right of the candidate edge replaces the candidate, so that all
            // others end up on its left. For points in line the farther one wins, which skips
            // those in the middle of an edge.
            if (c < 0.0f || (c == 0.0f && (kept[j] - kept[current]).LengthSquared() > (kept[next] - kept[current]).LengthSquared()))
                next = j;
        }
        current = next;
        if (current == start)
        {
            closed = true;
            break;
        }
    }
    if (!closed || hullCount < 3)
        return false;
    b2Vec2 mean(0.0f, 0.0f);
    for (int i = 0; i < hullCount; ++i)
    {
        const b2Vec2 edge = kept[hull[(i + 1) % hullCount]] - kept[hull[i]];
        // Written as a negated comparison so that a NaN length is rejected as well.
        if (!(edge.LengthSquared() > kFloatEpsilon * kFloatEpsilon))
            return false;
        mean += kept[hull[i]];
    }
    mean *= 1.0f / static_cast<float>(hullCount);
    float area = 0.0f;
    // Sums a fan of triangles around the mean of the hull's corners. A unit square has its mean at
    // (0.5, 0.5) and four triangles of 0.25 each, giving an area of 1.
    for (int i = 0; i < hullCount; ++i)
        area += 0.5f * std::fabs(Cross(mean, kept[hull[i]], kept[hull[(i + 1) % hullCount]]));
    return std::isfinite(area) && area > kFloatEpsilon;
}

void Collider2D::RegisterClass()
{
    ObjectClassOptions options;
    options.isAbstract = true;
    options.initializeClass = &Collider2D::InitializeClass;
    options.cleanupClass = &Collider2D::CleanupClass;
    RegisterObjectClass<Collider2D>(53, "Collider2D", options);
}

void Collider2D::InitializeClass()
{
    // The module is set up before the callbacks are registered. They are registered for the base
    // type and reach the box or circle through virtual calls or a cast.
    InitializePhysics2DModule();
    GetMessageHandler().RegisterMessageCallback(TypeOf<Collider2D>(), kOnLayersChanged, &OnColliderLayersChanged, nullptr);
    GetMessageHandler().RegisterMessageCallback(TypeOf<Collider2D>(), kOnSpriteTilingPropertyChange, &OnSpriteTilingChange, nullptr);
    GetMessageHandler().RegisterMessageCallback(TypeOf<Collider2D>(), kOnSetPolygon2D, &OnColliderSetPolygon, nullptr);
}

void Collider2D::CleanupClass()
{
    CleanupPhysics2DModule();
}

// The identity matrix and the zero body scale are placeholders until BuildFixtures succeeds and
// stores the real values.
Collider2D::Collider2D(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Offset(0, 0)
    , m_Density(1.0f)
    , m_IsTrigger(false)
    , m_UsedByEffector(false)
    , m_UsedByComposite(false)
    , m_ShapeErrorState(kShapesBuilt)
    , m_BodyScale(0, 0, 0)
    , m_InManager(false)
{
    m_ShapeToBody.SetIdentity();
}

Collider2D::~Collider2D() = default;

void Collider2D::Reset()
{
    Super::Reset();
    m_Material = PPtr<PhysicsMaterial2D>();
    m_Offset = Vector2f(0, 0);
    m_Density = 1.0f;
    m_IsTrigger = false;
    m_UsedByEffector = false;
    m_UsedByComposite = false;
}

void Collider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // NaN and negative infinity become 0, while positive infinity passes the second test and is
    // clamped to 1000000. A finite -3 becomes 0.
    m_Density = std::isfinite(m_Density) || m_Density > 0.0f ? std::clamp(m_Density, 0.0f, 1000000.0f) : 0.0f;
    if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
        m_Offset = Vector2f(0, 0);
    // A shape a composite cannot take keeps no claim on one.
    if (m_UsedByComposite && GetCompositeMode() == 0)
        m_UsedByComposite = false;
}

// Rebuilds after the fields were loaded, but only for a collider already in the manager; otherwise
// AddToManager builds the shapes later.
void Collider2D::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy() || !m_InManager)
        return;
    // If one of these four bits is set, this branch wins whatever else is set: 0x14 ends here
    // because of 0x4. Old fixtures go first, since BuildFixtures appends to the list and would
    // otherwise leave both sets attached.
    if ((mode & (0x4 | 0x8 | 0x1 | 0x2)) != 0)
    {
        if (!m_Fixtures.empty())
            DestroyShapes(kRebuild);
        BuildFixtures(nullptr);
        return;
    }
    // Lets through a mode of 0 or one that carries 0x10; for example 0x20 changes nothing.
    if (mode != 0 && (mode & 0x10) == 0)
        return;
    if (GetEnabled())
        RecreateShapes();
    else
        DestroyShapes(kDisabled);
}

void Collider2D::AddToPhysicsManager()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->AddColliderTransform(*this);
}

void Collider2D::RemoveFromPhysicsManager()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->RemoveColliderTransform(*this);
}

void Collider2D::AddToManager()
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    // The flag makes a repeated call harmless: a second one would count the transform twice in the
    // manager. Without a manager the flag stays false, so a later call can still succeed.
    if (manager == nullptr || m_InManager)
        return;
    m_InManager = true;
    AddToPhysicsManager();
    RecreateShapes();
}

void Collider2D::RemoveFromManager()
{
    if (!m_InManager)
        return;
    m_InManager = false;
    // An object that is still active means the collider alone was switched off. That reason lets
    // DestroyShapes dispatch contacts if the settings ask for it, whereas deactivation just drops
    // the pairs.
    const bool active = GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy();
    DestroyShapes(active ? kDisabled : kDeactivated);
    RemoveFromPhysicsManager();
}

void Collider2D::DeactivateComponent(int mode)
{
    if (m_InManager)
    {
        // Cleared first, so a later RemoveFromManager returns at its guard and the transform is
        // not removed twice.
        m_InManager = false;
        DestroyShapes(kDeactivated, mode != 2);
        RemoveFromPhysicsManager();
    }
    // Done even for a collider that was not in the manager, since ignored pairs are dropped
    // independently of whether fixtures exist.
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->RemoveIgnoredPairsOf(*this);
    Super::DeactivateComponent(mode);
}

void Collider2D::SetIsTrigger(bool value)
{
    if (value == m_IsTrigger)
        return;
    m_IsTrigger = value;
    RecreateShapes();
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    const float dx = offset.x - m_Offset.x, dy = offset.y - m_Offset.y;
    // The finite checks are needed because a NaN distance fails the comparison and would otherwise
    // be stored. Moves of about 0.00001 or less are not worth a rebuild.
    if (dx * dx + dy * dy <= 1e-10f || !std::isfinite(offset.x) || !std::isfinite(offset.y))
        return;
    m_Offset = offset;
    RecreateShapes();
}

void Collider2D::SetDensity(float density)
{
    if (!std::isfinite(density) || density == m_Density)
        return;
    m_Density = std::clamp(density, 0.0f, 1000000.0f);
    RecreateShapes();
}

// The body that carries the fixtures is the first answer. Zero user data there means no rigid body
// owns it, and then the hierarchy is walked only if the caller asked for a search.
Rigidbody2D* Collider2D::GetAttachedRigidbody(bool search) const
{
    if (!m_Fixtures.empty())
        if (Rigidbody2D* body = reinterpret_cast<Rigidbody2D*>(m_Fixtures[0]->GetBody()->GetUserData().pointer))
            return body;
    if (!search || GetGameObjectPtr() == nullptr)
        return nullptr;
    for (const Transform* t = &GetGameObject().GetTransform(); t != nullptr; t = t->GetParent())
        if (t->GetGameObjectPtr() != nullptr)
            if (Rigidbody2D* body = t->GetGameObject().QueryComponent<Rigidbody2D>())
                return body;
    return nullptr;
}

b2Body* Collider2D::GetFirstBody() const
{
    return m_Fixtures.empty() ? nullptr : m_Fixtures[0]->GetBody();
}

// Climbs from the collider's own transform and takes the first active rigid body that has a Box2D
// body and is not the ignored one. Without a match the shape goes on the ground body and the
// matrix is plain local to world. The game object must exist, which callers check beforehand.
b2Body* Collider2D::FindBodyAndMatrix(Matrix4x4f& shapeToBody, const Rigidbody2D* ignore) const
{
    const Transform& transform = GetGameObject().GetTransform();
    const Matrix4x4f localToWorld = transform.GetLocalToWorldMatrix();
    for (const Transform* t = &transform; t != nullptr; t = t->GetParent())
    {
        if (t->GetGameObjectPtr() == nullptr || !t->GetGameObject().IsActiveInHierarchy())
            continue;
        Rigidbody2D* rigidbody = t->GetGameObject().QueryComponent<Rigidbody2D>();
        if (rigidbody == nullptr || rigidbody == ignore || rigidbody->GetBody() == nullptr)
            continue;
        // The body's frame: its transform's position and turn about z (shapes in body space).
        Vector2f position;
        float angle;
        rigidbody->ReadTransformPose(position, angle);
        Matrix4x4f worldToBody;
        // A turn by the angle in radians about z is the quaternion with z = sin(angle/2) and w =
        // cos(angle/2). The body frame holds no scale, so the transforms' scale ends up in the
        // shape. For an unrotated body at x = 10 and a collider at world x = 13, the matrix
        // carries an offset of 3.
        worldToBody.SetTRInverse(Vector3f(position.x, position.y, 0.0f), Quaternionf(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)));
        shapeToBody = worldToBody * localToWorld;
        return rigidbody->GetBody();
    }
    shapeToBody = localToWorld;
    return GetPhysics2DGroundBody();
}

// Attaches new fixtures to the body found, skipping the rigid body passed as hint. Returns false
// with no fixture added when the collider is inactive or disabled, there is no world, or no shape
// results. The fixture list must be empty on entry, since this appends to it.
bool Collider2D::BuildFixtures(const Rigidbody2D* hint)
{
    m_ShapeErrorState = kShapesBuilt;
    PhysicsManager2D* manager = GetPhysicsManager2D();
    // Box2D does not allow fixtures to be created while the world is locked, that is, during a
    // step or its callbacks.
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy() || !GetEnabled() || manager == nullptr || manager->GetWorld() == nullptr ||
        manager->GetWorld()->IsLocked())
        return false;
    Matrix4x4f shapeToBody;
    b2Body* body = FindBodyAndMatrix(shapeToBody, hint);
    if (body == nullptr)
        return false;
    const Rigidbody2D* rigidbody = reinterpret_cast<const Rigidbody2D*>(body->GetUserData().pointer);
    std::vector<b2Shape*> shapes;
    // The list owns nothing by itself, so shapes left in it by a failed call are deleted here.
    if (!CreateShapes(shapes, shapeToBody) || shapes.empty())
    {
        for (b2Shape* shape : shapes)
            delete shape;
        return false;
    }
    float friction, bounciness;
    GetMaterialProperties(friction, bounciness);
    // The collider's density counts only for a dynamic body that derives its mass from its shapes;
    // on other bodies it is 1.
    const float density = rigidbody != nullptr && rigidbody->GetUseAutoMass() && rigidbody->GetBodyType() == Rigidbody2D::kDynamic ? m_Density : 1.0f;
    m_Fixtures.reserve(shapes.size());
    for (b2Shape* shape : shapes)
    {
        b2FixtureDef def;
        def.shape = shape;
        def.userData.pointer = reinterpret_cast<uintptr_t>(this);
        def.friction = friction;
        def.restitution = bounciness;
        def.restitutionThreshold = GetPhysics2DTuning().velocityThreshold;
        // Box2D cannot weigh a capsule polygon: the body's mass is set from the shapes instead.
        def.density = b2CapsuleShape::IsCapsulePolygon(*shape) ? 0.0f : density;
        def.isSensor = m_IsTrigger;
        // With group 0 the category and mask decide, and these values let every such pair of
        // fixtures pass Box2D's own bit test.
        def.filter.categoryBits = 0x0001;
        def.filter.maskBits = 0xFFFF;
        def.filter.groupIndex = 0;
        // CreateFixture clones the shape, so the one made by CreateShapes can be deleted right
        // after.
        m_Fixtures.push_back(body->CreateFixture(&def));
        delete shape;
    }
    // Box2D recomputes the body's mass when a fixture with density is added, so the rigid body
    // applies its own mass after the last one.
    if (Rigidbody2D* owner = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer))
        owner->ApplyMass();
    else
        body->ResetMassData();
    m_ShapeToBody = shapeToBody;
    m_BodyScale = rigidbody != nullptr && rigidbody->GetGameObjectPtr() != nullptr ? rigidbody->GetGameObject().GetTransform().GetLocalScale() : Vector3f(1, 1, 1);
    return true;
}

void Collider2D::GetMaterialProperties(float& friction, float& bounciness) const
{
    // This program has no 2D material asset: every reference falls through to the last resort.
    friction = 0.4f;
    bounciness = 0.0f;
}

bool Collider2D::GetCompositePaths(std::vector<std::vector<ClipperLib::IntPoint>>& paths, const Matrix4x4f&)
{
    paths.clear();
    return false;
}

// Box2D keeps mixed friction and restitution on contacts that already exist, so changing the
// fixtures is not enough; RefreshFixtures recomputes them there.
void Collider2D::UpdateMaterial()
{
    if (m_Fixtures.empty())
        return;
    float friction, bounciness;
    GetMaterialProperties(friction, bounciness);
    for (b2Fixture* fixture : m_Fixtures)
    {
        fixture->SetFriction(friction);
        fixture->SetRestitution(bounciness);
    }
    RefreshFixtures();
}

void Collider2D::RefreshFixtures()
{
    if (m_Fixtures.empty())
        return;
    // Refilter marks the fixtures' contacts to be tested again by the filter, so a layer change
    // also reaches pairs that already touch. The loop below covers the whole body's contacts,
    // including those of other colliders on it.
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
    b2Body* body = m_Fixtures[0]->GetBody();
    RestOrWake(*body);
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        edge->contact->ResetFriction();
        edge->contact->ResetRestitution();
    }
}

void Collider2D::WakeContactBodies()
{
    b2Body* body = GetFirstBody();
    if (body == nullptr)
        return;
    PhysicsManager2D* manager = GetPhysicsManager2D();
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        // Disabled pairs are passed over, so a body linked only through such a contact is not
        // woken.
        if (manager != nullptr && manager->IsContactPairDisabled(edge->contact))
            continue;
        RestOrWake(*edge->contact->GetFixtureA()->GetBody());
        RestOrWake(*edge->contact->GetFixtureB()->GetBody());
    }
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    // Pending transform changes are brought in first, so that the test sees current poses. The
    // point is in world space, and a collider without fixtures contains none.
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->AutoSyncTransforms();
    const b2Vec2 p(point.x, point.y);
    for (b2Fixture* fixture : m_Fixtures)
        if (TestShapePoint2D(*fixture->GetShape(), fixture->GetBody()->GetTransform(), p))
            return true;
    return false;
}

// Removes the fixtures and then settles the contact pairs by reason. A rebuild has its pairs
// rechecked and keeps them, as new fixtures are expected at once; a disable may dispatch them, and
// other reasons remove them.
void Collider2D::DestroyShapes(int reason, bool sendExits)
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (!m_Fixtures.empty())
    {
        if (reason == kRebuild && manager != nullptr)
            manager->RecheckContactPairsOf(*this);
        // The overlaps Box2D does not track end as its contacts do when the fixtures go.
        if (manager != nullptr)
            manager->EndKinematicOverlapsOf(*this);
        // Taken before the loop because DestroyFixture frees the fixtures through which the body
        // is reached.
        b2Body* body = m_Fixtures[0]->GetBody();
        if (GetPhysics2DWorld() != nullptr && !GetPhysics2DWorld()->IsLocked())
        {
            for (b2Fixture* fixture : m_Fixtures)
                fixture->GetBody()->DestroyFixture(fixture);
            if (Rigidbody2D* owner = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer))
                owner->ApplyMass();
            else
                body->ResetMassData();
        }
        m_Fixtures.clear();
    }
    m_ShapeErrorState = kShapesBuilt;
    m_ShapeToBody.SetIdentity();
    if (reason == kRebuild || manager == nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    if (reason == kDisabled && settings != nullptr && settings->GetCallbacksOnDisable())
        manager->DispatchContacts(this, sendExits && IsPlaying());
    else
        manager->RemoveContactPairsOf(*this);
}

void Collider2D::RecreateShapes(const Rigidbody2D* previous)
{
    if (b2Body* body = GetFirstBody())
    {
        PhysicsManager2D* manager = GetPhysicsManager2D();
        // Neighbours are woken before the fixtures go, since their contacts disappear with them
        // and the bodies could no longer be found. A sleeping body resting on the old shape must
        // react to the new one.
        for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
            if (manager == nullptr || !manager->IsContactPairDisabled(edge->contact))
            {
                RestOrWake(*edge->contact->GetFixtureA()->GetBody());
                RestOrWake(*edge->contact->GetFixtureB()->GetBody());
            }
    }
    // A previous rigid body means the shapes move to another body, so the old contact pairs are
    // dropped instead of being kept for a recheck.
    DestroyShapes(previous != nullptr ? kRigidbodyChanged : kRebuild);
    // No new fixtures came, so the pairs kept by the rebuild have nothing left to belong to and
    // are removed.
    if (!BuildFixtures(previous))
    {
        if (PhysicsManager2D* manager = GetPhysicsManager2D())
            manager->RemoveContactPairsOf(*this);
        return;
    }
    if (Rigidbody2D* owner = GetAttachedRigidbody())
        if (b2Body* body = owner->GetBody())
            RestOrWake(*body);
}

void Collider2D::OnRigidbodyChanged()
{
    if (GetEnabled())
        RecreateShapes();
}

// Works out the body the shapes would land on without the removed rigid body, and does nothing if
// they are already there.
void Collider2D::ReattachToRigidbody(const Rigidbody2D* removed)
{
    if (GetGameObjectPtr() == nullptr)
        return;
    Matrix4x4f matrix;
    const b2Body* target = FindBodyAndMatrix(matrix, removed);
    if (target == GetFirstBody())
        return;
    Rigidbody2D* old = GetAttachedRigidbody();
    // The body being left is passed on so that the next search skips it. If the current owner
    // already is the target's, or there is none, the removed one is skipped instead.
    RecreateShapes(old != nullptr && old->GetBody() != target ? old : removed);
}

void ColliderTilingExtension::OnSpriteTilingPropertyChange(const SpriteTilingProperty* property)
{
    if (property != nullptr && !SpriteTilingProperty::Differs(*property, m_SpriteTilingProperty))
        return;
    if (property != nullptr)
        static_cast<SpriteTilingProperty&>(m_SpriteTilingProperty) = *property;
    else
        m_SpriteTilingProperty.drawMode = 0;
    if (m_AutoTiling)
        OnTilingChanged();
}

// Copies the state without calling OnTilingChanged, so no shapes are rebuilt; ResetOnAdd uses it
// to fill in starting values.
void ColliderTilingExtension::InitFromSpriteRenderer(GameObject& gameObject)
{
    const SpriteRenderer* renderer = gameObject.QueryComponent<SpriteRenderer>();
    if (renderer == nullptr)
        return;
    SpriteTilingProperty property;
    renderer->FillTilingProperty(property);
    if (SpriteTilingProperty::Differs(property, m_SpriteTilingProperty))
        static_cast<SpriteTilingProperty&>(m_SpriteTilingProperty) = property;
}

void BoxCollider2D::RegisterClass()
{
    RegisterObjectClass<BoxCollider2D>(61, "BoxCollider2D");
}

BoxCollider2D::BoxCollider2D(MemLabelId label, ObjectCreationMode mode)
    : Collider2D(label, mode)
    , m_Size(1, 1)
    , m_EdgeRadius(0.0f)
{
}

void BoxCollider2D::Reset()
{
    Super::Reset();
    m_AutoTiling = false;
    m_Size = Vector2f(1, 1);
    m_EdgeRadius = 0.0f;
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!std::isfinite(m_Size.x) || !std::isfinite(m_Size.y))
        m_Size = Vector2f(1, 1);
    else
        m_Size = Vector2f(std::max(m_Size.x, 0.0001f), std::max(m_Size.y, 0.0001f));
    if (!std::isfinite(m_EdgeRadius) || m_EdgeRadius < 0.0f)
        m_EdgeRadius = 0.0f;
    m_EdgeRadius = std::min(m_EdgeRadius, 1000000.0f);
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    const float dx = size.x - m_Size.x, dy = size.y - m_Size.y;
    if (dx * dx + dy * dy <= 1e-10f)
        return;
    // NaN fails the comparison and is stored as the smallest size.
    m_Size = Vector2f(size.x > 0.0001f ? size.x : 0.0001f, size.y > 0.0001f ? size.y : 0.0001f);
    m_Size = Vector2f(std::min(m_Size.x, 1000000.0f), std::min(m_Size.y, 1000000.0f));
    RecreateShapes();
}

// Points spanning (0, 0) to (4, 2) give an offset of (2, 1) and a size of (4, 2). The inverted
// infinite start values make the first point set both corners.
void BoxCollider2D::OnSetPolygon2D(const Polygon2D& polygon)
{
    Vector2f low(INFINITY, INFINITY), high(-INFINITY, -INFINITY);
    for (size_t p = 0; p < polygon.GetPathCount(); ++p)
        for (const Vector2f& point : polygon.GetPath(p))
        {
            low = Vector2f(std::min(low.x, point.x), std::min(low.y, point.y));
            high = Vector2f(std::max(high.x, point.x), std::max(high.y, point.y));
        }
    // A polygon without points has no bounds to fit.
    if (!(low.x <= high.x && low.y <= high.y))
        return;
    SetOffset(Vector2f((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f));
    SetSize(Vector2f(high.x - low.x, high.y - low.y));
}

void BoxCollider2D::ResetOnAdd()
{
    Super::ResetOnAdd();
    if (GetGameObjectPtr() == nullptr)
        return;
    InitFromSpriteRenderer(GetGameObject());
    AABB bounds;
    if (!RendererBounds(GetGameObject(), bounds))
        return;
    // Extents are half sizes, so an extent of 0.5 gives a size of 1. The fields are written
    // directly, without a rebuild.
    m_Size = Vector2f(std::max(2.0f * bounds.m_Extent.x, 0.0001f), std::max(2.0f * bounds.m_Extent.y, 0.0001f));
    m_Offset = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
}

void BoxCollider2D::SetEdgeRadius(float radius)
{
    // NaN, infinity and negative values all become 0.
    m_EdgeRadius = std::isfinite(radius) && radius > 0.0f ? std::min(radius, 1000000.0f) : 0.0f;
    RecreateShapes();
}

// Makes one four-cornered polygon per outline path: a single one for a plain box, possibly several
// for a tiled sprite. The caller owns the shapes.
bool BoxCollider2D::CreateShapes(std::vector<b2Shape*>& shapes, const Matrix4x4f& m)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
        return false;
    const float w = m_Size.x * 0.5f, h = m_Size.y * 0.5f;
    Polygon2D outline(kMemTempAlloc);
    if (IsTilingActive())
    {
        JobFence fence;
        ScheduleTiledBoxShapeJob(fence, m_SpriteTilingProperty, 0.0025f, Vector2f(m_Offset.x - w, m_Offset.y - h), Vector2f(m_Offset.x + w, m_Offset.y + h), outline);
        // The job writes into the local outline, so it must finish before the paths are read.
        SyncFence(fence);
    }
    else
    {
        const Vector2f corners[4] = {{m_Offset.x - w, m_Offset.y - h}, {m_Offset.x + w, m_Offset.y - h}, {m_Offset.x + w, m_Offset.y + h}, {m_Offset.x - w, m_Offset.y + h}};
        outline.SetPath(0, corners, 4);
    }
    for (size_t p = 0; p < outline.GetPathCount(); ++p)
    {
        const Polygon2D::TPath& path = outline.GetPath(p);
        if (path.size() < 4)
            continue;
        b2Vec2 points[4];
        for (int i = 0; i < 4; ++i)
        {
            const Vector2f q = Map(m, path[i].x, path[i].y);
            points[i].Set(q.x, q.y);
        }
        // Tested after mapping, because a strong downscale can collapse a sound box. A rejected
        // piece is skipped, and the call fails only if none remain.
        if (!IsValidPolygonShape(points, 4, 6.25e-6f))
            continue;
        auto polygon = std::make_unique<b2PolygonShape>();
        polygon->Set(points, 4);
        // The radius rounds the corners outwards and is added in body units: the matrix scales the
        // corners but not the edge radius.
        polygon->m_radius = GetPhysics2DTuning().polygonRadius + m_EdgeRadius;
        shapes.push_back(polygon.release());
    }
    if (shapes.empty())
    {
        SetShapeErrorState(kNoShapes);
        return false;
    }
    return true;
}

void CircleCollider2D::RegisterClass()
{
    RegisterObjectClass<CircleCollider2D>(58, "CircleCollider2D");
}

CircleCollider2D::CircleCollider2D(MemLabelId label, ObjectCreationMode mode)
    : Collider2D(label, mode)
    , m_Radius(0.5f)
{
}

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Written so that NaN fails the comparison and becomes the smallest radius.
    m_Radius = m_Radius > 0.0001f ? std::min(m_Radius, 1000000.0f) : 0.0001f;
}

void CircleCollider2D::ResetOnAdd()
{
    Super::ResetOnAdd();
    AABB bounds;
    if (GetGameObjectPtr() == nullptr || !RendererBounds(GetGameObject(), bounds))
        return;
    // The larger extent is used, so the circle reaches the longer side: extents (1, 0.5) give a
    // radius of 1.
    m_Radius = std::clamp(std::max(bounds.m_Extent.x, bounds.m_Extent.y), 0.0001f, 1000000.0f);
    m_Offset = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
}

void CircleCollider2D::SetRadius(float radius)
{
    if (std::fabs(radius - m_Radius) <= 1e-6f)
        return;
    m_Radius = radius > 0.0001f ? std::min(radius, 1000000.0f) : 0.0001f;
    // Without fixtures the new radius is simply kept for the next build.
    if (!GetFixtures().empty())
        RecreateShapes();
}

bool CircleCollider2D::CreateShapes(std::vector<b2Shape*>& shapes, const Matrix4x4f& m)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
        return false;
    const Vector2f centre = Map(m, m_Offset.x, m_Offset.y);
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y))
    {
        SetShapeErrorState(kNoShapes);
        return false;
    }
    const Vector3f scale = GetGameObject().GetTransform().GetWorldScaleLossy();
    // A circle cannot be stretched, so the larger axis scale applies to the whole. A radius of 0.5
    // under scale (2, -3) becomes 1.5, the sign being dropped for mirrored objects.
    const float r = m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_p.Set(centre.x, centre.y);
    circle->m_radius = r > 0.0001f ? std::min(r, 1000000.0f) : 0.0001f;
    shapes.push_back(circle.release());
    return true;
}
