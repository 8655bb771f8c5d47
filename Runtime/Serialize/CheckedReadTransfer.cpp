#include "Runtime/Serialize/CheckedReadTransfer.h"

#include "Runtime/Logging/LogAssert.h"

#include <cstring>

namespace
{
struct TypeConversion
{
    const char* storedType;
    const char* codeType;
    TypeConversionFunction function;
};

dynamic_array<TypeConversion>& Conversions()
{
    static dynamic_array<TypeConversion>* conversions = new dynamic_array<TypeConversion>(kMemSerialization);
    return *conversions;
}

constexpr int kStackReserve = 64;
}

void RegisterTypeConversion(const char* storedType, const char* codeType, TypeConversionFunction function)
{
    for (TypeConversion& conversion : Conversions())
    {
        if (strcmp(conversion.storedType, storedType) == 0 && strcmp(conversion.codeType, codeType) == 0)
        {
            conversion.function = function;
            return;
        }
    }
    Conversions().push_back(TypeConversion {storedType, codeType, function});
}

void UnregisterTypeConversion(const char* storedType, const char* codeType)
{
    dynamic_array<TypeConversion>& conversions = Conversions();
    for (size_t i = 0; i < conversions.size(); ++i)
    {
        if (strcmp(conversions[i].storedType, storedType) == 0 && strcmp(conversions[i].codeType, codeType) == 0)
        {
            conversions.erase(conversions.begin() + i);
            return;
        }
    }
}

TypeConversionFunction FindTypeConversion(const char* storedType, const char* codeType)
{
    for (const TypeConversion& conversion : Conversions())
        if (strcmp(conversion.storedType, storedType) == 0 && strcmp(conversion.codeType, codeType) == 0)
            return conversion.function;
    return nullptr;
}

CheckedReadTransfer::CheckedReadTransfer(const TypeTree& storedTree, const void* data, size_t size, uint32_t options, MemLabelId label)
    : TransferBase(options)
    , m_Tree(storedTree)
    , m_Data(static_cast<const uint8_t*>(data))
    , m_Size(size)
    , m_Label(label)
    , m_TypeStack(kMemSerialization)
    , m_ArrayStack(kMemSerialization)
    , m_DidReadLastProperty(false)
{
    m_TypeStack.reserve(kStackReserve);
    m_ArrayStack.reserve(kStackReserve);
}

bool CheckedReadTransfer::IsFixedSize(int node) const
{
    const TypeTreeNode& n = m_Tree.Node(node);
    return n.byteSize != -1 && (n.metaFlags & (kAlignBytesMetaFlag | kAnyChildUsesAlignBytesMetaFlag)) == 0;
}

uint64_t CheckedReadTransfer::SkipNode(int node, uint64_t position) const
{
    const TypeTreeNode& n = m_Tree.Node(node);
    if (n.byteSize != -1 && (n.metaFlags & kAnyChildUsesAlignBytesMetaFlag) == 0)
        position += static_cast<uint64_t>(n.byteSize);
    else if (n.isArray)
    {
        int32_t count = 0;
        const_cast<CheckedReadTransfer*>(this)->ReadBytes(&count, sizeof(count), position);
        SwapBytes(&count, sizeof(count));
        position += 4;
        const int sizeNode = m_Tree.FirstChild(node);
        const int element = sizeNode == TypeTree::kNoNode ? TypeTree::kNoNode : m_Tree.NextSibling(sizeNode);
        if (element != TypeTree::kNoNode && count > 0)
        {
            if (IsFixedSize(element))
                position += static_cast<uint64_t>(count) * static_cast<uint64_t>(m_Tree.Node(element).byteSize);
            else
                for (int32_t i = 0; i < count && position <= m_Size; ++i)
                    position = SkipNode(element, position);
        }
    }
    else
    {
        for (int child = m_Tree.FirstChild(node); child != TypeTree::kNoNode; child = m_Tree.NextSibling(child))
            position = SkipNode(child, position);
    }
    if (n.metaFlags & kAlignBytesMetaFlag)
        position = (position + 3) & ~static_cast<uint64_t>(3);
    return position;
}

uint64_t CheckedReadTransfer::ElementPosition(int arrayNode, int elementNode, uint64_t firstElementPosition)
{
    (void)arrayNode;
    ArrayStackEntry& array = m_ArrayStack.back();
    const int index = array.elementIndex;
    if (IsFixedSize(elementNode))
        return firstElementPosition + static_cast<uint64_t>(index) * static_cast<uint64_t>(m_Tree.Node(elementNode).byteSize);

    if (index < array.cachedIndex || array.cachedIndex < 0)
    {
        array.cachedIndex = 0;
        array.cachedPosition = firstElementPosition;
    }
    while (array.cachedIndex < index && array.cachedPosition <= m_Size)
    {
        array.cachedPosition = SkipNode(elementNode, array.cachedPosition);
        ++array.cachedIndex;
    }
    return array.cachedPosition;
}

int CheckedReadTransfer::BeginTransfer(const char* name, const char* typeName, TypeConversionFunction* converter, bool allowTypeMismatch)
{
    m_DidReadLastProperty = false;
    if (converter != nullptr)
        *converter = nullptr;
    if (m_Tree.Empty())
        return kFieldAbsent;

    if (m_TypeStack.empty())
    {
        if (strcmp(m_Tree.Name(0), name) != 0)
            LogString("name != m_OldBaseType.Name()", 0, "", __LINE__, kLogModeError, 0, 0, 0);
        m_TypeStack.push_back(TypeStackEntry {0, 0, 1, typeName, m_Tree.FirstChild(0), 0});
        return kFieldMatches;
    }

    TypeStackEntry& current = m_TypeStack.back();
    const int parent = current.node;

    // Search from the last match onwards, then once more from the first child.
    int matched = TypeTree::kNoNode;
    uint64_t matchedPosition = 0;
    for (int pass = 0; pass < 2 && matched == TypeTree::kNoNode; ++pass)
    {
        int child = pass == 0 ? current.cacheChild : m_Tree.FirstChild(parent);
        uint64_t position = pass == 0 ? current.cachePosition : current.position;
        if (pass == 0 && child == TypeTree::kNoNode)
            continue;
        for (; child != TypeTree::kNoNode; child = m_Tree.NextSibling(child))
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
        return kFieldAbsent;

    current.cacheChild = matched;
    current.cachePosition = matchedPosition;
    if (m_Tree.Node(parent).isArray && matched != m_Tree.FirstChild(parent) && !m_ArrayStack.empty())
    {
        matchedPosition = ElementPosition(parent, matched, matchedPosition);
        ++m_ArrayStack.back().elementIndex;
    }

    m_TypeStack.push_back(TypeStackEntry {matched, matchedPosition, 1, typeName, m_Tree.FirstChild(matched), matchedPosition});

    if (allowTypeMismatch || strcmp(m_Tree.Type(matched), typeName) == 0)
        return IsFixedSize(matched) ? kFieldMatchesFixedSize : kFieldMatches;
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

int CheckedReadTransfer::BeginArrayTransfer(const char* name, const char* typeName, int32_t& size)
{
    if (BeginTransfer(name, typeName, nullptr, true) == kFieldAbsent)
        return kFieldAbsent;
    size = 0;
    TypeConversionFunction converter = nullptr;
    int result = BeginTransfer("size", "int", &converter);
    if (result > 0)
        ReadValue(&size, sizeof(size));
    else if (result < 0 && converter != nullptr)
        converter(&size, *this);
    if (result != kFieldAbsent)
        EndTransfer();
    m_ArrayStack.push_back(ArrayStackEntry {0, 0, -1});
    return kFieldMatches;
}

void CheckedReadTransfer::EndArrayTransfer()
{
    if (!m_ArrayStack.empty())
        m_ArrayStack.pop_back();
    EndTransfer();
}

void CheckedReadTransfer::ReadBytes(void* destination, size_t size, uint64_t position)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint64_t available = position < m_Size ? m_Size - position : 0;
    const size_t count = size < available ? size : static_cast<size_t>(available);
    if (count != 0)
        memcpy(out, m_Data + position, count);
    if (count < size)
        memset(out + count, 0, size - count);
}

void CheckedReadTransfer::SwapBytes(void* data, size_t size) const
{
    if (!ConvertEndianess() || size < 2)
        return;
    uint8_t* bytes = static_cast<uint8_t*>(data);
    for (size_t i = 0; i < size / 2; ++i)
    {
        uint8_t t = bytes[i];
        bytes[i] = bytes[size - 1 - i];
        bytes[size - 1 - i] = t;
    }
}

void CheckedReadTransfer::ReadValue(void* destination, size_t size)
{
    if (m_TypeStack.empty())
        return;
    ReadBytes(destination, size, m_TypeStack.back().position);
    SwapBytes(destination, size);
}

void CheckedReadTransfer::SetVersion(int version)
{
    if (!m_TypeStack.empty())
        m_TypeStack.back().expectedVersion = version;
}

bool CheckedReadTransfer::IsCurrentVersion() const
{
    return !m_TypeStack.empty() && m_Tree.Node(m_TypeStack.back().node).version == m_TypeStack.back().expectedVersion;
}

bool CheckedReadTransfer::FileVersionEquals(int version) const
{
    return !m_TypeStack.empty() && m_Tree.Node(m_TypeStack.back().node).version == version;
}

bool CheckedReadTransfer::FileVersionAtMost(int version) const
{
    return !m_TypeStack.empty() && m_Tree.Node(m_TypeStack.back().node).version <= version;
}

const char* CheckedReadTransfer::GetCurrentStoredType() const
{
    return m_TypeStack.empty() ? "" : m_Tree.Type(m_TypeStack.back().node);
}

int CheckedReadTransfer::GetCurrentNode() const
{
    return m_TypeStack.empty() ? TypeTree::kNoNode : m_TypeStack.back().node;
}
