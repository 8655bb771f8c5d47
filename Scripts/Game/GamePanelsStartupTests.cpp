// The level's panels on the player, in the data set's level: the result panel locks or opens
// its continue button by the level, shows the coin count, grows its banner in, blocks input
// while it is up and turns escape and its buttons into the level's commands; a new item is
// brought into view by the focus controller once and then plays its relay's clip; the count
// dialog shows its mode's title picture, its line and its count; the amount dialog shows the
// picture its variant name picks and the amount.
#include "Content/Manifest/Level.h"
#include "Content/Manifest/LevelPanels.h"
#include "Content/Manifest/Menus.h"
#include "Content/Manifest/NewItems.h"
#include "Content/Manifest/SpriteSheet.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Scripts/Engine/AnimationModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Game/common/FocusController.h"
#include "Scripts/Game/level/HiddenItem.h"
#include "Scripts/Game/ui/LevelSelectScreen.h"
#include "Scripts/Game/ui/NewItemHighlighter.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/MachineTesting.h"
#include "Scripts/Game/common/EventChannel.h"
#include "Scripts/Game/common/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/GameProgress.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelResultPanel.h"
#include "Scripts/Game/ui/ButtonHelpers.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/CountInfoDialog.h"
#include "Scripts/Game/ui/MeshSprite.h"
#include "Scripts/Game/ui/RewardAmountDialog.h"
#include "Scripts/Game/ui/MethodInvocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace Panels = Manifest::LevelPanels;
using Cobblecart::GetComponentOf;
using Cobblecart::IsAlive;
using ZizavEngine::GameObject;

// Collects the level commands heard during a test, in the order raised. It sits at file scope
// because the listeners are plain functions and cannot carry a fixture pointer. The count dialog's
// confirm handler writes here too.
std::vector<int> s_Commands;
// Keeps whole relay events rather than a count, so a test can tell a play request from a stop
// request.
std::vector<Cobblecart::AnimationRelayEvent> s_Relayed;

// Registered with a null target, so the first argument is of no use here and only the command code
// is kept.
void OnCommand(System::Object*, const Cobblecart::GameCommandEvent& event)
{
    s_Commands.push_back(event.command);
}

void OnRelayed(System::Object*, const Cobblecart::AnimationRelayEvent& event)
{
    s_Relayed.push_back(event);
}

// Wraps a number as a System.Int32 object, because a method invocation takes its argument as an
// object. Only the address of the number is handed over, so the class named here has to match its
// 32-bit width.
System::Object* BoxInt(std::int32_t value)
{
    return reinterpret_cast<System::Object*>(do2rur_value_box(do2rur_class_from_name(do2rur_get_corlib(), "System", "Int32"), &value));
}

// Gives null instead of failing when the parent or the child is missing, so lookups can be nested,
// as in the amount root and then its shadow. The caller has to check the result.
GameObject* Child(GameObject* parent, const char* name)
{
    // The tests also look up children that are hidden, such as the badge and the pictures not
    // picked, so this search has to reach inactive children as well.
    ZizavEngine::Transform* found = IsAlive(parent) ? parent->get_transform()->Find(System::String::New(name)) : nullptr;
    return IsAlive(found) ? found->get_gameObject() : nullptr;
}

// A missing mesh or a null text comes back as a visible marker, so a failed comparison prints
// something readable and an empty label is not mistaken for a missing one.
std::string TextOf(GameObject* object)
{
    auto* mesh = GetComponentOf<ZizavEngine::TextMesh>(object);
    return IsAlive(mesh) && mesh->get_text() != nullptr ? mesh->get_text()->ToUtf8() : std::string("<none>");
}

// Builds a fresh machine for each test and listens on the two channels. Script objects are touched
// inside harness steps. A fatal assertion in a step's lambda leaves only that lambda, which is why
// pointers filled in a step are checked again outside it.
class GamePanelsStartup : public MachineTesting::MachineStartup
{
protected:
    void SetUp() override
    {
        // The lists outlive a test, so they are emptied before the listeners go in; otherwise
        // entries from an earlier test would count in this one.
        s_Commands.clear();
        s_Relayed.clear();
        ASSERT_NE(nullptr, Build({}));
        ASSERT_TRUE(s_Harness->Step([] {
            Cobblecart::EventChannel<Cobblecart::GameCommandEvent>::AddListener(nullptr, &OnCommand);
            Cobblecart::EventChannel<Cobblecart::AnimationRelayEvent>::AddListener(nullptr, &OnRelayed);
        }));
    }
    void TearDown() override
    {
        // The listeners come off first, so nothing raised while the objects go away is recorded.
        // Each removal names the same null target and function as the registration.
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::EventChannel<Cobblecart::GameCommandEvent>::RemoveListener(nullptr, &OnCommand);
            Cobblecart::EventChannel<Cobblecart::AnimationRelayEvent>::RemoveListener(nullptr, &OnRelayed);
            // A test may have lost an object already, so each one is checked before it is
            // destroyed.
            for (GameObject* made : m_Made)
                if (IsAlive(made))
                    ZizavEngine::Object::Destroy(made);
            // The coin count lives in the game's progress and not on any panel, so it is put back
            // to 0 or it would show up in the next panel.
            Cobblecart::GameProgress::SetCounterE(0);
        }));
        m_Made.clear();
        ASSERT_TRUE(s_Harness->Frames(2));
    }

    // What the data set holds under the level camera, waiting inactive.
    static GameObject* CameraChild(const char* name)
    {
        ::GameObject* camera = MachineTesting::FindRoot(Manifest::Level::kCamera);
        // The root search gives the engine's native object, while the tests work with its
        // script-side wrapper. A missing camera stays null here, and Child passes that on as null.
        auto* eye = camera != nullptr ? static_cast<GameObject*>(Scripting::ScriptingWrapperFor(camera)) : nullptr;
        return Child(eye, name);
    }
    static GameObject* ResultTemplate() { return CameraChild(Panels::kResultPanel); }
    // An inactive copy of the data set's object beside it.
    GameObject* CopyOf(const char* name)
    {
        // Works on a copy so that the original keeps its texts and its inactive state; each case
        // then starts from the same data. Call it inside a step. It gives null when the original
        // is missing, and the copy is destroyed in TearDown.
        GameObject* original = CameraChild(name);
        if (!IsAlive(original))
            return nullptr;
        auto* copy = static_cast<GameObject*>(ZizavEngine::Object::Instantiate(original));
        copy->get_transform()->set_parent(original->get_transform()->get_parent());
        m_Made.push_back(copy);
        return copy;
    }

    // A copy of the panel beside the template, shown once the level's state and coins are set.
    Cobblecart::LevelResultPanel* ShowResultPanel(bool canContinue, int coins)
    {
        // Stays null if the step stops early, so callers check the result before use. The outer
        // checks are the non-fatal kind because a fatal assertion cannot be used in a function
        // that returns a value; the lambda returns nothing and may use one.
        Cobblecart::LevelResultPanel* panel = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            GameObject* original = ResultTemplate();
            ASSERT_TRUE(IsAlive(original));
            // The original has to be inactive, because a copy takes over that state. An active
            // copy would wake before the level's state and the coins are set below.
            EXPECT_FALSE(original->get_activeSelf());
            auto* copy = static_cast<GameObject*>(ZizavEngine::Object::Instantiate(original));
            copy->get_transform()->set_parent(original->get_transform()->get_parent());
            m_Made.push_back(copy);
            m_Level->canContinue = canContinue;
            Cobblecart::GameProgress::SetCounterE(coins);
            // Activation comes last: the lock, the coin labels and the banner all depend on the
            // two values set just above.
            copy->SetActive(true);
            panel = GetComponentOf<Cobblecart::LevelResultPanel>(copy);
        }));
        // Gives the panel two frames to start before the caller looks at it.
        EXPECT_TRUE(s_Harness->Frames(2));
        return panel;
    }

    // A focus controller on an object of its own at (0, 0, -10).
    Cobblecart::FocusController* MakeFocus()
    {
        Cobblecart::FocusController* focus = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            auto* eye = plat::do2rur::New<GameObject>(System::String::New("FocusEye"));
            // The height of 2 and the 3 across that a level item has differ from this start, so a
            // move is visible. The depth of -10 is expected to survive the move.
            eye->get_transform()->set_position(ZizavEngine::Vector3 {0, 0, -10});
            m_Made.push_back(eye);
            focus = Cobblecart::AddComponentTo<Cobblecart::FocusController>(eye);
        }));
        return focus;
    }
    // The data set's pulsing button as a level's button for the level name, at (3, 2).
    Cobblecart::NewItemHighlighter* MakeLevelItem(const char* levelName)
    {
        // Null when the prefab cannot be loaded, so callers check it.
        Cobblecart::NewItemHighlighter* made = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            auto* prefab = plat::do2rur::As<GameObject>(ZizavEngine::Resources::Load(System::String::New(Manifest::Menus::kPulseButtonResource)));
            ASSERT_TRUE(IsAlive(prefab));
            auto* item = static_cast<GameObject*>(ZizavEngine::Object::Instantiate(prefab));
            item->get_transform()->set_position(ZizavEngine::Vector3 {3, 2, 0});
            m_Made.push_back(item);
            // The button with its name and the relay go on before the highlighter, so both are in
            // place when the highlighter first runs. Reversing the order could leave it without a
            // name to look up.
            Cobblecart::AddComponentTo<Cobblecart::LevelButton>(item)->levelName = System::String::New(levelName);
            Cobblecart::AddComponentTo<Cobblecart::AnimationRelay>(item);
            made = Cobblecart::AddComponentTo<Cobblecart::NewItemHighlighter>(item);
        }));
        return made;
    }
    // Reads the stored mark for an item: 0 while it has not been shown, kShown afterwards. The key
    // comes from the highlighter's own function, so this is the same entry the tests set
    // beforehand.
    static std::int32_t Seen(const char* name)
    {
        return Cobblecart::GameProgress::GetPrefixedInt2(Cobblecart::NewItemHighlighter::SeenKeyFor(System::String::New(name))->ToUtf8());
    }

    // Everything a test makes in the scene goes in here, including copies that are only hidden, so
    // that TearDown can destroy it.
    std::vector<GameObject*> m_Made;
};

TEST_F(GamePanelsStartup, TheResultPanelLocksContinueByTheLevelShowsTheCoinsAndGrowsItsBannerIn)
{
    // The expected text needs both conditions: 37 coins on an open level read "37", while 0 coins
    // or a locked level leave the placeholder.
    const struct
    {
        bool canContinue;
        int coins;
        const char* shown;
    } cases[] = {
        {true, 37, "37"},
        // No coins: the labels keep the text they were made with.
        {true, 0, Panels::kCoinPlaceholder},
        // A level that cannot go on shows no count.
        {false, 37, Panels::kCoinPlaceholder},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "can continue " << c.canContinue << ", coins " << c.coins);
        // The locked case expects exactly one relay event, so events from the case before must not
        // be counted.
        s_Relayed.clear();
        // Taken before the panel goes up and compared as a difference, so blockers held by
        // something else do not matter.
        const std::int32_t blockersBefore = Cobblecart::InputBlocker::get_BlockerCount();
        Cobblecart::LevelResultPanel* panel = ShowResultPanel(c.canContinue, c.coins);
        ASSERT_TRUE(IsAlive(panel));
        ASSERT_TRUE(s_Harness->Step([&] {
            // The field called panel holds the continue button's object; the callback holder sits
            // on it, and the marker and both coin labels are its children.
            GameObject* button = panel->panel;
            auto* holder = GetComponentOf<Cobblecart::CallbackHolder>(button);
            ASSERT_TRUE(IsAlive(holder));
            // The lock is the holder's suppress flag, the reverse of canContinue: an open level
            // leaves it false and a locked one sets it. The marker below follows the same rule.
            EXPECT_EQ(!c.canContinue, holder->SuppressActivation);
            GameObject* marker = Child(button, Panels::kContinueMarker);
            ASSERT_TRUE(IsAlive(marker));
            EXPECT_EQ(!c.canContinue, marker->get_activeSelf());
            EXPECT_EQ(c.shown, TextOf(Child(button, Panels::kCoinLabel)));
            EXPECT_EQ(c.shown, TextOf(Child(button, Panels::kCoinShadow)));
            // The banner's intro plays, and the continue button's relays are told to stop, only
            // for a level that cannot go on.
            auto* banner = GetComponentOf<ZizavEngine::Animation>(panel->animatedPart);
            ASSERT_TRUE(IsAlive(banner));
            EXPECT_EQ(!c.canContinue, banner->IsPlaying(System::String::New(Panels::kBannerClip)));
            // Fatal, because the first event is read just below and must exist. An open level
            // expects none, a locked one exactly one.
            ASSERT_EQ(c.canContinue ? 0u : 1u, s_Relayed.size());
            if (!c.canContinue)
            {
                EXPECT_FALSE(s_Relayed[0].Play);
            }
            // Up, it is the topmost blocker.
            EXPECT_EQ(blockersBefore + 1, Cobblecart::InputBlocker::get_BlockerCount());
            EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(panel));
            // Hiding has to release the block at once. The copy lives on until TearDown, so a
            // block left behind would spoil the count of the next case.
            panel->get_gameObject()->SetActive(false);
            EXPECT_EQ(blockersBefore, Cobblecart::InputBlocker::get_BlockerCount());
        }));
    }
}

TEST_F(GamePanelsStartup, EscapeAndBothResultButtonsEndInTheLevelsCommandAndTheButtonsHideThePanel)
{
    // The level is open here, because a locked continue button suppresses its activation and the
    // button calls below would never run.
    Cobblecart::LevelResultPanel* panel = ShowResultPanel(true, 5);
    ASSERT_TRUE(IsAlive(panel));
    // Escape reaches the panel alone, as the topmost blocker.
    ASSERT_TRUE(PressKey(27));
    // Exactly one entry is expected, so a second listener answering the same key press would fail
    // this too.
    EXPECT_EQ(std::vector<int>({Cobblecart::LevelResultPanel::kEscapeCode}), s_Commands);
    // Escape only raises the command and leaves the panel up; hiding is the work of the buttons.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(panel->get_gameObject()->get_activeSelf()); }));

    // The scene's calls of the two buttons, each with its code; the continue button activates.
    const struct
    {
        const char* method;
        int code;
    } buttons[] = {{"OnButton", 31}, {"OnButtonB", 32}};
    for (const auto& b : buttons)
    {
        SCOPED_TRACE(b.method);
        s_Commands.clear();
        ASSERT_TRUE(s_Harness->Step([&] {
            // The first button's call hid the panel, so it is shown again for the second. On the
            // first pass it is still up and this changes nothing.
            panel->get_gameObject()->SetActive(true);
            auto* holder = GetComponentOf<Cobblecart::CallbackHolder>(panel->panel);
            ASSERT_TRUE(IsAlive(holder));
            EXPECT_FALSE(holder->SuppressActivation);
            // Builds the call by hand from a target, a method name and a boxed code, replacing
            // whatever the holder had. For the first button that is OnButton with 31, and 31 is
            // then the only command expected.
            holder->Invocation = plat::do2rur::New<Cobblecart::MethodInvocation>(static_cast<ZizavEngine::Component*>(panel), System::String::New(b.method), BoxInt(b.code));
            holder->Activate();
            // The call runs inside Activate, so the panel is already hidden and its block released
            // within the same step.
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

TEST_F(GamePanelsStartup, ANewLevelButtonIsBroughtIntoViewOnceMarkedShownAndPlaysItsRelay)
{
    const char* kName = "newItemLevelA";
    Cobblecart::FocusController* focus = MakeFocus();
    ASSERT_TRUE(IsAlive(focus));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The stored mark decides whether the item is brought into view at all, so it is set to 0
        // explicitly. The flag below starts false so that reading it as true later proves the
        // highlighter set it.
        Cobblecart::GameProgress::SetPrefixedInt(Cobblecart::NewItemHighlighter::SeenKeyFor(System::String::New(kName))->ToUtf8(), 0);
        Cobblecart::GameProgress::SetPrefixedBool(kName, false);
    }));
    Cobblecart::NewItemHighlighter* highlighter = MakeLevelItem(kName);
    ASSERT_TRUE(IsAlive(highlighter));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(Cobblecart::GameProgress::GetPrefixedBool(kName));
        // Nothing in the test hands the controller over; the highlighter has to find it by itself.
        EXPECT_EQ(focus, highlighter->focusController);
        // The button itself is the object brought into view.
        EXPECT_EQ(1, focus->get_FocusCount());
        EXPECT_EQ(highlighter->get_gameObject(), focus->get_Target());
        // The request is made but the mark is still 0: it is written after the item has been
        // brought into view, not when that is asked for.
        EXPECT_EQ(0, Seen(kName));
    }));
    // Shown only once the half second has passed and the controller is there again.
    int frames = 0;
    bool shown = false;
    // The wait depends on time, not on a fixed number of frames, so the mark is polled after every
    // frame. The limit of 600 keeps a highlighter that never finishes from hanging the test; the
    // check after the loop then fails.
    while (!shown && frames++ < 600)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] { shown = Seen(kName) == Cobblecart::NewItemHighlighter::kShown; }));
    }
    ASSERT_TRUE(shown);
    ASSERT_TRUE(s_Harness->Step([&] {
        // The controller takes the button's x and y, 3 and 2, and keeps its own depth of -10.
        const ZizavEngine::Vector3 at = focus->get_transform()->get_position();
        EXPECT_FLOAT_EQ(3.0f, at.x);
        EXPECT_FLOAT_EQ(2.0f, at.y);
        EXPECT_FLOAT_EQ(-10.0f, at.z);
        auto* clip = GetComponentOf<ZizavEngine::Animation>(highlighter->get_gameObject());
        ASSERT_TRUE(IsAlive(clip));
        EXPECT_TRUE(clip->IsPlaying(System::String::New(Manifest::Menus::kPulseClip)));
    }));

    // Shown once: the next start brings nothing into view.
    Cobblecart::NewItemHighlighter* again = MakeLevelItem(kName);
    ASSERT_TRUE(IsAlive(again));
    // The first button had made its request within two frames, so 60 are plenty for an unwanted
    // second one to appear.
    ASSERT_TRUE(s_Harness->Frames(60));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(1, focus->get_FocusCount());
        EXPECT_EQ(Cobblecart::NewItemHighlighter::kShown, Seen(kName));
    }));
}

TEST_F(GamePanelsStartup, ABusyControllerKeepsTheItemWaitingAndAShownHiddenItemIsResetWithoutItsBadge)
{
    const char* kLevel = "newItemLevelB";
    const char* kHidden = "newItemHidden";
    Cobblecart::FocusController* focus = MakeFocus();
    ASSERT_TRUE(IsAlive(focus));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetPrefixedInt(Cobblecart::NewItemHighlighter::SeenKeyFor(System::String::New(kLevel))->ToUtf8(), 0);
        // Starts from a non-zero mark, so the 0 read later comes from the reset and not from the
        // setup.
        Cobblecart::GameProgress::SetPrefixedInt(Cobblecart::NewItemHighlighter::SeenKeyFor(System::String::New(kHidden))->ToUtf8(), 2);
        // Held on an object of its own and never updated, the controller is never ready.
        auto* elsewhere = plat::do2rur::New<GameObject>(System::String::New("Elsewhere"));
        m_Made.push_back(elsewhere);
        // This request counts as the first focus, which is why the checks below expect 1 and then
        // 2. The controller is disabled only afterwards, so it is stuck with this target.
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
        // The badge is found by its name under the item, so it is attached before the highlighter
        // is added.
        badge->get_transform()->set_parent(item->get_transform());
        // The key does for a hidden item what the level name does for a level button: the stored
        // mark and flag are kept under it.
        Cobblecart::AddComponentTo<Cobblecart::HiddenItem>(item)->itemKey = System::String::New(kHidden);
        hidden = Cobblecart::AddComponentTo<Cobblecart::NewItemHighlighter>(item);
    }));
    ASSERT_TRUE(s_Harness->Frames(120));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(focus->get_IsReady());
        // Still only the test's own request: the waiting button has not been let through, and the
        // hidden item never asks.
        EXPECT_EQ(1, focus->get_FocusCount());
        EXPECT_EQ(0, Seen(kLevel));
        // The hidden item was shown before: reset, its badge hidden, nothing focused.
        EXPECT_EQ(0, Seen(kHidden));
        EXPECT_TRUE(Cobblecart::GameProgress::GetPrefixedBool(kHidden));
        GameObject* badge = Child(hidden->get_gameObject(), Manifest::NewItems::kBadgeChild);
        ASSERT_TRUE(IsAlive(badge));
        // The badge was made active, so finding it hidden shows that the highlighter turned it
        // off.
        EXPECT_FALSE(badge->get_activeSelf());
        // Free again, the controller lets the waiting button through.
        focus->set_enabled(true);
    }));
    int frames = 0;
    bool shown = false;
    // Polled with the same limit as in the test before, since the button's wait has to run on once
    // the controller is free.
    while (!shown && frames++ < 600)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] { shown = Seen(kLevel) == Cobblecart::NewItemHighlighter::kShown; }));
    }
    EXPECT_TRUE(shown);
    // One request from the test and one from the button; the hidden item added none.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(2, focus->get_FocusCount()); }));
}

// Writes -1, which is none of the button codes used here, so a confirmation cannot be taken for
// one of them.
void OnCountConfirmed(System::Object*, Cobblecart::Dialog*)
{
    s_Commands.push_back(-1);
}

TEST_F(GamePanelsStartup, TheCountDialogShowsItsModesTitleItsLineAndItsCountAndForwardsItsButtons)
{
    namespace D = Manifest::CountDialog;
    namespace Sheet = Manifest::SpriteSheet;
    // The line is the mode's word, a space, and the two values with a slash between them: mode 0
    // with 3 and 10 gives "Stars 3/10". Mode 5 has no word, so its line begins with the space.
    const struct
    {
        int mode;
        bool throughShow;
        const char* line;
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
            // All values go in while the copy is still inactive, so the dialog has them when it
            // opens by either route.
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
            // Holds for the plain activation as well: the dialog counts as open without Show
            // having been called.
            EXPECT_TRUE(dialog->get_IsOpen());
            GameObject* root = dialog->get_gameObject();
            EXPECT_EQ(c.line, TextOf(Child(root, D::kLine)));
            // The count of 7 is written with an x and no space, on both labels.
            EXPECT_EQ("x7", TextOf(Child(root, D::kCountA)));
            EXPECT_EQ("x7", TextOf(Child(root, D::kCountB)));
            Cobblecart::MeshSprite* title = dialog->titleImage;
            ASSERT_TRUE(IsAlive(title));
            EXPECT_EQ(c.title, title->spriteName->ToUtf8());
            // The sheet's entry became the title's quad: 128 pixels square.
            if (*c.title != '\0')
            {
                EXPECT_EQ(Sheet::kCellPixels, title->width);
                EXPECT_EQ(Sheet::kCellPixels, title->height);
            }
            // Open, the dialog holds the input.
            EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(dialog));
            // Closed within its own case, so that the next case's dialog can become the topmost
            // blocker.
            dialog->Close();
            EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());
        }));
    }

    // Confirm raises the confirm handlers; cancel only closes.
    s_Commands.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        GameObject* copy = CopyOf(D::kObject);
        ASSERT_TRUE(IsAlive(copy));
        auto* dialog = GetComponentOf<Cobblecart::CountInfoDialog>(copy);
        dialog->add_OnConfirm(nullptr, &OnCountConfirmed);
        dialog->Show();
        // The handler runs inside Confirm, so its entry can be checked in the same step.
        dialog->Confirm();
        EXPECT_EQ(std::vector<int>({-1}), s_Commands);
        dialog->Cancel();
        // The list is unchanged, so Cancel did not call the confirm handler a second time.
        EXPECT_EQ(std::vector<int>({-1}), s_Commands);
        EXPECT_FALSE(dialog->get_IsOpen());
        EXPECT_FALSE(copy->get_activeSelf());
    }));
}

TEST_F(GamePanelsStartup, TheAmountDialogShowsThePictureItsNamePicksAndTheAmountOnEveryText)
{
    namespace D = Manifest::AmountDialog;
    // The number is an index into the picture names. With "gem" it is 1, so only picture 1 may be
    // active; -1 equals no index, so every picture has to be hidden.
    const struct
    {
        const char* name;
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
            // The case without a name passes a real null, not an empty string.
            dialog->set_VariantName(c.name != nullptr ? System::String::New(c.name) : nullptr);
            dialog->set_Amount(25);
            // Opening does all its work at once: the picture and the texts are checked in the same
            // step, with no frame in between.
            dialog->Open();
            EXPECT_TRUE(copy->get_activeSelf());
            EXPECT_TRUE(dialog->get_IsOpen());
            // Goes through every picture and not just the expected one, so a picture left on
            // beside the right one is caught too.
            for (int i = 0; i < Cobblecart::RewardAmountDialog::kVariantCount; ++i)
            {
                GameObject* picture = Child(copy, D::kVariants[i]);
                ASSERT_TRUE(IsAlive(picture));
                EXPECT_EQ(i == c.shown, picture->get_activeSelf()) << D::kVariants[i];
            }
            // Here the amount has a space after the x, unlike the count dialog's labels.
            EXPECT_EQ("x 25", TextOf(Child(Child(copy, D::kAmountRoot), D::kAmount)));
            EXPECT_EQ("x 25", TextOf(shadow));
            dialog->Close();
            EXPECT_FALSE(copy->get_activeSelf());
        }));
    }
}
}
