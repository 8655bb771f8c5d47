/*
 * Sets up the cursor over a byte array or a block writer, and writes counted byte blocks.
 */
#include "Runtime/Serialize/BinaryWriteTransfer.h"

BinaryWriteTransfer::BinaryWriteTransfer(dynamic_array<uint8_t>& output, uint32_t options)
    : TransferBase(options)
{
    m_Cursor.InitAppending(output);
}

BinaryWriteTransfer::BinaryWriteTransfer(CacheWriterBase& writer, uint32_t options)
    : TransferBase(options)
{
    m_Cursor.Init(writer);
}

void BinaryWriteTransfer::TransferTypelessData(uint32_t size, const void* data, uint32_t)
{
    m_Cursor.WriteValue(size);
    // BinaryReadTransfer also stops after a zero count, without aligning.
    if (size == 0)
        return;
    Write(data, size);
    Align();
}
