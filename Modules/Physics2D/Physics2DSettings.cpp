/*
 * Holds the defaults, validation and layer matrix of the 2D physics settings and pushes the values
 * to where the solver reads them. Registering the class starts the Box2D world. Loaded values are
 * then applied in OnLoaded, which sends gravity to the world and the tunables to a shared
 * Physics2DTuning record. Angles are kept in degrees here and converted to radians on the way out.
 */
#include "Modules/Physics2D/Physics2DSettings.h"

#include "Modules/Physics2D/Physics2DTuning.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <utility>

IMPLEMENT_OBJECT_CLASS(Physics2DSettings)
IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)

namespace
{
// The common range of the solver tunables. The lower bound is above zero, so a clamped value is
// never zero or negative.
constexpr float kLow = 0.0001f;
constexpr float kHigh = 1000000.0f;

// Runs at class initialization. Each rename maps an older serialized field name to the current
// one, so data saved under the old name still fills the field. The module is initialized before
// the world is started.
void InitializePhysics2DSettingsClass()
{
    RegisterRenamedField("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    RegisterRenamedField("Physics2DSettings", "m_RaycastsHitTriggers", "m_QueriesHitTriggers");
    RegisterRenamedField("Physics2DSettings", "m_RaycastsStartInColliders", "m_QueriesStartInColliders");
    RegisterRenamedField("Physics2DSettings", "m_MinPenetrationForPenalty", "m_DefaultContactOffset");
    InitializePhysics2DModule();
    StartPhysics2DWorld();
}

void CleanupPhysics2DSettingsClass()
{
    StopPhysics2DWorld();
}
}

// One mutable record for the whole program, built on the first call. ApplyTuning writes to it
// through this reference.
Physics2DTuning& GetPhysics2DTuning()
{
    static Physics2DTuning tuning;
    return tuning;
}

// The two hooks tie the lifetime of the world to that of the class: it starts when the class is
// initialized and stops when the class is cleaned up.
void Physics2DSettings::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializePhysics2DSettingsClass;
    options.cleanupClass = &CleanupPhysics2DSettingsClass;
    RegisterObjectClass<Physics2DSettings>(19, "Physics2DSettings", options);
}

// The layer matrix starts out empty and gets its 32 rows from Reset, CheckConsistency or the first
// IgnoreLayerCollision. The other defaults are repeated in Reset, so a change to one has to be
// made in both places.
Physics2DSettings::Physics2DSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Gravity(0.0f, -9.81f)
    , m_VelocityIterations(8)
    , m_PositionIterations(3)
    , m_VelocityThreshold(1.0f)
    , m_MaxLinearCorrection(0.2f)
    , m_MaxAngularCorrection(8.0f)
    , m_MaxTranslationSpeed(100.0f)
    , m_MaxRotationSpeed(360.0f)
    , m_DefaultContactOffset(0.01f)
    , m_BaumgarteScale(0.2f)
    , m_BaumgarteTimeOfImpactScale(0.75f)
    , m_TimeToSleep(0.5f)
    , m_LinearSleepTolerance(0.01f)
    , m_AngularSleepTolerance(2.0f)
    , m_QueriesHitTriggers(true)
    , m_QueriesStartInColliders(true)
    , m_ChangeStopsCallbacks(false)
    , m_CallbacksOnDisable(true)
    , m_AutoSyncTransforms(true)
    , m_AutoSimulation(true)
    , m_LayerCollisionMatrix(label)
{
}

void Physics2DSettings::Reset()
{
    Super::Reset();
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_DefaultContactOffset = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    m_CallbacksOnDisable = true;
    m_AutoSyncTransforms = true;
    m_AutoSimulation = true;
    ApplyTuning();
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, 0xFFFFFFFFu);
    // Resizing sets only the rows it adds. A matrix that already has 32 rows would keep its
    // cleared bits, so all rows are filled again.
    std::fill(m_LayerCollisionMatrix.begin(), m_LayerCollisionMatrix.end(), 0xFFFFFFFFu);
}

// Corrects the fields only and pushes nothing to the solver; ApplyTuning and ApplyGravity do that.
void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
    // NaN passes every clamp: it becomes the default, which the solver can work with.
    const std::pair<float*, float> ranged[] = {{&m_VelocityThreshold, 1.0f}, {&m_MaxLinearCorrection, 0.2f}, {&m_MaxAngularCorrection, 8.0f},
        {&m_MaxTranslationSpeed, 100.0f}, {&m_MaxRotationSpeed, 360.0f}, {&m_BaumgarteScale, 0.2f}, {&m_BaumgarteTimeOfImpactScale, 0.75f}, {&m_TimeToSleep, 0.5f},
        {&m_LinearSleepTolerance, 0.01f}, {&m_AngularSleepTolerance, 2.0f}};
    // A time to sleep of 0 becomes 0.0001, 5000000 becomes 1000000, and NaN becomes 0.5.
    for (const auto& [value, fallback] : ranged)
        *value = std::isnan(*value) ? fallback : std::clamp(*value, kLow, kHigh);
    // Handled apart from the others because its upper limit is 1, not kHigh.
    m_DefaultContactOffset = std::isnan(m_DefaultContactOffset) ? 0.01f : std::clamp(m_DefaultContactOffset, kLow, 1.0f);
    // A gravity that is not finite would blow up every dynamic body.
    if (!std::isfinite(m_Gravity.x) || !std::isfinite(m_Gravity.y))
        m_Gravity = Vector2f(0.0f, -9.81f);
    // A short or missing matrix reads as every layer colliding.
    if (m_LayerCollisionMatrix.size() != kLayerCount)
        m_LayerCollisionMatrix.resize_initialized(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    ApplyGravity();
    ApplyTuning();
}

// A cleared bit means the pair is ignored. For layers 8 and 3, row 8 is tested against 1 << 3 = 8.
// A matrix of the wrong size answers false, meaning that the layers collide.
bool Physics2DSettings::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
    {
        LogString(Format("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1).c_str(), 0, __FILE__, __LINE__,
            kLogModeError, GetInstanceID());
        return false;
    }
    if (m_LayerCollisionMatrix.size() != kLayerCount)
        return false;
    return (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
}

// Layers out of range are dropped silently here, whereas the getter logs them. Ignoring 8 and 3 in
// a full matrix turns row 8 into 0xFFFFFFF7 and row 3 into 0xFFFFFEFF.
void Physics2DSettings::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
        return;
    if (m_LayerCollisionMatrix.size() != kLayerCount)
        m_LayerCollisionMatrix.resize_initialized(kLayerCount, 0xFFFFFFFFu);
    // The matrix is symmetric: both entries change.
    if (ignore)
    {
        m_LayerCollisionMatrix[layer1] &= ~(1u << layer2);
        m_LayerCollisionMatrix[layer2] &= ~(1u << layer1);
    }
    else
    {
        m_LayerCollisionMatrix[layer1] |= 1u << layer2;
        m_LayerCollisionMatrix[layer2] |= 1u << layer1;
    }
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    m_Gravity = gravity;
    ApplyGravity();
}

// Box2D does not integrate sleeping bodies, so a body at rest would miss the new gravity until
// something else woke it. Only dynamic bodies with a nonzero gravity scale are woken, and none
// when gravity is zero.
void Physics2DSettings::ApplyGravity()
{
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f)
            body->SetAwake(true);
}

// The record is filled before the world is looked up, so the values are kept even when no world
// exists. The squares are stored beside their limits and must be updated with them: a translation
// limit of 100 gives 10000, and a rotation limit of 360 degrees gives about 6.283 radians and
// 39.48 squared.
void Physics2DSettings::ApplyTuning()
{
    Physics2DTuning& tuning = GetPhysics2DTuning();
    tuning.polygonRadius = m_DefaultContactOffset;
    tuning.velocityThreshold = m_VelocityThreshold;
    tuning.maxLinearCorrection = m_MaxLinearCorrection;
    tuning.maxAngularCorrection = m_MaxAngularCorrection * kDegreesToRadians2D;
    tuning.maxTranslation = m_MaxTranslationSpeed;
    tuning.maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    tuning.maxRotation = m_MaxRotationSpeed * kDegreesToRadians2D;
    tuning.maxRotationSquared = tuning.maxRotation * tuning.maxRotation;
    tuning.baumgarte = m_BaumgarteScale;
    tuning.toiBaumgarte = m_BaumgarteTimeOfImpactScale;
    tuning.timeToSleep = m_TimeToSleep;
    tuning.linearSleepTolerance = m_LinearSleepTolerance;
    tuning.angularSleepTolerance = m_AngularSleepTolerance * kDegreesToRadians2D;
    // The one solver value Box2D keeps per fixture: the fixtures and contacts already built take it too.
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    // Fixtures come first: resetting a contact's threshold mixes it again from its two fixtures,
    // so the reverse order would bring back the old value.
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
            fixture->SetRestitutionThreshold(tuning.velocityThreshold);
    for (b2Contact* contact = world->GetContactList(); contact != nullptr; contact = contact->GetNext())
        contact->ResetRestitutionThreshold();
}

// The cast is unchecked and relies on this slot holding only this type. A null slot stays null.
Physics2DSettings* GetPhysics2DSettings()
{
    return static_cast<Physics2DSettings*>(GetGlobalManager(kPhysics2DSettingsSlot));
}
