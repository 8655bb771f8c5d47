#include "Modules/Network/NetworkViewComponent.h"

#include "Modules/Network/NetworkManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(NetworkViewComponent)
IMPLEMENT_OBJECT_SERIALIZE(NetworkViewComponent)

void NetworkViewComponent::RegisterClass()
{
    RegisterObjectClass<NetworkViewComponent>(1601, "NetworkView");
}

NetworkViewComponent::NetworkViewComponent(MemLabelId label, ObjectCreationMode mode)
    : Zizav::Component(label, mode)
    , m_StateSynchronization(NetworkView::kReliableDeltaCompressed)
    , m_LinkedManager(0)
{
}

void NetworkViewComponent::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    Refresh();
    if (m_LinkedManager == 0)
        if (NetworkManager* manager = GetNetworkManagerPtr())
            LinkTo(*manager);
}

void NetworkViewComponent::PreDestroyCleanup()
{
    Unlink();
    Super::PreDestroyCleanup();
}

void NetworkViewComponent::SetStateSynchronization(int synchronization)
{
    m_StateSynchronization = synchronization;
    Refresh();
    if (NetworkManager* manager = static_cast<NetworkManager*>(Object::IDToPointer(m_LinkedManager)))
        LinkTo(*manager);
}

void NetworkViewComponent::SetObserved(Zizav::Component* observed)
{
    m_Observed = observed;
    Refresh();
}

void NetworkViewComponent::Refresh()
{
    m_View.observedInstanceID = m_Observed.GetInstanceID();
    m_View.synchronization = m_StateSynchronization;
    m_View.contextInstanceID = GetInstanceID();
}

void NetworkViewComponent::LinkTo(NetworkManager& manager)
{
    Unlink();
    Refresh();
    manager.AddNetworkView(m_View, m_StateSynchronization != 0);
    m_LinkedManager = manager.GetInstanceID();
}

void NetworkViewComponent::Unlink()
{
    Object* linked = m_LinkedManager != 0 ? Object::IDToPointer(m_LinkedManager) : nullptr;
    if (linked != nullptr && linked->Is<NetworkManager>())
        static_cast<NetworkManager*>(linked)->RemoveNetworkView(m_View);
    m_LinkedManager = 0;
}
