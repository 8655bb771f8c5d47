/*
 * Hands out view IDs, keeps the lists of linked views and carries the state of observed objects
 * between peers. SendState sorts players into those due an update and those due an initial state,
 * BuildStateMessage writes the message into the shared m_Stream, and PackObservedState adds the
 * state through a StatePacker. ReceiveState reads that layout back and runs the same
 * PackObservedState in reading mode, so both directions must change together. A view's lastState
 * is the reference for the next delta on either end. Packing can run scripts that destroy views,
 * so IsViewLinked is asked before a view is touched again.
 */
#include "Modules/Network/NetworkManager.h"

#include "Modules/Network/ConnectionTester.h"
#include "Modules/Network/MasterServerInterface.h"
#include "Modules/Network/NetworkManagerInternal.h"
#include "Modules/Network/NetworkView.h"
#include "Modules/Network/Ping.h"
#include "Modules/Network/NetworkViewComponent.h"
#include "Modules/Network/StatePacker.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/NatPunchthroughClient.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectLookups.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Modules/Network/NetworkScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>

#include <cstdarg>
#include <cstdio>
#include <cstring>

using namespace NetworkManagerInternal;

namespace
{
constexpr int32_t kRigidbodyClassID = 54;
constexpr int32_t kAnimationClassID = 111;

// A rigid body's position, rotation and velocities, served by the physics module.
bool PackRigidbodyState(Object& observed, StatePacker& packer, bool reading)
{
    IPhysics* physics = GetIPhysics();
    // Without a physics module the result is false, which BuildStateMessage turns into "nothing to
    // send" for an update.
    if (physics == nullptr)
        return false;
    IPhysics::RigidbodyState state {};
    // The current state is fetched when reading too, so a value the packer does not overwrite is
    // handed back to the body as it was.
    physics->GetRigidbodyState(observed, state);
    Vector3f position(state.position[0], state.position[1], state.position[2]);
    Quaternionf rotation(state.rotation[0], state.rotation[1], state.rotation[2], state.rotation[3]);
    Vector3f velocity(state.velocity[0], state.velocity[1], state.velocity[2]);
    Vector3f angular(state.angularVelocity[0], state.angularVelocity[1], state.angularVelocity[2]);
    // One sequence of calls serves both writing and reading. Moving, adding or dropping a value
    // here changes the message for both ends at once, so peers must run the same sequence.
    packer.Serialize(position, 0.00001f);
    packer.Serialize(rotation, 0.0001f);
    packer.Serialize(velocity, 0.00001f);
    packer.Serialize(angular, 0.00001f);
    if (reading)
    {
        state = IPhysics::RigidbodyState {{position.x, position.y, position.z}, {rotation.x, rotation.y, rotation.z, rotation.w},
            {velocity.x, velocity.y, velocity.z}, {angular.x, angular.y, angular.z}};
        physics->SetRigidbodyState(observed, state);
    }
    return true;
}

// The values are relative to the parent, so both ends show the same world position only if the
// object hangs under an equivalent parent on each.
void PackTransformState(Transform& transform, StatePacker& packer, bool reading)
{
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    Vector3f scale = transform.GetLocalScale();
    packer.Serialize(position, 0.00001f);
    packer.Serialize(rotation, 0.0001f);
    packer.Serialize(scale, 0.00001f);
    if (reading)
        transform.SetLocalPositionRotationAndScale(position, rotation, scale);
}

// Each state of a legacy animation: enabled, weight and time, served by the animation module.
bool PackAnimationStates(Object& observed, StatePacker& packer, bool reading)
{
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    if (provider == nullptr)
        return false;
    // The count comes from the local object and is not put in the message. Both ends therefore
    // need the same number of states in the same order: with 3 states, 9 values are packed and 9
    // are expected.
    const int count = provider->GetNetworkStateCount(observed);
    // A negative count would become a huge size in the cast, so it is raised to 0 first.
    std::vector<IAnimationStateNetworkProvider::StateRecord> states(static_cast<size_t>(std::max(count, 0)));
    provider->GetNetworkStates(observed, states.data(), count);
    for (IAnimationStateNetworkProvider::StateRecord& state : states)
    {
        // The record keeps the flag as a number while the packer is given a bool. Any non-zero
        // value is packed as true and comes back as exactly 1.
        bool enabled = state.enabled != 0;
        packer.Serialize(enabled);
        packer.Serialize(state.weight, 0.01f);
        packer.Serialize(state.time, 0.01f);
        state.enabled = enabled ? 1 : 0;
    }
    if (reading)
        provider->SetNetworkStates(observed, states.data(), count);
    return true;
}

// Calls the script's "OnSerializeNetworkView" with the stream over the packer, and the info.
void CallSerializeNetworkView(NuboBehaviour& behaviour, ScriptingObjectPtr instance, ScriptingMethodPtr method, ScriptingObjectPtr stream,
    NetworkMessageInfoValue info)
{
    ScriptCall call(instance, method);
    call.SetContextInstanceID(behaviour.GetInstanceID());
    call.AddObject(stream);
    // The address of the by-value parameter is passed, which stays valid until this function
    // returns and so outlives the Invoke below.
    call.AddStruct(&info);
    // The info is optional in the method's declaration.
    call.TrimArgumentsToMethod();
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    // A script that kept the stream must not reach the packer once it is gone.
    ReleaseScriptBitStream(stream);
}
}

// Server side of the exchange that AllocateViewID starts on a client. The caller is identified by
// its address, and a sender outside the player list gets no batch.
void NetworkManager::RequestViewIDBatch(RakNet::RPCParameters& parameters)
{
    const int playerID = FindPlayerID(parameters.sender);
    if (m_PeerType != kServer || playerID == -1)
    {
        NetworkError(0, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // The batch is recorded under the player before the reply goes out; AssignViewID later asks
    // the same allocator who owns an ID.
    const int batch = m_ViewIDAllocator.GiveBatchToPlayer(playerID);
    RakNet::BitStream reply;
    reply.Write(static_cast<int32_t>(batch));
    if (m_Peer->RPC("__RPCReceiveViewIDBatch", &reply, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, parameters.sender, false))
        NetworkLog(0, "Sent batch %d of size %d to %d\n", batch, m_ViewIDAllocator.GetBatchSize(), playerID);
    else
        NetworkError(0, "Failed to send RPC batch to client!");
}

void NetworkManager::ReceiveViewIDBatch(RakNet::RPCParameters& parameters)
{
    // Bits are rounded up to whole bytes: 32 bits give (32 + 7) / 8 = 4, and 33 bits give 5.
    RakNet::BitStream input(parameters.input, (parameters.numberOfBitsOfData + 7) / 8);
    int32_t batch = 0;
    // The order of the tests matters: AddBatch changes the allocator, so it runs only once the
    // index has been read and the sender is known to be the server.
    if (!input.Read(batch) || parameters.sender != m_ServerAddress || !m_ViewIDAllocator.AddBatch(batch))
    {
        NetworkError(0, "Failed receiving RPC batch index");
        return;
    }
    // An accepted batch settles one outstanding request. AllocateViewID sends a new one only while
    // this count is 0.
    m_ViewIDAllocator.SetRequestedBatches(m_ViewIDAllocator.GetRequestedBatches() - 1);
}

// Compares addresses and never reads the view, so it can be asked about a view that may already be
// destroyed. This relies on a view being taken out with RemoveNetworkView when it goes away.
bool NetworkManager::IsViewLinked(const NetworkView& view) const
{
    return std::find(m_AllViews.begin(), m_AllViews.end(), &view) != m_AllViews.end();
}

void NetworkManager::AddNetworkView(NetworkView& view, bool synchronized)
{
    // Removing first keeps a view from being listed twice and lets a repeated call move it between
    // the synchronized and the other list.
    RemoveNetworkView(view);
    m_AllViews.push_back(&view);
    (synchronized ? m_SynchronizedViews : m_OtherViews).push_back(&view);
}

// Does nothing for a view that is not linked. Erasing shifts the later elements, so a loop over
// these lists that can run scripts must not keep iterators or references across the call.
void NetworkManager::RemoveNetworkView(NetworkView& view)
{
    for (std::vector<NetworkView*>* list : {&m_AllViews, &m_SynchronizedViews, &m_OtherViews})
        list->erase(std::remove(list->begin(), list->end(), &view), list->end());
}

// Searches the synchronized views first, so they win if two views carry the same ID. A miss is
// logged as an error and answered with null, which callers have to check.
NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewID& viewID)
{
    for (std::vector<NetworkView*>* list : {&m_SynchronizedViews, &m_OtherViews})
        for (NetworkView* view : *list)
            if (view->viewID == viewID)
                return view;
    NetworkError(0, "View ID %s not found during lookup. Strange behaviour may occur", viewID.ToString().c_str());
    return nullptr;
}

void NetworkManager::AssignViewID(NetworkView& view, const NetworkViewID& viewID)
{
    NetworkLog(view.contextInstanceID, "Assigning a view ID: old view ID '%s', new view ID '%s'\n", view.viewID.ToString().c_str(),
        viewID.ToString().c_str());
    // The owner address set below is what ReceiveState checks a sender against, so it must follow
    // every change of the ID.
    const int owner = m_ViewIDAllocator.FindOwner(viewID);
    if (owner == m_PlayerID)
        view.owner = m_Peer->GetInternalID();
    else if (m_PeerType == kServer)
    {
        // Stays in place when no listed player has the owner's ID, so that no player's address is
        // left over from the previous ID.
        view.owner = RakNet::UNASSIGNED_SYSTEM_ADDRESS;
        for (const PlayerEntry& entry : m_Players)
            if (entry.playerID == owner)
                view.owner = entry.address;
    }
    else
        view.owner = RakNet::SystemAddress();
    // Only slots added by the resize become true; existing flags are kept. With scope {false} and
    // four used indices the result is {false, true, true, true}.
    view.scope.resize(m_UsedPlayerIndices.size(), true);
    view.viewID = viewID;
}

void NetworkManager::SetScope(NetworkView& view, int playerIndex, bool inScope)
{
    if (playerIndex < 0)
        return;
    const size_t index = static_cast<size_t>(playerIndex);
    const bool known = index < view.scope.size();
    // Growing fills the skipped slots with false: from size 2, setting index 4 leaves slots 2 and
    // 3 out of scope and gives slot 4 the requested value.
    if (!known)
        view.scope.resize(index + 1, false);
    view.scope[index] = inScope;
    NetworkInfo(view.contextInstanceID, known ? "Scope index %d is now %s scope for %s" : "New scope index %d is now %s scope for %s",
        playerIndex, inScope ? "in" : "out of", view.viewID.ToString().c_str());
}

// Not a plain query: a player index beyond the stored flags is recorded as in scope and answered
// with true. A negative index is never in scope.
bool NetworkManager::IsInScope(NetworkView& view, int playerIndex)
{
    if (playerIndex < 0)
        return false;
    const size_t index = static_cast<size_t>(playerIndex);
    if (index >= view.scope.size())
    {
        SetScope(view, playerIndex, true);
        return true;
    }
    return view.scope[index];
}

// Clearing the flag of an index that has no slot needs no work, because SendState treats a missing
// slot as "not sent". Only setting the flag grows the vector.
void NetworkManager::SetInitialStateSent(NetworkView& view, int playerIndex, bool sent)
{
    if (playerIndex < 0)
        return;
    const size_t index = static_cast<size_t>(playerIndex);
    if (index < view.initialStateSent.size())
    {
        view.initialStateSent[index] = sent;
        NetworkInfo(view.contextInstanceID, "Initial state being sent to index %d", playerIndex);
    }
    else if (sent)
    {
        view.initialStateSent.resize(index + 1, false);
        view.initialStateSent[index] = true;
    }
}

// Picks the packing routine from the class of the observed object, for both directions. False
// means the state could not be served; true with nothing packed is possible, so BuildStateMessage
// also asks the packer whether something changed.
bool NetworkManager::PackObservedState(NetworkView& view, StatePacker& packer, bool reading, double timestamp, const RakNet::SystemAddress& sender)
{
    // The object is held by instance ID, 0 meaning none, and looked up on each call, so a
    // destroyed object gives null here instead of a dangling pointer.
    Object* observed = view.observedInstanceID != 0 ? Object::IDToPointer(view.observedInstanceID) : nullptr;
    if (observed == nullptr)
    {
        if (reading)
            ReportLogWithContext(view.contextInstanceID, "Receiving state for an object whose network view exists but the observed object no longer exists");
        return false;
    }
    // The rigid body and the legacy animation belong to modules of their own: known here by
    // their classes, served through the modules' interfaces.
    const RuntimeTypeInfo* const rigidbodyType = FindRuntimeTypeByClassID(kRigidbodyClassID);
    const RuntimeTypeInfo* const animationType = FindRuntimeTypeByClassID(kAnimationClassID);
    if (rigidbodyType != nullptr && observed->IsDerivedFromType(rigidbodyType))
        return PackRigidbodyState(*observed, packer, reading);
    if (observed->Is<Transform>())
    {
        PackTransformState(*static_cast<Transform*>(observed), packer, reading);
        return true;
    }
    if (animationType != nullptr && observed->IsDerivedFromType(animationType))
        return PackAnimationStates(*observed, packer, reading);
    if (observed->Is<NuboBehaviour>())
    {
        // Served only by a script of an active object with "OnSerializeNetworkView"; anything
        // else counts as nothing to pack.
        NuboBehaviour& behaviour = *static_cast<NuboBehaviour*>(observed);
        ScriptingObjectPtr instance = behaviour.GetInstance();
        ScriptingMethodPtr method = behaviour.GetMethod(kMethodOnSerializeNetworkView);
        const GameObject* gameObject = behaviour.GetGameObjectPtr();
        if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || instance == nullptr || method == nullptr)
            return true;
        ScriptingObjectPtr stream = NewScriptBitStream(packer);
        if (stream == nullptr)
        {
            NetworkError(view.contextInstanceID, "Network View synchronization of  %s is not supported. Pack the state manually from a script.",
                view.viewID.ToString().c_str());
            return false;
        }
        // A script that is writing gets -1 for both timestamp and sender, since there is no
        // incoming message to describe.
        CallSerializeNetworkView(behaviour, instance, method, stream,
            NetworkMessageInfoValue {reading ? timestamp : -1.0, {reading ? SenderPlayerID(sender) : -1}, view.viewID});
        return true;
    }
    if (reading)
        ReportErrorWithContext(view.contextInstanceID,
            "Network View synchronization error. Received packet but the observed class is not supported as a synchronization type");
    else
        NetworkError(view.contextInstanceID, "Network View synchronization of  %s is not supported. Pack the state manually from a script.",
            view.viewID.ToString().c_str());
    return false;
}

// Leaves the finished message in m_Stream, where the next call wipes it, so the caller must send
// it before building another. After the optional proxy marker come 1 byte for ID_TIMESTAMP, 8 for
// the time and 1 for the identifier, then the view ID and the state.
bool NetworkManager::BuildStateMessage(NetworkView& view, int identifier, std::vector<uint8_t>* newState, const std::vector<uint8_t>* reference)
{
    m_Stream.Reset();
    if (m_PeerType == kClient && m_UseProxy)
        m_Stream.Write(static_cast<uint8_t>(kProxyStateMarker));
    m_Stream.Write(static_cast<uint8_t>(ID_TIMESTAMP));
    const uint64_t time = RakNet::GetTimeMS();
    // The high half goes first, and ReceiveState joins the halves in that order.
    m_Stream.Write(static_cast<uint32_t>(time >> 32));
    m_Stream.Write(static_cast<uint32_t>(time));
    m_Stream.Write(static_cast<uint8_t>(identifier));
    view.viewID.Write(m_Stream);
    StatePacker packer(m_Stream, newState, reference != nullptr ? reference->data() : nullptr,
        reference != nullptr ? static_cast<int>(reference->size()) : 0, false);
    // Packing has to run before HasChanged, which can only judge values the packer has already
    // been given.
    return PackObservedState(view, packer, false, -1.0, RakNet::UNASSIGNED_SYSTEM_ADDRESS) && packer.HasChanged();
}

void NetworkManager::SendState(NetworkView& view, const RakNet::SystemAddress& target, bool broadcast)
{
    // The lists below point into this copy, so they stay valid even if a script changes the player
    // list while the state is packed.
    const std::vector<PlayerEntry> players = m_Players;
    std::vector<const PlayerEntry*> updates;
    std::vector<const PlayerEntry*> initials;
    for (const PlayerEntry& entry : players)
    {
        // A broadcast leaves out the target address and players not sending this view's group.
        // Group 5 tests bit 32 of the mask; groups from 32 up are refused first, because shifting
        // a 32-bit value that far is undefined.
        if (broadcast && (entry.address == target || view.group >= 32 || (entry.sendGroups & (1u << view.group)) == 0))
            continue;
        if (!IsInScope(view, entry.playerIndex))
            continue;
        // The cast cannot wrap: IsInScope has already turned away negative indices.
        const size_t index = static_cast<size_t>(entry.playerIndex);
        if (index < view.initialStateSent.size() && view.initialStateSent[index])
            updates.push_back(&entry);
        else
        {
            initials.push_back(&entry);
            SetInitialStateSent(view, entry.playerIndex, true);
        }
    }
    const bool reliable = view.synchronization == NetworkView::kReliableDeltaCompressed;
    if (!updates.empty())
    {
        std::vector<uint8_t> newState;
        // One message serves all players in the list, because the delta is taken against the
        // view's single lastState and not against a state per player.
        const bool changed = BuildStateMessage(view, kStateUpdate, reliable ? &newState : nullptr, reliable ? &view.lastState : nullptr);
        // A script packing the state may have destroyed the view.
        if (!IsViewLinked(view))
            return;
        if (changed)
        {
            for (const PlayerEntry* entry : updates)
            {
                if (entry->relayed)
                    NetworkLog(view.contextInstanceID, "Sending state update relay message through proxy, destination is %s", Text(entry->address).c_str());
                // Each delta builds on the one before, so none may be lost or overtaken. Without
                // delta compression a late message is simply outdated and may be dropped.
                if (!SendToPlayer(*entry, m_Stream, reliable ? RakNet::RELIABLE_ORDERED : RakNet::UNRELIABLE_SEQUENCED))
                    NetworkError(view.contextInstanceID, entry->relayed ? "Failed to send relayed state update" : "Failed to send state update");
            }
            NetworkLog(view.contextInstanceID, "Sending generic state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                view.viewID.ToString().c_str());
            // The reference advances only when something was sent. In the unreliable mode newState
            // was never filled, so lastState stays empty.
            view.lastState.swap(newState);
        }
    }
    if (!initials.empty())
    {
        std::vector<uint8_t> newState;
        // No reference is passed, so the message can be read by a player that has no earlier
        // state. It reuses m_Stream, which is why the updates were sent above first.
        BuildStateMessage(view, kInitialState, reliable ? &newState : nullptr, nullptr);
        if (!IsViewLinked(view))
            return;
        for (const PlayerEntry* entry : initials)
        {
            if (entry->relayed)
                NetworkLog(view.contextInstanceID, "Sending initial state relay message through proxy, destination is %s", Text(entry->address).c_str());
            if (!SendToPlayer(*entry, m_Stream, RakNet::RELIABLE_ORDERED))
                NetworkError(view.contextInstanceID, entry->relayed ? "Failed to send relayed initial update" : "Failed to send initial update");
        }
        NetworkLog(view.contextInstanceID, "Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
            view.viewID.ToString().c_str());
        view.lastState.swap(newState);
    }
}

void NetworkManager::ReceiveState(const RakNet::SystemAddress& sender)
{
    uint8_t identifier = 0;
    m_Stream.Read(identifier);
    double timestamp = -1.0;
    if (identifier == ID_TIMESTAMP)
    {
        uint32_t high = 0, low = 0;
        if (!m_Stream.Read(high) || !m_Stream.Read(low) || !m_Stream.Read(identifier))
            return;
        // The time travels in milliseconds and scripts get seconds: high 0 and low 2500 give 2.5.
        timestamp = static_cast<double>((static_cast<uint64_t>(high) << 32) | low) / 1000.0;
    }
    NetworkViewID viewID;
    if (!viewID.Read(m_Stream))
    {
        NetworkError(0, "Received state update for view id' %s' but the NetworkView doesn't exist", viewID.ToString().c_str());
        return;
    }
    PlayerEntry* entry = FindPlayerEntry(sender);
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkError(0, "Received state update for view id' %s' but the NetworkView doesn't exist", viewID.ToString().c_str());
        return;
    }
    if (entry == nullptr || view->group >= 32 || (entry->receiveGroups & (1u << view->group)) == 0)
    {
        NetworkInfo(view->contextInstanceID, "Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
            viewID.ToString().c_str(), view->group);
        return;
    }
    // A server takes a view's state only from the player that owns it: another client would
    // otherwise move the server's objects and, through it, everyone's.
    if (m_PeerType == kServer && sender != view->owner)
    {
        NetworkError(view->contextInstanceID, "State update was received from someone else than the owner. Packet was ignored. Sender was %s",
            Text(sender).c_str());
        return;
    }
    if (m_PeerType == kClient)
    {
        // On a client AssignViewID gives its own views the peer's internal ID and other views the
        // default address, so a different address here means the view is its own.
        if (view->owner != RakNet::SystemAddress())
        {
            NetworkError(view->contextInstanceID, "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        if (sender != m_ServerAddress)
        {
            NetworkError(view->contextInstanceID, "State update was received from someone else than the server. Packet was ignored. Sender was %s",
                Text(sender).c_str());
            return;
        }
    }
    const bool reliable = view->synchronization == NetworkView::kReliableDeltaCompressed;
    if (identifier == kInitialState)
    {
        view->initialStateReceived = true;
        // An initial state is written without a reference, so the old one must go before the
        // packer below is built on lastState.
        view->lastState.clear();
    }
    else if (reliable && !view->initialStateReceived)
    {
        NetworkError(view->contextInstanceID, "Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n",
            viewID.ToString().c_str());
        return;
    }
    std::vector<uint8_t> newState;
    StatePacker packer(m_Stream, reliable ? &newState : nullptr, reliable ? view->lastState.data() : nullptr,
        reliable ? static_cast<int>(view->lastState.size()) : 0, true);
    PackObservedState(*view, packer, true, timestamp, sender);
    // The script unpacking the state may have destroyed the view.
    if (!IsViewLinked(*view))
        return;
    NetworkLog(view->contextInstanceID, "Received state update for view ID %s\n", viewID.ToString().c_str());
    // The state just read becomes the reference for the next delta, mirroring the swap in
    // SendState.
    view->lastState.swap(newState);
}

// A server refills its own pool on the spot, while a client must wait for a reply and therefore
// asks before it runs out. A client with no IDs left gets a default ID and an error, and the
// request is still considered.
NetworkViewID NetworkManager::AllocateViewID()
{
    if (m_PeerType == kServer && m_ViewIDAllocator.CountFreeIDs() == 0)
        m_ViewIDAllocator.AddFreeRange(m_ViewIDAllocator.GiveBatchToPlayer(m_PlayerID));
    NetworkViewID viewID;
    if (!m_ViewIDAllocator.TakeViewID(viewID))
    {
        NetworkError(0, "No more view IDs are left; waiting for the server to send a new batch");
        viewID = NetworkViewID();
    }
    // Counted after the ID was taken: with a minimum of 100, the call that leaves 99 free asks for
    // a batch, and the next one, leaving 98, does not because a request is pending.
    if (m_PeerType == kClient && m_ViewIDAllocator.GetRequestedBatches() == 0 && m_ViewIDAllocator.CountFreeIDs() < m_ViewIDAllocator.GetMinimumAvailable())
    {
        RakNet::BitStream none;
        // The request is counted only if the call was sent, so after a failure the next allocation
        // tries again.
        if (m_Peer->RPC("__RPCRequestViewIDBatch", &none, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ServerAddress, false))
            m_ViewIDAllocator.SetRequestedBatches(1);
    }
    return viewID;
}
