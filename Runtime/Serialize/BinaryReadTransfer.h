#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializedSpanCursor.h"
#include "Runtime/Serialize/TransferBase.h"

#include <cstddef>
#include <type_traits>

// Reads fields in declaration order, without a layout check. Reads past the end of the data
// are caught by the cursor (zeros, one corruption message); a count that the remaining data
// cannot hold reads no elements and counts as an overrun. A stored bool reads as true for any
// nonzero byte.
class BinaryReadTransfer : public TransferBase
{
public:
    static constexpr TransferKind kKind = TransferKind::kBinaryRead;

    BinaryReadTransfer(const void* data, size_t size, uint32_t options, MemLabelId label = kMemBaseObject);
    // Reads [start, start + size) of the reader.
    BinaryReadTransfer(CacheReaderBase& reader, uint64_t start, uint64_t size, uint32_t options, MemLabelId label = kMemBaseObject);
    BinaryReadTransfer(const BinaryReadTransfer&) = delete;
    // Aims the transfer at the next object: [start, start + size) of the reader. The previous
    // object must be finished.
    void Reset(CacheReaderBase& reader, uint64_t start, uint64_t size, uint32_t options, MemLabelId label);
    // The same over a reader whose data is resident at memory, length bytes long.
    void ResetResident(CacheReaderBase& reader, const uint8_t* memory, uint64_t memoryStart, uint64_t memoryEnd, uint64_t start, uint64_t size, uint32_t options, MemLabelId label)
    {
        m_Options = options;
        m_Label = label;
        m_Overrun = false;
        m_Cursor.InitResident(reader, memory, memoryStart, memoryEnd, start, size);
    }
    BinaryReadTransfer& operator=(const BinaryReadTransfer&) = delete;

    void Read(void* destination, size_t size) { m_Cursor.Read(destination, size); }
    void ReadDirect(void* destination, size_t size) { m_Cursor.Read(destination, size); }
    void Skip(size_t size) { m_Cursor.Skip(size); }
    // Next multiple of 4 from the start of the cached data (the file or the byte array).
    void Align() { m_Cursor.Align(); }
    void SetVersion(int) {}
    // Bytes consumed since the start of the range.
    uint64_t GetPosition() const { return m_Cursor.GetPosition() - m_Cursor.GetStart(); }
    uint64_t GetAbsolutePosition() const { return m_Cursor.GetPosition(); }
    bool HasOverrun() const { return m_Overrun || m_Cursor.IsPastEnd(); }
    MemLabelId GetMemoryLabel() const { return m_Label; }
    // Unlocks the cursor's block and answers the final absolute position.
    uint64_t Finish() { return m_Cursor.Finish(); }
    SerializedSpanCursor& GetCursor() { return m_Cursor; }

    // A record whose stored layout was found equal to one object's own layout
    // (Object::GetInstanceLayoutKey) is read in declaration order only by objects of that same
    // layout: the reader names the key before the read (null: any layout), and an object of
    // another key refuses the read before its own fields, to be read field by field instead.
    void ExpectLayout(const void* key)
    {
        m_ExpectedLayout = key;
        m_LayoutRefused = false;
    }
    // False, and the read refused, when a layout was named and key is not it.
    bool AcceptsLayout(const void* key)
    {
        if (m_ExpectedLayout == nullptr || key == m_ExpectedLayout)
            return true;
        m_LayoutRefused = true;
        return false;
    }
    bool LayoutRefused() const { return m_LayoutRefused; }

    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0);
    // Reads the byte count, then that many bytes into data (skipped when data is null) and
    // aligns. Answers the count.
    uint32_t TransferTypelessData(void* data, size_t capacity, uint32_t metaFlags = 0);
    // The same, asking place for the buffer once the count is known (so a buffer is sized by
    // the bytes stored, not by fields that may disagree with them).
    uint32_t TransferTypelessDataPlaced(TypelessPlacement place, void* context, uint32_t metaFlags = 0);
    // The same, where bytes of at least kMapTypelessFrom of a reader that maps its file may come
    // as a mapping of it (with tail bytes after them): adopt, asked with no bytes whether it takes
    // count of them so, and then handed them, owns them; otherwise they are placed and read.
    using TypelessAdoption = bool (*)(void* context, uint32_t count, MappedBytes* bytes);
    uint32_t TransferTypelessDataAdopted(TypelessAdoption adopt, size_t tail, TypelessPlacement place, void* context);
    static constexpr uint32_t kMapTypelessFrom = 8 * 1024;

private:
    // Whether count elements of at least minimumSize bytes can still lie in the data; marks
    // the overrun when not.
    bool CountFits(int32_t count, size_t minimumSize);
    uint32_t ReadPlaced(uint32_t size, TypelessPlacement place, void* context);

    MemLabelId m_Label;
    bool m_Overrun;
    bool m_LayoutRefused = false;
    const void* m_ExpectedLayout = nullptr;
    dynamic_array<uint8_t> m_View;
    MemoryCacheReader m_ViewReader;
    SerializedSpanCursor m_Cursor;
};

template<class T>
void BinaryReadTransfer::Transfer(T& data, const char*, uint32_t)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        uint8_t stored = 0;
        m_Cursor.ReadValue(stored);
        data = stored != 0;
    }
    else if constexpr (kIsBasicSerializeType<T>)
        m_Cursor.ReadValue(data);
    else if constexpr (kIsEngineString<T>)
    {
        int32_t length = 0;
        m_Cursor.ReadValue(length);
        if (!CountFits(length, 1))
            length = 0;
        data.resize(static_cast<size_t>(length));
        if (length != 0)
            m_Cursor.Read(&data[0], static_cast<size_t>(length));
        Align();
    }
    else if constexpr (kIsDynamicArray<T>)
    {
        using Element = typename T::value_type;
        int32_t count = 0;
        m_Cursor.ReadValue(count);
        if (!CountFits(count, 1))
            count = 0;
        if constexpr (IsPlainBlockType<Element>())
        {
            if (!CountFits(count, sizeof(Element)))
                count = 0;
            data.resize_initialized(static_cast<size_t>(count));
            if (count != 0)
                m_Cursor.Read(data.data(), static_cast<size_t>(count) * sizeof(Element));
            if constexpr (std::is_same_v<Element, bool>)
                NormalizeStoredBools(data.data(), data.size());
        }
        else
        {
            data.resize_initialized(static_cast<size_t>(count));
            for (Element& element : data)
                Transfer(element, "data");
        }
        if constexpr (kArrayNeedsAlign<Element>)
            Align();
    }
    else
        SerializeTraits<T>::Transfer(data, *this);
}
