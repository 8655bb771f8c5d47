/*
 * Keeps a component's membership of the per-frame managers in step with its enabled flag and its
 * game object's activity. Loading and enabling both lead to UpdateEnabledState, which compares the
 * wanted state with m_IsAdded and calls the subclass's AddToManager or RemoveFromManager only on a
 * change. Deactivation and destruction take the behaviour out directly. The class's initialization
 * and clean-up create and destroy the managers themselves.
 */
#include "Runtime/GameCode/Behaviour.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(Behaviour)
IMPLEMENT_OBJECT_SERIALIZE(Behaviour)

namespace
{
// Hidden, and shown as the component's check box.
constexpr uint32_t kEnabledFieldMetaFlags = 0x101;
}

void Behaviour::RegisterClass()
{
    ObjectClassOptions options;
    options.isAbstract = true;
    options.initializeClass = &Behaviour::InitializeClass;
    options.cleanupClass = &Behaviour::CleanupClass;
    RegisterObjectClass<Behaviour>(8, "Behaviour", options);
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}

Behaviour::Behaviour(MemLabelId label, ObjectCreationMode mode)
    : Zizav::Component(label, mode)
    , m_Enabled(1)
    , m_IsAdded(false)
{
}

template<class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The flag is no object reference, so a pass that only remaps references skips it. Elsewhere
    // the single byte is followed by alignment for the next field.
    if constexpr (TransferFunction::kKind != TransferKind::kRemapPPtr)
    {
        transfer.Transfer(m_Enabled, "m_Enabled", kEnabledFieldMetaFlags);
        transfer.Align();
    }
}

// Subclasses in other libraries call Super::Transfer, so every kind must exist out of line.
template void Behaviour::Transfer(BinaryWriteTransfer&);
template void Behaviour::Transfer(BinaryReadTransfer&);
template void Behaviour::Transfer(RemapPPtrTransfer&);
template void Behaviour::Transfer(TypeTreeBuildTransfer&);
template void Behaviour::Transfer(CheckedReadTransfer&);

void Behaviour::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    GameObject* gameObject = GetGameObjectPtr();
    UpdateEnabledState(gameObject != nullptr && gameObject->IsActiveInHierarchy());
}

void Behaviour::DeactivateComponent(int mode)
{
    Super::DeactivateComponent(mode);
    if (!m_IsAdded)
        return;
    m_IsAdded = false;
    RemoveFromManager();
}

void Behaviour::PreDestroyCleanup()
{
    // A behaviour deleted without deactivation would otherwise stay in the lists.
    if (m_IsAdded)
    {
        m_IsAdded = false;
        // Class clean-up may already have destroyed the managers. They unlink their remaining
        // nodes as they go, so there is nothing left to leave.
        if (BehaviourManagersExist())
            RemoveFromManager();
    }
    Super::PreDestroyCleanup();
}

void Behaviour::SetEnabled(bool enabled)
{
    // Compared as booleans, since a loaded byte may hold a nonzero value other than 1.
    if ((m_Enabled != 0) == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    GameObject* gameObject = GetGameObjectPtr();
    // On an inactive object only the flag changes; the behaviour joins its managers when a later
    // update passes active as true.
    UpdateEnabledState(gameObject != nullptr && gameObject->IsActiveInHierarchy());
}

void Behaviour::UpdateEnabledState(bool active)
{
    if (!active)
    {
        if (!m_IsAdded)
            return;
        m_IsAdded = false;
        RemoveFromManager();
        return;
    }
    const bool shouldBeAdded = m_Enabled != 0;
    if (shouldBeAdded == m_IsAdded)
        return;
    // Recorded before the virtual call, so a nested call sees the new state and doesn't add or
    // remove twice.
    m_IsAdded = shouldBeAdded;
    if (shouldBeAdded)
        AddToManager();
    else
        RemoveFromManager();
}
