#pragma once

namespace Manifest
{
// The player's progress store and the game's first episode (the level flow's own block).
namespace Progress
{
// The default profile's file under the persistent data folder, and a named profile's ({0}).
inline constexpr const char* kDefaultFile = "progress.dat";
inline constexpr const char* kProfileFileFormat = "progress_{0}.dat";
// The pass texts the store's key is derived from: {0} the profile, {1} the fixed text, which is
// a setting of the progress component (this default when the setting is empty).
inline constexpr const char* kDefaultPassFormat = "cobblecart:{0}";
inline constexpr const char* kProfilePassFormat = "cobblecart:{0}:{1}";
inline constexpr const char* kDefaultSecret = "meadow-lark";
inline constexpr const char* kInitializedKey = "cobblecart.progress.initialized";
inline constexpr const char* kCreatedKey = "cobblecart.progress.created";
inline constexpr const char* kCreatedVersion = "1";
inline constexpr const char* kPrefix = "cobblecart.";
// The player's birth date (year-month-day) the age gate reads.
inline constexpr const char* kBirthDateKey = "cobblecart.birthDate";
inline constexpr const char* kFirstUnlockFlag = "firstUnlock";
inline constexpr const char* kFirstUnlockCount = "firstUnlockCount";
inline constexpr const char* kOpenLevelsName = "openLevels.";
inline constexpr const char* kCoinsName = "coins";
inline constexpr const char* kCounterName = "counter";
inline constexpr const char* StarCountSuffix = ".stars";
inline constexpr const char* kCompletedSuffix = ".completed";
inline constexpr const char* kBestTimeSuffix = ".bestTime";
inline constexpr const char* kIndexSeparator = "#";
inline constexpr const char* kEventCountFormat = "cobblecart.events.{0}.{1}";
inline constexpr const char* kLockedLevelKey = "cobblecart.lockedLevelRequested";
inline constexpr const char* kReloadedSceneKey = "cobblecart.reloadedScene";
inline constexpr const char* kPageSuffix = ".page";
// The layout the run of a level records, under the level's name and this suffix.
inline constexpr const char* kLayoutSuffix = ".layout";
// A custom level's save slots 1 and 2 keep their machines under the level's name with these, and
// the slot's number after them (slot 0 under the name itself and kLayoutSuffix).
inline constexpr const char* kSlotSaveInfix = ".slot";
inline constexpr const char* kSlotKeyInfix = ".slotLayout";
// What a key removed from the cloud storage holds instead: no real value is this text.
inline constexpr const char* kCloudDeletedMarker = "cobblecart:deleted-value";
// The named counters, flags and families of the progress accessors.
inline constexpr const char* kCounterNames[] = {"counterA", "counterB", "counterC", "counterD", "counterE"};
inline constexpr const char* kCounterGKey = "cobblecart.counterG";
inline constexpr const char* kCounterHKey = "cobblecart.counterH";
inline constexpr const char* kCounterIKey = "cobblecart.counterI";
inline constexpr const char* kCounterJKey = "cobblecart.counterJ";
inline constexpr const char* kCounterKKey = "cobblecart.counterK";
inline constexpr const char* kCounterLKey = "cobblecart.counterL";
inline constexpr int kCounterKDefault = 1000000;
inline constexpr const char* kSavedIndexKey = "cobblecart.savedIndex";
inline constexpr const char* kFlagBKey = "cobblecart.flagB";
inline constexpr const char* kFlagCKey = "cobblecart.flagC";
inline constexpr const char* kFlagBUnlockName = "flagB.unlock";
inline constexpr const char* kFlagBLevelName = "flagB.level";
// The synced profile's own flags: three booleans and two counts.
inline constexpr const char* kProfileBoolKeys[] = {"cobblecart.profileP1", "cobblecart.profileP2", "cobblecart.profileP3"};
inline constexpr const char* kProfileCountKeys[] = {"cobblecart.profileP4", "cobblecart.profileP5"};
inline constexpr const char* kStringListKey = "cobblecart.stringList";
inline constexpr const char* kBoolBPrefix = "cobblecart.boolB.";
inline constexpr const char* kSuffixFlagBSuffix = ".flagB";
inline constexpr const char* kSuffixBoolSuffix = ".bool";
inline constexpr const char* kObjectiveSeparator = "@";
inline constexpr const char* kFoundSeparator = "%";
inline constexpr const char* kFoundCountSuffix = ".found";
// The synced collections' item keys: a collection's base name, the separator and an item suffix;
// the three collections whose items are numbered in runs, their run formats, and the text the
// collection's reset number is kept under.
inline constexpr const char* kCollectionIds[3] = {"gallery", "stickers", "trophies"};
inline constexpr const char* kCollectionSuffixFormats[6] = {"{0}", "b{0}", "gold", "{0}", "s{0}", "t{0}"};
inline constexpr const char* kCollectionResetText = "collectionReset.";
inline constexpr const char* kGridPrefix = "cobblecart.grid.";
inline constexpr const char* kGridSeparator = "x";
inline constexpr const char* kPairPrefix = "cobblecart.pair.";
inline constexpr const char* kPairSeparator = "+";
inline constexpr const char* kPairDeleteFormat = "cobblecart.pair.{0}+{1}";
inline constexpr const char* kTypeCountAPrefix = "cobblecart.typeA.";
inline constexpr const char* kTypeCountBPrefix = "cobblecart.typeB.";
inline constexpr const char* kNamedTypeSeparator = "&";
inline constexpr const char* kTypeTotalFormat = "cobblecart.typeTotal.{0}";
// What the store says when its file could not be read.
inline constexpr const char* kUsedBackupMessage = "Progress: the progress file could not be read; the backup copy was used";
inline constexpr const char* kUsedSafetyCopyMessage = "Progress: neither the progress file nor its backup could be read; the safety copy was used";
inline constexpr const char* kFreshProgressMessage = "Progress: neither the progress file, its backup nor its safety copy could be read; progress starts fresh";
// Each damaged file ({0}) is moved aside ({1}) before progress starts fresh.
inline constexpr const char* kKeptDamagedFormat = "Progress: the damaged file {0} is kept as {1}";
// A save that failed ({0} the file, {1} why), said once to the person on standard error.
inline constexpr const char* kSaveFailedFormat = "cobblecart: the progress could not be saved to {0} ({1}); the earlier progress file is kept";
// The same where no earlier progress file exists (a first start on a full disk).
inline constexpr const char* kFirstSaveFailedFormat = "cobblecart: the progress could not be saved to {0} ({1}); there is no earlier progress file, so this progress is not kept";
inline constexpr const char* kSaveFailedLogFormat = "Progress: cannot write {0}: {1}";
// Progress that starts fresh because no copy of it could be read ({0} the file), said once to the
// person on standard error.
inline constexpr const char* kStartedFreshFormat = "cobblecart: the progress in {0} and its copies could not be read; progress starts fresh, and the damaged files are kept beside it";
}
} // namespace Manifest
