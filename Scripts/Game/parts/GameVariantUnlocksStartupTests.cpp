// Part variants unlocked on the player and the default data set: a first choice's unlock effect,
// the tinted copies' manager, the achievements and medals of unlocks, a choice kept per logged-in
// player, and the catalogue's part types, thresholds and prefabs.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/TagManager.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/testing/VariantTesting.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelPartLibrary.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/buildtray/VariantPanelHost.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/common/SharedResources.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/achievements/AchievementThresholdTable.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/screens/CollectionCompleteDisplay.h"
#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/menus/CollectionDisplay.h"

namespace game_variant_unlocks_startup_tests
{
namespace
{
using namespace VariantTesting;
}

namespace
{
// The shown copies of the unlock effect of the name.
std::vector<ZizavEngine::GameObject*> ShownEffects(const char* name)
{
    const std::string copy = std::string(name) + "(Clone)";
    std::vector<ZizavEngine::GameObject*> shown;
    plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::GameObject>());
    for (std::int32_t i = 0; all != nullptr && i < all->Length(); ++i)
        if (auto* object = plat::do2rur::As<ZizavEngine::GameObject>((*all)[i]); IsAlive(object) && object->get_activeInHierarchy() && Text(object->get_name()) == copy)
            shown.push_back(object);
    return shown;
}
}

// The catalogue of the data set holds an unlock effect per category; a variant chosen through
// the host's binder for the first time shows its category's effect just in front of its slot, on
// the slot's layer and sorting layer, until its particles are done; a second choice shows none.
TEST_F(GameVariantStartup, AFirstChoiceShowsTheCataloguesUnlockEffectOfItsCategoryOnItsSlot)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::LevelCatalog* catalogue = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, catalogue);
    ASSERT_NE(nullptr, catalogue->unlockEffectPrefabs);
    ASSERT_EQ(3, catalogue->unlockEffectPrefabs->Length());
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(IsAlive((*catalogue->unlockEffectPrefabs)[i])) << i;
        EXPECT_EQ(std::string(Variants::kUnlockEffects[i]), Text((*catalogue->unlockEffectPrefabs)[i]->get_name()));
    }
    Cobblecart::PartVariantPanel* panel = Cobblecart::PartVariantPanel::get_Instance();
    ASSERT_NE(nullptr, panel);
    Cobblecart::BasePart* steel = Variant(0);
    Cobblecart::BasePart* gold = Variant(1);
    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::Set(steel, "test");
        ObjectNameFlags::Set(gold, "test");
    }));
    ASSERT_FALSE(ObjectNameFlags::IsRewardMarked(steel));
    ASSERT_TRUE(Tap(ScreenOf(Variants::kOpenButtonAt[0], Variants::kOpenButtonAt[1])));
    ASSERT_TRUE(panel->get_IsOpen());
    const struct
    {
        Cobblecart::BasePart* variant;
        int viewIndex;
        const char* effect;
        const char* other;
    } cases[] = {{steel, 1, Variants::kUnlockEffects[0], Variants::kUnlockEffects[1]}, {gold, 2, Variants::kUnlockEffects[1], Variants::kUnlockEffects[0]}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.effect);
        ZizavEngine::GameObject* view = panel->GetView(PartTypes::kFrameBox, c.viewIndex);
        ASSERT_TRUE(IsAlive(view));
        ASSERT_TRUE(Tap(ScreenOfObject(view)));
        ASSERT_TRUE(ObjectNameFlags::IsRewardMarked(c.variant));
        std::vector<ZizavEngine::GameObject*> shown;
        ASSERT_TRUE(s_Harness->Step([&] { shown = ShownEffects(c.effect); }));
        ASSERT_EQ(1u, shown.size());
        EXPECT_TRUE(ShownEffects(c.other).empty());
        ZizavEngine::GameObject* effect = shown[0];
        const ZizavEngine::Vector3 at = effect->get_transform()->get_position();
        const ZizavEngine::Vector3 slotAt = view->get_transform()->get_position();
        EXPECT_NEAR(slotAt.x, at.x, 1e-4f);
        EXPECT_NEAR(slotAt.y, at.y, 1e-4f);
        EXPECT_NEAR(slotAt.z - 1.0f, at.z, 1e-4f);
        auto* look = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(view);
        ASSERT_TRUE(IsAlive(look));
        auto* drawn = plat::do2rur::As<ZizavEngine::Renderer>(effect->GetComponentInChildren(Cobblecart::TypeOfClass<ZizavEngine::Renderer>(), true));
        ASSERT_TRUE(IsAlive(drawn));
        EXPECT_EQ(Text(look->get_sortingLayerName()), Text(drawn->get_sortingLayerName()));
        EXPECT_EQ(look->get_sortingLayerID(), drawn->get_sortingLayerID());
        EXPECT_EQ(1, drawn->get_sortingOrder());
        EXPECT_EQ(view->get_layer(), drawn->get_gameObject()->get_layer());
        // Chosen again, it shows no second effect.
        ASSERT_TRUE(Tap(ScreenOfObject(view)));
        ASSERT_TRUE(s_Harness->Step([&] { shown = ShownEffects(c.effect); }));
        EXPECT_EQ(1u, shown.size());
        for (int quarter = 0; quarter < 12 && !shown.empty(); ++quarter)
        {
            ASSERT_TRUE(s_Harness->Frames(1, 0.25));
            ASSERT_TRUE(s_Harness->Step([&] { shown = ShownEffects(c.effect); }));
        }
        EXPECT_TRUE(shown.empty()) << "the effect goes once its particles are done";
    }
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(panel->SelectVariant(PartTypes::kFrameBox, 0)); }));
}

// The tinted copies of the slots' materials are kept by the shared resources manager, and the
// panel hands them back to it, which destroys them.
TEST_F(GameVariantStartup, TheTintedCopiesAreKeptByTheSharedManagerAndReleasedThroughIt)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    ASSERT_TRUE(s_Harness->Step([&] { ObjectNameFlags::Set(Variant(0), "test"); }));
    Cobblecart::PartVariantPanel* panel = OpenPanel(false);
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(Cobblecart::SharedResources::get_Exists());
    Cobblecart::SharedResources* shared = Cobblecart::SharedResources::get_Instance();
    // The frame box's own look is chosen: its variants' slots are tinted.
    ZizavEngine::GameObject* tinted = panel->GetView(PartTypes::kFrameBox, 1);
    ASSERT_TRUE(IsAlive(tinted));
    auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(tinted);
    ASSERT_TRUE(IsAlive(renderer));
    ZizavEngine::Material* copy = renderer->get_sharedMaterial();
    ASSERT_TRUE(IsAlive(copy));
    EXPECT_TRUE(shared->IsTracked(copy));
    ZizavEngine::Material* original = panel->GetOriginalMaterial(copy);
    EXPECT_NE(copy, original);
    EXPECT_FALSE(shared->IsTracked(original));
    const int tracked = shared->get_TrackedCount();
    ASSERT_GE(tracked, 1);
    ASSERT_TRUE(s_Harness->Step([&] { panel->ReleaseMaterialCopies(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(IsAlive(copy));
    EXPECT_TRUE(IsAlive(original));
    EXPECT_FALSE(shared->IsTracked(copy));
    EXPECT_LT(shared->get_TrackedCount(), tracked);
    // The next tint makes a new copy, kept again.
    ZizavEngine::Material* again = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { again = panel->GetTintedMaterial(original); }));
    ASSERT_TRUE(IsAlive(again));
    EXPECT_NE(copy, again);
    EXPECT_TRUE(shared->IsTracked(again));
}

// Each unlock reports the unlock achievements: a category's once as many of its variants as its
// threshold are unlocked (three for category 3), and the collector's once an unlocked variant
// (the gold frame) carries its tag.
TEST_F(GameVariantStartup, UnlocksReportEachCategorysAchievementAtItsCountAndTheCollectorsByItsTag)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    namespace Achievements = Manifest::Achievements;
    ASSERT_NE(nullptr, Open());
    Cobblecart::AchievementReporter* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetStoredInstance();
    ASSERT_NE(nullptr, reporter);
    const auto progress = [&](const char* id) { return reporter->GetProgress(System::String::New(id)); };
    const char* third = Achievements::kVariantCategoryAchievements[2].id;
    ASSERT_EQ(0.0, progress(third)) << "no test before unlocks three of category 3 at once";
    std::vector<Cobblecart::BasePart*> more;
    for (int type : {PartTypes::kBalloon, PartTypes::kWing})
    {
        Cobblecart::VariantSet* set = Cobblecart::LevelPartPrefabs(*m_Level).GetVariantSet(type);
        ASSERT_NE(nullptr, set);
        for (int i = 0; i < set->get_Count(); ++i)
            if (Cobblecart::BasePart* variant = set->GetVariant(i); variant != nullptr && variant->variantCategory == 3)
                more.push_back(variant);
    }
    // The table's threshold of the build (a debug build's is lower).
    Cobblecart::AchievementThresholdTable* table = Cobblecart::GenericSingleton<Cobblecart::AchievementThresholdTable>::GetInstance();
    ASSERT_NE(nullptr, table);
    const int needed = table->GetThreshold(System::String::New(third));
    ASSERT_GE(needed, 1);
    ASSERT_GE(static_cast<int>(more.size()), needed);
    for (int i = 0; i < needed; ++i)
    {
        EXPECT_EQ(0.0, progress(third)) << i << " of " << needed;
        ASSERT_TRUE(s_Harness->Step([&] { ObjectNameFlags::Set(more[static_cast<std::size_t>(i)], "test"); }));
    }
    EXPECT_EQ(100.0, progress(third));
    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::Set(Variant(0), "test");
        ObjectNameFlags::Set(Variant(1), "test");
    }));
    EXPECT_EQ(100.0, progress(Achievements::kVariantCategoryAchievements[0].id));
    EXPECT_EQ(100.0, progress(Achievements::kVariantCategoryAchievements[1].id));
    EXPECT_EQ(100.0, progress(Achievements::kVariantTagAchievement));
    ASSERT_TRUE(s_Harness->Step([&] {
        for (Cobblecart::BasePart* variant : more)
        {
            Cobblecart::GameProgress::DeleteKey(Cobblecart::RewardFormat(Manifest::Rewards::kPartFlagFormat, Text(variant->get_gameObject()->get_name())));
            Cobblecart::GameProgress::DeleteKey(Cobblecart::RewardFormat(Variants::NewMarkKeyFormat, Text(variant->get_gameObject()->get_name())));
            Cobblecart::GameProgress::DeleteKey(Cobblecart::RewardFormat(Variants::RewardMarkKeyFormat, Text(variant->get_gameObject()->get_name())));
        }
    }));
}

// The board's medal of a category shows once every flagged variant of it is unlocked, from the
// next showing of the panel on; locked again, the medal goes at the next showing.
TEST_F(GameVariantStartup, TheBoardsMedalOfACategoryShowsOnceEveryFlaggedVariantOfItIsUnlocked)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    namespace Display = Manifest::CollectionDisplay;
    Cobblecart::PartVariantPanel* panel = OpenPanel();
    ASSERT_NE(nullptr, panel);
    ZizavEngine::Transform* holder = panel->board->get_transform()->Find(System::String::New(Display::kDisplayObject));
    ASSERT_TRUE(IsAlive(holder));
    auto* display = Cobblecart::GetComponentOf<Cobblecart::CollectionCompleteDisplay>(holder->get_gameObject());
    ASSERT_NE(nullptr, display);
    ZizavEngine::GameObject* medal = display->completeMarker3;
    ASSERT_TRUE(IsAlive(medal));
    EXPECT_EQ(std::string(Display::kMarkerNames[2]), SpriteOf(medal));
    // The flagged looks of category 3 that are still locked.
    std::vector<Cobblecart::BasePart*> locked;
    plat::do2rur::Array<Cobblecart::VariantSet*>* sets = Cobblecart::LevelPartLibrary::Of(m_Level)->variantSets;
    for (std::int32_t s = 0; sets != nullptr && s < sets->Length(); ++s)
        for (int i = 0; i < (*sets)[s]->get_Count(); ++i)
            if (Cobblecart::BasePart* variant = (*sets)[s]->GetVariant(i); variant != nullptr && variant->variantCategory == 3 && variant->flagA && !ObjectNameFlags::IsSet(variant))
                locked.push_back(variant);
    ASSERT_GE(locked.size(), 2u);
    EXPECT_FALSE(medal->get_activeInHierarchy());
    // All but one unlocked: still no medal at the next showing.
    const auto showAgain = [&] {
        return s_Harness->Step([&] { panel->Close(); }) && s_Harness->Step([&] { panel->Show(); }) && s_Harness->Frames(1) && panel->get_IsOpen();
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        for (std::size_t i = 0; i + 1 < locked.size(); ++i)
            ObjectNameFlags::Set(locked[i], "test");
    }));
    ASSERT_TRUE(showAgain());
    EXPECT_FALSE(medal->get_activeInHierarchy());
    ASSERT_TRUE(s_Harness->Step([&] { ObjectNameFlags::Set(locked.back(), "test"); }));
    ASSERT_TRUE(showAgain());
    EXPECT_TRUE(medal->get_activeInHierarchy());
    auto* drawn = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(medal);
    ASSERT_NE(nullptr, drawn);
    EXPECT_TRUE(drawn->get_enabled());
    // In front of the board, within it.
    const ZizavEngine::Vector3 at = medal->get_transform()->get_position();
    const ZizavEngine::Vector3 boardAt = panel->board->get_transform()->get_position();
    EXPECT_LT(at.z, boardAt.z);
    EXPECT_LT(std::fabs(at.x - boardAt.x), Variants::kBoardSize[0] * 0.5f);
    EXPECT_LT(std::fabs(at.y - boardAt.y), Variants::kBoardSize[1] * 0.5f);
    ASSERT_TRUE(s_Harness->Step([&] {
        for (Cobblecart::BasePart* variant : locked)
        {
            Cobblecart::GameProgress::DeleteKey(Cobblecart::RewardFormat(Manifest::Rewards::kPartFlagFormat, Text(variant->get_gameObject()->get_name())));
            Cobblecart::GameProgress::DeleteKey(Cobblecart::RewardFormat(Variants::NewMarkKeyFormat, Text(variant->get_gameObject()->get_name())));
            Cobblecart::GameProgress::DeleteKey(Cobblecart::RewardFormat(Variants::RewardMarkKeyFormat, Text(variant->get_gameObject()->get_name())));
        }
    }));
    ASSERT_TRUE(showAgain());
    EXPECT_FALSE(medal->get_activeInHierarchy());
    ASSERT_TRUE(s_Harness->Step([&] { panel->Close(); }));
}

namespace
{
// A social network's SDK that is logged in.
class LoggedInSocialSdk : public Cobblecart::SocialSdk
{
public:
    void Init(System::Object* target, Done done) override { done(target); }
    bool IsInitialized() override { return true; }
    bool IsLoggedIn() override { return true; }
    void LogIn(const std::vector<std::string>&, System::Object* target, LoginDone done) override { done(target, true); }
    void LogOut() override {}
    void GraphGet(const std::string&, System::Object*, GraphDone) override {}
};
}

// The chosen variant of a part type is kept per player: while the player is logged in to the
// social network with a backend player, the choice's key starts with that player's id, so the
// choice made then is not the one found logged out, and back.
TEST_F(GameVariantStartup, AChoiceMadeLoggedInIsThatPlayersOwn)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    const std::string anonymous = std::string(Variants::KindCountKeyPart) + Variants::PartTypeName(PartTypes::kFrameBox);
    Cobblecart::SocialSdk* sdkBefore = Cobblecart::SocialSdk::get_Current();
    Cobblecart::BackendClient* clientBefore = Cobblecart::GameServices::get_BackendClient();
    LoggedInSocialSdk sdk;
    Cobblecart::BackendClient player;
    player.SetPlayer("player42");
    int anonymousChoice = -1;
    int playerChoice = -1;
    std::string playerKey;
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_FALSE(Cobblecart::FacebookLogin::IsLoggedIn() && clientBefore != nullptr) << "the suite runs logged out";
        EXPECT_EQ(anonymous, ObjectNameFlags::KindCountKey(PartTypes::kFrameBox));
        ObjectNameFlags::SetKindCount(PartTypes::kFrameBox, 0);
        Cobblecart::SocialSdk::set_Current(&sdk);
        Cobblecart::GameServices::set_BackendClient(&player);
        playerKey = ObjectNameFlags::KindCountKey(PartTypes::kFrameBox);
        ObjectNameFlags::SetKindCount(PartTypes::kFrameBox, 2);
        playerChoice = ObjectNameFlags::GetKindCount(PartTypes::kFrameBox);
        Cobblecart::SocialSdk::set_Current(sdkBefore);
        Cobblecart::GameServices::set_BackendClient(clientBefore);
        anonymousChoice = ObjectNameFlags::GetKindCount(PartTypes::kFrameBox);
    }));
    EXPECT_EQ(std::string("player42") + Variants::PlayerKeySuffix + anonymous, playerKey);
    EXPECT_EQ(2, playerChoice);
    EXPECT_EQ(0, anonymousChoice);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::SaveSettings::DeleteKey(playerKey); }));
}

// The host's progress test reads the current level's extra record in the level catalogue the
// part catalogue holds: the first entry of the key answers, a key it does not list passes, and a
// key without its threshold sets none.
TEST_F(GameVariantStartup, TheProgressTestReadsTheLevelsThresholdsFromTheLevelCatalogue)
{
    Cobblecart::PartVariantPanel* panel = OpenPanel();
    ASSERT_NE(nullptr, panel);
    auto* host = Cobblecart::GetComponentOf<Cobblecart::VariantPanelHost>(panel->openButton);
    ASSERT_NE(nullptr, host);
    Cobblecart::LevelCatalog* parts = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, parts);
    Cobblecart::LevelCatalogue* levels = parts->get_LevelCatalogue();
    ASSERT_NE(nullptr, levels);
    plat::do2rur::Array<Cobblecart::ExtraRecord*>* kept = levels->extraRecords;
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::int32_t total = Cobblecart::GameProgress::GetProgressTotal() + Cobblecart::GameProgress::GetBonusCounter();
        const auto record = [](System::String* name, std::initializer_list<std::int32_t> keys, std::initializer_list<std::int32_t> thresholds) {
            auto* made = plat::do2rur::New<Cobblecart::ExtraRecord>();
            made->name = name;
            made->thresholdKeys = plat::do2rur::NewArray<std::int32_t>(static_cast<std::int32_t>(keys.size()));
            made->thresholds = plat::do2rur::NewArray<std::int32_t>(static_cast<std::int32_t>(thresholds.size()));
            std::int32_t i = 0;
            for (std::int32_t key : keys)
                (*made->thresholdKeys)[i++] = key;
            i = 0;
            for (std::int32_t threshold : thresholds)
                (*made->thresholds)[i++] = threshold;
            return made;
        };
        System::String* level = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->GetCurrentLevelName();
        levels->extraRecords = plat::do2rur::NewArray<Cobblecart::ExtraRecord*>(2);
        (*levels->extraRecords)[0] = record(System::String::New("OtherLevel"), {7, 8}, {total + 100, 0});
        (*levels->extraRecords)[1] = record(level, {7, 8, 7, 9}, {total, total + 1, total + 100});
        struct Case
        {
            std::int32_t key;
            bool enough;
        };
        for (const Case& c : {Case {7, true}, Case {8, false}, Case {9, true}, Case {5, true}})
            EXPECT_EQ(c.enough, host->IsProgressEnough(c.key)) << c.key;
        levels->extraRecords = kept;
    }));
}

// Every listed part type with a prefab has a group, in part type order, also one without a set
// of variants (then only its own part); the part type values are listed once, ascending.
TEST_F(GameVariantStartup, EveryListedPartTypeWithAPrefabHasAGroupWithItsOwnPartFirst)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    Cobblecart::PartVariantPanel* panel = OpenPanel();
    ASSERT_NE(nullptr, panel);
    std::vector<int> known(std::begin(PartTypes::kKnown), std::end(PartTypes::kKnown));
    std::sort(known.begin(), known.end());
    ASSERT_EQ(static_cast<int>(known.size()), panel->get_PartTypeCount());
    for (int i = 0; i < panel->get_PartTypeCount(); ++i)
        EXPECT_EQ(known[static_cast<size_t>(i)], panel->GetPartTypeValue(i)) << i;
    EXPECT_EQ(-1, panel->GetPartTypeValue(panel->get_PartTypeCount()));
    EXPECT_EQ(Cobblecart::PartVariantPanel::kCategoryCount, panel->get_CategoryCount());
    int withoutSet = 0;
    int expected = 0;
    for (int type : known)
    {
        Cobblecart::BasePart* own = Cobblecart::LevelPartPrefabs(*m_Level).PrefabFor(type);
        const bool grouped = own != nullptr && Cobblecart::PartVariantPanel::IsPartTypeListed(type);
        Cobblecart::PartVariantPanelEntry* entry = panel->FindEntry(type);
        EXPECT_EQ(grouped, entry != nullptr) << type;
        if (entry == nullptr || !grouped)
            continue;
        ++expected;
        EXPECT_EQ(own, (*entry->variants)[0]) << type;
        if (Cobblecart::LevelPartPrefabs(*m_Level).GetVariantSet(type) == nullptr)
        {
            ++withoutSet;
            EXPECT_EQ(1, entry->CountOf()) << type;
            EXPECT_EQ(1, entry->GetColumnCount()) << type;
            // Its one slot stands in the open panel, named after its part.
            ZizavEngine::GameObject* view = panel->GetView(type, 0);
            bool ordered = false;
            for (int o = 0; o < panel->get_PartOrder()->Count(); ++o)
                ordered = ordered || (*panel->get_PartOrder())[o] == type;
            if (panel->IsShown(type) && ordered)
            {
                ASSERT_TRUE(IsAlive(view)) << type;
                EXPECT_EQ(Text(own->get_gameObject()->get_name()), Text(view->get_name())) << type;
            }
        }
    }
    EXPECT_GT(withoutSet, 0);
    ASSERT_EQ(expected, panel->get_EntryCount());
    for (int i = 1; i < panel->get_EntryCount(); ++i)
        EXPECT_LT(panel->GetEntry(i - 1)->partType, panel->GetEntry(i)->partType) << i;
}

// Without a live panel, the instance is a copy of the catalogue's panel prefab, kept as the
// instance from then on; without a prefab there is none.
TEST_F(GameVariantStartup, WithoutALivePanelTheInstanceIsMadeFromTheCataloguesPrefab)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::LevelCatalog* catalogue = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, catalogue);
    Cobblecart::PartVariantPanel* scene = Cobblecart::PartVariantPanel::get_Instance();
    ASSERT_NE(nullptr, scene);
    ZizavEngine::GameObject* prefab = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // An inactive copy stands in for the prefab: its own Awake never runs.
        ZizavEngine::GameObject* original = scene->get_gameObject();
        original->SetActive(false);
        prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(original));
        ZizavEngine::Object::DestroyImmediate(original);
    }));
    ASSERT_TRUE(IsAlive(prefab));
    ZizavEngine::GameObject* kept = catalogue->variantPanelPrefab;
    ASSERT_TRUE(s_Harness->Step([&] {
        catalogue->variantPanelPrefab = nullptr;
        EXPECT_EQ(nullptr, Cobblecart::PartVariantPanel::get_Instance());
        catalogue->variantPanelPrefab = prefab;
        Cobblecart::PartVariantPanel* made = Cobblecart::PartVariantPanel::get_Instance();
        ASSERT_NE(nullptr, made);
        EXPECT_NE(prefab, made->get_gameObject());
        EXPECT_NE(Cobblecart::GetComponentOf<Cobblecart::PartVariantPanel>(prefab), made);
        EXPECT_EQ(made, Cobblecart::PartVariantPanel::get_Instance());
        // Made anywhere, it stands in front of the interface camera once initialized, its filter
        // bar off while no filter is set; a second initialization changes nothing.
        made->get_transform()->set_position(ZizavEngine::Vector3 {-50.0f, 40.0f, 3.0f});
        made->filterBar->SetActive(true);
        made->EnsureInitialized();
        const ZizavEngine::Vector3 eye = Cobblecart::CachedBehaviour::get_taggedCamera()->get_transform()->get_position();
        const ZizavEngine::Vector3 at = made->get_transform()->get_position();
        EXPECT_NEAR(eye.x, at.x, 1e-4f);
        EXPECT_NEAR(eye.y, at.y, 1e-4f);
        EXPECT_NEAR(eye.z + 6.0f, at.z, 1e-4f);
        EXPECT_FALSE(made->filterBar->get_activeSelf());
        EXPECT_GT(made->get_EntryCount(), 0);
        made->get_transform()->set_position(ZizavEngine::Vector3 {-50.0f, 40.0f, 3.0f});
        made->EnsureInitialized();
        EXPECT_NEAR(-50.0f, made->get_transform()->get_position().x, 1e-4f);
        catalogue->variantPanelPrefab = kept;
        ZizavEngine::Object::DestroyImmediate(made->get_gameObject());
        ZizavEngine::Object::DestroyImmediate(prefab);
    }));
}
}
