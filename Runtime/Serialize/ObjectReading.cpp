/*
 * Creates objects for a serialized file's entries and fills their fields from the stored bytes. An
 * object is read by one of three roads: a plain copy by a prepared list of moves, a read in
 * declaration order, or a checked read guided by a type tree. The first object of a type has the
 * stored layout compared and the plan tried, and the type's record keeps the outcome for the
 * objects after it. The declaration-order road reuses one transfer per file, guarded by a busy
 * flag, and ReadObjects speeds up runs of entries of one type.
 */
#include "Runtime/Serialize/ObjectReading.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cstring>

namespace
{
constexpr uint32_t kBuiltinResourceHideFlags = 63;
// Null until a query is set; ReportSizeMismatch then words its message without a script name.
ScriptBehaviourScriptName s_ScriptBehaviourScriptName = nullptr;
}

void SetScriptBehaviourScriptName(ScriptBehaviourScriptName query)
{
    s_ScriptBehaviourScriptName = query;
}

Object* ProduceObjectForFile(PersistentManager& manager, SerializedFile& file, int fileIndex, int64_t pathID, int32_t instanceID, ObjectCreationMode mode)
{
    // An unknown path ID gives null without a log line, while the overload below logs when it
    // can't produce the object.
    const ObjectEntry* entry = file.FindObject(pathID);
    return entry != nullptr ? ProduceObjectForFile(manager, file, fileIndex, *entry, instanceID, mode) : nullptr;
}

Object* ProduceObjectForFile(PersistentManager&, SerializedFile& file, int, const ObjectEntry& entry, int32_t instanceID, ObjectCreationMode mode)
{
    const RuntimeTypeInfo* type = nullptr;
    ScriptTypeRef script {};
    MemLabelId label = kMemSerialization;
    file.ObjectTypeInfo(entry, type, script, label);
    Object* object = nullptr;
    // A type can be known and still have no factory; it then ends in the same failure branch as a
    // factory that gave nothing, and the message carries its class ID.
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
    // The plain plan made from such a tree needs each field's byte offset in the object, so the
    // transfer is told where the object lies and how large it is. A missing type or size is passed
    // as 0.
    transfer.SetObjectMemory(&object, type != nullptr && type->size > 0 ? static_cast<size_t>(type->size) : 0);
    object.TransferGenerateTypeTree(transfer);
}

// Chooses the message by what is known of the type: a script behaviour, no type at all, a type
// without a factory, or a builtin class. It only logs, so the object stays as it was read.
void ReportSizeMismatch(const RuntimeTypeInfo* type, uint32_t expected, uint64_t read, Object* object)
{
    EngineString message;
    const int readBytes = static_cast<int>(read);
    const int expectedBytes = static_cast<int>(expected);
    if (type != nullptr && type->classID == kNuboBehaviourClassID)
    {
        // The query runs only with both an object and a registered function; an empty answer is
        // worded as an unknown script.
        const EngineString script = object != nullptr && s_ScriptBehaviourScriptName != nullptr ? s_ScriptBehaviourScriptName(*object) : EngineString();
        const EngineString name = script.empty() ? EngineString("script unknown or not yet loaded") : Format("probably %s?", script.c_str());
        message = Format("A script behaviour (%s) has a different serialization layout when loading. (Read %d bytes but expected %d bytes)\nDid you #ifdef ZIZAV_EDITOR a section of "
                         "your serialized properties in any of your scripts?",
            name.c_str(), readBytes, expectedBytes);
    }
    else if (type == nullptr)
        message = Format("Mismatched serialization in an unknown class. (Read %d bytes but expected %d bytes)", readBytes, expectedBytes);
    else if (type->factory == nullptr)
        message = Format("Mismatched serialization in the unknown class with type id '%d'. (Read %d bytes but expected %d bytes)", type->classID, readBytes, expectedBytes);
    else
        message = Format("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)", type->className, readBytes, expectedBytes);
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError);
}

void SerializedFile::ReadObject(int64_t pathID, bool threaded, bool persistent, const TypeTree** treeUsed, bool* readChecked, Object& object)
{
    // Cleared here as well as in the overload, so that an entry that isn't found still leaves a
    // defined answer. The treeUsed output is left untouched in that case.
    if (readChecked != nullptr)
        *readChecked = false;
    if (const ObjectEntry* entry = FindObject(pathID))
        ReadObject(*entry, threaded, persistent, treeUsed, readChecked, object);
}

// Points the transfer at one record, preferring the resident file, then the read-ahead bytes, then
// the block reader. Only the record's start has to lie in the read-ahead range, and the reader is
// passed along in each case; RecordInMemory in contrast needs the whole record there.
inline void SerializedFile::AimTransfer(BinaryReadTransfer& transfer, uint64_t start, uint64_t size, uint32_t options, MemLabelId label)
{
    if (m_ResidentData != nullptr)
        transfer.ResetResident(*m_Reader, m_ResidentData, 0, m_ResidentLength, start, size, options, label);
    else if (start >= m_ReadAheadStart && start < m_ReadAheadEnd)
        transfer.ResetResident(*m_Reader, m_ReadAhead.data(), m_ReadAheadStart, m_ReadAheadEnd, start, size, options, label);
    else
        transfer.Reset(*m_Reader, start, size, options, label);
}

// Returns false only when the transfer refused the object's layout, which tells the caller to read
// the record again by ReadChecked. A wrong size is logged and still counts as read.
inline bool SerializedFile::ReadInDeclarationOrder(const ObjectEntry& entry, const TypeRecord& type, uint32_t options, Object& object)
{
    BinaryReadTransfer* transfer = m_ReadTransfer;
    // An object's TransferRead can start the read of another object. Aiming the busy transfer at
    // that one would lose the outer read's place, so the inner read gets its own.
    if (transfer == nullptr || m_ReadTransferBusy)
        return ReadInDeclarationOrderOwnTransfer(entry, type, options, object);
    const uint64_t start = static_cast<uint64_t>(m_FileOffset) + entry.byteStart;
    const uint64_t size = entry.byteSize;
    AimTransfer(*transfer, start, size, options, object.GetMemoryLabel());
    transfer->ExpectLayout(type.layoutKey);
    m_ReadTransferBusy = true;
    object.TransferRead(*transfer);
    // Finish gives a position in the file; less the start it is the number of bytes consumed, to
    // be held against the entry's size.
    const uint64_t read = transfer->Finish() - start;
    const bool overrun = transfer->HasOverrun();
    m_ReadTransferBusy = false;
    // Tested before the size: a refused read is repeated another way, so its byte count would only
    // give a misleading message.
    if (transfer->LayoutRefused())
        return false;
    if (read != size || overrun)
        ReportSizeMismatch(type.type, entry.byteSize, read, &object);
    return true;
}

namespace
{
// Returns the move after the last one used, because the widths follow one another in a single
// list. The constant Width lets each memcpy become one load and one store, with no alignment
// needed on either side.
template<size_t Width>
[[gnu::always_inline]] inline const uint16_t (*CopyMoves(const uint16_t (*move)[2], uint32_t count, uint8_t* fields, const uint8_t* record))[2]
{
    for (; count != 0; --count, ++move)
        memcpy(fields + (*move)[0], record + (*move)[1], Width);
    return move;
}

// Takes the moves in the order MakePlainReadPlan lays them out: 8, 4, 2 and 1 bytes, then bools.
// Nothing is checked here, so callers must first have matched the object's type index and the
// record's size to the plan.
[[gnu::always_inline]] inline void CopyPlainRecord(const PlainReadPlan& plan, const uint8_t* record, Object& object)
{
    uint8_t* fields = reinterpret_cast<uint8_t*>(&object);
    const uint16_t(*move)[2] = plan.moves;
    // Most records are a few words: those moves run without a loop.
    const uint32_t words = plan.moveCounts[PlainReadPlan::kMove8];
    // Each case falls into the one below: with 3 words, moves 2, 1 and 0 are copied, then the list
    // advances by 3 to the narrower moves.
    switch (words)
    {
    case 4:
        memcpy(fields + move[3][0], record + move[3][1], 8);
        [[fallthrough]];
    case 3:
        memcpy(fields + move[2][0], record + move[2][1], 8);
        [[fallthrough]];
    case 2:
        memcpy(fields + move[1][0], record + move[1][1], 8);
        [[fallthrough]];
    case 1:
        memcpy(fields + move[0][0], record + move[0][1], 8);
        [[fallthrough]];
    case 0:
        move += words;
        break;
    default:
        move = CopyMoves<8>(move, words, fields, record);
        break;
    }
    if (plan.hasNarrowMoves)
    {
        move = CopyMoves<4>(move, plan.moveCounts[PlainReadPlan::kMove4], fields, record);
        move = CopyMoves<2>(move, plan.moveCounts[PlainReadPlan::kMove2], fields, record);
        move = CopyMoves<1>(move, plan.moveCounts[PlainReadPlan::kMove1], fields, record);
    }
    // Bools go one at a time since a stored byte such as 2 must become 1; a C++ bool holding
    // another value is undefined behaviour.
    for (uint32_t count = plan.moveCounts[PlainReadPlan::kMoveBool]; count != 0; --count, ++move)
        fields[(*move)[0]] = record[(*move)[1]] != 0 ? 1 : 0;
}
}

// Gives a pointer only when the whole record is in memory, else null. The room is found by
// subtraction because start + size could wrap: with 100 resident bytes, a 16-byte record at 90
// fails as only 10 are left.
inline const uint8_t* SerializedFile::RecordInMemory(uint64_t start, uint64_t size) const
{
    if (m_ResidentData != nullptr && start <= m_ResidentLength && m_ResidentLength - start >= size)
        return m_ResidentData + start;
    if (start >= m_ReadAheadStart && start <= m_ReadAheadEnd && m_ReadAheadEnd - start >= size)
        return m_ReadAhead.data() + (start - m_ReadAheadStart);
    return nullptr;
}

// On false nothing has been written to the object, so the caller can go on to the
// declaration-order read.
inline bool SerializedFile::ReadPlain(const ObjectEntry& entry, TypeRecord& type, Object& object)
{
    // A plan of -2 has not been tried yet, -1 means the type can have none, and 0 or more is an
    // index into m_PlainPlans.
    if (type.plainPlan == -2)
        MakePlainPlan(type, object);
    if (type.plainPlan < 0)
        return false;
    const PlainReadPlan& plan = m_PlainPlans[static_cast<size_t>(type.plainPlan)];
    // The plan's offsets need a start that is a multiple of 4. A field aligned after 5 bytes is at
    // record offset 8 then, but with a start of 2 the position 7 would round up to 8, which is
    // record offset 6.
    const uint64_t start = static_cast<uint64_t>(m_FileOffset) + entry.byteStart;
    // Alignment inside the record counts from the start of the data, as the transfer's does.
    if (entry.byteSize != plan.recordSize || (start & 3) != 0 || object.GetRuntimeTypeIndex() != plan.typeIndex)
        return false;
    const uint8_t* record = RecordInMemory(start, plan.recordSize);
    if (record == nullptr)
        return false;
    CopyPlainRecord(plan, record, object);
    return true;
}

// Gives the same result as a ReadObject call per entry, with the choice of road lifted out of the
// loop for runs of one type. The two arrays run in parallel, and each object must already exist.
void SerializedFile::ReadObjects(const ObjectEntry* entries, Object* const* objects, size_t count, bool threaded, bool persistent)
{
    size_t i = 0;
    while (i < count)
    {
        // The first of a run is read alone: it compares the stored layout and makes the plan.
        const int32_t typeIndex = entries[i].typeIndex;
        ReadObject(entries[i], threaded, persistent, nullptr, nullptr, *objects[i]);
        ++i;
        const TypeRecord& type = m_Types[static_cast<size_t>(typeIndex)];
        // Without a usable plan the next entry starts a run of its own, so such types go through
        // ReadObject one by one. The byte order matters because the copy swaps nothing.
        if (m_BigEndian || type.plainPlan < 0 || (type.tree != nullptr && type.layoutState != 0))
            continue;
        // Copied, as are the file's fields used below: stores into the object's bytes could
        // alias them all, and each would be loaded again for every record.
        const PlainReadPlan plan = m_PlainPlans[static_cast<size_t>(type.plainPlan)];
        const bool hide = (m_Options & kBuiltinResourcesFile) != 0;
        const uint64_t fileOffset = m_FileOffset;
        const bool resident = m_ResidentData != nullptr;
        const uint8_t* memory = resident ? m_ResidentData : m_ReadAhead.data();
        const uint64_t memoryStart = resident ? 0 : m_ReadAheadStart;
        const uint64_t memoryEnd = resident ? m_ResidentLength : m_ReadAheadEnd;
        // Where no record's bytes are in memory, each is read alone.
        if (memory == nullptr || memoryEnd < memoryStart + plan.recordSize)
            continue;
        // A record lies in memory when its offset there is at most this.
        const uint64_t lastOffset = memoryEnd - memoryStart - plan.recordSize;
        for (; i < count && entries[i].typeIndex == typeIndex; ++i)
        {
            const ObjectEntry& entry = entries[i];
            Object& object = *objects[i];
            const uint64_t start = fileOffset + entry.byteStart;
            // Unsigned on purpose: a record that starts before the memory wraps to a huge offset,
            // so one comparison catches both sides. With memory from 1000 to 2000 and 16-byte
            // records the last offset is 984; a start of 996 wraps and a start of 1988 gives 988,
            // and both are refused.
            const uint64_t offset = start - memoryStart;
            if (entry.byteSize != plan.recordSize || (start & 3) != 0 || offset > lastOffset || object.GetRuntimeTypeIndex() != plan.typeIndex)
            {
                // One record that doesn't fit the plan takes the full read without ending the run.
                ReadObject(entry, threaded, persistent, nullptr, nullptr, object);
                continue;
            }
            if (object.IsPersistent() != persistent)
                Object::SetPersistentFlag(&object, persistent);
            CopyPlainRecord(plan, memory + offset, object);
            if (hide)
                object.SetHideFlags(kBuiltinResourceHideFlags);
        }
    }
}

// Types whose road is settled go straight to the declaration-order read; the others take the
// longer path, which may settle it.
void SerializedFile::ReadObject(const ObjectEntry& entry, bool threaded, bool persistent, const TypeTree** treeUsed, bool* readChecked, Object& object)
{
    if (readChecked != nullptr)
        *readChecked = false;
    TypeRecord& type = m_Types[static_cast<size_t>(entry.typeIndex)];
    if (type.declarationOrderRoad == 0) [[unlikely]]
    {
        ReadObjectFirstOrChecked(entry, type, threaded, persistent, treeUsed, readChecked, object);
        return;
    }
    if (object.IsPersistent() != persistent)
        Object::SetPersistentFlag(&object, persistent);
    // No byte-swap option is needed, as the road is settled below only for files that are not
    // big-endian.
    const uint32_t options = m_Options | kSerializedFileTransfer | (threaded ? kLoadingThreadTransfer : 0u);
    // The result can be ignored because a type with a layout key never gets this road, so there is
    // no expected layout to refuse. Builtin files never get it either, which is why no hide flags
    // are set here.
    ReadInDeclarationOrder(entry, type, options, object);
    if (treeUsed != nullptr)
        *treeUsed = type.tree;
}

// Compares the layout if that is still to do, picks the road, reads, then records what later
// objects can reuse. The order matters, since the choice of road rests on the layout state.
void SerializedFile::ReadObjectFirstOrChecked(const ObjectEntry& entry, TypeRecord& type, bool threaded, bool persistent, const TypeTree** treeUsed, bool* readChecked, Object& object)
{
    // A class of per-instance layout is compared after its first object's read, which makes
    // that layout known; that object is read field by field.
    const bool compareAfterRead = m_HasTypeTrees && type.compareLayout && type.layoutState == -1 && type.tree != nullptr && object.HasPerInstanceLayout();
    // A state still at -1 after this counts as different wherever a tree is stored, so a type that
    // was not compared gets the checked read.
    if (m_HasTypeTrees && type.compareLayout && type.layoutState == -1 && !compareAfterRead)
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
    const bool builtin = (m_Options & kBuiltinResourcesFile) != 0;
    if (checkedTree != nullptr || m_BigEndian)
    {
        ReadChecked(entry, type, checkedTree, options, object);
        if (readChecked != nullptr)
            *readChecked = true;
    }
    else if (type.plainPlan == -1 || !ReadPlain(entry, type, object))
    {
        // A refusal needs a layout key, and CompareInstanceLayout sets one only after comparing
        // with the stored tree, so the tree passed below is not null.
        if (!ReadInDeclarationOrder(entry, type, options, object))
        {
            // Of another layout than the one the record was compared for.
            ReadChecked(entry, type, type.tree, options, object);
            if (readChecked != nullptr)
                *readChecked = true;
        }
        // What decided this road is fixed for the type from now on (the layout state and the
        // plan are made once per type), so later objects skip the decision; a layout keyed per
        // instance is checked for each object.
        if (type.plainPlan == -1 && !builtin && type.layoutKey == nullptr)
            type.declarationOrderRoad = 1;
    }
    // The result serves the objects after this one, which has already been read by the checked
    // road.
    if (compareAfterRead)
        CompareInstanceLayout(type, object);
    if (treeUsed != nullptr)
        *treeUsed = type.tree;
    // Done after the read so that nothing the read stores can replace the flags. Settled types
    // skip this function, so builtin files must stay off that shortcut.
    if (builtin)
        object.SetHideFlags(kBuiltinResourceHideFlags);
}

// Sets the state to 0 when the running class's tree equals the stored one and to 1 otherwise; the
// caller asks only while it is -1.
void SerializedFile::CompareStoredLayout(TypeRecord& type, Object& object)
{
    // A script component's layout is its script's, known only once its script reference is
    // read: a new object's tree has no script fields, so it would match a stored record without
    // any while the script read later has some, and the read would run past the object's bytes.
    if (type.tree == nullptr || object.HasPerInstanceLayout())
    {
        // Without a stored tree this 1 doesn't force a checked read, because the caller also
        // requires a tree before it chooses that road.
        type.layoutState = 1;
        return;
    }
    TypeTree built(kMemTempAlloc);
    BuildTypeTreeOfObject(object, built, m_Options | kBuildTreeForLayoutCompare);
    type.layoutState = IsEqual(built.Root(), type.tree->Root()) ? 0 : 1;
}

// Works like CompareStoredLayout, but for a class whose layout differs from object to object, so a
// match holds only for objects with the same key.
void SerializedFile::CompareInstanceLayout(TypeRecord& type, Object& object)
{
    // An object whose layout is not known after its read (a script component without its
    // script) leaves the record to the field-by-field read.
    const void* key = object.GetInstanceLayoutKey();
    // Set first so that each early return below leaves the type on the checked read.
    type.layoutState = 1;
    if (key == nullptr)
        return;
    TypeTree built(kMemTempAlloc);
    BuildTypeTreeOfObject(object, built, m_Options | kBuildTreeForLayoutCompare);
    if (!IsEqual(built.Root(), type.tree->Root()))
        return;
    // The two belong together: the state opens the declaration-order road and the key limits it.
    // If the first object has script A, a later one with script B is refused by the transfer and
    // goes to ReadChecked.
    type.layoutState = 0;
    type.layoutKey = key;
}

namespace
{
// Lists the values whose stored bytes can be copied as they are, bool apart. Name and size must
// both match, so an unlisted type gives up the whole plan rather than risk a wrong copy.
bool IsPlainValueType(const char* typeName, int32_t size)
{
    static const struct
    {
        const char* name;
        int32_t size;
    } kValues[] = {{"bool", 1}, {"char", 1}, {"SInt8", 1}, {"UInt8", 1}, {"SInt16", 2}, {"UInt16", 2}, {"int", 4},
        {"unsigned int", 4}, {"float", 4}, {"SInt64", 8}, {"UInt64", 8}, {"double", 8}};
    for (const auto& value : kValues)
        if (value.size == size && strcmp(value.name, typeName) == 0)
            return true;
    return false;
}

// Appends the runs of node's subtree to plan, the record's position advancing by each value and
// each alignment.
bool AddPlainRuns(const TypeTree& tree, int node, uint32_t objectSize, uint32_t& position, PlainReadPlan& plan)
{
    const TypeTreeNode& field = tree.Node(node);
    // An array's length comes from the data, a negative size gives no fixed byte count, and a bit
    // field shares its bytes with its neighbours; none of them can be a fixed copy.
    if (field.m_IsArray != 0 || field.m_ByteSize < 0 || (field.m_MetaFlag & kBitFieldValueMetaFlag) != 0)
        return false;
    const int first = tree.FirstChild(node);
    if (first == TypeTree::kNoNode)
    {
        // A leaf of size 0 adds no bytes, but its align flag still counts below.
        if (field.m_ByteSize != 0)
        {
            const int64_t offset = tree.GetByteOffset(node);
            const uint32_t size = static_cast<uint32_t>(field.m_ByteSize);
            // The end of the field is summed in 64 bits so it can't wrap, and must lie inside the
            // object, or the copy would write past it.
            if (offset < 0 || (offset & 0x80000000) != 0 || static_cast<uint64_t>(offset) + size > objectSize || !IsPlainValueType(tree.Type(node), field.m_ByteSize))
                return false;
            // Bools stay out of merged runs because each byte has to be turned into 0 or 1 on its
            // own.
            const bool isBool = strcmp(tree.Type(node), "bool") == 0;
            PlainFieldRun* last = plan.runCount != 0 ? &plan.runs[plan.runCount - 1] : nullptr;
            // Values merge only when they adjoin in both the object and the record. An int at
            // object offset 16 and record offset 0, then a float at 20 and 4, make one run of 8
            // bytes; padding on one side alone starts a new run.
            if (last != nullptr && !isBool && !last->isBool && last->objectOffset + last->size == offset && last->recordOffset + last->size == position)
                last->size += size;
            else
            {
                if (plan.runCount == PlainReadPlan::kMaxRuns)
                    return false;
                plan.runs[plan.runCount++] = PlainFieldRun {static_cast<uint32_t>(offset), position, size, isBool ? 1u : 0u};
            }
            position += size;
        }
    }
    else
    {
        // References are stored as file references, not as the object's instance IDs.
        if (strncmp(tree.Type(node), "PPtr<", 5) == 0)
            return false;
        for (int child = first; child != TypeTree::kNoNode; child = tree.NextSibling(child))
            if (!AddPlainRuns(tree, child, objectSize, position, plan))
                return false;
    }
    // Comes after the children, so the padding follows the whole subtree: position 5 becomes 8,
    // and 8 stays 8.
    if (field.m_MetaFlag & kAlignBytesMetaFlag)
        position = (position + 3) & ~3u;
    return true;
}
}

// Gathers the runs first, then breaks them into moves. On false the plan may be half filled and
// must be thrown away, as MakePlainPlan does with its local one.
bool MakePlainReadPlan(const TypeTree& tree, uint32_t objectSize, PlainReadPlan& plan)
{
    plan.runCount = 0;
    uint32_t position = 0;
    if (tree.Empty() || tree.Node(0).m_IsArray != 0)
        return false;
    for (int child = tree.FirstChild(0); child != TypeTree::kNoNode; child = tree.NextSibling(child))
        if (!AddPlainRuns(tree, child, objectSize, position, plan))
            return false;
    if (tree.Node(0).m_MetaFlag & kAlignBytesMetaFlag)
        position = (position + 3) & ~3u;
    plan.recordSize = position;
    // Moves hold their offsets as uint16_t, so neither the object nor the record may exceed 65535
    // bytes. A record of no bytes leaves nothing to copy.
    if (position == 0 || objectSize > 0xFFFF || position > 0xFFFF)
        return false;
    // Each run split into moves of the widest sizes that fit it, grouped by width.
    uint32_t moveCount = 0;
    for (int kind = 0; kind < PlainReadPlan::kMoveKinds; ++kind)
    {
        plan.moveCounts[kind] = 0;
        // The shift relies on the kinds from kMove8 to kMove1 being 0 to 3, for widths of 8, 4, 2
        // and 1.
        const uint32_t width = kind == PlainReadPlan::kMoveBool ? 1 : 8u >> kind;
        for (uint32_t i = 0; i < plan.runCount; ++i)
        {
            const PlainFieldRun& run = plan.runs[i];
            if ((run.isBool != 0) != (kind == PlainReadPlan::kMoveBool))
                continue;
            // Eight-byte moves from the start; each narrower width takes the one piece of it
            // that the wider moves left, at the size rounded down to twice that width.
            const uint32_t first = kind == PlainReadPlan::kMove8 || kind == PlainReadPlan::kMoveBool ? 0 : run.size & ~(width * 2 - 1);
            // A run of 15 bytes gives 8 bytes at 0, 4 at 8, 2 at 12 and 1 at 14. A run of 13 has
            // no 2-byte piece, so there first equals end and the loop adds nothing, and the last
            // byte is moved from 12.
            const uint32_t end = kind == PlainReadPlan::kMove8 ? run.size & ~7u : kind == PlainReadPlan::kMoveBool ? run.size
                                                                              : (run.size & width) != 0            ? first + width
                                                                                                                   : first;
            for (uint32_t at = first; at < end; at += width)
            {
                // The list has a fixed size; a class that needs more moves gets no plan and is
                // read in declaration order.
                if (moveCount == PlainReadPlan::kMaxMoves)
                    return false;
                plan.moves[moveCount][0] = static_cast<uint16_t>(run.objectOffset + at);
                plan.moves[moveCount][1] = static_cast<uint16_t>(run.recordOffset + at);
                ++moveCount;
                ++plan.moveCounts[kind];
            }
        }
    }
    // Bools are left out, as their loop in CopyPlainRecord runs whatever this flag says.
    plan.hasNarrowMoves = plan.moveCounts[PlainReadPlan::kMove4] + plan.moveCounts[PlainReadPlan::kMove2] + plan.moveCounts[PlainReadPlan::kMove1] != 0;
    return true;
}

void SerializedFile::MakePlainPlan(TypeRecord& type, Object& object)
{
    // Recorded before the checks, so a type that fails one of them is not tried again for each
    // object.
    type.plainPlan = -1;
    const RuntimeTypeInfo* runtime = object.GetRuntimeType();
    if (!object.HasPlainFieldRead() || object.HasPerInstanceLayout() || runtime == nullptr || runtime->size <= 0)
        return;
    TypeTree built(kMemTempAlloc);
    // The running class's own tree is enough: this point is reached only when the file stores no
    // tree for the type or the stored one was found equal.
    BuildTypeTreeOfObject(object, built, m_Options);
    PlainReadPlan plan;
    if (!MakePlainReadPlan(built, static_cast<uint32_t>(runtime->size), plan))
        return;
    // Lets ReadPlain and ReadObjects turn down an object of another class, whose fields lie at
    // other offsets.
    plan.typeIndex = object.GetRuntimeTypeIndex();
    m_PlainPlans.push_back(plan);
    // An index is kept instead of a pointer, because adding a later plan may move the earlier
    // ones.
    type.plainPlan = static_cast<int32_t>(m_PlainPlans.size()) - 1;
}

// Reads by matching fields against a tree, so the stored layout may differ from the class. A null
// tree means the class's own is built and used.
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
    // Has to come before the transfer, or it would undo what was read; a field the transfer
    // doesn't write keeps what Reset left in it.
    object.Reset();
    CheckedReadTransfer transfer(*tree, *m_Reader, start, size, options, object.GetMemoryLabel());
    object.TransferSafeRead(transfer);
    const uint64_t end = transfer.Finish();
    // Only reading too far is reported. Stopping short is normal here, since the record may hold
    // fields that the class no longer has.
    if (end > start + size)
        ReportSizeMismatch(type.type, entry.byteSize, end - start, &object);
}

bool SerializedFile::ReadInDeclarationOrderOwnTransfer(const ObjectEntry& entry, const TypeRecord& type, uint32_t options, Object& object)
{
    const uint64_t start = static_cast<uint64_t>(m_FileOffset) + entry.byteStart;
    const uint64_t size = entry.byteSize;
    // The first read makes the file's shared transfer; a read that starts while it is in use
    // (from inside another read) gets one of its own.
    const bool shared = m_ReadTransfer == nullptr && !m_ReadTransferBusy;
    BinaryReadTransfer* transfer = new BinaryReadTransfer(*m_Reader, start, size, options, object.GetMemoryLabel());
    if (shared)
    {
        // Published and marked busy before TransferRead, so that a read started from inside it
        // sees the transfer in use and makes its own.
        m_ReadTransfer = transfer;
        m_ReadTransferBusy = true;
    }
    transfer->ExpectLayout(type.layoutKey);
    object.TransferRead(*transfer);
    const uint64_t read = transfer->Finish() - start;
    const bool overrun = transfer->HasOverrun();
    // All the answers are taken before the transfer is released, as a private one is deleted just
    // below.
    const bool refused = transfer->LayoutRefused();
    // The shared transfer is kept for the file's later reads and only marked free;
    // ReadInDeclarationOrder aims it anew each time.
    if (shared)
        m_ReadTransferBusy = false;
    else
        delete transfer;
    if (refused)
        return false;
    if (read != size || overrun)
        ReportSizeMismatch(type.type, entry.byteSize, read, &object);
    return true;
}
