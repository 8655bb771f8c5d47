/*
 * Reads an object from data laid out by a stored type tree, which may differ from what the code
 * now expects. BeginTransfer finds a field by name among the children of the current node, works
 * out its position by skipping its predecessors, and pushes it on a stack; ReadValue reads at the
 * top entry and EndTransfer pops it. Arrays add a second stack that tracks the next element. Two
 * sorted tables, shared by all transfers, supply conversions between types and former field names.
 */
#include "Runtime/Serialize/CheckedReadTransfer.h"

#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/ValueTypeTransfers.h"

#include <algorithm>
#include <cstring>

namespace
{
// The names are kept as pointers and not copied, so the strings must live as long as the entry.
struct TypeConversion
{
    const char* storedType;
    const char* codeType;
    TypeConversionFunction function;
};

bool ConversionLess(const TypeConversion& a, const char* storedType, const char* codeType)
{
    const int first = strcmp(a.storedType, storedType);
    return first != 0 ? first < 0 : strcmp(a.codeType, codeType) < 0;
}

// Ordered by (stored type, code type).
dynamic_array<TypeConversion>& Conversions()
{
    // Created at first use and never deleted, so it can be used during static initialization and
    // at shutdown, whatever the order.
    static dynamic_array<TypeConversion>* conversions = new dynamic_array<TypeConversion>(kMemSerialization);
    return *conversions;
}

TypeConversion* FindConversionSlot(const char* storedType, const char* codeType)
{
    dynamic_array<TypeConversion>& conversions = Conversions();
    // The key is captured by the lambda; the 0 is a placeholder that lower_bound needs as its
    // value and the comparison ignores.
    TypeConversion* found = std::lower_bound(conversions.begin(), conversions.end(), 0,
        [&](const TypeConversion& entry, int) { return ConversionLess(entry, storedType, codeType); });
    if (found != conversions.end() && strcmp(found->storedType, storedType) == 0 && strcmp(found->codeType, codeType) == 0)
        return found;
    return nullptr;
}

struct RenamedField
{
    const char* className;
    const char* currentName;
    const char* formerName;
};

// Insertion and lookup both use this order. They must stay in agreement, or the binary search
// would miss entries.
int CompareRenamed(const RenamedField& a, const RenamedField& b)
{
    int c = strcmp(a.className, b.className);
    if (c == 0)
        c = strcmp(a.currentName, b.currentName);
    if (c == 0)
        c = strcmp(a.formerName, b.formerName);
    return c;
}

// Ordered by (class, current name, former name).
dynamic_array<RenamedField>& RenamedFields()
{
    static dynamic_array<RenamedField>* fields = new dynamic_array<RenamedField>(kMemSerialization);
    return *fields;
}

constexpr int kStackReserve = 64;
}

void RegisterTypeConversion(const char* storedType, const char* codeType, TypeConversionFunction function)
{
    // Registering a pair again replaces its function, so there is at most one entry per pair.
    if (TypeConversion* existing = FindConversionSlot(storedType, codeType))
    {
        existing->function = function;
        return;
    }
    dynamic_array<TypeConversion>& conversions = Conversions();
    // The place of the first entry not less than the new one, so inserting there keeps the table
    // sorted.
    TypeConversion* position = std::lower_bound(conversions.begin(), conversions.end(), 0,
        [&](const TypeConversion& entry, int) { return ConversionLess(entry, storedType, codeType); });
    conversions.insert(position, TypeConversion {storedType, codeType, function});
}

void UnregisterTypeConversion(const char* storedType, const char* codeType)
{
    if (TypeConversion* existing = FindConversionSlot(storedType, codeType))
        Conversions().erase(existing);
}

TypeConversionFunction FindTypeConversion(const char* storedType, const char* codeType)
{
    TypeConversion* existing = FindConversionSlot(storedType, codeType);
    return existing != nullptr ? existing->function : nullptr;
}

void RegisterRenamedField(const char* className, const char* formerName, const char* currentName)
{
    const RenamedField field {className, currentName, formerName};
    dynamic_array<RenamedField>& fields = RenamedFields();
    RenamedField* position = std::lower_bound(fields.begin(), fields.end(), field,
        [](const RenamedField& a, const RenamedField& b) { return CompareRenamed(a, b) < 0; });
    // An identical entry is already there. The same current name may still have several former
    // names, each as its own entry.
    if (position != fields.end() && CompareRenamed(*position, field) == 0)
        return;
    fields.insert(position, field);
}

// Adds one entry for each derived type known at the time of the call; a type registered later gets
// none. An unknown base name adds nothing.
void RegisterRenamedFieldForDerived(const char* baseClassName, const char* formerName, const char* currentName)
{
    const RuntimeTypeInfo* base = FindRuntimeTypeByName(baseClassName);
    if (base == nullptr)
        return;
    dynamic_array<const RuntimeTypeInfo*> derived(kMemTempAlloc);
    FindAllDerivedRuntimeTypes(base, derived, 0);
    for (const RuntimeTypeInfo* type : derived)
        RegisterRenamedField(type->className, formerName, currentName);
}

// Looks for the exact triple of class, current name and stored name. Registration takes the former
// name before the current one, while here the current name comes first.
bool IsFormerFieldName(const char* className, const char* currentName, const char* storedName)
{
    if (className == nullptr)
        return false;
    const RenamedField key {className, currentName, storedName};
    const dynamic_array<RenamedField>& fields = RenamedFields();
    const RenamedField* position = std::lower_bound(fields.begin(), fields.end(), key,
        [](const RenamedField& a, const RenamedField& b) { return CompareRenamed(a, b) < 0; });
    return position != fields.end() && CompareRenamed(*position, key) == 0;
}

void ClearRenamedFields()
{
    RenamedFields().clear();
}

// Reads straight from the caller's memory, which must outlive the transfer. Positions count from 0
// at the start of data.
CheckedReadTransfer::CheckedReadTransfer(const TypeTree& storedTree, const void* data, size_t size, uint32_t options, MemLabelId label)
    : TransferBase(options)
    , m_Tree(storedTree)
    , m_Label(label)
    , m_View(kMemSerialization)
    , m_ViewReader(m_View)
    , m_Start(0)
    , m_Size(size)
    , m_TypeStack(kMemTempAlloc)
    , m_ArrayStack(kMemTempAlloc)
    , m_DidReadLastProperty(false)
{
    uint8_t* bytes = const_cast<uint8_t*>(static_cast<const uint8_t*>(data));
    // The view refers to the bytes without copying them; the cast is there because assign_external
    // takes non-const pointers. It has to be set before the cursor is initialized, since
    // m_ViewReader was built over an empty array.
    m_View.assign_external(bytes, bytes + size);
    m_Cursor.Init(m_ViewReader, 0, size);
    m_TypeStack.reserve(kStackReserve);
    m_ArrayStack.reserve(kStackReserve);
}

// Reads size bytes from start on through the given reader, which must outlive the transfer.
// Positions are those of the reader, so they include start, and m_View stays empty.
CheckedReadTransfer::CheckedReadTransfer(const TypeTree& storedTree, CacheReaderBase& reader, uint64_t start, uint64_t size, uint32_t options, MemLabelId label)
    : TransferBase(options)
    , m_Tree(storedTree)
    , m_Label(label)
    , m_View(kMemSerialization)
    , m_ViewReader(m_View)
    , m_Start(start)
    , m_Size(size)
    , m_TypeStack(kMemTempAlloc)
    , m_ArrayStack(kMemTempAlloc)
    , m_DidReadLastProperty(false)
{
    m_Cursor.Init(reader, start, size);
    m_TypeStack.reserve(kStackReserve);
    m_ArrayStack.reserve(kStackReserve);
}

// True when each instance of the node takes the same number of bytes. Alignment rules this out
// even if a byte size is stored, because the padding depends on where the instance begins.
bool CheckedReadTransfer::IsFixedSize(int node) const
{
    const TypeTreeNode& n = m_Tree.Node(node);
    return n.m_ByteSize != -1 && (n.m_MetaFlag & (kAlignBytesMetaFlag | kAnyChildUsesAlignBytesMetaFlag)) == 0;
}

// Checks a stored count before memory is requested for it. A count that is negative or larger than
// the object goes to the cursor's bounds check as a length that cannot fit; a negative one is
// passed as m_Size + 1.
bool CheckedReadTransfer::CountFits(int32_t count)
{
    // Every element takes at least one byte of the object's data.
    if (count >= 0 && static_cast<uint64_t>(count) <= m_Size)
        return true;
    m_Cursor.CheckBounds(GetCurrentPosition(), count >= 0 ? static_cast<uint64_t>(count) : m_Size + 1);
    return false;
}

// Returns the position just after the node's data when it begins at position. An array of five
// 4-byte elements at 8 has its count at 8 to 12 and ends at 12 + 20 = 32. Finding an array's
// length reads its count and so moves the cursor, which is harmless because ReadBytes seeks before
// each read.
uint64_t CheckedReadTransfer::SkipNode(int node, uint64_t position)
{
    const TypeTreeNode& n = m_Tree.Node(node);
    const uint64_t end = m_Start + m_Size;
    // The node's own align flag may be set here, as the padding is added at the end. Only
    // alignment among the children makes the stored size unusable.
    if (n.m_ByteSize != -1 && (n.m_MetaFlag & kAnyChildUsesAlignBytesMetaFlag) == 0)
        position += static_cast<uint64_t>(n.m_ByteSize);
    else if (n.m_IsArray)
    {
        int32_t count = 0;
        ReadBytes(&count, sizeof(count), position);
        SwapBytes(&count, sizeof(count));
        position += 4;
        const int sizeNode = m_Tree.FirstChild(node);
        const int element = sizeNode == TypeTree::kNoNode ? TypeTree::kNoNode : m_Tree.NextSibling(sizeNode);
        if (element != TypeTree::kNoNode && count > 0)
        {
            if (IsFixedSize(element))
                position += static_cast<uint64_t>(count) * static_cast<uint64_t>(m_Tree.Node(element).m_ByteSize);
            else
                for (int32_t i = 0; i < count && position <= end; ++i)
                {
                    // Elements that take no bytes (a damaged tree) cannot reach the end.
                    const uint64_t next = SkipNode(element, position);
                    if (next == position)
                        break;
                    position = next;
                }
        }
    }
    else
    {
        for (int child = m_Tree.FirstChild(node); child != TypeTree::kNoNode && position <= end; child = m_Tree.NextSibling(child))
            position = SkipNode(child, position);
    }
    // Rounds up to a multiple of 4: 7 becomes 8, and 8 stays 8.
    if (n.m_MetaFlag & kAlignBytesMetaFlag)
        position = (position + 3) & ~static_cast<uint64_t>(3);
    return position;
}

// Finds where the element about to be read starts. For fixed sizes this is a multiplication: index
// 3 of 12-byte elements starting at 20 lies at 20 + 36 = 56. Otherwise it walks on from the last
// position found, so reading in order skips one element per call and not all the earlier ones.
uint64_t CheckedReadTransfer::ElementPosition(int elementNode, uint64_t firstElementPosition)
{
    ArrayStackEntry& array = m_ArrayStack.back();
    const int index = array.elementIndex;
    if (IsFixedSize(elementNode))
        return firstElementPosition + static_cast<uint64_t>(index) * static_cast<uint64_t>(m_Tree.Node(elementNode).m_ByteSize);

    // No position is known yet, or the index lies before the known one: walking only goes forward,
    // so it begins again at the first element.
    if (index < array.cachedIndex || array.cachedIndex < 0)
    {
        array.cachedIndex = 0;
        array.cachedPosition = firstElementPosition;
    }
    const uint64_t end = m_Start + m_Size;
    while (array.cachedIndex < index && array.cachedPosition <= end)
    {
        const uint64_t next = SkipNode(elementNode, array.cachedPosition);
        ++array.cachedIndex;
        if (next == array.cachedPosition)
            break;
        array.cachedPosition = next;
    }
    return array.cachedPosition;
}

// Sets the class name under which former field names of the current node are looked up, and
// returns the previous one so that the caller can put it back.
const char* CheckedReadTransfer::SwapRequestedType(const char* className)
{
    if (m_TypeStack.empty())
        return nullptr;
    const char* previous = m_TypeStack.back().requestedType;
    m_TypeStack.back().requestedType = className;
    return previous;
}

// Finds the field and makes it the current node. When it answers kFieldAbsent nothing was pushed
// and EndTransfer must not be called; with any other result, even a type mismatch, the caller must
// call it.
int CheckedReadTransfer::BeginTransfer(const char* name, const char* typeName, TypeConversionFunction* converter, bool allowTypeMismatch)
{
    m_DidReadLastProperty = false;
    if (converter != nullptr)
        *converter = nullptr;
    if (m_Tree.Empty())
        return kFieldAbsent;

    // The first call opens the root. A different name is logged but reading goes on, and the type
    // is not compared.
    if (m_TypeStack.empty())
    {
        if (strcmp(m_Tree.Name(0), name) != 0)
            LogString("name != m_OldBaseType.Name()", 0, "", __LINE__, kLogModeError);
        m_TypeStack.push_back(TypeStackEntry {0, m_Start, 1, typeName, m_Tree.FirstChild(0), m_Start});
        return kFieldMatches;
    }

    TypeStackEntry& current = m_TypeStack.back();
    const int parent = current.node;
    const uint64_t end = m_Start + m_Size;

    // From the last match onwards; then once more from the first child, now also accepting a
    // former name of the field.
    int matched = TypeTree::kNoNode;
    uint64_t matchedPosition = 0;
    // The search includes the last match itself, because the elements of an array are all asked
    // for under the same name. For fields read in stored order, only the previous field has to be
    // skipped.
    if (current.cacheChild != TypeTree::kNoNode)
    {
        uint64_t position = current.cachePosition;
        for (int child = current.cacheChild; child != TypeTree::kNoNode && position <= end; child = m_Tree.NextSibling(child))
        {
            if (strcmp(m_Tree.Name(child), name) == 0)
            {
                matched = child;
                matchedPosition = position;
                break;
            }
            position = SkipNode(child, position);
        }
    }
    if (matched == TypeTree::kNoNode)
    {
        // Covers fields that are asked for in another order than they were stored in. Positions
        // are counted again from the start of the parent.
        uint64_t position = current.position;
        for (int child = m_Tree.FirstChild(parent); child != TypeTree::kNoNode && position <= end; child = m_Tree.NextSibling(child))
        {
            const char* storedName = m_Tree.Name(child);
            if (strcmp(storedName, name) == 0 || IsFormerFieldName(current.requestedType, name, storedName))
            {
                matched = child;
                matchedPosition = position;
                break;
            }
            position = SkipNode(child, position);
        }
    }
    if (matched == TypeTree::kNoNode)
        return kFieldAbsent;

    // Remembered before the element offset is added: ElementPosition needs the position of the
    // first element as its base on every call.
    current.cacheChild = matched;
    current.cachePosition = matchedPosition;
    // The first child of an array is its count, which is not an element and must not advance the
    // index.
    if (m_Tree.Node(parent).m_IsArray && matched != m_Tree.FirstChild(parent) && !m_ArrayStack.empty())
    {
        matchedPosition = ElementPosition(matched, matchedPosition);
        ++m_ArrayStack.back().elementIndex;
    }

    // The push may move the stack's entries, so the reference current must not be used after it.
    m_TypeStack.push_back(TypeStackEntry {matched, matchedPosition, 1, typeName, m_Tree.FirstChild(matched), matchedPosition});

    if (allowTypeMismatch || strcmp(m_Tree.Type(matched), typeName) == 0)
        return IsFixedSize(matched) ? kFieldMatchesFixedSize : kFieldMatches;
    // The converter stays null when none is registered; the result still reports the mismatch.
    if (converter != nullptr)
        *converter = FindTypeConversion(m_Tree.Type(matched), typeName);
    return kFieldNeedsConversion;
}

void CheckedReadTransfer::EndTransfer()
{
    if (!m_TypeStack.empty())
        m_TypeStack.pop_back();
    m_DidReadLastProperty = true;
}

// Opens the array and reads its element count, converting it if it was stored as another type. If
// the array is absent, size is left untouched and EndArrayTransfer must not be called.
int CheckedReadTransfer::BeginArrayTransfer(const char* name, const char* typeName, int32_t& size)
{
    if (BeginTransfer(name, typeName, nullptr, true) == kFieldAbsent)
        return kFieldAbsent;
    size = 0;
    TypeConversionFunction converter = nullptr;
    const int result = BeginTransfer("size", "int", &converter);
    // Relies on matches being positive results and a needed conversion being a negative one.
    if (result > 0)
        ReadValue(&size, sizeof(size));
    else if (result < 0 && converter != nullptr)
        converter(&size, *this);
    if (result != kFieldAbsent)
        EndTransfer();
    // Pushed after the count has been read, so that it serves the elements only. The -1 marks that
    // no element position is known yet.
    m_ArrayStack.push_back(ArrayStackEntry {0, 0, -1});
    return kFieldMatches;
}

void CheckedReadTransfer::EndArrayTransfer()
{
    if (!m_ArrayStack.empty())
        m_ArrayStack.pop_back();
    EndTransfer();
}

uint32_t CheckedReadTransfer::TransferTypelessData(void* data, size_t capacity, const char* name, uint32_t metaFlags)
{
    TypelessBuffer buffer {data, capacity};
    return TransferTypelessDataPlaced(&TypelessBuffer::Place, &buffer, name, metaFlags);
}

// Reads raw bytes into memory that place provides once the count is known. Answers 0 if the field
// is absent, empty or its count does not fit. When place gives null the bytes are not read, but
// the count is still returned.
uint32_t CheckedReadTransfer::TransferTypelessDataPlaced(TypelessPlacement place, void* context, const char* name, uint32_t)
{
    int32_t count = 0;
    if (BeginArrayTransfer(name, "TypelessData", count) == kFieldAbsent)
        return 0;
    // The bytes follow the count.
    const uint64_t position = m_TypeStack.back().position + 4;
    EndArrayTransfer();
    if (count <= 0 || !CountFits(count))
        return 0;
    if (void* data = place(context, static_cast<uint32_t>(count)))
        ReadBytes(data, static_cast<size_t>(count), position);
    else
        m_Cursor.Seek(position);
    return static_cast<uint32_t>(count);
}

// Reads the bytes in their stored order; callers swap them where needed. Two and four bytes go
// through a local value and memcpy, so the destination needs no alignment.
void CheckedReadTransfer::ReadBytes(void* destination, size_t size, uint64_t position)
{
    // The seek checks the position against the object's range.
    m_Cursor.Seek(position);
    if (size == sizeof(uint32_t))
    {
        uint32_t word = 0;
        m_Cursor.ReadUInt32At(word, position);
        memcpy(destination, &word, sizeof(word));
    }
    else if (size == sizeof(uint16_t))
    {
        uint16_t half = 0;
        m_Cursor.ReadUInt16At(half, position);
        memcpy(destination, &half, sizeof(half));
    }
    else if (size == 1)
        m_Cursor.ReadByte(*static_cast<uint8_t*>(destination));
    else
        m_Cursor.Read(destination, size);
}

void CheckedReadTransfer::TransferBitField(BitField& mask)
{
    SetVersion(2);
    Transfer(mask.m_Bits, "m_Bits", kBitFieldValueMetaFlag | kHideInEditorMetaFlag);
    // In version 1 data a set bit 0x20 also stands for the upper sixteen bits: 0x0000002F becomes
    // 0xFFFF002F.
    if (FileVersionEquals(1) && (mask.m_Bits & 0x20u) != 0)
        mask.m_Bits |= 0xFFFF0000u;
}

// Reverses one value, as 01 02 03 04 to 04 03 02 01. It must be called per value, since reversing
// a whole array or struct would also reverse the order of its members.
void CheckedReadTransfer::SwapBytes(void* data, size_t size) const
{
    if (!ConvertEndianess() || size < 2)
        return;
    uint8_t* bytes = static_cast<uint8_t*>(data);
    std::reverse(bytes, bytes + size);
}

// Reads the current node's value at the position BeginTransfer found. Without a current node the
// destination is left unchanged.
void CheckedReadTransfer::ReadValue(void* destination, size_t size)
{
    if (m_TypeStack.empty())
        return;
    ReadBytes(destination, size, m_TypeStack.back().position);
    SwapBytes(destination, size);
}

uint64_t CheckedReadTransfer::Finish()
{
    return m_Cursor.Finish();
}

// Sets the version the code expects for the current node only; each node starts at 1 when it is
// pushed. It has to be called between the node's BeginTransfer and EndTransfer.
void CheckedReadTransfer::SetVersion(int version)
{
    if (!m_TypeStack.empty())
        m_TypeStack.back().expectedVersion = version;
}

// Compares the version stored in the tree with the expected one. Like the other version checks, it
// answers false when no node is open.
bool CheckedReadTransfer::IsCurrentVersion() const
{
    return !m_TypeStack.empty() && m_Tree.Node(m_TypeStack.back().node).m_Version == m_TypeStack.back().expectedVersion;
}

bool CheckedReadTransfer::FileVersionEquals(int version) const
{
    return !m_TypeStack.empty() && m_Tree.Node(m_TypeStack.back().node).m_Version == version;
}

bool CheckedReadTransfer::FileVersionAtMost(int version) const
{
    return !m_TypeStack.empty() && m_Tree.Node(m_TypeStack.back().node).m_Version <= version;
}

const char* CheckedReadTransfer::GetCurrentStoredType() const
{
    return m_TypeStack.empty() ? "" : m_Tree.Type(m_TypeStack.back().node);
}

int CheckedReadTransfer::GetCurrentNode() const
{
    return m_TypeStack.empty() ? TypeTree::kNoNode : m_TypeStack.back().node;
}

// Before the root is opened, and after it is closed, this is the start of the object.
uint64_t CheckedReadTransfer::GetCurrentPosition() const
{
    return m_TypeStack.empty() ? m_Start : m_TypeStack.back().position;
}
