#pragma once

#include <cstddef>
#include <cstdint>

// The in-memory layout of script objects on this target. Every number that code outside the
// runtime needs (header size, array data offset, reference size) comes from here.
namespace plat::do2rur::layout
{

// Object header: vtable pointer, class pointer, monitor pointer.
inline constexpr std::size_t kObjectHeaderSize = 3 * sizeof(void*);
inline constexpr std::size_t kClassPointerOffset = sizeof(void*);
inline constexpr std::size_t kMonitorOffset = 2 * sizeof(void*);

// The first instance field of a class, and the value inside a box, start right after the header.
inline constexpr std::size_t kFirstFieldOffset = kObjectHeaderSize;
inline constexpr std::size_t kBoxDataOffset = kObjectHeaderSize;

// A reference stored in a field or an array element.
inline constexpr std::size_t kReferenceSize = sizeof(void*);

// Arrays: header, bounds pointer (null for one-dimensional arrays), length, then the elements.
inline constexpr std::size_t kArrayBoundsOffset = kObjectHeaderSize;
inline constexpr std::size_t kArrayLengthOffset = kObjectHeaderSize + sizeof(void*);
inline constexpr std::size_t kArrayDataOffset = kObjectHeaderSize + 2 * sizeof(void*);

// Strings: header, 32-bit length in UTF-16 units, then the units and a terminating zero.
inline constexpr std::size_t kStringLengthOffset = kObjectHeaderSize;
inline constexpr std::size_t kStringCharsOffset = kObjectHeaderSize + sizeof(std::int32_t);

// The core library's generic list: items array, size, version.
inline constexpr std::size_t kListItemsOffset = kObjectHeaderSize;
inline constexpr std::size_t kListSizeOffset = kObjectHeaderSize + kReferenceSize;
inline constexpr std::size_t kListVersionOffset = kListSizeOffset + sizeof(std::int32_t);

} // namespace plat::do2rur::layout
