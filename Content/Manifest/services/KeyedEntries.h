#pragma once

namespace Manifest
{
// The catalogue of keyed entries: its section (the first dotted part of the path) and the keys
// of its document, the separator before an entry name in a product id, and the dump's separator.
namespace KeyedEntries
{
inline constexpr const char* kObject = "KeyedEntries";
inline constexpr const char* kSectionPath = "entries.catalogue";
inline constexpr const char* kListKey = "entries";
inline constexpr const char* kNameKey = "name";
inline constexpr const char* kTextKey = "text";
inline constexpr const char* kKindKey = "kind";
inline constexpr const char* kNumberKey = "number";
inline constexpr const char* kTableKey = "table";
inline constexpr const char* kIdSeparator = ".";
inline constexpr const char* kDumpSeparator = ": ";
}
} // namespace Manifest
