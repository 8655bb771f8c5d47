#pragma once

namespace Manifest
{
// The analytics helpers' events: the two logged forms, the progress summary after them and the
// collection progress; the summary's keys, the place map's keys and values, the collection
// keys' prefixes, and the one format every formatted number goes through.
namespace AnalyticsEvents
{
inline constexpr const char* kEventA = "game_event";
inline constexpr const char* kEventB = "game_event_b";
inline constexpr const char* kSummaryEvent = "progress_summary";
inline constexpr const char* kCollectionEvent = "collection_progress";
// The notified counter's key is the kind of the second place event, and counter G's key is the
// value the kind form of the place event writes: these pairs are one text each.
inline constexpr const char* kNotifiedCounterKey = "gems";
inline constexpr const char* kCounterGKey = "counterG";
inline constexpr const char* kSummaryKeys[9] = {"coins", "counterC", "counterA", "counterB", "counterD", "counterE", kCounterGKey, kNotifiedCounterKey, "collected"};
inline constexpr const char* kKindKey = "kind";
inline constexpr const char* kSourceKey = "source";
inline constexpr const char* kAmountKey = "amount";
inline constexpr const char* kDetailKey = "detail";
inline constexpr const char* kStateKey = "state";
inline constexpr const char* kPlaceKey = "place";
inline constexpr const char* kCooldownKey = "cooldown";
inline constexpr const char* kPlaceKind = "place";
inline constexpr const char* kPlaceKindB = kNotifiedCounterKey;
inline constexpr const char* kSourceValue = "game";
inline constexpr const char* kSourceValueWithKind = kCounterGKey;
inline constexpr const char* kCooldownOn = "on";
inline constexpr const char* kCooldownOff = "off";
inline constexpr const char* kNoPlace = "none";
inline constexpr const char* kCategoryPrefixes[3] = {"category1_of_", "category2_of_", "category3_of_"};
inline constexpr const char* kNumberFormat = "{0}";
// A variant's unlock: the collect event names the variant and the context it was unlocked in;
// the unlock event carries the variant's category by name, the context and four fixed entries.
inline constexpr const char* kCollectEvent = "variant_collected";
inline constexpr const char* kUnlockEvent = "variant_unlocked";
inline constexpr const char* kNameKey = "name";
inline constexpr const char* kContextKey = "context";
inline constexpr const char* kCategoryKey = "category";
inline constexpr const char* kCategoryNames[5] = {"Base", "First", "Second", "Third", "Fourth"};
inline constexpr const char* kUnlockFixed[4][2] = {{"item_kind", "variant"}, {"currency", "none"}, {"cost", "0"}, {"placement", "collection"}};
}
} // namespace Manifest
