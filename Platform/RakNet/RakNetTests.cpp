/*
 * Checks the bit stream, the database forms, address parsing and the peer over real connections on
 * the loopback address. The plain tests compare exact bytes or read values back, and feed in short
 * or false input to see it refused. The peer tests share a fixture that opens one server and one
 * client connection before each test and queues what both receive. Waiting for a packet services
 * both peers, because neither makes progress unless it is polled.
 */
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/LightweightDatabase.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace RakNet;

namespace
{
// Rounds up to whole bytes, so a partly filled last byte is included with its unused low bits,
// which the tests expect to be zero.
std::vector<unsigned char> Bytes(const BitStream& stream)
{
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

TEST(BitStream, IntegersGoMostSignificantByteFirstEvenWhenUnaligned)
{
    BitStream stream;
    stream.Write(static_cast<uint32_t>(0x01020304u));
    EXPECT_EQ((std::vector<unsigned char> {1, 2, 3, 4}), Bytes(stream));

    BitStream unaligned;
    unaligned.Write1();
    unaligned.Write(static_cast<uint16_t>(0xABCD));
    EXPECT_EQ(17u, unaligned.GetNumberOfBitsUsed());
    // The single 1 bit moves ABCD down by one place: 1 followed by 1010101111001101 is regrouped
    // as 11010101, 11100110 and 1, which gives D5, E6 and 80.
    EXPECT_EQ((std::vector<unsigned char> {0xD5, 0xE6, 0x80}), Bytes(unaligned));
    bool first = false;
    uint16_t value = 0;
    ASSERT_TRUE(unaligned.Read(first));
    ASSERT_TRUE(unaligned.Read(value));
    EXPECT_TRUE(first);
    EXPECT_EQ(0xABCD, value);
}

TEST(BitStream, ValuesReadBackAsWritten)
{
    BitStream stream;
    // Three bits at the front leave the values after them unaligned, so the reads below must
    // reassemble them across byte boundaries.
    stream.WriteBits(5, 3);
    stream.Write(static_cast<int32_t>(-7));
    stream.Write(2.5f);
    stream.WriteBytes("abc", 3);
    uint32_t small = 0;
    int32_t negative = 0;
    float real = 0;
    char text[3] = {};
    ASSERT_TRUE(stream.ReadBits(small, 3));
    ASSERT_TRUE(stream.Read(negative));
    ASSERT_TRUE(stream.Read(real));
    ASSERT_TRUE(stream.ReadBytes(text, 3));
    EXPECT_EQ(5u, small);
    EXPECT_EQ(-7, negative);
    EXPECT_EQ(2.5f, real);
    EXPECT_EQ(std::string("abc"), std::string(text, 3));
    EXPECT_EQ(0u, stream.GetNumberOfUnreadBits());
}

// Three bytes hold 24 bits, so reads of 32 bits and a skip of 25 must fail. The 16-bit read at the
// end succeeds from the first byte, which shows that the failures did not move the position.
TEST(BitStream, ShortReadsFailAndLeaveTheReadPositionAlone)
{
    const unsigned char data[] = {0x12, 0x34, 0x56};
    BitStream stream(data, sizeof data);
    uint32_t word = 99;
    EXPECT_FALSE(stream.Read(word));
    EXPECT_EQ(99u, word);
    EXPECT_EQ(24u, stream.GetNumberOfUnreadBits());
    char bytes[4];
    EXPECT_FALSE(stream.ReadBytes(bytes, 4));
    EXPECT_FALSE(stream.IgnoreBits(25));
    uint16_t half = 0;
    EXPECT_TRUE(stream.Read(half));
    EXPECT_EQ(0x1234, half);
}

TEST(BitStream, AppendingAnotherStreamKeepsItsBits)
{
    BitStream inner;
    inner.WriteBits(0b101, 3);
    BitStream outer;
    outer.Write(static_cast<uint8_t>(0xFF));
    outer.Write(inner);
    EXPECT_EQ(11u, outer.GetNumberOfBitsUsed());
    // The eight 1 bits fill the first byte and 101 lands at the top of the second: 10100000 is A0.
    EXPECT_EQ((std::vector<unsigned char> {0xFF, 0xA0}), Bytes(outer));
}

TEST(BitStream, StringsCarryTheirLengthAndRefuseTooLongOrLyingOnes)
{
    BitStream stream;
    stream.Write1();
    stream.WriteCompressedString("cart");
    // One bit, a 16-bit count of 4 and 32 bits of text make 49 bits, so 7 bytes. Everything after
    // the first bit is shifted by one place, which is why the count shows up as 02 and 'c' (63)
    // begins in 31.
    EXPECT_EQ((std::vector<unsigned char> {0x80, 0x02, 0x31, 0xB0, 0xB9, 0x3A, 0x00}), Bytes(stream));
    bool bit = false;
    std::string text;
    ASSERT_TRUE(stream.Read(bit));
    EXPECT_FALSE(stream.ReadCompressedString(text, 3));
    // The count had to be read to find the text too long, so the read position must be put back to
    // just after the first bit. The next read, with the default limit, then finds the whole
    // string.
    EXPECT_EQ(1u, stream.GetReadOffset());
    ASSERT_TRUE(stream.ReadCompressedString(text));
    EXPECT_EQ("cart", text);

    // The count claims 9 bytes while 2 follow.
    const unsigned char lying[] = {0x00, 0x09, 'a', 'b'};
    BitStream lyingText(lying, sizeof lying);
    EXPECT_FALSE(lyingText.ReadCompressedString(text));
    EXPECT_EQ(0u, lyingText.GetReadOffset());
}

TEST(LightweightDatabase, TablesAndCellUpdatesReadBackAndLyingCountsFail)
{
    using namespace DataStructures;
    Table table;
    table.columns = {{"Name", STRING}, {"Players", NUMERIC}, {"Addresses", BINARY}};
    // The third cell is left unset to check that an empty cell comes back empty.
    Table::Row row {7, std::vector<Cell>(3)};
    row.cells[0].Set(std::string("Garage cup"));
    row.cells[1].Set(3.5);
    table.rows.push_back(row);
    BitStream stream;
    table.Serialize(stream);
    Table read;
    ASSERT_TRUE(read.Deserialize(stream));
    ASSERT_EQ(1u, read.rows.size());
    EXPECT_EQ(7u, read.rows[0].rowID);
    EXPECT_EQ("Garage cup", read.rows[0].cells[0].bytes);
    EXPECT_EQ(3.5, read.rows[0].cells[1].numeric);
    EXPECT_TRUE(read.rows[0].cells[2].isEmpty);
    EXPECT_EQ(2, read.ColumnIndex("Addresses"));

    // With no columns a row still takes 32 bits for its identifier, so a million rows would need
    // 32,000,000 bits and none are left. The target is a filled copy, so its remaining row proves
    // that a failed read changes nothing.
    BitStream lying;
    lying.Write(static_cast<uint16_t>(0));
    lying.Write(static_cast<uint32_t>(1000000));
    Table untouched = read;
    EXPECT_FALSE(untouched.Deserialize(lying));
    EXPECT_EQ(1u, untouched.rows.size());

    CellUpdate cell;
    cell.columnName = "Comment";
    cell.columnType = STRING;
    cell.cellValue.Set(std::string("two laps"));
    BitStream cells;
    cell.Serialize(cells);
    CellUpdate back;
    ASSERT_TRUE(back.Deserialize(cells));
    EXPECT_EQ("Comment", back.columnName);
    EXPECT_EQ("two laps", back.cellValue.bytes);
    BitStream badType;
    badType.WriteCompressedString("NAT");
    // 9 lies above BINARY, the highest cell type, so the update is refused before its value is
    // read.
    badType.Write(static_cast<uint8_t>(9));
    EXPECT_FALSE(back.Deserialize(badType));
}

TEST(SystemAddress, ParsesAndPrintsDottedAddresses)
{
    const SystemAddress address("127.0.0.1", 25000);
    EXPECT_EQ(0x7F000001u, address.binaryAddress);
    EXPECT_EQ("127.0.0.1|25000", address.ToString());
    EXPECT_EQ("127.0.0.1", address.ToString(false));
    // Text that cannot be parsed yields address 0 and no error.
    EXPECT_EQ(0u, SystemAddress("not an address", 1).binaryAddress);
}

// Gives each test a connected server and client on ports chosen at start. The tests take packets
// through Await, which leaves the bytes, sender and GUID of the latest one in the last fields.
class RakPeerTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(RAKNET_STARTED, server.Startup(4, 0, "127.0.0.1"));
        ASSERT_EQ(RAKNET_STARTED, client.Startup(1, 0, "127.0.0.1"));
        // The server was started with port 0, so the client has to ask it for the real port.
        ASSERT_TRUE(client.Connect("127.0.0.1", server.GetInternalID().port));
        ASSERT_EQ(ID_NEW_INCOMING_CONNECTION, Await(server));
        // Saved straight away, because the next Await overwrites lastGuid.
        clientGuidSeen = lastGuid;
        ASSERT_EQ(ID_CONNECTION_REQUEST_ACCEPTED, Await(client));
        serverGuidSeen = lastGuid;
    }

    // The identifier of the next packet for that peer (kept in last), or -1 after two seconds.
    // Both peers are serviced while waiting; the other's packets wait in its queue.
    int Await(RakPeerInterface& peer)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // Chosen by object identity, so the peer passed in must be the fixture's own server or
        // client.
        std::deque<Received>& mine = &peer == &server ? serverQueue : clientQueue;
        while (mine.empty() && std::chrono::steady_clock::now() < end)
        {
            Pump(server, serverQueue);
            Pump(client, clientQueue);
            RakPeerInterface::Sleep(1);
        }
        // Tested again after the loop, which ends either with a packet or at the deadline.
        if (mine.empty())
            return -1;
        // The fields are copied out before pop_front destroys the entry.
        last = mine.front().bytes;
        lastSender = mine.front().sender;
        lastGuid = mine.front().guid;
        mine.pop_front();
        return last[0];
    }

    // A copy of a packet that outlives it, as Pump releases the packet right after queueing.
    struct Received
    {
        std::vector<unsigned char> bytes;
        SystemAddress sender;
        RakNetGUID guid;
    };
    // Empties the peer's receive queue without waiting, keeping the order of arrival.
    static void Pump(RakPeerInterface& peer, std::deque<Received>& queue)
    {
        while (Packet* packet = peer.Receive())
        {
            queue.push_back({std::vector<unsigned char>(packet->data, packet->data + packet->length), packet->systemAddress, packet->guid});
            peer.DeallocatePacket(packet);
        }
    }

    std::deque<Received> serverQueue;
    std::deque<Received> clientQueue;
    RakPeerInterface server;
    RakPeerInterface client;
    std::vector<unsigned char> last;
    SystemAddress lastSender;
    RakNetGUID lastGuid;
    // The GUIDs seen in the two opening packets: the client's as the server saw it, and the
    // server's as the client saw it.
    RakNetGUID clientGuidSeen;
    RakNetGUID serverGuidSeen;
};

TEST_F(RakPeerTests, EachSideLearnsTheOthersGUIDWhenTheConnectionOpens)
{
    EXPECT_NE(UNASSIGNED_RAKNET_GUID, server.GetMyGUID());
    EXPECT_NE(server.GetMyGUID(), client.GetMyGUID());
    EXPECT_EQ(client.GetMyGUID(), clientGuidSeen);
    EXPECT_EQ(server.GetMyGUID(), serverGuidSeen);
    const unsigned char byte = ID_USER_PACKET_ENUM;
    ASSERT_TRUE(server.Send(&byte, 1, HIGH_PRIORITY, RELIABLE, 3, client.GetInternalID(), false));
    ASSERT_EQ(ID_USER_PACKET_ENUM, Await(client));
    EXPECT_EQ(server.GetMyGUID(), lastGuid);
    // A second identity on an open connection is no message and changes nothing.
    const unsigned char identity[9] = {ID_CONNECTION_IDENTITY, 1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(client.Send(identity, sizeof identity, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.GetInternalID(), false));
    // Sent after the identity on the same ordered channel. If the identity were delivered as a
    // message, Await would return it first and not this byte.
    ASSERT_TRUE(client.Send(&byte, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.GetInternalID(), false));
    ASSERT_EQ(ID_USER_PACKET_ENUM, Await(server));
    EXPECT_EQ(client.GetMyGUID(), lastGuid);
}

TEST_F(RakPeerTests, MessagesArriveWithTheirSender)
{
    BitStream message;
    message.Write(static_cast<uint8_t>(ID_USER_PACKET_ENUM + 4));
    message.Write(static_cast<uint32_t>(1));
    ASSERT_TRUE(client.Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.GetInternalID(), false));
    ASSERT_EQ(ID_USER_PACKET_ENUM + 4, Await(server));
    // 127 + 4 is 131, followed by the 32-bit 1 with its most significant byte first.
    EXPECT_EQ((std::vector<unsigned char> {131, 0, 0, 0, 1}), last);
    EXPECT_EQ(client.GetInternalID(), lastSender);
    EXPECT_EQ(1, server.NumberOfConnections());
}

TEST_F(RakPeerTests, BroadcastSkipsTheExcludedSystem)
{
    const unsigned char byte = ID_USER_PACKET_ENUM;
    // The client is the one connected system, so leaving it out leaves nobody to send to and Send
    // reports false.
    EXPECT_FALSE(server.Send(&byte, 1, HIGH_PRIORITY, RELIABLE, 0, client.GetInternalID(), true));
    ASSERT_TRUE(server.Send(&byte, 1, HIGH_PRIORITY, RELIABLE, 0, UNASSIGNED_SYSTEM_ADDRESS, true));
    EXPECT_EQ(ID_USER_PACKET_ENUM, Await(client));
}

TEST_F(RakPeerTests, RemoteProceduresRunWithTheirParameters)
{
    uint32_t received = 0;
    SystemAddress from;
    uint64_t timestamp = 0;
    std::string name;
    server.RegisterAsRemoteProcedureCall("Batch", [&](RPCParameters& parameters) {
        // The parameter length is given in bits and the stream takes bytes, so it is rounded up:
        // 32 bits become 4 bytes.
        BitStream input(parameters.input, (parameters.numberOfBitsOfData + 7) / 8);
        input.Read(received);
        from = parameters.sender;
        timestamp = parameters.remoteTimestamp;
        name = parameters.functionName;
    });
    BitStream parameters;
    parameters.Write(static_cast<uint32_t>(42));
    // Lies above the 32-bit range, so a timestamp cut to 32 bits would arrive as 7 and fail the
    // comparison.
    const uint64_t sent = (uint64_t {1} << 40) + 7;
    ASSERT_TRUE(client.RPC("Batch", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.GetInternalID(), false, sent));
    ASSERT_EQ(ID_RPC, Await(server));
    // The procedure runs inside this call, not on arrival, so the captured variables are set once
    // it returns. Null means success.
    EXPECT_EQ(nullptr, server.HandleRPCPacket(last.data(), static_cast<unsigned int>(last.size()), lastSender));
    EXPECT_EQ(42u, received);
    EXPECT_EQ(client.GetInternalID(), from);
    EXPECT_EQ(sent, timestamp);
    EXPECT_EQ("Batch", name);
}

TEST_F(RakPeerTests, MalformedRemoteProcedurePacketsAreRefused)
{
    // The handler fails the test if it runs, so a bad packet must be refused before the procedure
    // is called.
    server.RegisterAsRemoteProcedureCall("Batch", [](RPCParameters&) { FAIL(); });
    struct Case
    {
        std::vector<unsigned char> bytes;
        const char* error;
    };
    // The packets follow the layout of identifier, 16-bit name length, name, 64-bit timestamp and
    // 32-bit parameter length. In turn they stop after the identifier, claim 9 name bytes with 1
    // present, hold 7 of 8 timestamp bytes, claim a parameter length of 256 with nothing behind
    // it, and name a procedure that was not registered.
    const Case cases[] = {
        {{ID_RPC}, "Malformed RPC packet"},
        {{ID_RPC, 0, 9, 'B'}, "Malformed RPC packet"},
        // A timestamp cut short.
        {{ID_RPC, 0, 5, 'B', 'a', 't', 'c', 'h', 0, 0, 0, 0, 0, 0, 0}, "Malformed RPC packet"},
        {{ID_RPC, 0, 5, 'B', 'a', 't', 'c', 'h', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, "RPC parameter length exceeds the packet"},
        {{ID_RPC, 0, 4, 'N', 'o', 'n', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Unknown RPC None"},
    };
    for (const Case& c : cases)
    {
        const char* error = server.HandleRPCPacket(c.bytes.data(), static_cast<unsigned int>(c.bytes.size()), lastSender);
        ASSERT_NE(nullptr, error);
        EXPECT_STREQ(c.error, error);
    }
}

TEST_F(RakPeerTests, ShutdownNotifiesTheOtherSide)
{
    // The notification must still go out during the shutdown, as the client is inactive afterwards
    // and cannot send it later.
    client.Shutdown(100);
    EXPECT_FALSE(client.IsActive());
    EXPECT_EQ(ID_DISCONNECTION_NOTIFICATION, Await(server));
    EXPECT_EQ(0, server.NumberOfConnections());
}

TEST_F(RakPeerTests, WhatWasSentBeforeAShutdownStillArrives)
{
    const unsigned char last[] = {ID_USER_PACKET_ENUM + 1, 7};
    ASSERT_TRUE(client.Send(last, sizeof last, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.GetInternalID(), false));
    // The other side keeps serving while this one shuts down.
    std::thread shutdown([&] { client.Shutdown(1000); });
    std::vector<int> received;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Receives directly and not through Await, which would also service the client while the other
    // thread is shutting it down. The deadline keeps a lost packet from hanging the test.
    while (received.size() < 2 && std::chrono::steady_clock::now() < end)
    {
        if (Packet* packet = server.Receive())
        {
            received.push_back(packet->data[0]);
            server.DeallocatePacket(packet);
        }
        RakPeerInterface::Sleep(1);
    }
    // The thread must be joined before it goes out of scope, since destroying a joinable thread
    // ends the program.
    shutdown.join();
    // The order is part of the check: the message sent first has to arrive before the notice of
    // the disconnection.
    EXPECT_EQ((std::vector<int> {ID_USER_PACKET_ENUM + 1, ID_DISCONNECTION_NOTIFICATION}), received);
}

TEST_F(RakPeerTests, ClosingAConnectionWithNotificationEndsItOnBothSides)
{
    server.CloseConnection(client.GetInternalID(), true);
    // The client learns of the closing through a packet, and its own connection count is 0 once
    // that packet has been received.
    EXPECT_EQ(ID_DISCONNECTION_NOTIFICATION, Await(client));
    EXPECT_EQ(0, client.NumberOfConnections());
}
}
