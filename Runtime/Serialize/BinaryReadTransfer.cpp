#include "Runtime/Serialize/BinaryReadTransfer.h"

#include <cstring>

BinaryReadTransfer::BinaryReadTransfer(const void* data, size_t size, uint32_t options, MemLabelId label)
    : TransferBase(options)
    , m_Data(static_cast<const uint8_t*>(data))
    , m_Size(size)
    , m_Position(0)
    , m_Overrun(false)
    , m_Label(label)
{
}

void BinaryReadTransfer::Read(void* destination, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t available = m_Position < m_Size ? m_Size - m_Position : 0;
    const size_t count = size < available ? size : available;
    if (count != 0)
        memcpy(out, m_Data + m_Position, count);
    if (count < size)
    {
        memset(out + count, 0, size - count);
        m_Overrun = true;
    }
    m_Position += size;
}

void BinaryReadTransfer::Skip(size_t size)
{
    m_Position += size;
    if (m_Position > m_Size)
        m_Overrun = true;
}

void BinaryReadTransfer::Align()
{
    m_Position = (m_Position + 3) & ~static_cast<size_t>(3);
}
