/*
 * Runs the network managers and master server interfaces against RakNet's local servers on the
 * loopback: master server, connection tester, proxy and NAT facilitator. The fixtures build on
 * MasterServerTests, whose StepUntil gives the parties their turns on the test's own thread until
 * a condition holds or time runs out; derived fixtures step their extra server from inside that
 * condition. Script messages gather in a recorder and log lines in ScopedLogCapture. Several tests
 * skip the network and hand a made-up packet straight to ProcessPacket.
 */
#include "Modules/Network/ConnectionTester.h"
#include "Modules/Network/NetworkTesting.h"
#include "Modules/Network/Ping.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/LightweightDatabase.h"
#include "Platform/RakNet/LocalServers.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

namespace
{
// Whether the machine has an address the registration can list.
bool HasListableAddress()
{
    ifaddrs* list = nullptr;
    // A failed query counts as having no address, and leaves no list to free.
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    // An interface can come without an address, so the null check has to precede the family check.
    // The loopback constant is in host order and s_addr in network order, hence htonl. Only IPv4
    // addresses on interfaces that are up count.
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET && (entry->ifa_flags & IFF_UP) != 0 &&
            reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr != htonl(INADDR_LOOPBACK))
            found = true;
    freeifaddrs(list);
    return found;
}

// One server manager and two master server interfaces that share a local master server: host
// registers games, browser queries them. Only server and host sit in the global manager slots;
// browser and player are reached through these pointers alone.
class MasterServerTests : public NetworkTests
{
protected:
    void SetUp() override
    {
        NetworkTests::SetUp();
        recorder = &AddComponentOf<NetworkRecorder>(MakeObject("Listener"));
        SetGlobalManager(kTimeManagerSlot, CreateObjectOfType<TimeManager>());
        server = CreateObjectOfType<NetworkManager>();
        SetGlobalManager(kNetworkManagerSlot, server);
        host = CreateObjectOfType<MasterServerInterface>();
        SetGlobalManager(kMasterServerInterfaceSlot, host);
        browser = CreateObjectOfType<MasterServerInterface>();
        // Start has to come before GetPort, since both interfaces are pointed at the port the
        // server ended up with.
        ASSERT_TRUE(master.Start("127.0.0.1"));
        const RakNet::SystemAddress address("127.0.0.1", master.GetPort());
        host->SetMasterServerAddress(address);
        browser->SetMasterServerAddress(address);
    }

    // Answers true as soon as done() holds, without a step if it holds already, and false once the
    // time is up. Called with a condition that is always false it becomes a fixed wait, which the
    // tests use to show that something does not happen.
    bool StepUntil(const std::function<bool()>& done, int seconds = 3)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done())
        {
            // The clock is read only after done() has failed, so a condition met in the last round
            // still counts. The steady clock keeps the limit right when the system time is
            // changed.
            if (std::chrono::steady_clock::now() > end)
                return false;
            master.Step();
            server->PerFrameUpdate();
            host->PerFrameUpdate();
            browser->PerFrameUpdate();
            if (player != nullptr)
                player->PerFrameUpdate();
            // Gives the sockets time to deliver between rounds and keeps the loop from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Counts whole-line matches since the recorder was last cleared, so an earlier event of the
    // same kind in a test is included.
    int Events(const std::string& line) const { return static_cast<int>(std::count(recorder->received.begin(), recorder->received.end(), line)); }

    // A packet as it comes from the master server.
    void Inject(MasterServerInterface& to, const RakNet::BitStream& message)
    {
        // The packet only points into this copy, which therefore has to live until ProcessPacket
        // returns.
        std::vector<unsigned char> bytes(message.GetData(), message.GetData() + message.GetNumberOfBytesUsed());
        RakNet::Packet packet;
        packet.data = bytes.data();
        packet.length = static_cast<unsigned int>(bytes.size());
        packet.systemAddress = RakNet::SystemAddress("127.0.0.1", 9);
        to.ProcessPacket(packet);
    }

    RakNet::LocalMasterServer master;
    NetworkRecorder* recorder = nullptr;
    NetworkManager* server = nullptr;
    // Null until a test needs a second manager. StepUntil checks it in each round, so it joins the
    // stepping once set.
    NetworkManager* player = nullptr;
    MasterServerInterface* host = nullptr;
    MasterServerInterface* browser = nullptr;
};

TEST_F(MasterServerTests, AServerRegistersRefreshesAndIsListedUntilItUnregisters)
{
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    host->RegisterHost("cobble-race", "Garage cup", "two laps");
    // The manager's peer first connects to the master server; the registration follows.
    EXPECT_EQ(0, master.GetRowUpdates());
    // The row ID stays -1 until the master server has answered, so this waits for the whole round
    // trip and not just for the sending.
    ASSERT_TRUE(StepUntil([&] { return host->GetRowID() != -1; }));
    EXPECT_EQ(1, master.GetRowUpdates());
    EXPECT_TRUE(host->IsRegistered());
    EXPECT_EQ(1, Events("OnMasterServerEvent 3"));
    // The two addresses being equal shows that updates travel over the server's own peer, not over
    // a second one.
    EXPECT_EQ(&server->GetPeer(), host->GetUpdateClient().GetPeer());

    browser->QueryHostList("cobble-race");
    ASSERT_TRUE(StepUntil([&] { return Events("OnMasterServerEvent 4") == 1; }));
    if (HasListableAddress())
    {
        ASSERT_EQ(1u, browser->GetHostList().size());
        const HostData& listed = browser->GetHostList()[0];
        EXPECT_EQ("cobble-race", listed.gameType);
        EXPECT_EQ("Garage cup", listed.gameName);
        EXPECT_EQ("two laps", listed.comment);
        // The server counts itself: with no client yet it reports 1 connected, and the 4
        // connections passed to InitializeServer plus the server give a limit of 5.
        EXPECT_EQ(1, listed.connectedPlayers);
        EXPECT_EQ(5, listed.playerLimit);
        EXPECT_EQ(server->GetPort(), listed.port);
        EXPECT_FALSE(listed.passwordProtected);
        EXPECT_FALSE(listed.IP.empty());
        // The loopback address is left out of the list, although this test runs entirely over it.
        EXPECT_EQ(listed.IP.end(), std::find(listed.IP.begin(), listed.IP.end(), "127.0.0.1"));
    }
    else
    {
        // With no address to list the reply still arrives and raises its event, but it brings no
        // host.
        EXPECT_TRUE(browser->GetHostList().empty());
    }

    // Nothing changed: no update (an empty address list always counts as changed). A joining
    // player changes the count: the refresh sends it.
    if (HasListableAddress())
    {
        host->SendHostUpdate();
        // Steps for the full second, so that an unwanted update would have time to reach the
        // master server and be counted.
        StepUntil([] { return false; }, 1);
        EXPECT_EQ(1, master.GetRowUpdates());
    }
    // The default rate is 10, longer than the 3 seconds StepUntil allows; at 1 the refresh falls
    // due within the wait.
    host->SetUpdateRate(1);
    player = CreateObjectOfType<NetworkManager>();
    ASSERT_EQ(0, player->Connect("127.0.0.1", server->GetPort()));
    ASSERT_TRUE(StepUntil([&] { return master.GetRowUpdates() >= 2 && player->GetPeerType() == NetworkManager::kClient; }));
    // The second update may have left before the player was counted, so the cell itself is
    // awaited: 2 is the server plus one client.
    ASSERT_TRUE(StepUntil([&] {
        const RakNet::DataStructures::Table* rows = master.FindTable("cobble-race");
        return rows->rows[0].cells[rows->ColumnIndex("Connected players")].numeric == 2.0;
    }));
    const RakNet::DataStructures::Table* table = master.FindTable("cobble-race");
    ASSERT_NE(nullptr, table);
    ASSERT_EQ(1u, table->rows.size());
    EXPECT_EQ(2.0, table->rows[0].cells[table->ColumnIndex("Connected players")].numeric);

    host->UnregisterHost();
    // Reads the table through the pointer taken above, so this relies on the master server keeping
    // the table when its last row goes.
    ASSERT_TRUE(StepUntil([&] { return table->rows.empty(); }));
    EXPECT_FALSE(host->IsRegistered());
    EXPECT_EQ(-1, host->GetRowID());
    // The server's update client left its peer: a host update now sends nothing.
    EXPECT_EQ(nullptr, host->GetUpdateClient().GetPeer());
    // How many refreshes went out before this point depends on timing, so the count is taken now
    // and compared, not given as a fixed number.
    const int updates = master.GetRowUpdates();
    host->SendHostUpdate();
    StepUntil([] { return false; }, 1);
    EXPECT_EQ(updates, master.GetRowUpdates());
    player->Disconnect(0, true);
}

TEST_F(MasterServerTests, RegisteringTwiceWithinTwoSecondsSendsOneUpdate)
{
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    host->RegisterHost("cobble-race", "Garage cup", "");
    // The first registration has to be complete, or the second call would meet one still under way
    // and test something else.
    ASSERT_TRUE(StepUntil([&] { return host->GetRowID() != -1; }));
    host->RegisterHost("cobble-race", "Garage cup", "");
    // One second stays inside the two-second window while leaving a second update time to show up.
    StepUntil([] { return false; }, 1);
    EXPECT_EQ(1, master.GetRowUpdates());
}

TEST_F(MasterServerTests, AOneCharacterGameNameIsRegisteredButNotRefreshed)
{
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    host->RegisterHost("cobble-race", "G", "");
    ASSERT_TRUE(StepUntil([&] { return host->GetRowID() != -1; }));
    EXPECT_EQ(1, master.GetRowUpdates());
    // A joining player changes the count, and the refresh is due every second.
    host->SetUpdateRate(1);
    player = CreateObjectOfType<NetworkManager>();
    ASSERT_EQ(0, player->Connect("127.0.0.1", server->GetPort()));
    ASSERT_TRUE(StepUntil([&] { return player->GetPeerType() == NetworkManager::kClient; }));
    // Two seconds at a rate of 1 cover at least one due refresh. The connected count went from 1
    // to 2 meanwhile, so an unchanged update count is due to the short name and not to unchanged
    // data.
    StepUntil([] { return false; }, 2);
    EXPECT_EQ(1, master.GetRowUpdates());
    player->Disconnect(0, true);
}

// The server is never started here, yet the first two cases report the empty type and the empty
// name. This fixes the order of the checks: type, then name, then whether a server runs.
TEST_F(MasterServerTests, ARegistrationWithoutTypeNameOrServerIsRefused)
{
    struct Case
    {
        const char* type;
        const char* name;
        const char* error;
        const char* event;
    };
    const Case cases[] = {
        {"", "Garage cup", "Empty game type given during host registration, aborting", "OnMasterServerEvent 0"},
        {"cobble-race", "", "Empty game name given during host registration, aborting", "OnMasterServerEvent 1"},
        {"cobble-race", "Garage cup", "It's not possible to register a host until it is running.", "OnMasterServerEvent 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        // Each case compares the full list of events, so what the previous case left has to go
        // first.
        recorder->received.clear();
        ScopedLogCapture log;
        host->RegisterHost(c.type, c.name, "");
        EXPECT_EQ(std::vector<std::string> {c.error}, log.Errors());
        EXPECT_EQ(std::vector<std::string> {c.event}, recorder->received);
        EXPECT_FALSE(host->IsRegistered());
    }
    ScopedLogCapture log;
    browser->QueryHostList("");
    EXPECT_EQ(std::vector<std::string> {"Empty game type given in QueryHostList(), aborting query."}, log.Errors());
}

// Feeds the browser a hand-made reply with four rows: two good addresses, an address block of a
// wrong size, a port of 0, and an address that fills its slot. Only the row without a port is
// dropped, so three hosts remain, in row order.
TEST_F(MasterServerTests, HostListRowsAreCheckedOneByOne)
{
    using RakNet::DataStructures::Cell;
    RakNet::DataStructures::Table table;
    // The reader goes by position, so the types have to sit at the right index: text at 5, 11 and
    // 12, raw bytes at 9, numbers elsewhere.
    for (int i = 0; i < 13; ++i)
        table.columns.push_back({"c" + std::to_string(i), i == 5 || i == 11 || i == 12 ? RakNet::DataStructures::STRING
                                                          : i == 9                     ? RakNet::DataStructures::BINARY
                                                                                       : RakNet::DataStructures::NUMERIC});
    // Row IDs count up from 1. Cells 0 to 3 and 11 stay unset, so the reader also has to cope with
    // empty cells.
    auto row = [&](const std::string& name, const std::string& block, double port) {
        RakNet::DataStructures::Table::Row entry {static_cast<uint32_t>(table.rows.size() + 1), std::vector<Cell>(13)};
        entry.cells[4].Set(1.0);
        entry.cells[5].Set(name);
        entry.cells[6].Set(2.0);
        entry.cells[7].Set(8.0);
        entry.cells[8].Set(1.0);
        entry.cells[9].Set(block);
        entry.cells[10].Set(port);
        entry.cells[12].Set(std::string("hi"));
        table.rows.push_back(entry);
    };
    // Addresses lie in slots of 16 bytes padded with zeros. Two slots make 32 bytes: the 8
    // characters of the first address start at 0, the 11 of the second at 16.
    std::string two(32, '\0');
    std::memcpy(two.data(), "10.0.0.1", 8);
    std::memcpy(two.data() + 16, "192.168.1.2", 11);
    // Sixteen characters leave no room for a closing zero, so the reader has to stop at the end of
    // the slot. The expected address is exactly these 16 characters.
    std::string full(16, 'x');
    row("Two addresses", two, 25000);
    // Twenty bytes are one slot and a quarter, so the block cannot be split into addresses.
    row("Twenty bytes", std::string(20, '1'), 25001);
    row("No port", two, 0);
    row("Full slot", full, 25002);
    RakNet::BitStream message;
    message.Write(static_cast<uint8_t>(ID_DATABASE_QUERY_REPLY));
    table.Serialize(message);
    ScopedLogCapture log;
    Inject(*browser, message);
    // Both lines come from the 20-byte row. The row with port 0 is dropped without a log line.
    EXPECT_EQ((std::vector<std::string> {"Malformed data inside IP information packet. Size was 20.000000",
                  "Received malformed data in the host list from the master server\n"}),
        log.Errors());
    const std::vector<HostData>& hosts = browser->GetHostList();
    ASSERT_EQ(3u, hosts.size());
    EXPECT_EQ((std::vector<std::string> {"10.0.0.1", "192.168.1.2"}), hosts[0].IP);
    EXPECT_EQ(1, hosts[0].useNat);
    EXPECT_EQ(8, hosts[0].playerLimit);
    EXPECT_TRUE(hosts[0].passwordProtected);
    EXPECT_EQ("hi", hosts[0].comment);
    // A malformed block costs the host its addresses but not its place in the list.
    EXPECT_TRUE(hosts[1].IP.empty());
    EXPECT_EQ(std::vector<std::string> {std::string(16, 'x')}, hosts[2].IP);
    // The event comes once for the reply, not once for each row.
    EXPECT_EQ(std::vector<std::string> {"OnMasterServerEvent 4"}, recorder->received);

    // A table that cannot be read empties the list and still reports it.
    RakNet::BitStream broken;
    broken.Write(static_cast<uint8_t>(ID_DATABASE_QUERY_REPLY));
    // The message ends after these two bytes, too short to hold a table.
    broken.Write(static_cast<uint16_t>(40));
    Inject(*browser, broken);
    EXPECT_TRUE(browser->GetHostList().empty());
    // The recorder was not cleared, so this is the event from the first reply plus one for the
    // broken reply.
    EXPECT_EQ(2, Events("OnMasterServerEvent 4"));
}

TEST_F(MasterServerTests, OtherMasterServerMessagesAreReportedAndLyingLengthsIgnored)
{
    // Writes the stated length and the body independently, so a message can claim more text than
    // it carries.
    auto text = [](uint32_t length, const std::string& body) {
        RakNet::BitStream message;
        message.Write(static_cast<uint8_t>(202));
        message.Write(length);
        message.WriteBytes(body.data(), body.size());
        return message;
    };
    auto single = [](uint8_t identifier) {
        RakNet::BitStream message;
        message.Write(identifier);
        return message;
    };
    ScopedLogCapture log;
    Inject(*browser, text(5, "hello"));
    // Claims 5000 bytes and carries 5. The message has to be dropped without reading past its end.
    Inject(*browser, text(5000, "short"));
    Inject(*browser, single(ID_DATABASE_UNKNOWN_TABLE));
    Inject(*browser, single(ID_DATABASE_INCORRECT_PASSWORD));
    Inject(*browser, single(99));
    Inject(*browser, single(200));
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ("Message from master server: hello", log.Messages()[0]);
    // The captured messages include the errors: the greeting and four errors make 5, which proves
    // that the text with the false length left no line.
    EXPECT_EQ(5u, log.Messages().size());
    EXPECT_EQ((std::vector<std::string> {"Unkown game type", "Incorrect master server password", "Unknown message from master server (127.0.0.1|9) 99",
                  "Unknown message from master server (127.0.0.1|9) 200"}),
        log.Errors());
    // None of these messages may be taken for the answer to a registration.
    EXPECT_EQ(-1, browser->GetRowID());
}

TEST_F(MasterServerTests, QuitResetsTheInterface)
{
    // Differs from the default of 10, so the reset shows.
    host->SetUpdateRate(3);
    host->OnApplicationQuit();
    EXPECT_EQ(10, host->GetUpdateRate());
    EXPECT_EQ(RakNet::SystemAddress(0u, MasterServerInterface::kDefaultPort), host->GetMasterServerAddress());
    EXPECT_FALSE(host->GetQueryPeer().IsActive());
}

// Adds a local connection tester and points the server at it. StepUntil does not know the tester,
// so a running test only moves on through Finish.
class ConnectionTesterTests : public MasterServerTests
{
protected:
    void SetUp() override
    {
        MasterServerTests::SetUp();
        ASSERT_TRUE(tester.Start("127.0.0.1"));
        server->SetConnectionTesterAddress(RakNet::SystemAddress("127.0.0.1", tester.GetPort()));
    }

    // Steps the tester from within the condition and returns the final status. The result of
    // StepUntil is not needed: after a timeout the status is still kUndetermined, which fails the
    // caller's comparison.
    int Finish()
    {
        StepUntil([&] {
            tester.Step();
            return server->GetLastConnectionTestStatus() != ConnectionTester::kUndetermined;
        });
        return server->GetLastConnectionTestStatus();
    }

    RakNet::LocalConnectionTester tester;
};

TEST_F(ConnectionTesterTests, TheNATTypeBecomesTheStatus)
{
    // Indexed by NAT type: type 0 gives status 2, type 1 gives 7, type 4 gives 6. The last entry
    // is for an invalid type, sent as 9, which gives -2.
    const int expected[] = {2, 7, 8, 5, 6, -2};
    for (int type = 0; type < 6; ++type)
    {
        SCOPED_TRACE(type);
        tester.SetNATType(type == 5 ? 9 : type);
        ScopedLogCapture log;
        // Forcing puts the status back to undetermined. Without that, Finish would return at once
        // with the result of the previous round.
        EXPECT_EQ(ConnectionTester::kUndetermined, server->TestConnection(true));
        EXPECT_EQ(expected[type], Finish());
        EXPECT_EQ(ConnectionTester::kFinished, server->GetConnectionTester()->GetMode());
        if (type == 5)
        {
            EXPECT_EQ(std::vector<std::string> {"Connection Tester returned invalid NAT type."}, log.Errors());
        }
    }
    // Without force the last result stands.
    EXPECT_EQ(-2, server->TestConnection(false));
}

TEST_F(ConnectionTesterTests, AServersPublicAddressIsReachedOrBlocked)
{
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    server->TestConnection(true);
    // The same call that tests the NAT type above tests the public address once a server is
    // running.
    EXPECT_EQ(ConnectionTester::kPublicAddressTest, server->GetConnectionTester()->GetMode());
    EXPECT_EQ(ConnectionTester::kPublicIPIsConnectable, Finish());
    // The tester's connection is no player.
    EXPECT_TRUE(server->GetPlayers().empty());

    tester.SetPortBlocked(true);
    // Needs force, because otherwise the connectable result from the first run would stand.
    server->TestConnection(true);
    EXPECT_EQ(ConnectionTester::kPublicIPPortBlocked, Finish());
}

TEST_F(ConnectionTesterTests, ATestWithoutAnswerTimesOut)
{
    server->TestConnection(true);
    // Makes the test older than its limit, so that the next update sees a timeout without a real
    // wait.
    server->GetConnectionTester()->AgeForTests(61);
    ScopedLogCapture log;
    server->PerFrameUpdate();
    EXPECT_EQ(ConnectionTester::kError, server->GetLastConnectionTestStatus());
    EXPECT_EQ(std::vector<std::string> {"Timeout during connection test"}, log.Messages());
    // A further update must leave the error in place and not start over.
    server->PerFrameUpdate();
    EXPECT_EQ(ConnectionTester::kError, server->GetLastConnectionTestStatus());
}

TEST_F(MasterServerTests, APingWithoutAddressOrResolvableNameNeverFinishes)
{
    struct Case
    {
        const char* address;
        const char* error;
    };
    // The .invalid domain is reserved for names that do not exist, so the second case does not
    // hang on some real name staying unregistered.
    const Case cases[] = {{"", "No IP present in PingTime structure."}, {"name.that.does.not.resolve.invalid", "Incorrectly formatted IP address."}};
    for (const Case& c : cases)
    {
        PingTime* ping = new PingTime(c.address);
        ScopedLogCapture log;
        server->StartPing(*ping);
        server->PerFrameUpdate();
        EXPECT_EQ(std::vector<std::string> {c.error}, log.Errors());
        // The failure is told by the log alone: the ping is not marked as done and its time stays
        // -1.
        EXPECT_FALSE(ping->GetIsDone());
        EXPECT_EQ(-1, ping->GetTime());
        // The one reference left is the test's own, so the manager kept none after the failure and
        // Release below gives up the last.
        EXPECT_EQ(1, ping->references.load());
        ping->Release();
    }
}

TEST_F(MasterServerTests, APingToTheLoopbackAnswersWhereEchoSocketsAreAllowed)
{
    PingTime* ping = new PingTime("127.0.0.1");
    ScopedLogCapture log;
    server->StartPing(*ping);
    // Both outcomes are valid, as the right to open the socket depends on the machine. In each the
    // ping is done when StartPing returns, with no frame update in between.
    if (!log.Errors().empty())
    {
        // This machine refuses unprivileged echo sockets: the ping is over at once, with no time.
        EXPECT_EQ(std::vector<std::string> {"Cannot open socket"}, log.Errors());
        EXPECT_TRUE(ping->GetIsDone());
        EXPECT_EQ(-1, ping->GetTime());
    }
    else
    {
        EXPECT_TRUE(ping->GetIsDone());
        // A loopback answer can be too quick to measure, so 0 is a real time; -1 means that there
        // is none.
        EXPECT_GE(ping->GetTime(), 0);
    }
    ping->Release();
}
}

namespace
{
// Puts a local proxy between server and player. Both managers are told to use it before a test
// starts the server or connects, and the player exists from the start, so StepUntil steps it
// throughout.
class ProxyTests : public MasterServerTests
{
protected:
    void SetUp() override
    {
        MasterServerTests::SetUp();
        ASSERT_TRUE(proxy.Start("127.0.0.1"));
        player = CreateObjectOfType<NetworkManager>();
        for (NetworkManager* manager : {server, player})
        {
            manager->SetUseProxy(true);
            manager->SetProxyAddress(RakNet::SystemAddress("127.0.0.1", proxy.GetPort()));
        }
    }

    // The proxy moves only when stepped here, so waits that depend on relayed traffic have to use
    // this and not StepUntil.
    bool Relay(const std::function<bool()>& done)
    {
        return StepUntil([&] {
            proxy.Step();
            return done();
        });
    }

    RakNet::LocalProxy proxy;
};

TEST_F(ProxyTests, AClientReachesTheServerThroughTheProxyBothWays)
{
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    // The relay port is 0 until the proxy has granted one. The client may connect only after that.
    ASSERT_TRUE(Relay([&] { return server->GetRelayPort() != 0; }));
    EXPECT_EQ(proxy.GetPort(), server->GetRelayPort());
    EXPECT_EQ(1, Events("OnServerInitialized -2"));

    ASSERT_EQ(0, player->Connect("127.0.0.1", server->GetPort()));
    ASSERT_TRUE(Relay([&] { return player->GetPeerType() == NetworkManager::kClient && server->GetPlayers().size() == 1; }));
    const PlayerEntry& entry = server->GetPlayers()[0];
    EXPECT_TRUE(entry.relayed);
    // The two ends name the link differently: the server files the player under the client's own
    // internal address, while the client has the proxy's port as its server, although it was given
    // the server's.
    EXPECT_EQ(player->GetPeer().GetInternalID(), entry.address);
    EXPECT_EQ(proxy.GetPort(), player->GetServerAddress().port);

    std::vector<std::string> calls;
    for (NetworkManager* manager : {server, player})
        manager->RegisterRPC("Horn", [&calls, manager, this](RakNet::BitStream& parameters, const ReceivedRPC&) {
            int32_t value = 0;
            parameters.Read(value);
            calls.push_back((manager == server ? "server " : "player ") + std::to_string(value));
        });
    RakNet::BitStream arguments;
    arguments.Write(static_cast<int32_t>(3));
    ASSERT_TRUE(server->SendRPC("Horn", 1, NetworkViewID(), 0, arguments));
    ASSERT_TRUE(player->SendRPC("Horn", 4, NetworkViewID(), 0, arguments));
    ASSERT_TRUE(Relay([&] { return calls.size() == 2; }));
    // The buffered call is the player's, sent with 4, and it is filed under that player's ID. The
    // server's call, sent with 1, is not kept.
    EXPECT_EQ(1u, server->GetBufferedRPCs().size());
    EXPECT_EQ(entry.playerID, server->GetBufferedRPCs()[0].playerID);

    // The server's object shows up on the relayed client.
    GameObject& served = MakeObject("Served");
    GameObject& mirrored = MakeObject("Mirrored");
    NetworkView servedView, mirroredView;
    servedView.observedInstanceID = served.GetTransform().GetInstanceID();
    mirroredView.observedInstanceID = mirrored.GetTransform().GetInstanceID();
    server->AddNetworkView(servedView, true);
    player->AddNetworkView(mirroredView, true);
    // The shared scene ID is what pairs the two views, so the state of one object is applied to
    // the other.
    server->AssignViewID(servedView, NetworkViewID::Scene(1, 0));
    player->AssignViewID(mirroredView, NetworkViewID::Scene(1, 0));
    served.GetTransform().SetLocalPosition(Vector3f(2, 4, 6));
    ASSERT_TRUE(Relay([&] { return mirrored.GetTransform().GetLocalPosition() == Vector3f(2, 4, 6); }));

    player->Disconnect(100, true);
    ASSERT_TRUE(Relay([&] { return server->GetPlayers().empty(); }));
    // The views are locals of this test, so both managers have to let go of them before it
    // returns.
    server->RemoveNetworkView(servedView);
    player->RemoveNetworkView(mirroredView);
}

TEST_F(ProxyTests, AProxyWithoutRelayPortsLeavesTheServerUnrelayed)
{
    proxy.SetNoRelayPorts(true);
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    // The refusal shows as a second event with -1 and a relay port that stays 0; the server itself
    // keeps running without a relay.
    ASSERT_TRUE(Relay([&] { return Events("OnServerInitialized -1") == 2; }));
    EXPECT_EQ(0, server->GetRelayPort());
}

TEST_F(ProxyTests, ALostProxyEndsARelayedClientsSessionAndLeavesTheServersPlayers)
{
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    ASSERT_TRUE(Relay([&] { return server->GetRelayPort() != 0; }));
    ASSERT_EQ(0, player->Connect("127.0.0.1", server->GetPort()));
    ASSERT_TRUE(Relay([&] { return player->GetPeerType() == NetworkManager::kClient && server->GetPlayers().size() == 1; }));
    for (NetworkManager* manager : {server, player})
        manager->SetDebugLevel(2);
    // Both managers report to the same recorder, so the check further down counts from here.
    const int disconnectedBefore = Events("OnDisconnectedFromServer 20");
    // The loss is only simulated: the same one-byte packet, with the proxy as sender, goes first
    // to the server and then to the player, while the real proxy stays up.
    RakNet::Packet lost;
    unsigned char identifier = ID_CONNECTION_LOST;
    lost.data = &identifier;
    lost.length = 1;
    lost.systemAddress = RakNet::SystemAddress("127.0.0.1", proxy.GetPort());
    const std::string expected = "Lost connection to proxy server at 127.0.0.1|" + std::to_string(proxy.GetPort());
    {
        ScopedLogCapture log;
        server->ProcessPacket(lost);
        EXPECT_EQ(std::vector<std::string> {expected}, log.Messages());
        EXPECT_TRUE(log.Errors().empty());
        // For the server the proxy is only a helper, so it stays a server and keeps its player.
        // For the relayed client below the proxy is the whole link, so its session ends.
        EXPECT_EQ(1u, server->GetPlayers().size());
        EXPECT_EQ(NetworkManager::kServer, server->GetPeerType());
    }
    ScopedLogCapture log;
    player->ProcessPacket(lost);
    EXPECT_EQ(std::vector<std::string> {expected}, log.Messages());
    EXPECT_EQ(disconnectedBefore + 1, Events("OnDisconnectedFromServer 20"));
    EXPECT_EQ(NetworkManager::kDisconnected, player->GetPeerType());
    EXPECT_TRUE(player->GetPlayers().empty());
    for (NetworkManager* manager : {server, player})
        manager->SetDebugLevel(0);
}

// Relayed messages come only from the proxy the server relays through, and beyond a first
// request only for a client it relays: a directly connected player cannot be spoken for.
TEST_F(ProxyTests, ARelayedMessageIsTakenOnlyFromTheProxyForAProxiedClient)
{
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    ASSERT_TRUE(Relay([&] { return server->GetRelayPort() != 0; }));
    // Overrides the fixture, so this player joins directly and the server lists it as not relayed.
    player->SetUseProxy(false);
    ASSERT_EQ(0, player->Connect("127.0.0.1", server->GetPort()));
    ASSERT_TRUE(Relay([&] { return player->GetPeerType() == NetworkManager::kClient && server->GetPlayers().size() == 1; }));
    ASSERT_FALSE(server->GetPlayers()[0].relayed);
    const RakNet::SystemAddress direct = server->GetPlayers()[0].address;
    const RakNet::SystemAddress proxyAddress("127.0.0.1", proxy.GetPort());
    const RakNet::SystemAddress stranger("127.0.0.1", 9);
    // Builds a message as the proxy would pass it on: the byte 135, the client's address with its
    // bits inverted, its port, then the client's own message.
    auto relayed = [](const RakNet::SystemAddress& client, std::vector<unsigned char> inner) {
        RakNet::BitStream message;
        message.Write(static_cast<uint8_t>(135));
        message.Write(~client.binaryAddress);
        message.Write(client.port);
        message.WriteBytes(inner.data(), inner.size());
        return std::vector<unsigned char>(message.GetData(), message.GetData() + message.GetNumberOfBytesUsed());
    };
    struct Case
    {
        RakNet::SystemAddress from;
        std::vector<unsigned char> bytes;
        std::string error;
    };
    // The first two cases come from the proxy but name a client it does not relay, one a direct
    // player and one unknown, so the error names the inner message. The last two come from
    // elsewhere and are turned down before the inside is read, so the error names 135.
    const Case cases[] = {
        {proxyAddress, relayed(direct, {ID_DISCONNECTION_NOTIFICATION}),
            "Relayed message 19 from " + direct.ToString() + ", which is not a proxied client, was ignored"},
        {proxyAddress, relayed(stranger, {ID_USER_PACKET_ENUM}), "Relayed message " + std::to_string(ID_USER_PACKET_ENUM) + " from 127.0.0.1|9, which is not a proxied client, was ignored"},
        {stranger, relayed(direct, {ID_DISCONNECTION_NOTIFICATION}), "Unhandled message 135 from 127.0.0.1|9"},
        {stranger, relayed(stranger, {ID_USER_PACKET_ENUM + 4, 0, 0, 0, 1, 0, 0, 0, 1}), "Unhandled message 135 from 127.0.0.1|9"},
    };
    for (const Case& c : cases)
    {
        std::vector<unsigned char> bytes = c.bytes;
        RakNet::Packet packet;
        packet.data = bytes.data();
        packet.length = static_cast<unsigned int>(bytes.size());
        packet.systemAddress = c.from;
        ScopedLogCapture log;
        server->ProcessPacket(packet);
        EXPECT_EQ(std::vector<std::string> {c.error}, log.Errors());
        // The forged disconnects name the direct player, who has to survive each case with the
        // same address, and the server must still have the same proxy.
        ASSERT_EQ(1u, server->GetPlayers().size()) << c.error;
        EXPECT_EQ(direct, server->GetPlayers()[0].address);
        EXPECT_EQ(proxyAddress, server->GetProxyAddress());
    }
}

TEST_F(ProxyTests, RelayedMessagesOfUnknownKindsOrTooShortAreReported)
{
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    auto inject = [&](std::vector<unsigned char> bytes) {
        RakNet::Packet packet;
        packet.data = bytes.data();
        packet.length = static_cast<unsigned int>(bytes.size());
        packet.systemAddress = RakNet::SystemAddress("127.0.0.1", proxy.GetPort());
        server->ProcessPacket(packet);
    };
    ScopedLogCapture log;
    inject({135, 0x80, 0xFF, 0xFF, 0xFE, 0x00, 0x09, 99});
    // Two bytes after the identifier cannot hold the address and port, so the sender reported is
    // the proxy and the message is 135 itself.
    inject({135, 1, 2});
    EXPECT_EQ((std::vector<std::string> {"Unhandled relayed message 99 from 127.0.0.1|9", "Unhandled message 135 from 127.0.0.1|" +
                                                                                              std::to_string(proxy.GetPort())}),
        log.Errors());
    EXPECT_TRUE(server->GetPlayers().empty());
}
}

namespace
{
TEST_F(MasterServerTests, NATPunchthroughResultsAreReported)
{
    struct Case
    {
        std::vector<unsigned char> bytes;
        const char* error;
        const char* message;
    };
    // The target GUID takes eight bytes with the highest first, so a last byte of 42 means target
    // 42. For a lost connection the top bit of the next byte tells the side: 0x80 is the
    // initiator, which also informs the scripts; 0x00 or no byte at all is the receiver, which
    // only logs.
    const Case cases[] = {
        {{ID_NAT_TARGET_NOT_CONNECTED, 0, 0, 0, 0, 0, 0, 0, 42}, "NAT target 42 not connected to NAT facilitator 0.0.0.0|50005\n", "OnFailedToConnect 69"},
        {{ID_NAT_TARGET_UNRESPONSIVE, 0, 0, 0, 0, 0, 0, 0, 7}, "Connection to target 7 lost\n", "OnFailedToConnect 71"},
        {{ID_NAT_CONNECTION_TO_TARGET_LOST, 0x80}, "Initiating NAT punchthrough attempt to target 5 failed\n", "OnFailedToConnect 73"},
        {{ID_NAT_CONNECTION_TO_TARGET_LOST, 0x00}, "Receiving NAT punchthrough attempt from target 5 failed\n", nullptr},
        {{ID_NAT_CONNECTION_TO_TARGET_LOST}, "Receiving NAT punchthrough attempt from target 5 failed\n", nullptr},
        {{ID_NAT_ALREADY_IN_PROGRESS, 0}, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes[0]);
        recorder->received.clear();
        std::vector<unsigned char> bytes = c.bytes;
        RakNet::Packet packet;
        packet.data = bytes.data();
        packet.length = static_cast<unsigned int>(bytes.size());
        packet.systemAddress = RakNet::SystemAddress("127.0.0.1", 9);
        // The lost-connection lines take their target from here, not from the message bytes, hence
        // target 5.
        packet.guid.g = 5;
        ScopedLogCapture log;
        server->ProcessPacket(packet);
        EXPECT_EQ(c.error != nullptr ? std::vector<std::string> {c.error} : std::vector<std::string> {}, log.Errors());
        EXPECT_EQ(c.message != nullptr ? std::vector<std::string> {c.message} : std::vector<std::string> {}, recorder->received);
    }
}

TEST_F(MasterServerTests, APongEndsAnInternalAttemptByConnectingToItsSender)
{
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    player = CreateObjectOfType<NetworkManager>();
    // Marks an attempt as pending without sending anything, so the pong below is the only thing
    // that can lead to a connection.
    player->BeginNATAttempt();
    std::vector<unsigned char> bytes {ID_PONG};
    RakNet::Packet packet;
    packet.data = bytes.data();
    // The pong is just its identifier, so the address to connect to can only come from the
    // packet's sender.
    packet.length = 1;
    packet.systemAddress = RakNet::SystemAddress("127.0.0.1", server->GetPort());
    player->ProcessPacket(packet);
    // The attempt is over within the same call; the connection it started still needs the steps
    // below.
    EXPECT_FALSE(player->IsNATAttemptPending());
    ASSERT_TRUE(StepUntil([&] { return player->GetPeerType() == NetworkManager::kClient; }));
}
}

namespace
{
// Adds a local NAT facilitator and makes both managers use it in place of their default. It has to
// be running first, since its port is part of the address.
class NATPunchthroughTests : public MasterServerTests
{
protected:
    void SetUp() override
    {
        MasterServerTests::SetUp();
        ASSERT_TRUE(facilitator.Start("127.0.0.1"));
        facilitatorAddress = RakNet::SystemAddress("127.0.0.1", facilitator.GetPort());
        player = CreateObjectOfType<NetworkManager>();
        for (NetworkManager* manager : {server, player})
            manager->ChangeFacilitator(facilitatorAddress);
    }

    // The facilitator moves only when stepped here, so waits for introductions or its answers go
    // through this.
    bool Facilitate(const std::function<bool()>& done)
    {
        return StepUntil([&] {
            facilitator.Step();
            return done();
        });
    }

    // Looks for one exact line among others, for logs where the order and the remaining lines do
    // not matter.
    static bool Has(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    RakNet::LocalNATFacilitator facilitator;
    RakNet::SystemAddress facilitatorAddress;
};

TEST_F(NATPunchthroughTests, AClientReachesAServerKnownOnlyByItsGUID)
{
    for (NetworkManager* manager : {server, player})
        manager->SetDebugLevel(1);
    server->SetUseNAT(true);
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    // The server has to be known to the facilitator before the client asks for it, or the answer
    // would be that the target is not connected.
    ASSERT_TRUE(Facilitate([&] { return server->GetPeer().IsConnected(facilitatorAddress); }));

    // Starts after the server has settled, so the log holds the punchthrough of both managers and
    // little else.
    ScopedLogCapture log;
    ASSERT_TRUE(player->ConnectToNATTarget(server->GetPeer().GetMyGUID()));
    ASSERT_TRUE(Facilitate([&] { return player->GetPeerType() == NetworkManager::kClient && server->GetPlayers().size() == 1; }));
    EXPECT_EQ(1, facilitator.GetAttempts());
    const std::string serverText = RakNet::SystemAddress("127.0.0.1", server->GetPort()).ToString();
    const std::vector<std::string> messages = log.Messages();
    EXPECT_TRUE(Has(messages, "Doing NAT punch through to " + server->GetPeer().GetMyGUID().ToString() + " using " + facilitatorAddress.ToString() + "\n"));
    EXPECT_TRUE(Has(messages, "Successfully performed NAT punchthrough to " + serverText + "\n"));
    EXPECT_TRUE(Has(messages, "Successfully accepted NAT punchthrough connection from " + player->GetPeer().GetInternalID().ToString() + "\n"));
    EXPECT_TRUE(log.Errors().empty());
    // The server knows the client by the GUID the client has.
    EXPECT_EQ(player->GetPeer().GetMyGUID().ToString(), server->GetPlayers()[0].guid);
    // The client ends up linked to the server itself; the facilitator only introduced the two.
    EXPECT_EQ(server->GetPort(), player->GetServerAddress().port);
    EXPECT_EQ(0, Events("OnFailedToConnect 69"));
}

TEST_F(NATPunchthroughTests, AnUnknownTargetFailsWithTheFacilitatorsAnswer)
{
    ScopedLogCapture log;
    RakNet::RakNetGUID stranger;
    stranger.g = 12345;
    // True means only that the attempt has begun. The failure follows later as an event, once the
    // facilitator has answered.
    ASSERT_TRUE(player->ConnectToNATTarget(stranger));
    ASSERT_TRUE(Facilitate([&] { return Events("OnFailedToConnect 69") == 1; }));
    EXPECT_TRUE(Has(log.Errors(), "NAT target 12345 not connected to NAT facilitator " + facilitatorAddress.ToString() + "\n"));
    EXPECT_EQ(NetworkManager::kDisconnected, player->GetPeerType());
}

TEST_F(NATPunchthroughTests, AServerThatLeftTheFacilitatorIsUnknownToIt)
{
    server->SetUseNAT(true);
    ASSERT_TRUE(server->InitializeServer(4, 0, "127.0.0.1"));
    ASSERT_TRUE(Facilitate([&] { return facilitator.GetKnownPeers() == 1; }));
    // Taken while the server is still up, since the client needs the GUID after the server has
    // gone.
    const RakNet::RakNetGUID gone = server->GetPeer().GetMyGUID();
    server->Disconnect(100, true);
    // Without this wait the facilitator might still know the server and try to introduce the
    // client to it.
    ASSERT_TRUE(Facilitate([&] { return facilitator.GetKnownPeers() == 0; }));

    ScopedLogCapture log;
    ASSERT_TRUE(player->ConnectToNATTarget(gone));
    ASSERT_TRUE(Facilitate([&] { return Events("OnFailedToConnect 69") == 1; }));
    EXPECT_TRUE(Has(log.Errors(), "NAT target " + gone.ToString() + " not connected to NAT facilitator " + facilitatorAddress.ToString() + "\n"));
}
}
