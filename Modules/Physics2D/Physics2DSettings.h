/*
 * Declares the settings object that the rest of 2D physics reads through plain getters, together
 * with the template that serializes it. Most setters just store a value for later reads, while
 * SetGravity also pushes it into the running world. The solver tunables have no setters: they come
 * from the defaults or from serialized data and reach the solver through ApplyTuning.
 */
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/dynamic_array.h"

// Only the reference type of the serialized forms: this program has no 2D material asset, so
// every reference to one resolves to nothing.
struct PhysicsMaterial2D
{
    static const char* GetClassStringStatic() { return "PhysicsMaterial2D"; }
};

// The project's 2D physics configuration (global manager slot 16): gravity, solver tunables,
// query and callback switches and the layer collision matrix. Registering the type creates the
// 2D world and hooks the step into the player loop; loading pushes the values into the world.
class Physics2DSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(Physics2DSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Bound to the matrix's element type: each row is a uint32_t with one bit per layer, so a
    // larger count would need wider rows.
    static constexpr int kLayerCount = 32;

    Physics2DSettings(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    // Pushes gravity and tuning as they stand at that moment, so values read from data need to
    // have been through CheckConsistency before this runs.
    void OnLoaded(int mode) override;

    // True when the matrix separates the layers; layers outside [0, 32) log and answer false.
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    // Does nothing without a world. Otherwise it can also wake sleeping bodies, so it is more than
    // a plain copy of the value.
    void ApplyGravity();
    // Must be called after a tunable changes, since the solver reads the shared record and not
    // these fields.
    void ApplyTuning();

    const Vector2f& GetGravity() const { return m_Gravity; }
    // Stores the vector without the finite check that CheckConsistency makes, then applies it at
    // once.
    void SetGravity(const Vector2f& gravity);
    int GetVelocityIterations() const { return m_VelocityIterations; }
    int GetPositionIterations() const { return m_PositionIterations; }
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    void SetQueriesHitTriggers(bool value) { m_QueriesHitTriggers = value; }
    bool GetQueriesStartInColliders() const { return m_QueriesStartInColliders; }
    void SetQueriesStartInColliders(bool value) { m_QueriesStartInColliders = value; }
    bool GetChangeStopsCallbacks() const { return m_ChangeStopsCallbacks; }
    bool GetCallbacksOnDisable() const { return m_CallbacksOnDisable; }
    void SetCallbacksOnDisable(bool value) { m_CallbacksOnDisable = value; }
    bool GetAutoSyncTransforms() const { return m_AutoSyncTransforms; }
    void SetAutoSyncTransforms(bool value) { m_AutoSyncTransforms = value; }
    bool GetAutoSimulation() const { return m_AutoSimulation; }
    void SetAutoSimulation(bool value) { m_AutoSimulation = value; }
    const PPtr<PhysicsMaterial2D>& GetDefaultMaterial() const { return m_DefaultMaterial; }

private:
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    Vector2f m_Gravity;
    // CheckConsistency raises both iteration counts to at least 1.
    int32_t m_VelocityIterations;
    int32_t m_PositionIterations;
    float m_VelocityThreshold;
    float m_MaxLinearCorrection;
    // In degrees, like m_MaxRotationSpeed and m_AngularSleepTolerance; ApplyTuning converts all
    // three to radians.
    float m_MaxAngularCorrection;
    float m_MaxTranslationSpeed;
    float m_MaxRotationSpeed;
    // Becomes the polygon radius in the tuning record and is clamped to the range 0.0001 to 1.
    float m_DefaultContactOffset;
    float m_BaumgarteScale;
    float m_BaumgarteTimeOfImpactScale;
    float m_TimeToSleep;
    float m_LinearSleepTolerance;
    float m_AngularSleepTolerance;
    bool m_QueriesHitTriggers;
    bool m_QueriesStartInColliders;
    bool m_ChangeStopsCallbacks;
    bool m_CallbacksOnDisable;
    bool m_AutoSyncTransforms;
    bool m_AutoSimulation;
    // One row per layer: bit b of row a is set when layers a and b collide. The matrix is kept
    // symmetric by writing both rows, so a pair can be looked up in either order.
    dynamic_array<uint32_t> m_LayerCollisionMatrix;
};

// The names and the order of these calls define the serialized form, and the order differs from
// that of the declarations. A renamed field also needs a RegisterRenamedField entry in the class
// initialization, or data saved under its old name is no longer matched.
template<class TransferFunction>
void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
    transfer.Transfer(m_AutoSimulation, "m_AutoSimulation");
    transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_QueriesStartInColliders, "m_QueriesStartInColliders");
    transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
    transfer.Transfer(m_CallbacksOnDisable, "m_CallbacksOnDisable");
    transfer.Transfer(m_AutoSyncTransforms, "m_AutoSyncTransforms");
    // Six bools come just before this. At one byte each they end 2 bytes short of a multiple of
    // four when they start on one, so the stream is aligned before the matrix. A bool added to the
    // group belongs above this line.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    transfer.Align();
}

// Slot 16, or null before the settings load.
Physics2DSettings* GetPhysics2DSettings();
