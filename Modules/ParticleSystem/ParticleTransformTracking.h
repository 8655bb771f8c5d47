#pragma once

#include <cstdint>

class ParticleSystem;
struct TransformRef;

// Which transform changes one system hears of: while it plays, the moves of its transform (for
// the frame's update and, late, for the renderer's geometry) and the changes of its hierarchy
// (which pass its play-on-awake setting down). The statics refresh the systems that moved.
class ParticleTransformTracking
{
public:
    explicit ParticleTransformTracking(ParticleSystem& owner)
        : m_Owner(owner)
    {
    }

    // Switched off on the transform it was switched on for.
    void SetInterests(bool on);
    bool HasInterests() const { return m_Interests; }

    // A playing system refreshes its matrices when its transform (or a shape's renderer) moved.
    static void RefreshChangedTransforms();
    // Moves after the frame's update, for the renderer's geometry; the simulation keeps its
    // matrix.
    static void ApplyLateTransformChanges();
    static void OnHierarchyChanged(const TransformRef* transforms, int count);
    // The module's start-up registers the two move systems and the structure-change one;
    // clean-up gives them back.
    static void RegisterInterests();
    static void UnregisterInterests();

private:
    // The move systems of the update and of the late refresh, and the structure-change system
    // that carries "playOnAwake" down to new child systems; -1 outside the module.
    static int s_TrsInterest;
    static int s_LateTrsInterest;
    static int s_HierarchyInterest;

    ParticleSystem& m_Owner;
    bool m_Interests = false;
    int32_t m_TransformID = 0;
};
