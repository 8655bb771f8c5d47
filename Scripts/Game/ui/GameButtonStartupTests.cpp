// The game's touch button on the player and the default data set, driven by the scripted
// pointer through the GUI manager on the main menu: a held button grows to its pressed scale and
// shrinks back, a release plays the game's click and activates the button and every button
// enclosing it (outermost first, each once), listeners hear every pointer event, and the
// press-activated, repeating and suppressed forms behave as their switches say.
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Game/ui/ActionRecord.h"
#include "Scripts/Game/ui/ButtonHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Platform/AudioKit/AudioKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace game_button_startup_tests
{
namespace
{
// What the buttons call and hear.
class ButtonProbe : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ButtonProbe, ZizavEngine::NuboBehaviour)
public:
    // Both order fields take their stamps from the one static counter s_Order, so the calls of
    // different probes can be put in sequence by comparing their stamps.
    DO2RUR_FIELD(Public, std::int32_t, pings)
    DO2RUR_FIELD(Public, std::int32_t, lastPingOrder)
    DO2RUR_FIELD(Public, System::String*, said)
    DO2RUR_FIELD(Public, std::int32_t, lastSayOrder)

    void Ping()
    {
        ++pings;
        lastPingOrder = ++s_Order;
    }
    DO2RUR_METHOD(Ping)
    void Say(System::String* text)
    {
        said = text;
        lastSayOrder = ++s_Order;
    }
    DO2RUR_METHOD(Say)
    void Hear(Cobblecart::PointerEventRecord record) { s_Heard.push_back(record.kind); }
    // Hear needs no method line of its own, because the test binds it directly as a callback. Ping
    // and Say are named by strings in the invocations and action records.
    DO2RUR_END

    static inline std::int32_t s_Order = 0;
    // Shared by all probes and never emptied by the class, so a test that reads it has to clear it
    // first.
    static inline std::vector<int> s_Heard;
};
}

DO2RUR_DEFINE(ButtonProbe, "CobblecartButtonTests.dll", "", "ButtonProbe")

namespace
{
// Handed to BootGamePlayer, so that the probe's class is registered with the player before a test
// adds it to an object.
DO2RUR_ASSEMBLY(RegisterButtonTestScripts, "CobblecartButtonTests.dll")
{
    a.Reg<ButtonProbe>();
}

namespace Menus = Manifest::Menus;
using namespace PointerTesting;
using Cobblecart::CallbackHolder;
using Cobblecart::IsAlive;

// The first handler has the pointer event's signature and the second does not, which is what the
// refusal test needs.
void PlainHandler(Cobblecart::PointerEventRecord) {}
void OtherHandler() {}

// One booted player serves the whole suite, so a test must leave no objects, held pointer or
// missing manager behind for the next one.
class GameButtonStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The output, the bundle copy and the pointer provider are all set before the boot, so
        // that the player meets them from its first frame.
        plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputManual, nullptr);
        s_Bundle = CopyDataSetBundle("/tmp/cobble-buttons-XXXXXX");
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness, &RegisterButtonTestScripts));
    }
    static void TearDownTestSuite()
    {
        // The player ends first, while its bundle and the pointer provider are still there; only
        // then are they taken away and the automatic sound output restored.
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        RemoveBundle(s_Bundle);
        plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputAutodetect, nullptr);
    }
    void TearDown() override
    {
        // Done before the next frame runs, so that a test that stopped halfway with the pointer
        // down does not go on pressing during the cleanup.
        s_Pointer = Cobblecart::PointerRecord {};
        // A test may already have destroyed some of its objects, as the relay test does, so the
        // ones that are gone are passed over.
        ASSERT_TRUE(s_Harness->Step([&] {
            for (ZizavEngine::GameObject* object : m_Made.Objects())
                if (IsAlive(object))
                    ZizavEngine::Object::Destroy(object);
        }));
        m_Made.clear();
        // Gives the destroyed objects time to go before the next test places its own buttons.
        ASSERT_TRUE(s_Harness->Frames(2));
    }

    // A button with a hit box on the GUI camera's layer, in front of the menu, calling the
    // probe's Ping.
    CallbackHolder* MakeButton(const char* name, ZizavEngine::Transform* parent, float x, float y, float z, float size, ButtonProbe* probe)
    {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
        // Only a button without a parent is recorded. A nested one is destroyed together with its
        // parent and would otherwise be destroyed twice.
        if (parent == nullptr)
            m_Made.push_back(object);
        object->set_layer(Cobblecart::GuiManager::FindTaggedComponent()->get_gameObject()->get_layer());
        // The parent comes first and the position second, so x, y and z are world coordinates for
        // a nested button too.
        object->get_transform()->set_parent(parent);
        object->get_transform()->set_position(ZizavEngine::Vector3 {x, y, z});
        auto* box = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(object);
        // The box is thin in depth, so nested buttons half a unit apart do not overlap: at z -5 it
        // spans -5.1 to -4.9, at z -5.5 it spans -5.6 to -5.4.
        box->set_size(ZizavEngine::Vector3 {size, size, 0.2f});
        auto* button = Cobblecart::AddComponentTo<CallbackHolder>(object);
        // Without a probe the button gets no stored call, which is enough for a test that looks
        // only at its scale or its handlers.
        if (probe != nullptr)
            button->Invocation = plat::do2rur::New<Cobblecart::MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("Ping"));
        return button;
    }
    ButtonProbe* MakeProbe(const char* name)
    {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
        m_Made.push_back(holder);
        return Cobblecart::AddComponentTo<ButtonProbe>(holder);
    }

    // A copy of a button of the data set's resources, on the GUI camera's layer at the place.
    ZizavEngine::GameObject* PlaceResourceButton(const char* path, float x, float y)
    {
        auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(path)));
        if (!IsAlive(prefab))
            return nullptr;
        auto* object = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
        m_Made.push_back(object);
        object->set_layer(Cobblecart::GuiManager::FindTaggedComponent()->get_gameObject()->get_layer());
        object->get_transform()->set_position(ZizavEngine::Vector3 {x, y, -5.0f});
        return object;
    }
    // Both counts are used as differences from a reading taken shortly before the input, because
    // sounds from earlier steps may still be playing.
    static int Presses() { return MachineTesting::PlayingSourcesNamed(std::string(Manifest::Level::kSoundCopyPrefix) + "ButtonPress"); }
    static int Clicks() { return MachineTesting::PlayingSourcesNamed(std::string(Manifest::Level::kSoundCopyPrefix) + "ButtonClick"); }

    MadeObjects m_Made;
    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameButtonStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameButtonStartup::s_Harness = nullptr;

TEST_F(GameButtonStartup, ANestedButtonGrowsWhileHeldClicksOnReleaseAndActivatesItsEnclosingButtonFirst)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    CallbackHolder* outer = nullptr;
    CallbackHolder* inner = nullptr;
    ButtonProbe* outerProbe = nullptr;
    ButtonProbe* innerProbe = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        outerProbe = MakeProbe("OuterProbe");
        innerProbe = MakeProbe("InnerProbe");
        outer = MakeButton("OuterButton", nullptr, 3.0f, -3.0f, -5.0f, 4.0f, outerProbe);
        // The inner button has the same x and y as the outer one but lies nearer to the camera, so
        // a press at (3, -3) finds both boxes and has to pick the inner one.
        inner = MakeButton("InnerButton", outer->get_transform(), 3.0f, -3.0f, -5.5f, 1.5f, innerProbe);
        // The enclosing button's action record says a text too, before its stored call.
        outer->get_Action()->Set(outerProbe, System::String::New("Say"));
        // The outer button now has two ways to call its probe: the action record with Say and the
        // stored invocation with Ping. The stamps later show which ran first.
        outer->get_Action()->AddArgument(System::String::New("outer"));
        inner->add_PointerEvent(Cobblecart::PointerEventCallback::Bind<&ButtonProbe::Hear>(innerProbe));
        ButtonProbe::s_Heard.clear();
    }));
    // The buttons need their startup behind them before the sound they took over can be checked.
    ASSERT_TRUE(s_Harness->Frames(2));
    // Both took the game's click from the GUI manager, from the data set.
    ASSERT_TRUE(IsAlive(inner->ClickSound));
    EXPECT_EQ(Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetInstance()->get_ClickSound(), inner->ClickSound);
    EXPECT_EQ(std::string("ButtonClick"), Utf8(inner->ClickSound->get_name()));
    const int clicksBefore = Clicks();

    // Held: the inner button grows towards 1.2 at 7 a second; the enclosing one is left alone.
    PressPointer(GuiScreenOf(3.0f, -3.0f));
    // Growing by 0.2 at 7 a second takes about 0.029 seconds. A single shorter frame therefore
    // leaves the scale between 1 and 1.2, and the six that follow bring it to the end without
    // overshooting.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(inner->Pressed);
    EXPECT_TRUE(inner->Highlighted);
    EXPECT_FALSE(outer->Pressed);
    const float grown = inner->get_transform()->get_localScale().x;
    EXPECT_GT(grown, 1.0f);
    EXPECT_LT(grown, 1.2f);
    ASSERT_TRUE(s_Harness->Frames(6));
    EXPECT_FLOAT_EQ(1.2f, inner->get_transform()->get_localScale().x);
    EXPECT_FLOAT_EQ(1.2f, inner->get_transform()->get_localScale().z);
    EXPECT_FLOAT_EQ(1.0f, outer->get_transform()->get_localScale().x);
    // Holding alone must neither activate nor click, since both belong to the release for this
    // kind of button.
    EXPECT_EQ(0, innerProbe->pings);
    EXPECT_EQ(0, outerProbe->pings);
    EXPECT_EQ(clicksBefore, Clicks());

    // Released over it: one click, and each button activates once, the enclosing one first.
    ReleasePointer();
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(inner->Pressed);
    EXPECT_EQ(clicksBefore + 1, Clicks());
    EXPECT_EQ(1, outerProbe->pings);
    EXPECT_EQ(1, innerProbe->pings);
    EXPECT_EQ(std::string("outer"), Utf8(outerProbe->said));
    // Counted from a fresh counter the stamps are 1 for the outer Say, 2 for the outer Ping and 3
    // for the inner Ping, so the two comparisons fix the whole sequence.
    EXPECT_LT(outerProbe->lastSayOrder, outerProbe->lastPingOrder);
    EXPECT_LT(outerProbe->lastPingOrder, innerProbe->lastPingOrder);
    // A mouse still over it keeps it lit; once the pointer leaves, it shrinks back to its size.
    ASSERT_TRUE(s_Harness->Frames(6));
    EXPECT_TRUE(inner->Highlighted);
    EXPECT_FLOAT_EQ(1.2f, inner->get_transform()->get_localScale().x);
    // The pointer only moves away, without a press, so the shrinking can come from nothing but the
    // lost highlight.
    s_Pointer.position = GuiScreenOf(-8.0f, 5.0f);
    ASSERT_TRUE(s_Harness->Frames(6));
    EXPECT_FALSE(inner->Highlighted);
    EXPECT_FLOAT_EQ(1.0f, inner->get_transform()->get_localScale().x);
    EXPECT_EQ(1, outerProbe->pings);
    // The listener heard the press first, then the release.
    ASSERT_GE(ButtonProbe::s_Heard.size(), 2u);
    auto press = std::find(ButtonProbe::s_Heard.begin(), ButtonProbe::s_Heard.end(), Cobblecart::kPointerPress);
    auto release = std::find(ButtonProbe::s_Heard.begin(), ButtonProbe::s_Heard.end(), Cobblecart::kPointerClick);
    // Both must be found before their places are compared: a missing release would be the end
    // iterator, which lies behind the press and would let the comparison pass.
    ASSERT_NE(ButtonProbe::s_Heard.end(), press);
    ASSERT_NE(ButtonProbe::s_Heard.end(), release);
    EXPECT_LT(press, release);

    // The enclosing button pressed outside the inner one activates only itself.
    PressPointer(GuiScreenOf(4.6f, -4.6f));
    // The outer box reaches from 1 to 5 in x and from -5 to -1 in y, the inner one only from 2.25
    // to 3.75 and from -3.75 to -2.25, so (4.6, -4.6) hits the outer one alone.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(outer->Pressed);
    ReleasePointer();
    ASSERT_TRUE(s_Harness->Frames(2));
    // The inner button is a child of the pressed one, and its count stays at 1: activation spreads
    // outwards to enclosing buttons, not inwards.
    EXPECT_EQ(2, outerProbe->pings);
    EXPECT_EQ(1, innerProbe->pings);
}

// The switches, a row each: activations while pressing, after the press, after the release;
// whether the release clicked.
struct SwitchCase
{
    const char* name;
    bool activateOnPress;
    bool repeatWhileHeld;
    bool suppress;
    // The count after the first held frame: exact for the rows that do not repeat, a lower bound
    // for the one that does.
    int afterPress;
    bool moreWhileHeld;
    // The total after the release, or -1 where the number of repeats is left open and no exact
    // total is asked for.
    int afterRelease;
    bool releaseClicks;
};

TEST_F(GameButtonStartup, ThePressRepeatAndSuppressSwitchesChooseWhenTheButtonActivates)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    // The suppressed row still expects a click on release: suppression takes away the activation,
    // not the sound or the growth.
    const SwitchCase cases[] = {
        {"on release", false, false, false, 0, false, 1, true},
        {"on press", true, false, false, 1, false, 1, false},
        {"while held", false, true, false, 1, true, -1, false},
        {"suppressed", false, false, true, 0, false, 0, true},
    };
    for (const SwitchCase& row : cases)
    {
        // Names the row in each failure message, since all rows run through the same checks.
        SCOPED_TRACE(row.name);
        CallbackHolder* button = nullptr;
        ButtonProbe* probe = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            probe = MakeProbe("SwitchProbe");
            button = MakeButton("SwitchButton", nullptr, -3.0f, -3.0f, -5.0f, 2.0f, probe);
            button->ActivateOnPress = row.activateOnPress;
            button->RepeatWhileHeld = row.repeatWhileHeld;
            button->set_SuppressActivation(row.suppress);
        }));
        ASSERT_TRUE(s_Harness->Frames(2));
        // Release activation goes off when either of the other two switches is set. Suppression
        // does not touch it, so the suppressed row still expects it to be on.
        EXPECT_EQ(!row.activateOnPress && !row.repeatWhileHeld, button->ActivateOnRelease);
        PressPointer(GuiScreenOf(-3.0f, -3.0f));
        ASSERT_TRUE(s_Harness->Frames(1));
        const int pressed = probe->pings;
        EXPECT_GE(pressed, row.afterPress);
        if (!row.repeatWhileHeld)
        {
            EXPECT_EQ(row.afterPress, pressed);
        }
        ASSERT_TRUE(s_Harness->Frames(3));
        if (row.moreWhileHeld)
        {
            // At least one activation for each of the three frames: a count of 1 after the press
            // has to be 4 or more here.
            EXPECT_GE(probe->pings, pressed + 3);
        }
        else
        {
            EXPECT_EQ(pressed, probe->pings);
        }
        // Suppressed, it still grows.
        EXPECT_GT(button->get_transform()->get_localScale().x, 1.0f);
        const int held = probe->pings;
        // Past the sound manager's repeat guard, so a click of the release can play.
        ASSERT_TRUE(s_Harness->Frames(12));
        // Read after the wait and directly before the release, so that the difference covers the
        // release alone.
        const int clicks = Clicks();
        const int beforeRelease = probe->pings;
        ReleasePointer();
        ASSERT_TRUE(s_Harness->Frames(1));
        if (row.afterRelease >= 0)
            EXPECT_EQ(row.afterRelease, probe->pings);
        else
            EXPECT_GE(beforeRelease, held);
        EXPECT_EQ(row.releaseClicks ? clicks + 1 : clicks, Clicks());
        // Whatever the release left must stay: the repeating button in particular has to stop once
        // it is let go.
        const int settled = probe->pings;
        ASSERT_TRUE(s_Harness->Frames(3));
        EXPECT_EQ(settled, probe->pings);
        // The next row builds its button at the same place, so this one has to go first. The list
        // is emptied with it, which leaves TearDown only the objects of an unfinished row.
        ASSERT_TRUE(s_Harness->Step([&] {
            for (ZizavEngine::GameObject* object : m_Made.Objects())
                ZizavEngine::Object::Destroy(object);
        }));
        m_Made.clear();
        // Lets the objects go and also gets past the sound manager's repeat guard before the next
        // row listens for a click.
        ASSERT_TRUE(s_Harness->Frames(12));
    }
}

TEST_F(GameButtonStartup, AButtonScaledFromOutsideShrinksBackAndRefusesAHandlerOfAnotherType)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    CallbackHolder* button = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        button = MakeButton("ScaledButton", nullptr, 6.0f, 3.0f, -5.0f, 1.0f, nullptr);
        // Set in the same step that adds the button, so it is already in place when the button
        // takes its base scale: 0.5, not 1.
        button->get_transform()->set_localScale(ZizavEngine::Vector3 {0.5f, 0.5f, 1.0f});
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FLOAT_EQ(0.5f, button->BaseScale.x);
    // Blown up to twice its pressed scale while nobody holds it: back to its base at 7 a second.
    ASSERT_TRUE(s_Harness->Step([&] { button->get_transform()->set_localScale(ZizavEngine::Vector3 {1.2f, 1.2f, 2.4f}); }));
    // The base is (0.5, 0.5, 1), so the pressed scale is 1.2 times that, (0.6, 0.6, 1.2), and
    // twice as much is (1.2, 1.2, 2.4). One frame may take back only a part of it.
    ASSERT_TRUE(s_Harness->Frames(1));
    const float first = button->get_transform()->get_localScale().x;
    EXPECT_LT(first, 1.2f);
    EXPECT_GT(first, 0.5f);
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_FLOAT_EQ(0.5f, button->get_transform()->get_localScale().x);
    // The z axis has twice as far to go as x, 1.4 against 0.7, and has to stop at its own base
    // instead of following x.
    EXPECT_FLOAT_EQ(1.0f, button->get_transform()->get_localScale().z);

    ASSERT_TRUE(s_Harness->Step([&] {
        // Kept in a variable because removing it needs the same callback that was added.
        auto* plain = Cobblecart::PointerEventCallback::Bind<&PlainHandler>();
        button->add_PointerEvent(plain);
        EXPECT_TRUE(button->HasPointerHandlers());
        button->remove_PointerEvent(plain);
        EXPECT_FALSE(button->HasPointerHandlers());
        bool refused = false;
        try
        {
            // This callback takes no argument while pointer events carry a record, so adding it
            // has to raise a managed exception instead of storing a handler that cannot be called
            // properly.
            button->add_PointerEvent(ZizavEngine::Events::ZizavAction<>::Bind<&OtherHandler>());
        }
        catch (const plat::do2rur::ManagedException&)
        {
            refused = true;
        }
        EXPECT_TRUE(refused);
        // The refusal must leave the handler list as it was, which is empty after the removal
        // above.
        EXPECT_FALSE(button->HasPointerHandlers());
    }));
}
}

TEST_F(GameButtonStartup, ThePulseButtonPlaysItsClipWhileHeldSoundsItsPressInsteadOfItsClickAndEndsAtItsSize)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    ZizavEngine::GameObject* pulse = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { pulse = PlaceResourceButton(Menus::kPulseButtonResource, -5.0f, 2.0f); }));
    ASSERT_TRUE(IsAlive(pulse));
    // The clip player subscribes and the sound hook takes over during these frames, so neither may
    // be checked earlier.
    ASSERT_TRUE(s_Harness->Frames(2));
    auto* holder = Cobblecart::GetComponentOf<CallbackHolder>(pulse);
    auto* player = Cobblecart::GetComponentOf<Cobblecart::ButtonClipPlayer>(pulse);
    auto* animation = Cobblecart::GetComponentOf<ZizavEngine::Animation>(pulse);
    ASSERT_TRUE(IsAlive(holder));
    ASSERT_TRUE(IsAlive(player));
    ASSERT_TRUE(IsAlive(animation));
    EXPECT_TRUE(player->get_Subscribed());
    // The sound hook stands in for the button's own click and growth.
    EXPECT_FALSE(holder->Animate);
    EXPECT_FLOAT_EQ(1.0f, pulse->get_transform()->get_localScale().x);
    // Press and click sounds are counted separately, because the test has to show that one takes
    // the place of the other.
    const int presses = Presses();
    const int clicks = Clicks();

    PressPointer(GuiScreenOf(-5.0f, 2.0f));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(player->Playing);
    EXPECT_TRUE(animation->IsPlaying(System::String::New(Menus::kPulseClip)));
    EXPECT_EQ(presses + 1, Presses());
    ASSERT_TRUE(s_Harness->Frames(3));
    const float pulsed = pulse->get_transform()->get_localScale().x;
    EXPECT_GT(pulsed, 1.0f);
    // The upper bound lies below 1.2, the scale a button reaches by its own growth, so a size in
    // this range comes from the clip. The small extra allows for float rounding.
    EXPECT_LE(pulsed, 1.15f + 1e-4f);
    ReleasePointer();
    ASSERT_TRUE(s_Harness->Frames(1));
    // Playing falls with the release, but the animation itself is not cut off, which is why the
    // loop below waits for it.
    EXPECT_FALSE(player->Playing);
    EXPECT_EQ(clicks, Clicks());
    // The clip runs out and the button is back at its size.
    bool settled = false;
    // Ends as soon as the clip has stopped with the scale exactly at 1. The limit of 240 frames
    // turns a clip that never settles into a failure instead of an endless loop.
    for (int frame = 0; frame < 240 && !settled; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        settled = !animation->get_isPlaying() && pulse->get_transform()->get_localScale().x == 1.0f;
    }
    EXPECT_TRUE(settled);

    // Without a clip name a press starts nothing; the hook still sounds it.
    player->set_ClipName(System::String::New(""));
    s_Pointer.position = GuiScreenOf(-5.0f, 2.0f);
    // Leaves the repeat guard behind and gives the button time at rest before the next press.
    ASSERT_TRUE(s_Harness->Frames(12));
    PressPointer(GuiScreenOf(-5.0f, 2.0f));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(player->Playing);
    EXPECT_FALSE(animation->get_isPlaying());
    ReleasePointer();
    ASSERT_TRUE(s_Harness->Frames(1));

    // Switched off, the hook gives the button its own reaction back and the player lets go.
    ASSERT_TRUE(s_Harness->Step([&] { pulse->SetActive(false); }));
    // Checked straight after the step, without running further frames: the handover belongs to the
    // switching itself, in both directions.
    EXPECT_TRUE(holder->Animate);
    EXPECT_FALSE(player->get_Subscribed());
    ASSERT_TRUE(s_Harness->Step([&] { pulse->SetActive(true); }));
    EXPECT_FALSE(holder->Animate);
    EXPECT_TRUE(player->get_Subscribed());
    // Enabled again, the hook hears the press once: one press sound.
    s_Pointer.position = GuiScreenOf(-5.0f, 2.0f);
    ASSERT_TRUE(s_Harness->Frames(12));
    // A new baseline, since the earlier presses of this test have played the same sound.
    const int pressesAgain = Presses();
    PressPointer(GuiScreenOf(-5.0f, 2.0f));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(pressesAgain + 1, Presses());
    ReleasePointer();
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameButtonStartup, TheSwipeButtonActivatesOnAFarEnoughSwipeItsWayAndNotOnARelease)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    ZizavEngine::GameObject* swipe = nullptr;
    ButtonProbe* probe = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        probe = MakeProbe("SwipeProbe");
        swipe = PlaceResourceButton(Menus::kSwipeButtonResource, 0.0f, -4.0f);
        if (IsAlive(swipe))
            Cobblecart::GetComponentOf<CallbackHolder>(swipe)->Invocation =
                plat::do2rur::New<Cobblecart::MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("Ping"));
    }));
    ASSERT_TRUE(IsAlive(swipe));
    ASSERT_TRUE(s_Harness->Frames(2));
    auto* holder = Cobblecart::GetComponentOf<CallbackHolder>(swipe);
    // The swipe form has release activation off, so an activation below can come only from the
    // swipe.
    EXPECT_FALSE(holder->ActivateOnRelease);
    const ZizavEngine::Vector3 start = GuiScreenOf(0.0f, -4.0f);

    // Against its way, however far: nothing.
    PressPointer(start);
    ASSERT_TRUE(s_Harness->Frames(1));
    // At 0.45 screen heights this is well past the 0.3 that a swipe needs, so only its direction
    // can be the reason that nothing happens.
    s_Pointer.position.x = start.x - 0.45f * kScreenHeight;
    ASSERT_TRUE(s_Harness->Frames(2));
    // Ends the first swipe, so that the next press measures its distance from a new starting
    // point.
    ReleasePointer();
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(0, probe->pings);

    // Its way: short of 0.3 screen heights nothing, past it an activation; the release adds none.
    PressPointer(start);
    ASSERT_TRUE(s_Harness->Frames(1));
    s_Pointer.position.x = start.x + 0.2f * kScreenHeight;
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(0, probe->pings);
    // The last move adds only 0.2 screen heights, but the pointer is now 0.4 away from the press.
    // The distance therefore counts from where the press began, not from the previous frame.
    s_Pointer.position.x = start.x + 0.4f * kScreenHeight;
    ASSERT_TRUE(s_Harness->Frames(1));
    // A swipe held past the distance may activate more than once, so the count is taken as it
    // stands and the release is checked against it.
    const int swiped = probe->pings;
    EXPECT_GE(swiped, 1);
    ReleasePointer();
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(swiped, probe->pings);
}

TEST_F(GameButtonStartup, ARelayPlaysItsClipForEventsOfItsPanelAndAPressOnItsButtonStopsIt)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    ZizavEngine::GameObject* shop = nullptr;
    ZizavEngine::GameObject* other = nullptr;
    Cobblecart::AnimationRelay* relay = nullptr;
    Cobblecart::AnimationRelay* otherRelay = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ButtonProbe* probe = MakeProbe("RelayProbe");
        shop = PlaceResourceButton(Menus::kPulseButtonResource, 5.0f, -2.0f);
        other = PlaceResourceButton(Menus::kPulseButtonResource, 5.0f, 2.5f);
        ASSERT_TRUE(IsAlive(shop) && IsAlive(other));
        // The pulse on a press is the relay's to stop here.
        Cobblecart::GetComponentOf<Cobblecart::ButtonClipPlayer>(shop)->set_ClipName(System::String::New(""));
        // The relay takes its id from the button's own action: the relay method's name together
        // with the argument "Shop" gives RelayKind::Shop. The record is complete before the relay
        // is added.
        Cobblecart::ActionRecord* opens = Cobblecart::GetComponentOf<CallbackHolder>(shop)->get_Action();
        opens->Set(probe, System::String::New(Cobblecart::AnimationRelay::kRelayMethodName));
        opens->AddArgument(System::String::New("Shop"));
        relay = Cobblecart::AddComponentTo<Cobblecart::AnimationRelay>(shop);
        // The same argument under another method name, to show that the name counts as well: this
        // relay keeps the id 0.
        Cobblecart::ActionRecord* pings = Cobblecart::GetComponentOf<CallbackHolder>(other)->get_Action();
        pings->Set(probe, System::String::New("Say"));
        pings->AddArgument(System::String::New("Shop"));
        otherRelay = Cobblecart::AddComponentTo<Cobblecart::AnimationRelay>(other);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(relay->Initialized);
    EXPECT_EQ(static_cast<std::int32_t>(Cobblecart::RelayKind::Shop), relay->RelayId);
    // Another action's argument names nothing.
    EXPECT_EQ(0, otherRelay->RelayId);
    auto* animation = Cobblecart::GetComponentOf<ZizavEngine::Animation>(shop);
    auto* otherAnimation = Cobblecart::GetComponentOf<ZizavEngine::Animation>(other);
    using Channel = Cobblecart::TypedEvent<Cobblecart::AnimationRelayEvent>;

    // Both relays listen on the one channel and filter by id, so an event for Gift must leave the
    // Shop relay still.
    ASSERT_TRUE(s_Harness->Step([&] { Channel::Send(Cobblecart::AnimationRelayEvent {static_cast<std::int32_t>(Cobblecart::RelayKind::Gift), true}); }));
    EXPECT_FALSE(animation->get_isPlaying());
    ASSERT_TRUE(s_Harness->Step([&] { Channel::Send(Cobblecart::AnimationRelayEvent {static_cast<std::int32_t>(Cobblecart::RelayKind::Shop), true}); }));
    EXPECT_TRUE(animation->IsPlaying(System::String::New(Menus::kPulseClip)));
    // The second button has the same clip and hears the same event; only its id of 0 keeps it from
    // playing.
    EXPECT_FALSE(otherAnimation->get_isPlaying());
    ASSERT_TRUE(s_Harness->Step([&] { relay->RaiseStop(); }));
    EXPECT_FALSE(animation->get_isPlaying());

    // Starts the clip without an event, to have something running that the press can stop.
    ASSERT_TRUE(s_Harness->Step([&] { relay->PlayOwn(); }));
    EXPECT_TRUE(animation->get_isPlaying());
    PressPointer(GuiScreenOf(5.0f, -2.0f));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(animation->get_isPlaying());
    ReleasePointer();
    ASSERT_TRUE(s_Harness->Frames(2));

    // Gone, a relay hears the channel no more.
    const std::int32_t listeners = Channel::ListenerCount();
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(other); }));
    // The relay leaves the channel when its object is really gone, which takes a frame after
    // Destroy.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(listeners - 1, Channel::ListenerCount());
}

TEST_F(GameButtonStartup, AnUnlockMarkerLocksItsButtonRevealsItOnceWithItsSoundAndThenHides)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    // A key of the test's own, so that the stored state of the game's real markers is not touched.
    const char* key = "button.test.marker";
    CallbackHolder* button = nullptr;
    ButtonProbe* probe = nullptr;
    Cobblecart::UnlockRevealMarker* marker = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Stored before the marker exists, because the marker acts on the state it finds when it
        // starts.
        Cobblecart::GameProgress::SetPrefixedInt(key, Cobblecart::UnlockRevealMarker::kLocked);
        probe = MakeProbe("MarkerProbe");
        button = MakeButton("LockedButton", nullptr, -6.0f, -4.0f, -5.0f, 2.0f, probe);
        auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Lock"));
        // The marker has to sit below the button it locks: it is given no other reference to it.
        // As a child it also goes away with the button.
        child->get_transform()->set_parent(button->get_transform());
        marker = Cobblecart::AddComponentTo<Cobblecart::UnlockRevealMarker>(child);
        marker->Key = System::String::New(key);
        // Borrows the button click as the reveal sound, so that Clicks can count the reveal.
        marker->RevealSound = Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetInstance()->get_ClickSound();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(marker->Started);
    EXPECT_TRUE(marker->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(button->SuppressActivation);
    // Locked: a tap clicks but calls nothing.
    PressPointer(GuiScreenOf(-6.0f, -4.0f));
    ASSERT_TRUE(s_Harness->Frames(1));
    ReleasePointer();
    // Long enough for the click of this tap to clear the repeat guard, which would otherwise hold
    // back the reveal sound that follows.
    ASSERT_TRUE(s_Harness->Frames(12));
    EXPECT_EQ(0, probe->pings);

    // To be revealed: the reveal runs once, with its sound, and stores the state revealed.
    const int clicks = Clicks();
    // A changed state is not noticed by itself here: the refresh makes the marker read it, and the
    // sound, the stored result and the unlocking are all there when the step ends.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetPrefixedInt(key, Cobblecart::UnlockRevealMarker::kToReveal);
        marker->RefreshIfStarted();
    }));
    EXPECT_EQ(clicks + 1, Clicks());
    EXPECT_EQ(Cobblecart::UnlockRevealMarker::kRevealed, Cobblecart::GameProgress::GetPrefixedInt2(key));
    EXPECT_FALSE(button->SuppressActivation);
    // The reveal itself leaves the marker showing; hiding belongs to the refresh that already
    // finds the state revealed.
    EXPECT_TRUE(marker->get_gameObject()->get_activeSelf());
    // The next refresh finds it revealed and hides the marker; the button works.
    ASSERT_TRUE(s_Harness->Step([&] { marker->RefreshIfStarted(); }));
    EXPECT_FALSE(marker->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(12));
    PressPointer(GuiScreenOf(-6.0f, -4.0f));
    ASSERT_TRUE(s_Harness->Frames(1));
    ReleasePointer();
    ASSERT_TRUE(s_Harness->Frames(2));
    // Exactly one: the tap made while the button was locked was dropped, not kept for later.
    EXPECT_EQ(1, probe->pings);

    // With no sound manager up, a reveal still runs, silently.
    const char* silentKey = "button.test.silentMarker";
    // A second marker with a key of its own under the same button. Starting locked, it locks the
    // button again, so the last check shows that the silent reveal has lifted it.
    Cobblecart::UnlockRevealMarker* silent = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetPrefixedInt(silentKey, Cobblecart::UnlockRevealMarker::kLocked);
        auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("SilentLock"));
        child->get_transform()->set_parent(button->get_transform());
        silent = Cobblecart::AddComponentTo<Cobblecart::UnlockRevealMarker>(child);
        silent->Key = System::String::New(silentKey);
        // It does have a sound to play, so the silence comes from the absent manager and not from
        // an empty field.
        silent->RevealSound = marker->RevealSound;
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(silent->Started);
    using Sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>;
    // Held on to here, because after the stored instance is cleared this pointer is the way to put
    // the manager back.
    Cobblecart::GameSoundManager* sounds = Sounds::GetStoredInstance();
    ASSERT_NE(nullptr, sounds);
    std::int32_t state = -1;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The manager is taken away and put back within one step, so no frame of the game runs
        // without it and the tests that follow still find it.
        sounds->get_gameObject()->SetActive(false);
        Sounds::SetPersistentInstance(nullptr);
        Cobblecart::GameProgress::SetPrefixedInt(silentKey, Cobblecart::UnlockRevealMarker::kToReveal);
        silent->RefreshIfStarted();
        // Read while the manager is still away, which shows that the reveal finished without it
        // and not after its return.
        state = Cobblecart::GameProgress::GetPrefixedInt2(silentKey);
        sounds->get_gameObject()->SetActive(true);
        Sounds::SetPersistentInstance(sounds);
    }));
    EXPECT_EQ(Cobblecart::UnlockRevealMarker::kRevealed, state);
    EXPECT_FALSE(button->SuppressActivation);
}
}
