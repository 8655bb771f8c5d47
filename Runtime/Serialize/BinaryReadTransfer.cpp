/*
 * Sets up the cursor and reads counted byte blocks. A byte array is wrapped in m_View and read
 * through m_ViewReader, so memory and a reader's range both go through m_Cursor. For a typeless
 * block the 4-byte count is read first and must pass CountFits before any buffer is asked for.
 */
#include "Runtime/Serialize/BinaryReadTransfer.h"

BinaryReadTransfer::BinaryReadTransfer(const void* data, size_t size, uint32_t options, MemLabelId label)
    : TransferBase(options)
    , m_Label(label)
    , m_Overrun(false)
    , m_View(kMemSerialization)
    , m_ViewReader(m_View)
{
    uint8_t* bytes = const_cast<uint8_t*>(static_cast<const uint8_t*>(data));
    m_View.assign_external(bytes, bytes + size);
    m_Cursor.Init(m_ViewReader, 0, size);
}

BinaryReadTransfer::BinaryReadTransfer(CacheReaderBase& reader, uint64_t start, uint64_t size, uint32_t options, MemLabelId label)
    : TransferBase(options)
    , m_Label(label)
    , m_Overrun(false)
    , m_View(kMemSerialization)
    , m_ViewReader(m_View)
{
    m_Cursor.Init(reader, start, size);
}

void BinaryReadTransfer::Reset(CacheReaderBase& reader, uint64_t start, uint64_t size, uint32_t options, MemLabelId label)
{
    // The expected layout and the refusal flag keep their values here, so ExpectLayout has to be
    // called for a record with a different layout.
    m_Options = options;
    m_Label = label;
    m_Overrun = false;
    m_Cursor.Init(reader, start, size);
}

bool BinaryReadTransfer::CountFits(int32_t count, size_t minimumSize)
{
    if (count == 0)
        return true;
    const uint64_t position = m_Cursor.GetPosition();
    const uint64_t end = m_Cursor.GetEnd();
    // Clamped to 0, because the unsigned subtraction would wrap to a huge value once the cursor is
    // past the end.
    const uint64_t remaining = position < end ? end - position : 0;
    // The product is taken in 64 bits: 5 elements of 4 bytes need 20, so 16 remaining bytes refuse
    // them. Negative counts never pass.
    if (count > 0 && static_cast<uint64_t>(count) * minimumSize <= remaining)
        return true;
    // Let the cursor report the corruption, then read nothing.
    m_Cursor.CheckBounds(position, count > 0 ? static_cast<uint64_t>(count) * minimumSize : remaining + 1);
    m_Overrun = true;
    return false;
}

uint32_t BinaryReadTransfer::TransferTypelessData(void* data, size_t capacity, uint32_t metaFlags)
{
    TypelessBuffer buffer {data, capacity};
    return TransferTypelessDataPlaced(&TypelessBuffer::Place, &buffer, metaFlags);
}

uint32_t BinaryReadTransfer::TransferTypelessDataAdopted(TypelessAdoption adopt, size_t tail, TypelessPlacement place, void* context)
{
    uint32_t size = 0;
    m_Cursor.ReadValue(size);
    if (size == 0)
        return 0;
    // A size of 2^31 or more turns negative in the cast and is refused.
    if (!CountFits(static_cast<int32_t>(size), 1))
        return 0;
    // Swapped bytes are rewritten anyway: a mapping would only copy its pages on the swap.
    MappedBytes bytes;
    // The adopter is asked before mapping, so a refusal creates no mapping; a refusal or a failed
    // mapping falls back to reading.
    if (size >= kMapTypelessFrom && !ConvertEndianess() && adopt(context, size, nullptr) && m_Cursor.MapBytes(size, tail, bytes))
    {
        adopt(context, size, &bytes);
        Align();
        return size;
    }
    return ReadPlaced(size, place, context);
}

uint32_t BinaryReadTransfer::ReadPlaced(uint32_t size, TypelessPlacement place, void* context)
{
    // Without a buffer the bytes are still passed over, so the next field is read from its right
    // place.
    if (void* data = place(context, size))
        m_Cursor.Read(data, size);
    else
        m_Cursor.Skip(size);
    Align();
    return size;
}

uint32_t BinaryReadTransfer::TransferTypelessDataPlaced(TypelessPlacement place, void* context, uint32_t)
{
    uint32_t size = 0;
    m_Cursor.ReadValue(size);
    if (size == 0)
        return 0;
    if (!CountFits(static_cast<int32_t>(size), 1))
        return 0;
    return ReadPlaced(size, place, context);
}
