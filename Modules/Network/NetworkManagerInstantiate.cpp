/*
 * Creates and destroys networked game objects on the connected peers, and turns the bits of an
 * arriving call into the arguments of a script method. A local instantiation is first written as a
 * message and then built by InstantiateFromStream, the same code that builds it from a received
 * message, so both ends follow the same steps. View IDs travel as a plain list and are matched to
 * the clone's views by traversal order alone. A client sends its requests to the server, which
 * carries them out, passes them on to the other players and, for instantiations, buffers them for
 * later joiners. Once a clone has its view IDs, its scripts are notified through InvokeFromStream,
 * which fills parameters by their declared types.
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
// Depth first: the game object's views in component order, then each child's.
void CollectViews(GameObject& gameObject, std::vector<NetworkViewComponent*>& views)
{
    // This order is part of the protocol. Instantiate walks the prefab to allocate IDs and
    // InstantiateFromStream walks the clone to hand them out, so the n-th ID must meet the same
    // view both times. With views A and B on the root and C on a child, the order is A, B, C.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zizav::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.Is<NetworkViewComponent>())
            views.push_back(static_cast<NetworkViewComponent*>(&component));
    }
    // An object without a transform has no children to visit, and the recursion ends there.
    if (Transform* transform = gameObject.QueryTransform())
        for (int i = 0; i < transform->GetChildCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                CollectViews(*child, views);
}

// The script behaviours of the hierarchy in the same order.
void CollectBehaviours(GameObject& gameObject, std::vector<int32_t>& behaviours)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zizav::Component& component = gameObject.GetComponentAtIndex(i);
        // Instance IDs are kept instead of pointers because the caller runs scripts between one
        // entry and the next, and a pointer could dangle by then.
        if (component.Is<NuboBehaviour>())
            behaviours.push_back(component.GetInstanceID());
    }
    if (Transform* transform = gameObject.QueryTransform())
        for (int i = 0; i < transform->GetChildCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                CollectBehaviours(*child, behaviours);
}
}

// Builds the message, makes the local clone from it and then sends it. The layout is group
// (int32), the words of the asset GUID, component index (uint8), position x y z and rotation x y z
// w (floats), view count (int32), then the view IDs. InstantiateFromStream reads the same fields
// in the same order, so the two must change together. Returns null when not connected, when the
// group is outside 0 to 31, when the prefab is not registered or when no clone remains.
GameObject* NetworkManager::Instantiate(GameObject& prefab, const Vector3f& position, const Quaternionf& rotation, int group)
{
    if (m_PeerType == kDisconnected || group < 0 || group > 31)
    {
        NetworkError(prefab.GetInstanceID(), "Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    // The prefab's instance ID serves only as the local key; what is sent is the GUID, which the
    // receiver maps back through m_AssetToPrefab.
    const auto asset = m_PrefabToAsset.find(prefab.GetInstanceID());
    if (asset == m_PrefabToAsset.end())
    {
        NetworkError(prefab.GetInstanceID(), "Network.Instantiate of '%s' failed because it is not a registered network prefab.", prefab.GetName());
        return nullptr;
    }
    std::vector<NetworkViewComponent*> views;
    // The prefab is walked, not the clone, because the IDs have to be in the message before any
    // clone exists.
    CollectViews(prefab, views);
    RakNet::BitStream parameters;
    parameters.Write(static_cast<int32_t>(group));
    for (uint32_t word : asset->second.data)
        parameters.Write(word);
    // 255 stands for the game object itself; InstantiateFromStream takes any other value as the
    // index of a component.
    parameters.Write(static_cast<uint8_t>(255));
    for (float value : {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w})
        parameters.Write(value);
    parameters.Write(static_cast<int32_t>(views.size()));
    for (size_t i = 0; i < views.size(); ++i)
    {
        const NetworkViewID viewID = AllocateViewID();
        // When no ID can be allocated the call ends here, before anything has been cloned or sent.
        if (viewID.IsNone())
            return nullptr;
        viewID.Write(parameters);
    }
    // One timestamp serves the local scripts and the remote ones, so both are told the same time
    // of instantiation.
    const uint64_t now = RakNet::GetTimeMS();
    // Passing this peer's own address as sender lets SenderPlayerID report the local player in the
    // message info.
    GameObject* clone = InstantiateFromStream(parameters, now, m_Peer->GetInternalID());
    // InstantiateFromStream has just read the stream, so it is rewound before being sent and
    // buffered.
    parameters.ResetReadPointer();
    // A client addresses the server alone, whose ReceiveInstantiate relays and buffers the
    // message. It goes reliably and in order on channel 0, like the other calls, so a later call
    // on one of the new views cannot overtake the instantiation.
    if (m_PeerType == kClient)
    {
        if (!m_Peer->RPC("__RPCNetworkInstantiate", &parameters, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ServerAddress, false, now))
            NetworkError(0, "Couldn't send RPC function '%s'\n", "__RPCNetworkInstantiate");
    }
    else
    {
        RelayRPCToPlayers("__RPCNetworkInstantiate", parameters, RakNet::UNASSIGNED_SYSTEM_ADDRESS, group, now);
        // Buffered under a default view ID, not one of the clone's, so RemoveRPCs with one of the
        // clone's IDs does not take it out. It is found by player and group instead.
        AddRPCToBuffer("__RPCNetworkInstantiate", m_PlayerID, NetworkViewID(), group, parameters);
    }
    return clone;
}

// Announces the destruction first and then destroys the local object. Returns false when
// disconnected or when the view ID is unknown, otherwise true, even if the view's context is not a
// component and nothing is destroyed here. The ownership rule is applied on the receiving side, in
// ReceiveDestroy.
bool NetworkManager::Destroy(const NetworkViewID& viewID)
{
    NetworkView* view = m_PeerType != kDisconnected ? ViewIDToNetworkView(viewID) : nullptr;
    if (view == nullptr)
        return false;
    const int group = view->group;
    Object* context = Object::IDToPointer(view->contextInstanceID);
    // The message holds just the view ID. The timestamp is left at 0 on the server's path because
    // ReceiveDestroy does not use one.
    RakNet::BitStream parameters;
    viewID.Write(parameters);
    if (m_PeerType == kClient)
        m_Peer->RPC("__RPCNetworkDestroy", &parameters, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ServerAddress, false);
    else
        RelayRPCToPlayers("__RPCNetworkDestroy", parameters, RakNet::UNASSIGNED_SYSTEM_ADDRESS, group, 0);
    if (context != nullptr && context->Is<Zizav::Component>())
        DestroyObjectImmediate(static_cast<Zizav::Component*>(context)->GetGameObjectPtr());
    return true;
}

// Checks the sender and group, builds the object here, then lets RelayReceivedRPC pass the same
// bits on. On a peer that is not the server that last step only logs.
void NetworkManager::ReceiveInstantiate(RakNet::RPCParameters& call)
{
    // The length arrives in bits and is rounded up to whole bytes: 13 bits give (13 + 7) / 8 = 2
    // bytes.
    RakNet::BitStream parameters(call.input, (call.numberOfBitsOfData + 7) / 8);
    int32_t group = 0;
    const PlayerEntry* sender = FindPlayerEntry(call.sender);
    // The range test must come before the shift, since shifting a 32-bit value by 32 or more is
    // undefined. Group 5, for instance, tests bit 0x20 of the sender's receiveGroups. An unknown
    // sender is turned away in the same way as a disabled group.
    if (!parameters.Read(group) || group < 0 || group > 31 || sender == nullptr || (sender->receiveGroups & (1u << group)) == 0)
    {
        NetworkInfo(0, "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    // Only the group has been peeked at, and InstantiateFromStream expects to read it again as the
    // first field.
    parameters.ResetReadPointer();
    // What the server could not make itself goes to no one: the others would hold an object
    // the server does not know, which it could then not keep from being destroyed by anyone.
    if (InstantiateFromStream(parameters, call.remoteTimestamp, call.sender) == nullptr)
        return;
    parameters.ResetReadPointer();
    // Mode 6 is 2 + 4: the low bits 2 relay the call to the other players but not back to its
    // sender, and bit 4 buffers it under the sender's player ID.
    RelayReceivedRPC("__RPCNetworkInstantiate", 6, NetworkViewID(), group, call.sender, parameters, call.remoteTimestamp);
}

// Runs the instantiate callback on the scripts of the hierarchy. The result of each call is
// ignored, so one script that throws or has an unsuitable signature does not keep the later ones
// from being notified.
void NetworkManager::DeliverNetworkInstantiate(GameObject& gameObject, uint64_t timestamp, const RakNet::SystemAddress& sender)
{
    // A script may destroy objects of the hierarchy, its own among them: the behaviours are
    // taken first and each is found again by its instance ID when its turn comes.
    std::vector<int32_t> behaviours;
    CollectBehaviours(gameObject, behaviours);
    for (const int32_t instanceID : behaviours)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr || !object->Is<NuboBehaviour>())
            continue;
        NuboBehaviour& behaviour = *static_cast<NuboBehaviour*>(object);
        // The component exists but has no script object behind it. That is reported and the
        // remaining behaviours still get their turn.
        if (behaviour.GetInstance() == nullptr)
        {
            const GameObject* owner = behaviour.GetGameObjectPtr();
            NetworkError(0, "Network instantiated object, %s, has a missing script component attached", owner != nullptr ? owner->GetName() : "");
            continue;
        }
        if (ScriptingMethodPtr method = behaviour.GetMethod(kMethodOnNetworkInstantiate))
        {
            // No arguments are sent for this callback. A method without parameters works, and so
            // does one taking the message info, which is filled in and not read; a parameter that
            // needs data fails on the empty stream.
            RakNet::BitStream empty;
            InvokeFromStream(behaviour, method, empty, timestamp, sender, NetworkViewID());
        }
    }
}

// The peer's own address is compared first because a local Instantiate passes it as the sender; it
// maps to m_PlayerID. Other addresses are looked up among the known players.
int NetworkManager::SenderPlayerID(const RakNet::SystemAddress& sender) const
{
    if (m_Peer != nullptr && m_Peer->IsActive() && sender == m_Peer->GetInternalID())
        return m_PlayerID;
    return FindPlayerID(sender);
}

namespace
{
// What an RPC parameter's type tells the reader: its class and how its values are laid out.
struct RPCParameter
{
    // For an array parameter this is the class of the elements, so one description serves both
    // ReadValueArgument and ReadArrayArgument.
    ScriptingClassPtr klass = nullptr;
    std::string className;
    // 3 for a Vector3, 4 for a Quaternion, else 0.
    int floats = 0;
    bool isPlayer = false;
    bool isViewID = false;
};

// Vector3 and Quaternion are recognised by class name alone, while the player and view ID types
// are recognised by comparing class pointers with the cached ones.
RPCParameter DescribeParameter(ScriptingTypePtr type, const NetworkScriptingClasses& classes)
{
    RPCParameter parameter;
    parameter.klass = scripting_type_get_class_or_element_class(type);
    parameter.className = parameter.klass != nullptr ? scripting_class_get_name(parameter.klass) : "";
    parameter.floats = parameter.className == "Vector3" ? 3 : parameter.className == "Quaternion" ? 4
                                                                                                  : 0;
    // Without the null test, a parameter without a class would match a cached class that is itself
    // null.
    parameter.isPlayer = parameter.klass != nullptr && parameter.klass == classes.networkPlayer;
    parameter.isViewID = parameter.klass != nullptr && parameter.klass == classes.networkViewID;
    return parameter;
}

// Copies the object's raw bytes, so T has to be trivially copyable and laid out just as the script
// side expects the struct.
template<typename T>
void AssignBytes(std::vector<uint8_t>& value, const T& from)
{
    value.assign(reinterpret_cast<const uint8_t*>(&from), reinterpret_cast<const uint8_t*>(&from) + sizeof from);
}

// A value-type argument: a vector, a quaternion, a player or a view id read from the stream, or
// the message info filled from the packet. False for any other type or a short stream.
bool ReadValueArgument(const RPCParameter& parameter, const NetworkScriptingClasses& classes, RakNet::BitStream& stream, uint64_t timestamp,
    const NetworkManager& manager, const RakNet::SystemAddress& sender, const NetworkViewID& viewID, std::vector<uint8_t>& value)
{
    if (parameter.floats > 0)
    {
        bool ok = true;
        // Sized before reading, 12 bytes for a Vector3 and 16 for a Quaternion, so the buffer has
        // its full length even if the stream runs short and the caller still takes its address.
        value.resize(sizeof(float) * static_cast<size_t>(parameter.floats));
        for (int f = 0; ok && f < parameter.floats; ++f)
        {
            float component = 0;
            ok = stream.Read(component);
            std::memcpy(value.data() + sizeof(float) * static_cast<size_t>(f), &component, sizeof component);
        }
        return ok;
    }
    if (parameter.isPlayer)
    {
        NetworkPlayerValue player {0};
        const bool ok = stream.Read(player.index);
        AssignBytes(value, player);
        return ok;
    }
    if (parameter.isViewID)
    {
        NetworkViewID read;
        const bool ok = read.Read(stream);
        AssignBytes(value, read);
        return ok;
    }
    if (parameter.klass != nullptr && parameter.klass == classes.networkMessageInfo)
    {
        // Filled, not read.
        const NetworkMessageInfoValue info {static_cast<double>(timestamp) / 1000.0, {manager.SenderPlayerID(sender)}, viewID};
        AssignBytes(value, info);
        return true;
    }
    return false;
}

// A one-dimensional array argument, read as its raw image after its element count; false for an
// element type without a fixed size or a count the stream cannot hold.
bool ReadArrayArgument(const RPCParameter& parameter, RakNet::BitStream& stream, ScriptCall& call)
{
    const std::string& className = parameter.className;
    // Zero marks an element type that cannot be sent as an array. A Vector3 element takes 4 * 3 =
    // 12 bytes and a Quaternion 16.
    const size_t elementSize = parameter.floats > 0                                                  ? 4u * static_cast<size_t>(parameter.floats)
                               : className == "Boolean" || className == "Byte"                       ? 1u
                               : className == "Int32" || className == "Single" || parameter.isPlayer ? 4u
                               : parameter.isViewID                                                  ? sizeof(NetworkViewID)
                                                                                                     : 0u;
    uint32_t elements = 0;
    // The claimed count is checked against the bits that are left before any memory is allocated,
    // so a short packet cannot ask for a huge array. The product is taken in 64 bits so that it
    // cannot wrap: 1000 Vector3 elements need 1000 * 12 * 8 = 96000 unread bits.
    if (!(elementSize > 0 && stream.Read(elements) && static_cast<uint64_t>(elements) * elementSize * 8 <= stream.GetNumberOfUnreadBits()))
        return false;
    ScriptingArrayPtr array = scripting_array_new(parameter.klass, static_cast<int32_t>(elementSize), elements);
    bool ok = true;
    // An empty array has no element 0 to point at, so the copy is skipped and the empty array is
    // passed on.
    if (elements > 0)
        ok = stream.ReadBytes(scripting_array_element_ptr(array, static_cast<int32_t>(elementSize), 0), elements * elementSize);
    call.AddArray(array);
    return ok;
}
}

// Reads one argument per declared parameter, in declaration order. The stream carries no type
// tags, so the declaration alone decides how the bits are read and has to agree with what the
// sender wrote. The method runs only if every argument could be read. False means either a
// mismatch, which is logged here, or an exception thrown by the method.
bool NetworkManager::InvokeFromStream(NuboBehaviour& behaviour, ScriptingMethodPtr method, RakNet::BitStream& stream, uint64_t timestamp,
    const RakNet::SystemAddress& sender, const NetworkViewID& viewID)
{
    ScriptingObjectPtr instance = behaviour.GetInstance();
    ScriptCall call(instance, method);
    call.SetContextInstanceID(behaviour.GetInstanceID());
    const NetworkScriptingClasses& classes = GetNetworkScriptingClasses();
    // Value arguments live here until the call returns.
    std::vector<std::vector<uint8_t>> values;
    values.reserve(static_cast<size_t>(ScriptCallArguments::kMaxArguments));
    const int count = scripting_method_get_param_count(method);
    // Keeps the loop within the room reserved above. A missing script object or too many
    // parameters fails before anything is read from the stream.
    bool ok = instance != nullptr && count <= ScriptCallArguments::kMaxArguments;
    for (int i = 0; ok && i < count; ++i)
    {
        ScriptingTypePtr type = scripting_method_get_param(method, i);
        const RPCParameter parameter = DescribeParameter(type, classes);
        // In these cases the argument is added even when its read failed. That has no effect on
        // the script, because the loop then stops and the call is never invoked.
        switch (scripting_type_get_type(type))
        {
        case 2: // boolean
        {
            bool value = false;
            ok = stream.Read(value);
            call.AddBoolean(value);
            break;
        }
        case 8: // 32-bit integer
        {
            int32_t value = 0;
            ok = stream.Read(value);
            call.AddInt(value);
            break;
        }
        case 12: // float
        {
            float value = 0;
            ok = stream.Read(value);
            call.AddFloat(value);
            break;
        }
        case 14: // string
        {
            std::string text;
            ok = stream.ReadCompressedString(text, 4096);
            call.AddString(text.c_str());
            break;
        }
        case 17: // value type
        {
            // Each struct gets a buffer of its own in the outer list, because AddStruct is handed
            // the address of the bytes and a local of this case would be gone before Invoke.
            std::vector<uint8_t>& value = values.emplace_back();
            ok = ReadValueArgument(parameter, classes, stream, timestamp, *this, sender, viewID, value);
            call.AddStruct(value.data());
            break;
        }
        case 29: // one-dimensional array, as its raw image
            ok = ReadArrayArgument(parameter, stream, call);
            break;
        default:
            ok = false;
            break;
        }
    }
    if (!ok)
    {
        ScriptingClassPtr klass = behaviour.GetScriptClass();
        NetworkError(behaviour.GetInstanceID(), "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '%s' of '%s'.",
            scripting_method_get_name(method), klass != nullptr ? scripting_class_get_name(klass) : "");
        return false;
    }
    // An exception makes the result false without the mismatch message above, since the arguments
    // were fine and the method did start.
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    return exception == nullptr;
}

// Reads and checks the whole message before cloning, so a malformed one leaves no half-made object
// behind. Used both for the local clone and for received messages. Returns null on failure, and
// also when the clone was destroyed by its own scripts.
GameObject* NetworkManager::InstantiateFromStream(RakNet::BitStream& parameters, uint64_t timestamp, const RakNet::SystemAddress& sender)
{
    int32_t group = 0, count = 0;
    GUID guid {};
    uint8_t componentIndex = 0;
    float values[7] = {};
    // From here a failed read turns ok false and the && skips the reads after it, so one test at
    // the end covers all the fields.
    bool ok = parameters.Read(group);
    for (uint32_t& word : guid.data)
        ok = ok && parameters.Read(word);
    ok = ok && parameters.Read(componentIndex);
    for (float& value : values)
        ok = ok && parameters.Read(value);
    ok = ok && parameters.Read(count);
    // Every identifier takes at least 16 bits: a count beyond the data is a lie.
    if (!ok || count < 0 || static_cast<size_t>(count) * 16 > parameters.GetNumberOfUnreadBits())
    {
        NetworkError(0, "Malformed RPC '%s'", "__RPCNetworkInstantiate");
        return nullptr;
    }
    // The count sizes this list, which is why it was checked first: 1000 IDs are accepted only if
    // at least 16000 bits are still unread.
    std::vector<NetworkViewID> viewIDs(static_cast<size_t>(count));
    for (NetworkViewID& viewID : viewIDs)
        if (!viewID.Read(parameters))
        {
            NetworkError(0, "Malformed RPC '%s'", "__RPCNetworkInstantiate");
            return nullptr;
        }
    const auto found = m_AssetToPrefab.find(guid);
    // Two different failures: here the GUID is not in the map at all, while below it is known but
    // has no prefab to go with it.
    if (found == m_AssetToPrefab.end())
    {
        NetworkError(0, "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project");
        return nullptr;
    }
    GameObject* prefab = found->second;
    if (prefab == nullptr)
    {
        NetworkError(0, "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    if (componentIndex != 255)
    {
        // A prefab with three components accepts the indices 0 to 2.
        if (componentIndex >= prefab->GetComponentCount())
        {
            NetworkError(0, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = &prefab->GetComponentAtIndex(componentIndex);
    }
    // The seven values are used in the order they were written: three for the position, then x, y,
    // z, w of the rotation.
    Object* clone = CloneObjectAt(*source, Vector3f(values[0], values[1], values[2]), Quaternionf(values[3], values[4], values[5], values[6]));
    // Cloning a component gives back a component, so the game object is taken from it; the rest of
    // the function works on the game object in either case.
    GameObject* gameObject = clone == nullptr          ? nullptr
                             : clone->Is<GameObject>() ? static_cast<GameObject*>(clone)
                                                       : static_cast<Zizav::Component*>(clone)->GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    std::vector<NetworkViewComponent*> views;
    CollectViews(*gameObject, views);
    size_t next = 0;
    // Ends at 0 when the numbers agree. Two IDs for three views link the first two views, then the
    // third sets it to -1; three IDs for two views leave 1.
    int remaining = count;
    for (NetworkViewComponent* view : views)
    {
        if (next == viewIDs.size())
        {
            remaining = -1;
            break;
        }
        view->LinkTo(*this);
        AssignViewID(view->GetView(), viewIDs[next++]);
        --remaining;
    }
    // A mismatch is only logged: the clone stays, with as many views linked as there were IDs, and
    // its scripts are still notified.
    if (remaining != 0)
        NetworkError(0, "Network.Instantiate received non-matching number of view id's as contained in prefab");
    // The ID is taken before any script runs, because afterwards the pointer may refer to a
    // destroyed object.
    const int32_t cloneID = gameObject->GetInstanceID();
    // Scripts are notified after the IDs are assigned, so a callback can already use the object's
    // network views.
    DeliverNetworkInstantiate(*gameObject, timestamp, sender);
    // Its own script may have destroyed the clone.
    return static_cast<GameObject*>(Object::IDToPointer(cloneID));
}

// Carries out a destroy request if the sender may make it, and on the server passes it on. A
// malformed, refused or unknown request stops here and is not relayed.
void NetworkManager::ReceiveDestroy(RakNet::RPCParameters& call)
{
    RakNet::BitStream parameters(call.input, (call.numberOfBitsOfData + 7) / 8);
    NetworkViewID viewID;
    if (!viewID.Read(parameters))
    {
        NetworkError(0, "Malformed RPC '%s'", "__RPCNetworkDestroy");
        return;
    }
    int group = 0;
    if (NetworkView* view = ViewIDToNetworkView(viewID))
    {
        // Only the view's owner (or the server, for everyone) may destroy it: the server
        // neither carries out nor relays anyone else's request, and a client takes it only
        // from the server.
        const bool allowed = m_PeerType == kServer ? call.sender == view->owner : call.sender == m_ServerAddress;
        if (!allowed)
        {
            NetworkError(view->contextInstanceID, "Network.Destroy of view '%s' from %s was refused: only its owner may destroy it",
                viewID.ToString().c_str(), Text(call.sender).c_str());
            return;
        }
        NetworkLog(0, "Network destroying view ID '%s'", viewID.ToString().c_str());
        // Copied out now because the view may go away with its object, and the relay below still
        // needs the group.
        group = view->group;
        Object* context = Object::IDToPointer(view->contextInstanceID);
        if (context != nullptr && context->Is<Zizav::Component>())
            DestroyObjectImmediate(static_cast<Zizav::Component*>(context)->GetGameObjectPtr());
    }
    else
    {
        // Without the view the server cannot tell its owner: the request goes no further.
        NetworkError(0, "Couldn't perform remote Network.Destroy because the network view '%s' could not be located.", viewID.ToString().c_str());
        return;
    }
    parameters.ResetReadPointer();
    // The sender is left out because its own Destroy has already removed the object there.
    if (m_PeerType == kServer)
        RelayRPCToPlayers("__RPCNetworkDestroy", parameters, call.sender, group, 0);
}
