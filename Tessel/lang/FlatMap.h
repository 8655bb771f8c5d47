#pragma once

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lang
{
namespace detail
{

template<class T = void>
struct less;

// Transparent byte-wise order of texts: as memcmp over the common length, shorter first.
template<>
struct less<void>
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a.compare(b) < 0; }
};

} // namespace detail

// A map kept as a vector of (key, value) pairs sorted by key, keys unique.
template<class Key, class Value, class Compare = detail::less<void>>
class flat_map
{
public:
    using key_type = Key;
    using mapped_type = Value;
    using value_type = std::pair<Key, Value>;
    using container_type = std::vector<value_type>;
    using iterator = typename container_type::iterator;
    using const_iterator = typename container_type::const_iterator;
    using size_type = typename container_type::size_type;

    flat_map() = default;

    iterator begin() { return m_pairs.begin(); }
    iterator end() { return m_pairs.end(); }
    const_iterator begin() const { return m_pairs.begin(); }
    const_iterator end() const { return m_pairs.end(); }
    size_type size() const { return m_pairs.size(); }
    bool empty() const { return m_pairs.empty(); }
    void reserve(size_type count) { m_pairs.reserve(count); }
    void clear() { m_pairs.clear(); }

    template<class K>
    iterator lower_bound(const K& key)
    {
        return std::lower_bound(m_pairs.begin(), m_pairs.end(), key,
            [this](const value_type& pair, const K& k) { return m_less(pair.first, k); });
    }
    template<class K>
    const_iterator lower_bound(const K& key) const
    {
        return std::lower_bound(m_pairs.begin(), m_pairs.end(), key,
            [this](const value_type& pair, const K& k) { return m_less(pair.first, k); });
    }

    template<class K>
    iterator find(const K& key)
    {
        iterator at = lower_bound(key);
        return (at != end() && !m_less(key, at->first)) ? at : end();
    }
    template<class K>
    const_iterator find(const K& key) const
    {
        const_iterator at = lower_bound(key);
        return (at != end() && !m_less(key, at->first)) ? at : end();
    }

    // The value of `key`, inserted default-constructed at its sorted place when absent.
    template<class K>
    Value& operator[](const K& key)
    {
        iterator at = lower_bound(key);
        if (at == end() || m_less(key, at->first))
            at = m_pairs.emplace(at, Key(key), Value());
        return at->second;
    }

    template<class K>
    const Value& at(const K& key) const
    {
        const_iterator found = find(key);
        if (found == end())
            throw std::out_of_range("No value with given key");
        return found->second;
    }
    template<class K>
    Value& at(const K& key)
    {
        iterator found = find(key);
        if (found == end())
            throw std::out_of_range("No value with given key");
        return found->second;
    }

    // Inserts at the sorted place unless the key is present; an existing member is untouched.
    std::pair<iterator, bool> insert(value_type pair)
    {
        // Keys that arrive in order (as written by this framework) append without a search.
        if (m_pairs.empty() || m_less(m_pairs.back().first, pair.first))
        {
            m_pairs.push_back(std::move(pair));
            return {m_pairs.end() - 1, true};
        }
        iterator at = lower_bound(pair.first);
        if (at != end() && !m_less(pair.first, at->first))
            return {at, false};
        return {m_pairs.insert(at, std::move(pair)), true};
    }

    iterator erase(const_iterator at) { return m_pairs.erase(at); }

    friend bool operator==(const flat_map& a, const flat_map& b) { return a.m_pairs == b.m_pairs; }

private:
    container_type m_pairs;
    [[no_unique_address]] Compare m_less;
};

} // namespace lang
