/*
 * Calls the player connection's static callbacks directly, as if peers came, went and sent
 * messages, and checks the peer list, the events, the log and the exceptions raised. The listeners
 * are plain functions that write lines to one shared list, which is emptied before each test. The
 * connection is a single instance reached through get_instance, and it is destroyed after each
 * test so that peers and subscriptions do not carry over.
 */
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Scripts/Engine/PlayerConnection.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace pc = ZizavEngine::Networking::PlayerConnection;

// Lower case without braces; the message test also subscribes with the same id in upper case and
// braces, which must match it.
constexpr const char* kSubscribedType = "8d3bb0e2-51c1-4d0e-9e4e-5b1f2d5c7a10";

// Listeners are bound as free functions and carry no state, so what they hear goes to a list they
// can all reach.
std::vector<std::string>& PeerEventsHeard()
{
    static std::vector<std::string> heard;
    return heard;
}

// The cast is unchecked, so this may only listen to message events. Null data is written as
// "null", which keeps it apart from an array of length 0.
void HearMessage(System::Object* argument)
{
    auto* args = static_cast<pc::MessageEventArgs*>(argument);
    PeerEventsHeard().push_back("message " + std::to_string(args->playerId) + " " + (args->data == nullptr ? std::string("null") : std::to_string(args->data->Length())));
}

void HearConnected(std::int32_t peer)
{
    PeerEventsHeard().push_back("connected " + std::to_string(peer));
}

void HearDisconnected(std::int32_t peer)
{
    PeerEventsHeard().push_back("disconnected " + std::to_string(peer));
}

// Copies the list in order with its duplicates, so that it can be compared with a plain vector.
std::vector<std::int32_t> PeersOf(pc::PlayerConnection* connection)
{
    std::vector<std::int32_t> peers;
    for (std::int32_t i = 0; i < connection->m_connectedPlayers->Count(); ++i)
        peers.push_back((*connection->m_connectedPlayers)[i]);
    return peers;
}

class PlayerConnectionTests : public NuboTest
{
protected:
    void SetUp() override
    {
        NuboTest::SetUp();
        PeerEventsHeard().clear();
    }
    // Destroys the hidden instance, so that each test starts with a new one.
    void TearDown() override
    {
        // get_instance makes a new instance when the last one was destroyed, so there is one to
        // destroy here even then. This runs before the base class takes the fixture down.
        DestroyObjectImmediate(Scripting::GetCachedPtrFromScriptingWrapper(pc::PlayerConnection::get_instance()), false);
        NuboTest::TearDown();
    }

    // Adds a new entry without looking for one of the same type, so two calls for one id make the
    // listener hear each message twice.
    void Subscribe(const char* messageType)
    {
        auto* subscription = plat::do2rur::New<pc::MessageTypeSubscribers>();
        subscription->m_messageTypeId = System::String::New(messageType);
        subscription->messageCallback->AddListener(ZizavEngine::Events::ZizavAction<System::Object*>::Bind<&HearMessage>());
        pc::PlayerConnection::get_instance()->m_PlayerEditorConnectionEvents->messageTypeSubscribers->Add(subscription);
    }
};

TEST_F(PlayerConnectionTests, PeersAreListedAsTheyComeAndGoAndTheEventsHearThem)
{
    pc::PlayerConnection* connection = pc::PlayerConnection::get_instance();
    EXPECT_EQ(pc::PlayerConnection::get_instance(), connection);
    EXPECT_EQ(Scripting::GetCachedPtrFromScriptingWrapper(connection)->GetHideFlags(), 61u);
    connection->m_PlayerEditorConnectionEvents->connectionEvent->AddListener(ZizavEngine::Events::ZizavAction<std::int32_t>::Bind<&HearConnected>());
    connection->m_PlayerEditorConnectionEvents->disconnectionEvent->AddListener(ZizavEngine::Events::ZizavAction<std::int32_t>::Bind<&HearDisconnected>());
    pc::PlayerConnection::ConnectedCallbackInternal(5);
    pc::PlayerConnection::ConnectedCallbackInternal(5);
    pc::PlayerConnection::ConnectedCallbackInternal(9);
    EXPECT_EQ(PeersOf(connection), (std::vector<std::int32_t> {5, 5, 9}));
    // One disconnect removes one of the two entries for peer 5, so {5, 5, 9} becomes {5, 9}, and
    // the event is raised once.
    pc::PlayerConnection::DisconnectedCallback(5);
    EXPECT_EQ(PeersOf(connection), (std::vector<std::int32_t> {5, 9}));
    EXPECT_EQ(PeerEventsHeard(), (std::vector<std::string> {"connected 5", "connected 5", "connected 9", "disconnected 5"}));

    // A destroyed instance is replaced by a new one with empty lists.
    DestroyObjectImmediate(Scripting::GetCachedPtrFromScriptingWrapper(connection), false);
    pc::PlayerConnection* fresh = pc::PlayerConnection::get_instance();
    // The old pointer is only compared here, not followed.
    EXPECT_NE(fresh, connection);
    EXPECT_TRUE(PeersOf(fresh).empty());
    EXPECT_EQ(fresh->m_PlayerEditorConnectionEvents->messageTypeSubscribers->Count(), 0);
}

TEST_F(PlayerConnectionTests, MessagesGoToTheSubscribersOfTheirTypeOnly)
{
    Subscribe(kSubscribedType);
    Subscribe("{8D3BB0E2-51C1-4D0E-9E4E-5B1F2D5C7A10}");
    // Drops whatever the setup logged, so the checks below see only what the messages cause.
    log.Clear();
    const unsigned char bytes[] = {1, 2, 3};
    System::IntPtr data;
    // The pointer refers to the local array, which must outlive the calls; the cast is needed
    // because the field is not const.
    data.m_value = const_cast<unsigned char*>(bytes);
    // The peer number is cut to its low 32 bits, so 0x100000007 is heard as 7. Both subscriptions
    // hear the message, hence two equal lines.
    pc::PlayerConnection::MessageCallbackInternal(data, 3, 0x100000007ull, System::String::New(kSubscribedType));
    // A message of size 0 comes with null bytes.
    pc::PlayerConnection::MessageCallbackInternal(data, 0, 4, System::String::New(kSubscribedType));
    EXPECT_EQ(PeerEventsHeard(), (std::vector<std::string> {"message 7 3", "message 7 3", "message 4 null", "message 4 null"}));
    EXPECT_TRUE(log.Messages().empty());

    PeerEventsHeard().clear();
    // A well-formed id that nobody subscribed to: no listener runs and the message ends in a log
    // entry, not an exception.
    pc::PlayerConnection::MessageCallbackInternal(data, 3, 4, System::String::New("00000000-0000-0000-0000-000000000001"));
    EXPECT_TRUE(PeerEventsHeard().empty());
    // One error entry through the script log, and nothing else.
    EXPECT_EQ(log.Messages(), std::vector<std::string> {"No actions found for messageId: 00000000-0000-0000-0000-000000000001"});

    const struct
    {
        // 0x80000000 is 2147483648, one more than a signed 32-bit length can hold. The buffer has
        // only 3 bytes, so the size has to be refused before anything is copied. The second row
        // has a valid size, leaving its type text as the reason for the refusal.
        std::uint64_t size;
        const char* type;
        const char* raised;
    } refusals[] = {
        {0x80000000ull, kSubscribedType, "OverflowException"},
        {1, "not a guid", "FormatException"},
    };
    for (const auto& refusal : refusals)
    {
        // Stays empty when nothing is thrown, so a call that wrongly succeeds fails the comparison
        // below.
        std::string raised;
        try
        {
            pc::PlayerConnection::MessageCallbackInternal(data, refusal.size, 4, System::String::New(refusal.type));
        }
        catch (plat::do2rur::ManagedException& e)
        {
            raised = do2rur_class_get_name(do2rur_object_get_class(e.Get()));
        }
        EXPECT_EQ(raised, refusal.raised) << refusal.type;
    }
}
}
