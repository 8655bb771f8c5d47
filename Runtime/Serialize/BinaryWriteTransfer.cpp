#include "Runtime/Serialize/BinaryWriteTransfer.h"

BinaryWriteTransfer::BinaryWriteTransfer(dynamic_array<uint8_t>& output, uint32_t options)
    : TransferBase(options)
    , m_Output(output)
{
}

void BinaryWriteTransfer::Write(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_Output.insert(m_Output.end(), bytes, bytes + size);
}

void BinaryWriteTransfer::Align()
{
    static const uint8_t kZeros[3] = {};
    const size_t padding = (4 - m_Output.size() % 4) % 4;
    Write(kZeros, padding);
}
