#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lang
{

// The process-wide table behind Identifier. Slot 0 holds "<na>"; handles are never released.
class StringTable
{
public:
    static constexpr uint32_t CAPACITY = 32768;

    StringTable();

    // Handle of `text`, adding it when absent. Throws std::length_error when the table is full.
    uint32_t insert(const std::string& text);
    // The stored text of `handle`, or "<identifier handle out of range>".
    const std::string& get(uint32_t handle) const;

    static StringTable& instance();

private:
    struct Hash
    {
        size_t operator()(std::string_view bytes) const;
    };

    std::atomic<uint32_t> m_nextHandle {1};
    std::unique_ptr<std::string[]> m_strings;
    std::unordered_map<std::string_view, uint32_t, Hash> m_index; // views into m_strings
    std::vector<uint32_t> m_freeHandles;
    std::mutex m_mutex;
};

} // namespace lang
