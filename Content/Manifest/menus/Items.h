#pragma once

namespace Manifest
{
namespace Items
{
inline constexpr const char* kFirstItemsKey = "cobblecart.items.first";
inline constexpr const char* kVisitedKey = "cobblecart.items.visited";
inline constexpr const char* kSeenTotalKey = "cobblecart.items.seenTotal";
inline constexpr const char* kVisitEvent = "ItemsScreen";
inline constexpr const char* kUsedParameter = "itemsUsed";
inline constexpr const char* kToken = "[NAME]";
// The items screen's scene: the feeding game.
inline constexpr const char* kItemsScene = "Items";
inline constexpr const char* kTokenChild = "TokenSource";
}

// The held and used item totals of the progress store; the used total keeps the key the feeding
// game counted its fed items under.
namespace Items
{
inline constexpr const char* kHeldTotalKey = "cobblecart.items.heldTotal";
inline constexpr const char* kUsedTotalKey = "cobblecart.feeding.fed";
}
} // namespace Manifest
