#pragma once

#include <cstdint>

// Options of a transfer, the first word of every transfer object.
enum TransferOptions : uint32_t
{
    kNoTransferOptions = 0,
    // The data comes from or goes to a serialized file: references are file references.
    kSerializedFileTransfer = 0x1,
    kDontInvokeSerializationCallbacks = 0x80,
    // The stored data has the other byte order.
    kSwapEndianess = 0x200,
    // Set by the in-memory object copy; game objects and components leave out their links.
    kIgnoreLinksBetweenObjects = 0x4000,
    // The reading runs on the loading thread.
    kLoadingThreadTransfer = 0x800000,
};

// Meta flags given with a field and kept in its type-tree node.
enum TransferMetaFlags : uint32_t
{
    kNoTransferMetaFlags = 0,
    kStrongReferenceMetaFlag = 0x40,
    kAlignBytesMetaFlag = 0x4000,
    kAnyChildUsesAlignBytesMetaFlag = 0x8000,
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

class TransferBase
{
public:
    explicit TransferBase(uint32_t options) : m_Options(options) {}

    uint32_t GetOptions() const { return m_Options; }
    bool IsSerializedFileTransfer() const { return (m_Options & kSerializedFileTransfer) != 0; }
    bool IsLoadingThreadTransfer() const { return (m_Options & kLoadingThreadTransfer) != 0; }
    bool ConvertEndianess() const { return (m_Options & kSwapEndianess) != 0; }

protected:
    uint32_t m_Options;
};
