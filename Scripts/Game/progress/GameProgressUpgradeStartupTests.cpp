// The progress store's data upgrade on the player and the default data set: stores written as
// earlier releases left them, one per data version, are opened as profiles and come out at the
// current version with their old keys converted, the experience of earlier progress queued and
// the configuration text recorded; the star total counts the catalogue's custom levels too. The
// store's own failures too: damaged files kept aside, a save that cannot be written said. Runs
// in a process of its own.
#include "Content/Manifest/services/Progress.h"
#include "Content/Manifest/services/ProgressUpgrade.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/content/AssetBundleCache.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/progress/KeyValueStore.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/progress/ExperienceMeter.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <sys/resource.h>

namespace game_progress_upgrade_startup_tests
{
namespace
{
namespace Upgrade = Manifest::ProgressUpgrade;
using Cobblecart::ExperienceMeter;
using Cobblecart::ExperienceSource;
using Cobblecart::GameProgress;
using Cobblecart::KeyValueStore;

std::string StateKey(const std::string& level, int index)
{
    return level + Manifest::Progress::kIndexSeparator + std::to_string(index);
}

std::array<int, 13> QueuedExperience()
{
    std::array<int, 13> queued {};
    for (int source = 0; source < 13; ++source)
        queued[source] = ExperienceMeter::GetQueued(static_cast<ExperienceSource>(source));
    return queued;
}

class ProgressUpgradeStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-upgrade-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    void SetUp() override
    {
        for (int frame = 0; frame < 1500 && !Ready(); ++frame)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            Thread::Sleep(0.0002);
        }
        ASSERT_TRUE(Ready());
        catalog = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->get_LevelData();
        ASSERT_NE(nullptr, catalog);
        episode = catalog->GetEpisode(0);
        ASSERT_NE(nullptr, episode);
        ASSERT_GE(episode->ListedLevelCount(), 5);
    }
    void TearDown() override { GameProgress::SetProfile(std::string()); }

    static bool Ready()
    {
        Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
        return flow != nullptr && flow->get_LevelData() != nullptr && GameProgress::get_Instance() != nullptr && GameProgress::get_IsInitialized();
    }
    std::string LevelName(int index) { return episode->GetLevel(index)->name->ToUtf8(); }

    // A profile's store as an earlier release wrote it: the data version (none for the first
    // release, which wrote no version) and the entries.
    static void WriteStore(const std::string& profile, int version, const std::map<std::string, KeyValueStore::Value>& entries)
    {
        System::String* secret = GameProgress::get_Instance()->profileSecret;
        KeyValueStore store(GameProgress::StorePath(profile), true, GameProgress::PassText(profile, secret != nullptr ? secret->ToUtf8() : std::string()));
        store.SetBool(Manifest::Progress::kInitializedKey, true);
        store.SetString(Manifest::Progress::kCreatedKey, Manifest::Progress::kCreatedVersion);
        if (version > 0)
            store.SetInt(Upgrade::kVersionKey, version);
        for (const auto& [key, value] : entries)
            store.SetValue(key, value);
        ASSERT_TRUE(store.Save());
    }

    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline std::filesystem::path* s_Bundle = nullptr;
    Cobblecart::LevelCatalog* catalog = nullptr;
    Cobblecart::EpisodeData* episode = nullptr;
};

TEST_F(ProgressUpgradeStartup, AStoreOfEachEarlierVersionRunsTheStepsFromItsOwnAndEndsAtTheCurrentVersion)
{
    const std::string regular = LevelName(1), bonus = LevelName(4);
    const std::string unlockFlag = std::string(Upgrade::kUnlockFlagPrefix) + "2";
    const std::string seenState = std::string(Upgrade::kNamedStatePrefix) + Upgrade::kEpisodeSeenName + "3";
    const std::string shownState = std::string(Upgrade::kNamedStatePrefix) + Upgrade::kEpisodeShownName + "3";
    const std::string badge = std::string(Upgrade::kEpisodeBadgePrefix) + "3";
    const std::string movedFlag = std::string(Upgrade::kEpisodeUnlockedPrefix) + "2";
    struct Case
    {
        int version; // 0: no version key
        bool firstStep, fourthStep, fifthStep;
    };
    const Case cases[] = {
        {0, true, true, true},
        {1, true, true, true},
        {2, false, true, true},
        {3, false, true, true},
        {4, false, true, true},
        {5, false, false, true},
        {6, false, false, false},
        // A version no release wrote runs no step and is left as it is.
        {9, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("version " + std::to_string(c.version));
        const std::string profile = "upgrade" + std::to_string(c.version);
        WriteStore(profile, c.version,
            {{unlockFlag, true}, {seenState, 1}, {badge, 5}, {StateKey(regular, 1), true}, {StateKey(regular, 2), false}, {StateKey(bonus, 2), true},
                {regular + Manifest::Progress::StarCountSuffix, 3}, {bonus + Manifest::Progress::StarCountSuffix, 5}, {Upgrade::kPickupCountKeys[0], 45},
                {Upgrade::kPickupCountKeys[1], 14}});
        const std::array<int, 13> before = QueuedExperience();
        GameProgress::SetProfile(profile);
        ASSERT_EQ(profile, GameProgress::get_ProfileName());
        KeyValueStore* store = GameProgress::get_Store();
        ASSERT_NE(nullptr, store);

        EXPECT_EQ(c.version == 9 ? 9 : Upgrade::kCurrentVersion, store->GetInt(Upgrade::kVersionKey, -1));
        // The first step moves the old unlock flag and the seen state's badge.
        EXPECT_EQ(!c.firstStep, store->HasKey(unlockFlag));
        EXPECT_EQ(c.firstStep, store->GetBool(movedFlag, false));
        EXPECT_EQ(c.firstStep ? 1 : 0, store->GetInt(shownState, 0));
        EXPECT_EQ(!c.firstStep, store->HasKey(badge));
        // The fourth turns a stored true per-level state into the int 1; a false stays a bool.
        EXPECT_EQ(c.fourthStep, store->Holds<std::int32_t>(StateKey(regular, 1)));
        EXPECT_EQ(c.fourthStep, store->Holds<std::int32_t>(StateKey(bonus, 2)));
        if (c.fourthStep)
        {
            EXPECT_EQ(1, store->GetInt(StateKey(regular, 1), 0));
            EXPECT_TRUE(GameProgress::IsIndexedStateSet(regular, 1));
        }
        EXPECT_TRUE(store->Holds<bool>(StateKey(regular, 2)));

        // The fifth queues the experience of earlier progress: the regular level's three stars
        // count for one, two and three, the bonus level's five are clamped to three; 45 first
        // pickups reach their total, 14 second ones do not.
        const std::array<int, 13> after = QueuedExperience();
        const int once = c.fifthStep ? 1 : 0;
        const std::array<int, 13> expected = {once, once, once, once, once, once, 0, 0, 0, 45 * once, once, 14 * once, 0};
        for (int source = 0; source < 13; ++source)
            EXPECT_EQ(expected[source], after[source] - before[source]) << "source " << source;
    }
}

TEST_F(ProgressUpgradeStartup, AnInterruptedFourthStepResumesOverTheStatesItAlreadyConverted)
{
    const std::string first = LevelName(0), second = LevelName(2);
    // Cut short at version 4: the first level's state is an int already, the next is still a bool.
    WriteStore("resume", 4, {{StateKey(first, 1), 1}, {StateKey(second, 1), true}, {StateKey(second, 2), true}});
    GameProgress::SetProfile("resume");
    KeyValueStore* store = GameProgress::get_Store();
    ASSERT_NE(nullptr, store);
    EXPECT_EQ(Upgrade::kCurrentVersion, store->GetInt(Upgrade::kVersionKey, -1));
    for (const std::string& key : {StateKey(first, 1), StateKey(second, 1), StateKey(second, 2)})
        EXPECT_EQ(1, store->GetInt(key, 0)) << key;
}

TEST_F(ProgressUpgradeStartup, TheConfigurationCheckRecordsTheTextAndFlagsAPreReleaseStoreOnce)
{
    ASSERT_TRUE(Cobblecart::GameConfig::get_HasSettings());
    const std::string configuration = Cobblecart::GameConfig::get_Number3();
    struct Case
    {
        const char* name;
        const char* created;
        const char* lastConfiguration; // null: none stored
        bool changed, flagged;
    };
    const Case cases[] = {
        {"same", "0.9", configuration.c_str(), false, false},
        {"release", Manifest::Progress::kCreatedVersion, "older", true, false},
        {"prerelease", "0.9", "older", true, true},
        {"firstcheck", "0.9", nullptr, !configuration.empty(), !configuration.empty()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::map<std::string, KeyValueStore::Value> entries;
        if (c.lastConfiguration != nullptr)
            entries[Upgrade::kLastConfigurationKey] = std::string(c.lastConfiguration);
        WriteStore(c.name, Upgrade::kCurrentVersion, entries);
        {
            // The pre-release text replaces the written creation text.
            System::String* secret = GameProgress::get_Instance()->profileSecret;
            KeyValueStore store(GameProgress::StorePath(c.name), true, GameProgress::PassText(c.name, secret != nullptr ? secret->ToUtf8() : std::string()));
            store.Load();
            store.SetString(Manifest::Progress::kCreatedKey, c.created);
            ASSERT_TRUE(store.Save());
        }
        Cobblecart::AssetBundleCache::set_ConfigurationChanged(false);
        GameProgress::SetProfile(c.name);
        EXPECT_EQ(c.changed, Cobblecart::AssetBundleCache::get_ConfigurationChanged());
        EXPECT_EQ(c.flagged, GameProgress::GetBool(GameProgress::PrefixedKey("unlockAll"), false));
        EXPECT_EQ(configuration, GameProgress::GetSecondCreationText());
    }
    // A new store is never flagged, whatever its creation text.
    GameProgress::SetProfile("brandnew");
    EXPECT_EQ(Upgrade::kCurrentVersion, GameProgress::GetInt(Upgrade::kVersionKey, -1));
    // It keeps the version that made it as its creation text.
    EXPECT_FALSE(configuration.empty());
    EXPECT_EQ(configuration, GameProgress::GetCreationText());
    EXPECT_FALSE(GameProgress::GetBool(GameProgress::PrefixedKey("unlockAll"), false));
    EXPECT_EQ(configuration, GameProgress::GetSecondCreationText());
}

TEST_F(ProgressUpgradeStartup, TheStarTotalCountsEveryEpisodeLevelAndTheCustomAndSequenceRecordsUnclamped)
{
    auto* custom = plat::do2rur::New<Cobblecart::LevelRecord>();
    custom->name = System::String::New("Sandbox");
    custom->assetPath = System::String::New("Levels/Sandbox_custom");
    auto* sequence = plat::do2rur::New<Cobblecart::LevelRecord>();
    sequence->name = System::String::New("Relay");
    plat::do2rur::Array<Cobblecart::LevelRecord*>* savedCustom = catalog->customLevels;
    plat::do2rur::Array<Cobblecart::LevelRecord*>* savedSequence = catalog->sequenceLevels;
    catalog->customLevels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(1);
    (*catalog->customLevels)[0] = custom;
    catalog->sequenceLevels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(1);
    (*catalog->sequenceLevels)[0] = sequence;

    GameProgress::SetProfile("totals");
    EXPECT_EQ(0, GameProgress::GetTotalStars());
    GameProgress::SetStars(LevelName(0), 3);
    GameProgress::SetStars(LevelName(4), 2);
    GameProgress::SetStars(LevelName(episode->ListedLevelCount() - 1), 1);
    // The custom record counts under its base name, with its seven stars as they are.
    GameProgress::SetStars("Sandbox", 7);
    GameProgress::SetStars("Relay", 2);
    // A name that is no level of the catalogue counts for nothing.
    GameProgress::SetStars("Nowhere", 3);
    EXPECT_EQ(3 + 2 + 1 + 7 + 2, GameProgress::GetTotalStars());

    catalog->customLevels = savedCustom;
    catalog->sequenceLevels = savedSequence;
}

int s_ProfilesLoaded = 0;
void HeardProfileLoaded(System::Object*, const Cobblecart::ProfileLoadedEvent&)
{
    ++s_ProfilesLoaded;
}

// The profile already open is not opened again: the same store with its unsaved change, no
// save and no event; only the saves a new login held are free again.
TEST_F(ProgressUpgradeStartup, OpeningTheProfileAlreadyOpenNeitherSavesNorTellsAndFreesTheHeldSaves)
{
    Cobblecart::TypedEvent<Cobblecart::ProfileLoadedEvent>::AddListener(nullptr, &HeardProfileLoaded);
    s_ProfilesLoaded = 0;
    GameProgress::SetProfile("again");
    EXPECT_EQ(1, s_ProfilesLoaded);
    KeyValueStore* store = GameProgress::get_Store();
    ASSERT_NE(nullptr, store);
    GameProgress::SetInt("again.value", 4);
    ASSERT_TRUE(store->get_IsDirty());
    GameProgress::get_Instance()->ClearInitialized();
    ASSERT_FALSE(GameProgress::get_IsInitialized());
    GameProgress::SetProfile("again");
    Cobblecart::TypedEvent<Cobblecart::ProfileLoadedEvent>::RemoveListener(nullptr, &HeardProfileLoaded);
    EXPECT_EQ(1, s_ProfilesLoaded);
    EXPECT_EQ(store, GameProgress::get_Store());
    EXPECT_TRUE(store->get_IsDirty());
    EXPECT_EQ(4, GameProgress::GetInt("again.value", 0));
    EXPECT_TRUE(GameProgress::get_IsInitialized());
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names beside a profile's store that start with its file's name.
std::set<std::string> StoreNames(const std::string& path)
{
    const std::filesystem::path file(path);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        if (const std::string name = entry.path().filename().string(); name.starts_with(file.filename().string()))
            names.insert(name);
    return names;
}

// Every copy damaged: each is kept aside, under a free name when an earlier one is kept, before
// the fresh progress is saved over its name.
TEST_F(ProgressUpgradeStartup, ProgressDamagedInEveryCopyIsKeptAsideBeforeItStartsFresh)
{
    const std::string path = GameProgress::StorePath("damaged");
    const std::string names[] = {path, path + KeyValueStore::kBackupSuffix, path + KeyValueStore::kSafetyCopySuffix};
    for (const char* aside : {".corrupt", ".corrupt.1"})
    {
        SCOPED_TRACE(aside);
        for (const std::string& name : names)
            std::ofstream(name, std::ios::binary | std::ios::trunc) << "damaged " << name << aside;
        testing::internal::CaptureStderr();
        GameProgress::SetProfile("damaged");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Manifest::Progress::kFreshProgressMessage, GameProgress::get_LoadMessage());
        // The person hears of it, once.
        EXPECT_EQ("cobblecart: the progress in " + path + " and its copies could not be read; progress starts fresh, and the damaged files are kept beside it\n", said);
        for (const std::string& name : names)
            EXPECT_EQ("damaged " + name + aside, FileBytes(name + aside)) << name;
        System::String* secret = GameProgress::get_Instance()->profileSecret;
        KeyValueStore reread(path, true, GameProgress::PassText("damaged", secret != nullptr ? secret->ToUtf8() : std::string()));
        EXPECT_EQ(KeyValueStore::Source::kMain, reread.Load());
        EXPECT_TRUE(reread.GetBool(Manifest::Progress::kInitializedKey, false));
        GameProgress::SetProfile(std::string());
    }
}

// A home that cannot take the file (a file-size limit fails the write as a full disk does) keeps
// what was saved, leaves no temporary, and the person hears of it once.
TEST_F(ProgressUpgradeStartup, AProgressSaveAFullHomeRefusesIsSaidOnceAndKeepsWhatWasSaved)
{
    GameProgress::SetProfile("fullhome");
    const std::string path = GameProgress::StorePath("fullhome");
    GameProgress::SetInt("fullhome.kept", 1, 1);
    GameProgress::Save();
    ASSERT_TRUE(GameProgress::get_LastSaveSucceeded());
    const std::set<std::string> before = StoreNames(path);
    const std::string saved = FileBytes(path);
    GameProgress::SetString("fullhome.padding", std::string(8192, 'x'), 1);
    struct rlimit limit;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &limit));
    struct rlimit small = limit;
    small.rlim_cur = 1024;
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    GameProgress::Save();
    const bool first = GameProgress::get_LastSaveSucceeded();
    GameProgress::Save();
    const bool second = GameProgress::get_LastSaveSucceeded();
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, previous);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ("cobblecart: the progress could not be saved to " + path + " (File too large); the earlier progress file is kept\n", said);
    EXPECT_EQ(saved, FileBytes(path));
    EXPECT_EQ(before, StoreNames(path));
    GameProgress::Save();
    EXPECT_TRUE(GameProgress::get_LastSaveSucceeded());
    GameProgress::SetProfile(std::string());
}

int s_SavesHeard = 0;
void HeardSave(System::Object*)
{
    ++s_SavesHeard;
}

// A failed save stops the automatic save until another save succeeds; the pause save still
// tries, writes a store that holds no change too, and tells nobody.
TEST_F(ProgressUpgradeStartup, AfterAFailedSaveTheAutomaticSaveWaitsForThePauseSave)
{
    GameProgress::SetProfile("waits");
    GameProgress* progress = GameProgress::get_Instance();
    KeyValueStore* store = GameProgress::get_Store();
    const std::string path = GameProgress::StorePath("waits");
    GameProgress::SetString("waits.padding", std::string(8192, 'x'));
    struct rlimit limit;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &limit));
    struct rlimit small = limit;
    small.rlim_cur = 1024;
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    GameProgress::Save();
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, previous);
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(GameProgress::get_LastSaveSucceeded());
    const std::int32_t saves = GameProgress::get_SaveCount();
    s_SavesHeard = 0;
    GameProgress::add_Saved(nullptr, &HeardSave);
    progress->SaveIfDirty();
    EXPECT_TRUE(store->get_IsDirty());
    EXPECT_EQ(saves, GameProgress::get_SaveCount());
    progress->OnApplicationPause(true);
    EXPECT_TRUE(GameProgress::get_LastSaveSucceeded());
    EXPECT_FALSE(store->get_IsDirty());
    std::filesystem::remove(path);
    progress->OnApplicationPause(true);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(0, s_SavesHeard);
    // The automatic save goes on.
    GameProgress::SetInt("waits.after", 1);
    progress->SaveIfDirty();
    GameProgress::remove_Saved(nullptr, &HeardSave);
    EXPECT_FALSE(store->get_IsDirty());
    EXPECT_EQ(saves + 1, GameProgress::get_SaveCount());
    EXPECT_EQ(1, s_SavesHeard);
    GameProgress::SetProfile(std::string());
}

// A first start on a full disk: the save fails where no progress file was before, and the person
// is not told that an earlier one is kept.
TEST_F(ProgressUpgradeStartup, AFirstProgressSaveAFullHomeRefusesSaysNoEarlierFileIsKept)
{
    GameProgress::SetProfile("firstfull");
    const std::string path = GameProgress::StorePath("firstfull");
    GameProgress::SetProfile(std::string());
    for (const std::string& name : StoreNames(path))
        std::filesystem::remove(std::filesystem::path(path).parent_path() / name);
    GameProgress::SetProfile("firstfull");
    for (const std::string& name : StoreNames(path))
        std::filesystem::remove(std::filesystem::path(path).parent_path() / name);
    GameProgress::SetString("firstfull.padding", std::string(8192, 'x'), 1);
    struct rlimit limit;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &limit));
    struct rlimit small = limit;
    small.rlim_cur = 1024;
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    GameProgress::Save();
    const bool saved = GameProgress::get_LastSaveSucceeded();
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, previous);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved);
    EXPECT_EQ("cobblecart: the progress could not be saved to " + path + " (File too large); there is no earlier progress file, so this progress is not kept\n", said);
    EXPECT_TRUE(StoreNames(path).empty());
    GameProgress::SetProfile(std::string());
}
}
}
