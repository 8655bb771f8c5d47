// The locked entry buttons on the player, in the data set's level: an open entry's button opens it
// and reveals its unlock once; a locked one sells it through its dialog, once, for the coins its
// tier (priced by the remote table) or its missing count asks; a held back feature's button says
// locked until the feature opens. Runs in a process of its own.
#include "Content/Manifest/Config.h"
#include "Content/Manifest/menus/LockedEntries.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Scripts/Game/testing/LevelPanelsTesting.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/dialogs/CountInfoDialog.h"
#include "Scripts/Game/levelselect/LockedEntryButtons.h"
#include "Scripts/Game/services/KeyedEntries.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/input/ScreenInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

namespace game_locked_entries_startup_tests
{
namespace
{
using namespace level_panels_testing;
using ZizavEngine::GameObject;

// The level panels' booted player, its entry selectors made by the tests.
class GameLockedEntriesStartup : public LevelPanelsStartup
{
};

namespace Entries = Manifest::LockedEntries;

// A selector holding the records of two entries (three of Episode3, two of Sandbox1) with a
// button under it, and the price table of the tiers.
struct EntryScene
{
    // The pointers are null until MakeEntryScene fills them inside a harness step. The tests keep
    // the struct across steps, so it must be declared outside the lambdas that use it.
    GameObject* selectorObject = nullptr;
    Cobblecart::EntrySelector* selector = nullptr;
    GameObject* button = nullptr;
    Cobblecart::CallbackHolder* holder = nullptr;
    ZizavEngine::TextMesh* progress = nullptr;
    GameObject* openObject = nullptr;
    GameObject* lockedObject = nullptr;
};

// Builds the tree selector, button, and under the button its progress text and its open and locked
// objects. The button component itself is left out: each test adds the kind it is about and sets
// that one's fields.
EntryScene MakeEntryScene(MadeObjects& made)
{
    EntryScene e;
    e.selectorObject = NewChild("Entries", nullptr);
    // Only the root is listed among the made objects, since everything else made here hangs below
    // it.
    made.push_back(e.selectorObject);
    auto* set = Cobblecart::AddComponentTo<Cobblecart::PathRecordSet>(e.selectorObject);
    // The number of records under a key is the total that the progress texts show: three for
    // Episode3 give "2/3", two for Sandbox1 give "0/2".
    const struct
    {
        const char* key;
        const char* path;
    } records[] = {{"Episode3", "Levels/Episode3_a"}, {"Episode3", "Levels/Episode3_b"}, {"Episode3", "Levels/Episode3_c"}, {"Sandbox1", "Levels/Sandbox1_a"},
        {"Sandbox1", "Levels/Sandbox1_b"}};
    for (const auto& r : records)
    {
        auto* record = plat::do2rur::New<Cobblecart::PathRecordB>();
        record->key = System::String::New(r.key);
        record->path = System::String::New(r.path);
        set->records->Add(record);
    }
    e.selector = Cobblecart::AddComponentTo<Cobblecart::EntrySelector>(e.selectorObject);
    e.selector->recordSet = set;
    e.button = NewChild("EntryButton", e.selectorObject);
    e.holder = Cobblecart::AddComponentTo<Cobblecart::CallbackHolder>(e.button);
    e.progress = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewChild("Progress", e.button));
    e.openObject = NewChild("Open", e.button);
    e.lockedObject = NewChild("Locked", e.button);
    return e;
}

Cobblecart::KeyedEntries* MakePrices()
{
    // A table left from earlier is destroyed at once, so that GetInstance finds the new one and
    // its prices.
    if (auto* old = Cobblecart::GenericSingleton<Cobblecart::KeyedEntries>::GetInstance())
        ZizavEngine::Object::DestroyImmediate(old->get_gameObject());
    auto* prices = Cobblecart::AddComponentTo<Cobblecart::KeyedEntries>(NewChild("Prices", nullptr));
    // The section is fed in as JSON text with the numbers as strings. The three tiers have
    // different prices, so a key put in the wrong tier fails with a visible number, and the star
    // price of 0 leads to the button's own price in the count test.
    prices->OnSection(System::String::New(R"({"entries": [{"name": "unlock_price_tier1", "number": "80"}, {"name": "unlock_price_tier2", "number": "120"},
        {"name": "unlock_price_tier3", "number": "400"}, {"name": "unlock_price_per_star", "number": "0"}, {"name": "unlock_price_per_key", "number": "7"}]})"));
    return prices;
}

// Gives the name of the method a click would run. An empty string stands for a button with nothing
// wired, which one case of the count test expects.
std::string InvokedMethod(Cobblecart::CallbackHolder* holder)
{
    return holder->Invocation != nullptr && holder->Invocation->methodName != nullptr ? holder->Invocation->methodName->ToUtf8() : std::string();
}

// Follows an unlocked entry with two of its three items collected, from the first button that
// reveals the unlock to a second button that must not reveal it again.
TEST_F(GameLockedEntriesStartup, AnOpenEntrysButtonOpensItShowsItsProgressAndRevealsItsUnlockOnce)
{
    EntryScene e;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The progress is written before the button is added, so the button finds it when it sets
        // itself up in the frames after this step.
        Cobblecart::GameProgress::SetPrefixedBool("Episode3", true);
        // 0 means the unlock has not been revealed yet; the check further down expects kRevealed
        // in the same key.
        Cobblecart::GameProgress::SetPrefixedInt(std::string(Entries::kShownPrefix) + "Episode3", 0);
        Cobblecart::GameProgress::SetItemCount("Episode3", 2);
        e = MakeEntryScene(m_Made);
        NewChild(Entries::kBadgeChild, e.button);
        auto* button = Cobblecart::AddComponentTo<Cobblecart::LockedEntryButton>(e.button);
        button->entryKey = System::String::New("Episode3");
        // The target is left unset here. The button has to find the selector on its parent, which
        // the next step checks.
        button->useParentTarget = true;
        button->progressText = e.progress;
        button->openObjects = plat::do2rur::NewArray<GameObject*>(1);
        (*button->openObjects)[0] = e.openObject;
        button->lockedObjects = plat::do2rur::NewArray<GameObject*>(1);
        (*button->lockedObjects)[0] = e.lockedObject;
        // Switched off beforehand, so finding it active later proves that the button switched it
        // on.
        e.openObject->SetActive(false);
    }));
    // The button is added in one step and checked in another, with two frames between them for it
    // to start and wire its callback.
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* button = GetComponentOf<Cobblecart::LockedEntryButton>(e.button);
        EXPECT_EQ(e.selector, button->target);
        // The click opens the entry on its selector.
        EXPECT_EQ("OpenEntry", InvokedMethod(e.holder));
        ASSERT_NE(nullptr, e.holder->Invocation->arguments);
        EXPECT_EQ(std::string("Episode3"), static_cast<System::String*>((*e.holder->Invocation->arguments)[0])->ToUtf8());
        EXPECT_EQ("2/3", TextOf(e.progress->get_gameObject()));
        EXPECT_TRUE(e.openObject->get_activeSelf());
        EXPECT_FALSE(e.lockedObject->get_activeSelf());
        // Its parent is its target: the badge stays on the button.
        EXPECT_TRUE(IsAlive(Child(e.button, Entries::kBadgeChild)));
        // New: a marker under the button reveals the unlock once.
        GameObject* marker = Child(e.button, Entries::kMarkerChild);
        // A fatal assertion here keeps the component look-up below from running on a missing
        // marker.
        ASSERT_TRUE(IsAlive(marker));
        EXPECT_NE(nullptr, GetComponentOf<Cobblecart::UnlockRevealMarker>(marker));
        EXPECT_EQ(Cobblecart::UnlockRevealMarker::kRevealed, Cobblecart::GameProgress::GetPrefixedInt2(std::string(Entries::kShownPrefix) + "Episode3"));
    }));

    // Shown once: a later button of the entry gets no marker.
    GameObject* again = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        again = NewChild("EntryButtonAgain", e.selectorObject);
        Cobblecart::AddComponentTo<Cobblecart::CallbackHolder>(again);
        auto* button = Cobblecart::AddComponentTo<Cobblecart::LockedEntryButton>(again);
        button->entryKey = System::String::New("Episode3");
        // This button gets its target directly, so the shown state stored by the first button is
        // what keeps the marker away.
        button->target = e.selector;
        button->progressText = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewChild("Progress", again));
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_FALSE(IsAlive(Child(again, Entries::kMarkerChild))); }));
}

// Sandbox1 costs the second tier's 120. With 119 coins the purchase is refused, with 300 it leaves
// 180, and a further confirm leaves the 180 alone.
TEST_F(GameLockedEntriesStartup, ALockedEntrysDialogSpendsItsTierPriceOnceAndAShortPlayerKeepsTheCoins)
{
    EntryScene e;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The expectations below belong to a game with the text switch off, so the step stops here
        // if it is on.
        ASSERT_FALSE(Cobblecart::GameConfig::get_Text2IsFixedValue());
        MakePrices();
        Cobblecart::GameProgress::SetPrefixedBool("Sandbox1", false);
        Cobblecart::GameProgress::SetCurrencyB(119);
        e = MakeEntryScene(m_Made);
        NewChild(Entries::kBadgeChild, e.button);
        auto* button = Cobblecart::AddComponentTo<Cobblecart::LockedEntryButton>(e.button);
        button->entryKey = System::String::New("Sandbox1");
        button->target = e.selector;
        button->progressText = e.progress;
        button->openObjects = plat::do2rur::NewArray<GameObject*>(1);
        (*button->openObjects)[0] = e.openObject;
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    Cobblecart::Dialog* dialog = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ("0/2", TextOf(e.progress->get_gameObject()));
        EXPECT_FALSE(e.openObject->get_activeSelf());
        // Not its own target: the badge went to the button's parent.
        EXPECT_TRUE(IsAlive(Child(e.selectorObject, Entries::kBadgeChild)));
        EXPECT_EQ("ShowSharedDialog", InvokedMethod(e.holder));
        dialog = Cobblecart::LockedEntryButton::get_SharedDialog();
        // A fatal assertion inside a step's lambda leaves the lambda, not the test body. It guards
        // the lines after it within this step only.
        ASSERT_TRUE(IsAlive(dialog));
        // The shared dialog is not part of the entry scene's tree, so it is listed for clean-up on
        // its own.
        m_Made.push_back(dialog->get_gameObject());
        // The dialog exists before the click but is inactive, so its being open afterwards is the
        // work of the callback.
        EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());
        e.holder->Activate();
        EXPECT_TRUE(dialog->get_IsOpen());
        // The 120 in the text comes from the price table, which shows that the dialog was filled
        // for this entry's tier.
        EXPECT_EQ("Unlock for 120", dialog->get_Text()->ToUtf8());
        // One coin short: nothing is spent or unlocked, the dialog stays and the shop (the
        // purchase manager's) opens; it is closed again, since it outlives the test's scene.
        Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
        ASSERT_TRUE(IsAlive(host));
        auto* shop = GetComponentOf<Cobblecart::ShopPanel>(host->panelObject);
        ASSERT_NE(nullptr, shop);
        // The shop must be closed before the confirm, or its being open afterwards would prove
        // nothing.
        EXPECT_FALSE(shop->get_gameObject()->get_activeSelf());
        dialog->RaiseConfirm();
        EXPECT_EQ(119, Cobblecart::GameProgress::GetCurrencyB());
        EXPECT_FALSE(Cobblecart::GameProgress::GetPrefixedBool("Sandbox1"));
        EXPECT_TRUE(dialog->get_IsOpen());
        EXPECT_TRUE(shop->get_gameObject()->get_activeSelf());
        shop->Close();
        // Enough for two purchases at 120, so a second charge would show as 60 instead of 180.
        Cobblecart::GameProgress::SetCurrencyB(300);
        dialog->RaiseConfirm();
        EXPECT_EQ(180, Cobblecart::GameProgress::GetCurrencyB());
        EXPECT_TRUE(Cobblecart::GameProgress::GetPrefixedBool("Sandbox1"));
        // The purchase leaves the shown state at 0, the value from which an open entry's button
        // still reveals its unlock.
        EXPECT_EQ(0, Cobblecart::GameProgress::GetPrefixedInt2(std::string(Entries::kShownPrefix) + "Sandbox1"));
        EXPECT_FALSE(dialog->get_IsOpen());
        // Confirmed again, it finds the entry unlocked.
        dialog->RaiseConfirm();
        EXPECT_EQ(180, Cobblecart::GameProgress::GetCurrencyB());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Of the three confirms only the one that paid makes the unlock sound, so exactly one copy is
    // playing a frame later.
    EXPECT_EQ(1, MachineTesting::PlayingSourcesNamed(std::string(Manifest::Level::kSoundCopyPrefix) + "EntryUnlock"));

    // The cancel runs the button's fresh callback and closes the dialog.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The holder still carries the dialog call after the purchase, so a click opens the dialog
        // again and there is something to cancel.
        e.holder->Activate();
        auto* button = GetComponentOf<Cobblecart::LockedEntryButton>(e.button);
        EXPECT_TRUE(dialog->get_IsOpen());
        button->OnDialogCancel();
        EXPECT_EQ(1, button->get_CancelCount());
        EXPECT_FALSE(dialog->get_IsOpen());
    }));
}

// Checks the price look-up alone, without buttons: Episode2 and Episode6 fall in the first tier,
// Sandbox5 in the second, BonusGroup in the third, and the remaining keys, null among them, cannot
// be bought.
TEST_F(GameLockedEntriesStartup, TheTierPricesComeFromTheRemoteTableAndAnythingElseCannotBeBought)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::int32_t none = Cobblecart::LockedEntryButton::kNotPurchasable;
        MakePrices();
        const struct
        {
            const char* key;
            std::int32_t price;
        } cases[] = {{"Episode2", 80}, {"Episode6", 80}, {"Sandbox5", 120}, {"BonusGroup", 400}, {"ShopGroup", none}, {"Episode1", none}, {nullptr, none}};
        for (const auto& c : cases)
            EXPECT_EQ(c.price, Cobblecart::LockedEntryButton::GetPrice(c.key != nullptr ? System::String::New(c.key) : nullptr)) << (c.key != nullptr ? c.key : "null");
        // Without the remote table nothing has a price.
        ZizavEngine::Object::DestroyImmediate(Cobblecart::GenericSingleton<Cobblecart::KeyedEntries>::GetInstance()->get_gameObject());
        // The same key cost 80 in the loop above, so only the missing table can account for the
        // change.
        EXPECT_EQ(none, Cobblecart::LockedEntryButton::GetPrice(System::String::New("Episode2")));
    }));
}

// Each row of the table sets the counters, the entry's flag and the text switch, builds a new
// scene, and checks which method the click runs, which icons show and what the missing count
// costs.
TEST_F(GameLockedEntriesStartup, ACountGatedButtonComparesItsCounterWithItsThresholdAndPricesTheMissingCount)
{
    Cobblecart::GameConfigData* settings = nullptr;
    System::String* text2 = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        settings = Cobblecart::GameConfig::get_Settings();
        // Each case overwrites this text in the shared settings, so the original is kept here and
        // put back in the last step.
        text2 = settings->Text2;
        MakePrices();
    }));
    // The threshold depends on the build: 1 in a debug build, 10 otherwise. The rows are written
    // relative to it, and the priced ones lack exactly one, so the expected 50 and 7 hold in both.
    const int required = ZizavEngine::Debug::get_isDebugBuild() ? 1 : 10;
    const struct
    {
        const char* name;
        // Kind 0 counts stars and kind 1 keys, and each has its own remote price.
        int kind;
        int count;
        bool flag;
        bool textSwitch;
        bool reached;
        // Empty when the click is expected to run nothing. A price of 0 marks a row without a
        // dialog to buy from.
        const char* method;
        int price;
    } cases[] = {
        // Short of the threshold: the click opens the entry.
        {"below", 0, required - 1, false, true, false, "OpenEntry", 0},
        // Reached by the entry's flag with the text switch: a dialog for the missing count at the
        // remote price a key, and 50 a star, whose remote price is 0.
        {"flagged stars", 0, required - 1, true, true, true, "ShowUnlockDialog", 50},
        {"flagged keys", 1, required - 1, true, true, true, "ShowUnlockDialog", 7},
        // Reached by the count without the switch: no dialog.
        {"reached without the switch", 0, required, false, false, true, "", 0},
        // Another counter kind never reaches.
        {"other kind", 2, required, true, true, false, "OpenEntry", 0},
    };
    for (const auto& c : cases)
    {
        // Adds the row's name to a failure message, since all the rows share the same assertions.
        SCOPED_TRACE(c.name);
        EntryScene e;
        ASSERT_TRUE(s_Harness->Step([&] {
            settings->Text2 = System::String::New(c.textSwitch ? Manifest::Config::kText2FixedValue : "");
            Cobblecart::GameProgress::SetPrefixedBool("Episode3", c.flag);
            Cobblecart::GameProgress::SetItemCount("Episode3", 0);
            // Reset for every row: the rows share one entry, and once its unlock has been shown, a
            // later reached row would get no marker.
            Cobblecart::GameProgress::SetPrefixedInt(std::string(Entries::kShownPrefix) + "Episode3", 0);
            // Both counters get the same count, so the table needs no column for the one a kind
            // reads.
            Cobblecart::GameProgress::SetInt(Manifest::Progress::kCounterGKey, c.count);
            Cobblecart::GameProgress::SetInt(Manifest::Progress::kCounterHKey, c.count);
            e = MakeEntryScene(m_Made);
            NewChild(Entries::kLockIconChild, e.button);
            NewChild(Entries::kOpenIconChild, e.button);
            auto* button = Cobblecart::AddComponentTo<Cobblecart::CountGatedButton>(e.button);
            button->counterKind = c.kind;
            button->entryKey = System::String::New("Episode3");
            button->progressText = e.progress;
            button->requirementText = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewChild("Requirement", e.button));
        }));
        ASSERT_TRUE(s_Harness->Frames(2));
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* button = GetComponentOf<Cobblecart::CountGatedButton>(e.button);
            // The test never sets the threshold; the button must have chosen the one that fits the
            // build.
            EXPECT_EQ(required, button->requiredCount);
            EXPECT_EQ(e.selector, button->target);
            EXPECT_EQ(c.method, InvokedMethod(e.holder));
            // The lock icon and the marker are opposites: the icon shows while the threshold is
            // not reached, the marker exists once it is.
            EXPECT_EQ(!c.reached, Child(e.button, Entries::kLockIconChild)->get_activeSelf());
            EXPECT_EQ(c.reached, IsAlive(Child(e.button, Entries::kMarkerChild)));
            EXPECT_EQ(c.price, button->get_Price());
            if (c.reached)
            {
                // Compared with the class's own formatting function, so this checks that the text
                // is shown with the right numbers and does not fix its wording.
                EXPECT_EQ(Cobblecart::CountGatedButton::RequirementText(c.kind, c.count, required), TextOf(Child(e.button, "Requirement")));
            }
            else
            {
                EXPECT_FALSE(Child(e.button, Entries::kOpenIconChild)->get_activeSelf());
                EXPECT_EQ("0/3", TextOf(e.progress->get_gameObject()));
            }
            // Rows without a price end here. The return leaves the lambda only, and the loop goes
            // on with the next row.
            if (c.price == 0)
                return;
            // The count dialog offers the missing count; paid, it unlocks the entry once.
            Cobblecart::GameProgress::SetCurrencyB(100);
            // The priced rows were reached through this flag. It is cleared after the button has
            // wired itself, so finding it set below proves that the payment unlocked the entry.
            Cobblecart::GameProgress::SetPrefixedBool("Episode3", false);
            e.holder->Activate();
            // The cast gives null for a dialog of another class, which the assertion after it
            // reports.
            auto* dialog = plat::do2rur::As<Cobblecart::CountInfoDialog>(Cobblecart::LockedEntryButton::get_CurrentDialog());
            ASSERT_TRUE(IsAlive(dialog));
            m_Made.push_back(dialog->get_gameObject());
            EXPECT_TRUE(dialog->get_IsOpen());
            // The dialog carries the kind, the owned count, the required count and the price. For
            // the star row in a release build these are 0, 9, 10 and 50.
            EXPECT_EQ(c.kind, dialog->get_Mode());
            EXPECT_EQ(c.count, dialog->get_ValueA());
            EXPECT_EQ(required, dialog->get_ValueB());
            EXPECT_EQ(c.price, dialog->get_Count());
            // Confirmed twice in a row but paid once: 100 coins become 50 for the star and 93 for
            // the key.
            dialog->Confirm();
            dialog->Confirm();
            EXPECT_EQ(100 - c.price, Cobblecart::GameProgress::GetCurrencyB());
            EXPECT_TRUE(Cobblecart::GameProgress::GetPrefixedBool("Episode3"));
            EXPECT_FALSE(dialog->get_IsOpen());
        }));
    }
    // The settings outlive the test, so they get their own text back.
    ASSERT_TRUE(s_Harness->Step([&] { settings->Text2 = text2; }));
}

// Takes a button through both states: wired to the locked reply while the feature is held back,
// then rewired to open the entry by the first screen input after the feature opens.
TEST_F(GameLockedEntriesStartup, AnEntryButtonOfAHeldBackFeatureSaysLockedUntilTheFeatureOpensAndAScreenInputComes)
{
    bool savedFlag7 = false;
    EntryScene e;
    GameObject* disabled = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        savedFlag7 = Cobblecart::GameConfig::get_Flag7();
        // The feature counts as held back when this flag is on and the progress key below is
        // false. Both are set before the buttons are made.
        Cobblecart::GameConfig::get_Settings()->Flag7 = true;
        ASSERT_FALSE(Cobblecart::GameConfig::get_Text2IsFixedValue());
        Cobblecart::GameProgress::SetBool(Entries::kFeatureOpenKey, false);
        Cobblecart::GameProgress::SetItemCount("Sandbox1", 1);
        e = MakeEntryScene(m_Made);
        // The button's target is its grandparent.
        GameObject* row = NewChild("Row", e.selectorObject);
        // The row stands between the button and the selector, so the target is found only if the
        // button looks further up than its parent.
        e.button->get_transform()->set_parent(row->get_transform());
        NewChild(Entries::kBadgeChild, e.button);
        NewChild(Entries::kFeatureLockChild, e.button);
        auto* button = Cobblecart::AddComponentTo<Cobblecart::EntryButton>(e.button);
        button->entryKey = System::String::New("Sandbox1");
        button->progressText = e.progress;
        // A second locked button that is disabled when the feature opens.
        disabled = NewChild("Disabled", row);
        Cobblecart::AddComponentTo<Cobblecart::CallbackHolder>(disabled);
        Cobblecart::AddComponentTo<Cobblecart::EntryButton>(disabled)->entryKey = System::String::New("Sandbox1");
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* button = GetComponentOf<Cobblecart::EntryButton>(e.button);
        EXPECT_EQ(e.selector, button->target);
        // The badge went to the button's parent.
        EXPECT_FALSE(IsAlive(Child(e.button, Entries::kBadgeChild)));
        EXPECT_TRUE(IsAlive(Child(e.button->get_transform()->get_parent()->get_gameObject(), Entries::kBadgeChild)));
        EXPECT_FALSE(button->get_IsWiredOpen());
        EXPECT_EQ("ShowLocked", InvokedMethod(e.holder));
        // A click in the locked state opens nothing: it is counted and shows the lock child.
        e.holder->Activate();
        EXPECT_EQ(1, button->get_LockedClicks());
        EXPECT_TRUE(Child(e.button, Entries::kFeatureLockChild)->get_activeSelf());
        // An input while the feature is still held back changes nothing.
        Cobblecart::ScreenInput::Send(1);
        EXPECT_EQ("ShowLocked", InvokedMethod(e.holder));
        // Disabled before the feature opens and before the input is sent, so a change in this
        // button could only come from an input it should no longer hear.
        disabled->SetActive(false);
        Cobblecart::GameProgress::SetBool(Entries::kFeatureOpenKey, true);
        // The button looks at the feature again when an input arrives, so the key must be set
        // before the input is sent.
        Cobblecart::ScreenInput::Send(1);
        EXPECT_TRUE(button->get_IsWiredOpen());
        EXPECT_EQ("OpenEntry", InvokedMethod(e.holder));
        // One Sandbox1 item was stored at the start and the selector holds two records of that
        // entry.
        EXPECT_EQ("1/2", TextOf(e.progress->get_gameObject()));
        EXPECT_FALSE(Child(e.button, Entries::kFeatureLockChild)->get_activeSelf());
        // The disabled button no longer heard the input.
        EXPECT_FALSE(GetComponentOf<Cobblecart::EntryButton>(disabled)->get_IsWiredOpen());
    }));

    // Without the seventh flag the feature is open from the start.
    GameObject* open = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The progress key goes back to false, so that turning the flag off is the only reason
        // left for the feature to be open.
        Cobblecart::GameProgress::SetBool(Entries::kFeatureOpenKey, false);
        Cobblecart::GameConfig::get_Settings()->Flag7 = false;
        open = NewChild("OpenButton", e.button->get_transform()->get_parent()->get_gameObject());
        Cobblecart::AddComponentTo<Cobblecart::CallbackHolder>(open);
        auto* button = Cobblecart::AddComponentTo<Cobblecart::EntryButton>(open);
        button->entryKey = System::String::New("Sandbox1");
        button->progressText = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewChild("Progress", open));
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        // No screen input was sent since this button was made, so it has wired itself open on its
        // own start.
        EXPECT_TRUE(GetComponentOf<Cobblecart::EntryButton>(open)->get_IsWiredOpen());
        EXPECT_EQ("OpenEntry", InvokedMethod(GetComponentOf<Cobblecart::CallbackHolder>(open)));
        // Restored in the last step because the settings are shared with whatever runs after this
        // test.
        Cobblecart::GameConfig::get_Settings()->Flag7 = savedFlag7;
    }));
}
}
}
