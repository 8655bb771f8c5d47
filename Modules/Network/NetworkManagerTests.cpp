/*
 * Runs a server and one or more clients inside one process on the loopback address and checks what
 * each side ends up believing, reporting and logging. Managers move only when a test steps them,
 * so the helpers step them in turn until a condition holds or two seconds have passed. A test
 * either lets real messages travel between the managers or builds the bytes of one message and
 * hands it straight to ProcessPacket, which also allows senders and contents that a normal peer
 * would not produce. Events from both sides land in one shared recorder, so the expected lists
 * show the order across managers. Network views belong to the tests and fixtures while the
 * managers keep working on them, so they are removed before they die.
 */
#include "Modules/Network/NetworkTesting.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModuleInterface.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/legacy/AnimationState.h"
#include "Runtime/Animation/legacy/AnimationStateNetworkProvider.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

namespace
{
// Both managers are created idle; a test gives them their roles by starting the server and
// connecting the client, in that order.
class NetworkManagerTests : public NetworkTests
{
protected:
    void SetUp() override
    {
        NetworkTests::SetUp();
        // One listener hears the events of both managers, so two sides reporting the same event
        // add two equal entries. Tests clear the list when only later events matter.
        recorder = &AddComponentOf<NetworkRecorder>(MakeObject("Listener"));
        // The send rate is measured in real time.
        SetGlobalManager(kTimeManagerSlot, CreateObjectOfType<TimeManager>());
        server = CreateObjectOfType<NetworkManager>();
        client = CreateObjectOfType<NetworkManager>();
    }

    // Steps both managers until the condition holds (two seconds at most).
    bool StepUntil(const std::function<bool()>& done, NetworkManager* third = nullptr)
    {
        // The deadline bounds a failing test: a condition that never comes true yields false for
        // the caller's ASSERT_TRUE instead of hanging the run.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // The condition is tested before the first step, so one that already holds returns true
        // without any manager being stepped.
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            server->PerFrameUpdate();
            client->PerFrameUpdate();
            // A manager outside the fixture makes no progress unless it is passed here, so every
            // wait that depends on a third peer has to name it.
            if (third != nullptr)
                third->PerFrameUpdate();
            // Sends are paced by real time, so the pause lets time pass between steps without
            // spinning the processor.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Needs a running server, since its port is asked for here. It waits for the joining side
    // alone; the server's player list may still lag behind, so callers that read that list wait
    // for it separately. A failed assertion in here leaves this helper, not the calling test.
    void ConnectClient(NetworkManager& joining)
    {
        // A result of 0 means only that the attempt was started. Whether it succeeded shows later,
        // when stepping turns the peer type into kClient.
        ASSERT_EQ(0, joining.Connect("127.0.0.1", server->GetPort()));
        ASSERT_TRUE(StepUntil([&] { return joining.GetPeerType() == NetworkManager::kClient; }, &joining));
    }

    void StartAndConnect()
    {
        ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
        ConnectClient(*client);
        // The two sides finish the handshake at different moments, so the client being connected
        // is not enough to read the server's list.
        ASSERT_TRUE(StepUntil([&] { return server->GetPlayers().size() == 1; }));
    }

    RakNet::Packet Injected(std::vector<unsigned char>& bytes, const RakNet::SystemAddress& from = RakNet::SystemAddress("127.0.0.1", 9))
    {
        RakNet::Packet packet;
        packet.data = bytes.data();
        packet.length = static_cast<unsigned int>(bytes.size());
        packet.systemAddress = from;
        return packet;
    }

    NetworkRecorder* recorder = nullptr;
    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
};

TEST_F(NetworkManagerTests, ClientAndServerCompleteTheHandshake)
{
    StartAndConnect();
    EXPECT_EQ(NetworkManager::kServer, server->GetPeerType());
    // The server itself is player 0, so the first client becomes player 1. The player index is
    // counted apart from the ID and starts at 0.
    EXPECT_EQ(0, server->GetPlayerID());
    ASSERT_EQ(1u, server->GetPlayers().size());
    const PlayerEntry& player = server->GetPlayers()[0];
    EXPECT_EQ(1, player.playerID);
    EXPECT_EQ(0, player.playerIndex);
    EXPECT_EQ(client->GetPeer().GetInternalID(), player.address);
    EXPECT_FALSE(player.guid.empty());

    EXPECT_EQ(1, client->GetPlayerID());
    ASSERT_EQ(1u, client->GetPlayers().size());
    // A client's list holds the server as its one entry, not the client itself.
    EXPECT_EQ(0, client->GetPlayers()[0].playerID);
    // All 32 bits are set, so a new client starts with every send group enabled.
    EXPECT_EQ(0xFFFFFFFFu, client->GetEnabledSendGroups());
    // (100 - 1) / 50 + 1 batches of 50 travel with the initialization.
    EXPECT_EQ((std::vector<int> {0, 1}), client->GetViewIDAllocator().GetOwnBatches());
    // Identifier 99 is the last one of batch 1, as 99 / 50 = 1. Both sides must name player 1 as
    // its owner, because the server and the client each keep their own allocator.
    EXPECT_EQ(1, server->GetViewIDAllocator().FindOwner(NetworkViewID::Allocated(99)));
    EXPECT_EQ(1, client->GetViewIDAllocator().FindOwner(NetworkViewID::Allocated(99)));
    // The server reports the new player before the client reports its connection, and the shared
    // list makes that order part of the check.
    EXPECT_EQ((std::vector<std::string> {"OnServerInitialized -1", "OnPlayerConnected 1", "OnConnectedToServer"}), recorder->received);
}

TEST_F(NetworkManagerTests, ClientDisconnectIsReportedOnBothSidesAndTheIndexIsReused)
{
    StartAndConnect();
    recorder->received.clear();
    client->Disconnect(100, true);
    // The client's own state changes inside Disconnect, so it is checked without stepping. The
    // server learns of it only through the following wait.
    EXPECT_EQ(NetworkManager::kDisconnected, client->GetPeerType());
    EXPECT_EQ(-1, client->GetPlayerID());
    ASSERT_TRUE(StepUntil([&] { return server->GetPlayers().empty(); }));
    EXPECT_EQ((std::vector<std::string> {"OnDisconnectedFromServer 19", "OnPlayerDisconnected 1"}), recorder->received);

    ConnectClient(*client);
    ASSERT_TRUE(StepUntil([&] { return server->GetPlayers().size() == 1; }));
    // Player IDs keep counting while the server runs, so the returning client is player 2, but the
    // freed index 0 is handed out again. Code that stores an index can therefore meet a different
    // player under it later.
    EXPECT_EQ(2, server->GetPlayers()[0].playerID);
    EXPECT_EQ(0, server->GetPlayers()[0].playerIndex);
    EXPECT_EQ(2, client->GetPlayerID());
}

TEST_F(NetworkManagerTests, ServerShutdownDisconnectsTheClient)
{
    StartAndConnect();
    recorder->received.clear();
    // The capture has to exist before the shutdown, since the client logs its message while it is
    // being stepped.
    ScopedLogCapture log;
    server->Disconnect(100, true);
    ASSERT_TRUE(StepUntil([&] { return client->GetPeerType() == NetworkManager::kDisconnected; }));
    EXPECT_TRUE(client->GetPlayers().empty());
    // The first entry comes from the server's own shutdown and the second from the client losing
    // its server.
    EXPECT_EQ((std::vector<std::string> {"OnDisconnectedFromServer 19", "OnDisconnectedFromServer 19"}), recorder->received);
    const std::vector<std::string> messages = log.Messages();
    // The text is searched for among all captured messages, so other log output does not fail the
    // test.
    EXPECT_NE(std::find(messages.begin(), messages.end(), "The server has disconnected from the client. Most likely the server has shut down."),
        messages.end());
}

TEST_F(NetworkManagerTests, AServerStartedAgainAfterADisconnectNumbersItsPlayersFromOne)
{
    StartAndConnect();
    client->Disconnect(100, true);
    ASSERT_TRUE(StepUntil([&] { return server->GetPlayers().empty(); }));
    // Shutting down clears the server's player ID and list at once, with no step needed. The same
    // two manager objects are then started again, which shows that numbering restarts with the
    // server, unlike a client that rejoins a running one.
    server->Disconnect(100, true);
    EXPECT_EQ(-1, server->GetPlayerID());
    EXPECT_TRUE(server->GetPlayers().empty());
    StartAndConnect();
    ASSERT_EQ(1u, server->GetPlayers().size());
    EXPECT_EQ(1, server->GetPlayers()[0].playerID);
    EXPECT_EQ(0, server->GetPlayers()[0].playerIndex);
    EXPECT_EQ(1, client->GetPlayerID());
}

TEST_F(NetworkManagerTests, AClientAsksForMoreViewIdentifiers)
{
    StartAndConnect();
    RakNet::BitStream none;
    // The call carries no arguments: the server works out from the sender who gets the new batch.
    // The client already holds batches 0 and 1, so the answer shows up as a third entry.
    ASSERT_TRUE(client->GetPeer().RPC("__RPCRequestViewIDBatch", &none, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0,
        client->GetServerAddress(), false));
    ASSERT_TRUE(StepUntil([&] { return client->GetViewIDAllocator().GetOwnBatches().size() == 3; }));
    EXPECT_EQ(2, client->GetViewIDAllocator().GetOwnBatches()[2]);
    // Batch 2 covers identifiers 100 to 149, so 149 tests its upper edge, and the server must have
    // recorded the new owner too.
    EXPECT_EQ(1, server->GetViewIDAllocator().FindOwner(NetworkViewID::Allocated(149)));
}

TEST_F(NetworkManagerTests, BadPacketsAreReportedAndChangeNothing)
{
    // Only the server is started. The client stays disconnected, so the closing checks can tell
    // whether a bad initialization changed it.
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    struct Case
    {
        NetworkManager* manager;
        std::vector<unsigned char> bytes;
        std::string error;
    };
    // The timestamp packet has 4 bytes, too few for the eight time bytes and an inner identifier,
    // so the timestamp identifier itself is reported. The first RPC row announces a name of 200
    // characters but carries one; the second has a well-formed name of 4 that nobody registered.
    // The initialization rows stop too early, announce far more batches than the remaining bytes
    // hold, or give batch 0x7F000000 with 123 identifiers each, whose product exceeds 2147483647.
    // The last row is a message the server accepts from a joining peer, so a client must not
    // handle it.
    const Case cases[] = {
        {server, {ID_TIMESTAMP, 1, 2, 3}, "Unhandled message 27 from 127.0.0.1|9"},
        {server, {200}, "Unhandled message 200 from 127.0.0.1|9"},
        {server, {ID_DISCONNECTION_NOTIFICATION}, "A client which was not in the connected player list disconnected. ???"},
        {server, {ID_RPC, 0, 200, 'x'}, "Malformed RPC packet"},
        {server, {ID_RPC, 0, 4, 'N', 'o', 'p', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Unknown RPC Nope"},
        {client, {ID_USER_PACKET_ENUM + 2, 0, 0, 0, 1, 0}, "Malformed client initialization from 127.0.0.1|9"},
        {client, {ID_USER_PACKET_ENUM + 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 50, 0x7F, 0xFF, 0xFF, 0xFF},
            "Malformed client initialization from 127.0.0.1|9"},
        // One batch whose first identifier passes an int.
        {client, {ID_USER_PACKET_ENUM + 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 123, 0, 0, 0, 1, 0x7F, 0, 0, 0},
            "Malformed client initialization from 127.0.0.1|9"},
        {client, {ID_USER_PACKET_ENUM + 4, 0, 0, 0, 1}, "Unhandled message 131 from 127.0.0.1|9"},
    };
    for (const Case& c : cases)
    {
        // Each case gets its own capture, so the comparison demands exactly one error for each
        // packet and none left from the case before.
        ScopedLogCapture log;
        // The table is const and Injected needs writable bytes, so each case works on a copy.
        std::vector<unsigned char> bytes = c.bytes;
        RakNet::Packet packet = Injected(bytes);
        c.manager->ProcessPacket(packet);
        EXPECT_EQ(std::vector<std::string> {c.error}, log.Errors()) << c.error;
    }
    // Checked once after all the cases: none of them may have added a player or turned the client
    // into a connected one.
    EXPECT_TRUE(server->GetPlayers().empty());
    EXPECT_EQ(NetworkManager::kDisconnected, client->GetPeerType());
    EXPECT_EQ(-1, client->GetPlayerID());
}

TEST_F(NetworkManagerTests, ANegativeDebugLevelSilencesLevelledErrors)
{
    server->SetDebugLevel(-1);
    ScopedLogCapture log;
    // The same one-byte packet yields an "Unhandled message 200" error in the bad packet test, so
    // its absence here comes from the debug level.
    std::vector<unsigned char> bytes {200};
    RakNet::Packet packet = Injected(bytes);
    server->ProcessPacket(packet);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(NetworkManagerTests, AFailedConnectionAttemptIsReported)
{
    ScopedLogCapture log;
    // No connection was ever attempted here; the injected identifier alone has to produce both the
    // error and the event, with the address taken from the packet's sender.
    std::vector<unsigned char> bytes {ID_CONNECTION_ATTEMPT_FAILED};
    RakNet::Packet packet = Injected(bytes);
    client->ProcessPacket(packet);
    EXPECT_EQ(std::vector<std::string> {"The connection request to 127.0.0.1|9 failed. Are you sure the server can be connected to?"}, log.Errors());
    EXPECT_EQ(std::vector<std::string> {"OnFailedToConnect 15"}, recorder->received);
}

// A connection attempt answers 0 when it was started, else whether the proxy or the direct
// connection could not be started.
TEST_F(NetworkManagerTests, AConnectionAttemptThatCannotStartSaysWhichPathFailed)
{
    const std::string direct = "Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.";
    struct Case
    {
        bool proxy;
        const char* host;
        int result;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {false, "not an address", NetworkManager::kConnectFailed, {direct}},
        {false, "127.0.0.1", 0, {}},
        {true, "127.0.0.1", 0, {}},
        // Asked twice: the client's peer holds one connection, which the first attempt took.
        {true, "127.0.0.1", NetworkManager::kConnectProxyFailed, {"Failed to connect to proxy server at 127.0.0.1|7\n"}},
    };
    for (const Case& c : cases)
    {
        // A fresh manager for each row is needed because an attempt occupies the peer's single
        // connection; reusing one would make later rows fail for the wrong reason.
        NetworkManager* joining = CreateObjectOfType<NetworkManager>();
        joining->SetUseProxy(c.proxy);
        joining->SetProxyAddress(RakNet::SystemAddress("127.0.0.1", 7));
        ScopedLogCapture log;
        int result = joining->Connect(c.host, 9);
        // Only the row that expects a proxy failure asks again, and the second answer replaces the
        // first. Without the second call that row would see 0.
        if (c.result == NetworkManager::kConnectProxyFailed)
            result = joining->Connect(c.host, 9);
        EXPECT_EQ(c.result, result) << c.host;
        EXPECT_EQ(c.errors, log.Errors()) << c.host;
    }
}

TEST_F(NetworkManagerTests, AServerViewsTransformReachesTheClient)
{
    StartAndConnect();
    GameObject& serverObject = MakeObject("Served");
    GameObject& clientObject = MakeObject("Mirrored");
    NetworkView served;
    served.observedInstanceID = serverObject.GetTransform().GetInstanceID();
    NetworkView mirrored;
    mirrored.observedInstanceID = clientObject.GetTransform().GetInstanceID();
    server->AddNetworkView(served, true);
    client->AddNetworkView(mirrored, true);
    // The shared scene ID is what pairs the two views. Each is registered with its manager before
    // its ID is assigned.
    server->AssignViewID(served, NetworkViewID::Scene(1, 0));
    client->AssignViewID(mirrored, NetworkViewID::Scene(1, 0));
    // A scene view on the server belongs to the server itself. On the client the same view keeps
    // the default address, meaning that this client does not own it.
    EXPECT_EQ(server->GetPeer().GetInternalID(), served.owner);
    EXPECT_EQ(RakNet::SystemAddress(), mirrored.owner);

    serverObject.GetTransform().SetLocalPosition(Vector3f(1, 2, 3));
    ASSERT_TRUE(StepUntil([&] { return clientObject.GetTransform().GetLocalPosition() == Vector3f(1, 2, 3); }));
    // The first state to arrive is an initial one and sets this flag. A reliable view ignores
    // updates until it is set.
    EXPECT_TRUE(mirrored.initialStateReceived);
    // Later updates carry only differences from the last state, so both sides must hold the same
    // bytes; if they drifted apart, changes would be applied to the wrong base. The second move
    // below travels as such a change, and the bytes are compared again after it.
    EXPECT_EQ(served.lastState, mirrored.lastState);

    serverObject.GetTransform().SetLocalPosition(Vector3f(4, 5, 6));
    ASSERT_TRUE(StepUntil([&] { return clientObject.GetTransform().GetLocalPosition() == Vector3f(4, 5, 6); }));
    EXPECT_EQ(served.lastState, mirrored.lastState);

    // The client owns nothing, so it sends nothing back.
    clientObject.GetTransform().SetLocalPosition(Vector3f(-1, -1, -1));
    for (int i = 0; i < 20; ++i)
        StepUntil([] { return true; });
    server->PerFrameUpdate();
    EXPECT_EQ(Vector3f(4, 5, 6), serverObject.GetTransform().GetLocalPosition());
    // The views are locals that the managers refer to and write into, so they have to be taken out
    // before this scope ends.
    server->RemoveNetworkView(served);
    client->RemoveNetworkView(mirrored);
}

// Views observing a rigid body and a legacy animation: their states travel through the physics
// module's and the animation module's interfaces.
class ObservedComponentTests : public NetworkManagerTests
{
protected:
    void RegisterTestClasses() override
    {
        NetworkManagerTests::RegisterTestClasses();
        PhysicsManager::RegisterClass();
        PhysicMaterial::RegisterClass();
        Rigidbody::RegisterClass();
        Collider::RegisterClass();
        BoxCollider::RegisterClass();
        Motion::RegisterClass();
        AnimationClip::RegisterClass();
        Animation::RegisterClass();
    }

    void SetUp() override
    {
        NetworkManagerTests::SetUp();
        physicsManager = CreateObjectOfType<PhysicsManager>();
        SetGlobalManager(kPhysicsManagerSlot, physicsManager);
        physicsManager->Reset();
        physicsManager->OnLoaded(0);
        // Without gravity nothing pulls on the bodies, so the velocities compared later are the
        // ones that were replicated.
        physicsManager->SetGravity(Vector3f(0, 0, 0));
        // The global interface points at a member of this fixture, so TearDown has to clear it
        // before the fixture is destroyed.
        SetIPhysics(&physics);
        InstallAnimationStateNetworkProvider();
    }

    void TearDown() override
    {
        // The provider and the physics interface go before the base teardown, in the reverse of
        // the order in which SetUp put them in place.
        RemoveAnimationStateNetworkProvider();
        SetIPhysics(nullptr);
        NetworkManagerTests::TearDown();
    }

    // Both sides' views observe the given components under one scene view ID.
    void Mirror(Object& served, Object& mirrored)
    {
        // The observed component is set first, so a view already has its target by the time it is
        // registered and given an ID.
        servedView.observedInstanceID = served.GetInstanceID();
        mirroredView.observedInstanceID = mirrored.GetInstanceID();
        server->AddNetworkView(servedView, true);
        client->AddNetworkView(mirroredView, true);
        server->AssignViewID(servedView, NetworkViewID::Scene(1, 0));
        client->AssignViewID(mirroredView, NetworkViewID::Scene(1, 0));
    }

    // Has to run before a test ends: the views are fixture members, and the managers would
    // otherwise go on referring to them.
    void Unmirror()
    {
        server->RemoveNetworkView(servedView);
        client->RemoveNetworkView(mirroredView);
    }

    Rigidbody& Body(const char* name)
    {
        GameObject& gameObject = MakeObject(name);
        AddComponentOf<BoxCollider>(gameObject);
        return AddComponentOf<Rigidbody>(gameObject);
    }

    PhysicsModuleInterface physics;
    PhysicsManager* physicsManager = nullptr;
    NetworkView servedView;
    NetworkView mirroredView;
};

TEST_F(ObservedComponentTests, ARigidBodysPoseAndVelocitiesReachTheClient)
{
    StartAndConnect();
    Rigidbody& served = Body("Served");
    Rigidbody& mirrored = Body("Mirrored");
    Mirror(served, mirrored);
    // The groups are position, rotation, velocity and angular velocity. The rotation has unit
    // length, 0.36 + 0.64 = 1, so normalizing it does not change the numbers.
    const IPhysics::RigidbodyState moving {{1, 2, 3}, {0, 0.6f, 0, 0.8f}, {4, 5, 6}, {0.5f, 0, -0.5f}};
    physics.SetRigidbodyState(served, moving);
    IPhysics::RigidbodyState seen {};
    // The mirrored body is read afresh on each pass, so seen holds the matching state once the
    // wait ends. The exact comparison with 5 works because that value is exact in a float and
    // differs from the resting 0.
    ASSERT_TRUE(StepUntil([&] {
        physics.GetRigidbodyState(mirrored, seen);
        return seen.velocity[1] == 5.0f;
    }));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(moving.position[i], seen.position[i], 1e-5f) << i;
        EXPECT_NEAR(moving.angularVelocity[i], seen.angularVelocity[i], 1e-5f) << i;
    }
    EXPECT_NEAR(0.6f, seen.rotation[1], 1e-4f);
    EXPECT_NEAR(0.8f, seen.rotation[3], 1e-4f);
    Unmirror();
}

TEST_F(ObservedComponentTests, ALegacyAnimationsStatesReachTheClient)
{
    StartAndConnect();
    // Builds both sides alike, with the same clips added in the same order, so that each state on
    // the server has its counterpart on the client.
    auto animated = [this](const char* name) -> Animation& {
        Animation& animation = AddComponentOf<Animation>(MakeObject(name));
        // With automatic playing off, a state becomes enabled only by the test or by replication,
        // and the checks on Walk and Wave depend on that.
        animation.SetPlayAutomatically(false);
        for (const char* clipName : {"Walk", "Wave"})
        {
            AnimationClip* clip = CreateObjectOfType<AnimationClip>();
            clip->SetName(clipName);
            clip->SetLegacy(true);
            clip->OnLoaded(4);
            animation.AddClip(clip, clipName, INT32_MIN, INT32_MAX, false);
        }
        return animation;
    };
    Animation& served = animated("Served");
    Animation& mirrored = animated("Mirrored");
    Mirror(served, mirrored);
    AnimationState& wave = *served.GetState("Wave");
    // All three values are set with no step in between, so the client cannot see Wave enabled with
    // an old weight or time.
    wave.SetEnabled(true);
    wave.SetWeight(0.5f, false);
    wave.SetTime(0.25f);
    AnimationState& seen = *mirrored.GetState("Wave");
    ASSERT_TRUE(StepUntil([&] { return seen.GetEnabled(); }));
    EXPECT_FLOAT_EQ(0.5f, seen.GetWeight());
    // The wait steps the managers and not the animation, so the time remains at the 0.25 that was
    // set.
    EXPECT_FLOAT_EQ(0.25f, float(seen.GetTime()));
    // Walk was left alone on the server, so it must stay disabled here; otherwise the values would
    // have reached the wrong clip.
    EXPECT_FALSE(mirrored.GetState("Walk")->GetEnabled());
    Unmirror();
}

// A bare peer joins the server and counts the state messages it gets, by identifier.
class StateTrafficTests : public NetworkManagerTests
{
protected:
    void SetUp() override
    {
        // The view is registered and has its ID before the peer connects, so it is ready when the
        // server sends initial states to the newcomer. Connect merely starts the attempt; the
        // handshake advances inside Run, which the tests reach through Join.
        NetworkManagerTests::SetUp();
        ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
        GameObject& object = MakeObject("Still");
        transform = &object.GetTransform();
        view.observedInstanceID = transform->GetInstanceID();
        server->AddNetworkView(view, true);
        server->AssignViewID(view, NetworkViewID::Scene(1, 0));
        ASSERT_EQ(RakNet::RAKNET_STARTED, peer.Startup(1, 0, "127.0.0.1"));
        ASSERT_TRUE(peer.Connect("127.0.0.1", server->GetPort()));
    }
    void TearDown() override
    {
        // The view is a member of this fixture and leaves the manager while both still exist.
        server->RemoveNetworkView(view);
        NetworkManagerTests::TearDown();
    }

    // Until the client initialization arrived (two seconds at most).
    void Join()
    {
        // Each turn runs for at least one millisecond, which gives the two seconds. A join that
        // fails just ends the loop, so the tests assert afterwards that exactly one initialization
        // was counted.
        for (int i = 0; i < 2000 && counts[ID_USER_PACKET_ENUM + 2] == 0; ++i)
            Run(1);
    }

    void Run(int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end)
        {
            server->PerFrameUpdate();
            // Receives until the queue is empty, so messages that arrive together are all counted
            // within the same pass.
            while (RakNet::Packet* packet = peer.Receive())
            {
                // A bare peer has no manager to continue the handshake, so it asks for the
                // initialization itself once the connection is accepted. Join waits for the answer
                // to this request.
                if (packet->data[0] == ID_CONNECTION_REQUEST_ACCEPTED)
                {
                    const unsigned char request[] = {ID_USER_PACKET_ENUM + 4, 0, 0, 0, 1};
                    peer.Send(request, sizeof request, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, packet->systemAddress, false);
                }
                // A timestamped message starts with its own identifier and eight bytes of time,
                // which puts the real identifier at index 9 and needs a length of at least 10.
                // Counting byte 0 alone would file timestamped states under ID_TIMESTAMP.
                const int id = packet->data[0] == ID_TIMESTAMP && packet->length >= 10 ? packet->data[9] : packet->data[0];
                ++counts[id];
                // The identifier is read before the packet is given back, because its bytes go
                // with it.
                peer.DeallocatePacket(packet);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    Transform* transform = nullptr;
    NetworkView view;
    RakNet::RakPeerInterface peer;
    // Looking up an identifier that never arrived inserts 0, so tests can compare any count
    // without checking that it exists.
    std::map<int, int> counts;
};

TEST_F(StateTrafficTests, AStillReliableViewSendsItsInitialStateAndThenOnlyChanges)
{
    Join();
    // At 15 sends a second, the rate that Reset restores, 300 ms spans about four passes. A still
    // view must use none of them for an update after its single initial state.
    Run(300);
    ASSERT_EQ(1, counts[ID_USER_PACKET_ENUM + 2]);
    EXPECT_EQ(1, counts[ID_USER_PACKET_ENUM + 1]);
    EXPECT_EQ(0, counts[ID_USER_PACKET_ENUM]);

    transform->SetLocalPosition(Vector3f(0, 1, 0));
    Run(300);
    // Exactly one update for one move shows that the sent state becomes the new base; otherwise
    // the remaining passes would repeat the change.
    EXPECT_EQ(1, counts[ID_USER_PACKET_ENUM]);
}

TEST_F(StateTrafficTests, AnUnreliableViewSendsItsFullStateEveryPass)
{
    // The view is already registered, but no peer has joined yet, so the whole traffic is counted
    // under the new mode.
    view.synchronization = NetworkView::kUnreliable;
    Join();
    Run(500);
    ASSERT_EQ(1, counts[ID_USER_PACKET_ENUM + 2]);
    EXPECT_EQ(1, counts[ID_USER_PACKET_ENUM + 1]);
    // 500 ms allow about seven passes at 15 a second; asking for just two leaves room for a slow
    // machine.
    EXPECT_GE(counts[ID_USER_PACKET_ENUM], 2);
}

TEST_F(StateTrafficTests, ASendRateOfZeroSendsNoState)
{
    // Set before joining, so the initial state is held back as well. The initialization still
    // arrives, as it answers the peer's request and does not depend on the send rate.
    server->SetSendRate(0);
    Join();
    Run(300);
    ASSERT_EQ(1, counts[ID_USER_PACKET_ENUM + 2]);
    EXPECT_EQ(0, counts[ID_USER_PACKET_ENUM + 1]);
    EXPECT_EQ(0, counts[ID_USER_PACKET_ENUM]);
}

TEST_F(StateTrafficTests, AnObservedScriptWithoutASerializerSendsOnlyItsEmptyInitialState)
{
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    MakeObject("Scripted").AddComponentInternal(behaviour);
    // The view was registered with a transform in SetUp and is now pointed at the script. This has
    // to happen before Join, or the transform's state would be counted instead.
    view.observedInstanceID = behaviour->GetInstanceID();
    ScopedLogCapture log;
    Join();
    Run(300);
    ASSERT_EQ(1, counts[ID_USER_PACKET_ENUM + 2]);
    EXPECT_EQ(1, counts[ID_USER_PACKET_ENUM + 1]);
    // An empty state never differs from the previous empty one, so no updates follow.
    EXPECT_EQ(0, counts[ID_USER_PACKET_ENUM]);
    const std::vector<std::string> errors = log.Errors();
    // Only errors that mention synchronization fail the test; anything else the bare script may
    // log is tolerated.
    EXPECT_EQ(errors.end(), std::find_if(errors.begin(), errors.end(), [](const std::string& e) { return e.find("synchronization") != std::string::npos; }));
}

TEST_F(NetworkManagerTests, StateForAnUnknownViewIsDroppedWithTheLookupError)
{
    StartAndConnect();
    RakNet::BitStream message;
    // The message is wrapped by hand: the timestamp identifier, two 32-bit words of time, then the
    // real identifier and the view ID.
    message.Write(static_cast<uint8_t>(ID_TIMESTAMP));
    message.Write(static_cast<uint32_t>(0));
    message.Write(static_cast<uint32_t>(5));
    message.Write(static_cast<uint8_t>(ID_USER_PACKET_ENUM));
    // Identifier 9 lies in the client's own batch 0, but no view was registered under it, so
    // owning an identifier does not make the lookup succeed.
    NetworkViewID::Allocated(9).Write(message);
    std::vector<unsigned char> bytes(message.GetData(), message.GetData() + message.GetNumberOfBytesUsed());
    ScopedLogCapture log;
    // The state claims to come from the server, so the missing view is what stops it rather than
    // its sender.
    RakNet::Packet packet = Injected(bytes, server->GetPeer().GetInternalID());
    client->ProcessPacket(packet);
    EXPECT_EQ((std::vector<std::string> {"View ID AllocatedID: 9 not found during lookup. Strange behaviour may occur",
                  "Received state update for view id' AllocatedID: 9' but the NetworkView doesn't exist"}),
        log.Errors());
}

TEST_F(NetworkManagerTests, AnUpdateBeforeTheInitialStateIsIgnored)
{
    StartAndConnect();
    GameObject& clientObject = MakeObject("Mirrored");
    NetworkView mirrored;
    mirrored.observedInstanceID = clientObject.GetTransform().GetInstanceID();
    client->AddNetworkView(mirrored, true);
    // The server has no view with this ID and therefore never sends an initial state for it.
    client->AssignViewID(mirrored, NetworkViewID::Scene(2, 0));
    RakNet::BitStream message;
    message.Write(static_cast<uint8_t>(ID_USER_PACKET_ENUM));
    mirrored.viewID.Write(message);
    // A set bit announces a changed value and the float after it is the new one, so applying this
    // update would move the object away from the origin.
    message.Write1();
    message.Write(5.0f);
    std::vector<unsigned char> bytes(message.GetData(), message.GetData() + message.GetNumberOfBytesUsed());
    ScopedLogCapture log;
    RakNet::Packet packet = Injected(bytes, client->GetServerAddress());
    client->ProcessPacket(packet);
    EXPECT_EQ((std::vector<std::string> {"Received state update for view ID SceneID: 2 Level Prefix: 0 but no initial state has ever been sent. "
                                         "Ignoring message.\n"}),
        log.Errors());
    EXPECT_EQ(Vector3f(0, 0, 0), clientObject.GetTransform().GetLocalPosition());
    client->RemoveNetworkView(mirrored);
}

TEST_F(NetworkManagerTests, ABufferedCallReachesEveryoneAndALateJoiner)
{
    StartAndConnect();
    NetworkManager* late = CreateObjectOfType<NetworkManager>();
    std::map<NetworkManager*, std::vector<int>> received;
    // Every manager needs the handler before the first call, including the one that joins later,
    // because the buffered call is replayed to it on joining. The manager is captured by value
    // since the loop variable changes from one turn to the next.
    for (NetworkManager* manager : {server, client, late})
        manager->RegisterRPC("Score", [&received, manager](RakNet::BitStream& parameters, const ReceivedRPC&) {
            int32_t value = 0;
            parameters.Read(value);
            received[manager].push_back(value);
        });

    RakNet::BitStream arguments;
    arguments.Write(static_cast<int32_t>(42));
    // Target mode 1, buffered.
    ASSERT_TRUE(client->SendRPC("Score", 1 | 4, NetworkViewID(), 0, arguments));
    // The earlier call adds 4 to mode 1, which asks for buffering. This one uses mode 0 without
    // it, so it reaches the server but must not be kept for later players.
    RakNet::BitStream unbuffered;
    unbuffered.Write(static_cast<int32_t>(7));
    ASSERT_TRUE(client->SendRPC("Score", 0, NetworkViewID(), 0, unbuffered));
    // Waiting for both calls ensures that the buffer has settled before it is counted.
    ASSERT_TRUE(StepUntil([&] { return received[server].size() == 2; }));
    ASSERT_EQ(1u, server->GetBufferedRPCs().size());
    EXPECT_EQ(1, server->GetBufferedRPCs()[0].playerID);
    // The client's own call must not come back to it, even though mode 1 is passed on to other
    // players.
    EXPECT_TRUE(received[client].empty());

    ConnectClient(*late);
    ASSERT_TRUE(StepUntil([&] { return received[late].size() == 1; }, late));
    // Only the buffered 42 is replayed. The 7 was sent before this peer joined and is gone for it.
    EXPECT_EQ(std::vector<int> {42}, received[late]);
    EXPECT_EQ((std::vector<int> {42, 7}), received[server]);

    // The server's own call reaches both clients.
    ASSERT_TRUE(server->SendRPC("Score", 2, NetworkViewID(), 0, unbuffered));
    // The late joiner goes from one call to two and the first client from none to one, so mode 2
    // from the server reached both.
    ASSERT_TRUE(StepUntil([&] { return received[late].size() == 2 && received[client].size() == 1; }, late));

    // The client that made the buffered call removes it.
    client->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
    // The request uses wildcards: player -1, an empty view ID and all groups. Coming from a client
    // it covers that client's own calls, and the buffer holds nothing else.
    ASSERT_TRUE(StepUntil([&] { return server->GetBufferedRPCs().empty(); }, late));
    late->Disconnect(0, true);
}

TEST_F(NetworkManagerTests, RemovingBufferedCallsMatchesPlayerViewAndGroup)
{
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    RakNet::BitStream none;
    // The calls are put straight into the buffer, so no client is needed and the player numbers
    // can be chosen freely.
    server->AddRPCToBuffer("A", 1, NetworkViewID::Allocated(3), 0, none);
    server->AddRPCToBuffer("B", 2, NetworkViewID::Allocated(3), 0, none);
    server->AddRPCToBuffer("C", 1, NetworkViewID::Allocated(4), 1, none);
    // The filters combine, and the group argument is a mask with one bit for each group. Player 1
    // in group 0 matches A alone: B has another player and C sits in group 1.
    server->RemoveRPCs(1, NetworkViewID(), 1u << 0);
    ASSERT_EQ(2u, server->GetBufferedRPCs().size());
    EXPECT_EQ("B", server->GetBufferedRPCs()[0].name);
    // With -1 for the player, the view decides: C uses view 4 and goes, and B stays.
    server->RemoveRPCs(-1, NetworkViewID::Allocated(4), 0xFFFFFFFFu);
    ASSERT_EQ(1u, server->GetBufferedRPCs().size());
    server->Disconnect(0, true);
    EXPECT_TRUE(server->GetBufferedRPCs().empty());
}

// A client's request to remove buffered calls reaches only its own calls.
TEST_F(NetworkManagerTests, AClientRemovesOnlyItsOwnBufferedCalls)
{
    StartAndConnect();
    const RakNet::SystemAddress player = server->GetPlayers()[0].address;
    const int playerID = server->GetPlayers()[0].playerID;
    struct Case
    {
        RakNet::SystemAddress sender;
        int requested;
        std::vector<std::string> left;
        std::vector<std::string> errors;
    };
    // A player may write -1 or its own ID and loses just its own call either way. Naming player 0
    // is refused, and so is -1 from an address that is no player, since it has no calls of its
    // own.
    const Case cases[] = {
        {player, -1, {"Server", "Other"}, {}},
        {player, playerID, {"Server", "Other"}, {}},
        {player, 0, {"Server", "Own", "Other"}, {"Removing buffered RPCs of player 0 was refused: " + player.ToString() + " may remove only its own"}},
        {RakNet::SystemAddress("127.0.0.1", 9), -1, {"Server", "Own", "Other"},
            {"Removing buffered RPCs of player -1 was refused: 127.0.0.1|9 may remove only its own"}},
    };
    for (const Case& c : cases)
    {
        // Called on the server directly, the same wildcards clear the whole buffer, which removes
        // what the previous case left.
        server->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
        RakNet::BitStream none;
        server->AddRPCToBuffer("Server", 0, NetworkViewID::Allocated(3), 0, none);
        server->AddRPCToBuffer("Own", playerID, NetworkViewID::Allocated(3), 0, none);
        // This ID belongs to no connected player; it stands for somebody else's call that has to
        // survive every request.
        server->AddRPCToBuffer("Other", playerID + 1, NetworkViewID::Allocated(3), 0, none);
        RakNet::BitStream request;
        // The request consists of the message identifier, the player, the view ID and the group
        // mask, in that order.
        request.Write(static_cast<uint8_t>(ID_USER_PACKET_ENUM + 3));
        request.Write(static_cast<int32_t>(c.requested));
        NetworkViewID().Write(request);
        request.Write(0xFFFFFFFFu);
        std::vector<unsigned char> bytes(request.GetData(), request.GetData() + request.GetNumberOfBytesUsed());
        ScopedLogCapture log;
        RakNet::Packet packet = Injected(bytes, c.sender);
        server->ProcessPacket(packet);
        std::vector<std::string> left;
        for (const BufferedRPC& call : server->GetBufferedRPCs())
            left.push_back(call.name);
        EXPECT_EQ(c.left, left) << c.requested;
        EXPECT_EQ(c.errors, log.Errors()) << c.requested;
    }
}

TEST_F(NetworkManagerTests, QuitDisconnectsOnlyWhenAQuitWasRequested)
{
    StartAndConnect();
    InputManager* input = CreateObjectOfType<InputManager>();
    SetGlobalManager(kInputManagerSlot, input);
    // A third peer on its way to a server through NAT, with the outside services moved.
    NetworkManager* natClient = CreateObjectOfType<NetworkManager>();
    // This call alone turns NAT use on and creates the NAT client, which the two assertions below
    // confirm before quitting is tried.
    natClient->ConnectToNATTarget(RakNet::RakNetGUID());
    natClient->SetUseProxy(true);
    natClient->SetProxyAddress(RakNet::SystemAddress("127.0.0.1", 7));
    natClient->SetConnectionTesterAddress(RakNet::SystemAddress("127.0.0.1", 8));
    ASSERT_TRUE(natClient->GetUseNAT());
    ASSERT_NE(nullptr, natClient->GetPeer().GetNATClient());
    // No quit has been requested yet, so these calls must leave the running server and the NAT
    // setup as they are.
    server->OnApplicationQuit();
    natClient->OnApplicationQuit();
    EXPECT_EQ(NetworkManager::kServer, server->GetPeerType());
    EXPECT_TRUE(server->GetPeer().IsActive());
    EXPECT_TRUE(natClient->GetUseNAT());

    // The request is what gives the next calls their effect; OnApplicationQuit on its own is not
    // enough.
    input->RequestQuit();
    server->OnApplicationQuit();
    EXPECT_EQ(NetworkManager::kDisconnected, server->GetPeerType());
    EXPECT_FALSE(server->GetPeer().IsActive());
    EXPECT_TRUE(server->GetPlayers().empty());
    // The client is not told to quit. It notices the server's departure through its own steps.
    ASSERT_TRUE(StepUntil([&] { return client->GetPeerType() == NetworkManager::kDisconnected; }));

    natClient->OnApplicationQuit();
    EXPECT_FALSE(natClient->GetUseNAT());
    EXPECT_EQ(nullptr, natClient->GetPeer().GetNATClient());
    EXPECT_FALSE(natClient->GetUseProxy());
    // The host falls back to 0 and the port to its default, which replaces the address set above.
    // The facilitator address was not changed by this test, so its check just confirms the
    // default.
    EXPECT_EQ(RakNet::SystemAddress(0u, 10746), natClient->GetProxyAddress());
    EXPECT_EQ(RakNet::SystemAddress(0u, 10737), natClient->GetConnectionTesterAddress());
    EXPECT_EQ(RakNet::SystemAddress(0u, 50005), natClient->GetFacilitatorAddress());
}

// Only the owner of a view moves it on the server; a client's state for the server's view, or
// for another client's, is dropped.
TEST_F(NetworkManagerTests, AServerTakesAViewsStateOnlyFromItsOwner)
{
    StartAndConnect();
    NetworkManager* other = CreateObjectOfType<NetworkManager>();
    ConnectClient(*other);
    ASSERT_TRUE(StepUntil([&] { return server->GetPlayers().size() == 2; }, other));
    const RakNet::SystemAddress first = server->GetPlayers()[0].address;
    const RakNet::SystemAddress second = server->GetPlayers()[1].address;
    // The second player got batches 2 and 3 (identifiers 100 to 199).
    const uint32_t secondsID = 150;
    ASSERT_EQ(server->GetPlayers()[1].playerID, server->GetViewIDAllocator().FindOwner(NetworkViewID::Allocated(secondsID)));
    struct Case
    {
        NetworkViewID viewID;
        RakNet::SystemAddress sender;
        bool taken;
    };
    // The rows try a player on the server's view, the first player on the second's view, and the
    // real owner. The last two differ only in the sender, so the owner check alone decides between
    // them.
    const Case cases[] = {
        {NetworkViewID::Scene(1, 0), first, false},
        {NetworkViewID::Allocated(secondsID), first, false},
        {NetworkViewID::Allocated(secondsID), second, true},
    };
    for (const Case& c : cases)
    {
        // A new object for each case starts at the origin, so a refused state is recognized by a
        // position that is still zero.
        GameObject& object = MakeObject("Served");
        NetworkView view;
        // An unreliable view takes whole states without a prior initial state or change bits, so
        // one message is enough to move it.
        view.synchronization = NetworkView::kUnreliable;
        view.observedInstanceID = object.GetTransform().GetInstanceID();
        server->AddNetworkView(view, true);
        server->AssignViewID(view, c.viewID);
        RakNet::BitStream message;
        message.Write(static_cast<uint8_t>(ID_USER_PACKET_ENUM));
        c.viewID.Write(message);
        // The ten values are position 7, 8, 9, then the rotation 0, 0, 0, 1, which turns nothing,
        // then a scale of 1 on each axis.
        for (const float value : {7.0f, 8.0f, 9.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f})
            message.Write(value);
        std::vector<unsigned char> bytes(message.GetData(), message.GetData() + message.GetNumberOfBytesUsed());
        ScopedLogCapture log;
        RakNet::Packet packet = Injected(bytes, c.sender);
        server->ProcessPacket(packet);
        EXPECT_EQ(c.taken ? Vector3f(7, 8, 9) : Vector3f(0, 0, 0), object.GetTransform().GetLocalPosition()) << c.viewID.ToString();
        EXPECT_EQ(c.taken ? std::vector<std::string> {}
                          : std::vector<std::string> {"State update was received from someone else than the owner. Packet was ignored. Sender was " +
                                                      c.sender.ToString()},
            log.Errors());
        // The view ends with this turn of the loop, and the next case may use the same ID, so it
        // has to leave the manager here.
        server->RemoveNetworkView(view);
    }
}

TEST_F(NetworkManagerTests, ResetRestoresTheSettings)
{
    // Both settings are first moved away from their defaults, so the checks cannot pass unless
    // Reset writes them.
    server->SetDebugLevel(2);
    server->SetSendRate(3);
    server->Reset();
    EXPECT_EQ(0, server->GetDebugLevel());
    EXPECT_EQ(15.0f, server->GetSendRate());
}
}
