/*
 * Holds a text as one character pointer to one of three kinds of storage: the static empty text,
 * the common string block, or a heap block with a reference count before the characters. Copying
 * and releasing first ask CommonStringPool::Contains, because common strings have no prefix to
 * read, and then check for the static count.
 */
#include "Runtime/Utilities/ConstantString.h"

#include "Platform/Core/Process.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/CommonStringPool.h"

#include <atomic>
#include <cstring>
#include <new>

namespace
{
// The block before the characters.
struct Prefix
{
    std::atomic<int32_t> references;
    MemLabelId label;
};
// Characters start right behind the prefix, in heap blocks and in SharedText alike, so stepping
// back sizeof(Prefix) finds it for both.
static_assert(sizeof(Prefix) == 8);

constexpr int32_t kStatic = -1;

// The shared empty text, which never needs a block of its own.
struct SharedText
{
    Prefix prefix;
    char text[8];
};
SharedText g_Empty = {{kStatic, kMemString}, ""};

Prefix* PrefixOf(const char* text)
{
    return reinterpret_cast<Prefix*>(const_cast<char*>(text) - sizeof(Prefix));
}
}

ConstantString::ConstantString()
    : m_Text(g_Empty.text) {}

ConstantString::ConstantString(const char* text, MemLabelId label)
    : m_Text(g_Empty.text)
{
    Assign(text, label);
}

ConstantString::ConstantString(const ConstantString& other)
    : m_Text(other.m_Text)
{
    if (CommonStringPool::Contains(m_Text))
        return;
    Prefix* prefix = PrefixOf(m_Text);
    if (prefix->references.load(std::memory_order_relaxed) != kStatic)
        prefix->references.fetch_add(1, std::memory_order_relaxed);
}

ConstantString::~ConstantString()
{
    Release();
}

ConstantString& ConstantString::operator=(const ConstantString& other)
{
    if (m_Text == other.m_Text)
        return *this;
    // The copy takes its own reference before the old text is released. Its pointer is then handed
    // over, and it is left with the empty text so that its destructor does not give the reference
    // back.
    ConstantString copy(other);
    Release();
    m_Text = copy.m_Text;
    copy.m_Text = g_Empty.text;
    return *this;
}

void ConstantString::Assign(const char* text, MemLabelId label)
{
    Release();
    if (!text || text[0] == '\0')
    {
        m_Text = g_Empty.text;
        return;
    }
    // A common string is the block's own copy: nothing to allocate or count.
    if (const char* common = CommonStringPool::Find(text))
    {
        m_Text = common;
        return;
    }
    const size_t length = std::strlen(text);
    // Room for prefix, characters and zero: "Other" takes 8 + 5 + 1 = 14 bytes.
    char* block = static_cast<char*>(MemAlloc(length + 1 + sizeof(Prefix), 16, label, kAllocateOptionNone, __FILE__, __LINE__));
    if (!block)
        plat::Abort("ConstantString: out of memory");
    new (block) Prefix {{1}, label};
    char* characters = block + sizeof(Prefix);
    std::memcpy(characters, text, length + 1);
    m_Text = characters;
}

void ConstantString::Release()
{
    if (CommonStringPool::Contains(m_Text))
    {
        m_Text = g_Empty.text;
        return;
    }
    Prefix* prefix = PrefixOf(m_Text);
    if (prefix->references.load(std::memory_order_relaxed) == kStatic)
        return;
    // fetch_sub returns the count before the subtraction, so 1 means this was the last holder.
    if (prefix->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        // The label lies inside the block, so it is read out before the block goes.
        const MemLabelId label = prefix->label;
        prefix->~Prefix();
        MemFree(prefix, label);
    }
    m_Text = g_Empty.text;
}
