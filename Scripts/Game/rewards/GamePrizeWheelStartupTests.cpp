// The prize wheel on the player and the default data set: it draws its prizes from the shipped
// game data's tables and picks segments by their prizes' chances (inverse to worth), charges
// its rising cost and grants its prizes; the data set's wheel spins to rest inside the paid sector
// while its pointer flaps, shows the paid display and presents the prize; the reward reveal shows
// the reward in its frame; the wheel dialog opens in front of the camera, cheers a prize and goes
// on once the reveal closes. Runs in a process of its own.
#include "Scripts/Game/testing/GameRewardsTesting.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/testing/NotificationTesting.h"
#include "Scripts/Game/notify/NotificationService.h"
#include "Platform/Core/AnalyticsClient.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/counters/SavedValueLabelB.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/progress/RemoteTunedValue.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Content/Manifest/Config.h"
#include "Content/Manifest/services/Sections.h"
#include "Scripts/Game/shop/ShopPanel.h"

#include <algorithm>
#include <set>
#include <functional>
#include <cmath>

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Content/Manifest/services/HouseAd.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/promo/HouseAdPopup.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/screens/SlotPanel.h"
#include "Scripts/Game/ui/CenteredRow.h"
#include "Scripts/Game/ui/FpsCounter.h"
#include "Scripts/Game/menus/StartupHooks.h"
#include "Scripts/Game/dialogs/TimedOfferDialog.h"
#include "Scripts/Game/clocks/OfferClock.h"
#include "Content/Manifest/menus/SmallBehaviours.h"
#include "Content/Manifest/levels/StandardMode.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/promo/PromoHost.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/rewards/LootWheel.h"
#include "Scripts/Game/rewards/PrizeWheelCallbacks.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Engine/math/Random.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/rewards/RewardReveal.h"
#include "Scripts/Game/rewards/RewardSlotIndicator.h"
#include "Scripts/Game/rewards/PrizeWheelDialog.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Game/common/GenericSingleton.h"

namespace game_prize_wheel_startup_tests
{
namespace
{
using namespace rewards_testing;

// What the spins of the test wheel share: the player's gems and power-ups before them, the
// catalogue, the spinner, the sound manager, the coin and gem labels, and what the tidy-up gives
// back (the analytics switch, the reporter made for the test).
struct SpinRig
{
    // Both counts are read once, in PrepareTickSounds, before a spin has been made. ProbeFreeSpin
    // judges the win by the difference: gems + 40 means the gem segment paid, and power-up number
    // 2 must give powerUps + 1. Read after a spin they would already hold the winnings.
    std::int32_t gems = 0;
    std::int32_t powerUps = 0;
    Cobblecart::LevelCatalog* catalog = nullptr;
    // Filled by ProbeSpinnerArcs and read by ProbeFreeSpin, so the arcs have to be probed before
    // the first spin.
    Cobblecart::WheelSpinner* spinner = nullptr;
    Cobblecart::GameSoundManager* sounds = nullptr;
    // Set only when PrepareSpinLabels found no sound manager and made one. Null means the manager
    // belongs to the game, and the clean-up then leaves it alone.
    ZizavEngine::GameObject* madeSounds = nullptr;
    // The two labels and their texts share one parent object. The clean-up destroys that parent
    // through this pointer, which takes the gem label and both texts with it.
    Cobblecart::SavedValueLabelA* coins = nullptr;
    Cobblecart::SavedValueLabelB* gemLabel = nullptr;
    ZizavEngine::TextMesh* coinText = nullptr;
    ZizavEngine::TextMesh* gemText = nullptr;
    // The analytics switch as it was before PrepareSpinLabels turned it on; ProbeTooFewCoins
    // writes it back.
    bool analytics = false;
    // Stays null when an enabled reporter already existed, so only a reporter made here is
    // destroyed.
    ZizavEngine::GameObject* reporterObject = nullptr;
};

// The copies of the purchase sound the sound manager holds.
int PurchaseSounds(Cobblecart::GameSoundManager* sounds)
{
    // A copy is recognised by its name alone: the prefix and then the name of the source's object.
    // PrepareSpinLabels names that object "WheelPurchase", and the two strings must stay the same.
    // If they differ the count stays 0, which the free spin's check would not notice but the paid
    // spin's would.
    const std::string purchaseCopy = std::string(Manifest::Level::kSoundCopyPrefix) + "WheelPurchase";
    int count = 0;
    for (std::int32_t i = 0; i < sounds->get_transform()->get_childCount(); ++i)
        if (Text(sounds->get_transform()->GetChild(i)->get_gameObject()->get_name()) == purchaseCopy)
            ++count;
    // Callers compare this with a count taken just before the spin, so copies left from earlier do
    // not matter.
    return count;
}

// The wheel spins the analytics client logged.
std::vector<plat::AnalyticsClient::Event> SpinEvents()
{
    // The events are copied in the client's order. ProbeFreeSpin relies on both: it compares the
    // size before and after the spin, and takes the last entry as the spin it has just made.
    std::vector<plat::AnalyticsClient::Event> found;
    for (const plat::AnalyticsClient::Event& event : plat::AnalyticsClient::Shared().Events())
        if (event.name == Texts::kWheelSpinEvent)
            found.push_back(event);
    return found;
}

// The fixture holds one long scenario cut into static probes, which pass their state on through
// the wheel, its segments and a SpinRig. The probes are not independent: the free spin must be the
// wheel's first, the paid one relies on the 100 coins being untouched, and the refusal relies on
// the 40 coins the paid spin leaves. The other tests here use only the suite's tables and build
// their own objects.
class GamePrizeWheelStartup : public GameRewardsStartup
{
protected:
    // The game's tables as it reads them without the services: the shipped sealed section.
    static void SetUpTestSuite()
    {
        // The base set-up goes first because the step after it already runs on s_Harness.
        GameRewardsStartup::SetUpTestSuite();
        // A fatal assertion inside the lambda leaves only the lambda. Empty text therefore stops
        // before LoadTables, and the path is printed with the failure.
        ASSERT_TRUE(s_Harness->Step([] {
            const std::string path = Cobblecart::PlatformServiceListener::LocalCopyPath(Manifest::Config::kTablesPath);
            const std::string text = Cobblecart::SealedFileReader(Manifest::Sections::kPassword).ReadVerified(path);
            ASSERT_FALSE(text.empty()) << path;
            Cobblecart::GameDataTable::LoadTables(text);
            // This entry is written by hand on top of the loaded tables. The test that reloads the
            // tables writes the same entry again, so the tests after it find the same data.
            Cobblecart::GameDataTable::SetValue(Texts::kDuplicateTable, std::string(Texts::kDuplicateKeyPrefix) + "RewardPartA", "25");
        }));
    }
    // The probes of the test wheel, in the order the test runs them.
    static Cobblecart::LootWheel* BuildTestWheel(std::vector<Cobblecart::LootWheelSegment*>& segments);
    // Needs a wheel that has not been spun and has had its Start, since both the free look and the
    // placed prizes are checked.
    static void ProbeFreeFirstSpinAndPrizes(Cobblecart::LootWheel* wheel);
    // Only picks and does not spin, so it leaves the spin count and the sectors' prizes as they
    // were for the probes after it.
    static void ProbePicksByWeight(Cobblecart::LootWheel* wheel, const std::vector<Cobblecart::LootWheelSegment*>& segments);
    static void PrepareTickSounds(SpinRig& rig);
    static void ProbeSpinnerArcs(Cobblecart::LootWheel* wheel, SpinRig& rig);
    static void PrepareSpinLabels(SpinRig& rig);
    // Must be the wheel's first spin. It spends one of the two sectors that can be drawn and
    // leaves the coins at 100.
    static void ProbeFreeSpin(Cobblecart::LootWheel* wheel, const std::vector<Cobblecart::LootWheelSegment*>& segments, SpinRig& rig);
    // Needs exactly one spin behind it, for the cost of 60, and 100 coins in hand. It leaves 40.
    static void ProbePaidSpin(Cobblecart::LootWheel* wheel, SpinRig& rig);
    // Runs last: besides its own checks it gives back what the Prepare probes changed, and
    // destroys the labels that the rig points to.
    static void ProbeTooFewCoins(Cobblecart::LootWheel* wheel, const std::vector<Cobblecart::LootWheelSegment*>& segments, SpinRig& rig);
};

// Gems (worth 40 in the shipped tables) on one segment, a power-up (worth 100) on another, and
// on the third a part of no worth, set by hand and never drawn.
Cobblecart::LootWheel* GamePrizeWheelStartup::BuildTestWheel(std::vector<Cobblecart::LootWheelSegment*>& segments)
{
    // The root is inactive while the parts are put together, so Awake runs only at the activation
    // near the end, when the wheel's fields and the segments' values are set. On an active root
    // each component would wake as it was added, with its fields still empty.
    ZizavEngine::GameObject* root = NewObject("PrizeWheel");
    root->SetActive(false);
    ZizavEngine::GameObject* disc = NewObject("Disc", root);
    struct Segment
    {
        // Types 1 and 6 get their prizes from the tables, gems and a power-up. The tests refer to
        // these segments by position: 0 is gems, 1 the power-up and 2 the part.
        int sectorType;
        // Displays are numbered from 1 and run against the order of the arrays: the array index is
        // 3 minus the display. Display 1 is entry 2 of the displays and anchors, and display 3 is
        // entry 0.
        int display;
    };
    // The third type is none of the table's: it keeps the prizes it was given.
    const Segment made[] = {{1, 1}, {6, 2}, {7, 3}};
    // Filled side by side with the anchors, so one index means the same place in both arrays.
    std::vector<ZizavEngine::GameObject*> displays;
    std::vector<ZizavEngine::Transform*> anchors;
    for (int i = 0; i < 3; ++i)
    {
        auto* segment = Cobblecart::AddComponentTo<Cobblecart::LootWheelSegment>(NewObject(("Segment" + std::to_string(i)).c_str(), disc));
        segment->sectorType = made[i].sectorType;
        // The first values add up to 5 + 5 + 0 = 10. That is the 10 in the spin cost, so changing
        // one of them changes the expected 60 and 70 as well.
        segment->firstValue = i == 2 ? 0 : 5;
        segment->displayIndex = made[i].display;
        // The centres stand at 0, 120 and 240 degrees, so the borders fall halfway between them,
        // at 60, 180 and 300. ProbeSpinnerArcs checks exactly these borders.
        segment->angle = 120.0f * static_cast<float>(i);
        segments.push_back(segment);
        ZizavEngine::GameObject* holder = NewObject(("Display" + std::to_string(i)).c_str(), root);
        // The shown child hangs under the display itself, while the highlight child hangs under
        // the display's holder, beside it.
        ZizavEngine::GameObject* display = NewObject("Prize", holder);
        NewObject(Texts::kWheelShownChild, display);
        NewObject(Texts::kWheelHighlightChild, holder);
        displays.push_back(display);
        ZizavEngine::GameObject* anchor = NewObject(("Anchor" + std::to_string(i)).c_str(), root);
        // A scale other than 1 tells world offsets from local ones. An amount moved by a local
        // 0.05 would stand 0.1 away in the world here and fail the position check.
        anchor->get_transform()->set_localScale(ZizavEngine::Vector3 {2.0f, 2.0f, 1.0f});
        // Each text child starts in the state opposite to the one expected: the first anchor's is
        // shown and must be hidden by the part, the third's is hidden and must be shown by the
        // gems. Neither check can pass unless the wheel has switched them.
        NewObject(Texts::kWheelAnchorTextChild, anchor)->SetActive(i == 0);
        anchors.push_back(anchor->get_transform());
    }
    auto* wheel = Cobblecart::AddComponentTo<Cobblecart::LootWheel>(root);
    wheel->wheelTransform = disc->get_transform();
    wheel->pointerTransform = NewObject("Pointer", root)->get_transform();
    wheel->segments = ArrayOf(segments);
    wheel->prizeDisplays = ArrayOf(displays);
    wheel->prizeAnchors = ArrayOf(anchors);
    wheel->spinButton = NewObject("SpinButton", root);
    // The text sits on the button's own object, so hiding the button hides its text too.
    wheel->spinButtonText = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(wheel->spinButton);
    wheel->freeSpinLabel = NewObject("FreeLabel", root);
    wheel->costLabel = NewObject("CostLabel", root);
    wheel->currencyIconPrefab = NewPrefab("WheelGem");
    // The order 7 is only a starting value that differs from the expected 0; it shows that the
    // wheel rewrites the order of the prizes it places. Here the renderer is on a child, while the
    // part below has it on its top object, so both depths are covered.
    Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(NewObject("Face", wheel->currencyIconPrefab))->set_sortingOrder(7);
    ZizavEngine::GameObject* part = NewPrefab("WheelPart");
    Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(part)->set_sortingOrder(7);
    wheel->amountTextPrefab = NewPrefab("WheelAmount");
    Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Digits", wheel->amountTextPrefab));
    // Only the root gets the layer. The placed gem, its amount and the part are each expected on
    // layer 5 later, so the wheel has to pass its own layer on to them.
    root->set_layer(5);
    root->SetActive(true);
    // Awake made the sectors; the set-up at Start keeps this one's prize.
    Cobblecart::LootWheelReward* partPrize = Cobblecart::LootWheelReward::Make(1, 0, 4);
    partPrize->m_part = part;
    // The sector exists only after the activation above, and Start comes with the next frames.
    // Filling it in the same step puts the prize in place before the wheel's set-up looks at the
    // sector.
    Cobblecart::LootWheelSector* partSector = segments[2]->get_Sector();
    partSector->rewards = plat::do2rur::NewArray<Cobblecart::LootWheelReward*>(1);
    (*partSector->rewards)[0] = partPrize;
    return wheel;
}

// The first spin is free; the prizes stand at their anchors; the spins after it cost more.
void GamePrizeWheelStartup::ProbeFreeFirstSpinAndPrizes(Cobblecart::LootWheel* wheel)
{
    // The first spin is free.
    EXPECT_EQ(0, wheel->get_SpinCost());
    // The look has three parts that must agree: the free text on the button, the free label shown
    // and the cost label hidden. After the first spin the two labels change places.
    EXPECT_TRUE(wheel->get_FreeLook());
    EXPECT_EQ(Texts::kWheelFreeText, Text(wheel->spinButtonText->get_text()));
    EXPECT_TRUE(wheel->freeSpinLabel->get_activeSelf());
    EXPECT_FALSE(wheel->costLabel->get_activeSelf());
    // The gems stand at display 1's anchor (the third) with their amount under its text child,
    // shown, moved 0.05 down and 0.1 forward in the world; the part at the first anchor hides
    // that anchor's text. Both are on the wheel's layer and the prizes' sorting layer.
    {
        // Display 1 is array entry 3 - 1 = 2.
        ZizavEngine::Transform* gemAnchor = (*wheel->prizeAnchors)[2];
        ZizavEngine::Transform* amountHolder = gemAnchor->Find(System::String::New(Texts::kWheelAnchorTextChild));
        ASSERT_NE(nullptr, amountHolder);
        EXPECT_TRUE(amountHolder->get_gameObject()->get_activeSelf());
        // Exactly one amount: the set-up placed the prize once and did not stack a second copy.
        ASSERT_EQ(1, amountHolder->get_childCount());
        ZizavEngine::Transform* amount = amountHolder->GetChild(0);
        const ZizavEngine::Vector3 moved = amount->get_position() - amountHolder->get_position();
        EXPECT_NEAR(0.0f, moved.x, 1e-5f);
        EXPECT_NEAR(-0.05f, moved.y, 1e-5f);
        EXPECT_NEAR(-0.1f, moved.z, 1e-5f);
        // The amount is scaled to a tenth in width while its depth stays at 1.
        EXPECT_FLOAT_EQ(0.1f, amount->get_localScale().x);
        EXPECT_FLOAT_EQ(1.0f, amount->get_localScale().z);
        auto* digits = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(amount->GetChild(0)->get_gameObject());
        ASSERT_NE(nullptr, digits);
        EXPECT_EQ("40", Text(digits->get_text()));
        EXPECT_EQ(5, amount->GetChild(0)->get_gameObject()->get_layer());
        // The gem is found as the child that is not the text holder, so the check does not depend
        // on the name given to the copy.
        ZizavEngine::GameObject* gem = nullptr;
        for (std::int32_t i = 0; i < gemAnchor->get_childCount(); ++i)
            if (gemAnchor->GetChild(i) != amountHolder)
                gem = gemAnchor->GetChild(i)->get_gameObject();
        ASSERT_NE(nullptr, gem);
        auto* face = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(gem->get_transform()->GetChild(0)->get_gameObject());
        ASSERT_NE(nullptr, face);
        EXPECT_EQ(Texts::kWheelPrizeSortingLayer, Text(face->get_sortingLayerName()));
        EXPECT_EQ(0, face->get_sortingOrder());
        EXPECT_EQ(5, gem->get_transform()->GetChild(0)->get_gameObject()->get_layer());
        ZizavEngine::Transform* partAnchor = (*wheel->prizeAnchors)[0];
        EXPECT_FALSE(partAnchor->Find(System::String::New(Texts::kWheelAnchorTextChild))->get_gameObject()->get_activeSelf());
        // The text child was made with the anchor and is child 0, so the part placed later is
        // child 1. With the count fixed at two, GetChild(1) can only be the part.
        ASSERT_EQ(2, partAnchor->get_childCount());
        auto* part = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(partAnchor->GetChild(1)->get_gameObject());
        ASSERT_NE(nullptr, part);
        EXPECT_EQ(Texts::kWheelPrizeSortingLayer, Text(part->get_sortingLayerName()));
        EXPECT_EQ(0, part->get_sortingOrder());
        EXPECT_EQ(5, part->get_gameObject()->get_layer());
    }
    // Spin 1 of segments summing 10 with A 100, B 0.5, C 1 costs 10 x round(6); spin 2 70.
    EXPECT_EQ(60, wheel->GetSpinCost(1));
    // The argument is the number of spins already made: after one spin the wheel asks 60, after
    // two 70. ProbeFreeSpin and ProbePaidSpin find the same two numbers through get_SpinCost.
    EXPECT_EQ(70, wheel->GetSpinCost(2));
}

// Picks follow the prizes' chances from the shipped tables: gems worth 40 five in seven, the
// power-up worth 100 two in seven, never the worthless part.
void GamePrizeWheelStartup::ProbePicksByWeight(Cobblecart::LootWheel* wheel, const std::vector<Cobblecart::LootWheelSegment*>& segments)
{
    // A pick that finds no segment is counted under the null key, so the last check can show that
    // each pick found one.
    std::map<Cobblecart::LootWheelSegment*, int> picks;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The fixed seed makes the 8000 picks the same in each run, so the tolerance below cannot
        // fail by chance on one run and pass on the next.
        ZizavEngine::Random::InitState(77);
        for (int i = 0; i < 8000; ++i)
            ++picks[wheel->PickSegment(0)];
    }));
    Cobblecart::LootWheelConfig* config = wheel->get_Config();
    ASSERT_TRUE(config->get_IsReady());
    EXPECT_EQ(Texts::kWheelTableRows[3].amount, Cobblecart::GameDataTable::GetString(Texts::kWheelAmountTable, Texts::kWheelSlotKeys[3], ""));
    EXPECT_FLOAT_EQ(config->ChanceOf(Cobblecart::LootWheelReward::Make(40, 1, 2)), segments[0]->get_weight());
    // Chance is inverse to worth, so the ratio is 100 / 40 = 2.5. The shares are then 2.5 / 3.5 =
    // 5/7 and 1 / 3.5 = 2/7, about 5714 and 2286 of the 8000 picks. The tolerance of 0.015 allows
    // 120 picks either way, roughly three standard deviations.
    EXPECT_FLOAT_EQ(2.5f, segments[0]->get_weight() / segments[1]->get_weight());
    // Read after all the picks, the first two weights still stand: picking alone spends no prize.
    // The part has had weight 0 all along.
    EXPECT_EQ(0.0f, segments[2]->get_weight());
    EXPECT_NEAR(5.0 / 7.0, picks[segments[0]] / 8000.0, 0.015);
    EXPECT_NEAR(2.0 / 7.0, picks[segments[1]] / 8000.0, 0.015);
    EXPECT_EQ(0, picks[segments[2]]);
    EXPECT_EQ(0, picks[nullptr]);
}

// 100 coins, and the catalogue's tick sound for the turning wheel.
void GamePrizeWheelStartup::PrepareTickSounds(SpinRig& rig)
{
    // A reference into the rig, not a copy, so what is assigned here reaches the later probes. The
    // other probes use the same form.
    Cobblecart::LevelCatalog*& catalog = rig.catalog;
    // The 100 coins carry all three spins: the first is free and leaves 100, the second costs 60
    // and leaves 40, and the third would cost 70 and is refused. Another amount breaks the
    // balances the later probes expect.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetCurrencyB(100); }));
    rig.gems = Cobblecart::GameProgress::GetCurrencyA();
    rig.powerUps = Cobblecart::GameProgress::GetCounterA();
    catalog = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, catalog);
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("WheelTick"));
        auto* source = plat::do2rur::As<ZizavEngine::AudioSource>(holder->AddComponent(Cobblecart::TypeOfClass<ZizavEngine::AudioSource>()));
        holder->SetActive(false);
        // With a single sound in the array there is no choice between sounds to account for.
        // ProbeFreeSpin then asks for more than five ticks during its spin.
        catalog->wheelTickSounds = plat::do2rur::NewArray<ZizavEngine::AudioSource*>(1);
        (*catalog->wheelTickSounds)[0] = source;
    }));
}

// The wheel ticks with the catalogue's sounds while it turns; its spinner's arcs.
void GamePrizeWheelStartup::ProbeSpinnerArcs(Cobblecart::LootWheel* wheel, SpinRig& rig)
{
    Cobblecart::WheelSpinner*& spinner = rig.spinner;
    // Assigned through the reference, so the rig keeps the spinner for the free spin.
    spinner = wheel->get_Spinner();
    ASSERT_NE(nullptr, spinner);
    // Segments at 0, 120 and 240 degrees own the arcs 300..60, 60..180 and 180..300.
    EXPECT_EQ(300.0f, spinner->FindArcStart(10.0f));
    // FindArcStart answers with the lower border of the arc that holds the angle: 100 lies in
    // 60..180 and gives 60. The arc of the first segment runs through 0, so 10 belongs to the arc
    // that starts at 300.
    EXPECT_EQ(60.0f, spinner->FindArcStart(100.0f));
    EXPECT_EQ(180.0f, spinner->FindArcStart(299.0f));
    // An angle exactly on a border is in neither neighbour's arc and gives 0. None of the three
    // arcs starts at 0, so here the answer cannot be mistaken for one.
    EXPECT_EQ(0.0f, spinner->FindArcStart(60.0f));
}

// The spins' stage: the purchase sound, the sound manager, the coin and gem labels, analytics
// on.
void GamePrizeWheelStartup::PrepareSpinLabels(SpinRig& rig)
{
    Cobblecart::LevelCatalog*& catalog = rig.catalog;
    Cobblecart::GameSoundManager*& sounds = rig.sounds;
    ZizavEngine::GameObject*& madeSounds = rig.madeSounds;
    Cobblecart::SavedValueLabelA*& coins = rig.coins;
    Cobblecart::SavedValueLabelB*& gemLabel = rig.gemLabel;
    ZizavEngine::TextMesh*& coinText = rig.coinText;
    ZizavEngine::TextMesh*& gemText = rig.gemText;
    bool& analytics = rig.analytics;
    ZizavEngine::GameObject*& reporterObject = rig.reporterObject;
    // Read before the step below switches analytics on; taken later, the old value would be lost.
    analytics = Cobblecart::GameConfig::get_AnalyticsEnabled();
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("WheelPurchase"));
        holder->SetActive(false);
        // The source sits on an inactive object and serves as the original for the copies. Its
        // object's name is what PurchaseSounds looks for.
        catalog->purchaseSound = Cobblecart::AddComponentTo<ZizavEngine::AudioSource>(holder);
        // The game's own manager is used when there is one. Only without it is a manager made and
        // remembered in the rig for the clean-up.
        sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
        if (sounds == nullptr)
        {
            madeSounds = NewObject("WheelSounds");
            sounds = Cobblecart::AddComponentTo<Cobblecart::GameSoundManager>(madeSounds);
        }
        // The label objects are inactive until each label component has its list of texts, and
        // wake together when the parent is switched on.
        ZizavEngine::GameObject* labels = NewObject("WheelLabels");
        labels->SetActive(false);
        coinText = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Coins", labels));
        coins = Cobblecart::AddComponentTo<Cobblecart::SavedValueLabelA>(coinText->get_gameObject());
        coins->labels = ArrayOf<ZizavEngine::TextMesh*>({coinText});
        gemText = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Gems", labels));
        gemLabel = Cobblecart::AddComponentTo<Cobblecart::SavedValueLabelB>(gemText->get_gameObject());
        gemLabel->labels = ArrayOf<ZizavEngine::TextMesh*>({gemText});
        labels->SetActive(true);
        // Switched on before the reporter is looked for, and before the spin whose event is to be
        // logged.
        Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = true;
    }));
    // The menu has no reporter of its own: one for this test.
    if (Cobblecart::AnalyticsReporter::GetEnabled() == nullptr)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            reporterObject = NewObject("WheelTestReporter");
            Cobblecart::AddComponentTo<Cobblecart::AnalyticsReporter>(reporterObject);
        }));
    }
    ASSERT_TRUE(s_Harness->Frames(1));
    // The spin is expected to refresh the current label instances. Were another label the
    // instance, the text checks in ProbeFreeSpin would watch a label that the wheel does not
    // write.
    ASSERT_EQ(coins, Cobblecart::SavedValueLabelA::get_Instance());
    ASSERT_EQ(gemLabel, Cobblecart::SavedValueLabelB::get_Instance());
}

// A free spin turns the wheel and grants the segment's prize when it stops.
// The spin refreshes the coin label, plays the purchase sound when it costs, and logs itself.
void GamePrizeWheelStartup::ProbeFreeSpin(Cobblecart::LootWheel* wheel, const std::vector<Cobblecart::LootWheelSegment*>& segments, SpinRig& rig)
{
    const std::int32_t gems = rig.gems;
    const std::int32_t powerUps = rig.powerUps;
    Cobblecart::WheelSpinner*& spinner = rig.spinner;
    Cobblecart::GameSoundManager*& sounds = rig.sounds;
    Cobblecart::SavedValueLabelA*& coins = rig.coins;
    Cobblecart::SavedValueLabelB*& gemLabel = rig.gemLabel;
    ZizavEngine::TextMesh*& coinText = rig.coinText;
    ZizavEngine::TextMesh*& gemText = rig.gemText;
    // The client's list is shared and may already hold spins, so the check is for one more event
    // and not for a total.
    const size_t eventsBefore = SpinEvents().size();
    int played = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The marker text shows who writes a label: the coin label must lose it on the spin, the
        // gem label only if gems are won.
        coinText->set_text(System::String::New("stale"));
        gemText->set_text(System::String::New("stale"));
        // Counted in the same step as the spin, so no frame passes between the two counts and only
        // Spin itself can change them.
        played = PurchaseSounds(sounds);
        wheel->Spin();
        // Free: no purchase sound.
        EXPECT_EQ(played, PurchaseSounds(sounds));
    }));
    // Checked straight after Spin, while the wheel still turns: the coin label is refreshed at the
    // start of a spin, not at its end.
    EXPECT_EQ(std::to_string(coins->GetValue()), Text(coinText->get_text()));
    const std::vector<plat::AnalyticsClient::Event> logged = SpinEvents();
    if (Cobblecart::AnalyticsReporter::GetEnabled() != nullptr)
    {
        ASSERT_EQ(eventsBefore + 1, logged.size());
        const std::map<std::string, std::string>& values = logged.back().parameters;
        ASSERT_TRUE(values.count(Texts::kWheelTargetKey));
        EXPECT_EQ(std::to_string(Cobblecart::RemoteTunedValue::get_Target()), values.at(Texts::kWheelTargetKey));
        ASSERT_TRUE(values.count("kind"));
        // The event is logged when the spin starts and already names the kind, so the prize is
        // settled before the wheel has moved. Gems and power-up are both accepted here; after the
        // stop the name is held against the prize that was really granted.
        EXPECT_TRUE(values.at("kind") == Texts::kWheelKindNames[1] || values.at("kind") == Texts::kWheelKindNames[2]) << values.at("kind");
    }
    else
        ADD_FAILURE() << "no analytics reporter in the booted game";
    EXPECT_TRUE(wheel->get_Spinning());
    EXPECT_TRUE(wheel->get_ButtonBusy());
    // Full speed, then the even approach, then braking: the step per physics step only falls.
    float largestStep = 0.0f;
    // Starts far above a real step, so that the first step measured does not count as a rise.
    float lastStep = 1e9f;
    bool stepRose = false;
    float largestFlap = 0.0f;
    // At 0.05 seconds a frame the limit is 30 seconds of game time. A wheel that does not stop
    // leaves the loop this way and fails at the check after it, instead of hanging the test.
    for (int frame = 0; frame < 600 && wheel->get_Spinning(); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1, 0.05));
        const float step = spinner->get_CurrentStep();
        // The small allowance keeps rounding in the even part of the spin from counting as a rise.
        stepRose = stepRose || step > lastStep + 1e-4f;
        lastStep = step;
        largestStep = std::max(largestStep, step);
        largestFlap = std::max(largestFlap, ZizavEngine::QuaternionMath::EulerAngles(wheel->pointerTransform->get_localRotation()).z);
    }
    ASSERT_FALSE(wheel->get_Spinning());
    EXPECT_FALSE(stepRose);
    EXPECT_FLOAT_EQ(30.0f, largestStep);
    // The loop ends only once the spin is over, so the last step read is the one that braked the
    // wheel to nothing or slightly past it.
    EXPECT_LE(lastStep, 0.0f);
    EXPECT_GT(spinner->get_TicksPlayed(), 5);
    // The pointer flapped at the sector edges and eases back to rest once the wheel stands.
    EXPECT_GT(largestFlap, 20.0f);
    // Euler angles are read from 0 to 360 here, so a small swing the other way would show up as
    // nearly 360. Staying at 80 or less therefore also shows that the pointer was only pushed to
    // one side.
    EXPECT_LE(largestFlap, 80.01f);
    // Ten frames of 0.05 give the pointer half a second to ease back.
    ASSERT_TRUE(s_Harness->Frames(10, 0.05));
    const float rest = ZizavEngine::QuaternionMath::EulerAngles(wheel->pointerTransform->get_localRotation()).z;
    // A rest slightly below 0 reads as just under 360, so both ends of the circle count as rest.
    EXPECT_TRUE(rest < 0.01f || rest > 359.99f) << rest;
    EXPECT_EQ(1, wheel->get_SpinCount());
    EXPECT_EQ(100, Cobblecart::GameProgress::GetCurrencyB());
    // The won prize is the table's: 40 gems, or one of the power-ups 1, 5, 2 and 3.
    Cobblecart::LootWheelReward* won = wheel->get_WonReward();
    ASSERT_NE(nullptr, won);
    // The balance decides which prize was won, and the checks below hold the type, event, display,
    // label and sector against it. A gem win adds exactly 40; a power-up leaves the gems as they
    // were.
    const bool gotGems = Cobblecart::GameProgress::GetCurrencyA() == gems + 40;
    EXPECT_EQ(gotGems ? 2 : 3, won->m_type);
    if (!gotGems)
    {
        EXPECT_TRUE(won->m_extra == 1 || won->m_extra == 5 || won->m_extra == 2 || won->m_extra == 3) << won->m_extra;
        // Only power-up number 2 is kept in the counter that the rig recorded; the other three
        // must leave that counter unchanged.
        EXPECT_EQ(powerUps + (won->m_extra == 2 ? 1 : 0), Cobblecart::GameProgress::GetCounterA());
    }
    // Its sector has handed out its only prize: it is drawn no more.
    EXPECT_EQ(0.0f, segments[gotGems ? 0 : 1]->get_weight());
    // Gems refresh the gem label; a power-up leaves it.
    EXPECT_EQ(gotGems ? std::to_string(gemLabel->GetValue()) : std::string("stale"), Text(gemText->get_text()));
    // The list was taken right after the spin began, so its last entry is this spin's event.
    if (!logged.empty())
    {
        EXPECT_EQ(Texts::kWheelKindNames[gotGems ? 1 : 2], logged.back().parameters.at("kind"));
    }
    // Segment 0 was built with display 1 and segment 1 with display 2.
    EXPECT_EQ(gotGems ? 1 : 2, wheel->get_LastDisplay());
    // It rests inside the arc of the segment it paid, at least 1.5 degrees from its edges.
    Cobblecart::LootWheelSector* paid = wheel->SectorOf(segments[gotGems ? 0 : 1]);
    ASSERT_NE(nullptr, paid);
    const float angle = spinner->GetAngle();
    EXPECT_TRUE(Cobblecart::WheelSpinner::ArcContains(paid->get_UpperAngle(), paid->get_LowerAngle(), angle)) << angle;
    // The remainder brings the difference into -180..180, so angles on both sides of 0 compare
    // correctly: 359.98 against a target of 0.01 differs by 359.97, which becomes -0.03 and
    // passes.
    EXPECT_NEAR(0.0f, std::remainder(angle - spinner->get_TargetAngle(), 360.0f), 0.05f);
    // The next spin costs 60, shown on the button.
    EXPECT_EQ(60, wheel->get_SpinCost());
    // The coins are still 100 here; the 60 is charged only by the next spin.
    EXPECT_EQ("Spin 60", Text(wheel->spinButtonText->get_text()));
    EXPECT_FALSE(wheel->freeSpinLabel->get_activeSelf());
    EXPECT_TRUE(wheel->costLabel->get_activeSelf());
}

// A paid spin: the purchase sound, what is left on the coin label, and the next cost.
void GamePrizeWheelStartup::ProbePaidSpin(Cobblecart::LootWheel* wheel, SpinRig& rig)
{
    Cobblecart::GameSoundManager*& sounds = rig.sounds;
    Cobblecart::SavedValueLabelA*& coins = rig.coins;
    ZizavEngine::TextMesh*& coinText = rig.coinText;
    int played = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        coinText->set_text(System::String::New("stale"));
        played = PurchaseSounds(sounds);
        wheel->Spin();
        // Paid: the purchase sound, and the coin label shows what is left.
        EXPECT_EQ(played + 1, PurchaseSounds(sounds));
    }));
    EXPECT_EQ(std::to_string(coins->GetValue()), Text(coinText->get_text()));
    // The free spin spent one of the two sectors that can be drawn and the part has weight 0, so
    // this spin lands on the other one. Which of them it is does not matter to the checks.
    for (int frame = 0; frame < 600 && wheel->get_Spinning(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.05));
    // 100 - 60 = 40 coins, and with two spins made the next cost is 70. The shortage that
    // ProbeTooFewCoins needs comes from these two numbers.
    EXPECT_EQ(40, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(70, wheel->get_SpinCost());
}

// Too few coins: the coin panel opens and the button goes; nothing is paid. Closing the
// panel brings the button back.
void GamePrizeWheelStartup::ProbeTooFewCoins(Cobblecart::LootWheel* wheel, const std::vector<Cobblecart::LootWheelSegment*>& segments, SpinRig& rig)
{
    Cobblecart::LevelCatalog*& catalog = rig.catalog;
    ZizavEngine::GameObject*& madeSounds = rig.madeSounds;
    Cobblecart::SavedValueLabelA*& coins = rig.coins;
    bool& analytics = rig.analytics;
    ZizavEngine::GameObject*& reporterObject = rig.reporterObject;
    Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    ASSERT_NE(nullptr, host);
    // The current screen's shop panel: a bare one here, the host given back its own afterwards.
    ZizavEngine::GameObject* hostPanel = host->panelObject;
    const ZizavEngine::Vector3 hostAt = host->get_transform()->get_position();
    Cobblecart::ShopPanel* panel = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* shop = NewObject("WheelTestShop");
        shop->SetActive(false);
        panel = Cobblecart::AddComponentTo<Cobblecart::ShopPanel>(shop);
        host->panelObject = shop;
    }));
    // The test's shop panel was made inactive, so closed is the state it has to return to.
    const bool panelWasOpen = false;
    ASSERT_TRUE(s_Harness->Step([&] { wheel->Spin(); }));
    EXPECT_FALSE(wheel->get_Spinning());
    // Spin refuses with 40 coins against a cost of 70: the wheel stays still, one panel request is
    // counted, the button goes and the 40 coins remain.
    EXPECT_EQ(1, wheel->get_PanelRequests());
    EXPECT_FALSE(wheel->spinButton->get_activeSelf());
    EXPECT_EQ(40, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { panel->Close(); }));
    // The button is looked at one frame after the panel has closed.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(panelWasOpen, panel->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(wheel->spinButton->get_activeSelf());
    // No prize left on any segment: the same.
    ASSERT_TRUE(s_Harness->Step([&] {
        // A sector hands out its rewards from the index in next, so next equal to the count means
        // that nothing is left in it.
        for (Cobblecart::LootWheelSegment* segment : segments)
            segment->get_Sector()->next = segment->get_Sector()->get_Count();
        // With 40 + 1000 = 1040 coins the cost of 70 is covered, so this refusal can only come
        // from the missing prizes. The balance after it must still be 1040.
        Cobblecart::GameProgress::AddToCounterF(1000);
        wheel->Spin();
    }));
    EXPECT_EQ(2, wheel->get_PanelRequests());
    EXPECT_EQ(1040, Cobblecart::GameProgress::GetCurrencyB());
    ASSERT_TRUE(s_Harness->Step([&] {
        // The panel is closed before it is destroyed, and the host gets its own panel back in the
        // same step, so it is not left pointing at a destroyed object in the next frame.
        panel->Close();
        ZizavEngine::Object::Destroy(panel->get_gameObject());
        host->panelObject = hostPanel;
        host->get_transform()->set_position(hostAt);
        if (reporterObject != nullptr)
            ZizavEngine::Object::Destroy(reporterObject);
        Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = analytics;
        catalog->purchaseSound = nullptr;
        // The parent of the coin label also holds the gem label and both texts, so this one call
        // removes all of them.
        ZizavEngine::Object::Destroy(coins->get_transform()->get_parent()->get_gameObject());
        if (madeSounds != nullptr)
            ZizavEngine::Object::Destroy(madeSounds);
    }));
    // Destroy takes effect at the end of a frame, so one frame is run to have the objects really
    // gone before the next test.
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GamePrizeWheelStartup, ThePrizeWheelPicksSegmentsByWeightChargesItsRisingCostAndGrantsItsPrizes)
{
    Cobblecart::LootWheel* wheel = nullptr;
    std::vector<Cobblecart::LootWheelSegment*> segments;
    ASSERT_TRUE(s_Harness->Step([&] { wheel = BuildTestWheel(segments); }));
    // Start runs in these frames. It does the wheel's set-up and places the prizes, which the
    // first probe reads.
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(wheel->IsReady());
    // A fatal assertion in a probe returns only from that probe. The wrapper turns it into a stop
    // of the whole test, so that later probes do not run on a half-made state. The order of the
    // calls is the order that the probes' balances depend on.
    ASSERT_NO_FATAL_FAILURE(ProbeFreeFirstSpinAndPrizes(wheel));
    ASSERT_NO_FATAL_FAILURE(ProbePicksByWeight(wheel, segments));
    SpinRig rig;
    ASSERT_NO_FATAL_FAILURE(PrepareTickSounds(rig));
    ASSERT_NO_FATAL_FAILURE(ProbeSpinnerArcs(wheel, rig));
    ASSERT_NO_FATAL_FAILURE(PrepareSpinLabels(rig));
    ASSERT_NO_FATAL_FAILURE(ProbeFreeSpin(wheel, segments, rig));
    ASSERT_NO_FATAL_FAILURE(ProbePaidSpin(wheel, rig));
    ASSERT_NO_FATAL_FAILURE(ProbeTooFewCoins(wheel, segments, rig));
}

TEST_F(GamePrizeWheelStartup, TheDataSetsPrizeWheelSpinsToRestInsideThePaidSectorWhileItsPointerFlaps)
{
    namespace R = Manifest::Rewards;
    Cobblecart::LootWheel* wheel = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(R::kPrizeWheelResource)));
        ASSERT_NE(nullptr, prefab);
        auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
        ASSERT_NE(nullptr, made);
        wheel = Cobblecart::GetComponentOf<Cobblecart::LootWheel>(made);
    }));
    // The assertions in the lambda end only the lambda. If the prefab did not load or carries no
    // wheel, the pointer is still null and the test stops here.
    ASSERT_NE(nullptr, wheel);
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(wheel->IsReady());
    ASSERT_EQ(R::kPrizeWheelSectors, wheel->segments->Length());
    Cobblecart::WheelSpinner* spinner = wheel->get_Spinner();
    ASSERT_NE(nullptr, spinner);
    // The drawn disc turns on its own body; its pointer hangs over the top.
    ASSERT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::Rigidbody>(wheel->wheelTransform->get_gameObject()));
    ASSERT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(wheel->wheelTransform->get_gameObject()));
    ASSERT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(wheel->pointerTransform->get_gameObject()));
    EXPECT_GT(wheel->pointerTransform->get_position().y, wheel->wheelTransform->get_position().y + R::kPrizeWheelRadius - 0.1f);
    // Three drawn displays, hidden, each with its skeleton (found while inactive) listened to;
    // the gem segments' prize stands drawn at the anchor of display 1 (the third).
    ASSERT_EQ(3, wheel->prizeDisplays->Length());
    for (std::int32_t i = 0; i < 3; ++i)
    {
        ZizavEngine::GameObject* display = (*wheel->prizeDisplays)[i];
        ZizavEngine::Transform* shown = display->get_transform()->Find(System::String::New(Texts::kWheelShownChild));
        ASSERT_NE(nullptr, shown);
        EXPECT_FALSE(shown->get_gameObject()->get_activeSelf());
        EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(shown->get_gameObject()));
        Cobblecart::SkeletonAnimation* skeleton = wheel->GetDisplaySkeleton(i);
        ASSERT_NE(nullptr, skeleton) << i;
        EXPECT_EQ(shown->get_gameObject(), skeleton->get_gameObject());
        // One handler for each skeleton: a second would present the same prize twice. The count is
        // also the starting point for the check after the wheel is destroyed.
        EXPECT_EQ(1, skeleton->get_EndHandlerCount());
    }
    ZizavEngine::Transform* gemAnchor = (*wheel->prizeAnchors)[2];
    // The gem prize is drawn once at this anchor, and no amount text or second copy stands beside
    // it.
    ASSERT_EQ(1, gemAnchor->get_childCount());
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(gemAnchor->GetChild(0)->get_gameObject()));
    EXPECT_EQ(0, (*wheel->prizeAnchors)[0]->get_childCount());

    for (int spin = 0; spin < 3; ++spin)
    {
        // The coins are filled up to 1000 for each spin, so the rising cost does not turn a spin
        // into a request for the coin panel.
        ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetCurrencyB(1000); }));
        const std::int32_t gems = Cobblecart::GameProgress::GetCurrencyA();
        ASSERT_TRUE(s_Harness->Step([&] {
            // The seeds 11, 12 and 13 give three different but repeatable spins.
            ZizavEngine::Random::InitState(11 + spin);
            wheel->Spin();
        }));
        ASSERT_TRUE(wheel->get_Spinning());
        float largestFlap = 0.0f;
        for (int frame = 0; frame < 600 && wheel->get_Spinning(); ++frame)
        {
            ASSERT_TRUE(s_Harness->Frames(1, 0.05));
            const float z = ZizavEngine::QuaternionMath::EulerAngles(wheel->pointerTransform->get_localRotation()).z;
            largestFlap = std::max(largestFlap, z);
        }
        ASSERT_FALSE(wheel->get_Spinning());
        EXPECT_GT(largestFlap, 20.0f);
        // The rest angle lies inside one sector's arc, and that sector's segment was paid.
        const float angle = spinner->GetAngle();
        // Stays -1 when the wheel rests on a border or outside each arc, which the assertion after
        // the loop reports with the angle.
        std::int32_t under = -1;
        for (std::int32_t i = 0; i < R::kPrizeWheelSectors; ++i)
        {
            Cobblecart::LootWheelSector* sector = wheel->SectorOf((*wheel->segments)[i]);
            if (Cobblecart::WheelSpinner::ArcContains(sector->get_UpperAngle(), sector->get_LowerAngle(), angle))
                under = i;
        }
        ASSERT_GE(under, 0) << angle;
        EXPECT_NEAR(0.0f, std::remainder(angle - spinner->get_TargetAngle(), 360.0f), 0.05f);
        // The segment is found from the resting angle alone and only then compared with what the
        // wheel says it paid. A wheel that stops on one sector and pays another fails here.
        Cobblecart::LootWheelSegment* paid = (*wheel->segments)[under];
        EXPECT_EQ(paid->displayIndex, wheel->get_LastDisplay());
        // The paid prize is the shipped table's for the segment's type, and its sector is spent.
        Cobblecart::LootWheelReward* won = wheel->get_WonReward();
        ASSERT_NE(nullptr, won);
        // Maps a segment's type, 0 to 6, to its slot in the table counted from 1, hence the minus
        // one at the lookup. Type 1 gives slot 4 and so row 3; type 6 gives slot 6 and so row 5. A
        // type above 6 would read past the array.
        static constexpr int kSlotOfType[7] = {7, 4, 5, 1, 2, 3, 6};
        EXPECT_EQ(std::stoi(R::kWheelTableRows[kSlotOfType[paid->sectorType] - 1].amount), won->m_amount) << under;
        // A spent sector has weight 0 and is not drawn again, so the three spins pay three
        // different segments of the same wheel.
        EXPECT_EQ(0.0f, paid->get_weight());
        // Only a prize of type 2 changes the gem balance; with another type it must stay exactly
        // as it was before the spin.
        EXPECT_EQ(gems + (won->m_type == 2 ? won->m_amount : 0), Cobblecart::GameProgress::GetCurrencyA()) << under;
        EXPECT_EQ(spin + 1, wheel->get_SpinCount());
        // The paid display shows and plays its prize animation; its end presents the prize once.
        Cobblecart::SkeletonAnimation* skeleton = wheel->GetDisplaySkeleton(3 - paid->displayIndex);
        EXPECT_TRUE(skeleton->get_gameObject()->get_activeSelf());
        EXPECT_EQ(R::kWheelPrizeShowAnimation, Text(skeleton->get_Current()));
        EXPECT_EQ(1, wheel->get_PrizeShownCount());
        // The earlier presentation and the step count are kept for comparison, because the wheel
        // lives through all three spins: a new prize must bring a new presentation object and
        // exactly one more step.
        Cobblecart::PrizePresentation* before = wheel->get_Presentation();
        const std::int32_t steps = wheel->get_PresentationSteps();
        // Half a second is enough for the show animation to end, which takes the count of shown
        // prizes back to 0 and creates the presentation. It has not stepped yet: that comes only
        // after the 0.6 seconds run further down.
        ASSERT_TRUE(s_Harness->Frames(10, 0.05));
        EXPECT_EQ(0, wheel->get_PrizeShownCount());
        Cobblecart::PrizePresentation* presented = wheel->get_Presentation();
        ASSERT_NE(nullptr, presented);
        EXPECT_NE(before, presented);
        EXPECT_EQ(won->m_amount, presented->amount);
        EXPECT_EQ(3, presented->displayIndex);
        // Only gems have a target to present at, the anchor they stand on. Other prizes carry
        // null.
        EXPECT_EQ(won->m_type == 2 ? gemAnchor->get_gameObject() : nullptr, presented->target) << under;
        EXPECT_FALSE(presented->stepped);
        EXPECT_EQ(steps, wheel->get_PresentationSteps());
        // Half a second on, the presentation steps.
        ASSERT_TRUE(s_Harness->Frames(12, 0.05));
        EXPECT_TRUE(presented->stepped);
        EXPECT_EQ(steps + 1, wheel->get_PresentationSteps());
        // The display is hidden again, so that in the next round a visible display can only be the
        // work of that round's spin.
        ASSERT_TRUE(s_Harness->Step([&] { wheel->ShowPrizeDisplay(paid->displayIndex, false); }));
    }
    // Gone, the wheel leaves no handler on the displays' skeletons.
    Cobblecart::SkeletonAnimation* kept = wheel->GetDisplaySkeleton(0);
    // Only the wheel component is destroyed, not its object. The displays and their skeletons live
    // on, so the handler count can still be read; the whole tree goes afterwards through its root.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(wheel); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, kept->get_EndHandlerCount());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(kept->get_transform()->get_root()->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// Counts the closings across the whole reveal test, which sets it to 0 first and expects 1, 2 and
// 3 after its three shows.
int s_RevealClosed = 0;
void OnRevealClosed(System::Object*)
{
    ++s_RevealClosed;
}

std::vector<std::string> CountTexts(ZizavEngine::GameObject* frame)
{
    std::vector<std::string> texts;
    // The label is used without a check, so pass only a frame that has one. In the reveal test
    // that is kind 3's frame.
    ZizavEngine::Transform* label = frame->get_transform()->Find(System::String::New(Cobblecart::RewardReveal::kCountLabelName));
    // The search includes inactive objects, so hidden texts are returned as well.
    plat::do2rur::Array<ZizavEngine::Component*>* meshes = label->get_gameObject()->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::TextMesh>(), true);
    for (std::int32_t i = 0; meshes != nullptr && i < meshes->Length(); ++i)
        texts.push_back(Text(plat::do2rur::As<ZizavEngine::TextMesh>((*meshes)[i])->get_text()));
    return texts;
}

TEST_F(GamePrizeWheelStartup, TheRewardRevealShowsTheRewardInItsFrameFiresItsCuesAndClosesOnceOnEscape)
{
    // A reveal pop-up made in the scene: four frames (kind 3's with a badge and a two-mesh count
    // label), a crate with a skeleton and a renderer, a reveal skeleton whose animation cues both
    // sparkles, and a burst.
    auto makeRewardReveal = [] {
        // The lambda returns a value, and a fatal assertion may only be used in a function
        // returning void. It therefore uses EXPECT, and the caller stops on a null result.
        Cobblecart::RewardReveal* reveal = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            auto effectPrefab = [](const char* name) {
                ZizavEngine::GameObject* prefab = GameRewardsStartup::NewPrefab(name);
                Cobblecart::AddComponentTo<ZizavEngine::ParticleSystem>(prefab);
                return prefab;
            };
            ZizavEngine::GameObject* root = GameRewardsStartup::NewObject("RewardReveal");
            // Inactive until Show: the pop-up's fields are filled in after the component is added,
            // and Show is expected to make the object active itself.
            root->SetActive(false);
            ZizavEngine::GameObject* container = GameRewardsStartup::NewObject(Cobblecart::RewardReveal::kContainerName, root);
            auto* crate = Cobblecart::AddComponentTo<Cobblecart::SkeletonAnimation>(container);
            crate->animationNames = GameRewardsStartup::Names({"open"});
            crate->animationSeconds = GameRewardsStartup::ArrayOf<float>({0.4f});
            Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(GameRewardsStartup::NewObject("Lid", container));
            ZizavEngine::GameObject* revealObject = GameRewardsStartup::NewObject("Reveal", root);
            auto* skeleton = Cobblecart::AddComponentTo<Cobblecart::SkeletonAnimation>(revealObject);
            skeleton->animationNames = GameRewardsStartup::Names({"reveal"});
            skeleton->animationSeconds = GameRewardsStartup::ArrayOf<float>({0.5f});
            // The three event arrays belong together by index: both events sit on "reveal", the
            // left sparkle at 0.1 and the right at 0.3 of its 0.5 seconds. With frames of 0.05
            // seconds there are a few frames in which only the left one plays, which is what
            // leftBeforeRight catches.
            skeleton->eventAnimations = GameRewardsStartup::Names({"reveal", "reveal"});
            skeleton->eventNames = GameRewardsStartup::Names({Cobblecart::RewardReveal::kSparkleLeftEvent, Cobblecart::RewardReveal::kSparkleRightEvent});
            skeleton->eventTimes = GameRewardsStartup::ArrayOf<float>({0.1f, 0.3f});
            std::vector<ZizavEngine::GameObject*> frames;
            for (int kind = 0; kind < 4; ++kind)
                frames.push_back(GameRewardsStartup::NewPrefab(("Frame" + std::to_string(kind)).c_str()));
            GameRewardsStartup::NewObject(Cobblecart::RewardReveal::kBadgeName, frames[3]);
            ZizavEngine::GameObject* label = GameRewardsStartup::NewObject(Cobblecart::RewardReveal::kCountLabelName, frames[3]);
            // With two meshes under the label, a count written only to the first would be noticed:
            // the test expects "12" twice.
            Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(GameRewardsStartup::NewObject("Count", label));
            Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(GameRewardsStartup::NewObject("Shadow", label));
            reveal = Cobblecart::AddComponentTo<Cobblecart::RewardReveal>(root);
            reveal->itemParent = GameRewardsStartup::NewObject("Items", root)->get_transform();
            reveal->openClip = System::String::New("open");
            reveal->revealClip = System::String::New("reveal");
            reveal->revealSkeleton = skeleton;
            reveal->framePrefabs = GameRewardsStartup::ArrayOf(frames);
            reveal->burstPrefab = effectPrefab("Burst");
            reveal->sparklePrefab = effectPrefab("Sparkle");
        }));
        return reveal;
    };
    Cobblecart::RewardReveal* reveal = makeRewardReveal();
    ASSERT_NE(nullptr, reveal);
    s_RevealClosed = 0;
    ZizavEngine::GameObject* model = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        model = GameRewardsStartup::NewObject("Model");
        // The count is 12 and not 1, because a count of one hides the badge and the label that are
        // checked here.
        reveal->Show(false, 12, model, 3, reveal, &OnRevealClosed);
    }));
    // Shown without the crate: no opening; the model sits in kind 3's frame with its count.
    ASSERT_TRUE(reveal->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(reveal->get_Container()->get_activeSelf());
    EXPECT_EQ(0, reveal->get_OpeningsStarted());
    ZizavEngine::GameObject* frame = reveal->get_ShownItem();
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(reveal->itemParent, frame->get_transform()->get_parent());
    EXPECT_EQ(frame->get_transform(), model->get_transform()->get_parent());
    // The model is set a little in front of its frame, at -0.1 in the frame's own space.
    EXPECT_FLOAT_EQ(-0.1f, model->get_transform()->get_localPosition().z);
    EXPECT_EQ((std::vector<std::string> {"12", "12"}), CountTexts(frame));
    EXPECT_TRUE(frame->get_transform()->Find(System::String::New(Cobblecart::RewardReveal::kBadgeName))->get_gameObject()->get_activeSelf());
    // It blocks the input behind it.
    EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(reveal));
    ASSERT_NE(nullptr, reveal->get_Burst());
    ASSERT_NE(nullptr, reveal->get_SparkleLeft());
    ASSERT_NE(nullptr, reveal->get_SparkleRight());
    // The effects exist as soon as the pop-up is shown but wait: the sparkles for their cues, the
    // burst for the end of the reveal.
    EXPECT_FALSE(reveal->get_Burst()->get_isPlaying());

    // The reveal's cues play the sparkles; its end bursts at the reward, which then runs out.
    bool leftBeforeRight = false;
    for (int frameIndex = 0; frameIndex < 400 && !reveal->get_RevealDone(); ++frameIndex)
    {
        ASSERT_TRUE(s_Harness->Frames(1, 0.05));
        if (reveal->get_SparkleLeft()->get_isPlaying() && !reveal->get_SparkleRight()->get_isPlaying())
            leftBeforeRight = true;
        // When the burst plays the right sparkle must already be playing, which fixes the order
        // left, right, burst.
        if (reveal->get_Burst()->get_isPlaying())
        {
            EXPECT_TRUE(reveal->get_SparkleRight()->get_isPlaying());
        }
    }
    EXPECT_TRUE(leftBeforeRight);
    EXPECT_TRUE(reveal->get_SparkleRight()->get_isPlaying());
    ASSERT_TRUE(reveal->get_RevealDone());
    // The end of the reveal is not the end of the pop-up: the callback waits until the player
    // closes it.
    EXPECT_EQ(0, s_RevealClosed);

    // Escape closes it and runs the callback once; the frame goes; a second escape does nothing.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::RaiseKeyPressed(27); }));
    EXPECT_FALSE(reveal->get_gameObject()->get_activeSelf());
    EXPECT_EQ(1, s_RevealClosed);
    EXPECT_EQ(nullptr, reveal->get_ShownItem());
    EXPECT_FALSE(Cobblecart::InputBlocker::IsTop(reveal));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The second escape and the direct Close both reach a pop-up that is already closed.
        // Neither may run the callback again, so the count stays 1.
        Cobblecart::InputBlocker::RaiseKeyPressed(27);
        reveal->Close();
    }));
    EXPECT_EQ(1, s_RevealClosed);

    // From the crate: it opens with its renderers off for the first frame; a count of one hides
    // the badge and the count label.
    ASSERT_TRUE(s_Harness->Step([&] { reveal->Show(true, 1, GameRewardsStartup::NewObject("Model2"), 3, reveal, &OnRevealClosed); }));
    EXPECT_TRUE(reveal->get_Container()->get_activeSelf());
    EXPECT_EQ(1, reveal->get_OpeningsStarted());
    auto* crate = Cobblecart::GetComponentOf<Cobblecart::SkeletonAnimation>(reveal->get_Container());
    auto* lid = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(reveal->get_Container()->get_transform()->Find(System::String::New("Lid"))->get_gameObject());
    EXPECT_EQ("open", Text(crate->get_Current()));
    EXPECT_FALSE(lid->get_enabled());
    // The renderers were off when Show returned; two frames later they must be on again.
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(lid->get_enabled());
    frame = reveal->get_ShownItem();
    ASSERT_NE(nullptr, frame);
    EXPECT_FALSE(frame->get_transform()->Find(System::String::New(Cobblecart::RewardReveal::kBadgeName))->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(frame->get_transform()->Find(System::String::New(Cobblecart::RewardReveal::kCountLabelName))->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { reveal->Close(); }));
    EXPECT_EQ(2, s_RevealClosed);
    EXPECT_FALSE(reveal->get_Container()->get_activeSelf());
    // Closing clears the crate's animation and hides the crate, so nothing of this opening is
    // carried into the next show.
    EXPECT_EQ(nullptr, crate->get_Current());

    // A kind without a frame shows no item and still closes cleanly.
    ASSERT_TRUE(s_Harness->Step([&] { reveal->Show(false, 1, nullptr, 7, reveal, &OnRevealClosed); }));
    EXPECT_EQ(nullptr, reveal->get_ShownItem());
    ASSERT_TRUE(s_Harness->Step([&] { reveal->Close(); }));
    EXPECT_EQ(3, s_RevealClosed);
}

std::vector<std::int32_t> s_WheelDialogCodes;
void OnWheelDialogCode(System::Object*, const Cobblecart::GameCommandEvent& event)
{
    // Other commands travel through the same event, so only the dialog's two codes are kept. The
    // expected sequences of 45 for opened and 46 for closed would otherwise depend on the rest of
    // the game.
    if (event.command == Cobblecart::PrizeWheelDialog::kOpenedCode || event.command == Cobblecart::PrizeWheelDialog::kClosedCode)
        s_WheelDialogCodes.push_back(event.command);
}

TEST_F(GamePrizeWheelStartup, ThePrizeWheelDialogOpensInFrontOfTheCameraQuietsTheSecondSlotStaysTheOnlyOneAndRestoresItsLooks)
{
    // A dialog with its state and label pairs; the label group holds two texts and two renderers
    // (one of each inactive).
    auto makeDialog = [](const char* name) {
        Cobblecart::PrizeWheelDialog* dialog = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            ZizavEngine::GameObject* root = NewObject(name);
            root->SetActive(false);
            ZizavEngine::GameObject* labels = NewObject("Labels", root);
            dialog = Cobblecart::AddComponentTo<Cobblecart::PrizeWheelDialog>(root);
            dialog->stateOn = NewObject("StateOn", root);
            dialog->stateOff = NewObject("StateOff", root);
            dialog->labelOn = NewObject("LabelOn", labels);
            dialog->labelOff = NewObject("LabelOff", labels);
            Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Text", dialog->labelOn));
            Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Text", dialog->labelOff));
            ZizavEngine::Shader* shader = ZizavEngine::Shader::Find(System::String::New(Manifest::Shaders::kSprite));
            for (const char* part : {"Frame", "Glow"})
            {
                ZizavEngine::GameObject* holder = NewObject(part, labels);
                auto* renderer = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(holder);
                // Each renderer gets a material of its own. With one shared material the restore
                // check could not tell whether each renderer got its own back.
                renderer->set_sharedMaterials(ArrayOf<ZizavEngine::Material*>({plat::do2rur::New<ZizavEngine::Material>(shader)}));
                // "Glow" is left inactive, to show that recording and restoring also reach
                // inactive renderers.
                holder->SetActive(std::string(part) == "Frame");
            }
        }));
        return dialog;
    };
    s_WheelDialogCodes.clear();
    // The listener is a plain function with no target. The same pair of arguments removes it at
    // the end, so that later tests' commands do not reach it.
    Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::AddListener(nullptr, &OnWheelDialogCode);
    Cobblecart::SlotPanel* panel = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { panel = Cobblecart::SlotPanel::get_Instance(); }));
    ASSERT_NE(nullptr, panel);
    // The slot, index 1, is shown before the dialog opens; otherwise there would be nothing to
    // quiet and nothing to give back.
    ASSERT_TRUE(s_Harness->Step([&] { panel->SetSlotState(1, true, true); }));

    Cobblecart::PrizeWheelDialog* dialog = makeDialog("WheelDialog");
    ASSERT_NE(nullptr, dialog);
    EXPECT_FALSE(Cobblecart::PrizeWheelDialog::get_IsOpen());
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Open(); }));
    ASSERT_TRUE(Cobblecart::PrizeWheelDialog::get_IsOpen());
    EXPECT_EQ(dialog, Cobblecart::PrizeWheelDialog::get_Instance());
    // Six units in front of the GUI camera.
    ZizavEngine::Transform* view = Cobblecart::CachedBehaviour::get_taggedCamera()->get_transform();
    // The distance is turned by the camera's rotation before it is added to its position, so the
    // expected place is right for a turned camera too.
    const ZizavEngine::Vector3 ahead = ZizavEngine::QuaternionMath::Rotate(view->get_rotation(), ZizavEngine::Vector3 {0.0f, 0.0f, 6.0f});
    const ZizavEngine::Vector3 at = dialog->get_transform()->get_position();
    EXPECT_NEAR(view->get_position().x + ahead.x, at.x, 1e-4f);
    EXPECT_NEAR(view->get_position().y + ahead.y, at.y, 1e-4f);
    EXPECT_NEAR(view->get_position().z + ahead.z, at.z, 1e-4f);
    // The second slot is quiet while it is open.
    EXPECT_FALSE(panel->GetSlotShown(1));
    EXPECT_EQ((std::vector<std::int32_t> {45}), s_WheelDialogCodes);

    // The pairs switch in opposition; both states hide together.
    ASSERT_TRUE(s_Harness->Step([&] {
        dialog->SetState(true);
        dialog->SetLabel(false);
    }));
    EXPECT_TRUE(dialog->get_StateShown());
    EXPECT_FALSE(dialog->stateOff->get_activeSelf());
    EXPECT_FALSE(dialog->get_LabelShown());
    EXPECT_TRUE(dialog->labelOff->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { dialog->HideState(true); }));
    EXPECT_FALSE(dialog->stateOn->get_activeSelf());
    EXPECT_FALSE(dialog->stateOff->get_activeSelf());
    // Taking the hiding back shows both states together; it does not return to the single one that
    // SetState(true) had left.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->HideState(false); }));
    EXPECT_TRUE(dialog->get_BothStatesShown());
    // Every text of the label group gets the text, the inactive one too.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->SetText(System::String::New("Spin 40")); }));
    for (ZizavEngine::GameObject* label : {dialog->labelOn, dialog->labelOff})
        EXPECT_EQ("Spin 40", Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(label->get_transform()->Find(System::String::New("Text"))->get_gameObject())->get_text()));

    // A second dialog (the scene loaded again) removes itself; the first stays.
    Cobblecart::PrizeWheelDialog* second = makeDialog("WheelDialogAgain");
    // The object is remembered before it is activated, because the second dialog destroys itself
    // and can then no longer be asked for it.
    ZizavEngine::GameObject* secondObject = second->get_gameObject();
    ASSERT_TRUE(s_Harness->Step([&] { secondObject->SetActive(true); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::IsAlive(secondObject));
    EXPECT_EQ(dialog, Cobblecart::PrizeWheelDialog::get_Instance());

    // Looks changed by any code come back on the restore request, the inactive renderer's too.
    std::vector<ZizavEngine::Renderer*> renderers;
    std::vector<ZizavEngine::Material*> recorded;
    // The dialog is reached through its label pair here, and the pair's common parent holds the
    // two renderers.
    ZizavEngine::Transform* labels = dialog->labelOn->get_transform()->get_parent();
    for (const char* part : {"Frame", "Glow"})
    {
        renderers.push_back(Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(labels->Find(System::String::New(part))->get_gameObject()));
        recorded.push_back(renderers.back()->get_sharedMaterial());
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        // One stray material goes on both renderers. The restore has to give each its own back,
        // not just some earlier material to both.
        ZizavEngine::Material* stray = plat::do2rur::New<ZizavEngine::Material>(recorded[0]);
        for (ZizavEngine::Renderer* renderer : renderers)
            renderer->set_sharedMaterials(ArrayOf<ZizavEngine::Material*>({stray}));
    }));
    // Shows that the change really took hold; without it the checks after the restore could pass
    // with nothing restored.
    EXPECT_NE(recorded[1], renderers[1]->get_sharedMaterial());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::RestoreLooksEvent>::Send(Cobblecart::RestoreLooksEvent {}); }));
    EXPECT_EQ(recorded[0], renderers[0]->get_sharedMaterial());
    EXPECT_EQ(recorded[1], renderers[1]->get_sharedMaterial());

    // Closing gives the slot back; opened while the slot is hidden, it leaves the slot alone.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::PrizeWheelDialog::OnCloseButton(dialog); }));
    EXPECT_FALSE(Cobblecart::PrizeWheelDialog::get_IsOpen());
    EXPECT_TRUE(panel->GetSlotShown(1));
    // The slot is hidden before the dialog opens this time. Closing must bring back the state
    // found at opening, not simply show the slot.
    ASSERT_TRUE(s_Harness->Step([&] { panel->SetSlotState(1, false, false); }));
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Open(); }));
    EXPECT_FALSE(panel->GetSlotShown(1));
    EXPECT_FALSE(panel->GetSlotActive(1));
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Close(); }));
    EXPECT_FALSE(panel->GetSlotShown(1));
    EXPECT_FALSE(panel->GetSlotActive(1));
    // Two openings and two closings, each reported once and in order. The second dialog, which
    // removed itself, has added no code.
    EXPECT_EQ((std::vector<std::int32_t> {45, 46, 45, 46}), s_WheelDialogCodes);
    Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::RemoveListener(nullptr, &OnWheelDialogCode);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(dialog->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(nullptr, Cobblecart::PrizeWheelDialog::get_Instance());
}

TEST_F(GamePrizeWheelStartup, TheDataSetsWheelDialogFramesItsWheelCheersAPrizeRevealsItInItsDrawnFrameAndGoesOn)
{
    namespace R = Manifest::Rewards;
    Cobblecart::PrizeWheelDialog* dialog = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(R::kPrizeWheelDialogResource)));
        ASSERT_NE(nullptr, prefab);
        auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
        dialog = Cobblecart::GetComponentOf<Cobblecart::PrizeWheelDialog>(made);
    }));
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_EQ(dialog, Cobblecart::PrizeWheelDialog::get_Instance());
    Cobblecart::LootWheel* wheel = dialog->wheel;
    ASSERT_NE(nullptr, wheel);
    ASSERT_NE(nullptr, wheel->revealPopup);
    EXPECT_EQ(dialog, wheel->wheelDialog);
    ASSERT_NE(nullptr, wheel->prizeSkeleton);
    // Drawn: the plate, both ribbons, the figure and a frame per reward kind; the labels in the font.
    const auto drawn = [](ZizavEngine::GameObject* object) {
        auto* renderer = IsAlive(object) ? Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(object) : nullptr;
        return renderer != nullptr && renderer->get_sprite() != nullptr;
    };
    ZizavEngine::Transform* root = dialog->get_transform();
    EXPECT_TRUE(drawn(root->Find(System::String::New(R::kWheelDialogPlate))->get_gameObject()));
    EXPECT_TRUE(drawn(dialog->stateOn));
    EXPECT_TRUE(drawn(dialog->stateOff));
    EXPECT_TRUE(drawn(wheel->prizeSkeleton->get_gameObject()));
    ASSERT_NE(nullptr, wheel->revealPopup->framePrefabs);
    // The array is indexed by reward kind, 0 to 3, so the count and the order of the frames both
    // matter; the loop below checks each name against its kind.
    ASSERT_EQ(4, wheel->revealPopup->framePrefabs->Length());
    for (int kind = 0; kind < 4; ++kind)
    {
        ZizavEngine::GameObject* frame = (*wheel->revealPopup->framePrefabs)[kind];
        EXPECT_TRUE(drawn(frame)) << kind;
        EXPECT_EQ(R::kWheelRevealFrames[kind], Text(frame->get_name()));
        // The frames are originals for copies and stay inactive; what the reveal shows later is
        // its own item.
        EXPECT_FALSE(frame->get_activeSelf());
    }
    EXPECT_EQ(R::kWheelDialogLabelOnText, Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(dialog->labelOn)->get_text()));
    EXPECT_EQ(R::kWheelDialogLabelOffText, Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(dialog->labelOff)->get_text()));
    EXPECT_FALSE(wheel->revealPopup->get_gameObject()->get_activeSelf());

    // Opened, the wheel is ready; a spin cheers, then reveals the prize in its kind's frame.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Open(); }));
    ASSERT_TRUE(wheel->IsReady());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetCurrencyB(1000);
        ZizavEngine::Random::InitState(5);
        wheel->Spin();
    }));
    ASSERT_TRUE(wheel->get_Spinning());
    for (int frame = 0; frame < 600 && wheel->get_Spinning(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.05));
    ASSERT_FALSE(wheel->get_Spinning());
    // The cheer is already playing when the wheel has just stopped. The reveal comes later, so it
    // is checked only after the frames below.
    EXPECT_EQ(R::kWheelCheerAnimation, Text(wheel->prizeSkeleton->get_Current()));
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_EQ(1, wheel->get_RevealsShown());
    ASSERT_TRUE(wheel->revealPopup->get_gameObject()->get_activeSelf());
    ZizavEngine::GameObject* shown = wheel->revealPopup->get_ShownItem();
    ASSERT_NE(nullptr, shown);
    EXPECT_TRUE(drawn(shown));
    // The shown copy's name is only searched for the word "Frame", as a copy need not carry
    // exactly the name of its original.
    EXPECT_NE(std::string::npos, Text(shown->get_name()).find("Frame")) << Text(shown->get_name());
    EXPECT_TRUE(dialog->get_StateShown());
    ASSERT_TRUE(s_Harness->Step([&] { wheel->revealPopup->Close(); }));
    // Closing the reveal is what frees the spin button; until then the wheel is still busy with
    // this prize.
    EXPECT_FALSE(wheel->get_ButtonBusy());
    ASSERT_TRUE(s_Harness->Step([&] {
        dialog->Close();
        ZizavEngine::Object::Destroy(dialog->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GamePrizeWheelStartup, AfterASpinThePrizeAnimationPlaysThenTheRewardIsRevealedAndTheWheelGoesOnOnceTheRevealCloses)
{
    namespace R = Manifest::Rewards;
    Cobblecart::LootWheel* wheel = nullptr;
    Cobblecart::RewardReveal* reveal = nullptr;
    Cobblecart::PrizeWheelDialog* dialog = nullptr;
    Cobblecart::SkeletonAnimation* prizeSkeleton = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The data set's wheel, with a reveal popup (a frame per kind), the wheel's dialog and the
        // skeleton of its prize animation.
        auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(R::kPrizeWheelResource)));
        ASSERT_NE(nullptr, prefab);
        auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
        wheel = Cobblecart::GetComponentOf<Cobblecart::LootWheel>(made);
        ASSERT_NE(nullptr, wheel);
        // A bare reveal with no crate, skeleton or effects: this test is about the order of the
        // wheel's steps, and the reveal's own parts have a test of their own.
        ZizavEngine::GameObject* revealRoot = NewObject("WheelReveal");
        revealRoot->SetActive(false);
        std::vector<ZizavEngine::GameObject*> frames;
        for (int kind = 0; kind < 4; ++kind)
            frames.push_back(NewPrefab(("WheelFrame" + std::to_string(kind)).c_str()));
        reveal = Cobblecart::AddComponentTo<Cobblecart::RewardReveal>(revealRoot);
        reveal->itemParent = NewObject("Items", revealRoot)->get_transform();
        reveal->framePrefabs = ArrayOf(frames);
        ZizavEngine::GameObject* dialogRoot = NewObject("WheelFlowDialog");
        dialogRoot->SetActive(false);
        ZizavEngine::GameObject* labels = NewObject("Labels", dialogRoot);
        dialog = Cobblecart::AddComponentTo<Cobblecart::PrizeWheelDialog>(dialogRoot);
        dialog->stateOn = NewObject("StateOn", dialogRoot);
        dialog->stateOff = NewObject("StateOff", dialogRoot);
        dialog->labelOn = NewObject("LabelOn", labels);
        dialog->labelOff = NewObject("LabelOff", labels);
        dialogRoot->SetActive(true);
        // State and label start switched off, so finding them on after a spin shows that the wheel
        // switched them.
        dialog->SetState(false);
        dialog->SetLabel(false);
        prizeSkeleton = Cobblecart::AddComponentTo<Cobblecart::SkeletonAnimation>(NewObject("PrizeFigure", made));
        prizeSkeleton->animationNames = Names({"cheer"});
        prizeSkeleton->animationSeconds = ArrayOf<float>({0.6f});
        // The name must be one of the skeleton's animation names, here its only one, which lasts
        // 0.6 seconds.
        wheel->prizeAnimation = System::String::New("cheer");
        wheel->prizeSkeleton = prizeSkeleton;
        wheel->revealPopup = reveal;
        wheel->wheelDialog = dialog;
        // Two allowed spins reach both sides of the limit in two rounds: after the first 1 < 2
        // holds and the label shows, after the second 2 < 2 does not and it stays off. This limit
        // counts only when the setting checked in the loop has its fixed value; otherwise
        // GetAllowedSpins gives the number.
        wheel->spinLimit = 2;
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(wheel->IsReady());

    for (int spin = 0; spin < 2; ++spin)
    {
        SCOPED_TRACE(spin);
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameProgress::SetCurrencyB(1000);
            ZizavEngine::Random::InitState(21 + spin);
            wheel->Spin();
        }));
        ASSERT_TRUE(wheel->get_Spinning());
        for (int frame = 0; frame < 600 && wheel->get_Spinning(); ++frame)
            ASSERT_TRUE(s_Harness->Frames(1, 0.05));
        ASSERT_FALSE(wheel->get_Spinning());
        // Stopped: the prize animation plays first; the reveal waits its step and the button waits.
        EXPECT_EQ("cheer", Text(prizeSkeleton->get_Current()));
        EXPECT_TRUE(wheel->get_RevealPending());
        // The button stays busy from the spin until the reveal is closed, so the player cannot
        // start another spin between the stop and the reveal.
        EXPECT_TRUE(wheel->get_ButtonBusy());
        EXPECT_FALSE(reveal->get_gameObject()->get_activeSelf());
        EXPECT_EQ(spin, wheel->get_RevealsShown());
        ASSERT_TRUE(s_Harness->Frames(30));
        // Then the won reward in its frame, the dialog's state on, and the label while spins remain.
        EXPECT_EQ(spin + 1, wheel->get_RevealsShown());
        EXPECT_FALSE(wheel->get_RevealPending());
        EXPECT_TRUE(reveal->get_gameObject()->get_activeSelf());
        ASSERT_NE(nullptr, reveal->get_ShownItem());
        EXPECT_TRUE(dialog->get_StateShown());
        const std::int32_t limit = Cobblecart::GameConfig::get_Text2IsFixedValue() ? wheel->spinLimit : wheel->GetAllowedSpins();
        EXPECT_EQ(wheel->get_SpinCount() < limit, dialog->get_LabelShown());
        EXPECT_EQ(wheel->GetSpinCost(wheel->get_SpinCount()), wheel->get_SpinCost());
        EXPECT_TRUE(wheel->get_ButtonBusy());
        // Closed, the flow goes on: the wheel can be spun again.
        ASSERT_TRUE(s_Harness->Step([&] {
            // The state is switched off by hand after the close, so the next round has to switch
            // it on again for its check to pass.
            reveal->Close();
            dialog->SetState(false);
        }));
        EXPECT_FALSE(wheel->get_ButtonBusy());
    }

    // The small steps: the flag step lights its display, a shown object shows, and the wheel step
    // hands the prize presentation a new callback of the same values.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The callbacks are made and invoked by hand, outside a spin, so each can be checked alone
        // with values the test chose.
        auto* flag = plat::do2rur::New<Cobblecart::FlagStepCallback>();
        flag->wheel = wheel;
        flag->flags = 2;
        flag->Invoke();
        EXPECT_EQ(2, flag->get_Flags());
        auto* hidden = NewObject("Hidden");
        hidden->SetActive(false);
        auto* show = plat::do2rur::New<Cobblecart::ShowObjectCallback>();
        show->holder = hidden;
        show->Invoke();
        EXPECT_TRUE(hidden->get_activeSelf());
        Cobblecart::ShowObjectCallback::SetShown(hidden, false);
        EXPECT_FALSE(hidden->get_activeSelf());
        auto* step = plat::do2rur::New<Cobblecart::WheelStepCallback>();
        step->wheel = wheel;
        step->target = (*wheel->segments)[0];
        step->amount = 40;
        step->kind = 2;
        step->Invoke();
        Cobblecart::PrizePresentation* presented = wheel->get_Presentation();
        ASSERT_NE(nullptr, presented);
        Cobblecart::WheelStepCallback* next = presented->callback;
        ASSERT_NE(nullptr, next);
        // The presentation must hold a separate callback object with the same amount and target,
        // not the one that was invoked.
        EXPECT_NE(step, next);
        EXPECT_EQ(40, next->get_Amount());
        EXPECT_EQ(40, presented->amount);
        EXPECT_EQ(step->target, next->target);
        ZizavEngine::Object::Destroy(hidden);
        ZizavEngine::Object::Destroy(wheel->get_gameObject());
        ZizavEngine::Object::Destroy(reveal->get_gameObject());
        ZizavEngine::Object::Destroy(dialog->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}
}
int s_LaterListenerCalls = 0;
void CountLaterListener(System::Object*)
{
    ++s_LaterListenerCalls;
}

// Tables that arrive and do not read leave a waiting wheel not ready, with the error logged, and
// the listeners after it still hear that the data loaded; the shipped tables then make it ready.
TEST_F(GamePrizeWheelStartup, BadTablesOnLoadingLeaveTheWheelWaitingAndTheOtherListenersTold)
{
    Cobblecart::LootWheelConfig* config = nullptr;
    // This object only identifies the second listener: the same object and function are passed
    // again to remove it.
    auto* other = plat::do2rur::New<System::Object>();
    bool raised = false;
    ASSERT_TRUE(s_Harness->Step([&] {
        // A config made while the tables are loaded is ready at once, as the end of this test
        // shows. Marking them unloaded first is what makes the new config wait for the loading
        // event.
        Cobblecart::GameDataTable::MarkUnloaded();
        config = plat::do2rur::New<Cobblecart::LootWheelConfig>();
        // Subscribed after the config was made, so this listener comes behind the config's own. It
        // can only be counted if the config's failure does not cut the round of listeners short.
        Cobblecart::GameDataTable::add_OnLoaded(other, &CountLaterListener);
        s_LaterListenerCalls = 0;
        try
        {
            // The text is well-formed but "many" is not a number, so the tables arrive and fail
            // only when the config reads the amount. An error that escaped LoadTables would set
            // raised.
            Cobblecart::GameDataTable::LoadTables(R"({"lootWheelAmounts": {"gems1": "many"}, "lootWheelMultipliers": {"gems1": "1"}})");
        }
        catch (const plat::do2rur::ManagedException&)
        {
            raised = true;
        }
    }));
    EXPECT_FALSE(raised);
    EXPECT_FALSE(config->get_IsReady());
    EXPECT_EQ(1, s_LaterListenerCalls);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameDataTable::remove_OnLoaded(other, &CountLaterListener);
        const std::string text = Cobblecart::SealedFileReader(Manifest::Sections::kPassword)
                                     .ReadVerified(Cobblecart::PlatformServiceListener::LocalCopyPath(Manifest::Config::kTablesPath));
        // The shipped tables are loaded again, with the same hand-written entry as in the suite's
        // set-up, because the tables are shared by the tests of this process.
        Cobblecart::GameDataTable::LoadTables(text);
        Cobblecart::GameDataTable::SetValue(Texts::kDuplicateTable, std::string(Texts::kDuplicateKeyPrefix) + "RewardPartA", "25");
    }));
    // The config that met the bad tables stays not ready after the good ones arrive. A config made
    // now reads the loaded tables when it is constructed and is ready straight away.
    EXPECT_FALSE(config->get_IsReady());
    EXPECT_TRUE(plat::do2rur::New<Cobblecart::LootWheelConfig>()->get_IsReady());
}

// The shipped wheel's power-up sector names its prize: its label shows the translation of the
// key that the flow catalogue's label for the drawn power-up carries, for every power-up the
// wheel draws.
TEST_F(GamePrizeWheelStartup, TheDataSetsPowerUpSectorNamesItsPrizeInTheGamesLanguage)
{
    namespace R = Manifest::Rewards;
    Cobblecart::LootWheel* wheel = nullptr;
    ZizavEngine::GameObject* made = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(R::kPrizeWheelResource)));
        ASSERT_NE(nullptr, prefab);
        made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
        ASSERT_NE(nullptr, made);
        wheel = Cobblecart::GetComponentOf<Cobblecart::LootWheel>(made);
    }));
    ASSERT_NE(nullptr, wheel);
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(wheel->IsReady());
    Cobblecart::LootWheelSegment* powerUps = nullptr;
    for (std::int32_t i = 0; i < wheel->segments->Length(); ++i)
        if ((*wheel->segments)[i]->sectorType == 6)
            powerUps = (*wheel->segments)[i];
    ASSERT_NE(nullptr, powerUps);
    ASSERT_TRUE(Cobblecart::IsAlive(powerUps->powerUpLabel));
    // By the wheel's power-up number 1 to 5, as the data set translates them into English.
    const char* const names[5] = {"Super glue", "Magnet", "Turbo charge", "Night vision", "Blueprint"};
    // Collects the power-ups that were really drawn, so the end can compare the whole set and not
    // just the range 1 to 5.
    std::set<std::int32_t> drawn;
    for (std::uint32_t seed = 1; seed <= 40; ++seed)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            ZizavEngine::Random::InitState(seed);
            // Setup draws the sector's prize again from the random state, so the same wheel gives
            // a new power-up for each seed without being made anew.
            wheel->Setup();
        }));
        // The label's text is read one frame after its key may have changed.
        ASSERT_TRUE(s_Harness->Frames(1));
        const std::int32_t powerUp = (*powerUps->get_Sector()->rewards)[0]->m_extra;
        ASSERT_GE(powerUp, 1);
        ASSERT_LE(powerUp, 5);
        drawn.insert(powerUp);
        auto* label = Cobblecart::GetComponentOf<Cobblecart::LocalizedText>(powerUps->powerUpLabel);
        ASSERT_NE(nullptr, label);
        // Power-ups are numbered from 1 and the arrays from 0, hence the minus one. Power-up 2
        // must carry the second key and read "Magnet".
        EXPECT_EQ(R::kPowerUpLabelKeys[powerUp - 1], Text(label->key));
        auto* mesh = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(powerUps->powerUpLabel);
        ASSERT_NE(nullptr, mesh);
        EXPECT_EQ(names[powerUp - 1], Text(mesh->get_text())) << powerUp;
    }
    // Number 4 is not among the power-ups the wheel draws, although the names above include it to
    // keep their places. With 40 seeds each of the other four must turn up at least once; these
    // are the same four that ProbeFreeSpin accepts.
    EXPECT_EQ((std::set<std::int32_t> {1, 2, 3, 5}), drawn);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(made); }));
}
}
