#pragma once

#include <cstddef>
#include <cstdint>

// Options of a transfer, the first word of every transfer object. Bits not named here are
// passed through unchanged.
enum TransferOptions : uint32_t
{
    kNoTransferOptions = 0,
    // The data comes from or goes to a serialized file: references are file references.
    kSerializedFileTransfer = 0x1,
    // While building a type tree, fields flagged kIgnoreInFieldIndexMetaFlag get index -1.
    kSkipFieldIndexOfFlaggedFields = 0x20,
    kDontInvokeSerializationCallbacks = 0x80,
    // Set on every file the persistent manager opens.
    kReadFromSerializedFile = 0x100,
    // The stored data has the other byte order.
    kSwapEndianess = 0x200,
    // Type-tree building for the layout comparison of a stored type.
    kBuildTreeForLayoutCompare = 0x2000,
    // Set by the in-memory object copy; game objects and components leave out their links.
    kIgnoreLinksBetweenObjects = 0x4000,
    // The reading runs on the loading thread.
    kLoadingThreadTransfer = 0x800000,
    // A built-in resources file: no version check, loaded objects hidden.
    kBuiltinResourcesFile = 0x1000000,
};

// Meta flags given with a field and kept in its type-tree node.
enum TransferMetaFlags : uint32_t
{
    kNoTransferMetaFlags = 0,
    kHideInEditorMetaFlag = 0x1,
    kStrongReferenceMetaFlag = 0x40,
    kIgnoreInFieldIndexMetaFlag = 0x1000,
    kAlignBytesMetaFlag = 0x4000,
    kAnyChildUsesAlignBytesMetaFlag = 0x8000,
    // Set on the node of a vector-like value (its components are floats or ints in a row).
    kVectorValueMetaFlag = 0x200000,
    kBitFieldValueMetaFlag = 0x400000,
    kReferenceFieldMetaFlag = 0x800000,
};

// The five transfer kinds; a generic transfer operation can branch on a kind's kKind.
enum class TransferKind
{
    kBinaryWrite,
    kBinaryRead,
    kCheckedRead,
    kTypeTreeBuild,
    kRemapPPtr,
};

// Where a typeless byte array of count bytes goes once its count is read: a buffer of at least
// count bytes, or null to skip the bytes.
using TypelessPlacement = void* (*)(void* context, uint32_t count);

// A buffer given in advance: the bytes go there when they fit it.
struct TypelessBuffer
{
    void* data;
    size_t capacity;

    static void* Place(void* context, uint32_t count)
    {
        const TypelessBuffer& buffer = *static_cast<const TypelessBuffer*>(context);
        return buffer.data != nullptr && count <= buffer.capacity ? buffer.data : nullptr;
    }
};

class TransferBase
{
public:
    explicit TransferBase(uint32_t options)
        : m_Options(options) {}

    uint32_t GetOptions() const { return m_Options; }
    bool IsSerializedFileTransfer() const { return (m_Options & kSerializedFileTransfer) != 0; }
    bool IsLoadingThreadTransfer() const { return (m_Options & kLoadingThreadTransfer) != 0; }
    bool ConvertEndianess() const { return (m_Options & kSwapEndianess) != 0; }
    // Only type-tree building keeps meta flags; the other kinds ignore them.
    void AddMetaFlag(uint32_t) {}

protected:
    uint32_t m_Options;
};
