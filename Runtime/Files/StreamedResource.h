#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// A byte range of a data file that is read on demand.
struct StreamedResource
{
    DECLARE_SERIALIZE(StreamedResource)

    EngineString m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    bool operator==(const StreamedResource& other) const
    {
        return m_Source == other.m_Source && m_Offset == other.m_Offset && m_Size == other.m_Size;
    }
    bool operator!=(const StreamedResource& other) const { return !(*this == other); }
};

template<class TransferFunction>
void StreamedResource::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Source, "m_Source");
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Size, "m_Size");
}
