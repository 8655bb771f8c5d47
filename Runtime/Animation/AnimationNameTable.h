#pragma once

#include "Runtime/Serialize/MapTransfer.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <map>

// The name table animation assets store beside their constants ("m_TOS"): each binding hash
// with the path or name it was made from, written as a map of pairs.
namespace animation_names
{
struct Entry
{
    uint32_t first = 0;
    EngineString second;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

struct Table
{
    dynamic_array<Entry> entries {kMemTempAlloc};
    static const char* GetTypeString() { return "map"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferPairsAsMap<Entry>(transfer, entries); }
};

// Writes `names` as "m_TOS", or reads it back into them.
template<class TransferFunction>
void TransferNameTable(TransferFunction& transfer, std::map<uint32_t, EngineString>& names)
{
    constexpr bool reading = TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead;
    Table table;
    if constexpr (!reading)
        for (const auto& entry : names)
            table.entries.push_back(Entry {entry.first, entry.second});
    transfer.Transfer(table, "m_TOS");
    if constexpr (reading)
    {
        names.clear();
        for (const Entry& entry : table.entries)
            names.emplace(entry.first, entry.second);
    }
}
}
