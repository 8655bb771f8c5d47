#pragma once

#include "Modules/Network/NetworkView.h"
#include "Runtime/BaseClasses/Component.h"

class NetworkManager;

// The component a networked game object carries: it links its view into a network manager
// while it exists and says which component's state the view synchronizes.
class NetworkViewComponent : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(NetworkViewComponent, Zizav::Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    NetworkViewComponent(MemLabelId label, ObjectCreationMode mode);

    // Links into the global manager unless already linked to one.
    void OnLoaded(int mode) override;
    void PreDestroyCleanup() override;

    NetworkView& GetView() { return m_View; }
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int synchronization);
    void SetObserved(Zizav::Component* observed);
    void SetGroup(int group) { m_View.group = static_cast<uint8_t>(group & 31); }

    // Moves the view to the manager's lists (out of any other manager's).
    void LinkTo(NetworkManager& manager);
    void Unlink();

private:
    void Refresh();

    NetworkView m_View;
    PPtr<Zizav::Component> m_Observed;
    int32_t m_StateSynchronization;
    int32_t m_LinkedManager;
};

template<class TransferFunction>
void NetworkViewComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
}
