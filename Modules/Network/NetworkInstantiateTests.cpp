/*
 * Runs two or three network managers in one process, joined over loopback, and checks how
 * instantiated objects and their view identifiers spread and vanish. The fixture registers one
 * prefab with two views under the same GUID at server and client; a test starts the server, joins
 * the clients and steps them until a condition holds. All managers share one object system, so the
 * number of views with a given identifier tells how many of them hold a copy.
 */
#include "Modules/Network/NetworkTesting.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

namespace
{
constexpr GUID kCartGUID {{1, 2, 3, 4}};

class NetworkInstantiateTests : public NetworkTests
{
protected:
    void SetUp() override
    {
        NetworkTests::SetUp();
        SetGlobalManager(kTimeManagerSlot, CreateObjectOfType<TimeManager>());
        server = CreateObjectOfType<NetworkManager>();
        client = CreateObjectOfType<NetworkManager>();
        // A cart with a view on its root and one on its wheel.
        prefab = &MakeObject("Cart");
        NetworkViewComponent& root = AddComponentOf<NetworkViewComponent>(*prefab);
        // The root view watches the transform, which lets the first test see a move arrive at the
        // server.
        root.SetObserved(&prefab->GetTransform());
        GameObject& wheel = MakeObject("Wheel");
        wheel.GetTransform().SetParent(&prefab->GetTransform());
        AddComponentOf<NetworkViewComponent>(wheel).SetStateSynchronization(0);
        for (NetworkManager* manager : {server, client})
            manager->SetAssetToPrefab(kCartGUID, prefab);
    }

    // The condition is tested before any step, so one that already holds costs nothing. After two
    // seconds the result is false, so a message that never comes fails the test instead of hanging
    // it. A manager other than the two members must be passed as the third, or nobody steps it.
    bool StepUntil(const std::function<bool()>& done, NetworkManager* third = nullptr)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            for (NetworkManager* manager : {server, client, third})
                if (manager != nullptr)
                    manager->PerFrameUpdate();
            // A short pause gives the sockets time to deliver and keeps the loop from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The port is asked from the server, so InitializeServer has to come first. A failed assertion
    // here leaves only this helper, not the test that called it.
    void Join(NetworkManager& joining)
    {
        ASSERT_EQ(0, joining.Connect("127.0.0.1", server->GetPort()));
        ASSERT_TRUE(StepUntil([&] { return joining.GetPeerType() == NetworkManager::kClient; }, &joining));
    }

    // The clones whose first view carries the identifier, across the object system.
    std::vector<NetworkViewComponent*> ViewsNamed(const NetworkViewID& viewID)
    {
        std::vector<NetworkViewComponent*> found;
        dynamic_array<Object*> objects;
        Object::FindObjectsOfType(TypeOf<NetworkViewComponent>(), objects);
        for (Object* object : objects)
            if (static_cast<NetworkViewComponent*>(object)->GetView().viewID == viewID)
                found.push_back(static_cast<NetworkViewComponent*>(object));
        return found;
    }

    // The instantiation parameters the way a peer sends them.
    static RakNet::BitStream Parameters(const GUID& guid, uint8_t componentIndex, const std::vector<NetworkViewID>& viewIDs, int32_t count)
    {
        // The order of the writes is the format: a 32-bit zero, the four GUID words, one byte of
        // component index, seven floats, the count and then the identifiers.
        RakNet::BitStream parameters;
        parameters.Write(static_cast<int32_t>(0));
        for (uint32_t word : guid.data)
            parameters.Write(word);
        parameters.Write(componentIndex);
        // Position (5, 0, 0) followed by the identity rotation (0, 0, 0, 1). The test of bad
        // messages looks for this position on each clone.
        for (float value : {5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
            parameters.Write(value);
        // Taken from the caller rather than from the list's size, so that a test can announce 1000
        // identifiers and supply two.
        parameters.Write(count);
        for (const NetworkViewID& viewID : viewIDs)
            viewID.Write(parameters);
        return parameters;
    }

    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    GameObject* prefab = nullptr;
};

TEST_F(NetworkInstantiateTests, AClientsInstantiationReachesEveryoneAndALateJoinerAndIsDestroyedEverywhere)
{
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    Join(*client);
    GameObject* local = client->Instantiate(*prefab, Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), 0);
    ASSERT_NE(nullptr, local);
    EXPECT_EQ(Vector3f(1, 2, 3), local->GetTransform().GetPosition());
    NetworkViewComponent* rootView = local->QueryComponent<NetworkViewComponent>();
    ASSERT_NE(nullptr, rootView);
    const NetworkViewID viewID = rootView->GetView().viewID;
    EXPECT_EQ(0u, viewID.isSceneID);
    EXPECT_EQ(client->GetPeer().GetInternalID(), rootView->GetView().owner);

    // The server has handled the message once its buffer holds the call, so the views can be
    // counted right after this.
    ASSERT_TRUE(StepUntil([&] { return server->GetBufferedRPCs().size() == 1; }));
    EXPECT_EQ("__RPCNetworkInstantiate", server->GetBufferedRPCs()[0].name);
    std::vector<NetworkViewComponent*> views = ViewsNamed(viewID);
    // One view is the client's own, the other the server's copy. The order in which they are found
    // is not relied on, so the next step picks the one that is not the local view.
    ASSERT_EQ(2u, views.size());
    // On the server the view belongs to the client that made it.
    NetworkViewComponent* served = views[0] == rootView ? views[1] : views[0];
    EXPECT_EQ(client->GetPeer().GetInternalID(), served->GetView().owner);
    EXPECT_EQ(Vector3f(1, 2, 3), served->GetGameObject().GetTransform().GetPosition());

    // The owner's moves reach the server at the send rate.
    local->GetTransform().SetLocalPosition(Vector3f(7, 8, 9));
    ASSERT_TRUE(StepUntil([&] { return served->GetGameObject().GetTransform().GetLocalPosition() == Vector3f(7, 8, 9); }));

    // Joins after the instantiation, so it can learn of the object only from what the server has
    // buffered.
    NetworkManager* late = CreateObjectOfType<NetworkManager>();
    late->SetAssetToPrefab(kCartGUID, prefab);
    Join(*late);
    ASSERT_TRUE(StepUntil([&] { return ViewsNamed(viewID).size() == 3; }, late));
    for (NetworkViewComponent* view : ViewsNamed(viewID))
    {
        // What is neither the maker's view nor the server's belongs to the late client. Its owner
        // is the default address, not that of the client that made the object.
        if (view != rootView && view != served)
        {
            EXPECT_EQ(RakNet::SystemAddress(), view->GetView().owner);
        }
    }

    ASSERT_TRUE(client->Destroy(viewID));
    // The late client is stepped too, since its copy has to go as well before the count reaches
    // zero.
    ASSERT_TRUE(StepUntil([&] { return ViewsNamed(viewID).empty(); }, late));
    // This manager is local to the test, so the test disconnects it itself.
    late->Disconnect(0, true);
}

TEST_F(NetworkInstantiateTests, OnlyTheOwnerDestroysAView)
{
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    Join(*client);
    GameObject* local = server->Instantiate(*prefab, Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), 0);
    ASSERT_NE(nullptr, local);
    const NetworkViewID viewID = local->QueryComponent<NetworkViewComponent>()->GetView().viewID;
    ASSERT_TRUE(StepUntil([&] { return ViewsNamed(viewID).size() == 2; }));

    // The client asks to destroy the server's object: its own copy goes, the server's stays.
    ScopedLogCapture log;
    const std::string refusal = "Network.Destroy of view '" + viewID.ToString() + "' from " + client->GetPeer().GetInternalID().ToString() +
                                " was refused: only its owner may destroy it";
    ASSERT_TRUE(client->Destroy(viewID));
    // The logged refusal proves that the server has dealt with the request. Counting views without
    // waiting for it would pass even if the server were still about to destroy its object.
    ASSERT_TRUE(StepUntil([&] {
        const std::vector<std::string> errors = log.Errors();
        return std::find(errors.begin(), errors.end(), refusal) != errors.end();
    }));
    ASSERT_EQ(1u, ViewsNamed(viewID).size());
    EXPECT_EQ(local, &ViewsNamed(viewID)[0]->GetGameObject());
}

// A server that lacks the prefab makes nothing of a client's instantiation, and so passes on
// neither it nor a destroy of its views: another client can then not destroy the object its
// maker holds. Each relay would arrive before a later call of the server on the same channel.
TEST_F(NetworkInstantiateTests, WhatTheServerCannotCarryOutItRelaysToNoClient)
{
    // Takes the prefab away from the server only; both clients keep it and could build the object
    // if the message were relayed.
    server->SetAssetToPrefab(kCartGUID, nullptr);
    NetworkManager* other = CreateObjectOfType<NetworkManager>();
    other->SetAssetToPrefab(kCartGUID, prefab);
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    Join(*client);
    Join(*other);
    std::map<NetworkManager*, int> marks;
    // The manager is captured by value because the loop variable is gone by the time a mark
    // arrives.
    for (NetworkManager* manager : {client, other})
        manager->RegisterRPC("Mark", [&marks, manager](RakNet::BitStream&, const ReceivedRPC&) { ++marks[manager]; });
    // The count is cumulative, so the second use expects 2. Once both clients have the mark, a
    // relay sent before it would have arrived too, and the absence of a copy means something.
    const auto markReachesBoth = [&](int count) {
        RakNet::BitStream none;
        return server->SendRPC("Mark", 0, NetworkViewID(), 0, none) &&
               StepUntil([&] { return marks[client] == count && marks[other] == count; }, other);
    };

    ScopedLogCapture log;
    GameObject* local = client->Instantiate(*prefab, Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), 0);
    ASSERT_NE(nullptr, local);
    const NetworkViewID viewID = local->QueryComponent<NetworkViewComponent>()->GetView().viewID;
    // Waits for the server's error, the sign that it has tried the instantiation and given up.
    ASSERT_TRUE(StepUntil([&] { return !log.Errors().empty(); }, other));
    ASSERT_TRUE(markReachesBoth(1));
    // The single view is the one the maker holds.
    EXPECT_EQ(1u, ViewsNamed(viewID).size());
    EXPECT_TRUE(server->GetBufferedRPCs().empty());

    // The other client asks the server to destroy the view it was never told of.
    RakNet::BitStream destroy;
    // Sent through the peer directly, as this client holds no view with the identifier that it
    // could destroy in the usual way.
    viewID.Write(destroy);
    ASSERT_TRUE(other->GetPeer().RPC("__RPCNetworkDestroy", &destroy, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0,
        other->GetServerAddress(), false));
    const std::string located = "Couldn't perform remote Network.Destroy because the network view '" + viewID.ToString() + "' could not be located.";
    ASSERT_TRUE(StepUntil([&] {
        const std::vector<std::string> errors = log.Errors();
        return std::find(errors.begin(), errors.end(), located) != errors.end();
    },
        other));
    ASSERT_TRUE(markReachesBoth(2));
    ASSERT_EQ(1u, ViewsNamed(viewID).size());
    EXPECT_EQ(local, &ViewsNamed(viewID)[0]->GetGameObject());
    other->Disconnect(0, true);
}

TEST_F(NetworkInstantiateTests, TheServersInstantiationIsBufferedWithTheAllZeroView)
{
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    Join(*client);
    GameObject* local = server->Instantiate(*prefab, Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), 3);
    ASSERT_NE(nullptr, local);
    const NetworkViewID viewID = local->QueryComponent<NetworkViewComponent>()->GetView().viewID;
    EXPECT_EQ(server->GetPeer().GetInternalID(), local->QueryComponent<NetworkViewComponent>()->GetView().owner);
    // Checked without stepping first: the server's own call is in the buffer as soon as
    // Instantiate returns.
    ASSERT_EQ(1u, server->GetBufferedRPCs().size());
    EXPECT_TRUE(server->GetBufferedRPCs()[0].viewID.IsNone());
    // The group given to Instantiate is kept with the buffered call.
    EXPECT_EQ(3, server->GetBufferedRPCs()[0].group);
    ASSERT_TRUE(StepUntil([&] { return ViewsNamed(viewID).size() == 2; }));
}

TEST_F(NetworkInstantiateTests, AnUnregisteredPrefabOrNoConnectionInstantiatesNothing)
{
    GameObject& stranger = MakeObject("Stranger");
    ScopedLogCapture log;
    // Two separate refusals are provoked, one error each: first a known prefab without a
    // connection, then a running server with a prefab that has no GUID registered.
    EXPECT_EQ(nullptr, server->Instantiate(*prefab, Vector3f(), Quaternionf(0, 0, 0, 1), 0));
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    EXPECT_EQ(nullptr, server->Instantiate(stranger, Vector3f(), Quaternionf(0, 0, 0, 1), 0));
    EXPECT_EQ(2u, log.Errors().size());
    EXPECT_TRUE(server->GetBufferedRPCs().empty());
}

TEST_F(NetworkInstantiateTests, BadInstantiationMessagesAreReported)
{
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    // One identifier for each of the prefab's two views, the root's and the wheel's.
    const std::vector<NetworkViewID> two {NetworkViewID::Allocated(60), NetworkViewID::Allocated(61)};
    struct Case
    {
        const char* what;
        RakNet::BitStream parameters;
        bool created;
        const char* error;
    };
    // Index 7 is out of bounds, index 1 names a component that works, and 255 is accepted although
    // it lies beyond the components as well. A wrong number of identifiers, 1 or 3 for two views,
    // still creates the clone and only reports it, whereas a count that exceeds the data creates
    // nothing.
    Case cases[] = {
        {"unknown asset", Parameters(GUID {{9, 9, 9, 9}}, 255, two, 2), false,
            "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project"},
        {"component out of bounds", Parameters(kCartGUID, 7, two, 2), false, "Network.Instantiate component index is out of bounds."},
        {"count beyond the data", Parameters(kCartGUID, 255, two, 1000), false, "Malformed RPC '__RPCNetworkInstantiate'"},
        {"too few identifiers", Parameters(kCartGUID, 255, {two[0]}, 1), true,
            "Network.Instantiate received non-matching number of view id's as contained in prefab"},
        {"too many identifiers", Parameters(kCartGUID, 255, {two[0], two[1], NetworkViewID::Allocated(62)}, 3), true,
            "Network.Instantiate received non-matching number of view id's as contained in prefab"},
        {"by component", Parameters(kCartGUID, 1, two, 2), true, nullptr},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case, so that errors of one case are not counted in the next.
        ScopedLogCapture log;
        GameObject* clone = server->InstantiateFromStream(c.parameters, 0, RakNet::SystemAddress("127.0.0.1", 9));
        EXPECT_EQ(c.created, clone != nullptr);
        if (c.error != nullptr)
        {
            // Compares the whole list, so a second error would fail the case as well.
            EXPECT_EQ(std::vector<std::string> {c.error}, log.Errors());
        }
        else
        {
            EXPECT_TRUE(log.Errors().empty());
        }
        if (clone != nullptr)
        {
            EXPECT_EQ(Vector3f(5, 0, 0), clone->GetTransform().GetPosition());
        }
    }
}

TEST_F(NetworkInstantiateTests, AScriptComponentWithoutItsScriptIsReportedAfterInstantiation)
{
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    GameObject& wheel = prefab->GetTransform().GetChild(0).GetGameObject();
    // The behaviour is given no script. It is added to the prefab's wheel before instantiating, so
    // the clone's wheel carries it too.
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    wheel.AddComponentInternal(behaviour);
    ScopedLogCapture log;
    GameObject* clone = server->Instantiate(*prefab, Vector3f(), Quaternionf(0, 0, 0, 1), 0);
    ASSERT_NE(nullptr, clone);
    const std::vector<std::string> errors = log.Errors();
    // Searches the list instead of comparing it, so other errors may be present. The message names
    // the child that has the component, not the root.
    EXPECT_NE(errors.end(), std::find(errors.begin(), errors.end(), "Network instantiated object, Wheel, has a missing script component attached"));
}

TEST_F(NetworkInstantiateTests, DestroyingAnUnknownViewIsReported)
{
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    RakNet::BitStream parameters;
    NetworkViewID::Allocated(77).Write(parameters);
    // An ID_RPC packet as the peer sends it.
    RakNet::BitStream packet;
    packet.Write(static_cast<uint8_t>(ID_RPC));
    const std::string name = "__RPCNetworkDestroy";
    // The name is preceded by its 16-bit length and written without a terminator.
    packet.Write(static_cast<uint16_t>(name.size()));
    packet.WriteBytes(name.data(), name.size());
    packet.Write(static_cast<uint64_t>(0));
    // The size is given in bits, while the bytes that follow are rounded up to whole ones.
    packet.Write(static_cast<uint32_t>(parameters.GetNumberOfBitsUsed()));
    packet.WriteBytes(parameters.GetData(), parameters.GetNumberOfBytesUsed());
    // The packet only points at this buffer, which therefore has to outlive the ProcessPacket call
    // below.
    std::vector<unsigned char> bytes(packet.GetData(), packet.GetData() + packet.GetNumberOfBytesUsed());
    RakNet::Packet injected;
    injected.data = bytes.data();
    injected.length = static_cast<unsigned int>(bytes.size());
    injected.systemAddress = RakNet::SystemAddress("127.0.0.1", 9);
    ScopedLogCapture log;
    // Handing the packet over directly bypasses the network, so the errors can be checked at once
    // without stepping.
    server->ProcessPacket(injected);
    // Both messages are expected in this order: the lookup complains first, then the destroy that
    // needed it.
    EXPECT_EQ((std::vector<std::string> {"View ID AllocatedID: 77 not found during lookup. Strange behaviour may occur",
                  "Couldn't perform remote Network.Destroy because the network view 'AllocatedID: 77' could not be located."}),
        log.Errors());
}

TEST_F(NetworkInstantiateTests, AServerGivesItselfBatchesAndAClientAsksForMoreWhenRunningLow)
{
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    // Identifier 0 would read as no identifier.
    EXPECT_EQ(NetworkViewID::Allocated(1), server->AllocateViewID());
    EXPECT_EQ(0, server->GetViewIDAllocator().FindOwner(NetworkViewID::Allocated(1)));
    Join(*client);
    // The client's first two batches hold 100 identifiers; taking one drops below the minimum.
    const NetworkViewID first = client->AllocateViewID();
    EXPECT_EQ(client->GetPlayerID(), client->GetViewIDAllocator().FindOwner(first));
    // Taking the identifier has already sent the request, and the count stays at 1 until the
    // server's reply is processed.
    EXPECT_EQ(1, client->GetViewIDAllocator().GetRequestedBatches());
    ASSERT_TRUE(StepUntil([&] { return client->GetViewIDAllocator().GetRequestedBatches() == 0; }));
    // The two batches from joining and the one just granted.
    EXPECT_EQ(3u, client->GetViewIDAllocator().GetOwnBatches().size());
}

TEST_F(NetworkInstantiateTests, TheAssetToPrefabSettingIsStored)
{
    NetworkManager* loaded = CreateObjectOfType<NetworkManager>();
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, kSerializedFileTransfer);
    server->TransferWrite(write);
    // Debug level, send rate, the entry count, then the GUID and the prefab reference.
    EXPECT_EQ(4u + 4u + 4u + 16u + 4u + 8u, bytes.size());
    BinaryReadTransfer read(bytes.data(), bytes.size(), kSerializedFileTransfer);
    loaded->TransferRead(read);
    loaded->OnLoaded(0);
    ASSERT_EQ(1u, loaded->GetAssetToPrefab().size());
    EXPECT_TRUE(loaded->GetAssetToPrefab().begin()->first == kCartGUID);
    // Reset has to empty a map that was filled by loading.
    loaded->Reset();
    EXPECT_TRUE(loaded->GetAssetToPrefab().empty());
}
}
