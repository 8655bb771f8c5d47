#pragma once

#include "Runtime/Serialize/TransferBase.h"

#include <cstdint>

// Transfers an array of pairs stored as a "map": an element count, then each pair as "data".
// A checked read whose count cannot fit in the data left reads no pairs (every pair takes at
// least its first field's length word).
template<class Entry, class Container, class TransferFunction>
void TransferPairsAsMap(TransferFunction& transfer, Container& entries)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::kTypeTreeBuild)
    {
        transfer.BeginArrayTransfer("Array", "Array", 0);
        Entry element;
        transfer.Transfer(element, "data");
        transfer.EndArrayTransfer();
    }
    else if constexpr (kind == TransferKind::kCheckedRead)
    {
        int32_t count = 0;
        if (transfer.BeginArrayTransfer("Array", "Array", count) == 0)
            return;
        const uint64_t position = transfer.GetCurrentPosition();
        const uint64_t end = transfer.GetCursor().GetEnd();
        const uint64_t room = position < end ? (end - position) / 4 : 0;
        if (count < 0 || static_cast<uint64_t>(count) > room)
        {
            transfer.GetCursor().CheckBounds(position, count > 0 ? static_cast<uint64_t>(count) * 4 : (end - position) + 1);
            count = 0;
        }
        entries.resize(static_cast<size_t>(count));
        for (Entry& entry : entries)
            transfer.Transfer(entry, "data");
        transfer.EndArrayTransfer();
    }
    else
        transfer.Transfer(entries, "Array");
}
