/*
 * Turns table cells, whole tables and row updates into bit streams and back, and sends a client's
 * three kinds of database request. The nested forms build on one another: a table writes its
 * columns and then its rows through the cell form, and a row update carries a name and a type in
 * front of one cell. The readers fill a local object and move it into place at the end, so a
 * failed read leaves the target as it was, though the stream may have advanced. The client methods
 * build a message and pass it to one send helper.
 */
#include "Platform/RakNet/LightweightDatabase.h"

#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"

namespace RakNet
{
namespace DataStructures
{
// The type is not written here, so the reader must learn it from the column or the update that
// holds the cell.
void Cell::Serialize(BitStream& stream, CellType type) const
{
    stream.Write(isEmpty);
    if (isEmpty)
        return;
    if (type == NUMERIC)
        stream.Write(numeric);
    else
    {
        stream.Write(static_cast<uint32_t>(bytes.size()));
        stream.WriteBytes(bytes.data(), bytes.size());
    }
}

bool Cell::Deserialize(BitStream& stream, CellType type)
{
    Cell read;
    if (!stream.Read(read.isEmpty))
        return false;
    if (!read.isEmpty)
    {
        if (type == NUMERIC)
        {
            if (!stream.Read(read.numeric))
                return false;
        }
        else
        {
            // The length is checked against the unread bits before the resize, so a false length
            // cannot cause a large allocation: a length of 5 needs 40 unread bits. After that
            // check the byte read has enough data, which is why its result is not tested.
            uint32_t length = 0;
            if (!stream.Read(length) || static_cast<size_t>(length) * 8 > stream.GetNumberOfUnreadBits())
                return false;
            read.bytes.resize(length);
            stream.ReadBytes(read.bytes.data(), length);
        }
    }
    *this = std::move(read);
    return true;
}

// The first column with that exact name wins; -1 means there is none, so callers must test the
// result before using it as an index.
int Table::ColumnIndex(const std::string& name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void Table::Serialize(BitStream& stream) const
{
    stream.Write(static_cast<uint16_t>(columns.size()));
    for (const Column& column : columns)
    {
        stream.WriteCompressedString(column.name, CellUpdate::kMaxColumnName);
        stream.Write(static_cast<uint8_t>(column.type));
    }
    stream.Write(static_cast<uint32_t>(rows.size()));
    for (const Row& row : rows)
    {
        stream.Write(row.rowID);
        // The loop runs over the columns, not the row's own cells. A row with 2 cells in a table
        // of 3 columns gets an empty third cell, which keeps the stream in step with the column
        // count.
        for (size_t i = 0; i < columns.size(); ++i)
            (i < row.cells.size() ? row.cells[i] : Cell()).Serialize(stream, columns[i].type);
    }
}

bool Table::Deserialize(BitStream& stream)
{
    Table read;
    uint16_t columnCount = 0;
    if (!stream.Read(columnCount))
        return false;
    for (uint16_t i = 0; i < columnCount; ++i)
    {
        Column column;
        uint8_t type = 0;
        // The type is range-checked while it is still a plain byte, so the cast below yields one
        // of the three known types.
        if (!stream.ReadCompressedString(column.name, CellUpdate::kMaxColumnName) || !stream.Read(type) || type > BINARY)
            return false;
        column.type = static_cast<CellType>(type);
        read.columns.push_back(column);
    }
    uint32_t rowCount = 0;
    // A row takes at least its identifier and one bit per cell.
    if (!stream.Read(rowCount) || static_cast<uint64_t>(rowCount) * (32 + columnCount) > stream.GetNumberOfUnreadBits())
        return false;
    // The count was bounded above: with 3 columns a row needs at least 35 bits, so 10 rows need
    // 350 unread bits before anything is allocated. The product is taken in 64 bits and cannot
    // overflow.
    read.rows.resize(rowCount);
    for (Row& row : read.rows)
    {
        if (!stream.Read(row.rowID))
            return false;
        row.cells.resize(columnCount);
        for (uint16_t i = 0; i < columnCount; ++i)
            if (!row.cells[i].Deserialize(stream, read.columns[i].type))
                return false;
    }
    *this = std::move(read);
    return true;
}
}

void CellUpdate::Serialize(BitStream& stream) const
{
    stream.WriteCompressedString(columnName, kMaxColumnName);
    stream.Write(static_cast<uint8_t>(columnType));
    cellValue.Serialize(stream, columnType);
}

bool CellUpdate::Deserialize(BitStream& stream)
{
    CellUpdate read;
    uint8_t type = 0;
    if (!stream.ReadCompressedString(read.columnName, kMaxColumnName) || !stream.Read(type) || type > DataStructures::BINARY)
        return false;
    // The type has to be set first, because the cell's reader uses it to choose between a number
    // and bytes.
    read.columnType = static_cast<DataStructures::CellType>(type);
    if (!read.cellValue.Deserialize(stream, read.columnType))
        return false;
    *this = std::move(read);
    return true;
}

bool LightweightDatabaseClient::Send(const BitStream& message, const SystemAddress& target) const
{
    // The null test comes first, so a detached client returns false without touching a peer.
    return m_Peer != nullptr && m_Peer->Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, false);
}

bool LightweightDatabaseClient::QueryTable(const std::string& tableName, const unsigned char (&version)[3], const SystemAddress& target) const
{
    BitStream message;
    message.Write(static_cast<uint8_t>(ID_DATABASE_QUERY_REQUEST));
    message.WriteBytes(version, sizeof version);
    message.WriteCompressedString(tableName, kMaxTableName);
    message.Write0();
    for (int i = 0; i < 3; ++i)
        message.Write(static_cast<uint8_t>(0));
    return Send(message, target);
}

bool LightweightDatabaseClient::UpdateRow(const std::string& tableName, const unsigned char (&version)[3], const uint32_t* rowID,
    const std::vector<CellUpdate>& cells, const SystemAddress& target) const
{
    BitStream message;
    message.Write(static_cast<uint8_t>(ID_DATABASE_UPDATE_ROW));
    message.WriteBytes(version, sizeof version);
    message.WriteCompressedString(tableName, kMaxTableName);
    message.Write0();
    message.Write(static_cast<uint8_t>(1));
    // This bit tells the receiver whether an identifier follows; without one the update asks for a
    // new row.
    message.Write(rowID != nullptr);
    if (rowID != nullptr)
        message.Write(*rowID);
    message.Write(static_cast<uint8_t>(cells.size()));
    for (const CellUpdate& cell : cells)
        cell.Serialize(message);
    return Send(message, target);
}

// Unlike the other two requests this one has no version bytes, so the table name follows the
// identifier directly.
bool LightweightDatabaseClient::RemoveRow(const std::string& tableName, uint32_t rowID, const SystemAddress& target) const
{
    BitStream message;
    message.Write(static_cast<uint8_t>(ID_DATABASE_REMOVE_ROW));
    message.WriteCompressedString(tableName, kMaxTableName);
    message.Write0();
    message.Write(rowID);
    return Send(message, target);
}
}
