// The level's panels on the player, in the data set's level: the result panel locks or opens
// its continue button by the level, shows the coin count, grows its banner in, blocks input
// while it is up and turns escape and its buttons into the level's commands; a new item is
// brought into view by the focus controller once and then plays its relay's clip; the count
// dialog shows its mode's title picture, its line and its count; the amount dialog shows the
// picture its variant name picks and the amount; the crash reporter is made once from its prefab
// and carries the build's identifiers across loads; a protected text file in the player's data
// folder reads back only while its digest holds; the cost dialog, the connect offer, the analytics
// helpers and the offer badge. The locked entry buttons are GameLockedEntriesStartupTests.cpp's.
#include "Content/Manifest/services/Progress.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/Config.h"
#include "Content/Manifest/ProtectedFiles.h"
#include "Content/Manifest/services/CrashReport.h"
#include "Content/Manifest/levels/LevelPanels.h"
#include "Content/Manifest/menus/LockedEntries.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/menus/NewItems.h"
#include "Content/Manifest/menus/SpriteSheet.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/services/CrashReport.h"
#include "Scripts/Game/common/FocusController.h"
#include "Scripts/Game/saves/ProtectedTextFile.h"
#include "Scripts/Game/collectibles/HiddenItem.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/levelselect/NewItemHighlighter.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/LevelPanelsTesting.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/rewards/LevelRewardOffers.h"
#include "Scripts/Game/results/LevelResultPanel.h"
#include "Scripts/Game/ui/ButtonHelpers.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/dialogs/CountInfoDialog.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/sprites/SpriteFrameTable.h"
#include "Scripts/Game/levelselect/LockedEntryButtons.h"
#include "Scripts/Game/services/KeyedEntries.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/leveldata/PathRecordSet.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/dialogs/RewardAmountDialog.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Content/Manifest/services/AnalyticsEvents.h"
#include "Content/Manifest/menus/CostDialogs.h"
#include "Scripts/Game/progress/GrowthMeter.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/shop/StoreManager.h"
#include "Scripts/Game/menus/OfferBadge.h"
#include "Content/Manifest/Flow.h"
#include "Scripts/Game/analytics/AnalyticsEvents.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Content/Manifest/levels/Tutorial.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/progress/RemoteTunedValue.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/tutorial/GestureHints.h"
#include "Scripts/Game/dialogs/ConnectOfferDialog.h"
#include "Scripts/Game/promo/PromoHost.h"
#include "Scripts/Game/dialogs/CostDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

namespace game_panels_startup_tests
{
namespace
{
using namespace level_panels_testing;
using ZizavEngine::GameObject;

// Drives the level's panels through a harness: a test makes or copies an object in one Step, lets
// Frames pass where starting, waiting or destruction takes time, and checks the result in a later
// Step. Handlers write into shared lists such as s_Commands, s_Relayed and s_Confirmed, which are
// compared whole, so leftovers of an earlier act would fail a check. Progress values, the
// analytics proxy and the store are reached through statics, so tests set what they depend on
// first. A failed ASSERT inside a Step's lambda leaves only that lambda, which is why pointers
// found there are checked again outside.
class GamePanelsStartup : public LevelPanelsStartup
{
};

// The three rows separate the two conditions for a visible count: 37 is written only when the
// level can continue and the counter is not zero. The 500 coins set beforehand would turn up in
// the labels if the panel read the wrong value.
TEST_F(GamePanelsStartup, TheResultPanelLocksContinueByTheLevelShowsCounterEAndGrowsItsBannerIn)
{
    const struct
    {
        bool canContinue;
        int counterE;
        // Expected on the count label and on its shadow alike; the placeholder stands for labels
        // the panel has not written to.
        const char* shown;
    } cases[] = {
        {true, 37, "37"},
        // Counter E at 0: the labels keep the text they were made with.
        {true, 0, Panels::kCountPlaceholder},
        // A level that cannot go on shows no count.
        {false, 37, Panels::kCountPlaceholder},
    };
    // The coins are not the panel's count.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetCurrencyB(500); }));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "can continue " << c.canContinue << ", counter E " << c.counterE);
        s_Relayed.clear();
        // Taken before the panel is shown, because the checks below are relative: blockers already
        // up are allowed, and the panel must add exactly one.
        const std::int32_t blockersBefore = Cobblecart::InputBlocker::get_BlockerCount();
        Cobblecart::LevelResultPanel* panel = ShowResultPanel(c.canContinue, c.counterE);
        ASSERT_TRUE(IsAlive(panel));
        ASSERT_TRUE(s_Harness->Step([&] {
            // The field named panel holds the continue button's object, not the whole panel. The
            // callback holder sits on it and the marker and count labels are its children, while
            // the panel's own object is get_gameObject().
            GameObject* button = panel->panel;
            auto* holder = GetComponentOf<Cobblecart::CallbackHolder>(button);
            ASSERT_TRUE(IsAlive(holder));
            // The lock has two halves that must agree: the holder refuses to activate and the
            // marker is visible. For a level that can go on both are false.
            EXPECT_EQ(!c.canContinue, holder->SuppressActivation);
            GameObject* marker = Child(button, Panels::kContinueMarker);
            ASSERT_TRUE(IsAlive(marker));
            EXPECT_EQ(!c.canContinue, marker->get_activeSelf());
            EXPECT_EQ(c.shown, TextOf(Child(button, Panels::kCountLabel)));
            EXPECT_EQ(c.shown, TextOf(Child(button, Panels::kCountShadow)));
            // The banner's intro plays, and the continue button's relays are told to stop, only
            // for a level that cannot go on.
            auto* banner = GetComponentOf<ZizavEngine::Animation>(panel->animatedPart);
            ASSERT_TRUE(IsAlive(banner));
            EXPECT_EQ(!c.canContinue, banner->IsPlaying(System::String::New(Panels::kBannerClip)));
            // An ASSERT, since element 0 is read next. The list was cleared before the panel was
            // shown, so a level that can go on must leave it empty.
            ASSERT_EQ(c.canContinue ? 0u : 1u, s_Relayed.size());
            if (!c.canContinue)
            {
                EXPECT_FALSE(s_Relayed[0].Play);
            }
            // Up, it is the topmost blocker.
            EXPECT_EQ(blockersBefore + 1, Cobblecart::InputBlocker::get_BlockerCount());
            EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(panel));
            // Hiding takes the panel off the blockers within the same step, and it also lets the
            // next row start from the count this row started from.
            panel->get_gameObject()->SetActive(false);
            EXPECT_EQ(blockersBefore, Cobblecart::InputBlocker::get_BlockerCount());
        }));
    }
}

// Separates the two ways out: escape sends its command and leaves the panel up, while a button
// sends its own code and hides the panel. The last part shows the hidden panel again, to prove
// that hiding did not cut it off from blocking or from escape for good.
TEST_F(GamePanelsStartup, EscapeAndBothResultButtonsEndInTheLevelsCommandAndTheButtonsHideThePanel)
{
    Cobblecart::LevelResultPanel* panel = ShowResultPanel(true, 5);
    ASSERT_TRUE(IsAlive(panel));
    // Escape reaches the panel alone, as the topmost blocker.
    ASSERT_TRUE(PressKey(27));
    // The whole list is compared, so one key press must give exactly one command.
    EXPECT_EQ(std::vector<int>({Cobblecart::LevelResultPanel::kEscapeCode}), s_Commands);
    // Hiding on escape is not the panel's own doing here; it has sent the command and still
    // stands.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(panel->get_gameObject()->get_activeSelf()); }));

    // The scene's calls of the two buttons, each with its code; the continue button activates.
    const struct
    {
        const char* method;
        // The two codes differ, so a button wired to the other one's command would show up as 32
        // in place of 31.
        int code;
    } buttons[] = {{"OnButton", 31}, {"OnButtonB", 32}};
    for (const auto& b : buttons)
    {
        SCOPED_TRACE(b.method);
        s_Commands.clear();
        ASSERT_TRUE(s_Harness->Step([&] {
            // The previous row's button hid the panel, so it has to be up again before the next
            // activation; in the first row this changes nothing.
            panel->get_gameObject()->SetActive(true);
            auto* holder = GetComponentOf<Cobblecart::CallbackHolder>(panel->panel);
            ASSERT_TRUE(IsAlive(holder));
            EXPECT_FALSE(holder->SuppressActivation);
            // The holder calls its target by method name with a boxed argument, so for the first
            // row Activate ends in OnButton with 31. The name is only a string, and renaming the
            // panel's method without changing it here and in the scene would break the call
            // without a compile error.
            holder->Invocation = plat::do2rur::New<Cobblecart::MethodInvocation>(static_cast<ZizavEngine::Component*>(panel), System::String::New(b.method), BoxInt(b.code));
            holder->Activate();
            // Checked right after Activate, so the hiding and the release of the input must happen
            // inside the call and not a frame later.
            EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
            EXPECT_FALSE(Cobblecart::InputBlocker::IsTop(panel));
        }));
        EXPECT_EQ(std::vector<int>({b.code}), s_Commands);
    }

    // Shown again after a button hid it, the panel blocks input and hears escape once more.
    s_Commands.clear();
    ASSERT_TRUE(s_Harness->Step([&] { panel->get_gameObject()->SetActive(true); }));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(panel)); }));
    ASSERT_TRUE(PressKey(27));
    EXPECT_EQ(std::vector<int>({Cobblecart::LevelResultPanel::kEscapeCode}), s_Commands);
}

// Follows one item through its stages: the focus is asked for and the bool is set within two
// frames, the seen value changes only after the wait, and then the clip plays. A second item of
// the same name then finds the seen value and does nothing.
TEST_F(GamePanelsStartup, ANewLevelButtonIsBroughtIntoViewOnceMarkedShownAndPlaysItsRelay)
{
    // One string does three jobs: the name the item is made with, the key of the prefixed bool,
    // and the base from which SeenKeyFor builds the key of the seen value.
    const char* kName = "newItemLevelA";
    Cobblecart::FocusController* focus = MakeFocus();
    ASSERT_TRUE(IsAlive(focus));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Both values are saved progress that decides what the item does, so they are reset before
        // the item is made; a value left from an earlier run would make it count as shown already.
        Cobblecart::GameProgress::SetPrefixedInt(Cobblecart::NewItemHighlighter::SeenKeyFor(System::String::New(kName))->ToUtf8(), 0);
        Cobblecart::GameProgress::SetPrefixedBool(kName, false);
    }));
    Cobblecart::NewItemHighlighter* highlighter = MakeLevelItem(kName);
    ASSERT_TRUE(IsAlive(highlighter));
    // Enough for the item to start and ask for the focus, but well short of the half second it
    // waits, so the seen value must still be 0 in the step that follows.
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(Cobblecart::GameProgress::GetPrefixedBool(kName));
        EXPECT_EQ(focus, highlighter->focusController);
        // The button itself is the object brought into view.
        EXPECT_EQ(1, focus->get_FocusCount());
        EXPECT_EQ(highlighter->get_gameObject(), focus->get_Target());
        // The bool above is already true while this is still 0: the two are separate marks, and
        // only this one waits for the item to have been in view.
        EXPECT_EQ(0, Seen(kName));
    }));
    // Shown only once the half second has passed and the controller is there again.
    int frames = 0;
    bool shown = false;
    // The wait is measured in time and the length of a frame is not fixed, so the loop asks after
    // every frame instead of passing a set number. The limit of 600 frames keeps an item that is
    // never marked from hanging the test; shown then stays false and the ASSERT after the loop
    // fails.
    while (!shown && frames++ < 600)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] { shown = Seen(kName) == Cobblecart::NewItemHighlighter::kShown; }));
    }
    ASSERT_TRUE(shown);
    ASSERT_TRUE(s_Harness->Step([&] {
        // The float comparisons allow only rounding error, so the controller must have landed on
        // its goal by the time the item is marked, not merely come near it.
        const ZizavEngine::Vector3 at = focus->get_transform()->get_position();
        EXPECT_FLOAT_EQ(3.0f, at.x);
        EXPECT_FLOAT_EQ(2.0f, at.y);
        EXPECT_FLOAT_EQ(-10.0f, at.z);
        auto* clip = GetComponentOf<ZizavEngine::Animation>(highlighter->get_gameObject());
        ASSERT_TRUE(IsAlive(clip));
        // Looked at in the step after the mark appears, so the clip must start together with the
        // mark and still be running.
        EXPECT_TRUE(clip->IsPlaying(System::String::New(Manifest::Menus::kPulseClip)));
    }));

    // Shown once: the next start brings nothing into view.
    Cobblecart::NewItemHighlighter* again = MakeLevelItem(kName);
    ASSERT_TRUE(IsAlive(again));
    // Time for the second item to start and, if it were wrongly treated as new, to ask for the
    // focus and raise the count to 2.
    ASSERT_TRUE(s_Harness->Frames(60));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(1, focus->get_FocusCount());
        EXPECT_EQ(Cobblecart::NewItemHighlighter::kShown, Seen(kName));
    }));
}

// Runs two items against one controller that is kept busy. The level item starts at seen value 0
// and has to wait, while the hidden item starts at 2 and needs no focus at all, so it finishes
// although the controller is blocked.
TEST_F(GamePanelsStartup, ABusyControllerKeepsTheItemWaitingAndAShownHiddenItemIsResetWithoutItsBadge)
{
    const char* kLevel = "newItemLevelB";
    const char* kHidden = "newItemHidden";
    Cobblecart::FocusController* focus = MakeFocus();
    ASSERT_TRUE(IsAlive(focus));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetPrefixedInt(Cobblecart::NewItemHighlighter::SeenKeyFor(System::String::New(kLevel))->ToUtf8(), 0);
        Cobblecart::GameProgress::SetPrefixedInt(Cobblecart::NewItemHighlighter::SeenKeyFor(System::String::New(kHidden))->ToUtf8(), 2);
        // Held on an object of its own and never updated, the controller is never ready.
        auto* elsewhere = plat::do2rur::New<GameObject>(System::String::New("Elsewhere"));
        m_Made.push_back(elsewhere);
        // This call is itself counted as a focus. That is why the count reads 1 while the level
        // item waits and 2 once it has had its turn.
        focus->FocusOn(elsewhere);
        focus->set_enabled(false);
    }));
    Cobblecart::NewItemHighlighter* waiting = MakeLevelItem(kLevel);
    ASSERT_TRUE(IsAlive(waiting));
    Cobblecart::NewItemHighlighter* hidden = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* item = plat::do2rur::New<GameObject>(System::String::New("HiddenThing"));
        m_Made.push_back(item);
        auto* badge = plat::do2rur::New<GameObject>(System::String::New(Manifest::NewItems::kBadgeChild));
        badge->get_transform()->set_parent(item->get_transform());
        // The key is set before the highlighter is added, so it is in place whenever the
        // highlighter first looks for it; the badge child is attached earlier for the same reason.
        Cobblecart::AddComponentTo<Cobblecart::HiddenItem>(item)->itemKey = System::String::New(kHidden);
        hidden = Cobblecart::AddComponentTo<Cobblecart::NewItemHighlighter>(item);
    }));
    // Far more frames than the two in which a free controller was asked for the focus in the test
    // above, so an item that ignored the busy controller would have been caught by now.
    ASSERT_TRUE(s_Harness->Frames(120));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(focus->get_IsReady());
        // The 1 is the test's own FocusOn above; neither item has added to it.
        EXPECT_EQ(1, focus->get_FocusCount());
        EXPECT_EQ(0, Seen(kLevel));
        // The hidden item was shown before: reset, its badge hidden, nothing focused.
        EXPECT_EQ(0, Seen(kHidden));
        // The hidden item gets its bool set as well, although nothing was brought into view for
        // it.
        EXPECT_TRUE(Cobblecart::GameProgress::GetPrefixedBool(kHidden));
        GameObject* badge = Child(hidden->get_gameObject(), Manifest::NewItems::kBadgeChild);
        ASSERT_TRUE(IsAlive(badge));
        EXPECT_FALSE(badge->get_activeSelf());
        // Free again, the controller lets the waiting button through.
        focus->set_enabled(true);
    }));
    int frames = 0;
    bool shown = false;
    // Polls with a frame limit, since the controller first has to finish with the other object and
    // the item then waits its own time.
    while (!shown && frames++ < 600)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] { shown = Seen(kLevel) == Cobblecart::NewItemHighlighter::kShown; }));
    }
    EXPECT_TRUE(shown);
    // One focus for the object that kept the controller busy and one for the level button; the
    // hidden item never asked for any.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(2, focus->get_FocusCount()); }));
}

// Confirm handler registered with a null target, so only the call itself matters. It leaves -1 in
// the command list, which sets a confirm apart from the button codes 31 and 32.
void OnCountConfirmed(System::Object*, Cobblecart::Dialog*)
{
    s_Commands.push_back(-1);
}

// Opens a fresh copy for each row, either through Show or by activating its object, and expects
// the same texts both ways. After that it changes one frame record to trace how the title's quad
// is computed, and last it tells confirm and cancel apart through the handler.
TEST_F(GamePanelsStartup, TheCountDialogShowsItsModesTitleItsLineAndItsCountAndForwardsItsButtons)
{
    namespace D = Manifest::CountDialog;
    namespace Sheet = Manifest::SpriteSheet;
    const struct
    {
        int mode;
        bool throughShow;
        const char* line;
        // An empty title means the sprite name must be empty; the quad's size is then not checked,
        // as there is no picture to give it one.
        const char* title;
    } cases[] = {
        {0, true, "Stars 3/10", Sheet::kEntries[Sheet::kPictureCoin]},
        {1, true, "Keys 3/10", Sheet::kEntries[Sheet::kPictureGear]},
        // Enabled by itself it writes the same.
        {1, false, "Keys 3/10", Sheet::kEntries[Sheet::kPictureGear]},
        // Another mode has no word and leaves the title as it was.
        {5, true, " 3/10", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.throughShow ? " shown" : " enabled"));
        Cobblecart::CountInfoDialog* dialog = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            GameObject* copy = CopyOf(D::kObject);
            ASSERT_TRUE(IsAlive(copy));
            EXPECT_FALSE(copy->get_activeSelf());
            dialog = GetComponentOf<Cobblecart::CountInfoDialog>(copy);
            ASSERT_TRUE(IsAlive(dialog));
            // All values are set while the copy is still hidden, since opening writes the texts.
            // In mode 0 the values 3 and 10 become "Stars 3/10", and the count 7 becomes "x7" on
            // both count labels.
            dialog->set_Mode(c.mode);
            dialog->set_ValueA(3);
            dialog->set_ValueB(10);
            dialog->set_Count(7);
            if (c.throughShow)
                dialog->Show();
            else
                copy->SetActive(true);
        }));
        ASSERT_TRUE(IsAlive(dialog));
        ASSERT_TRUE(s_Harness->Frames(2));
        ASSERT_TRUE(s_Harness->Step([&] {
            EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf());
            EXPECT_TRUE(dialog->get_IsOpen());
            GameObject* root = dialog->get_gameObject();
            EXPECT_EQ(c.line, TextOf(Child(root, D::kLine)));
            EXPECT_EQ("x7", TextOf(Child(root, D::kCountA)));
            EXPECT_EQ("x7", TextOf(Child(root, D::kCountB)));
            Cobblecart::MeshSprite* title = dialog->titleImage;
            ASSERT_TRUE(IsAlive(title));
            EXPECT_EQ(c.title, title->spriteName->ToUtf8());
            // The sheet's entry became the title's quad: 128 pixels square.
            if (*c.title != '\0')
            {
                // The frame as the table ships it fills one sheet cell, so width and height are
                // the same here; the later step uses unequal sides to tell them apart.
                EXPECT_EQ(Sheet::kCellPixels, title->width);
                EXPECT_EQ(Sheet::kCellPixels, title->height);
            }
            // Open, the dialog holds the input.
            EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(dialog));
            // Each row closes its dialog, since the next one expects its own copy to be the
            // topmost blocker.
            dialog->Close();
            EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());
        }));
    }

    // The title is the frame table's record of the key: a frame drawn at another size, moved by
    // its pivot and with a border becomes the title's quad as the table gives it.
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_TRUE(Cobblecart::GenericSingleton<Cobblecart::SpriteFrameTable>::IsInstantiated());
        // This is the table's own record and not a copy: the edits below reach the dialog through
        // it. For the same reason they would reach every later title that uses this picture if
        // they were not undone.
        Cobblecart::SpriteFrame* frame =
            Cobblecart::GenericSingleton<Cobblecart::SpriteFrameTable>::GetInstance()->GetFrame(System::String::New(Sheet::kEntries[Sheet::kPictureCoin]));
        ASSERT_NE(nullptr, frame);
        // Kept in the order width, height, pivotX, inset, which the restore at the end of the step
        // follows by index.
        const std::int32_t kept[4] = {frame->width, frame->height, frame->pivotX, frame->inset};
        // The sides differ so that a mix-up of the axes shows: half of 64 is 32 and half of 32 is
        // 16, the two halves used in the centre checks below. These values must be in the record
        // before Show, which builds the quad from it.
        frame->width = 64;
        frame->height = 32;
        frame->pivotX = 10;
        frame->inset = 8;
        GameObject* copy = CopyOf(D::kObject);
        ASSERT_TRUE(IsAlive(copy));
        auto* dialog = GetComponentOf<Cobblecart::CountInfoDialog>(copy);
        dialog->set_Mode(0);
        dialog->Show();
        Cobblecart::MeshSprite* title = dialog->titleImage;
        EXPECT_EQ(Sheet::kEntries[Sheet::kPictureCoin], title->spriteName->ToUtf8());
        EXPECT_EQ(64, title->width);
        EXPECT_EQ(32, title->height);
        // The quad's centre is the middle of the full rectangle less the middle of the drawn part,
        // plus the pivot. With a rectangle at 0 of width 128 and a trim of 0, that is 64 - 32 + 10
        // = 42. The divisions are whole-number ones, so an odd width loses its half pixel here and
        // must lose it in the sprite too.
        EXPECT_EQ(frame->rectX + frame->rectWidth / 2 - (frame->trimX + 32) + 10, title->centreX);
        // The same sum in y, using half of the height of 32. It has no pivot term, since the step
        // moves the frame in x only.
        EXPECT_EQ(frame->rectY + frame->rectHeight / 2 - (frame->trimY + 16), title->centreY);
        EXPECT_FLOAT_EQ(frame->uvRect.m_XMin, title->uvRect.x);
        // The sprite keeps its texture rectangle as a vector with the left edge in x and the width
        // in z, not the right edge.
        EXPECT_FLOAT_EQ(frame->uvRect.m_Width, title->uvRect.z);
        ZizavEngine::Mesh* mesh = GetComponentOf<ZizavEngine::MeshFilter>(title->get_gameObject())->get_sharedMesh();
        ASSERT_NE(nullptr, mesh);
        auto* uvs = mesh->get_uv();
        // One entry for each corner of the quad. Entry 0 is the corner with the smallest x and y,
        // and entry 2 lies on the opposite side in x.
        ASSERT_EQ(4, uvs->Length());
        // The border insets the rectangle by its share of the drawn size on every side.
        EXPECT_FLOAT_EQ(frame->uvRect.m_XMin + frame->uvRect.m_Width * 8 / 64, (*uvs)[0].x);
        // The same 8 pixels are a quarter of the height but an eighth of the width, so each axis
        // needs its own divisor. The multiplication stands first to keep the sum in floats: 8 / 32
        // on its own would be a whole-number division and give 0.
        EXPECT_FLOAT_EQ(frame->uvRect.m_YMin + frame->uvRect.m_Height * 8 / 32, (*uvs)[0].y);
        // On the far side the inset is taken away from the right edge. With a left edge of 0 and a
        // width of 0.5, the two sides come to 0.0625 and 0.4375.
        EXPECT_FLOAT_EQ(frame->uvRect.m_XMin + frame->uvRect.m_Width - frame->uvRect.m_Width * 8 / 64, (*uvs)[2].x);
        dialog->Close();
        // Done only after the dialog is closed and all checks have read the changed record.
        frame->width = kept[0];
        frame->height = kept[1];
        frame->pivotX = kept[2];
        frame->inset = kept[3];
    }));

    // Confirm raises the confirm handlers; cancel only closes.
    s_Commands.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        GameObject* copy = CopyOf(D::kObject);
        ASSERT_TRUE(IsAlive(copy));
        auto* dialog = GetComponentOf<Cobblecart::CountInfoDialog>(copy);
        // Registered before the dialog is shown, and only on this copy, so the single -1 below can
        // come from nowhere else.
        dialog->add_OnConfirm(nullptr, &OnCountConfirmed);
        dialog->Show();
        dialog->Confirm();
        EXPECT_EQ(std::vector<int>({-1}), s_Commands);
        dialog->Cancel();
        // The list must still hold the one entry from Confirm; a second -1 would mean that Cancel
        // raises the confirm handlers as well.
        EXPECT_EQ(std::vector<int>({-1}), s_Commands);
        EXPECT_FALSE(dialog->get_IsOpen());
        EXPECT_FALSE(copy->get_activeSelf());
    }));
}

// Opens one copy per name and looks at every picture, not just the expected one, so a picture left
// on from the prefab or switched on by mistake fails too. The amount has to appear whether or not
// the name is known.
TEST_F(GamePanelsStartup, TheAmountDialogShowsThePictureItsNamePicksAndTheAmountOnEveryText)
{
    namespace D = Manifest::AmountDialog;
    const struct
    {
        const char* name;
        // Index into the dialog's pictures; -1 equals no index, so the loop below then expects
        // every picture to be hidden.
        int shown;
    } cases[] = {
        {"coins", 0},
        // Two names of one picture show the same picture.
        {"coin", 0},
        {"gem", 1},
        {"box", 4},
        // No name, or one the table does not hold: no picture, but the amount.
        {nullptr, -1},
        {"ruby", -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name != nullptr ? c.name : "no name");
        ASSERT_TRUE(s_Harness->Step([&] {
            GameObject* copy = CopyOf(D::kObject);
            ASSERT_TRUE(IsAlive(copy));
            auto* dialog = GetComponentOf<Cobblecart::RewardAmountDialog>(copy);
            ASSERT_TRUE(IsAlive(dialog));
            // A hidden text gets the amount too.
            GameObject* shadow = Child(Child(copy, D::kAmountRoot), D::kAmountShadow);
            ASSERT_TRUE(IsAlive(shadow));
            shadow->SetActive(false);
            // A missing name is passed as a null string and not as an empty one, so the dialog's
            // lookup has to cope with null.
            dialog->set_VariantName(c.name != nullptr ? System::String::New(c.name) : nullptr);
            dialog->set_Amount(25);
            dialog->Open();
            EXPECT_TRUE(copy->get_activeSelf());
            EXPECT_TRUE(dialog->get_IsOpen());
            for (int i = 0; i < Cobblecart::RewardAmountDialog::kVariantCount; ++i)
            {
                GameObject* picture = Child(copy, D::kVariants[i]);
                ASSERT_TRUE(IsAlive(picture));
                EXPECT_EQ(i == c.shown, picture->get_activeSelf()) << D::kVariants[i];
            }
            // The amount is written with a space after the x, unlike the "x7" of the count dialog.
            // The text and its hidden shadow must agree.
            EXPECT_EQ("x 25", TextOf(Child(Child(copy, D::kAmountRoot), D::kAmount)));
            EXPECT_EQ("x 25", TextOf(shadow));
            dialog->Close();
            EXPECT_FALSE(copy->get_activeSelf());
        }));
    }
}

// Checks the choice of the identifier as a plain function first, then replaces the running
// reporter by one made from the prefab and compares it before and after a level load. The expected
// identifiers are read from the running build, so the test holds for whichever one it is.
TEST_F(GamePanelsStartup, TheCrashReporterIsMadeOnceFromItsPrefabWithTheBuildsIdentifiersAndOutlivesALoad)
{
    namespace Crash = Manifest::CrashReport;
    const struct
    {
        int platform;
        bool flag2;
        bool flag10;
        const char* appId;
    } builds[] = {{0, false, false, Crash::kAppIds[0]}, {0, true, true, Crash::kAppIds[1]}, {1, true, false, Crash::kAppIds[2]}, {1, true, true, Crash::kAppIds[3]},
        // Another platform without its switch, or an unknown one: no reporter.
        {1, false, true, ""}, {2, true, false, ""}};
    // Platform 0 gets an identifier in both of its rows. Platform 1 gets one only with flag2 set,
    // and flag10 then picks between entries 2 and 3; the remaining rows must give an empty string.
    for (const auto& b : builds)
        EXPECT_EQ(b.appId, Cobblecart::CrashReportSetup::IdFor(Crash::kAppIds, b.platform, b.flag2, b.flag10)) << b.platform << b.flag2 << b.flag10;

    // Held outside the steps because the check after the level load still needs them, when the
    // object they were first compared with is long gone.
    std::string appId, secondId;
    ASSERT_TRUE(s_Harness->Step([&] {
        appId = Cobblecart::CrashReportSetup::GetAppId()->ToUtf8();
        secondId = Cobblecart::CrashReportSetup::GetSecondId()->ToUtf8();
        // The boot scene's bootstrap made the shipped game's one reporter, which outlived the
        // boot; its prefab went with the boot scene. It goes, and a bootstrap of the test makes
        // the next from the resources' prefab.
        GameObject* shipped = GameObject::Find(System::String::New(Crash::kObjectName));
        ASSERT_TRUE(IsAlive(shipped));
        // Without a parent, the destruction of another object cannot take the reporter with it.
        EXPECT_EQ(nullptr, shipped->get_transform()->get_parent());
        auto* shippedReporter = GetComponentOf<Cobblecart::CrashReporter>(shipped);
        ASSERT_TRUE(IsAlive(shippedReporter));
        ASSERT_NE(nullptr, shippedReporter->appId);
        EXPECT_EQ(appId, shippedReporter->appId->ToUtf8());
        EXPECT_EQ(secondId, shippedReporter->secondId->ToUtf8());
        EXPECT_FALSE(IsAlive(GameObject::Find(System::String::New(Crash::kBootstrapObject))));
        // Destroyed at once and not at the end of the frame: the next line must find nothing, and
        // the new bootstrap must not meet the old reporter.
        ZizavEngine::Object::DestroyImmediate(shipped);
        EXPECT_FALSE(IsAlive(GameObject::Find(System::String::New(Crash::kObjectName))));
        auto* prefab = plat::do2rur::As<GameObject>(ZizavEngine::Resources::Load(System::String::New(Crash::kPrefabResource)));
        ASSERT_TRUE(IsAlive(prefab));
        auto* boot = NewChild("CrashBootstrap", nullptr);
        m_Made.push_back(boot);
        // The prefab is assigned after the component has been added, so the bootstrap can make the
        // reporter only later. That is why two frames pass before the check.
        Cobblecart::AddComponentTo<Cobblecart::CrashReporterBootstrap>(boot)->prefab = GetComponentOf<Cobblecart::CrashReporter>(prefab);
        // Without a prefab nothing is made, and nothing fails.
        Cobblecart::AddComponentTo<Cobblecart::CrashReporterBootstrap>(NewChild("EmptyBootstrap", nullptr));
    }));
    // Two empty identifiers would also compare equal, so the check below means something only if
    // there is one.
    ASSERT_FALSE(appId.empty());
    ASSERT_TRUE(s_Harness->Frames(2));
    // Finds the object by name each time it runs, so the same check serves before and after the
    // level load without keeping a pointer across it.
    auto check = [&] {
        GameObject* made = GameObject::Find(System::String::New(Crash::kObjectName));
        ASSERT_TRUE(IsAlive(made));
        auto* reporter = GetComponentOf<Cobblecart::CrashReporter>(made);
        ASSERT_TRUE(IsAlive(reporter));
        ASSERT_NE(nullptr, reporter->appId);
        EXPECT_EQ(appId, reporter->appId->ToUtf8());
        EXPECT_EQ(secondId, reporter->secondId->ToUtf8());
    };
    ASSERT_TRUE(s_Harness->Step(check));
    // A new load of the level keeps the one reporter.
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(s_Harness->Step(check));
    // The reporter outlives level loads, so the test has to find it and add it to the list of made
    // objects by hand; only the bootstrap was entered there before.
    ASSERT_TRUE(s_Harness->Step([&] { m_Made.push_back(GameObject::Find(System::String::New(Crash::kObjectName))); }));
}

// Seals a text, writes it and reads it back three times: intact, with one bit changed, and with
// the file gone. The last two give the same empty text, so a caller cannot tell a damaged file
// from a missing one.
TEST_F(GamePanelsStartup, AProtectedTextFileInThePlayersDataFolderReadsBackOnlyWhileItsDigestHolds)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::filesystem::path folder = Cobblecart::GamePlatform::get_PersistentDataPath();
        ASSERT_FALSE(folder.empty());
        const std::string path = (folder / "protected-text.bin").string();
        const Cobblecart::ProtectedTextFile file(Manifest::ProtectedFiles::kDefaultKeyText);
        const std::string text = "{\"greeting\": \"hello\"}";
        std::string sealed = file.Seal(text);
        // The stream is a temporary and closes at the end of this statement, so the bytes are on
        // file before Read opens it. Binary mode keeps line-end translation from changing the
        // sealed bytes, and trunc drops whatever an earlier run left.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << sealed;
        EXPECT_EQ(text, file.Read(path));
        // Flipping one bit always changes the byte and keeps the length, so it is the content and
        // not the size that has to give the change away.
        sealed[0] ^= 0x40;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << sealed;
        EXPECT_EQ("", file.Read(path));
        std::filesystem::remove(path);
        EXPECT_EQ("", file.Read(path));
    }));
}

namespace Cost = Manifest::CostDialog;

// Prices of the confirmed cost dialogs in the order of their confirms, as text. CostDialogRun
// empties it, so each test that uses one starts at nothing.
std::vector<std::string> s_Confirmed;

// The handler's type knows only the base dialog, so the cast is valid only because ShowCostCopy
// registers this handler on cost dialogs and nowhere else.
void OnCostConfirmed(System::Object*, Cobblecart::Dialog* dialog)
{
    s_Confirmed.push_back(std::to_string(static_cast<Cobblecart::CostDialog*>(dialog)->get_Price()));
}

// The analytics events of one name queued since the proxy was set, with one parameter each.
std::vector<std::string> Queued(Cobblecart::CloudAnalyticsProxy* proxy, const char* name, const char* key)
{
    std::vector<std::string> values;
    for (std::int32_t i = 0; i < proxy->get_QueuedCount(); ++i)
        if (proxy->QueuedName(i)->ToUtf8() == name)
            values.push_back(proxy->QueuedParameters(i) != nullptr ? proxy->QueuedParameters(i)->GetText(key) : std::string("<none>"));
    return values;
}

// What the cost and offer dialogs report goes to a proxy of the test's own; the saved flag, the
// coins, the run's flag and the backend client are put back afterwards.
struct CostDialogRun
{
    // The confirmed-once flag is cleared here because it is saved and, once set, keeps the hint
    // from starting. The last line is an EXPECT, since a constructor cannot use ASSERT; with
    // analytics off the queue would stay empty and the checks for no event would pass for the
    // wrong reason.
    CostDialogRun()
    {
        s_Confirmed.clear();
        Cobblecart::CostDialog::set_ConfirmedOnce(false);
        proxy = Cobblecart::CloudAnalyticsProxy::Make();
        Cobblecart::CloudAnalytics::SetProxy(proxy);
        EXPECT_TRUE(Cobblecart::GameConfig::get_AnalyticsEnabled());
    }
    // The tests end a run with run.reset() inside a Step, so the statics are touched there just as
    // they were in the constructor. If an ASSERT leaves the test early, the unique_ptr runs this
    // on the way out instead.
    ~CostDialogRun()
    {
        Cobblecart::CloudAnalytics::SetProxy(nullptr);
        Cobblecart::CostDialog::set_ConfirmedOnce(false);
        Cobblecart::GameProgress::SetCurrencyB(0);
        Cobblecart::ConnectOfferDialog::ResetRun();
        Cobblecart::GameServices::set_BackendClient(nullptr);
        Cobblecart::BackendClient::get_Instance().ClearPlayer();
    }
    Cobblecart::CloudAnalyticsProxy* proxy = nullptr;
};

// Shows the inactive copy of the data set's cost dialog, selling the item for the price.
Cobblecart::CostDialog* ShowCostCopy(GameObject* copy, std::int32_t price, std::int32_t item)
{
    // Gives null for a missing copy or one without the dialog, as ASSERT cannot be used in a
    // function that returns a value. Each caller therefore checks the pointer before using it.
    if (!IsAlive(copy))
        return nullptr;
    EXPECT_FALSE(copy->get_activeSelf());
    copy->SetActive(true);
    auto* dialog = GetComponentOf<Cobblecart::CostDialog>(copy);
    if (!IsAlive(dialog))
        return nullptr;
    // Added before Setup and before any caller can press a button, so no confirm is missed.
    dialog->add_OnConfirm(nullptr, &OnCostConfirmed);
    // The item is passed twice, as the second and as the last argument.
    dialog->Setup(price, item, nullptr, item);
    return dialog;
}

// Looks the object up on each call, so no pointer is kept across a level load; gives null when the
// level has no such object.
Cobblecart::GestureHints* LevelHints()
{
    GameObject* found = GameObject::Find(System::String::New(Manifest::Tutorial::kHintsObject));
    return IsAlive(found) ? GetComponentOf<Cobblecart::GestureHints>(found) : nullptr;
}

// Both the showing flag and the state are needed, since a hint of another kind may be up. A
// missing hints object also reads as false.
bool HintAtTarget()
{
    Cobblecart::GestureHints* hints = LevelHints();
    return IsAlive(hints) && hints->hintShowing && hints->hintState == Cobblecart::kHintTarget;
}

// Item 3 for 120 is one worked case: its name, skin and three icons must all follow from the item
// number, and the price from the first argument. The page checks at the end go forward and back,
// because the confirm button and the one-page marker have to swap both ways.
TEST_F(GamePanelsStartup, TheCostDialogShowsThePriceTheNameAndTheItemsIconsInARowAndPointsAtItsConfirmButton)
{
    // A pointer and not a plain local, so that the run is set up and ended inside steps while it
    // lives across all of them.
    std::unique_ptr<CostDialogRun> run;
    Cobblecart::CostDialog* dialog = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        run = std::make_unique<CostDialogRun>();
        dialog = ShowCostCopy(CopyOf(Cost::kObject), 120, 3);
    }));
    ASSERT_TRUE(IsAlive(dialog));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        GameObject* root = dialog->get_gameObject();
        EXPECT_EQ(120, dialog->get_Price());
        EXPECT_EQ(3, dialog->itemKind);
        GameObject* price = Child(root, Cost::kPriceRoot);
        EXPECT_EQ("120", TextOf(Child(price, Cost::kPriceText)));
        EXPECT_EQ("120", TextOf(Child(price, Cost::kPriceShadow)));
        EXPECT_EQ("Wings", TextOf(Child(Child(root, Cost::kNameRoot), Cost::kNameText)));
        // The name stands twice, in the dialog's heading and inside the confirm button, and the
        // two are separate texts.
        EXPECT_EQ("Wings", TextOf(Child(dialog->confirmButton, Cost::kConfirmName)));
        ASSERT_TRUE(IsAlive(dialog->character));
        EXPECT_EQ("wings", dialog->character->skin->ToUtf8());
        // The wings hold a small part, a big part and a small boost: three icons side by side.
        ZizavEngine::Transform* icons = dialog->iconRoot;
        // An ASSERT, since the loop reads children 0 to 2.
        ASSERT_EQ(3, icons->get_childCount());
        const char* expected[3] = {Cost::kIconPrefabs[0], Cost::kIconPrefabs[1], Cost::kIconPrefabs[2]};
        for (int i = 0; i < 3; ++i)
        {
            GameObject* icon = icons->GetChild(i)->get_gameObject();
            EXPECT_TRUE(icon->get_activeSelf());
            // Position 0 means the name begins with the prefab's name, so a suffix added to the
            // copy's name is allowed.
            EXPECT_EQ(0u, icon->get_name()->ToUtf8().find(expected[i])) << icon->get_name()->ToUtf8();
            // The row is centred on its root with 1.2 between neighbours: the three icons stand at
            // -1.2, 0 and 1.2.
            EXPECT_NEAR(-1.2f + 1.2f * i, icons->GetChild(i)->get_localPosition().x, 1e-4f);
            // The icons come from prefabs of their own, so they have to take over the dialog's
            // layer; otherwise a camera that draws by layer could leave them out.
            EXPECT_EQ(root->get_layer(), icon->get_layer());
        }
        // In front of the tagged camera, and the hand points at the confirm button.
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_taggedCamera();
        ASSERT_TRUE(IsAlive(camera));
        // The dialog is placed by the camera and not by its prefab: ten units further along z,
        // wherever the camera stands at that moment.
        EXPECT_NEAR(camera->get_transform()->get_position().z + 10.0f, root->get_transform()->get_position().z, 1e-3f);
        EXPECT_TRUE(HintAtTarget());
        EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(dialog));

        // The third page shows the confirm button instead of the one-page marker.
        dialog->ShowPage(2);
        EXPECT_TRUE(dialog->confirmButton->get_activeSelf());
        EXPECT_FALSE(dialog->singlePageObject->get_activeSelf());
        // Pages count from 0, so ShowPage(2) means the third; it must also switch the other two
        // off.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(i == 2, (*dialog->pages)[i]->get_activeSelf());
        dialog->ShowPage(0);
        EXPECT_FALSE(dialog->confirmButton->get_activeSelf());
        EXPECT_TRUE(dialog->singlePageObject->get_activeSelf());
        EXPECT_TRUE((*dialog->pages)[0]->get_activeSelf());
    }));
    ASSERT_TRUE(s_Harness->Step([&] { run.reset(); }));
}

// Tests the price at its edge: 119 coins against 120 must change nothing, and exactly 120 must be
// enough. It then cancels a second dialog of another item and price, so that leftovers of the
// first cannot pass for its results.
TEST_F(GamePanelsStartup, ConfirmingOneCoinShortKeepsTheDialogAndPayingConfirmsOnceLogsAndDestroysIt)
{
    std::unique_ptr<CostDialogRun> run;
    Cobblecart::CostDialog* dialog = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        run = std::make_unique<CostDialogRun>();
        dialog = ShowCostCopy(CopyOf(Cost::kObject), 120, 2);
    }));
    ASSERT_TRUE(IsAlive(dialog));
    ASSERT_TRUE(s_Harness->Frames(2));
    Cobblecart::CloudAnalyticsProxy* m_Proxy = run->proxy;
    // Kept because the later checks ask whether the object itself is gone, when the dialog pointer
    // can no longer be used to reach it.
    GameObject* root = dialog->get_gameObject();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetCurrencyB(119);
        dialog->Confirm();
        EXPECT_TRUE(s_Confirmed.empty());
        // A refused confirm must stay silent as well as open: no handler is called and no event is
        // queued.
        EXPECT_TRUE(Queued(m_Proxy, Cost::kEvent, Cost::kActionKey).empty());
        EXPECT_TRUE(dialog->get_IsOpen());
        EXPECT_TRUE(root->get_activeSelf());
        Cobblecart::GameProgress::SetCurrencyB(120);
        dialog->Confirm();
        EXPECT_EQ(std::vector<std::string>({"120"}), s_Confirmed);
        EXPECT_EQ(std::vector<std::string>({Cost::kConfirmedValue}), Queued(m_Proxy, Cost::kEvent, Cost::kActionKey));
        // Item 2 is reported under its name and not its number, and in the same event as the
        // action above.
        EXPECT_EQ(std::vector<std::string>({"motors"}), Queued(m_Proxy, Cost::kEvent, Cost::kItemKey));
        // Closed: the hand is gone.
        EXPECT_FALSE(HintAtTarget());
    }));
    // The destruction asked for by the confirm is not expected within the step itself; the frames
    // give it time to take effect.
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_FALSE(IsAlive(root)); }));

    // Cancel logs its own value, confirms nothing and destroys the dialog with its icons.
    ASSERT_TRUE(s_Harness->Step([&] { dialog = ShowCostCopy(CopyOf(Cost::kObject), 80, 4); }));
    ASSERT_TRUE(IsAlive(dialog));
    ASSERT_TRUE(s_Harness->Frames(2));
    root = dialog->get_gameObject();
    ZizavEngine::GameObject* icon = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Item 4 has two icons where item 3 had three. The ASSERT guards the read of child 0.
        ASSERT_EQ(2, dialog->iconRoot->get_childCount());
        icon = dialog->iconRoot->GetChild(0)->get_gameObject();
        dialog->Cancel();
        // Still only the first dialog's price: an 80 here would mean that cancel also confirms.
        EXPECT_EQ(std::vector<std::string>({"120"}), s_Confirmed);
        // The queue holds the whole test, so the first entry is the earlier confirm and the second
        // is this cancel.
        EXPECT_EQ(std::vector<std::string>({Cost::kConfirmedValue, Cost::kCancelledValue}), Queued(m_Proxy, Cost::kEvent, Cost::kActionKey));
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(IsAlive(root));
        EXPECT_FALSE(IsAlive(icon));
    }));
    ASSERT_TRUE(s_Harness->Step([&] { run.reset(); }));
}

// Shows the same item for the same price twice with a ConfirmOnce in between, so the saved flag is
// what decides whether the hand appears. The first showing must have the hint, otherwise its
// absence in the second would prove nothing.
TEST_F(GamePanelsStartup, AfterConfirmOnceTheHintNeverStartsAgainAndTheFlagIsSaved)
{
    std::unique_ptr<CostDialogRun> run;
    Cobblecart::CostDialog* dialog = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        run = std::make_unique<CostDialogRun>();
        dialog = ShowCostCopy(CopyOf(Cost::kObject), 50, 1);
    }));
    ASSERT_TRUE(IsAlive(dialog));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(HintAtTarget());
        // No coin check: this confirm is the offer's own.
        dialog->ConfirmOnce();
        EXPECT_EQ(std::vector<std::string>({"50"}), s_Confirmed);
        EXPECT_TRUE(Cobblecart::CostDialog::get_ConfirmedOnce());
        // Reads the flag from saved progress directly, past the dialog's own getter. The default
        // is false, so a key that was never written fails the check.
        EXPECT_TRUE(Cobblecart::GameProgress::GetBool(Cost::kConfirmedOnceKey, false));
        EXPECT_FALSE(HintAtTarget());
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] { dialog = ShowCostCopy(CopyOf(Cost::kObject), 50, 1); }));
    ASSERT_TRUE(IsAlive(dialog));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The flag holds back the hint only; the dialog itself still opens as before.
        EXPECT_TRUE(dialog->get_IsOpen());
        EXPECT_FALSE(HintAtTarget());
        dialog->Cancel();
    }));
    ASSERT_TRUE(s_Harness->Step([&] { run.reset(); }));
}

// Shows three dialogs one after another: with no client, with a client, and after an opening in
// this run. The badge and its report go together, so two reports for three dialogs are what is
// expected at the end.
TEST_F(GamePanelsStartup, TheConnectOfferShowsTheBackendsTextAndItsBadgeUntilOpenedOnceOrLoggedIn)
{
    namespace Connect = Manifest::ConnectOffer;
    std::unique_ptr<CostDialogRun> run;
    ASSERT_TRUE(s_Harness->Step([&] { run = std::make_unique<CostDialogRun>(); }));
    Cobblecart::CloudAnalyticsProxy* m_Proxy = run->proxy;
    Cobblecart::ConnectOfferDialog* dialog = nullptr;
    const auto show = [&] {
        // Cleared first, so that a copy that cannot be made gives null and not the dialog of the
        // previous call. The steps after a call read the new dialog through this same variable.
        dialog = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            GameObject* copy = CopyOf(Connect::kObject);
            ASSERT_TRUE(IsAlive(copy));
            copy->SetActive(true);
            dialog = GetComponentOf<Cobblecart::ConnectOfferDialog>(copy);
        }));
        EXPECT_TRUE(s_Harness->Frames(1));
        return dialog;
    };
    // No backend client yet: an empty text; the badge shows and is reported with the tuned number.
    ASSERT_TRUE(s_Harness->Step([&] {
        // Forgets any opening by an earlier test, which would hide the badge of the first dialog.
        Cobblecart::ConnectOfferDialog::ResetRun();
        Cobblecart::GameServices::set_BackendClient(nullptr);
    }));
    ASSERT_TRUE(IsAlive(show()));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ("", TextOf(Child(dialog->get_gameObject(), Connect::kLabel)));
        EXPECT_TRUE(dialog->badge->get_activeSelf());
        // The list has a single entry, so the badge was reported once, with the tuned number as it
        // stands now and not as a fixed value.
        EXPECT_EQ(std::vector<std::string>({std::to_string(Cobblecart::RemoteTunedValue::get_Target())}),
            Queued(m_Proxy, Cobblecart::ConnectOfferDialog::kBadgeEvent, Cobblecart::ConnectOfferDialog::kTunedKey));
        // A login made elsewhere takes the badge away.
        Cobblecart::TypedEvent<Cobblecart::SocialLoginChangedEvent>::Send(Cobblecart::SocialLoginChangedEvent {true});
        // Checked straight after the event is sent, so the dialog has to be listening and react
        // within the call.
        EXPECT_FALSE(dialog->badge->get_activeSelf());
        ZizavEngine::Object::Destroy(dialog->get_gameObject());
    }));

    // The backend's login hands out its client: its first text shows.
    ASSERT_TRUE(s_Harness->Step([&] {
        // Set before the login is reported, because this identifier is the text the next dialog is
        // expected to show.
        Cobblecart::BackendClient::get_Instance().set_SessionPlayerId("player-42");
        Cobblecart::GameServices::ReportLogin(System::String::New("{}"));
        EXPECT_EQ(&Cobblecart::BackendClient::get_Instance(), Cobblecart::GameServices::get_BackendClient());
    }));
    ASSERT_TRUE(IsAlive(show()));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ("player-42", TextOf(Child(dialog->get_gameObject(), Connect::kLabel)));
        EXPECT_TRUE(dialog->badge->get_activeSelf());
        // The promotion panel hides while the dialog is open and shows again once it closes.
        Cobblecart::StateToggleHost* host = Cobblecart::StateToggleHost::get_Instance();
        ASSERT_TRUE(IsAlive(host));
        // Without a panel to show, the checks of hiding and showing below would say nothing.
        ASSERT_TRUE(host->get_HasPanel());
        const bool wasShowing = host->get_IsShowing();
        // Forced on, since hiding can only be seen on a panel that is up. The earlier state is
        // kept and put back after the dialog has closed.
        host->SetState(true);
        dialog->Open();
        EXPECT_FALSE(dialog->badge->get_activeSelf());
        EXPECT_TRUE(Cobblecart::ConnectOfferDialog::get_OpenedThisRun());
        EXPECT_FALSE(host->get_IsShowing());
        dialog->Close();
        EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());
        EXPECT_TRUE(host->get_IsShowing());
        host->SetState(wasShowing);
    }));
    // Opened once in this run: a later dialog has no badge and reports nothing.
    const std::size_t reported = Queued(m_Proxy, Cobblecart::ConnectOfferDialog::kBadgeEvent, Cobblecart::ConnectOfferDialog::kTunedKey).size();
    // One report for each of the two dialogs that showed a badge; opening and closing the second
    // added none.
    EXPECT_EQ(2u, reported);
    ASSERT_TRUE(IsAlive(show()));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(dialog->badge->get_activeSelf());
        EXPECT_EQ(reported, Queued(m_Proxy, Cobblecart::ConnectOfferDialog::kBadgeEvent, Cobblecart::ConnectOfferDialog::kTunedKey).size());
    }));
    ASSERT_TRUE(s_Harness->Step([&] { run.reset(); }));
}

// A social SDK that reports a logged-in player.
class LoggedInSdk : public Cobblecart::SocialSdk
{
public:
    // Answers within the call and hands back the target it was given, so no frame has to pass
    // before the SDK counts as ready.
    void Init(System::Object* target, Done done) override
    {
        if (done != nullptr)
            done(target);
    }
    bool IsInitialized() override { return true; }
    bool IsLoggedIn() override { return true; }
    // Never calls back, which is enough here because the player counts as logged in from the
    // start.
    void LogIn(const std::vector<std::string>&, System::Object*, LoginDone) override {}
    void LogOut() override {}
    // Answers at once with a null result, so a caller gets its reply but no profile data.
    void GraphGet(const std::string&, System::Object* target, GraphDone done) override { done(target, nullptr); }
};

TEST_F(GamePanelsStartup, APlayerLoggedInWithTheSocialNetworkNeverSeesTheConnectBadge)
{
    LoggedInSdk sdk;
    // The SDK is a local of this test, so the former one has to be current again before the test
    // returns; the step does that at its end.
    Cobblecart::SocialSdk* before = Cobblecart::SocialSdk::get_Current();
    Cobblecart::ConnectOfferDialog* dialog = nullptr;
    std::unique_ptr<CostDialogRun> run;
    ASSERT_TRUE(s_Harness->Step([&] {
        run = std::make_unique<CostDialogRun>();
        Cobblecart::CloudAnalyticsProxy* m_Proxy = run->proxy;
        Cobblecart::ConnectOfferDialog::ResetRun();
        Cobblecart::SocialSdk::set_Current(&sdk);
        GameObject* copy = CopyOf(Manifest::ConnectOffer::kObject);
        ASSERT_TRUE(IsAlive(copy));
        copy->SetActive(true);
        dialog = GetComponentOf<Cobblecart::ConnectOfferDialog>(copy);
        ASSERT_TRUE(IsAlive(dialog));
        EXPECT_FALSE(dialog->badge->get_activeSelf());
        // The opened-in-this-run mark was reset before, so the login is the remaining reason for
        // having neither badge nor report.
        EXPECT_TRUE(Queued(m_Proxy, Cobblecart::ConnectOfferDialog::kBadgeEvent, Cobblecart::ConnectOfferDialog::kTunedKey).empty());
        Cobblecart::SocialSdk::set_Current(before);
    }));
    ASSERT_TRUE(s_Harness->Step([&] { run.reset(); }));
}

// Reads one growing queue by position. A place event is followed by its summary, so the three
// forms fill 0 to 5, the calls made alone fill 6 to 9, and the flagged object fills 10 to 13. A
// call added in the middle moves every later index.
TEST_F(GamePanelsStartup, TheAnalyticsHelpersLogTheirEventsWithTheProgressSummaryAndNothingWhileAnalyticsIsOff)
{
    namespace Events = Manifest::AnalyticsEvents;
    std::unique_ptr<CostDialogRun> run;
    ASSERT_TRUE(s_Harness->Step([&] {
        run = std::make_unique<CostDialogRun>();
        Cobblecart::CloudAnalyticsProxy* proxy = run->proxy;
        Cobblecart::GameProgress::SetCurrencyB(35);
        Cobblecart::GameProgress::SetCounterC(4);
        // Reads the whole queue anew on each call, so later checks skip the part already covered
        // by an offset such as begin() + 6.
        const auto names = [&] {
            std::vector<std::string> out;
            for (std::int32_t i = 0; i < proxy->get_QueuedCount(); ++i)
                out.push_back(proxy->QueuedName(i)->ToUtf8());
            return out;
        };
        Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
        ASSERT_TRUE(IsAlive(flow));
        // The flow's state depends on where the harness stands, so the expected entries are worked
        // out from it instead of being fixed.
        const std::int32_t state = flow->get_State();

        // The place event and its summary: two events, in this order.
        Cobblecart::AnalyticsEvents::LogPlaceEvent(System::String::New("shop"), 12);
        ASSERT_EQ(std::vector<std::string>({Events::kEventA, Events::kSummaryEvent}), names());
        Cobblecart::AnalyticsParameters* place = proxy->QueuedParameters(0);
        EXPECT_EQ(Events::kPlaceKind, place->GetText(Events::kKindKey));
        EXPECT_EQ(Events::kSourceValue, place->GetText(Events::kSourceKey));
        EXPECT_EQ("12", place->GetText(Events::kAmountKey));
        EXPECT_EQ("shop", place->GetText(Events::kDetailKey));
        EXPECT_EQ(Manifest::Flow::kStateNames[state], place->GetText(Events::kStateKey));
        // The level's name is reported only while a level is being played; in any other state the
        // fixed text for no place stands there. The std::string around the constant gives both
        // branches one type.
        EXPECT_EQ(state == Cobblecart::kFlowPlaying ? flow->GetCurrentLevelName()->ToUtf8() : std::string(Events::kNoPlace), place->GetText(Events::kPlaceKey));
        EXPECT_EQ(Cobblecart::Cooldown::get_IsActive() ? Events::kCooldownOn : Events::kCooldownOff, place->GetText(Events::kCooldownKey));
        // Exactly the seven entries checked above: kind, source, amount, detail, state, place and
        // cooldown.
        EXPECT_EQ(7, place->get_Count());
        Cobblecart::AnalyticsParameters* summary = proxy->QueuedParameters(1);
        EXPECT_EQ(9, summary->get_Count());
        // The 35 coins and the count of 4 set at the start come back as the first two entries, as
        // text.
        EXPECT_EQ("35", summary->GetText(Events::kSummaryKeys[0]));
        EXPECT_EQ("4", summary->GetText(Events::kSummaryKeys[1]));

        // The second form's kind is the notified counter's key and it has no cooldown entry; the
        // kind form takes the caller's kind and a null detail.
        Cobblecart::AnalyticsEvents::LogPlaceEventB(nullptr, 3);
        Cobblecart::AnalyticsEvents::LogPlaceEventWithKind(System::String::New("wheel"), nullptr, -2);
        ASSERT_EQ(6, proxy->get_QueuedCount());
        EXPECT_EQ(Events::kNotifiedCounterKey, proxy->QueuedParameters(2)->GetText(Events::kKindKey));
        // One less than the seven of the first form, for the missing cooldown. The null detail
        // therefore still takes up an entry.
        EXPECT_EQ(6, proxy->QueuedParameters(2)->get_Count());
        EXPECT_EQ("wheel", proxy->QueuedParameters(4)->GetText(Events::kKindKey));
        EXPECT_EQ(Events::kSourceValueWithKind, proxy->QueuedParameters(4)->GetText(Events::kSourceKey));
        EXPECT_EQ("-2", proxy->QueuedParameters(4)->GetText(Events::kAmountKey));
        EXPECT_EQ(nullptr, proxy->QueuedParameters(4)->Get(System::String::New(Events::kDetailKey)));

        // Alone: the summary, the B form with its summary, and the collection progress, whose
        // keys end in each category's total.
        Cobblecart::AnalyticsEvents::LogProgressSummary();
        Cobblecart::AnalyticsEvents::LogWithSummaryB(Cobblecart::AnalyticsParameters::Make());
        Cobblecart::AnalyticsEvents::LogCollectionProgress();
        const std::vector<std::string> all = names();
        // Six so far, one for the summary alone, two for the B form with its summary and one for
        // the collection.
        ASSERT_EQ(10u, all.size());
        EXPECT_EQ(std::vector<std::string>({Events::kSummaryEvent, Events::kEventB, Events::kSummaryEvent, Events::kCollectionEvent}),
            std::vector<std::string>(all.begin() + 6, all.end()));
        Cobblecart::AnalyticsParameters* collection = proxy->QueuedParameters(9);
        ASSERT_EQ(3, collection->get_Count());
        // Categories count from 1 while the prefixes and the entries count from 0, hence the two
        // subtractions. The total is part of the key and not the value, so a total of 12 would
        // give the first prefix followed by 12.
        for (int category = 1; category <= 3; ++category)
        {
            const std::string key = Events::kCategoryPrefixes[category - 1] + std::to_string(Cobblecart::ObjectNameFlags::GetTypeTotal(category));
            EXPECT_EQ(key, collection->KeyAt(category - 1)->ToUtf8());
        }

        // An object's flag set the first time reports once: the collection, the object collected
        // with its context, and the unlock with its category, context and fixed entries, followed
        // by the progress summary.
        auto* piece = plat::do2rur::New<GameObject>(System::String::New("AnalyticsTestPiece"));
        m_Made.push_back(piece);
        Cobblecart::ObjectNameFlags::Set(piece, "test");
        // The second call finds the flag already set and must add nothing: four events and not
        // eight, so the queue goes from 10 to 14.
        Cobblecart::ObjectNameFlags::Set(piece, "test");
        ASSERT_EQ(14, proxy->get_QueuedCount());
        const std::vector<std::string> unlocked = names();
        EXPECT_EQ(std::vector<std::string>({Events::kCollectionEvent, Events::kCollectEvent, Events::kUnlockEvent, Events::kSummaryEvent}),
            std::vector<std::string>(unlocked.begin() + 10, unlocked.end()));
        EXPECT_EQ("AnalyticsTestPiece", proxy->QueuedParameters(11)->GetText(Events::kNameKey));
        EXPECT_EQ("test", proxy->QueuedParameters(11)->GetText(Events::kContextKey));
        // Index 12 is the third of the four new events, after the collection at 10 and the
        // collected object at 11.
        Cobblecart::AnalyticsParameters* unlock = proxy->QueuedParameters(12);
        EXPECT_EQ(6, unlock->get_Count());
        EXPECT_EQ(Events::kCategoryNames[0], unlock->GetText(Events::kCategoryKey));
        EXPECT_EQ("test", unlock->GetText(Events::kContextKey));
        for (const auto& fixed : Events::kUnlockFixed)
            EXPECT_EQ(fixed[1], unlock->GetText(fixed[0]));

        // Off: nothing at all.
        Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = false;
        Cobblecart::AnalyticsEvents::LogPlaceEvent(System::String::New("shop"), 1);
        Cobblecart::AnalyticsEvents::LogPlaceEventB(nullptr, 1);
        Cobblecart::AnalyticsEvents::LogPlaceEventWithKind(nullptr, nullptr, 1);
        Cobblecart::AnalyticsEvents::LogWithSummary(Cobblecart::AnalyticsParameters::Make());
        Cobblecart::AnalyticsEvents::LogWithSummaryB(Cobblecart::AnalyticsParameters::Make());
        Cobblecart::AnalyticsEvents::LogProgressSummary();
        Cobblecart::AnalyticsEvents::LogCollectionProgress();
        // The settings are shared, and CostDialogRun expects analytics to be on when the next test
        // makes one, so the switch goes back before the step ends.
        Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = true;
        EXPECT_EQ(14, proxy->get_QueuedCount());
        // CostDialogRun puts the coins back but not this counter, so the test clears it itself.
        Cobblecart::GameProgress::SetCounterC(0);
    }));
    ASSERT_TRUE(s_Harness->Step([&] { run.reset(); }));
}

namespace
{
// A store that answers every purchase at once: completed, or refused when told to.
class AnsweringStore : public Cobblecart::IStoreService
{
public:
    std::int32_t GetStatus() const override { return 1; }
    void Initialize() override { AvailabilityChanged.Raise(false); }
    void Shutdown() override {}
    bool CanMakePayments() const override { return true; }
    // Raises the result before it returns, so the badge can be checked on the line after a
    // purchase. A completed purchase passes on the product's name, a refused one the text
    // "declined".
    void Purchase(const std::string& name) override
    {
        if (refuse)
            PurchaseFailed.Raise("declined");
        else
            PurchaseCompleted.Raise(name);
    }
    void RestorePurchases() override {}
    void RequestProducts(const std::vector<std::string>&) override {}
    std::int32_t GetPendingCount() const override { return 0; }
    // Static because the store manager makes and owns its service through the factory, so the test
    // holds no pointer to it. It also means the value stays set until a test puts it back.
    static inline bool refuse = false;
};
}

// Separates what is shown from when it is decided: the switches and the seen mark say whether the
// badge shows and carries a marker, but a waiting badge looks at them again only when an offer
// purchase completes.
TEST_F(GamePanelsStartup, AnOfferBadgeWithNothingToShowStaysHiddenUntilAnOfferPurchaseRefreshesItAndMarksItOnce)
{
    namespace B = Manifest::OfferBadge;
    // Counts children whose name starts with the marker prefab's name, so copies with a suffix
    // count and hidden ones do too.
    const auto markers = [](GameObject* badge) {
        int count = 0;
        for (std::int32_t i = 0; i < badge->get_transform()->get_childCount(); ++i)
            count += badge->get_transform()->GetChild(i)->get_gameObject()->get_name()->ToUtf8().rfind(B::kMarkerPrefab, 0) == 0 ? 1 : 0;
        return count;
    };
    GameObject* badge = nullptr;
    GameObject* storeObject = nullptr;
    Cobblecart::StoreManager* store = nullptr;
    // Declared outside because the first step reads it and the second puts it back.
    bool savedFlag7 = false;
    ASSERT_TRUE(s_Harness->Step([&] {
        savedFlag7 = Cobblecart::GameConfig::get_Flag7();
        Cobblecart::GameConfig::get_Settings()->Flag7 = true;
        // Put aside before the test's own manager is made, so that the two do not stand side by
        // side.
        SetShippedStoreAside();
        Cobblecart::StoreManager::SetServiceFactory([] { return std::make_unique<AnsweringStore>(); });
        storeObject = plat::do2rur::New<GameObject>(System::String::New("TestStore"));
        store = Cobblecart::AddComponentTo<Cobblecart::StoreManager>(storeObject);
        // Taken back right after the component is added, so the service has to be made during that
        // call, and no manager made later gets the answering store.
        Cobblecart::StoreManager::SetServiceFactory(nullptr);
        Cobblecart::GrowthMeter::SetSwitchA(false);
        Cobblecart::GrowthMeter::SetSwitchB(false);
        Cobblecart::OfferBadge::set_Seen(false);
        badge = CopyOf(B::kObject);
        ASSERT_TRUE(IsAlive(badge));
        badge->SetActive(true);
        // Its awake hid it: neither switch is set.
        EXPECT_FALSE(badge->get_activeSelf());
        EXPECT_EQ(0, markers(badge));
        // A purchase of another product, or one that failed, changes nothing.
        Cobblecart::GrowthMeter::SetSwitchB(true);
        // Switch B is on by now, so the badge would show if anything made it look again. It stays
        // hidden only because product 36 is no offer and the purchase of 50 is refused.
        store->Purchase(36);
        AnsweringStore::refuse = true;
        store->Purchase(50);
        AnsweringStore::refuse = false;
        EXPECT_FALSE(badge->get_activeSelf());
        // An offer's purchase shows it with its marker, once however often it refreshes.
        store->Purchase(50);
        EXPECT_TRUE(badge->get_activeSelf());
        // A second offer product refreshes the badge again; the marker made by the first must be
        // found and not doubled.
        store->Purchase(52);
        EXPECT_EQ(1, markers(badge));
        // The marker was added last, so it is the last child; the count above has proved there is
        // exactly one.
        ZizavEngine::Transform* marker = badge->get_transform()->GetChild(badge->get_transform()->get_childCount() - 1);
        EXPECT_NEAR(1.1f, marker->get_localPosition().x, 1e-4f);
        EXPECT_NEAR(1.1f, marker->get_localPosition().y, 1e-4f);
        EXPECT_NEAR(-1.0f, marker->get_localPosition().z, 1e-4f);
        EXPECT_TRUE(marker->get_gameObject()->get_activeSelf());
    }));

    // A switch set and the offer seen: shown at once without a marker.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::OfferBadge::set_Seen(true);
        // Switch B is still on from the step before, so this badge decides on awake to show itself
        // and needs no purchase.
        GameObject* seen = CopyOf(B::kObject);
        ASSERT_TRUE(IsAlive(seen));
        seen->SetActive(true);
        EXPECT_TRUE(seen->get_activeSelf());
        EXPECT_EQ(0, markers(seen));
        // Destroyed, the waiting badge leaves the channel: a later purchase reaches nobody.
        ZizavEngine::Object::DestroyImmediate(badge);
        // If the destroyed badge still had its handler on the channel, this purchase would call
        // into it.
        store->Purchase(50);
        Cobblecart::GrowthMeter::SetSwitchB(false);
        // The test's manager goes before the shipped one comes back, in the reverse order of the
        // setup.
        ZizavEngine::Object::DestroyImmediate(storeObject);
        RestoreShippedStore();
        Cobblecart::GameConfig::get_Settings()->Flag7 = savedFlag7;
        Cobblecart::OfferBadge::set_Seen(false);
    }));
}
}
}
