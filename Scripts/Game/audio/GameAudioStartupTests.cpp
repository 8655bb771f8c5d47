// The game's sounds on the player and the default data set: the sound library and its named
// sources, the sound manager's copies, fades, pauses, repeat guard and mute, faders and interval
// players. Runs in a process of its own (the engine starts once).
#include "Content/Manifest/Audio.h"
#include "Content/Manifest/engine/Bundles.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/parts/Sparkler.h"
#include "Content/Manifest/levels/Wren.h"
#include "Content/Manifest/services/Rewards.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/AudioFader.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/IntervalSoundPlayer.h"
#include "Scripts/Game/audio/LoopingSoundPool.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Game/content/AssetBundleCache.h"
#include "Scripts/Game/content/ContentTextureSetter.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/AssetBundle.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/parts/ConnectorDisplay.h"
#include "Scripts/Game/parts/MotorWheel.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Game/achievements/AchievementTracker.h"
#include "Scripts/Game/camera/CameraPath.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Engine/math/VectorMath.h"
#include "Scripts/Game/common/DebugCheck.h"
#include "Platform/ScriptRuntime/ManagedException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace game_audio_startup_tests
{
using namespace MachineTesting;

namespace
{
// Adds nothing to MachineStartup; a class of its own gives these tests a suite name of their own
// in gtest.
class GameAudioStartup : public MachineStartup
{
};

namespace
{
// Takes the path first, although AssetRef takes the source first. The calls that name a bundle
// pass it as the second argument.
Cobblecart::AssetRef* SoundRef(const char* path, const char* source = "")
{
    return plat::do2rur::New<Cobblecart::AssetRef>(System::String::New(source), System::String::New(path));
}

// References name a sound with the resource prefix, while the loaded object carries the bare name.
// Tests therefore compare reference paths through this helper and object names without it.
std::string SoundPath(const char* name)
{
    return std::string(Level::kSoundResourcePrefix) + name;
}

// A library whose every reference names nothing, as a new data asset.
Cobblecart::SoundLibrary* EmptyLibrary()
{
    // Every slot gets an object, also those a test does not use, because LoadAll throws when it
    // meets a null single. Each array gets a set with no references, which loads as an array of
    // length 0 and not as null.
    auto* library = plat::do2rur::As<Cobblecart::SoundLibrary>(ZizavEngine::ScriptableObject::CreateInstance(Cobblecart::TypeOfClass<Cobblecart::SoundLibrary>()));
    library->onDemand = plat::do2rur::NewArray<Cobblecart::AssetRef*>(Cobblecart::SoundLibrary::kOnDemandCount);
    for (std::int32_t i = 0; i < Cobblecart::SoundLibrary::kOnDemandCount; ++i)
        (*library->onDemand)[i] = SoundRef("");
    library->singles = plat::do2rur::NewArray<Cobblecart::AssetRef*>(Cobblecart::SoundLibrary::kSingleCount);
    for (std::int32_t i = 0; i < Cobblecart::SoundLibrary::kSingleCount; ++i)
        (*library->singles)[i] = SoundRef("");
    library->arrays = plat::do2rur::NewArray<Cobblecart::AssetRefSet*>(Cobblecart::SoundLibrary::kArrayCount);
    for (std::int32_t i = 0; i < Cobblecart::SoundLibrary::kArrayCount; ++i)
    {
        (*library->arrays)[i] = plat::do2rur::New<Cobblecart::AssetRefSet>();
        (*library->arrays)[i]->refs = plat::do2rur::NewArray<Cobblecart::AssetRef*>(0);
    }
    return library;
}
}

// The level catalogue of the data set brings its purchase, reveal and page-turn sounds, each a
// source with a clip of its own that plays once.
TEST_F(GameAudioStartup, TheLevelCatalogueBringsItsPurchaseRevealAndPageTurnSounds)
{
    // A machine without parts is enough here: Build is called for the level it brings up, with the
    // shared catalogue in it.
    ASSERT_NE(nullptr, Build({}));
    Cobblecart::LevelCatalog* catalog = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, catalog);
    // Each name has to match both the clip and the object that holds the source, so two swapped
    // references fail, and the trace names the sound concerned.
    const std::pair<ZizavEngine::AudioSource*, const char*> sounds[] = {{catalog->purchaseSound, Manifest::Audio::kPurchaseSound},
        {catalog->revealSound, Manifest::Audio::kRevealSound}, {catalog->pageTurnSound, Manifest::Audio::kPageTurnSound}};
    std::vector<ZizavEngine::AudioClip*> clips;
    for (const auto& [source, name] : sounds)
    {
        SCOPED_TRACE(name);
        ASSERT_NE(nullptr, source);
        ZizavEngine::AudioClip* clip = source->get_clip();
        ASSERT_NE(nullptr, clip);
        EXPECT_EQ(std::string(name), clip->get_name()->ToUtf8());
        EXPECT_EQ(std::string(name), source->get_gameObject()->get_name()->ToUtf8());
        // The two bounds hold the clip between 0.1 and 1 second, so neither an empty clip nor a
        // long piece of music would pass.
        EXPECT_GT(clip->get_length(), 0.1f);
        EXPECT_LT(clip->get_length(), 1.0f);
        EXPECT_FALSE(source->get_loop());
        clips.push_back(clip);
    }
    // All three pairs are compared because inequality does not carry over: clips A, B, A would
    // pass the first two checks and fail only the last.
    EXPECT_NE(clips[0], clips[1]);
    EXPECT_NE(clips[1], clips[2]);
    EXPECT_NE(clips[0], clips[2]);
}

// Checks the shared library briefly, then works on a library made in memory, so the changed
// references do not reach the one the level uses. It loads that library twice with different
// references, which tells apart what a load overwrites (the results by slot) and what it keeps
// (the index by path).
TEST_F(GameAudioStartup, TheSoundLibraryLoadsItsReferencesInOrderAndIndexesTheFirstSourceOfEachPath)
{
    ASSERT_NE(nullptr, Build({}));
    // The level's library was loaded when the level started.
    Cobblecart::SoundLibrary* shared = Cobblecart::SoundLibrary::Shared();
    ASSERT_NE(nullptr, shared);
    ASSERT_NE(nullptr, shared->get_CaptureSound());
    EXPECT_EQ(std::string(Level::kCaptureSound), shared->get_CaptureSound()->get_gameObject()->get_name()->ToUtf8());
    ASSERT_NE(nullptr, shared->get_PickupSound());
    EXPECT_EQ(std::string(Level::kCollectSound), shared->get_PickupSound()->get_gameObject()->get_name()->ToUtf8());
    // A fatal gtest assertion inside the lambda leaves only the lambda, not the test. The
    // ASSERT_TRUE around it checks what Step itself returns.
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::string capture = SoundPath(Level::kCaptureSound);
        const std::string pickup = SoundPath(Level::kCollectSound);
        Cobblecart::SoundLibrary* library = EmptyLibrary();
        Cobblecart::AssetRef* first = SoundRef(capture.c_str());
        // Making a reference loads nothing: before the first LoadAll both the lookup by path and
        // the lookup by slot give null.
        EXPECT_EQ(nullptr, library->FindSound(first));
        EXPECT_EQ(nullptr, library->GetSound(0));

        // Two references of one path: the index keeps the first source loaded.
        (*library->singles)[0] = first;
        (*library->singles)[1] = SoundRef(capture.c_str());
        (*library->singles)[2] = SoundRef(pickup.c_str());
        // A source that is not there, and a path naming nothing, load nothing.
        (*library->singles)[3] = SoundRef(capture.c_str(), "bundle");
        (*library->singles)[4] = SoundRef("Sounds/Nothing");
        // An array whose second element names nothing comes out one shorter.
        auto* set = plat::do2rur::NewArray<Cobblecart::AssetRef*>(3);
        (*set)[0] = SoundRef(pickup.c_str());
        (*set)[1] = SoundRef("Sounds/Nothing");
        (*set)[2] = SoundRef(capture.c_str());
        (*library->arrays)[0]->refs = set;
        (*library->onDemand)[5] = SoundRef(pickup.c_str());
        // Slots 0 and 1 come out as one source, slot 2 as another, slots 3 and 4 as null. Array 0
        // names pickup, nothing, capture and comes out as pickup, capture, with the gap closed.
        library->LoadAll();
        ZizavEngine::AudioSource* captured = library->GetSound(0);
        ASSERT_NE(nullptr, captured);
        EXPECT_EQ(captured, library->GetSound(1));
        // Slot 1 holds a different AssetRef object from the one in slot 0, so finding the same
        // source shows that the index compares paths and not references.
        EXPECT_EQ(captured, library->FindSound((*library->singles)[1]));
        ASSERT_NE(nullptr, library->GetSound(2));
        EXPECT_NE(captured, library->GetSound(2));
        EXPECT_EQ(nullptr, library->GetSound(3));
        EXPECT_EQ(nullptr, library->GetSound(4));
        plat::do2rur::Array<ZizavEngine::AudioSource*>* loaded = library->GetSoundArray(0);
        ASSERT_NE(nullptr, loaded);
        // The length is asserted before the elements are read, since a wrong length would make the
        // two index accesses below meaningless.
        ASSERT_EQ(2, loaded->Length());
        EXPECT_EQ(library->GetSound(2), (*loaded)[0]);
        EXPECT_EQ(captured, (*loaded)[1]);
        EXPECT_EQ(0, library->GetSoundArray(1)->Length());
        // On-demand references give the prefab on every call.
        EXPECT_EQ(library->GetSound(2)->get_gameObject(), library->GetOnDemand(5));
        // On-demand slot 0 still has the reference that names nothing, so it gives null where slot
        // 5 gives a prefab.
        EXPECT_EQ(nullptr, library->GetOnDemand(0));

        // Loading again reloads every result; the index keeps its first entries.
        ZizavEngine::AudioSource* picked = library->GetSound(2);
        (*library->singles)[0] = SoundRef("Sounds/Nothing");
        (*library->singles)[2] = SoundRef(capture.c_str());
        (*library->arrays)[0]->refs = plat::do2rur::NewArray<Cobblecart::AssetRef*>(0);
        // Slot 0 now names nothing and turns null, slot 2 turns to the capture source and array 0
        // becomes empty. The index still answers for both paths of the first load, even for
        // pickup, which no single or array names any more.
        library->LoadAll();
        EXPECT_EQ(nullptr, library->GetSound(0));
        EXPECT_EQ(captured, library->GetSound(2));
        EXPECT_EQ(captured, library->FindSound(first));
        EXPECT_EQ(0, library->GetSoundArray(0)->Length());
        // The reference is made on the spot and was never part of the library; its path alone
        // finds the source that slot 2 held after the first load.
        EXPECT_EQ(picked, library->FindSound(SoundRef(pickup.c_str())));
    }));
}

namespace
{
using Library = Cobblecart::SoundLibrary;
// The library's singles the level's build screen, run, parts, creatures and prize wheel play,
// and the sound each names.
const struct
{
    // The getter is kept as a member pointer so that one table serves the level's library and the
    // menu's. Keeping the slot number beside it lets a test compare both routes, which catches a
    // getter that reads a neighbouring slot.
    ZizavEngine::AudioSource* (Library::*result)();
    std::int32_t single;
    const char* name;
} kLevelSingles[] = {{&Library::get_PlaceSound, Library::kPlaceSound, Level::kPlaceSound}, {&Library::get_RefuseSound, Library::kRefuseSound, Level::kRefuseSound},
    {&Library::get_RotateSound, Library::kRotateSound, Level::kRotateSound}, {&Library::get_PickUpSound, Library::kPickUpSound, Level::kPickUpSound},
    {&Library::get_FinishSound, Library::kFinishSound, Level::kFinishSound}, {&Library::get_RunSound, Library::kRunSound, Manifest::Audio::kRunSound},
    {&Library::get_OverviewSound, Library::kOverviewSound, Manifest::Audio::kOverviewSound},
    {&Library::get_BuildViewSound, Library::kBuildViewSound, Manifest::Audio::kBuildViewSound}, {&Library::get_ToggleSound, Library::kToggleSound, Level::kToggleSound},
    {&Library::get_ExplosionSound, Library::kExplosionSound, Level::kExplosionSound}, {&Library::get_WrenWakeSound, Library::kWrenWakeSound, Manifest::Wren::kWakeSound},
    {&Library::get_WrenLaunchSound, Library::kWrenLaunchSound, Manifest::Wren::kLaunchSound}, {&Library::get_PulseSound, Library::kPulseSound, Level::kPulseSound},
    {&Library::get_RollSound, Library::kRollSound, Level::kRollSound}, {&Library::get_DisplaySound, Library::kDisplaySound, Level::kDisplaySound},
    {&Library::get_BoostSound, Library::kBoostSound, Level::kBoostSound}, {&Library::get_AccessorySound, Library::kAccessorySound, Level::kAccessorySound},
    {&Library::get_OptionSound, Library::kOptionSound, Level::kOptionSound},
    {&Library::get_WheelShowSound, Library::kWheelShowSound, Manifest::Audio::kWheelShowSound},
    {&Library::get_WheelPrizeSound, Library::kWheelPrizeSound, Manifest::Audio::kWheelPrizeSound}};
// The arrays, each with the sounds it names in order.
const struct
{
    // The number of names is also the expected length of the loaded array. A reference that loads
    // nothing is left out of the result, so it shows up as a length that is too short. Each entry
    // needs at least one name, because the failure messages read the first.
    plat::do2rur::Array<ZizavEngine::AudioSource*>* (Library::*result)();
    std::int32_t array;
    std::vector<const char*> names;
} kLevelArrays[] = {{&Library::get_PopSounds, Library::kPopSounds, {std::begin(Level::kPopSounds), std::end(Level::kPopSounds)}},
    {&Library::get_SoftImpactSounds1, Library::kSoftImpactSounds1, {Level::kImpactSounds[0]}},
    {&Library::get_HardImpactSounds1, Library::kHardImpactSounds1, {Level::kImpactSounds[1]}},
    {&Library::get_SoftImpactSounds2, Library::kSoftImpactSounds2, {Level::kImpactSounds[2]}},
    {&Library::get_HardImpactSounds2, Library::kHardImpactSounds2, {Level::kImpactSounds[3]}},
    {&Library::get_WheelImpactSounds, Library::kWheelImpactSounds, {Level::kImpactSounds[4]}},
    {&Library::get_ContactRollSounds, Library::kContactRollSounds, {Level::kContactRollSound}},
    {&Library::get_BreakSounds1, Library::kBreakSounds1, {Level::kBreakSounds[0]}}, {&Library::get_BreakSounds2, Library::kBreakSounds2, {Level::kBreakSounds[1]}},
    {&Library::get_RollingSounds, Library::kRollingSounds, {std::begin(Level::kRollingSounds), std::end(Level::kRollingSounds)}},
    {&Library::get_SwitchableLoops, Library::kSwitchableLoops, {std::begin(Manifest::Sparkler::kLoopSounds), std::end(Manifest::Sparkler::kLoopSounds)}},
    {&Library::get_PulseChimeSounds, Library::kPulseChimeSounds, {std::begin(Level::kPulseChimeSounds), std::end(Level::kPulseChimeSounds)}},
    {&Library::get_PulseThumpSounds, Library::kPulseThumpSounds, {std::begin(Level::kPulseThumpSounds), std::end(Level::kPulseThumpSounds)}}};

// The paths of the library's singles and of its arrays' references, in order.
std::vector<std::string> ReferencePaths(Library& library)
{
    // A bar goes before each array's paths, so that moving a reference to the next array changes
    // the result. Sets of a, b and c give | a b | c, while a and b, c give | a | b c; without the
    // bars both would read a b c. On-demand references are not part of the list.
    std::vector<std::string> paths;
    for (std::int32_t i = 0; i < library.singles->Length(); ++i)
        paths.push_back((*library.singles)[i]->path->ToUtf8());
    for (std::int32_t a = 0; a < library.arrays->Length(); ++a)
    {
        paths.push_back("|");
        for (std::int32_t i = 0; i < (*library.arrays)[a]->refs->Length(); ++i)
            paths.push_back((*(*library.arrays)[a]->refs)[i]->path->ToUtf8());
    }
    return paths;
}
}

// The level's sounds live in the sound library of the shared game data object: each named result
// is the loaded source of the prefab its reference names, among the resources.
TEST_F(GameAudioStartup, TheSharedGameDataHoldsTheLibraryWithEveryLevelSoundLoadedFromItsReference)
{
    ASSERT_NE(nullptr, Build({}));
    Library* library = Library::Shared();
    ASSERT_NE(nullptr, library);
    // The shared library has to be the very object the catalogue holds, not an equal copy, since
    // the getters below are called on it.
    EXPECT_EQ(library, Cobblecart::CachedBehaviour::get_sceneRef4()->soundLibrary);
    for (const auto& single : kLevelSingles)
    {
        EXPECT_EQ(SoundPath(single.name), (*library->singles)[single.single]->path->ToUtf8()) << single.name;
        ZizavEngine::AudioSource* source = (library->*single.result)();
        // Asks whether the object lives instead of comparing with null: a destroyed object leaves
        // a pointer that is not null, as the prefab of a bundle released with its assets does in a
        // later test.
        ASSERT_TRUE(Cobblecart::IsAlive(source)) << single.name;
        EXPECT_EQ(source, library->GetSound(single.single)) << single.name;
        EXPECT_EQ(std::string(single.name), source->get_gameObject()->get_name()->ToUtf8());
        EXPECT_NE(nullptr, source->get_clip()) << single.name;
        // Three routes have to end at one source: the getter on this library, the slot number, and
        // the static call that finds the shared library by itself.
        EXPECT_EQ(source, Library::SharedResult(single.result)) << single.name;
    }
    for (const auto& array : kLevelArrays)
    {
        plat::do2rur::Array<ZizavEngine::AudioSource*>* sources = (library->*array.result)();
        ASSERT_NE(nullptr, sources) << array.names[0];
        // Asserted before the loop, which uses one index for both the loaded sources and the
        // expected names and would read past the names if the array were longer.
        ASSERT_EQ(static_cast<std::int32_t>(array.names.size()), sources->Length()) << array.names[0];
        for (std::int32_t i = 0; i < sources->Length(); ++i)
        {
            ASSERT_TRUE(Cobblecart::IsAlive((*sources)[i])) << array.names[i];
            EXPECT_EQ(std::string(array.names[i]), (*sources)[i]->get_gameObject()->get_name()->ToUtf8());
        }
    }
}

// A game that starts at the menus keeps the menu scene's game data object: it holds a library of
// its own naming the same references, so a level entered from there loads the same sounds.
TEST_F(GameAudioStartup, TheMenuScenesGameDataHoldsALibraryOfTheLevelsReferences)
{
    ASSERT_NE(nullptr, Build({}));
    Library* levelLibrary = Library::Shared();
    ASSERT_NE(nullptr, levelLibrary);
    // The paths are copied into plain strings before the scene changes, so the comparison after it
    // does not read the level's library again.
    const std::vector<std::string> levelPaths = ReferencePaths(*levelLibrary);
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Manifest::Menus::kMainMenuScene));
    Cobblecart::LevelCatalog* menuData = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_TRUE(Cobblecart::IsAlive(menuData));
    ASSERT_TRUE(Cobblecart::IsAlive(menuData->soundLibrary));
    // Compares the whole lists at once, so order and grouping count as well as the paths
    // themselves.
    EXPECT_EQ(levelPaths, ReferencePaths(*menuData->soundLibrary));
    // Loads this library explicitly, so the getters below do not depend on the menus having loaded
    // it already.
    ASSERT_TRUE(s_Harness->Step([&] { menuData->soundLibrary->LoadAll(); }));
    for (const auto& single : kLevelSingles)
    {
        ZizavEngine::AudioSource* source = (menuData->soundLibrary->*single.result)();
        ASSERT_TRUE(Cobblecart::IsAlive(source)) << single.name;
        EXPECT_EQ(std::string(single.name), source->get_gameObject()->get_name()->ToUtf8());
    }
}

// Each case builds an object of its own with two materials, lets the setter work for two frames
// and reads slot 1 back. Slot 1 starts with a known texture, so a refused case can be told from
// one that clears the slot: the old texture must still be there, not null.
TEST_F(GameAudioStartup, AContentTextureSetterPutsTheNamedTextureOnItsSlotAndLeavesTheSlotAloneOtherwise)
{
    namespace Bundles = Manifest::Bundles;
    // The renderer gets two slots, so of the indexes used, 2 lies one past the end and -1 before
    // the start. Both have to leave slot 1 alone, and neither may fall back to a valid slot.
    struct Case
    {
        const char* bundle;
        const char* asset;
        int index;
        bool applied;
    };
    // The data set's pointer picture among the resources; a missing asset, a bundle without it,
    // a bundle name outside the data folder, and slots the renderer has not.
    const Case cases[] = {
        {"", Manifest::Rewards::kPrizeWheelPointerTexture, 1, true},
        {"", "Rewards/NoSuchTexture", 1, false},
        {Bundles::kPartsName, "assets/parts/wheel", 1, false},
        {"../Data", Manifest::Rewards::kPrizeWheelPointerTexture, 1, false},
        {"", Manifest::Rewards::kPrizeWheelPointerTexture, 2, false},
        {"", Manifest::Rewards::kPrizeWheelPointerTexture, -1, false},
        {"", "", 0, false},
    };
    for (const Case& c : cases)
    {
        ZizavEngine::Material* slots[2] = {nullptr, nullptr};
        ZizavEngine::Texture* before = nullptr;
        ZizavEngine::GameObject* holder = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TexturedQuad"));
            // The object is inactive while it is put together and is activated last. The setter's
            // start step then finds its reference, renderer and index already filled in.
            holder->SetActive(false);
            auto* renderer = Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(holder);
            ZizavEngine::Shader* shader = ZizavEngine::Shader::Find(System::String::New(Manifest::Shaders::kSprite));
            auto* materials = plat::do2rur::NewArray<ZizavEngine::Material*>(2);
            // The material pointers are also kept outside the step, so the slot can be read after
            // the frames without asking the renderer for its materials.
            for (int i = 0; i < 2; ++i)
                (*materials)[i] = slots[i] = plat::do2rur::New<ZizavEngine::Material>(shader);
            renderer->set_sharedMaterials(materials);
            // This placeholder is 4 by 4 and the expected picture is 67 wide, so the width check
            // cannot be met by the texture that was there before.
            before = plat::do2rur::New<ZizavEngine::Texture2D>(4, 4);
            slots[1]->set_mainTexture(before);
            auto* setter = Cobblecart::AddComponentTo<Cobblecart::ContentTextureSetter>(holder);
            setter->Texture = plat::do2rur::New<Cobblecart::ContentAssetRef>();
            setter->Texture->Ctor(System::String::New(c.bundle), System::String::New(c.asset));
            setter->TargetRenderer = renderer;
            setter->MaterialIndex = c.index;
            holder->SetActive(true);
        }));
        ASSERT_TRUE(s_Harness->Frames(2));
        ZizavEngine::Texture* after = slots[1]->get_mainTexture();
        if (c.applied)
        {
            ASSERT_NE(nullptr, after) << c.asset;
            EXPECT_NE(before, after);
            EXPECT_EQ(67, after->get_width());
        }
        else
            EXPECT_EQ(before, after) << c.bundle << " " << c.asset << " " << c.index;
        // Removes the object before the next case, so that one setter and one renderer exist at a
        // time.
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(holder); }));
    }
}

// Runs through the life of one bundle in order: released, loaded by a reference, released with its
// assets kept, then loaded and released by the sound library, and at last released together with
// its assets. The steps build on each other, so moving one changes what the checks after it start
// from.
TEST_F(GameAudioStartup, ANamedSourceIsTheDataFoldersBundleOfThatNameKeptUntilItIsReleased)
{
    namespace Bundles = Manifest::Bundles;
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The data folder scripts see is the bundle's.
        EXPECT_EQ((*s_Bundle / "Data").string(), ZizavEngine::Application::get_dataPath()->ToUtf8());
        System::String* parts = System::String::New(Bundles::kPartsName);
        // Brings the cache to a known state. If an earlier test had left the bundle loaded, the
        // IsLoaded check below would hold even if this load had done nothing.
        Cobblecart::AssetBundleCache::Unload(parts, true);
        ZizavEngine::GameObject* wheel = SoundRef(Bundles::kWheelPrefabPath, Bundles::kPartsName)->LoadGameObject();
        ASSERT_TRUE(Cobblecart::IsAlive(wheel));
        EXPECT_EQ(std::string(Bundles::kWheel), wheel->get_name()->ToUtf8());
        EXPECT_TRUE(Cobblecart::AssetBundleCache::IsLoaded(parts));
        EXPECT_TRUE(Cobblecart::AssetBundleCache::HasSource(parts));
        // The source stays loaded: its asset comes again from the same bundle.
        ZizavEngine::AssetBundle* bundle = Cobblecart::AssetBundleCache::Get(parts);
        ASSERT_NE(nullptr, bundle);
        EXPECT_EQ(bundle, Cobblecart::AssetBundleCache::Get(parts));
        // The short name and the full prefab path lead to the same object. A bundle opened a
        // second time would give a different one.
        EXPECT_EQ(wheel, SoundRef(Bundles::kWheel, Bundles::kPartsName)->LoadGameObject());
        // Released keeping what was loaded, the prefab stays.
        Cobblecart::AssetBundleCache::Unload(parts, true);
        EXPECT_FALSE(Cobblecart::AssetBundleCache::IsLoaded(parts));
        EXPECT_TRUE(Cobblecart::IsAlive(wheel));

        // Names that are no plain file name name no source, whatever lies where they point.
        const std::string up = std::string("../Data/") + Bundles::kPartsName;
        const std::string absolute = ZizavEngine::Application::get_dataPath()->ToUtf8() + "/" + Bundles::kPartsName;
        // The first two names lead to the bundle file that has just been loaded, one by climbing
        // out of the data folder and back, one by its full path. They are refused for the form of
        // the name, not because no file lies there.
        for (const std::string& name : {up, absolute, std::string("Data/") + Bundles::kPartsName, std::string(".") + Bundles::kPartsName, std::string("missing")})
        {
            // A refused name must leave no trace either: the load gives null and the cache holds
            // no entry under that name afterwards.
            EXPECT_EQ(nullptr, SoundRef(Bundles::kWheelPrefabPath, name.c_str())->LoadGameObject()) << name;
            EXPECT_FALSE(Cobblecart::AssetBundleCache::IsLoaded(System::String::New(name.c_str()))) << name;
            EXPECT_FALSE(Cobblecart::AssetBundleCache::HasSource(System::String::New(name.c_str()))) << name;
        }
        EXPECT_FALSE(Cobblecart::AssetBundleCache::HasSource(nullptr));

        // Loading the sound library releases the designated reference's source at its end,
        // keeping what came from it.
        Cobblecart::SoundLibrary* library = EmptyLibrary();
        (*library->singles)[0] = SoundRef(Bundles::kWheelPrefabPath, Bundles::kPartsName);
        (*library->singles)[Cobblecart::SoundLibrary::kReleasedSourceSingle] = SoundRef(Bundles::kWheelPrefabPath, Bundles::kPartsName);
        // Slot 0 alone would leave the bundle loaded. The designated slot names the same bundle,
        // so the release at the end of the load also takes away the source that slot 0 used.
        library->LoadAll();
        EXPECT_FALSE(Cobblecart::AssetBundleCache::IsLoaded(parts));
        ZizavEngine::GameObject* loaded = SoundRef(Bundles::kWheelPrefabPath, Bundles::kPartsName)->LoadGameObject();
        EXPECT_TRUE(Cobblecart::IsAlive(loaded));
        // With false the release destroys what came from the bundle, in contrast to the calls with
        // true above. The pointer keeps its value, so only IsAlive can show that the prefab is
        // gone.
        Cobblecart::AssetBundleCache::Unload(parts, false);
        EXPECT_FALSE(Cobblecart::IsAlive(loaded));
    }));
}

// LoadAll goes through the library in runs that alternate between singles and arrays. A null
// single at the start of the third run therefore separates slots already filled from slots not yet
// reached, in the singles and in the arrays alike.
TEST_F(GameAudioStartup, AMissingSoundReferenceStopsTheLoadThereAndLeavesTheLaterOnesUnloaded)
{
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::string capture = SoundPath(Level::kCaptureSound);
        Cobblecart::SoundLibrary* library = EmptyLibrary();
        // The first single of the third run follows the first run's 13 singles and the
        // second run's 2 arrays.
        for (std::int32_t single : {0, 14})
            (*library->singles)[single] = SoundRef(capture.c_str());
        // One set serves array 1, which lies before the break, and array 2, which lies after it.
        // The references are equal, so only the order of the load can make the results differ.
        auto* set = plat::do2rur::NewArray<Cobblecart::AssetRef*>(1);
        (*set)[0] = SoundRef(capture.c_str());
        (*library->arrays)[1]->refs = set;
        (*library->arrays)[2]->refs = set;
        (*library->singles)[13] = nullptr;
        // The first run fills singles 0 to 12 and the second run arrays 0 and 1; then single 13 is
        // null and the load throws. Single 0 and array 1 are filled by then, single 14 and array 2
        // are not.
        EXPECT_THROW(library->LoadAll(), plat::do2rur::ManagedException);
        EXPECT_NE(nullptr, library->GetSound(0));
        EXPECT_EQ(1, library->GetSoundArray(1)->Length());
        EXPECT_EQ(nullptr, library->GetSound(14));
        // Null, not an array of length 0, shows that the load did not get here: a visited array is
        // always set, even when it names nothing.
        EXPECT_EQ(nullptr, library->GetSoundArray(2));
    }));
}

TEST_F(GameAudioStartup, TheSoundManagerKeepsAtMostTwentyCopiesForTheirClipsLengthAndPlaysNoneMuted)
{
    ASSERT_NE(nullptr, Build({}));
    Cobblecart::GameSoundManager* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    // The manager outlives scene loads: the copies earlier loads played run out first.
    for (int frame = 0; frame < 60 && sounds->GetPositionedCount() > 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    int played = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Asks for 25 copies within one step, so no copy can run out between two calls and make
        // room. The same clip starts again and again here: the repeat guard of the random players
        // does not apply to PlaySoundAt.
        for (int i = 0; i < Cobblecart::GameSoundManager::kLiveLimit + 5; ++i)
            played += sounds->PlaySoundAt(Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_PlaceSound), ZizavEngine::Vector3 {static_cast<float>(i), 0, 0}) != nullptr ? 1 : 0;
    }));
    // Of the 25 calls 20 give a source and the last 5 give null; nothing is queued for later and
    // no older copy gives way.
    EXPECT_EQ(Cobblecart::GameSoundManager::kLiveLimit, played);
    EXPECT_EQ(Cobblecart::GameSoundManager::kLiveLimit, sounds->GetPositionedCount());
    // The clips last a fifth of a second of game time.
    ASSERT_TRUE(s_Harness->Frames(30));
    // 30 frames are half a second at 60 frames per second, more than twice the length of the
    // clips, so all 20 copies have run out and left the count.
    EXPECT_EQ(0, sounds->GetPositionedCount());

    ASSERT_TRUE(s_Harness->Step([&] {
        // The two entries differ while muted: the plain one starts nothing and returns null, the
        // positioned one still makes a copy and mutes it. A caller of PlaySound therefore has to
        // expect null.
        sounds->ToggleMute();
        EXPECT_TRUE(sounds->IsMuted());
        EXPECT_EQ(nullptr, sounds->PlaySound(Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_PlaceSound)));
        ZizavEngine::AudioSource* positioned = sounds->PlaySoundAt(Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_PlaceSound), ZizavEngine::Vector3 {0, 0, 0});
        ASSERT_NE(nullptr, positioned);
        EXPECT_TRUE(positioned->get_mute());
        // Puts the setting back. The manager outlives the scene and saves the mute setting, so a
        // toggle left over would silence the tests that follow.
        sounds->ToggleMute();
    }));
    EXPECT_FALSE(sounds->IsMuted());
}

TEST_F(GameAudioStartup, RollingMotorWheelsShareOneAudibleCopyOfTheirLoopingSound)
{
    // Two frames side by side on row 1 carry the core on row 2 and a wheel each on row 0. The
    // triples hold column, row and part type, and FindPartAt below takes the same column and row.
    Cobblecart::ContraptionController* machine =
        Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kFrameBox}, {0, 2, PartTypes::kCore}, {0, 0, PartTypes::kMotorWheel}, {1, 0, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    auto* back = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(0, 0));
    auto* front = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, back);
    ASSERT_NE(nullptr, front);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(20));
    // The wheels do not start with the run; each is switched on by itself, so each has to register
    // its own emitter with the pool.
    ASSERT_TRUE(s_Harness->Step([&] {
        back->Activate();
        front->Activate();
    }));
    ASSERT_TRUE(s_Harness->Frames(60));
    Cobblecart::GameSoundManager* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    Cobblecart::LoopingSoundPool* pool = sounds->FindPool(Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_RollSound));
    ASSERT_NE(nullptr, pool);
    EXPECT_EQ(2, pool->GetEmitterCount());
    // Shows that the machine has travelled. On a machine at rest the checks on rolling sounds
    // would say nothing about wheels that turn.
    EXPECT_GT(back->Position().x, 1.0f);
    // Each wheel's emitter stays silent; one copy plays for both, at a volume from both.
    ASSERT_NE(nullptr, back->GetRollSound());
    ASSERT_NE(nullptr, front->GetRollSound());
    EXPECT_FALSE(back->GetRollSound()->get_isPlaying());
    EXPECT_FALSE(front->GetRollSound()->get_isPlaying());
    const std::string audible = std::string(Level::kPooledCopyPrefix) + Level::kRollSound;
    // The pool's copy carries the prefix before the sound's name, so it can be counted by name.
    // Two here would mean that each wheel is heard by itself.
    EXPECT_EQ(1, PlayingSourcesNamed(audible));
    ZizavEngine::GameObject* current = pool->GetCurrent();
    ASSERT_TRUE(Cobblecart::IsAlive(current));
    auto* currentSource = Cobblecart::GetComponentOf<ZizavEngine::AudioSource>(current);
    ASSERT_NE(nullptr, currentSource);
    // The emitters do not play, but their volumes still count as weights for the copy. Weights of
    // 0.3 and 0.4 allow the copy at most 0.7; 0.8 and 0.6 add up to 1.4 and are capped at 1. The
    // small margin is for rounding.
    const float weights = back->GetRollSound()->get_volume() + front->GetRollSound()->get_volume();
    EXPECT_GT(currentSource->get_volume(), 0.0f);
    EXPECT_LE(currentSource->get_volume(), std::min(weights, 1.0f) + 1e-4f);
    // The copy sits on one of the wheels.
    ZizavEngine::Transform* on = current->get_transform()->get_parent();
    EXPECT_TRUE(on == back->get_transform() || on == front->get_transform());

    // Without emitters the copy stops.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The prefab picks the pool and the game object picks the emitter to drop from it. Both
        // calls are needed, since the copy goes on while one emitter is left.
        sounds->RemoveLoopingSource(Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_RollSound), back->GetRollSound()->get_gameObject());
        sounds->RemoveLoopingSource(Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_RollSound), front->GetRollSound()->get_gameObject());
    }));
    EXPECT_EQ(0, pool->GetEmitterCount());
    EXPECT_EQ(0, PlayingSourcesNamed(audible));
}

// Starts a plain, a positioned and a looping sound in one step, since pausing treats the first
// differently from the other two. The plain one is ended for good; the others are halted and carry
// on after the pause.
TEST_F(GameAudioStartup, PausingStopsPlainSoundsForGoodAndResumesTheOthersWhereTheyWere)
{
    ASSERT_NE(nullptr, Build({}));
    Cobblecart::GameSoundManager* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    ZizavEngine::AudioSource* plain = nullptr;
    ZizavEngine::AudioSource* positioned = nullptr;
    ZizavEngine::GameObject* looping = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        plain = sounds->PlaySound(Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_PlaceSound));
        positioned = sounds->PlaySoundAt(Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_FinishSound), ZizavEngine::Vector3 {1, 0, 0});
        looping = sounds->PlayLoopingSound(Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_RollSound), m_Level->get_transform());
    }));
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, positioned);
    ASSERT_NE(nullptr, looping);
    // PlayLoopingSound returns the copy's game object, where the other two calls return the
    // source, so the source has to be looked up here.
    auto* loop = Cobblecart::GetComponentOf<ZizavEngine::AudioSource>(looping);
    ASSERT_NE(nullptr, loop);
    EXPECT_TRUE(loop->get_isPlaying());
    EXPECT_EQ(1, sounds->GetLoopingCount());
    // The same parent and prefab reuse the copy named after the clip.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(looping, sounds->PlayLoopingSound(Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_RollSound), m_Level->get_transform())); }));

    // A source's time is the audio kit's mixing position: a tenth of a second is mixed.
    ASSERT_TRUE(MixAudio(4800));
    // Read after 4800 samples have been mixed, which is a tenth of a second at 48,000 per second.
    // With nothing mixed the time would be 0, and the comparison after the pause would hold even
    // for a loop that had started again from its beginning.
    const float loopTimeBeforePause = loop->get_time();
    ASSERT_TRUE(s_Harness->Step([&] { sounds->SetPaused(true); }));
    EXPECT_TRUE(sounds->IsPaused());
    ASSERT_GT(loopTimeBeforePause, 0.0f);
    EXPECT_FALSE(plain->get_isPlaying());
    // The plain sound is muted as well as stopped, and the check after the pause ends confirms
    // that it does not come back.
    EXPECT_TRUE(plain->get_mute());
    EXPECT_FALSE(positioned->get_isPlaying());
    EXPECT_FALSE(loop->get_isPlaying());
    ASSERT_TRUE(s_Harness->Step([&] { sounds->SetPaused(false); }));
    EXPECT_FALSE(plain->get_isPlaying());
    EXPECT_TRUE(positioned->get_isPlaying());
    EXPECT_TRUE(loop->get_isPlaying());
    // Resumed where it was paused, not started again.
    EXPECT_GE(loop->get_time(), loopTimeBeforePause);

    // Stopping a looping sound drops it from the list; transient sounds go silent at once.
    ASSERT_TRUE(s_Harness->Step([&] {
        // This copy stops within the step. A source with a fader behaves differently: it plays on
        // until its fade-out has reached silence.
        sounds->StopLoopingSound(loop);
        sounds->StopTransientSounds();
    }));
    EXPECT_FALSE(loop->get_isPlaying());
    EXPECT_FALSE(positioned->get_isPlaying());
    EXPECT_TRUE(positioned->get_mute());
}

// A new object with an audio source playing the library's place sound and a fader over it.
Cobblecart::AudioFader* MakeFadedSource(float volume, float duration)
{
    // The source's volume is set before the fader's start step can run, because that step takes it
    // as the full volume and then silences the source. The duration goes in after the component is
    // added but still ahead of that step, which derives the rate from it. Callers that want a
    // prepared fader run a frame first.
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Faded"));
    auto* source = Cobblecart::AddComponentTo<ZizavEngine::AudioSource>(holder);
    source->set_clip(Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_PlaceSound)->get_clip());
    source->set_loop(true);
    source->set_volume(volume);
    auto* fader = Cobblecart::AddComponentTo<Cobblecart::AudioFader>(holder);
    fader->duration = duration;
    return fader;
}

TEST_F(GameAudioStartup, AFaderRisesAtItsRateToTheSourcesVolumeAndAFadeOutTakesOverWhereItWas)
{
    ASSERT_NE(nullptr, Build({}));
    Cobblecart::AudioFader* fader = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { fader = MakeFadedSource(0.5f, 1.0f); }));
    // Lets the fader's start step run; before it the source is unset, and fullVolume and fadeRate
    // hold their initial 1.
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_NE(nullptr, fader->source);
    // The source starts silent; the fade's rate is its volume per duration.
    EXPECT_FLOAT_EQ(0.5f, fader->fullVolume);
    // A volume of 0.5 over a duration of 1 second gives a rate of 0.5 per second, about 0.0083 for
    // each frame at 60 per second.
    EXPECT_FLOAT_EQ(0.5f, fader->fadeRate);
    EXPECT_EQ(0.0f, fader->source->get_volume());
    float duration = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] { duration = fader->StartFadeIn(); }));
    EXPECT_EQ(1.0f, duration);
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_EQ(Cobblecart::AudioFader::kFadingIn, fader->mode);
    // After 30 frames, half a second, the volume is 0.5 times 0.5, which is 0.25. The tolerance of
    // 0.02 covers a shift of about two frames.
    EXPECT_NEAR(0.25f, fader->source->get_volume(), 0.02f);
    ASSERT_TRUE(s_Harness->Frames(40));
    // 70 frames are more than the one second the fade takes. The clamp ends the last step exactly
    // on the full volume, so the fade does not overshoot it.
    EXPECT_FLOAT_EQ(0.5f, fader->source->get_volume());
    EXPECT_EQ(Cobblecart::AudioFader::kIdle, fader->mode);

    // A fade-out right after a fade-in ends the fade-in and goes down from where it was.
    ASSERT_TRUE(s_Harness->Step([&] { fader->source->set_volume(0.2f); }));
    // With both calls in one step the second sets the mode to fading out while the fade-in's
    // coroutine exists. The fade-in finds the opposite mode on its next turn and leaves its loop.
    // It sets the mode to idle on its way out, and the fade-out goes on regardless.
    ASSERT_TRUE(s_Harness->Step([&] {
        fader->StartFadeIn();
        fader->StartFadeOut();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    const float falling = fader->source->get_volume();
    // The volume was set to 0.2 by hand, not to the full 0.5. Lying below 0.2 shows that the
    // fade-out started from the actual volume and did not first jump to the full one.
    EXPECT_LT(falling, 0.2f);
    // From 0.2 at 0.5 per second silence takes 0.4 seconds, or 24 frames, so 30 more frames are
    // enough.
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_EQ(0.0f, fader->source->get_volume());
    EXPECT_EQ(Cobblecart::AudioFader::kIdle, fader->mode);
}

TEST_F(GameAudioStartup, TheSoundManagerFadesALoopingSourceInAndOutBeforeItStops)
{
    ASSERT_NE(nullptr, Build({}));
    auto* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    Cobblecart::AudioFader* fader = nullptr;
    // Full volume 0.8 over half a second gives a rate of 1.6 per second.
    ASSERT_TRUE(s_Harness->Step([&] { fader = MakeFadedSource(0.8f, 0.5f); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { sounds->PlayLooping(fader->source); }));
    EXPECT_TRUE(fader->source->get_isPlaying());
    // The mode is set by the call itself, so it can be checked here although no frame has passed
    // since.
    EXPECT_EQ(Cobblecart::AudioFader::kFadingIn, fader->mode);
    ASSERT_TRUE(s_Harness->Frames(40));
    EXPECT_FLOAT_EQ(0.8f, fader->source->get_volume());
    // Taken just before the stop and compared as a difference, so other looping sounds that happen
    // to run do not matter.
    const int looping = sounds->GetLoopingCount();
    ASSERT_TRUE(s_Harness->Step([&] { sounds->StopLoopingSound(fader->source); }));
    // The manager drops the source from its list at once, while the source is still fading. The
    // count therefore does not tell what can still be heard.
    EXPECT_EQ(looping - 1, sounds->GetLoopingCount());
    EXPECT_EQ(Cobblecart::AudioFader::kFadingOut, fader->mode);
    // Still heard while it fades, stopped once the fade's time is over.
    ASSERT_TRUE(s_Harness->Frames(10));
    // Ten frames take 1.6 divided by 6, about 0.27, off the volume, which leaves it near 0.53:
    // lower than before, but still playing.
    EXPECT_TRUE(fader->source->get_isPlaying());
    EXPECT_LT(fader->source->get_volume(), 0.8f);
    // With the ten frames above this makes 40, about 0.67 seconds, which is past the fade's half
    // second.
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_FALSE(fader->source->get_isPlaying());
    EXPECT_EQ(0.0f, fader->source->get_volume());
}

// A looping prefab waits inactive, so its fader has never started; the sound manager fades its
// fresh copy in at once, and the copy still rises to the prefab's volume and fades out again.
TEST_F(GameAudioStartup, AFreshCopyOfAFadedLoopingPrefabRisesToThePrefabsVolume)
{
    ASSERT_NE(nullptr, Build({}));
    auto* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    Cobblecart::AudioFader* prefab = nullptr;
    ZizavEngine::GameObject* played = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        prefab = MakeFadedSource(0.8f, 0.5f);
        // Deactivated in the step that makes it, so its fader's start step does not run and the
        // source keeps its 0.8. After that step the prefab would be at volume 0, and so would a
        // copy of it.
        prefab->get_gameObject()->SetActive(false);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // The fade-in begins before the copy's own start step. FadeIn therefore prepares the fader
    // first, taking 0.8 as the full volume and then silencing the copy. When the start step comes
    // later it finds the fader prepared and does nothing; otherwise it would take the volume
    // reached by then as the full one and silence the copy again.
    ASSERT_TRUE(s_Harness->Step([&] { played = sounds->PlayLoopingSound(Cobblecart::GetComponentOf<ZizavEngine::AudioSource>(prefab->get_gameObject()), m_Level->get_transform()); }));
    ASSERT_TRUE(Cobblecart::IsAlive(played));
    auto* fader = Cobblecart::GetComponentOf<Cobblecart::AudioFader>(played);
    ASSERT_TRUE(Cobblecart::IsAlive(fader));
    auto* copy = Cobblecart::GetComponentOf<ZizavEngine::AudioSource>(played);
    EXPECT_TRUE(copy->get_isPlaying());
    // Ten frames at 1.6 per second bring the copy to about 0.27, so it is seen on its way: neither
    // silent nor at its full volume.
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_GT(copy->get_volume(), 0.0f);
    EXPECT_LT(copy->get_volume(), 0.8f);
    ASSERT_TRUE(s_Harness->Frames(40));
    EXPECT_FLOAT_EQ(0.8f, copy->get_volume()) << "the copy stays below its prefab's volume";
    // The copy took the prefab's 0.8 as its full volume, not the initial 1 and not a value from
    // the middle of the rise.
    EXPECT_FLOAT_EQ(0.8f, fader->fullVolume);
    EXPECT_EQ(Cobblecart::AudioFader::kIdle, fader->mode);
    // The prefab itself is left as it was.
    EXPECT_FLOAT_EQ(0.8f, Cobblecart::GetComponentOf<ZizavEngine::AudioSource>(prefab->get_gameObject())->get_volume());
    ASSERT_TRUE(s_Harness->Step([&] { sounds->StopLoopingSound(copy); }));
    // The fade-out takes the same half second, 30 frames, so 40 leave room for the stop that
    // follows it.
    ASSERT_TRUE(s_Harness->Frames(40));
    EXPECT_FALSE(copy->get_isPlaying());
    EXPECT_EQ(0.0f, copy->get_volume());
    // Both objects were made by this test, and the copy is under the level's transform. They are
    // destroyed so that no extra source stays behind for later tests.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(played);
        ZizavEngine::Object::Destroy(prefab->get_gameObject());
    }));
}

TEST_F(GameAudioStartup, AnIntervalPlayerPlaysItsSoundAfterEachRandomPauseUntilStopped)
{
    ASSERT_NE(nullptr, Build({}));
    auto* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    Cobblecart::IntervalSoundPlayer* player = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Chimes"));
        auto* source = Cobblecart::AddComponentTo<ZizavEngine::AudioSource>(holder);
        source->set_clip(Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_PlaceSound)->get_clip());
        player = Cobblecart::AddComponentTo<Cobblecart::IntervalSoundPlayer>(holder);
    }));
    // The test leaves the interval fields as the component sets them; the bounds used further
    // down, 1 to 2 seconds between plays, come from these values.
    EXPECT_EQ(1.0f, player->minInterval);
    EXPECT_EQ(2.0f, player->maxInterval);
    EXPECT_TRUE(player->repeat);
    // The frames at which the manager's count of plain sounds went up: one per play.
    std::vector<int> plays;
    int before = sounds->GetSoundCount();
    // 250 frames are enough for two plays even when both random pauses take the longest 2 seconds,
    // or 120 frames each.
    for (int frame = 1; frame <= 250; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        const int now = sounds->GetSoundCount();
        // Compares with the frame before, not with the start, so a new play still shows as a rise
        // when earlier copies have ended and the count has gone down in between.
        if (now > before)
            plays.push_back(frame);
        before = now;
    }
    ASSERT_GE(plays.size(), 2u);
    // One to two seconds are 60 to 120 frames. The bounds of 59 and 122 allow for a frame or two
    // of rounding at either end.
    EXPECT_GE(plays[0], 59);
    EXPECT_LE(plays[0], 122);
    for (size_t i = 1; i < plays.size(); ++i)
    {
        EXPECT_GE(plays[i] - plays[i - 1], 59) << i;
        EXPECT_LE(plays[i] - plays[i - 1], 122) << i;
    }
    // Stopped, it plays at most the one its pause was waiting for, and then no more: a running
    // loop would play within any two seconds.
    ASSERT_TRUE(s_Harness->Step([&] { player->Stop(); }));
    // Longer than the longest pause of 120 frames, so a play that was already being waited for
    // when Stop was called falls into this stretch and is not counted.
    ASSERT_TRUE(s_Harness->Frames(125));
    int after = 0;
    // Read again after the wait, so that the counting starts from the present number of sounds and
    // not from the last value of the first loop.
    before = sounds->GetSoundCount();
    for (int frame = 0; frame < 125; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        after += sounds->GetSoundCount() > before ? 1 : 0;
        before = sounds->GetSoundCount();
    }
    EXPECT_EQ(0, after);
}

namespace
{
// The copies of a clip played by the engine's fire-and-forget player.
int OneShotCopies()
{
    // Works on the engine's native objects, not on the script classes. The query is for audio
    // sources alone, which is what makes the cast in the loop valid; the object's name then picks
    // out the one-shot copies.
    dynamic_array<Object*> sources(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<AudioSource>(), sources);
    int count = 0;
    for (Object* object : sources)
        if (static_cast<AudioSource*>(object)->GetGameObject().GetName() == std::string(ZizavEngine::AudioSource::kOneShotName))
            ++count;
    return count;
}

// The volume the listener's setting gave the game's sounds.
float ListenerVolume()
{
    // Stays at -1 when there is no audio manager or no channel group. That matches neither of the
    // expected volumes 0 and 1, so a missing audio system fails the checks instead of passing as
    // muted.
    float volume = -1.0f;
    if (AudioManager* audio = GetAudioManagerPtr())
        if (plat::audiokit::ChannelGroup* group = audio->GetChannelGroup_FX_UseVolume())
            group->getVolume(&volume);
    return volume;
}

// The handler is a plain function with no object to write to, so what it sees goes into static
// data. The count runs on while the index wraps at 8, so the four events of the test keep their
// order from slot 0. Resetting the count is enough to start anew, as only slots written since are
// read.
struct MuteRecorder
{
    static void OnMuteChanged(System::Object*, const Cobblecart::MuteChanged& event) { s_Seen[s_Count++ % 8] = event.muted ? 1 : 0; }
    static inline int s_Seen[8] {};
    static inline int s_Count = 0;
};
}

TEST_F(GameAudioStartup, TheRepeatGuardLetsOneClipStartOncePerFifteenHundredthsOfRealTime)
{
    ASSERT_NE(nullptr, Build({}));
    auto* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    // The manager outlives scene loads: the copies earlier loads played run out first.
    for (int frame = 0; frame < 60 && sounds->GetPositionedCount() > 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(0, sounds->GetPositionedCount());
    // The array below is filled from this result, so a sound that did not load is reported here
    // and not as a refused play.
    ASSERT_TRUE(Cobblecart::IsAlive(Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_RotateSound)));
    plat::do2rur::Array<ZizavEngine::AudioSource*>* choices = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Both elements are the same source. Whichever one the random choice takes, the guard
        // meets the same clip and the outcome does not depend on chance.
        choices = plat::do2rur::NewArray<ZizavEngine::AudioSource*>(2);
        (*choices)[0] = Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_RotateSound);
        (*choices)[1] = Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_RotateSound);
        EXPECT_NE(nullptr, sounds->PlayRandomSoundAt(choices, ZizavEngine::Vector3 {0, 0, 0}));
    }));
    // A tenth of a second later the same first clip is refused, at either entry.
    ASSERT_TRUE(s_Harness->Frames(6));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(nullptr, sounds->PlayRandomSoundAt(choices, ZizavEngine::Vector3 {0, 0, 0}));
        EXPECT_EQ(nullptr, sounds->PlayRandomSoundUnder(choices, m_Level->get_transform()));
    }));
    // Twelve more frames are 0.2 seconds, past the guard's 0.15 whether it is counted from the
    // sound that played or from the two refused tries.
    ASSERT_TRUE(s_Harness->Frames(12));
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::AudioSource* under = sounds->PlayRandomSoundUnder(choices, m_Level->get_transform());
        ASSERT_NE(nullptr, under);
        // This entry differs from the positioned one in what it does with the copy: it becomes a
        // child of the given transform and so moves with it.
        EXPECT_EQ(m_Level->get_transform(), under->get_transform()->get_parent());
    }));

    // The clip player takes the same guard and plays nothing while muted.
    ZizavEngine::AudioClip* clip = Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_ToggleSound)->get_clip();
    const int before = OneShotCopies();
    ASSERT_TRUE(s_Harness->Step([&] {
        sounds->PlayClip(clip);
        sounds->PlayClip(clip);
    }));
    // Of two calls in the same step the first plays and the second falls to the guard, so exactly
    // one copy is added. The count is relative because other one-shot copies may exist.
    EXPECT_EQ(before + 1, OneShotCopies());
    // Waits until the guard has run out, so that it cannot be the reason for refusing the next
    // call and only the mute is left.
    ASSERT_TRUE(s_Harness->Frames(12));
    ASSERT_TRUE(s_Harness->Step([&] {
        sounds->ToggleMute();
        sounds->PlayClip(clip);
        sounds->ToggleMute();
    }));
    // At most, not exactly: the copy played earlier may have ended during the twelve frames.
    EXPECT_LE(OneShotCopies(), before + 1);
    // An empty array is an error of the caller.
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_THROW(sounds->PlayRandomSoundAt(plat::do2rur::NewArray<ZizavEngine::AudioSource*>(0), ZizavEngine::Vector3 {0, 0, 0}), plat::do2rur::ManagedException);
    }));
}

TEST_F(GameAudioStartup, MutingSilencesTheListenerSavesTheSettingAndTellsItsListeners)
{
    ASSERT_NE(nullptr, Build({}));
    auto* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    // The saved setting decides how the manager starts, so the test reads the state and states its
    // expectations relative to it.
    const bool initial = sounds->IsMuted();
    MuteRecorder::s_Count = 0;
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameSoundManager::add_MuteChanged(nullptr, &MuteRecorder::OnMuteChanged); }));
    System::String* key = nullptr;
    // Each round toggles twice, once by key and once by a direct call, and so ends where it began.
    // Two rounds show that the key works again after its first use, and they give four events in
    // all.
    for (int round = 0; round < 2; ++round)
    {
        // The S key toggles, through the input blocker; other keys do nothing.
        ASSERT_TRUE(PressKey(Cobblecart::GameSoundManager::kMuteKeyCode + 1));
        EXPECT_EQ(initial, sounds->IsMuted()) << round;
        ASSERT_TRUE(PressKey(Cobblecart::GameSoundManager::kMuteKeyCode));
        ASSERT_TRUE(s_Harness->Step([&] { key = System::String::New(Manifest::Level::kMuteKey); }));
        const bool muted = sounds->IsMuted();
        EXPECT_NE(initial, muted) << round;
        // The default of -1 is neither 0 nor 1, so a setting that was not saved fails the check.
        EXPECT_EQ(muted ? 1 : 0, ZizavEngine::PlayerPrefs::GetInt(key, -1)) << round;
        // The listener's volume is 0 while muted and back at exactly 1 afterwards; it does not
        // stay at some level in between.
        EXPECT_EQ(muted ? 0.0f : 1.0f, ListenerVolume()) << round;
        ASSERT_TRUE(s_Harness->Step([&] { sounds->ToggleMute(); }));
        EXPECT_EQ(initial, sounds->IsMuted()) << round;
        EXPECT_EQ(initial ? 1 : 0, ZizavEngine::PlayerPrefs::GetInt(key, -1)) << round;
        EXPECT_EQ(initial ? 0.0f : 1.0f, ListenerVolume()) << round;
    }
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameSoundManager::remove_MuteChanged(nullptr, &MuteRecorder::OnMuteChanged); }));
    // The events have to carry the new state: from an unmuted start they read 1, 0, 1, 0. The
    // count is asserted first, because the slots below hold nothing useful without it.
    ASSERT_EQ(4, MuteRecorder::s_Count);
    EXPECT_EQ(initial ? 0 : 1, MuteRecorder::s_Seen[0]);
    EXPECT_EQ(initial ? 1 : 0, MuteRecorder::s_Seen[1]);
    // A fresh load reads the saved setting back.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The toggle saves the changed state, so the load has to give that same state back; a load
        // that fell back to the initial one would fail here. The second toggle restores the state
        // the test found.
        sounds->ToggleMute();
        sounds->LoadMuteSetting();
        EXPECT_EQ(!initial, sounds->IsMuted());
        sounds->ToggleMute();
    }));
    // Two more toggles have happened since the handler was removed, so a count still at 4 shows
    // that the removal worked.
    EXPECT_EQ(4, MuteRecorder::s_Count);
}

TEST_F(GameAudioStartup, APersistentSoundOutlivesASceneLoadFollowsMuteAndPauseAndGoesOnRequest)
{
    ASSERT_NE(nullptr, Build({}));
    auto* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    ZizavEngine::GameObject* kept = nullptr;
    ZizavEngine::AudioSource* source = nullptr;
    // The music plays through a persistent sound of its own.
    const int others = sounds->GetPersistentCount();
    ASSERT_TRUE(s_Harness->Step([&] {
        kept = sounds->CreatePersistentSound(Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_RollSound));
        ASSERT_NE(nullptr, kept);
        source = Cobblecart::GetComponentOf<ZizavEngine::AudioSource>(kept);
        ASSERT_NE(nullptr, source);
        source->set_loop(true);
        source->Play();
    }));
    // Counted relative to the sounds already there, since the test knows only its own.
    EXPECT_EQ(others + 1, sounds->GetPersistentCount());
    EXPECT_EQ(sounds->IsMuted(), source->get_mute());
    // Reloading the level keeps the sound.
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(Cobblecart::IsAlive(kept));
    EXPECT_TRUE(source->get_isPlaying());
    // Toggling twice checks both directions on a sound that is already playing, and leaves the
    // setting as it was.
    ASSERT_TRUE(s_Harness->Step([&] { sounds->ToggleMute(); }));
    EXPECT_EQ(sounds->IsMuted(), source->get_mute());
    ASSERT_TRUE(s_Harness->Step([&] { sounds->ToggleMute(); }));
    EXPECT_EQ(sounds->IsMuted(), source->get_mute());
    // The game's pause states pause it; leaving them resumes it.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameStateChangedEvent>::Send({Cobblecart::GameState::PausedWhileRunning, Cobblecart::GameState::Building}); }));
    // The event gives the new state first and the one left second. The manager reacts to the event
    // alone; the test sends it directly and does not pause the level.
    EXPECT_TRUE(sounds->IsPaused());
    EXPECT_FALSE(source->get_isPlaying());
    // Goes from one paused state to another. The sounds have to stay paused, so the manager must
    // look at the state entered and not resume just because a paused state was left.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameStateChangedEvent>::Send({Cobblecart::GameState::PausedWhileBuilding, Cobblecart::GameState::PausedWhileRunning}); }));
    EXPECT_TRUE(sounds->IsPaused());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameStateChangedEvent>::Send({Cobblecart::GameState::Building, Cobblecart::GameState::PausedWhileBuilding}); }));
    EXPECT_FALSE(sounds->IsPaused());
    EXPECT_TRUE(source->get_isPlaying());
    ASSERT_TRUE(s_Harness->Step([&] { sounds->DestroyPersistentSound(kept); }));
    EXPECT_FALSE(Cobblecart::IsAlive(kept));
    // The sound is gone from the list as well as destroyed, so the manager holds no entry for a
    // dead object.
    EXPECT_EQ(others, sounds->GetPersistentCount());
}

TEST_F(GameAudioStartup, OneSoundManagerServesTheWholeRunAcrossLoadsOfItsScene)
{
    ASSERT_NE(nullptr, Build({}));
    auto* first = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(first, Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance());
    // The pool of a looping prefab of the scene goes with the scene; the library's prefab is a
    // resource that outlives the load, and its one pool stays, the emitters of the earlier load
    // dropped from it.
    ZizavEngine::AudioSource* roll = Cobblecart::SoundLibrary::SharedResult(&Cobblecart::SoundLibrary::get_RollSound);
    ASSERT_TRUE(Cobblecart::IsAlive(roll));
    // Taken as a starting value because the manager lives on from earlier tests and may already
    // have pools.
    const std::int32_t before = first->GetPoolCount();
    // Whether the roll sound has a pool yet depends on the tests that ran before this one, so the
    // expected number has to allow for both cases.
    const bool rollPooled = first->FindPool(roll) != nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("SceneLoopPrefab"));
        ZizavEngine::AudioSource* scenePrefab = Cobblecart::AddComponentTo<ZizavEngine::AudioSource>(holder);
        scenePrefab->set_clip(roll->get_clip());
        scenePrefab->set_loop(true);
        holder->SetActive(false);
        EXPECT_NE(nullptr, first->AddLoopingSource(scenePrefab, m_Level->get_transform()));
        EXPECT_NE(nullptr, first->AddLoopingSource(roll, m_Level->get_transform()));
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Starting from 3 pools, the scene's prefab makes 4, and the roll sound makes 5 if it had no
    // pool before. If it had one, the number stays at 4, since a prefab is served by a single
    // pool.
    const std::int32_t pooled = before + 1 + (rollPooled ? 0 : 1);
    EXPECT_EQ(pooled, first->GetPoolCount());
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(s_Harness->Frames(3));
    // Exactly one pool goes with the scene, the one whose prefab was an object of that scene.
    EXPECT_EQ(pooled - 1, first->GetPoolCount());
    Cobblecart::LoopingSoundPool* rollPool = first->FindPool(roll);
    ASSERT_NE(nullptr, rollPool);
    // The emitter had been put under the old level's transform and went with it. The pool has to
    // let go of it, or it would go on serving an object that no longer exists.
    EXPECT_EQ(0, rollPool->GetEmitterCount());
    int live = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Searches for managers in the scene instead of asking the singleton, which would name one
        // even if a reload had left a second behind. A null result counts as none.
        plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::GameSoundManager>());
        live = found != nullptr ? found->Length() : 0;
    }));
    EXPECT_EQ(1, live);
}
}

// The cache starts ready (its sources are the data folder's files); one told to wait runs its
// waiting handlers once, in order, when it becomes ready, and not again.
std::vector<int> s_ReadyCalls;
// The cache takes plain function pointers, so the handlers cannot carry data of their own. Each
// writes its number to the shared list, which shows both how often and in what order they ran.
void FirstReady()
{
    s_ReadyCalls.push_back(1);
}
void SecondReady()
{
    s_ReadyCalls.push_back(2);
}
// Queues three handlers while the cache is not ready, removes one and then marks it ready twice.
// The handlers leave different numbers, so the recorded list also tells which of two equal entries
// a removal takes.
TEST_F(GameAudioStartup, TheBundleCacheRunsItsWaitingHandlersOnceWhenItBecomesReady)
{
    using Cache = Cobblecart::AssetBundleCache;
    EXPECT_TRUE(Cache::get_IsReady());
    s_ReadyCalls.clear();
    Cache::MarkNotReady();
    Cache::add_Ready(&FirstReady);
    Cache::add_Ready(&SecondReady);
    Cache::add_Ready(&FirstReady);
    Cache::remove_Ready(&FirstReady);
    // Neither adding nor removing a handler runs it while the cache waits.
    EXPECT_TRUE(s_ReadyCalls.empty());
    EXPECT_FALSE(Cache::get_IsReady());
    Cache::MarkReady();
    EXPECT_TRUE(Cache::get_IsReady());
    // The queue was first, second, first. Removing the first handler takes its earliest entry and
    // leaves second, first, hence 2, 1. Taking the later entry would give 1, 2, and taking both
    // would give only 2.
    EXPECT_EQ((std::vector<int> {2, 1}), s_ReadyCalls);
    // The list is not cleared before this call, so a handler still queued would add to it and the
    // comparison would fail.
    Cache::MarkReady();
    EXPECT_EQ((std::vector<int> {2, 1}), s_ReadyCalls);
}
}
