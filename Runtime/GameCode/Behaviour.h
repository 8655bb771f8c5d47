#pragma once

#include "Runtime/BaseClasses/Component.h"

#include <cstdint>

// The base of every component with an enabled flag. A behaviour takes part in the per-frame
// work of its managers only while it is enabled and its game object is active in the
// hierarchy; each change of either condition makes it enter or leave them.
class Behaviour : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(Behaviour, Zizav::Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    Behaviour(MemLabelId label, ObjectCreationMode mode);

    void OnLoaded(int mode) override;
    // Leaves the managers when the behaviour is in them.
    void DeactivateComponent(int mode) override;
    void PreDestroyCleanup() override;
    bool HasEnabledState() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    void SetEnabled(bool enabled) override;

    // Brings the added state in line with the enabled flag and the given activity.
    void UpdateEnabledState(bool active);
    bool IsAddedToManager() const { return m_IsAdded; }

    // The work of the update, fixed-step and late managers; nothing here.
    virtual void CallUpdate() {}
    virtual void CallFixedUpdate() {}
    virtual void CallLateUpdate() {}
    // Each subclass enters and leaves the managers it needs.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    static void InitializeClass();
    static void CleanupClass();

private:
    uint8_t m_Enabled;
    bool m_IsAdded;
};
