#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace RakNet
{
class BitStream;
class RakPeerInterface;
struct SystemAddress;

// The table forms of the lightweight database messages. Every read checks its counts against
// the unread bits and fails without a partial result.
namespace DataStructures
{
enum CellType : uint8_t
{
    NUMERIC = 0,
    STRING = 1,
    BINARY = 2,
};

struct Cell
{
    bool isEmpty = true;
    double numeric = 0.0;
    // The text or the binary bytes.
    std::string bytes;

    void Set(double value) { isEmpty = false, numeric = value; }
    void Set(const std::string& value) { isEmpty = false, bytes = value; }
    // An empty bit, then a 64-bit float or a 32-bit length and the bytes.
    void Serialize(BitStream& stream, CellType type) const;
    bool Deserialize(BitStream& stream, CellType type);
};

struct Table
{
    struct Column
    {
        std::string name;
        CellType type = NUMERIC;
    };
    struct Row
    {
        uint32_t rowID = 0;
        std::vector<Cell> cells;
    };

    std::vector<Column> columns;
    std::vector<Row> rows;

    int ColumnIndex(const std::string& name) const;
    // 16-bit column count, each column's name and type, 32-bit row count, each row's
    // identifier and its cells in column order.
    void Serialize(BitStream& stream) const;
    bool Deserialize(BitStream& stream);
};
}

// One cell of a row update: a column name of at most 63 characters, its type and the value.
struct CellUpdate
{
    static constexpr size_t kMaxColumnName = 63;
    std::string columnName;
    DataStructures::CellType columnType = DataStructures::NUMERIC;
    DataStructures::Cell cellValue;

    void Serialize(BitStream& stream) const;
    bool Deserialize(BitStream& stream);
};

// The client side of a lightweight database: table queries, row updates and row removals, sent
// through the peer the client is attached to (high priority, reliable ordered, channel 0).
// Detached, it sends nothing. Table names go as compressed strings of at most 32 characters;
// queries and updates carry the caller's three version bytes first.
class LightweightDatabaseClient
{
public:
    static constexpr size_t kMaxTableName = 32;

    void OnAttach(RakPeerInterface* peer) { m_Peer = peer; }
    void OnDetach() { m_Peer = nullptr; }
    RakPeerInterface* GetPeer() const { return m_Peer; }

    // 75: no password, no column subset, no filters, no row identifiers.
    bool QueryTable(const std::string& tableName, const unsigned char (&version)[3], const SystemAddress& target) const;
    // 76: no password, update mode 1, the row identifier when there is one, the cells.
    bool UpdateRow(const std::string& tableName, const unsigned char (&version)[3], const uint32_t* rowID,
        const std::vector<CellUpdate>& cells, const SystemAddress& target) const;
    // 77: no password, the row identifier.
    bool RemoveRow(const std::string& tableName, uint32_t rowID, const SystemAddress& target) const;

private:
    bool Send(const BitStream& message, const SystemAddress& target) const;

    RakPeerInterface* m_Peer = nullptr;
};
}
