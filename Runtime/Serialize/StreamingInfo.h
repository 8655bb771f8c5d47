#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// Where a payload stored outside the serialized file lies: a byte range of a companion file.
struct StreamingInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    EngineString path;

    static const char* GetTypeString() { return "StreamingInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(offset, "offset");
        transfer.Transfer(size, "size");
        transfer.Transfer(path, "path");
    }
};
