#pragma once

// How the animation runtime's blobs are serialized: an offset pointer is a node "OffsetPtr"
// with one child "data"; a blob array (count, then offset pointer) is a "vector". The reading
// kinds create missing targets and arrays from the allocator that the caller installs for
// the duration of the transfer; the writer writes a default record for a null pointer.

#include "Runtime/Animation/VuzurizMath.h"
#include "Runtime/Animation/VuzurizMemory.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

#include <cstring>
#include <new>
#include <type_traits>

// A blob record's type name in the serialized tree.
#define ZZ_BLOB_RECORD(Name) \
    static const char* GetTypeString() { return #Name; }

namespace vuzuriz
{
// The allocator the reading transfers create blob records from, on this thread.
memory::Allocator* GetBlobTransferAllocator();

class ScopedBlobTransferAllocator
{
public:
    explicit ScopedBlobTransferAllocator(memory::Allocator* allocator);
    ~ScopedBlobTransferAllocator();
    ScopedBlobTransferAllocator(const ScopedBlobTransferAllocator&) = delete;
    ScopedBlobTransferAllocator& operator=(const ScopedBlobTransferAllocator&) = delete;

private:
    memory::Allocator* m_Previous;
};

// `count` default-constructed records from the allocator (records here are trivially
// destructible; the allocator frees them as a whole).
template<class T>
T* NewBlobArray(memory::Allocator& allocator, uint32_t count)
{
    static_assert(std::is_trivially_destructible_v<T>);
    if (count == 0)
        return nullptr;
    void* block = allocator.Allocate(sizeof(T) * count, alignof(T) < 4 ? 4 : alignof(T));
    std::memset(block, 0, sizeof(T) * count);
    T* items = static_cast<T*>(block);
    for (uint32_t i = 0; i < count; ++i)
        new (&items[i]) T();
    return items;
}

template<class T>
T* NewBlobRecord(memory::Allocator& allocator)
{
    return NewBlobArray<T>(allocator, 1);
}

struct StoredFloat3
{
    float x = 0, y = 0, z = 0;
    static const char* GetTypeString() { return "float3"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kVectorValueMetaFlag);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

struct StoredFloat4
{
    float x = 0, y = 0, z = 0, w = 0;
    static const char* GetTypeString() { return "float4"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kVectorValueMetaFlag);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

// The object's stored bytes after the binary reader's position: none once a damaged count
// has read it past the end.
template<class TransferFunction>
uint64_t StoredBytesLeft(TransferFunction& transfer)
{
    const uint64_t end = transfer.GetCursor().GetEnd();
    const uint64_t position = transfer.GetAbsolutePosition();
    return end > position ? end - position : 0;
}

template<class T>
struct IsOffsetPtr : std::false_type
{
};
template<class T, class O>
struct IsOffsetPtr<OffsetPtr<T, O>> : std::true_type
{
};

template<class T, class O, class TransferFunction>
void TransferOffsetPtr(OffsetPtr<T, O>& pointer, const char* name, TransferFunction& transfer)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::kTypeTreeBuild)
    {
        transfer.BeginTransfer(name, "OffsetPtr", &pointer, 0);
        T sample {};
        transfer.Transfer(sample, "data");
        transfer.EndTransfer();
    }
    else if constexpr (kind == TransferKind::kBinaryWrite)
    {
        if (pointer.IsNull())
        {
            // Value-initialised: a record without initialisers of its own is written as zeros.
            T empty {};
            transfer.Transfer(empty, "data");
        }
        else
            transfer.Transfer(*pointer.Get(), "data");
    }
    else if constexpr (kind == TransferKind::kBinaryRead)
    {
        memory::Allocator* allocator = GetBlobTransferAllocator();
        if (pointer.IsNull() && allocator != nullptr)
            pointer.Set(NewBlobRecord<T>(*allocator));
        if (pointer.IsNull())
        {
            T discarded {};
            transfer.Transfer(discarded, "data");
        }
        else
            transfer.Transfer(*pointer.Get(), "data");
    }
    else if constexpr (kind == TransferKind::kCheckedRead)
    {
        if (transfer.BeginTransfer(name, "OffsetPtr", nullptr, true) == 0)
            return;
        memory::Allocator* allocator = GetBlobTransferAllocator();
        if (pointer.IsNull() && allocator != nullptr)
            pointer.Set(NewBlobRecord<T>(*allocator));
        if (!pointer.IsNull())
            transfer.Transfer(*pointer.Get(), "data");
        transfer.EndTransfer();
    }
}

// One element of a blob array, named "data".
template<class T, class TransferFunction>
void TransferBlobElement(T& element, TransferFunction& transfer)
{
    if constexpr (IsOffsetPtr<T>::value)
        TransferOffsetPtr(element, "data", transfer);
    else if constexpr (std::is_same_v<T, math::float4>)
    {
        StoredFloat4 stored {element.x, element.y, element.z, element.w};
        transfer.Transfer(stored, "data");
        element = math::float4(stored.x, stored.y, stored.z, stored.w);
    }
    else
        transfer.Transfer(element, "data");
}

// A position or scale array: 16 bytes per element in memory, a "float3" on disk.
struct Float3Elements
{
};

template<class T, class TransferFunction, class Stored = T, class O = intptr_t>
void TransferBlobArray(uint32_t& count, OffsetPtr<T, O>& values, const char* name, TransferFunction& transfer, Stored* = nullptr)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    constexpr bool asFloat3 = std::is_same_v<Stored, Float3Elements>;
    constexpr bool needsAlign = kArrayNeedsAlign<T>;
    auto element = [&transfer](T& item) {
        if constexpr (asFloat3)
        {
            StoredFloat3 stored {item.x, item.y, item.z};
            transfer.Transfer(stored, "data");
            item = math::float4(stored.x, stored.y, stored.z, 0.0f);
        }
        else
            TransferBlobElement(item, transfer);
    };
    if constexpr (kind == TransferKind::kTypeTreeBuild)
    {
        transfer.BeginTransfer(name, "vector", &values, 0);
        transfer.BeginArrayTransfer("Array", "Array", 0);
        T sample {};
        element(sample);
        transfer.EndArrayTransfer();
        if constexpr (needsAlign)
            transfer.Align();
        transfer.EndTransfer();
    }
    else if constexpr (kind == TransferKind::kBinaryWrite)
    {
        int32_t stored = values.IsNull() ? 0 : static_cast<int32_t>(count);
        transfer.Transfer(stored, "size");
        for (int32_t i = 0; i < stored; ++i)
            element(values.Get()[i]);
        if constexpr (needsAlign)
            transfer.Align();
    }
    else if constexpr (kind == TransferKind::kBinaryRead)
    {
        int32_t stored = 0;
        transfer.Transfer(stored, "size");
        const uint64_t left = StoredBytesLeft(transfer);
        memory::Allocator* allocator = GetBlobTransferAllocator();
        // Every element takes at least one stored byte, so a count the data cannot hold is damage.
        if (stored < 0 || static_cast<uint64_t>(stored) > left || allocator == nullptr)
            stored = 0;
        count = static_cast<uint32_t>(stored);
        values.Set(allocator == nullptr ? nullptr : NewBlobArray<T>(*allocator, count));
        for (uint32_t i = 0; i < count; ++i)
            element(values.Get()[i]);
        if constexpr (needsAlign)
            transfer.Align();
    }
    else if constexpr (kind == TransferKind::kCheckedRead)
    {
        if (transfer.BeginTransfer(name, "vector", nullptr, true) == 0)
            return;
        int32_t stored = 0;
        if (transfer.BeginArrayTransfer("Array", "Array", stored) != 0)
        {
            const uint64_t size = transfer.GetCursor().GetEnd() - transfer.GetCursor().GetStart();
            memory::Allocator* allocator = GetBlobTransferAllocator();
            if (stored < 0 || static_cast<uint64_t>(stored) > size || allocator == nullptr)
                stored = 0;
            count = static_cast<uint32_t>(stored);
            values.Set(allocator == nullptr ? nullptr : NewBlobArray<T>(*allocator, count));
            for (uint32_t i = 0; i < count; ++i)
                element(values.Get()[i]);
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
    }
}

// A blob array whose elements are stored as "float3".
template<class TransferFunction>
void TransferFloat3BlobArray(uint32_t& count, WideOffsetPtr<math::float4>& values, const char* name, TransferFunction& transfer)
{
    TransferBlobArray<math::float4, TransferFunction, Float3Elements>(count, values, name, transfer, nullptr);
}
}
