#pragma once

namespace Manifest
{
// What the new item highlighter keeps and hides: the shown state of an item lives under the
// item's name in this format, and an item of the second kind carries its "new" badge as a child.
namespace NewItems
{
inline constexpr const char* kSeenKeyPrefix = "newItem.";
inline constexpr const char* kBadgeChild = "NewBadge";
inline constexpr float kFocusWait = 0.5f;
}
} // namespace Manifest
