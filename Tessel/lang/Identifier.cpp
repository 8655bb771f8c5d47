/*
 * Interns names: equal texts share one small handle and one stored string. An Identifier asks the
 * process-wide StringTable for a handle, then keeps a pointer to the text in the table's slot. The
 * table finds known texts through an index hashed with murmur3_32 and serialises inserts with a
 * mutex, while reads take no lock and rely on m_nextHandle.
 */
#include "Tessel/lang/Identifier.h"

#include "Tessel/lang/StringTable.h"

#include <cstring>
#include <stdexcept>

namespace lang
{

uint32_t murmur3_32(const char* start, const char* end, uint32_t seed)
{
    const auto* data = reinterpret_cast<const unsigned char*>(start);
    auto length = static_cast<size_t>(end - start);
    const uint32_t c1 = 0xcc9e2d51, c2 = 0x1b873593;
    uint32_t h = seed;
    auto rotl = [](uint32_t x, int r) { return (x << r) | (x >> (32 - r)); };
    size_t blocks = length / 4;
    for (size_t i = 0; i < blocks; ++i)
    {
        const unsigned char* b = data + i * 4;
        // Building the word byte by byte gives the same hash on every byte order and needs no
        // aligned input.
        uint32_t k = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        k *= c1;
        k = rotl(k, 15);
        k *= c2;
        h ^= k;
        h = rotl(h, 13);
        h = h * 5 + 0xe6546b64;
    }
    const unsigned char* tail = data + blocks * 4;
    uint32_t k = 0;
    // One to three bytes remain after the blocks. The cases fall through, so a remainder of 3
    // folds in tail[2], tail[1] and tail[0] before the single mixing step.
    switch (length & 3)
    {
    case 3:
        k ^= uint32_t(tail[2]) << 16;
        [[fallthrough]];
    case 2:
        k ^= uint32_t(tail[1]) << 8;
        [[fallthrough]];
    case 1:
        k ^= tail[0];
        k *= c1;
        k = rotl(k, 15);
        k *= c2;
        h ^= k;
    }
    h ^= static_cast<uint32_t>(length);
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
}

size_t StringTable::Hash::operator()(std::string_view bytes) const
{
    return murmur3_32(bytes.data(), bytes.data() + bytes.size(), 4);
}

StringTable::StringTable()
    : m_strings(new std::string[CAPACITY])
{
    m_strings[0] = "<na>";
    m_index.max_load_factor(1.0f);
}

uint32_t StringTable::insert(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The lookup precedes the capacity check, so a full table still returns the handles of texts
    // it holds.
    auto found = m_index.find(std::string_view(text));
    if (found != m_index.end() && found->second != 0)
        return found->second;
    uint32_t handle = 0;
    if (!m_freeHandles.empty() && m_freeHandles.back() != 0)
    {
        handle = m_freeHandles.back();
        m_freeHandles.pop_back();
    }
    else
    {
        handle = m_nextHandle.load();
        if (handle >= CAPACITY)
            throw std::length_error("String table is full");
    }
    m_strings[handle] = text;
    // The key views the stored copy rather than `text`, which may be gone after the call; the slot
    // must therefore be filled first.
    m_index.emplace(std::string_view(m_strings[handle]), handle);
    // Published after the slot is written, so get() never reads a slot being filled.
    if (handle == m_nextHandle.load())
        m_nextHandle.store(handle + 1);
    return handle;
}

const std::string& StringTable::get(uint32_t handle) const
{
    static const std::string outOfRange = "<identifier handle out of range>";
    return handle < m_nextHandle.load() ? m_strings[handle] : outOfRange;
}

// Never destroyed: identifiers cached in other statics keep pointing into it.
StringTable& StringTable::instance()
{
    static StringTable* table = new StringTable;
    return *table;
}

// A pointer to a literal needs no run-time initialisation, so identifiers built in other statics
// can already use it.
const char* Identifier::s_invalidString = "<na>";

// Null keeps the defaults, handle 0 and "<na>". An empty text arrives at the same values through
// solveHandle and slot 0.
Identifier::Identifier(const char* text)
{
    if (!text)
        return;
    m_handle = solveHandle(text);
    m_text = getString(m_handle).c_str();
}

Identifier::Identifier(const std::string& text)
{
    m_handle = solveHandle(text);
    m_text = getString(m_handle).c_str();
}

uint16_t Identifier::solveHandle(const std::string& text)
{
    if (text.empty())
        return 0;
    // The cast keeps the handle whole only while CAPACITY is at most 65536.
    return static_cast<uint16_t>(StringTable::instance().insert(text));
}

const std::string& Identifier::getString(uint32_t handle)
{
    return StringTable::instance().get(handle);
}

} // namespace lang
