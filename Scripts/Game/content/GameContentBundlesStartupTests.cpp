// The downloadable content bundles on the player and the default data set: the boot scene's
// manager with the shipped bundles, the assets service's update check and downloads, the
// missing-content dialogs, loading by name and the catalog's helpers. Runs in a process of its
// own (the engine starts once).
#include "Content/Manifest/levels/CakeRace.h"
#include "Content/Manifest/services/ContentBundles.h"
#include "Content/Manifest/Flow.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Binding/storage/Assets.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/AssetBundle.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Game/content/ContentBundleManager.h"
#include "Scripts/Game/content/ContentTextureSetter.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace game_content_bundles_startup_tests
{
namespace
{
namespace Names = Manifest::ContentBundles;
using Cobblecart::ContentBundle;
using Cobblecart::ContentBundleManager;
using Cobblecart::IsAlive;
using StringArray = plat::do2rur::Array<System::String*>;

// Both pointers are set in SetUpTestSuite and given up in TearDownTestSuite. The tests share this
// one player and one copy of the data set, so a scene, bundle or stored key that a test leaves
// behind is there for the next one.
plat::testing::LifecycleHarness* s_Harness = nullptr;
std::filesystem::path* s_Bundle = nullptr;

// A null array gives an empty vector: the loop condition tests for null before it asks for the
// length.
std::vector<std::string> Keys(StringArray* names)
{
    std::vector<std::string> keys;
    for (std::int32_t i = 0; names != nullptr && i < names->Length(); ++i)
        keys.push_back(Text((*names)[i]));
    return keys;
}

// The way back from Keys. An empty vector gives an array of length 0, not null, so an answer
// without keys is still an array the callback can walk.
StringArray* Array(const std::vector<std::string>& texts)
{
    auto* array = plat::do2rur::NewArray<System::String*>(static_cast<std::int32_t>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i)
        (*array)[static_cast<std::int32_t>(i)] = System::String::New(texts[i].c_str());
    return array;
}

// A name "x" with the variant "v" gives "x.v". The same text is the key of a request, the file
// name in the cache and the end of the shipped file's name, and TestAssets::Load cuts it at the
// last dot to get the name back.
std::string Key(const char* name)
{
    return std::string(name) + "." + Names::kVariant;
}

// Where the assets service keeps its downloads.
std::filesystem::path CacheFolder()
{
    // The folder comes from the running application, so this is for use once the player has
    // booted.
    return std::filesystem::path(Text(ZizavEngine::Application::get_persistentDataPath())) / MlnBinding::Assets::CacheFolderName();
}

// The prefix is put straight before the key, with no separator between them. The result is plain
// text rather than a path object because the tests compare it letter by letter with the path a
// bundle record holds.
std::string ShippedFile(const char* name)
{
    return Text(ZizavEngine::Application::get_streamingAssetsPath()) + "/" + Names::kStreamingPrefix + Key(name);
}

// An output stream does not create folders, so the parents are made first. The stream is a
// temporary that closes at the end of its statement, so the file is complete when this returns,
// and an older file of the same name is replaced.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The assets service of the tests: it answers at once, with the hashes it was given (a key it
// has none for is left out of the answer) and downloads that copy the shipped file, or fail.
class TestAssets : public Cobblecart::Assets
{
public:
    // The callback runs before this returns, and the failure callback is never used. The two
    // arrays of the answer run in parallel: for two names of which one has a hash, both have
    // length 1 and values[0] belongs to keys[0].
    void LoadMetadata(StringArray* names, System::Object* target, MetadataLoaded loaded, AssetsFailed) override
    {
        // Logged before the answer, so the log keeps the order of requests even if the callback
        // asks again from inside this call.
        metadataRequests.push_back(Keys(names));
        std::vector<std::string> keys, values;
        for (const std::string& key : Keys(names))
            if (auto found = hashes.find(key); found != hashes.end())
            {
                keys.push_back(key);
                values.push_back(found->second);
            }
        loaded(target, Array(keys), Array(values));
    }
    // One failing key makes the whole request end in the failed callback, which is told the
    // failing keys alone. The other files of that request are copied all the same and are named in
    // the progress call. Each request ends in exactly one of failed and loaded.
    void Load(StringArray* names, System::Object* target, FilesLoaded loaded, AssetsFailed failed, AssetsProgress progress) override
    {
        downloadRequests.push_back(Keys(names));
        std::vector<std::string> keys, paths, failures;
        for (const std::string& key : Keys(names))
        {
            // A failing key is noted and skipped, so it gets no file in the cache while the loop
            // goes on with the rest of the request.
            if (failing.count(key) != 0)
            {
                failures.push_back(key);
                continue;
            }
            const std::filesystem::path copy = CacheFolder() / key;
            // Copying a file does not create its folder, and the cache folder need not exist
            // before the first download.
            std::filesystem::create_directories(copy.parent_path());
            // The service has its own copy of a bundle the app does not ship.
            std::string from = ShippedFile(key.substr(0, key.rfind('.')).c_str());
            // The suffix is the one HiddenShippedFile gives a file it moves away. The two must
            // stay alike, or the copy below finds no source for a hidden bundle.
            if (!std::filesystem::exists(from))
                from += ".away";
            // An earlier test or case may have left a copy under the same key. Without the
            // overwrite option the copy would then end in an error.
            std::filesystem::copy_file(from, copy, std::filesystem::copy_options::overwrite_existing);
            keys.push_back(key);
            paths.push_back(copy.string());
        }
        // One progress call for each request, made before the outcome is told and whether or not a
        // key failed. The names passed are those of the whole request; the keys and paths are
        // those copied.
        progress(target, Array(keys), Array(paths), names, 0.5, 1.0);
        if (!failures.empty())
            failed(target, Array(failures), nullptr, 5, System::String::New("offline"));
        else
            loaded(target, Array(keys), Array(paths));
    }
    // By full key, variant included. A key that is absent here is left out of the answer, while a
    // key with an empty text is answered with an empty hash; the tests expect different results
    // from the two.
    std::map<std::string, std::string> hashes;
    // Read anew at each request, so a test can let a download fail, clear the set and have the
    // retry succeed.
    std::set<std::string> failing;
    // One inner list for each call: the outer size counts the requests and the inner lists show
    // which keys were asked for together.
    std::vector<std::vector<std::string>> metadataRequests;
    std::vector<std::vector<std::string>> downloadRequests;
};

// The callbacks are bound to plain functions given as template arguments, which can capture
// nothing, so what they count lives here. A test sets the counter to zero before it binds.
int s_Calls = 0;
void CountCall()
{
    ++s_Calls;
}
// Counted apart from s_Calls, because a test may follow the event that the bundles are ready and
// the loading of a single bundle one after the other.
int s_Ready = 0;
void CountReady()
{
    ++s_Ready;
}
std::vector<std::pair<int, int>> s_Progress;
// Total comes first: {2, 1} is the first of two bundles. The numbers are copied out, so nothing
// here depends on the progress object after the call.
void RecordProgress(Cobblecart::ContentProgress* progress)
{
    s_Progress.emplace_back(progress->Total, progress->Index);
}

// The fixture keeps one player for the suite and gives each test a known start: the main menu and
// no assets service. What a test needs beyond that it builds with NewManager, which replaces the
// manager that the test before left.
class GameContentBundlesStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-content-XXXXXX");
        plat::testing::HarnessOptions options = GameHarnessOptions(*s_Bundle);
        // The player is told that the network can be reached, which the tests need for their
        // checks to go to the assets service when OnServicesReady is called.
        options.profile.reachabilityFlags = plat::kReachabilityReachable;
        s_Harness = new plat::testing::LifecycleHarness(options);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        // Waiting for the menu is not enough, as the start-up bundles may still be loading then.
        // StartupDone is awaited too, so that the first test can look at a finished manager.
        ASSERT_NE(nullptr, WaitForMenu(*s_Harness, {.framesAfter = 0, .also = &StartupDone}));
    }
    static void TearDownTestSuite()
    {
        // The order matters: the service pointer goes first, then the player that could use it,
        // and the folder with its data last, once nothing reads from it.
        Cobblecart::GameServices::set_ContentLoader(nullptr);
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }
    // Each test starts on the main menu, the manager's start scene, whichever scene a test before
    // it left (a level played from the level select).
    void SetUp() override { ASSERT_NE(nullptr, BackToMenu(*s_Harness, {.framesAfter = 0})); }
    // The TestAssets object is a local of the test body and is gone by now, so the pointer to it
    // must not stay for the next test's frames. TearDown also runs when an ASSERT has left the
    // body early.
    void TearDown() override { Cobblecart::GameServices::set_ContentLoader(nullptr); }

    // A manager of the entries instead of the one there is, woken once its fields are set; the
    // progress store forgets what the entries' bundles stored.
    static ContentBundleManager* NewManager(const std::vector<std::pair<const char*, bool>>& entries, bool downloadAllAtOnce)
    {
        // Destroy takes effect at the end of the frame, hence the frame after this step. If the
        // old manager were still there, the new one would remove itself on waking, as the test of
        // a second manager shows.
        EXPECT_TRUE(s_Harness->Step([] {
            if (ContentBundleManager* old = ContentBundleManager::get_Instance(); IsAlive(old))
                ZizavEngine::Object::Destroy(old->get_gameObject());
        }));
        EXPECT_TRUE(s_Harness->Frames(1));
        ContentBundleManager* manager = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            // Three stored keys for each entry, each the entry's name with a suffix. A download
            // stores its path and hash there, and without this the next manager could start from a
            // copy that an earlier test or case downloaded.
            for (const auto& [name, atStart] : entries)
                for (const char* suffix : {Names::PathKey, Names::DownloadedHashKey, Names::ShippedHashKey})
                    Cobblecart::GameProgress::DeleteKey(std::string(name) + suffix);
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestContentBundles"));
            // A component added to an active object wakes at once. The object stays inactive until
            // the entries and the download mode are set, because the manager reads them when it
            // wakes.
            holder->SetActive(false);
            manager = Cobblecart::AddComponentTo<ContentBundleManager>(holder);
            // The new array holds null in each place; the loop below fills all of them before the
            // manager sees it.
            manager->Entries = plat::do2rur::NewArray<Cobblecart::ContentEntry*>(static_cast<std::int32_t>(entries.size()));
            for (std::size_t i = 0; i < entries.size(); ++i)
            {
                auto* entry = plat::do2rur::New<Cobblecart::ContentEntry>();
                entry->Name = System::String::New(entries[i].first);
                entry->LoadAtStart = entries[i].second;
                (*manager->Entries)[static_cast<std::int32_t>(i)] = entry;
            }
            // With true the bundles go into one request, with false each has a request of its own.
            // The tests see the difference in how the service's logged keys are grouped.
            manager->DownloadAllAtOnce = downloadAllAtOnce;
            holder->SetActive(true);
        }));
        // The manager is awake by now but need not be finished: callers run frames themselves or
        // call WaitUntilFinished.
        return manager;
    }
    // Finished, and nothing loading any more (without an assets service the manager finishes
    // while its start-up bundles load).
    static bool StartupDone() { return ContentBundleManager::get_IsFinished() && !ContentBundleManager::IsAnyBundleLoading(); }
    static bool WaitUntilFinished()
    {
        // At most 200 frames, and none if all is done already. The last look at StartupDone after
        // the loop counts a finish that came with the final frame; a frame that fails ends the
        // wait with false.
        for (int frame = 0; frame < 200 && !StartupDone(); ++frame)
            if (!s_Harness->Frames(1))
                return false;
        return StartupDone();
    }
    static ContentBundle* Record(const char* name) { return ContentBundleManager::Find(System::String::New(name)); }
    static System::String* Name(const char* name) { return System::String::New(name); }
    // The stand-in for a shipped copy the app lacks: the file moves away until the test ends.
    struct HiddenShippedFile
    {
        // Make this before the manager that is to miss the file, since a manager looks for its
        // shipped copies once it is awake. The path member is set before the body runs, so the
        // rename can use it.
        explicit HiddenShippedFile(const char* name)
            : path(ShippedFile(name))
        {
            std::filesystem::rename(path, path + ".away");
        }
        // The destructor also runs when an ASSERT leaves the test early. Later tests need the
        // shipped file back in its place.
        ~HiddenShippedFile() { std::filesystem::rename(path + ".away", path); }
        // The file's proper place, without the suffix it has while hidden.
        std::string path;
    };

    // Puts the texture a content reference names on a quad's material; the texture it then has.
    static ZizavEngine::Texture* ApplyTexture(const char* bundle, const char* asset, ZizavEngine::Texture* before)
    {
        // Both are filled in the first step and used in later ones, so they are declared outside
        // the lambdas.
        ZizavEngine::Material* slot = nullptr;
        ZizavEngine::GameObject* holder = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ContentQuad"));
            // Inactive until the setter has its reference, renderer and index, for the same reason
            // as in NewManager.
            holder->SetActive(false);
            auto* renderer = Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(holder);
            slot = plat::do2rur::New<ZizavEngine::Material>(ZizavEngine::Shader::Find(System::String::New(Manifest::Shaders::kSprite)));
            // The material starts with the caller's texture. If the setter changes nothing, that
            // same pointer comes back, and the caller can tell the two outcomes apart by
            // comparing.
            slot->set_mainTexture(before);
            // One material, so the setter's index 0 is the one valid place.
            auto* materials = plat::do2rur::NewArray<ZizavEngine::Material*>(1);
            (*materials)[0] = slot;
            renderer->set_sharedMaterials(materials);
            auto* setter = Cobblecart::AddComponentTo<Cobblecart::ContentTextureSetter>(holder);
            setter->Texture = plat::do2rur::New<Cobblecart::ContentAssetRef>(System::String::New(bundle), System::String::New(asset));
            setter->TargetRenderer = renderer;
            setter->MaterialIndex = 0;
            holder->SetActive(true);
        }));
        // Frames for the setter to run after it wakes.
        EXPECT_TRUE(s_Harness->Frames(2));
        // The renderer shares this material rather than having a copy, so the setter's change can
        // be read from it directly.
        ZizavEngine::Texture* after = slot->get_mainTexture();
        // Just the quad is destroyed. The texture belongs to its bundle, and callers go on to read
        // its size.
        EXPECT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(holder); }));
        return after;
    }
};

// The manager the boot scene made, as the first menu finds it: run in a process of its own (the
// other tests replace it).
TEST_F(GameContentBundlesStartup, TheBootScenesManagerLoadsTheShippedMenuArtOnceTheMenuIsUpAndKeepsTheLevelArtOnDisk)
{
    // No manager is made here: the one under test is the one the boot scene brought, which is why
    // this test must come before any that calls NewManager.
    ContentBundleManager* manager = ContentBundleManager::get_Instance();
    ASSERT_TRUE(IsAlive(manager));
    EXPECT_EQ(std::string(Names::kManagerObject), Text(manager->get_gameObject()->get_name()));
    EXPECT_TRUE(ContentBundleManager::get_IsFinished());
    EXPECT_FALSE(ContentBundleManager::get_IsChecking());
    EXPECT_TRUE(Cobblecart::AssetBundleCache::get_IsReady());
    ASSERT_EQ(2, ContentBundleManager::get_BundleCount());
    ContentBundle* menu = Record(Names::kEntryNames[0]);
    ContentBundle* level = Record(Names::kEntryNames[1]);
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(ShippedFile(Names::kEntryNames[0]), Text(menu->Path));
    EXPECT_EQ(ContentBundleManager::ComputeFileMd5(ShippedFile(Names::kEntryNames[0])), Text(menu->Hash));
    // An MD5 value has 16 bytes, written as two hex digits each, which gives 32. This also rules
    // out that the comparison above passed with two empty texts, which is what a file that cannot
    // be read would give.
    EXPECT_EQ(32u, Text(menu->Hash).size());
    EXPECT_EQ(Key(Names::kEntryNames[0]), Text(menu->get_Key()));
    EXPECT_EQ(ContentBundle::kReady, menu->State);
    EXPECT_TRUE(ContentBundleManager::IsBundleLoaded(Name(Names::kEntryNames[0])));
    EXPECT_EQ(std::string(Names::kEntryNames[0]), Text(menu->Bundle->get_name()));
    // Having a file and being loaded are separate: the level art is on disk and known to the
    // catalog, but nothing has loaded it yet.
    EXPECT_TRUE(ContentBundleManager::HasBundleFile(Name(Names::kEntryNames[1])));
    EXPECT_FALSE(ContentBundleManager::IsBundleLoaded(Name(Names::kEntryNames[1])));
    EXPECT_FALSE(ContentBundleManager::IsAnyBundleLoading());

    // The menu art's picture reaches a material through a content reference; the level art's
    // only once its bundle is asked for.
    ZizavEngine::Texture* placeholder = nullptr;
    // A small texture whose one use is to be recognised by its pointer when the setter has left
    // the material alone.
    ASSERT_TRUE(s_Harness->Step([&] { placeholder = plat::do2rur::New<ZizavEngine::Texture2D>(4, 4); }));
    ZizavEngine::Texture* banner = ApplyTexture(Names::kEntryNames[0], Names::kPicturePaths[0], placeholder);
    // The pointer shows that the texture was replaced, the sizes below that it is the expected
    // picture.
    ASSERT_NE(placeholder, banner);
    EXPECT_EQ(Names::kPictureSizes[0][0], banner->get_width());
    EXPECT_EQ(Names::kPictureSizes[0][1], banner->get_height());
    s_Calls = 0;
    ASSERT_TRUE(s_Harness->Step([&] { ContentBundleManager::LoadBundle(Name(Names::kEntryNames[1]), ContentBundleManager::Callback::Bind<&CountCall>()); }));
    // Asked before a frame has run: LoadBundle starts the load and returns, and the bundle comes
    // in a later frame.
    EXPECT_TRUE(ContentBundleManager::IsAnyBundleLoading());
    // Ends at the first call back, or after 100 frames with the count still at 0, which the
    // expectation below then reports.
    for (int frame = 0; frame < 100 && s_Calls == 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(1, s_Calls);
    ZizavEngine::Texture* sign = ApplyTexture(Names::kEntryNames[1], Names::kPicturePaths[1], placeholder);
    ASSERT_NE(placeholder, sign);
    EXPECT_EQ(Names::kPictureSizes[1][0], sign->get_width());

    // Going back to the menus lets the level art go and keeps the menu art.
    ASSERT_TRUE(s_Harness->Step([] {
        // Only the announcement of a scene load is sent, with no scene loaded. That is enough for
        // the manager to release the bundle, so releasing hangs on the scene name in the event.
        Cobblecart::TypedEvent<Cobblecart::SceneLoadingEvent>::Send(Cobblecart::SceneLoadingEvent {0, 0, System::String::New(Names::kReleaseScenes[1])});
    }));
    EXPECT_FALSE(ContentBundleManager::IsBundleLoaded(Name(Names::kEntryNames[1])));
    EXPECT_TRUE(ContentBundleManager::IsBundleLoaded(Name(Names::kEntryNames[0])));
    ASSERT_TRUE(s_Harness->Step([] {
        // A second announcement with another scene name must leave the menu art loaded as well.
        // The level art is already gone, so it is not asked about again.
        Cobblecart::TypedEvent<Cobblecart::SceneLoadingEvent>::Send(Cobblecart::SceneLoadingEvent {0, 0, System::String::New("Meadow")});
    }));
    EXPECT_TRUE(ContentBundleManager::IsBundleLoaded(Name(Names::kEntryNames[0])));
}

TEST_F(GameContentBundlesStartup, ASecondManagerRemovesItselfAndLeavesTheFirstOnesCatalogAlone)
{
    ContentBundleManager* first = ContentBundleManager::get_Instance();
    ASSERT_TRUE(IsAlive(first));
    // The count and the loaded state are read rather than assumed, as they depend on which tests
    // ran before this one.
    const std::int32_t count = ContentBundleManager::get_BundleCount();
    const bool menuLoaded = ContentBundleManager::IsBundleLoaded(Name(Names::kEntryNames[0]));
    ContentBundleManager* second = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("LaterContentBundles"));
        holder->SetActive(false);
        second = Cobblecart::AddComponentTo<ContentBundleManager>(holder);
        // An empty list makes a mistake visible: if the second manager built its own catalog, the
        // count would fall to 0.
        second->Entries = plat::do2rur::NewArray<Cobblecart::ContentEntry*>(0);
        holder->SetActive(true);
    }));
    // The second manager's removal needs a frame to take effect, so it is asked about after that.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(IsAlive(second));
    EXPECT_EQ(first, ContentBundleManager::get_Instance());
    EXPECT_EQ(count, ContentBundleManager::get_BundleCount());
    EXPECT_EQ(menuLoaded, ContentBundleManager::IsBundleLoaded(Name(Names::kEntryNames[0])));
    EXPECT_TRUE(ContentBundleManager::get_IsFinished());
}

TEST_F(GameContentBundlesStartup, TheCatalogsHelpersNameEntriesByKindHashFilesAndBytesAndPlaceShippedCopies)
{
    ContentBundleManager* manager = ContentBundleManager::get_Instance();
    ASSERT_TRUE(IsAlive(manager));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The real entries are put back at the end of this same step, so no frame runs with the
        // made-up ones. The checks in between are EXPECTs, which go on after a failure, so the
        // restoring line is reached.
        plat::do2rur::Array<Cobblecart::ContentEntry*>* kept = manager->Entries;
        manager->Entries = plat::do2rur::NewArray<Cobblecart::ContentEntry*>(6);
        for (std::int32_t i = 0; i < 6; ++i)
        {
            (*manager->Entries)[i] = plat::do2rur::New<Cobblecart::ContentEntry>();
            (*manager->Entries)[i]->Name = System::String::New(("entry" + std::to_string(i)).c_str());
        }
        // A kind is not an index: kinds 1, 2 and 3 give entries 2, 3 and 1, while 0, 4 and 5 give
        // the entry of their own number. Kinds outside the range, here 6 and -1, fall back to
        // entry 0.
        const std::pair<int, const char*> kinds[] = {{0, "entry0"}, {1, "entry2"}, {2, "entry3"}, {3, "entry1"}, {4, "entry4"}, {5, "entry5"}, {6, "entry0"}, {-1, "entry0"}};
        for (const auto& [kind, name] : kinds)
            EXPECT_EQ(std::string(name), Text(ContentBundleManager::GetEntryName(kind))) << kind;
        manager->Entries = kept;
    }));

    // The files go into the suite's copy of the data set and are removed together with it.
    const std::filesystem::path folder = std::filesystem::path(s_Bundle->string()) / "hashes";
    WriteFile(folder / "empty", "");
    WriteFile(folder / "abc", "abc");
    // Longer than one read block.
    WriteFile(folder / "long", std::string(5000, 'a'));
    // A missing file gives an empty text, while an empty file has a proper hash, the next line's.
    // Callers can therefore take an empty result as "could not be read".
    EXPECT_EQ("", ContentBundleManager::ComputeFileMd5((folder / "missing").string()));
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", ContentBundleManager::ComputeFileMd5((folder / "empty").string()));
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", ContentBundleManager::ComputeFileMd5((folder / "abc").string()));
    EXPECT_EQ("7aaa7dec709fa4fa82f3746abfd80bdb", ContentBundleManager::ComputeFileMd5((folder / "long").string()));
    // A folder exists but cannot be read as a file, so it counts as unreadable and not as an empty
    // file.
    EXPECT_EQ("", ContentBundleManager::ComputeFileMd5(folder.string()));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Bytes and files differ here: an array of length 0 gives an empty text, although an empty
        // file gives a hash.
        EXPECT_EQ("", ContentBundleManager::ComputeMd5(plat::do2rur::NewArray<std::uint8_t>(0)));
        auto* bytes = plat::do2rur::NewArray<std::uint8_t>(3);
        // Fills in 'a', 'b' and 'c', so the result must equal that of the file "abc" above.
        for (std::int32_t i = 0; i < 3; ++i)
            (*bytes)[i] = static_cast<std::uint8_t>('a' + i);
        EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", ContentBundleManager::ComputeMd5(bytes));

        System::String* path = nullptr;
        // An empty name is refused, and the path then reads as empty text.
        EXPECT_FALSE(ContentBundleManager::TryGetStreamingAssetPath(System::String::New(""), path, true));
        EXPECT_EQ("", Text(path));
        // With true as the last argument the result is the plain file path; with false, below, it
        // is the same path with the file scheme in front.
        EXPECT_TRUE(ContentBundleManager::TryGetStreamingAssetPath(System::String::New(Key(Names::kEntryNames[0]).c_str()), path, true));
        EXPECT_EQ(ShippedFile(Names::kEntryNames[0]), Text(path));
        EXPECT_TRUE(ContentBundleManager::TryGetStreamingAssetPath(System::String::New(Key(Names::kEntryNames[0]).c_str()), path, false));
        EXPECT_EQ(std::string(Names::kFileScheme) + ShippedFile(Names::kEntryNames[0]), Text(path));
    }));
}

// The per-bundle check: a bundle whose local hash the service confirms is not downloaded; a
// different hash, or an empty one on either side, downloads it.
TEST_F(GameContentBundlesStartup, TheUpdateCheckDownloadsOnlyTheBundlesWhoseHashTheServiceDoesNotConfirm)
{
    // One row for each answer the service can give about the level art: the right hash, a
    // different one and an empty one.
    struct Case
    {
        const char* serviceHash; // null: the shipped file's own
        bool downloads;
    };
    const Case cases[] = {{nullptr, false}, {"0123456789abcdef0123456789abcdef", true}, {"", true}};
    for (const Case& c : cases)
    {
        const char* level = Names::kEntryNames[1];
        // A new manager for each row, with the stored keys deleted, so that a download made in one
        // row does not count as the local copy in the next.
        ContentBundleManager* manager = NewManager({{Names::kEntryNames[0], true}, {level, false}}, false);
        // The manager first finishes on its local files, while no service is set. What is recorded
        // after this belongs to the check that OnServicesReady begins.
        ASSERT_TRUE(WaitUntilFinished());
        TestAssets service;
        const std::string shippedHash = ContentBundleManager::ComputeFileMd5(ShippedFile(level));
        // The menu art is confirmed in each row, so a download can come from the level art alone.
        service.hashes[Key(Names::kEntryNames[0])] = ContentBundleManager::ComputeFileMd5(ShippedFile(Names::kEntryNames[0]));
        service.hashes[Key(level)] = c.serviceHash != nullptr ? c.serviceHash : shippedHash;
        // Emptied after the first pass has ended, so that its progress calls are not counted with
        // those of the check against the service.
        s_Progress.clear();
        s_Ready = 0;
        ContentBundleManager::ProgressCallback* progress = nullptr;
        ContentBundleManager::Callback* ready = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            // The bound callbacks are kept in variables because the same objects must be handed
            // back to remove them.
            progress = ContentBundleManager::ProgressCallback::Bind<&RecordProgress>();
            ready = ContentBundleManager::Callback::Bind<&CountReady>();
            ContentBundleManager::add_ProgressChanged(progress);
            ContentBundleManager::add_BundlesReady(ready);
            Cobblecart::GameServices::set_ContentLoader(&service);
            // The services are up and the internet is there: the check goes to the service.
            manager->OnServicesReady();
        }));
        ASSERT_TRUE(WaitUntilFinished()) << c.downloads;
        // Removed before the ASSERTs further down, which could otherwise end the test and leave
        // the listeners attached for later ones.
        ASSERT_TRUE(s_Harness->Step([&] {
            ContentBundleManager::remove_ProgressChanged(progress);
            ContentBundleManager::remove_BundlesReady(ready);
        }));
        // Two requests of one key each, in the order of the entries, because this manager does not
        // ask for all at once.
        EXPECT_EQ((std::vector<std::vector<std::string>> {{Key(Names::kEntryNames[0])}, {Key(level)}}), service.metadataRequests);
        EXPECT_EQ(c.downloads ? 1u : 0u, service.downloadRequests.size());
        if (c.downloads)
        {
            EXPECT_EQ((std::vector<std::string> {Key(level)}), service.downloadRequests[0]);
        }
        // Each bundle's check tells its count and place before and after it.
        // A download tells its progress too.
        std::vector<std::pair<int, int>> told = {{2, 1}, {2, 1}, {2, 2}, {2, 2}};
        // The level art is the second of two bundles, so its download tells {2, 2} once more. The
        // list then has five pairs instead of four.
        if (c.downloads)
            told.emplace_back(2, 2);
        EXPECT_EQ(told, s_Progress);
        // The event comes once for the whole check, not once for each bundle.
        EXPECT_EQ(1, s_Ready);
        EXPECT_FALSE(ContentBundleManager::get_IsChecking());
        EXPECT_TRUE(Cobblecart::AssetBundleCache::get_IsReady());
        ContentBundle* record = Record(level);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(ContentBundle::kReady, record->State);
        const std::string stored = Cobblecart::GameProgress::GetString(std::string(level) + Names::PathKey, "");
        if (c.downloads)
        {
            // The service reports the copy's path as this same text, and the manager keeps it
            // unchanged both in the record and in the progress store.
            const std::string copy = (CacheFolder() / Key(level)).string();
            EXPECT_EQ(copy, Text(record->Path));
            EXPECT_EQ(copy, stored);
            // The downloaded file is a copy of the shipped one, so the stored hash is that file's
            // own and not what the service had answered, which was a different or an empty text in
            // these rows.
            EXPECT_EQ(shippedHash, Cobblecart::GameProgress::GetString(std::string(level) + Names::DownloadedHashKey, ""));
            // The downloaded copy is what loads.
            s_Calls = 0;
            // The level art is not a start-up bundle, so it must be asked for by name before it
            // loads, after a download too.
            ASSERT_TRUE(s_Harness->Step([&] { ContentBundleManager::LoadBundle(Name(level), ContentBundleManager::Callback::Bind<&CountCall>()); }));
            for (int frame = 0; frame < 100 && s_Calls == 0; ++frame)
                ASSERT_TRUE(s_Harness->Frames(1));
            EXPECT_TRUE(ContentBundleManager::IsBundleLoaded(Name(level)));
        }
        else
        {
            // Without a download the record keeps the shipped path, and that path is not written
            // to the progress store.
            EXPECT_EQ(ShippedFile(level), Text(record->Path));
            EXPECT_EQ("", stored);
        }
    }
}

// All at once: a failed download of a start-up bundle the app does not ship asks the player to
// try again; the retry downloads it and the start-up loading ends.
TEST_F(GameContentBundlesStartup, AFailedStartupBundleShowsTheRetryDialogWhoseButtonDownloadsItAgain)
{
    const char* level = Names::kEntryNames[1];
    // Hidden before the manager is made, so that the manager finds no shipped copy to fall back on
    // when the download fails.
    HiddenShippedFile hidden(level);
    TestAssets service;
    service.failing.insert(Key(level));
    // Both bundles are needed at start and are asked for together, so the failure of one holds up
    // the end of the start-up loading.
    ContentBundleManager* manager = NewManager({{Names::kEntryNames[0], true}, {level, true}}, true);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameServices::set_ContentLoader(&service);
        manager->OnServicesReady();
    }));
    // A fixed number of frames instead of WaitUntilFinished: the check stays open until the
    // dialog's button is pressed, so that wait would run to its limit and fail.
    ASSERT_TRUE(s_Harness->Frames(4));
    ASSERT_EQ(1u, service.downloadRequests.size());
    // The service was given no hashes. The one request names both bundles in the order of the
    // entries, the menu art that the app ships included.
    EXPECT_EQ((std::vector<std::string> {Key(Names::kEntryNames[0]), Key(level)}), service.downloadRequests[0]);
    ASSERT_NE(nullptr, Record(level));
    EXPECT_EQ(ContentBundle::kFailed, Record(level)->State);
    // The check counts as still going on while the dialog waits for the player.
    EXPECT_TRUE(ContentBundleManager::get_IsChecking());
    EXPECT_FALSE(ContentBundleManager::get_IsFinished());
    ASSERT_TRUE(manager->DialogShown);
    ASSERT_TRUE(IsAlive(manager->Dialog));
    // The retry dialog: its renderers drawn again and its message in lines.
    ZizavEngine::GameObject* dialog = manager->Dialog;
    // The last argument includes inactive children, so that a renderer on a hidden part of the
    // dialog is looked at too.
    auto* renderers = dialog->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::Renderer>(), true);
    ASSERT_NE(nullptr, renderers);
    EXPECT_GE(renderers->Length(), 4);
    for (std::int32_t i = 0; i < renderers->Length(); ++i)
        EXPECT_TRUE(plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i])->get_enabled());
    ZizavEngine::Transform* message = dialog->get_transform()->Find(System::String::New(Names::kDialogMessage));
    ASSERT_NE(nullptr, message);
    const std::string text = Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(message->get_gameObject())->get_text());
    // A fragment is looked for instead of the whole text. "try again" tells this dialog from the
    // one that offers to "play on".
    EXPECT_NE(std::string::npos, text.find("try again")) << text;
    auto* button = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(dialog->get_transform()->Find(System::String::New(Names::kDialogButton))->get_gameObject());
    ASSERT_NE(nullptr, button);

    // The service has the bundle now: the player retries.
    service.failing.clear();
    // Set to zero after the failure, so the count covers the retry alone.
    s_Ready = 0;
    ContentBundleManager::Callback* ready = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ready = ContentBundleManager::Callback::Bind<&CountReady>();
        ContentBundleManager::add_BundlesReady(ready);
        // Runs what a press of the button would, without sending touch input.
        button->Activate();
    }));
    ASSERT_TRUE(WaitUntilFinished());
    ASSERT_TRUE(s_Harness->Step([&] { ContentBundleManager::remove_BundlesReady(ready); }));
    // The failed request and the retry: one press makes one further request.
    EXPECT_EQ(2u, service.downloadRequests.size());
    // The pointer was kept from before the press, as the manager's own field need not point at the
    // dialog any more. IsAlive tells whether the engine object behind it is destroyed.
    EXPECT_FALSE(IsAlive(dialog));
    EXPECT_FALSE(manager->DialogShown);
    EXPECT_EQ(1, s_Ready);
    EXPECT_FALSE(ContentBundleManager::get_IsChecking());
    EXPECT_TRUE(ContentBundleManager::IsBundleLoaded(Name(level)));
    EXPECT_TRUE(ContentBundleManager::IsBundleLoaded(Name(Names::kEntryNames[0])));
}

// Without the service a bundle the app does not ship, and that is not needed at start, is
// missing: the player may go on without it, and the dialog goes.
TEST_F(GameContentBundlesStartup, AMissingLaterBundleOffersToPlayOnAndThePlayButtonEndsTheStartupContent)
{
    const char* level = Names::kEntryNames[1];
    HiddenShippedFile hidden(level);
    // The level art is not needed at start and no service is set, so it cannot be downloaded and
    // the other dialog appears.
    ContentBundleManager* manager = NewManager({{Names::kEntryNames[0], true}, {level, false}}, false);
    ASSERT_TRUE(s_Harness->Frames(4));
    ASSERT_TRUE(manager->DialogShown);
    ZizavEngine::GameObject* dialog = manager->Dialog;
    ASSERT_TRUE(IsAlive(dialog));
    ZizavEngine::Transform* message = dialog->get_transform()->Find(System::String::New(Names::kDialogMessage));
    ASSERT_NE(nullptr, message);
    EXPECT_NE(std::string::npos, Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(message->get_gameObject())->get_text()).find("play on"));
    // As with the retry dialog, the check remains open until the player answers.
    EXPECT_TRUE(ContentBundleManager::get_IsChecking());
    EXPECT_FALSE(ContentBundleManager::HasBundleFile(Name(level)));
    // The menu loaded again while the dialog is up leaves the dialog there.
    LoadSceneOperation* load = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { load = GetSceneManager().LoadScene(EngineString(Manifest::Menus::kMainMenuScene), -1, RuntimeSceneManager::kLoadSingle, false); }));
    ASSERT_NE(nullptr, load);
    // The loading does not all happen in the frames themselves. The short sleep after each gives
    // it time to go on, and the limit keeps a load that never ends from hanging the suite.
    for (int frame = 0; frame < 20000 && !load->IsDone(); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        Thread::Sleep(0.0005);
    }
    // Given back once it is done and not earlier, since the loop above still asks it.
    ASSERT_TRUE(s_Harness->Step([&] { load->Release(); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    // A load in single mode destroys the objects of the scene it replaces, so the dialog has to
    // outlive that, and the manager must still count it as shown.
    ASSERT_TRUE(IsAlive(dialog));
    EXPECT_TRUE(manager->DialogShown);
    auto* button = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(dialog->get_transform()->Find(System::String::New(Names::kDialogButton))->get_gameObject());
    ASSERT_NE(nullptr, button);
    ASSERT_TRUE(s_Harness->Step([&] { button->Activate(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Playing on ends the check and the start-up loading although the level art still has no file.
    EXPECT_FALSE(ContentBundleManager::get_IsChecking());
    EXPECT_TRUE(ContentBundleManager::get_IsFinished());
    EXPECT_FALSE(manager->DialogShown);
    EXPECT_FALSE(IsAlive(dialog));
}

// Edge cases of the check: an answer that leaves a key out ends that bundle's wait, and a check
// begun online with no assets service left ends on the local files.
TEST_F(GameContentBundlesStartup, ACheckEndsWhenTheServiceLeavesABundleOutOrThereIsNoServiceAtAll)
{
    const char* level = Names::kEntryNames[1];
    {
        ContentBundleManager* manager = NewManager({{Names::kEntryNames[0], true}, {level, false}}, false);
        ASSERT_TRUE(WaitUntilFinished());
        TestAssets service;
        // The level art's key gets no hash, so the service answers that bundle's request with
        // arrays of length 0.
        service.hashes[Key(Names::kEntryNames[0])] = ContentBundleManager::ComputeFileMd5(ShippedFile(Names::kEntryNames[0]));
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameServices::set_ContentLoader(&service);
            manager->OnServicesReady();
        }));
        ASSERT_TRUE(WaitUntilFinished());
        EXPECT_EQ(2u, service.metadataRequests.size());
        // A key left out of the answer causes no download, unlike a key answered with an empty
        // hash, which does in the test of the update check.
        EXPECT_TRUE(service.downloadRequests.empty());
        // Its shipped copy is what it has.
        EXPECT_EQ(ContentBundle::kReady, Record(level)->State);
        EXPECT_FALSE(ContentBundleManager::get_IsChecking());
        // The service ends with this block, while the next block runs frames before TearDown could
        // clear the pointer.
        Cobblecart::GameServices::set_ContentLoader(nullptr);
    }
    {
        ContentBundleManager* manager = NewManager({{Names::kEntryNames[0], true}, {level, false}}, false);
        ASSERT_TRUE(WaitUntilFinished());
        ASSERT_TRUE(s_Harness->Step([&] {
            // The start-up bundle is unloaded first, so that finding it loaded at the end proves
            // that the new check loaded it again.
            ContentBundleManager::UnloadBundle(Name(Names::kEntryNames[0]), true);
            // The catalog's routine is started directly, which begins an online check while no
            // service is set. It must end on the local files instead of waiting for an answer.
            manager->StartCoroutine(manager->BuildCatalog(false));
        }));
        ASSERT_TRUE(WaitUntilFinished());
        EXPECT_EQ(ContentBundle::kReady, Record(level)->State);
        EXPECT_TRUE(ContentBundleManager::IsBundleLoaded(Name(Names::kEntryNames[0])));
        EXPECT_FALSE(ContentBundleManager::get_IsChecking());
    }
}

// Loading by name: a loaded bundle calls nobody; a file that holds no bundle leaves it without
// a file and calls nobody; two requests at once load it once and call both.
TEST_F(GameContentBundlesStartup, LoadingByNameCallsBackOnlyForALoadItMadeAndLoadsABundleOnceForTwoRequests)
{
    const char* level = Names::kEntryNames[1];
    NewManager({{Names::kEntryNames[0], true}, {level, false}}, false);
    ASSERT_TRUE(WaitUntilFinished());
    s_Calls = 0;
    // The menu art is already loaded, so there is nothing to load and no call back. Code that
    // needs the bundle must ask IsBundleLoaded first rather than rely on the callback.
    ASSERT_TRUE(s_Harness->Step([&] { ContentBundleManager::LoadBundle(Name(Names::kEntryNames[0]), ContentBundleManager::Callback::Bind<&CountCall>()); }));
    // A few frames, so that a call that came late would be counted too.
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_EQ(0, s_Calls);

    // Both requests are in one step, so the second arrives while the first is still loading. It
    // must join that load, and its callback must not be lost.
    ASSERT_TRUE(s_Harness->Step([&] {
        ContentBundleManager::LoadBundle(Name(level), ContentBundleManager::Callback::Bind<&CountCall>());
        ContentBundleManager::LoadBundle(Name(level), ContentBundleManager::Callback::Bind<&CountCall>());
    }));
    for (int frame = 0; frame < 100 && s_Calls < 2; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    // Two more frames after the second call, so that a third one would show.
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(2, s_Calls);
    EXPECT_TRUE(ContentBundleManager::IsBundleLoaded(Name(level)));
    EXPECT_EQ(ContentBundle::kReady, Record(level)->State);

    const std::filesystem::path junk = std::filesystem::path(s_Bundle->string()) / "junk.bundle";
    WriteFile(junk, "not a bundle");
    s_Calls = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Unloaded first, because a request for a loaded bundle does nothing and the changed path
        // would never be read.
        ContentBundleManager::UnloadBundle(Name(level), true);
        Record(level)->Path = System::String::New(junk.string().c_str());
        ContentBundleManager::LoadBundle(Name(level), ContentBundleManager::Callback::Bind<&CountCall>());
    }));
    // Waits on the state instead of the callback, since a load that fails calls nobody.
    for (int frame = 0; frame < 30 && Record(level)->State == ContentBundle::kLoading; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    // The state is that of a bundle without a file, although the file exists: a file that is no
    // bundle counts the same as none. kFailed is what a failed download gives in the retry test.
    EXPECT_EQ(ContentBundle::kNoFile, Record(level)->State);
    EXPECT_FALSE(ContentBundleManager::IsBundleLoaded(Name(level)));
    EXPECT_EQ(0, s_Calls);
    // A name the catalog has not is no request.
    ASSERT_TRUE(s_Harness->Step([&] { ContentBundleManager::LoadBundle(Name("nosuchbundle"), ContentBundleManager::Callback::Bind<&CountCall>()); }));
    // Time for a wrong call to arrive before the count is read.
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(0, s_Calls);
}

// After an update the next manager forgets the stored downloads and goes back to the shipped
// copy; only a file in the assets service's cache is ever deleted, whatever path the progress
// store names, and the shipped copy's path is never stored, so a second revalidation finds no
// download to delete.
TEST_F(GameContentBundlesStartup, ARevalidationAfterAnUpdateRemovesStoredDownloadsAndGoesBackToTheShippedCopies)
{
    const char* level = Names::kEntryNames[1];
    const std::filesystem::path persistent = Text(ZizavEngine::Application::get_persistentDataPath());
    const std::string shipped = ShippedFile(level);
    const std::string shippedHash = ContentBundleManager::ComputeFileMd5(shipped);
    // Without this, the hash comparisons below could pass with an empty text on both sides.
    ASSERT_FALSE(shippedHash.empty());
    // Replaces the manager much as NewManager does, but leaves the stored keys alone, since they
    // are what the revalidation has to deal with. An ASSERT that fails in here leaves this lambda
    // and not the whole test.
    const auto revalidate = [&] {
        ASSERT_TRUE(s_Harness->Step([&] {
            if (ContentBundleManager* old = ContentBundleManager::get_Instance(); IsAlive(old))
                ZizavEngine::Object::Destroy(old->get_gameObject());
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] {
            // The progress store saw another client version.
            Cobblecart::AssetBundleCache::set_ConfigurationChanged(true);
            // The setter comes first: the flag has to be up before the new manager wakes, as that
            // is when the manager acts on it.
            EXPECT_TRUE(ContentBundleManager::get_RevalidateOnStart());
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("UpdatedContentBundles"));
            holder->SetActive(false);
            ContentBundleManager* manager = Cobblecart::AddComponentTo<ContentBundleManager>(holder);
            manager->Entries = plat::do2rur::NewArray<Cobblecart::ContentEntry*>(1);
            (*manager->Entries)[0] = plat::do2rur::New<Cobblecart::ContentEntry>();
            (*manager->Entries)[0]->Name = System::String::New(level);
            holder->SetActive(true);
        }));
        ASSERT_TRUE(WaitUntilFinished());
        // The manager lowers the flag once it has revalidated, so a later start does not do it
        // again; each round here raises it anew.
        EXPECT_FALSE(ContentBundleManager::get_RevalidateOnStart());
    };
    // file is what lies on disk and stored is what the progress store names. A relative path
    // counts from the persistent folder, so the second row is in the cache. The last row begins
    // with the cache folder's name, but its ".." leads to out.cobble beside the cache, so
    // comparing the beginning of the text would not be enough to decide on deletion.
    const struct
    {
        const char* what;
        std::filesystem::path file;
        std::string stored;
        bool deleted;
    } cases[] = {
        {"a download in the cache", CacheFolder() / "stale.cobble", (CacheFolder() / "stale.cobble").string(), true},
        {"a relative download in the cache", CacheFolder() / "relative.cobble", MlnBinding::Assets::CacheFolderName() + "/relative.cobble", true},
        {"the shipped copy", shipped, shipped, false},
        {"a file beside the cache", persistent / "kept.cobble", (persistent / "kept.cobble").string(), false},
        {"a way out of the cache", persistent / "out.cobble", MlnBinding::Assets::CacheFolderName() + "/../out.cobble", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The shipped copy is a real bundle that other tests load, so it is left as it is; the
        // other rows get a throwaway file.
        if (c.file != shipped)
            WriteFile(c.file, "stale");
        ASSERT_TRUE(s_Harness->Step([&] {
            // The two values a finished download leaves behind, so the next manager takes the path
            // for that of an earlier download.
            Cobblecart::GameProgress::SetString(std::string(level) + Names::PathKey, c.stored);
            Cobblecart::GameProgress::SetString(std::string(level) + Names::DownloadedHashKey, "feed");
        }));
        // The first round meets the stored path. The second starts from what the first left, and
        // must neither find a download nor delete a file.
        for (int round = 0; round < 2; ++round)
        {
            revalidate();
            EXPECT_EQ(!c.deleted, std::filesystem::exists(c.file)) << round;
            EXPECT_TRUE(std::filesystem::exists(shipped)) << round;
            EXPECT_EQ(shippedHash, ContentBundleManager::ComputeFileMd5(shipped)) << round;
            // The record below holds the shipped path, yet the store stays empty. Were it stored,
            // the next revalidation would take the shipped copy for a download.
            EXPECT_EQ("", Cobblecart::GameProgress::GetString(std::string(level) + Names::PathKey, "")) << round;
            EXPECT_EQ(shippedHash, Cobblecart::GameProgress::GetString(std::string(level) + Names::ShippedHashKey, "")) << round;
            ASSERT_NE(nullptr, Record(level));
            EXPECT_EQ(shipped, Text(Record(level)->Path)) << round;
            EXPECT_EQ(shippedHash, Text(Record(level)->Hash)) << round;
        }
        // The form that takes an error code does not throw; in the rows whose file was deleted
        // there is nothing left to remove.
        std::error_code error;
        if (c.file != shipped)
            std::filesystem::remove(c.file, error);
    }
}

// A level press that must wait for its content bundle waits for it a frame at a time and plays
// the level once the bundle is loaded.
TEST_F(GameContentBundlesStartup, ALevelSelectPressWaitingForItsBundlePlaysTheLevelOnceTheBundleIsLoaded)
{
    const char* level = Names::kEntryNames[1];
    NewManager({{Names::kEntryNames[0], true}, {level, false}}, false);
    ASSERT_TRUE(WaitUntilFinished());
    Cobblecart::EpisodeSelectionScreen* screen = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Start-up leaves the level art unloaded, but the test depends on it, so a loaded copy is
        // let go here and the state is asserted below.
        if (ContentBundleManager::IsBundleLoaded(Name(level)))
            ContentBundleManager::UnloadBundle(Name(level), true);
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestLevelSelect"));
        holder->SetActive(false);
        screen = Cobblecart::AddComponentTo<Cobblecart::EpisodeSelectionScreen>(holder);
        screen->episodeIndex = 0;
        holder->SetActive(true);
    }));
    ASSERT_FALSE(ContentBundleManager::IsBundleLoaded(Name(level)));
    // The waiting routine is started directly with level 0 and the bundle's name, without going
    // through a button.
    ASSERT_TRUE(s_Harness->Step([&] { screen->StartCoroutine(screen->LoadWhenBundleReady(0, Name(level))); }));
    // Nothing has asked for the bundle, so after ten frames the routine must still be waiting,
    // with no loading screen and the menu active.
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_FALSE(Cobblecart::LoadingScreen::get_IsLoading());
    EXPECT_EQ(Manifest::Menus::kMainMenuScene, ActiveScene());
    // No callback is needed: the waiting routine finds out for itself that the bundle is loaded.
    ASSERT_TRUE(s_Harness->Step([&] { ContentBundleManager::LoadBundle(Name(level), nullptr); }));
    // The level scene takes its own number of frames after the bundle, hence the higher limit.
    for (int frame = 0; frame < 600 && ActiveScene() != Manifest::Level::kSceneName; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(ContentBundleManager::IsBundleLoaded(Name(level)));
    EXPECT_EQ(Manifest::Level::kSceneName, ActiveScene());
}

// Copies of the events in the order they came, so a test can count them and read the states and
// the name once the sending is over.
std::vector<Cobblecart::SceneLoadingEvent> s_Loading;
// A plain function, so it is registered with a null target and ignores the first parameter. Adding
// and removing must name the same pair of null and this function.
void HearLoading(System::Object*, const Cobblecart::SceneLoadingEvent& event)
{
    s_Loading.push_back(event);
}

// The loading screen's routine: GUI input off and a frame before anything else; for the level
// scene it first waits, a frame at a time, for the content bundle the current level's loader
// names, and only then announces the load, hands the flow its state and loads the scene; a menu
// scene of another state never asks for the bundle.
TEST_F(GameContentBundlesStartup, TheLoadingScreenWaitsForTheLevelsContentBundleOnlyBeforeTheLevelScene)
{
    const char* level = Names::kEntryNames[1];
    NewManager({{Names::kEntryNames[0], true}, {level, false}}, false);
    ASSERT_TRUE(WaitUntilFinished());
    // waits also serves as the expected answer to whether the bundle is loaded at the end.
    const struct
    {
        const char* scene;
        std::int32_t state;
        bool waits;
    } cases[] = {
        {Manifest::Level::kSceneName, Cobblecart::kFlowPlaying, true},
        {Manifest::Menus::kEpisodeSelectScene, Cobblecart::kFlowSelection, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scene);
        // The first case ends in the level scene, so each case goes back to the menu, which also
        // sets the flow's state that is read below.
        ASSERT_NE(nullptr, BackToMenu(*s_Harness, {.framesAfter = 0}));
        Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetStoredInstance();
        ASSERT_NE(nullptr, flow);
        Cobblecart::LevelRecord* record = nullptr;
        System::String* savedPath = nullptr;
        Cobblecart::LevelLoader* loader = nullptr;
        const std::filesystem::path junk = std::filesystem::path(s_Bundle->string()) / "unreadable.bundle";
        WriteFile(junk, "not a bundle");
        // Taken before the step swaps the path for the junk file, and needed both to end the wait
        // and to restore the record.
        System::String* savedBundlePath = Record(level)->Path;
        const std::int32_t before = flow->get_State();
        ASSERT_TRUE(s_Harness->Step([&] {
            // The first case leaves the bundle loaded; with it in memory there would be nothing to
            // wait for.
            if (ContentBundleManager::IsBundleLoaded(Name(level)))
                ContentBundleManager::UnloadBundle(Name(level), true);
            // The bundle's file does not load until the test puts the real one back.
            Record(level)->Path = System::String::New(junk.string().c_str());
            // The episode is entered first, since the step reads the flow's levels directly after
            // it, and the current index must point at the record that is about to be changed.
            flow->EnterEpisode(0);
            record = (*flow->levels)[0];
            flow->currentLevelIndex = 0;
            ASSERT_EQ(record, flow->GetCurrentLevel());
            savedPath = record->assetPath;
            // This is the loaded asset itself and not an instance, so the component added below
            // stays on it until the end of the case removes it.
            auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Manifest::CakeRace::kCakeResource)));
            ASSERT_NE(nullptr, prefab);
            // The record's path gets the form the flow expects, prefix, resource name and ending,
            // so that the flow finds this prefab as the current level's.
            record->assetPath = System::String::New((std::string(Manifest::Flow::kAssetPathPrefix) + Manifest::CakeRace::kCakeResource + ".prefab").c_str());
            loader = Cobblecart::AddComponentTo<Cobblecart::LevelLoader>(prefab);
            loader->levelData = plat::do2rur::New<Cobblecart::AssetRef>(Name(level), Name(""));
            // Confirms the whole chain from record to path to prefab to loader. If it were broken,
            // the loading screen would find no bundle name and the case would prove nothing.
            ASSERT_EQ(loader, flow->GetCurrentLevelPrefab());
            s_Loading.clear();
            // Added after the list is emptied and before the load is asked for, so that no
            // announcement can be missed.
            Cobblecart::TypedEvent<Cobblecart::SceneLoadingEvent>::AddListener(nullptr, &HearLoading);
            EXPECT_TRUE(Cobblecart::GenericSingleton<Cobblecart::LoadingScreen>::GetInstance()->LoadScene(Name(c.scene), c.state, false, true));
            // Asked, input off, and nothing else before the routine's next frame.
            EXPECT_TRUE(Cobblecart::LoadingScreen::get_IsLoading());
            // Still the same step as the call, so this is what LoadScene does at once, before its
            // routine goes on in a later frame.
            EXPECT_FALSE(Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetInstance()->get_InputEnabled());
            EXPECT_EQ(Cobblecart::kFlowNone, flow->get_PendingState());
        }));
        // An ASSERT that fails inside the step leaves only the lambda. This one ends the test
        // itself if the loader was never made.
        ASSERT_NE(nullptr, loader);
        // Ten frames to show that the wait holds; a case that does not wait needs just enough to
        // get going.
        ASSERT_TRUE(s_Harness->Frames(c.waits ? 10 : 2));
        if (c.waits)
        {
            // Still waiting: no announcement, no state handed over, the menu still up.
            EXPECT_TRUE(Cobblecart::LoadingScreen::get_IsLoading());
            EXPECT_TRUE(s_Loading.empty());
            EXPECT_EQ(Cobblecart::kFlowNone, flow->get_PendingState());
            EXPECT_EQ(before, flow->get_State());
            EXPECT_EQ(Manifest::Menus::kMainMenuScene, ActiveScene());
            // The real path goes back before the bundle is asked for, or the junk file would be
            // read and the wait would never end.
            ASSERT_TRUE(s_Harness->Step([&] {
                Record(level)->Path = savedBundlePath;
                ContentBundleManager::LoadBundle(Name(level), nullptr);
            }));
        }
        // Both conditions are needed, as the scene being active and the loading screen being
        // finished need not come in the same frame.
        for (int frame = 0; frame < 600 && (ActiveScene() != c.scene || Cobblecart::LoadingScreen::get_IsLoading()); ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(c.scene, ActiveScene());
        EXPECT_FALSE(Cobblecart::LoadingScreen::get_IsLoading());
        // In the case that does not wait, the record still has the junk path and nobody has asked
        // for the bundle, so it must not be loaded.
        EXPECT_EQ(c.waits, ContentBundleManager::IsBundleLoaded(Name(level)));
        // One announcement for the whole load, however many frames it waited.
        ASSERT_EQ(1u, s_Loading.size());
        // The state from before the load: the flow did not change it while it waited for the
        // bundle.
        EXPECT_EQ(before, s_Loading[0].previousState);
        EXPECT_EQ(c.state, s_Loading[0].targetState);
        EXPECT_EQ(c.scene, Text(s_Loading[0].sceneName));
        EXPECT_EQ(c.state, flow->get_State());
        // Undoes all that the case changed in shared objects: the listener, the bundle's path, the
        // level's record and the prefab. A case that does not wait has its bundle path restored
        // here and nowhere else.
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::TypedEvent<Cobblecart::SceneLoadingEvent>::RemoveListener(nullptr, &HearLoading);
            Record(level)->Path = savedBundlePath;
            record->assetPath = savedPath;
            // The loader sits on an asset, which the engine refuses to change in this way unless
            // the second argument allows it. It goes at once, so the next case finds the prefab
            // without it.
            ZizavEngine::Object::DestroyImmediate(loader, true);
        }));
        std::error_code error;
        std::filesystem::remove(junk, error);
    }
}
}
}
