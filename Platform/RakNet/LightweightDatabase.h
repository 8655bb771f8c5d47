#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace RakNet
{
class BitStream;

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
}
