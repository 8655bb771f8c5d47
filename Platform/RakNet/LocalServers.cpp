/*
 * Runs four small servers, each with its own peer and a step method that must be called
 * repeatedly, since messages are handled nowhere else. A step empties the peer's receive queue,
 * picks an action by the first byte of the packet, answers through the same peer and then releases
 * the packet. The master server keeps tables of game rows, the connection tester answers port and
 * NAT questions, the proxy passes messages between clients and registered servers, and the
 * facilitator introduces two peers to each other. What they know lives in memory maps that shrink
 * again when a peer disconnects or is lost.
 */
#include "Platform/RakNet/LocalServers.h"

#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/MessageIdentifiers.h"

#include <algorithm>

namespace RakNet
{
namespace
{
// Equal to the table name limit of the database client. A longer name fails to read, and the
// request is then dropped without an answer.
constexpr size_t kMaxGameType = 32;

void SendTo(RakPeerInterface& peer, const BitStream& stream, const SystemAddress& target)
{
    peer.Send(&stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, false);
}
}

// With port 0 the caller reads the port in use from GetPort after a successful start.
bool LocalMasterServer::Start(const char* bindAddress, unsigned short port)
{
    return m_Peer.Startup(32, port, bindAddress) == RAKNET_STARTED;
}

// The handlers receive the packet by reference and read its bytes in place, so it is released
// after the switch and no handler may keep a pointer into it.
void LocalMasterServer::Step()
{
    while (Packet* packet = m_Peer.Receive())
    {
        switch (packet->data[0])
        {
        case ID_DATABASE_UPDATE_ROW:
            UpdateRow(*packet);
            break;
        case ID_DATABASE_QUERY_REQUEST:
            Query(*packet);
            break;
        case ID_DATABASE_REMOVE_ROW:
            RemoveRow(*packet);
            break;
        case ID_DISCONNECTION_NOTIFICATION:
        case ID_CONNECTION_LOST:
            // A host that went away is no longer listed.
            for (auto& [gameType, table] : m_Tables)
                table.rows.erase(std::remove_if(table.rows.begin(), table.rows.end(),
                                     [&](const DataStructures::Table::Row& row) {
                                         // Cells 0 and 1 hold the address and port that UpdateRow
                                         // took from the sender, and updates cannot overwrite
                                         // them. Both must match, so another host behind the same
                                         // address with a different port keeps its rows. A 16-bit
                                         // port is exact as a double, so the comparison is
                                         // reliable.
                                         return row.cells[0].bytes == packet->systemAddress.ToString(false) &&
                                                row.cells[1].numeric == packet->systemAddress.port;
                                     }),
                    table.rows.end());
            break;
        default:
            break;
        }
        m_Peer.DeallocatePacket(packet);
    }
}

// Creates the table on first use; an empty column list marks one that was just added. Row updates
// come through here, while queries and removals look the name up without creating anything.
DataStructures::Table& LocalMasterServer::TableOf(const std::string& gameType)
{
    DataStructures::Table& table = m_Tables[gameType];
    if (table.columns.empty())
    {
        using DataStructures::BINARY;
        using DataStructures::NUMERIC;
        using DataStructures::STRING;
        // The order matters: UpdateRow fills columns 0, 1, 2, 3 and 11 by number, and the first
        // kSystemColumns entries are the ones that clients cannot set. A new column belongs at the
        // end unless those numbers change too.
        table.columns = {{"System address", STRING}, {"System port", NUMERIC}, {"Created", NUMERIC}, {"Updated", NUMERIC},
            {"NAT", NUMERIC}, {"Game name", STRING}, {"Connected players", NUMERIC}, {"Player limit", NUMERIC},
            {"Password protected", NUMERIC}, {"IP address", BINARY}, {"Port", NUMERIC}, {"GUID", STRING}, {"Comment", STRING}};
    }
    return table;
}

// The pointer refers to the map's own entry, which stays in place when other tables are added, but
// its rows change with later steps.
const DataStructures::Table* LocalMasterServer::FindTable(const std::string& gameType) const
{
    const auto found = m_Tables.find(gameType);
    return found != m_Tables.end() ? &found->second : nullptr;
}

// Reads the whole request before changing anything, then finds or creates the row, copies the
// accepted cells and tells the sender the identifier of a new row.
void LocalMasterServer::UpdateRow(const Packet& packet)
{
    BitStream in(packet.data, packet.length);
    // Skips the identifier byte and the three version bytes.
    in.IgnoreBytes(4);
    std::string gameType;
    bool password = false, hasRowID = false;
    uint8_t mode = 0, count = 0;
    uint32_t rowID = 0;
    // A request with the password bit set is dropped, as no password field is parsed here. The
    // mode is read to move past it and does not affect the result.
    if (!in.ReadCompressedString(gameType, kMaxGameType) || !in.Read(password) || password || !in.Read(mode) || !in.Read(hasRowID))
        return;
    if ((hasRowID && !in.Read(rowID)) || !in.Read(count))
        return;
    // The count is one byte, so at most 255 cells are allocated. Parsing them all before TableOf
    // runs means that a malformed cell leaves neither a new table nor a half-updated row.
    std::vector<CellUpdate> cells(count);
    for (CellUpdate& cell : cells)
        if (!cell.Deserialize(in))
            return;
    DataStructures::Table& table = TableOf(gameType);
    DataStructures::Table::Row* row = nullptr;
    for (DataStructures::Table::Row& existing : table.rows)
        if (hasRowID && existing.rowID == rowID)
            row = &existing;
    // An identifier that matches no row is treated like a missing one: a new row is made under a
    // fresh number, and the reply tells the sender which.
    const bool created = row == nullptr;
    if (created)
    {
        table.rows.push_back({m_NextRowID++, std::vector<DataStructures::Cell>(table.columns.size())});
        // The pointer is taken after the insertion, because adding a row can move the vector's
        // storage.
        row = &table.rows.back();
        row->cells[0].Set(packet.systemAddress.ToString(false));
        row->cells[1].Set(static_cast<double>(packet.systemAddress.port));
        row->cells[2].Set(static_cast<double>(GetTimeMS()));
        row->cells[11].Set(packet.guid.ToString());
    }
    // Runs for new and existing rows alike, so this cell shows the latest update while cell 2
    // keeps the creation time.
    row->cells[3].Set(static_cast<double>(GetTimeMS()));
    for (const CellUpdate& cell : cells)
    {
        const int column = table.ColumnIndex(cell.columnName);
        // The test against kSystemColumns also rejects -1 for an unknown name. For example,
        // "Updated" is column 3 and is skipped, while "Game name" is column 5 and is stored if its
        // type is STRING. Skipped cells do not fail the rest of the update.
        if (column >= kSystemColumns && table.columns[column].type == cell.columnType)
            row->cells[column] = cell.cellValue;
    }
    ++m_RowUpdates;
    // An update of an existing row gets no answer, since its sender already used the identifier.
    if (created)
    {
        BitStream reply;
        reply.Write(static_cast<uint8_t>(kRowIdentifier));
        reply.Write(row->rowID);
        SendTo(m_Peer, reply, packet.systemAddress);
    }
}

// Reads the request as far as the table name; the fields after it do not change the answer, which
// is the full table.
void LocalMasterServer::Query(const Packet& packet)
{
    BitStream in(packet.data, packet.length);
    in.IgnoreBytes(4);
    std::string gameType;
    if (!in.ReadCompressedString(gameType, kMaxGameType))
        return;
    // Counted before the lookup, so queries for unknown tables are included.
    ++m_Queries;
    BitStream reply;
    const DataStructures::Table* table = FindTable(gameType);
    reply.Write(static_cast<uint8_t>(table != nullptr ? ID_DATABASE_QUERY_REPLY : ID_DATABASE_UNKNOWN_TABLE));
    if (table != nullptr)
        table->Serialize(reply);
    SendTo(m_Peer, reply, packet.systemAddress);
}

void LocalMasterServer::RemoveRow(const Packet& packet)
{
    BitStream in(packet.data, packet.length);
    // Skips the identifier byte alone, as removals carry no version bytes.
    in.IgnoreBytes(1);
    std::string gameType;
    bool password = false;
    uint32_t rowID = 0;
    // The password bit is read here to bring the stream to the row identifier behind it.
    if (!in.ReadCompressedString(gameType, kMaxGameType) || !in.Read(password) || !in.Read(rowID))
        return;
    const auto found = m_Tables.find(gameType);
    if (found == m_Tables.end())
        return;
    std::vector<DataStructures::Table::Row>& rows = found->second.rows;
    for (auto it = rows.begin(); it != rows.end(); ++it)
        if (it->rowID == rowID)
        {
            // Erasing invalidates the iterator, so the method returns at once. Identifiers come
            // from one rising counter, so no second match is expected.
            rows.erase(it);
            return;
        }
}

// The text travels as a 32-bit byte count and the bytes. With the broadcast flag set the address
// names a system to leave out, so the unassigned address leaves out nobody.
void LocalMasterServer::SendText(const std::string& text)
{
    BitStream message;
    message.Write(static_cast<uint8_t>(kText));
    message.Write(static_cast<uint32_t>(text.size()));
    message.WriteBytes(text.data(), text.size());
    m_Peer.Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, UNASSIGNED_SYSTEM_ADDRESS, true);
}

bool LocalConnectionTester::Start(const char* bindAddress, unsigned short port)
{
    return m_Peer.Startup(8, port, bindAddress) == RAKNET_STARTED;
}

// Handles two requests and releases other packets unanswered. Which answer a port test gets
// depends on the blocked flag at the time of the step.
void LocalConnectionTester::Step()
{
    while (Packet* packet = m_Peer.Receive())
    {
        BitStream in(packet->data, packet->length);
        in.IgnoreBytes(1);
        if (packet->data[0] == 253)
        {
            uint32_t port = 0;
            // The port arrives as 32 bits but is used as 16. Without the upper limit 65536 would
            // be cut to 0 by the cast below.
            if (in.Read(port) && port > 0 && port <= 0xFFFF)
            {
                if (m_PortBlocked)
                {
                    const unsigned char blocked = 254;
                    m_Peer.Send(&blocked, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet->systemAddress, false);
                }
                else
                    m_Peer.Connect(packet->systemAddress.ToString(false).c_str(), static_cast<unsigned short>(port));
            }
        }
        else if (packet->data[0] == ID_NAT_TYPE_DETECTION_REQUEST)
        {
            const unsigned char result[] = {ID_NAT_TYPE_DETECTION_RESULT, static_cast<unsigned char>(m_NATType)};
            m_Peer.Send(result, sizeof result, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet->systemAddress, false);
        }
        m_Peer.DeallocatePacket(packet);
    }
}

bool LocalProxy::Start(const char* bindAddress, unsigned short port)
{
    return m_Peer.Startup(16, port, bindAddress) == RAKNET_STARTED;
}

// Puts a 7-byte header in front of the data: the identifier, 4 bytes of inverted client address
// and 2 bytes of port. A client without an assigned server has its message dropped and not
// counted.
void LocalProxy::ToServer(const SystemAddress& client, const unsigned char* data, size_t length)
{
    const auto server = m_ServerOfClient.find(Key(client));
    if (server == m_ServerOfClient.end())
        return;
    BitStream message;
    message.Write(static_cast<uint8_t>(135));
    message.Write(~client.binaryAddress);
    message.Write(client.port);
    message.WriteBytes(data, length);
    SendTo(m_Peer, message, server->second);
    ++m_Relayed;
}

// Tells servers and clients apart by what they send. A message with 133 is passed on without its
// first byte, and other messages that match no earlier case go on whole, in both cases to the
// server assigned to the sender.
void LocalProxy::Step()
{
    while (Packet* packet = m_Peer.Receive())
    {
        const SystemAddress sender = packet->systemAddress;
        BitStream in(packet->data, packet->length);
        in.IgnoreBytes(1);
        const unsigned char identifier = packet->data[0];
        if (identifier == 136)
        {
            // Registering again keeps the same entry and is answered again. The presence of the
            // key is what counts when a client asks for this server.
            m_Servers[Key(sender)] = true;
            BitStream reply;
            reply.Write(static_cast<uint8_t>(136));
            reply.Write(static_cast<uint32_t>(1));
            reply.Write(static_cast<uint16_t>(m_NoRelayPorts ? 0 : GetPort()));
            SendTo(m_Peer, reply, sender);
        }
        else if (identifier == 132)
        {
            uint32_t version = 0, inverted = 0, protocol = 0, passwordLength = 0;
            uint16_t port = 0;
            bool hasPassword = false, usesNAT = false;
            // The chain stops at the first short read and leaves ok false, so later fields are not
            // taken from a truncated request.
            bool ok = in.Read(version) && in.Read(inverted) && in.Read(port) && in.Read(hasPassword);
            // The password is skipped by its length to reach the fields behind it.
            if (ok && hasPassword)
                ok = in.Read(passwordLength) && in.IgnoreBytes(passwordLength);
            ok = ok && in.Read(usesNAT) && in.Read(protocol);
            const SystemAddress server(~inverted, port);
            // The client is assigned to a server that has registered from exactly this address and
            // port; otherwise the request gets no answer.
            if (ok && m_Servers.count(Key(server)) != 0)
            {
                // Must be set before ToServer is called below, which looks up the server by this
                // entry.
                m_ServerOfClient[Key(sender)] = server;
                BitStream request;
                request.Write(static_cast<uint8_t>(131));
                request.Write(static_cast<uint32_t>(1));
                request.Write(protocol);
                ToServer(sender, request.GetData(), request.GetNumberOfBytesUsed());
            }
        }
        else if (identifier == RakPeerInterface::kRelayIdentifier && packet->length >= 7)
        {
            // The length test above covers the 7 header bytes (1 + 4 + 2), so these two reads
            // cannot run short. The address is inverted back, and the bytes from offset 7 go to
            // the client unchanged.
            uint32_t inverted = 0;
            uint16_t port = 0;
            in.Read(inverted);
            in.Read(port);
            m_Peer.Send(packet->data + 7, packet->length - 7, HIGH_PRIORITY, RELIABLE_ORDERED, 0, SystemAddress(~inverted, port), false);
            ++m_Relayed;
        }
        else if (identifier == ID_DISCONNECTION_NOTIFICATION || identifier == ID_CONNECTION_LOST)
        {
            const unsigned char gone = ID_DISCONNECTION_NOTIFICATION;
            // The server is told before the entry is erased, since ToServer needs it to find the
            // server. For a sender that was itself a server and had no assignment, this call does
            // nothing.
            ToServer(sender, &gone, 1);
            m_ServerOfClient.erase(Key(sender));
            m_Servers.erase(Key(sender));
        }
        else if (identifier == 133)
            ToServer(sender, packet->data + 1, packet->length - 1);
        else if (identifier != ID_NEW_INCOMING_CONNECTION)
            ToServer(sender, packet->data, packet->length);
        m_Peer.DeallocatePacket(packet);
    }
}

bool LocalNATFacilitator::Start(const char* bindAddress, unsigned short port)
{
    return m_Peer.Startup(32, port, bindAddress) == RAKNET_STARTED;
}

// Learns peers from their connection packets and forgets them when they leave, so a request can be
// matched by GUID to a current address.
void LocalNATFacilitator::Step()
{
    while (Packet* packet = m_Peer.Receive())
    {
        const unsigned char id = packet->data[0];
        if (id == ID_NEW_INCOMING_CONNECTION)
            m_Peers[packet->guid.g] = packet->systemAddress;
        else if (id == ID_DISCONNECTION_NOTIFICATION || id == ID_CONNECTION_LOST)
            m_Peers.erase(packet->guid.g);
        else if (id == ID_NAT_PUNCHTHROUGH_REQUEST)
        {
            BitStream in(packet->data, packet->length);
            in.IgnoreBytes(1);
            RakNetGUID target;
            if (in.Read(target.g))
            {
                // Requests for unknown targets count as attempts too; requests too short to hold a
                // GUID do not.
                ++m_Attempts;
                const auto found = m_Peers.find(target.g);
                // Finding the entry is not enough: the peer must also still be connected for the
                // introduction to reach it.
                if (found == m_Peers.end() || !m_Peer.IsConnected(found->second))
                {
                    BitStream answer;
                    answer.Write(static_cast<uint8_t>(ID_NAT_TARGET_NOT_CONNECTED));
                    answer.Write(target.g);
                    m_Peer.Send(&answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet->systemAddress, false);
                }
                else
                {
                    // Sends 16 bytes (1 + 1 + 8 + 4 + 2) in the order that
                    // NatPunchthroughClient::OnConnectTo reads them, so both must change together.
                    auto tell = [this](const SystemAddress& to, bool initiator, const RakNetGUID& other, const SystemAddress& at) {
                        BitStream message;
                        message.Write(static_cast<uint8_t>(ID_NAT_CONNECT_TO));
                        message.Write(static_cast<uint8_t>(initiator ? 1 : 0));
                        message.Write(other.g);
                        message.Write(~at.binaryAddress);
                        message.Write(at.port);
                        m_Peer.Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false);
                    };
                    // The target is given the asker's address and the asker the target's; the
                    // initiator byte is 1 for the asker alone.
                    tell(found->second, false, packet->guid, packet->systemAddress);
                    tell(packet->systemAddress, true, target, found->second);
                }
            }
        }
        m_Peer.DeallocatePacket(packet);
    }
}
}
