#include "Runtime/Serialize/ObjectReading.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
constexpr uint32_t kBuiltinResourceHideFlags = 63;
}

Object* ProduceObjectForFile(PersistentManager&, SerializedFile& file, int, int64_t pathID, int32_t instanceID, ObjectCreationMode mode)
{
    const RuntimeTypeInfo* type = nullptr;
    ScriptTypeRef script {};
    MemLabelId label = kMemSerialization;
    if (!file.ObjectTypeInfo(pathID, type, script, label))
        return nullptr;
    Object* object = nullptr;
    if (type != nullptr && type->factory != nullptr)
        object = Object::CreateFromType(TypeOf<Object>(), type, instanceID, label, mode);
    if (object == nullptr)
    {
        if (type != nullptr)
        {
            const EngineString message = Format("Could not produce class with ID %d.\nThis could be caused by a class being stripped from the build even though it is needed. Try disabling 'Strip Engine Code' in Player Settings.", type->classID);
            LogString(message.c_str(), 0, "", __LINE__, kLogModeError);
        }
        else
            LogString("Could not produce class with NULL type.", 0, "", __LINE__, kLogModeError);
        return nullptr;
    }
    return object;
}

void BuildTypeTreeOfObject(Object& object, TypeTree& tree, uint32_t options)
{
    tree.Reset();
    TypeTreeBuildTransfer transfer(tree, options);
    const RuntimeTypeInfo* type = object.GetRuntimeType();
    transfer.SetObjectMemory(&object, type != nullptr && type->size > 0 ? static_cast<size_t>(type->size) : 0);
    object.TransferGenerateTypeTree(transfer);
}

void ReportSizeMismatch(const RuntimeTypeInfo* type, uint32_t expected, uint64_t read, Object*)
{
    EngineString message;
    const int readBytes = static_cast<int>(read);
    const int expectedBytes = static_cast<int>(expected);
    if (type == nullptr)
        message = Format("Mismatched serialization in an unknown class. (Read %d bytes but expected %d bytes)", readBytes, expectedBytes);
    else if (type->factory == nullptr)
        message = Format("Mismatched serialization in the unknown class with type id '%d'. (Read %d bytes but expected %d bytes)", type->classID, readBytes, expectedBytes);
    else
        message = Format("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)", type->className, readBytes, expectedBytes);
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError);
}

void SerializedFile::ReadObject(int64_t pathID, bool threaded, bool persistent, const TypeTree** treeUsed, bool* readChecked, Object& object)
{
    if (readChecked != nullptr)
        *readChecked = false;
    if (const ObjectEntry* entry = FindObject(pathID))
        ReadObject(*entry, threaded, persistent, treeUsed, readChecked, object);
}

inline void SerializedFile::AimTransfer(BinaryReadTransfer& transfer, uint64_t start, uint64_t size, uint32_t options, MemLabelId label)
{
    if (m_ResidentData != nullptr)
        transfer.ResetResident(*m_Reader, m_ResidentData, 0, m_ResidentLength, start, size, options, label);
    else if (start >= m_ReadAheadStart && start < m_ReadAheadEnd)
        transfer.ResetResident(*m_Reader, m_ReadAhead.data(), m_ReadAheadStart, m_ReadAheadEnd, start, size, options, label);
    else
        transfer.Reset(*m_Reader, start, size, options, label);
}

inline void SerializedFile::ReadInDeclarationOrder(const ObjectEntry& entry, const TypeRecord& type, uint32_t options, Object& object)
{
    BinaryReadTransfer* transfer = m_ReadTransfer;
    if (transfer == nullptr || m_ReadTransferBusy)
    {
        ReadInDeclarationOrderOwnTransfer(entry, type, options, object);
        return;
    }
    const uint64_t start = static_cast<uint64_t>(m_FileOffset) + entry.byteStart;
    const uint64_t size = entry.byteSize;
    AimTransfer(*transfer, start, size, options, object.GetMemoryLabel());
    m_ReadTransferBusy = true;
    object.TransferRead(*transfer);
    const uint64_t read = transfer->Finish() - start;
    const bool overrun = transfer->HasOverrun();
    m_ReadTransferBusy = false;
    if (read != size || overrun)
        ReportSizeMismatch(type.type, entry.byteSize, read, &object);
}

void SerializedFile::ReadObject(const ObjectEntry& entry, bool threaded, bool persistent, const TypeTree** treeUsed, bool* readChecked, Object& object)
{
    if (readChecked != nullptr)
        *readChecked = false;
    TypeRecord& type = m_Types[static_cast<size_t>(entry.typeIndex)];
    if (m_HasTypeTrees && type.compareLayout && type.layoutState == -1)
        CompareStoredLayout(type, object);
    if (object.IsPersistent() != persistent)
        Object::SetPersistentFlag(&object, persistent);

    uint32_t options = m_Options | kSerializedFileTransfer;
    if (m_BigEndian)
        options |= kSwapEndianess;
    if (threaded)
        options |= kLoadingThreadTransfer;

    // Data of the other byte order is only ever read by the checked read, which swaps each
    // value; without a stored tree (or with the running layout) the class's own tree guides it.
    const TypeTree* checkedTree = type.tree != nullptr && (type.layoutState != 0 || m_BigEndian) ? type.tree : nullptr;
    if (checkedTree != nullptr || m_BigEndian)
    {
        ReadChecked(entry, type, checkedTree, options, object);
        if (readChecked != nullptr)
            *readChecked = true;
    }
    else
        ReadInDeclarationOrder(entry, type, options, object);
    if (treeUsed != nullptr)
        *treeUsed = type.tree;
    if (m_Options & kBuiltinResourcesFile)
        object.SetHideFlags(kBuiltinResourceHideFlags);
}

void SerializedFile::CompareStoredLayout(TypeRecord& type, Object& object)
{
    // A script component's layout is its script's, known only once its script reference is
    // read: a new object's tree has no script fields, so it would match a stored record without
    // any while the script read later has some, and the read would run past the object's bytes.
    if (type.tree == nullptr || object.HasPerInstanceLayout())
    {
        type.layoutState = 1;
        return;
    }
    TypeTree built(kMemTempAlloc);
    BuildTypeTreeOfObject(object, built, m_Options | kBuildTreeForLayoutCompare);
    type.layoutState = IsEqual(built.Root(), type.tree->Root()) ? 0 : 1;
}

void SerializedFile::ReadChecked(const ObjectEntry& entry, const TypeRecord& type, const TypeTree* tree, uint32_t options, Object& object)
{
    const uint64_t start = static_cast<uint64_t>(m_FileOffset) + entry.byteStart;
    const uint64_t size = entry.byteSize;
    TypeTree ownTree(kMemTempAlloc);
    if (tree == nullptr)
    {
        BuildTypeTreeOfObject(object, ownTree, m_Options);
        tree = &ownTree;
    }
    object.Reset();
    CheckedReadTransfer transfer(*tree, *m_Reader, start, size, options, object.GetMemoryLabel());
    object.TransferSafeRead(transfer);
    const uint64_t end = transfer.Finish();
    if (end > start + size)
        ReportSizeMismatch(type.type, entry.byteSize, end - start, &object);
}

void SerializedFile::ReadInDeclarationOrderOwnTransfer(const ObjectEntry& entry, const TypeRecord& type, uint32_t options, Object& object)
{
    const uint64_t start = static_cast<uint64_t>(m_FileOffset) + entry.byteStart;
    const uint64_t size = entry.byteSize;
    // The first read makes the file's shared transfer; a read that starts while it is in use
    // (from inside another read) gets one of its own.
    const bool shared = m_ReadTransfer == nullptr && !m_ReadTransferBusy;
    BinaryReadTransfer* transfer = new BinaryReadTransfer(*m_Reader, start, size, options, object.GetMemoryLabel());
    if (shared)
    {
        m_ReadTransfer = transfer;
        m_ReadTransferBusy = true;
    }
    object.TransferRead(*transfer);
    const uint64_t read = transfer->Finish() - start;
    const bool overrun = transfer->HasOverrun();
    if (shared)
        m_ReadTransferBusy = false;
    else
        delete transfer;
    if (read != size || overrun)
        ReportSizeMismatch(type.type, entry.byteSize, read, &object);
}
