// Script methods served by the network manager: remote calls whose parameters include the
// network values, "OnNetworkInstantiate" with its message info, and a view that observes a
// script synchronizing through "OnSerializeNetworkView" between a server and a client.
#include "Modules/Network/NetworkScriptingClasses.h"
#include "Modules/Network/NetworkTesting.h"
#include "Modules/Network/StatePacker.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Scripts/Engine/modules/NetworkModule.h"
#include "Scripts/Engine/NuboBehaviour.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace networkscripttest
{
// InfoOf fills this by position, so the order of the members must match its initializer.
struct Info
{
    double timestamp;
    int32_t sender;
    ::NetworkViewID viewID;
};

// What the scripts saw; plain values only, the collector does not scan it.
struct Journal
{
    // Tests wait on this count or require it to stay 0, so each recording method of Receiver that
    // takes call parameters raises it.
    int hits = 0;
    int32_t value = 0;
    int32_t player = 0;
    ::NetworkViewID viewID;
    std::vector<::NetworkViewID> viewIDs;
    Info hitInfo {};
    std::vector<Info> instantiations;
    // Scripts add an entry here when their packer writes and to the next list when it reads.
    // Destroyer adds blank entries, so for it only the number of entries means something.
    std::vector<Info> writes;
    std::vector<Info> reads;
    // What the destroying script destroys (an instance ID; 0: nothing).
    int32_t doomed = 0;
    // Selects the direction in which Destroyer acts: true while a state is read, false while one
    // is written.
    bool doomedWhileReading = false;
};
// One journal serves the scripts of both managers, since server and client run in the same
// process. It outlives a test, so SetUp has to reset it.
Journal& Record()
{
    static Journal journal;
    return journal;
}

Info InfoOf(const ZizavEngine::NetworkMessageInfo& info)
{
    return {info.m_TimeStamp, info.m_Sender.index, {info.m_ViewID.levelPrefix, info.m_ViewID.id, info.m_ViewID.isSceneID}};
}

class Receiver : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Receiver, ZizavEngine::NuboBehaviour)
public:
    // The parameters before the info are taken from the stream in this order, so the remote call
    // test must write its arguments the same way. The info is not part of the arguments; it is
    // built from the call's timestamp, sender and view ID.
    void Hit(std::int32_t value, ZizavEngine::NetworkPlayer player, ZizavEngine::NetworkViewID viewID,
        plat::do2rur::Array<ZizavEngine::NetworkViewID>* viewIDs, ZizavEngine::NetworkMessageInfo info)
    {
        Journal& journal = Record();
        ++journal.hits;
        journal.value = value;
        journal.player = player.index;
        journal.viewID = {viewID.levelPrefix, viewID.id, viewID.isSceneID};
        // Elements are appended, not replaced, so comparing the whole list is meaningful only
        // after a single hit.
        for (std::int32_t i = 0; i < viewIDs->Length(); ++i)
            journal.viewIDs.push_back({(*viewIDs)[i].levelPrefix, (*viewIDs)[i].id, (*viewIDs)[i].isSceneID});
        journal.hitInfo = InfoOf(info);
    }
    DO2RUR_METHOD(Hit)
    void Wide(double) { ++Record().hits; }
    // Takes a parameter type that remote calls do not carry, as does Long. The raised count would
    // give away an invocation that should have been refused.
    DO2RUR_METHOD(Wide)
    void Long(std::int64_t) { ++Record().hits; }
    DO2RUR_METHOD(Long)
    void OnNetworkInstantiate(ZizavEngine::NetworkMessageInfo info) { Record().instantiations.push_back(InfoOf(info)); }
    DO2RUR_END
};

// Packs its speed through the packer its stream wraps.
class Synced : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Synced, ZizavEngine::NuboBehaviour)
public:
    void OnSerializeNetworkView(ZizavEngine::BitStream* stream, ZizavEngine::NetworkMessageInfo info)
    {
        // Gives the packer created by BuildStateMessage or ReceiveState for this call. Once the
        // call is over the stream is released and the same lookup gives null.
        StatePacker* packer = ScriptBitStreamPacker(stream);
        if (packer == nullptr)
            plat::do2rur::RaiseNullReference();
        (packer->IsReading() ? Record().reads : Record().writes).push_back(InfoOf(info));
        // The same line works both ways: writing sends the field, reading overwrites it with the
        // received value.
        packer->Serialize(speed, 0.0f);
        // Deliberately keeps the stream beyond the call so that a test can check it has been cut
        // off from the packer.
        kept = stream;
    }
    DO2RUR_FIELD(Public, float, speed)
    DO2RUR_FIELD(Public, ZizavEngine::BitStream*, kept)
    DO2RUR_END
};

// Packs a value, then destroys the object the journal names, as a script may.
class Destroyer : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Destroyer, ZizavEngine::NuboBehaviour)
public:
    void OnSerializeNetworkView(ZizavEngine::BitStream* stream, ZizavEngine::NetworkMessageInfo)
    {
        StatePacker* packer = ScriptBitStreamPacker(stream);
        if (packer == nullptr)
            plat::do2rur::RaiseNullReference();
        // The value is packed before the object is destroyed, so the manager comes back with a
        // filled packer and must still notice that the view is gone.
        packer->Serialize(speed, 0.0f);
        (packer->IsReading() ? Record().reads : Record().writes).push_back({});
        // Both ends run this script and share the journal, so without this test the wrong end
        // could carry out the destruction.
        if (packer->IsReading() != Record().doomedWhileReading)
            return;
        // The ID is cleared before it is used, so the destruction happens once however many passes
        // follow. An ID of 0 leaves the later passes with nothing to do.
        const int32_t doomed = std::exchange(Record().doomed, 0);
        if (doomed != 0)
            DestroyObjectImmediate(::Object::IDToPointer(doomed));
    }
    DO2RUR_FIELD(Public, float, speed)
    DO2RUR_END
};

// Destroys its own game object when it is instantiated over the network.
class Vanisher : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Vanisher, ZizavEngine::NuboBehaviour)
public:
    void OnNetworkInstantiate(ZizavEngine::NetworkMessageInfo)
    {
        ::NuboBehaviour* self = static_cast<::NuboBehaviour*>(GetCachedPtr());
        // Takes this script's own component along with the game object, so nothing may use self
        // after this line.
        DestroyObjectImmediate(self->GetGameObjectPtr());
    }
    DO2RUR_METHOD(OnNetworkInstantiate)
    DO2RUR_END
};

// The assembly name here and the names in the definitions below have to agree with those AddScript
// sets, as the script class is looked up by them.
DO2RUR_ASSEMBLY(RegisterNetworkScriptTests, "NetworkScriptTests.dll")
{
    a.Reg<Receiver>().Reg<Synced>().Reg<Destroyer>().Reg<Vanisher>();
}
}

DO2RUR_DEFINE(networkscripttest::Receiver, "NetworkScriptTests.dll", "NetworkScriptTests", "Receiver")
DO2RUR_DEFINE(networkscripttest::Synced, "NetworkScriptTests.dll", "NetworkScriptTests", "Synced")
DO2RUR_DEFINE(networkscripttest::Destroyer, "NetworkScriptTests.dll", "NetworkScriptTests", "Destroyer")
DO2RUR_DEFINE(networkscripttest::Vanisher, "NetworkScriptTests.dll", "NetworkScriptTests", "Vanisher")

namespace
{
using networkscripttest::Record;

// Runs a server and a client manager side by side in one process, connected over loopback. Tests
// can therefore inspect both ends directly and compare times taken from one clock.
class NetworkScriptTests : public NetworkTests
{
protected:
    void SetUp() override
    {
        NetworkTests::SetUp();
        RegisterZizavEngineNetworkModule();
        networkscripttest::RegisterNetworkScriptTests();
        // Drops whatever the previous test recorded, including an object ID still marked for
        // destruction.
        Record() = networkscripttest::Journal();
        SetGlobalManager(kTimeManagerSlot, CreateObjectOfType<TimeManager>());
        server = CreateObjectOfType<NetworkManager>();
        client = CreateObjectOfType<NetworkManager>();
    }
    // Drives both managers until the condition holds or two seconds have passed. The condition is
    // checked first, so one that already holds costs no update, and a false result means time ran
    // out.
    bool StepUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // Both ends are stepped in every round, since a message needs its sender and its
            // receiver to make progress.
            server->PerFrameUpdate();
            client->PerFrameUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The ASSERT macros require a void function, and a failing one leaves only this helper, not
    // the test that called it.
    void StartAndConnect()
    {
        ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
        // The port is asked from the server, so the tests do not depend on a fixed number.
        ASSERT_EQ(0, client->Connect("127.0.0.1", server->GetPort()));
        // The two ends finish connecting at different moments. Waiting for both makes sure the
        // server already lists a player when a test sends something.
        ASSERT_TRUE(StepUntil([&] { return client->GetPeerType() == NetworkManager::kClient && server->GetPlayers().size() == 1; }));
    }

    // The class name must be one registered in RegisterNetworkScriptTests. The script asset gets
    // its names before it is loaded, and the component belongs to the game object before the
    // script is set on it.
    NuboBehaviour& AddScript(GameObject& gameObject, const char* className)
    {
        NuboScript* script = CreateObjectOfType<NuboScript>();
        script->SetNames("NetworkScriptTests.dll", "NetworkScriptTests", className);
        script->OnLoaded(0);
        NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
        gameObject.AddComponentInternal(behaviour);
        behaviour->SetScript(PPtr<NuboScript>(script), nullptr);
        behaviour->OnLoaded(4);
        return *behaviour;
    }

    // The cast is unchecked, so T must be the class whose name was given to AddScript. A missing
    // instance stays null, which callers test for.
    template<class T>
    static T* InstanceOf(NuboBehaviour& behaviour)
    {
        return static_cast<T*>(behaviour.GetInstance());
    }

    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
};

TEST_F(NetworkScriptTests, TheEngineValuesHaveTheScriptLayouts)
{
    const NetworkScriptingClasses& classes = GetNetworkScriptingClasses();
    ASSERT_NE(nullptr, classes.networkPlayer);
    ASSERT_NE(nullptr, classes.networkViewID);
    ASSERT_NE(nullptr, classes.networkMessageInfo);
    ASSERT_NE(nullptr, classes.bitStream);
    // The reported instance size includes the header of a boxed object, which the plain C++ struct
    // lacks. With a 16-byte header, a reported 40 would match a struct of 24.
    const auto valueSize = [](ScriptingClassPtr klass) {
        return static_cast<size_t>(scripting_class_instance_size(klass)) - plat::do2rur::layout::kBoxDataOffset;
    };
    EXPECT_EQ(sizeof(NetworkPlayerValue), valueSize(classes.networkPlayer));
    EXPECT_EQ(sizeof(::NetworkViewID), valueSize(classes.networkViewID));
    EXPECT_EQ(sizeof(NetworkMessageInfoValue), valueSize(classes.networkMessageInfo));
    ScriptingFieldPtr sender = scripting_class_get_field_from_name(classes.networkMessageInfo, "m_Sender");
    ScriptingFieldPtr viewID = scripting_class_get_field_from_name(classes.networkMessageInfo, "m_ViewID");
    ASSERT_NE(nullptr, sender);
    ASSERT_NE(nullptr, viewID);
    // Equal sizes would not reveal two members that changed places, so the offsets are compared
    // too. Field offsets also count from the start of the boxed object and need the same
    // subtraction.
    EXPECT_EQ(offsetof(NetworkMessageInfoValue, sender), scripting_field_get_offset(sender) - plat::do2rur::layout::kBoxDataOffset);
    EXPECT_EQ(offsetof(NetworkMessageInfoValue, viewID), scripting_field_get_offset(viewID) - plat::do2rur::layout::kBoxDataOffset);
}

TEST_F(NetworkScriptTests, ARemoteCallFillsTheNetworkParametersOfAScriptMethod)
{
    StartAndConnect();
    NuboBehaviour& behaviour = AddScript(MakeObject("Target"), "Receiver");
    ScriptingMethodPtr hit = FindMethodByName(behaviour.GetScriptClass(), "Hit");
    ASSERT_NE(nullptr, hit);
    // The handler captures by reference, which works because the connection is stepped only while
    // this test's locals are alive.
    client->RegisterRPC("Hit", [&](RakNet::BitStream& parameters, const ReceivedRPC& call) {
        client->InvokeFromStream(behaviour, hit, parameters, call.timestamp, call.sender, call.viewID);
    });

    const std::vector<::NetworkViewID> carried = {::NetworkViewID::Scene(7, 1), ::NetworkViewID::Allocated(9)};
    RakNet::BitStream arguments;
    // From here the arguments follow the parameters of Hit: value 42, player index 3, one view ID,
    // then the array.
    arguments.Write(static_cast<int32_t>(42));
    arguments.Write(static_cast<int32_t>(3));
    ::NetworkViewID::Scene(12, 2).Write(arguments);
    // An array is its element count, here 2, followed by the elements as raw bytes. That depends
    // on the C++ and script layouts being equal, which the layout test above checks.
    arguments.Write(static_cast<uint32_t>(carried.size()));
    arguments.WriteBytes(carried.data(), carried.size() * sizeof(::NetworkViewID));
    // The two readings bracket the send, so the timestamp the script sees must lie between them.
    // They are in milliseconds and the script gets seconds, hence the division by 1000.
    const uint64_t before = RakNet::GetTimeMS();
    ASSERT_TRUE(server->SendRPC("Hit", 0, ::NetworkViewID::Allocated(5), 0, arguments));
    const uint64_t after = RakNet::GetTimeMS();
    ASSERT_TRUE(StepUntil([] { return Record().hits == 1; }));

    const networkscripttest::Journal& journal = Record();
    EXPECT_EQ(42, journal.value);
    EXPECT_EQ(3, journal.player);
    EXPECT_EQ(::NetworkViewID::Scene(12, 2), journal.viewID);
    EXPECT_EQ(carried, journal.viewIDs);
    EXPECT_GE(journal.hitInfo.timestamp, static_cast<double>(before) / 1000.0);
    EXPECT_LE(journal.hitInfo.timestamp, static_cast<double>(after) / 1000.0);
    // The client lists one player, the server, so that entry's ID is what the script must see as
    // the sender.
    ASSERT_EQ(1u, client->GetPlayers().size());
    EXPECT_EQ(client->GetPlayers()[0].playerID, journal.hitInfo.sender);
    EXPECT_EQ(::NetworkViewID::Allocated(5), journal.hitInfo.viewID);
}

TEST_F(NetworkScriptTests, AMethodWithAParameterThatIsNotCarriedIsNeverInvoked)
{
    NuboBehaviour& behaviour = AddScript(MakeObject("Target"), "Receiver");
    for (const char* name : {"Wide", "Long"})
    {
        ScriptingMethodPtr method = FindMethodByName(behaviour.GetScriptClass(), name);
        ASSERT_NE(nullptr, method);
        RakNet::BitStream parameters;
        // Two 32-bit values make 8 bytes, enough for a double or a 64-bit integer. The refusal
        // must therefore come from the parameter type and not from a stream that is too short.
        parameters.Write(static_cast<uint32_t>(1));
        parameters.Write(static_cast<uint32_t>(2));
        // Created anew for each method, so the expected error is compared against the messages of
        // that one call.
        ScopedLogCapture log;
        EXPECT_FALSE(server->InvokeFromStream(behaviour, method, parameters, 0, RakNet::SystemAddress(), ::NetworkViewID()));
        EXPECT_EQ(std::vector<std::string> {std::string("Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '") +
                                            name + "' of 'Receiver'."},
            log.Errors());
    }
    EXPECT_EQ(0, Record().hits);
}

TEST_F(NetworkScriptTests, OnNetworkInstantiateSeesWhoInstantiatedAndWhen)
{
    constexpr GUID kGUID {{5, 6, 7, 8}};
    GameObject& prefab = MakeObject("Beacon");
    AddComponentOf<NetworkViewComponent>(prefab).SetObserved(&prefab.GetTransform());
    AddScript(prefab, "Receiver");
    // Both managers must know the prefab under the same GUID, because an instantiation made by one
    // has to be repeated by the other.
    for (NetworkManager* manager : {server, client})
        manager->SetAssetToPrefab(kGUID, &prefab);
    StartAndConnect();

    const uint64_t before = RakNet::GetTimeMS();
    // The prefab's own Receiver adds no entry; only the clones made by this call are told about
    // the instantiation.
    ASSERT_NE(nullptr, client->Instantiate(prefab, Vector3f(1, 0, 0), Quaternionf(0, 0, 0, 1), 0));
    const uint64_t after = RakNet::GetTimeMS();
    ASSERT_TRUE(StepUntil([] { return Record().instantiations.size() == 2; }));

    // The client's own clone first, then the server's: both name the client as the sender.
    const int clientID = client->GetPlayerID();
    ASSERT_NE(-1, clientID);
    for (const networkscripttest::Info& info : Record().instantiations)
    {
        EXPECT_EQ(clientID, info.sender);
        EXPECT_GE(info.timestamp, static_cast<double>(before) / 1000.0);
        EXPECT_LE(info.timestamp, static_cast<double>(after) / 1000.0);
        EXPECT_TRUE(info.viewID.IsNone());
    }
}

// The clone's own script destroys it while "OnNetworkInstantiate" goes round its hierarchy:
// the scripts after it are not reached and no clone is answered.
TEST_F(NetworkScriptTests, AnInstantiatedObjectThatDestroysItselfEndsTheDelivery)
{
    constexpr GUID kGUID {{9, 6, 7, 8}};
    GameObject& prefab = MakeObject("Vanishing");
    AddComponentOf<NetworkViewComponent>(prefab).SetObserved(&prefab.GetTransform());
    // The order of the scripts matters: Vanisher comes before the Receiver on the same object and
    // the one on the child, so either entry would show that delivery went on.
    AddScript(prefab, "Vanisher");
    AddScript(prefab, "Receiver");
    GameObject& child = MakeObject("Child");
    child.GetTransform().SetParent(&prefab.GetTransform());
    AddScript(child, "Receiver");
    for (NetworkManager* manager : {server, client})
        manager->SetAssetToPrefab(kGUID, &prefab);
    StartAndConnect();

    EXPECT_EQ(nullptr, client->Instantiate(prefab, Vector3f(1, 0, 0), Quaternionf(0, 0, 0, 1), 0));
    // An event that must not happen cannot be waited for, so the managers are simply run for 200
    // ms, well inside the two-second limit of StepUntil.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    StepUntil([&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_TRUE(Record().instantiations.empty());
}

TEST_F(NetworkScriptTests, AViewObservingAScriptSynchronizesItsPackedState)
{
    StartAndConnect();
    NuboBehaviour& servedScript = AddScript(MakeObject("Served"), "Synced");
    NuboBehaviour& mirroredScript = AddScript(MakeObject("Mirrored"), "Synced");
    networkscripttest::Synced* served = InstanceOf<networkscripttest::Synced>(servedScript);
    networkscripttest::Synced* mirrored = InstanceOf<networkscripttest::Synced>(mirroredScript);
    ASSERT_NE(nullptr, served);
    ASSERT_NE(nullptr, mirrored);
    // The views are plain locals here, not components, so the managers hold pointers to the stack
    // until the views are removed at the end.
    NetworkView servedView;
    servedView.observedInstanceID = servedScript.GetInstanceID();
    NetworkView mirroredView;
    mirroredView.observedInstanceID = mirroredScript.GetInstanceID();
    server->AddNetworkView(servedView, true);
    client->AddNetworkView(mirroredView, true);
    // Both ends use the same scene ID; that is how the client finds its view for an arriving
    // state.
    server->AssignViewID(servedView, ::NetworkViewID::Scene(3, 0));
    client->AssignViewID(mirroredView, ::NetworkViewID::Scene(3, 0));

    // Set before the first step, so 2.5 arrives with the initial state and 4.0 below has to come
    // through a later update. Both are exact in binary, which makes the comparison with ==
    // reliable.
    served->speed = 2.5f;
    ASSERT_TRUE(StepUntil([&] { return mirrored->speed == 2.5f; }));
    served->speed = 4.0f;
    ASSERT_TRUE(StepUntil([&] { return mirrored->speed == 4.0f; }));
    // Under delta compression the ends must hold identical references, or the next delta would be
    // resolved against the wrong bytes.
    EXPECT_EQ(servedView.lastState, mirroredView.lastState);

    const networkscripttest::Journal& journal = Record();
    ASSERT_FALSE(journal.writes.empty());
    ASSERT_FALSE(journal.reads.empty());
    for (const networkscripttest::Info& info : journal.writes)
    {
        EXPECT_EQ(-1.0, info.timestamp);
        EXPECT_EQ(-1, info.sender);
        EXPECT_EQ(::NetworkViewID::Scene(3, 0), info.viewID);
    }
    for (const networkscripttest::Info& info : journal.reads)
    {
        // The reading side gets the time stamped into the message, in contrast to the -1 that
        // writers see.
        EXPECT_GT(info.timestamp, 0.0);
        EXPECT_EQ(client->GetPlayers()[0].playerID, info.sender);
        EXPECT_EQ(::NetworkViewID::Scene(3, 0), info.viewID);
    }
    // A stream kept past its call no longer reaches a packer.
    ASSERT_NE(nullptr, served->kept);
    EXPECT_EQ(nullptr, ScriptBitStreamPacker(served->kept));
    // Must happen before the locals go out of scope, or the managers would keep pointers to dead
    // views.
    server->RemoveNetworkView(servedView);
    client->RemoveNetworkView(mirroredView);
}

// A script packing or unpacking a view's state may destroy that view or one whose turn is still
// to come in the same pass; the manager touches neither afterwards.
enum class Doomed
{
    // The server's view destroys itself while its state is packed, so SendState must stop before
    // sending or storing anything for it.
    OwnViewWhileSending,
    // The view being packed survives, but one linked after it disappears before the pass reaches
    // it.
    LaterViewWhileSending,
    // The client's view destroys itself while an arriving state is unpacked, so ReceiveState must
    // not store the new reference in it.
    OwnViewWhileReceiving,
};

class DestroyingScriptTests : public NetworkScriptTests, public ::testing::WithParamInterface<Doomed>
{
};

TEST_P(DestroyingScriptTests, EndsOnlyTheDestroyedViewsTurn)
{
    StartAndConnect();
    const Doomed doomed = GetParam();
    const bool receiving = doomed == Doomed::OwnViewWhileReceiving;
    // The server sends in these tests, so the client does the destroying only in the receiving
    // case.
    NetworkManager* destroying = receiving ? client : server;
    NetworkManager* other = receiving ? server : client;
    const ::NetworkViewID viewID = ::NetworkViewID::Scene(4, 0);

    GameObject& object = MakeObject("Doomed");
    NetworkViewComponent& view = AddComponentOf<NetworkViewComponent>(object);
    view.SetObserved(&AddScript(object, "Destroyer"));
    // Linked before the second view, which puts that one behind it in the list and makes it the
    // later turn of the same pass.
    view.LinkTo(*destroying);
    destroying->AssignViewID(view.GetView(), viewID);
    GameObject& later = MakeObject("Later");
    NetworkViewComponent& laterView = AddComponentOf<NetworkViewComponent>(later);
    laterView.SetObserved(&later.GetTransform());
    laterView.LinkTo(*destroying);
    destroying->AssignViewID(laterView.GetView(), ::NetworkViewID::Scene(5, 0));

    GameObject& mirror = MakeObject("Mirror");
    NetworkViewComponent& mirrorView = AddComponentOf<NetworkViewComponent>(mirror);
    // The mirror runs Destroyer too, so both ends pack the same single value and the message
    // layouts agree.
    mirrorView.SetObserved(&AddScript(mirror, "Destroyer"));
    mirrorView.LinkTo(*other);
    other->AssignViewID(mirrorView.GetView(), viewID);

    // The script is told an instance ID, which can still be looked up after the object is gone;
    // the loop below waits for that lookup to give null.
    const int32_t doomedID = doomed == Doomed::LaterViewWhileSending ? laterView.GetInstanceID() : view.GetInstanceID();
    Record().doomed = doomedID;
    Record().doomedWhileReading = receiving;
    // The far side's view of a destroyed one is reported missing.
    ScopedLogCapture log;
    ASSERT_TRUE(StepUntil([&] { return Object::IDToPointer(doomedID) == nullptr; }));
    // The passes go on with what is left: a sending view that was spared keeps packing.
    const size_t writes = Record().writes.size();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    StepUntil([&] { return std::chrono::steady_clock::now() > until; });
    // If the sending view destroyed itself, no script is left to write and the count must stand
    // still. In the other two cases a sender survives, either the spared view or the server's
    // mirror, and the count must grow.
    EXPECT_EQ(doomed != Doomed::OwnViewWhileSending, Record().writes.size() > writes);
}

INSTANTIATE_TEST_SUITE_P(Views, DestroyingScriptTests,
    ::testing::Values(Doomed::OwnViewWhileSending, Doomed::LaterViewWhileSending, Doomed::OwnViewWhileReceiving));
}
