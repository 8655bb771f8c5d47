// The heads-up slot strip on the player and the default data set: the first use on the main
// menu makes the strip from the catalogue's prefab, pinned to the top edge of the view with its
// two groups packed from the centre; slots slide in and out and switch on and off, held slots
// only remember what they are asked until released; the strip outlives scene loads and pins
// itself to the next view; its star slot follows two channels of the condition registry.
#include "Content/Manifest/services/Leagues.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/menus/SlotPanel.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/common/ConditionRegistry.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/counters/FlyToCounter.h"
#include "Scripts/Game/counters/SavedValueLabelB.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/leagues/Leagues.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/screens/SlotPanel.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/menus/MainMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace game_slot_panel_startup_tests
{
namespace
{
namespace Menus = Manifest::Menus;
namespace Slots = Manifest::SlotPanel;
using Cobblecart::IsAlive;
using Cobblecart::SlotEntry;
using Cobblecart::SlotPanel;

struct SlotLook
{
    bool shown;
    bool active;
    float y;
    bool targetOn;
    bool colliderOn;
};

class GameSlotPanelStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The checks read the presented frames back.
        SetPresentReadbackGLES(true);
        s_Bundle = CopyDataSetBundle("/tmp/cobble-slots-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        SetPresentReadbackGLES(false);
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    static constexpr MenuWait kMenuWait {.maxFrames = 1200, .framesAfter = 1};

    static SlotPanel* Panel()
    {
        SlotPanel* panel = nullptr;
        s_Harness->Step([&] { panel = SlotPanel::get_Instance(); });
        return panel;
    }

    static SlotLook Look(SlotPanel* panel, int index)
    {
        SlotLook look {};
        s_Harness->Step([&] {
            SlotEntry* entry = (*panel->slots)[index];
            look.shown = panel->GetSlotShown(index);
            look.active = panel->GetSlotActive(index);
            look.y = entry->get_transform()->get_localPosition().y;
            look.targetOn = entry->target->get_activeSelf();
            auto* collider = Cobblecart::GetComponentOf<ZizavEngine::Collider>(entry->get_gameObject());
            look.colliderOn = collider != nullptr && collider->get_enabled();
        });
        return look;
    }

    static bool Set(SlotPanel* panel, int index, bool shown, bool active)
    {
        return s_Harness->Step([&] { panel->SetSlotState(index, shown, active); }) && s_Harness->Frames(1);
    }

    // The top centre of the view, a unit in front of the camera.
    static ZizavEngine::Vector3 PinOf(ZizavEngine::Camera* camera)
    {
        const ZizavEngine::Vector3 eye = camera->get_transform()->get_position();
        return ZizavEngine::Vector3 {eye.x, eye.y + camera->get_orthographicSize(), eye.z + 1.0f};
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameSlotPanelStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameSlotPanelStartup::s_Harness = nullptr;

int Channel(std::uint32_t pixel, int shift)
{
    return int((pixel >> shift) & 0xff);
}

TEST_F(GameSlotPanelStartup, TheStripIsMadeOnFirstUsePinnedToTheTopOfTheViewAndFollowsSlotStates)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness, kMenuWait));
    // A strip an earlier test made outlives scene loads: take it away for a first use.
    ASSERT_TRUE(s_Harness->Step([] {
        for (SlotPanel* made : AllOf<SlotPanel>())
            ZizavEngine::Object::Destroy(made->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(AllOf<SlotPanel>().empty());
    SlotPanel* panel = Panel();
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(panel, Panel());
    EXPECT_EQ(1u, AllOf<SlotPanel>().size());
    // The binder starts with the next frame.
    ASSERT_TRUE(s_Harness->Frames(1));
    ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_taggedCamera();
    ASSERT_NE(nullptr, camera);
    const ZizavEngine::Vector3 pin = PinOf(camera);
    const ZizavEngine::Vector3 at = panel->get_transform()->get_position();
    EXPECT_FLOAT_EQ(pin.x, at.x);
    EXPECT_FLOAT_EQ(pin.y, at.y);
    EXPECT_FLOAT_EQ(pin.z, at.z);

    // Every slot starts tucked away and active; the star slot's channels answered "inactive" as
    // it registered, no level running.
    for (int index : {0, 3})
    {
        SCOPED_TRACE(index);
        const SlotLook look = Look(panel, index);
        EXPECT_FALSE(look.shown);
        EXPECT_TRUE(look.active);
        EXPECT_FLOAT_EQ(3.0f, look.y);
        EXPECT_TRUE(look.targetOn);
        EXPECT_TRUE(look.colliderOn);
    }
    {
        auto* binder = Cobblecart::GetComponentOf<Cobblecart::SlotStateBinder>((*panel->slots)[1]->get_gameObject());
        auto* registry = Cobblecart::GenericSingleton<Cobblecart::ConditionRegistry>::GetInstance();
        ASSERT_NE(nullptr, binder);
        ASSERT_NE(nullptr, registry);
        EXPECT_TRUE(registry->IsRegistered(binder->activeChannel));
        EXPECT_FALSE(registry->GetRemembered(binder->activeChannel));
    }
    EXPECT_FALSE(Look(panel, 1).active);
    EXPECT_FALSE(Look(panel, 1).shown);
    // Slot 2 has no element here: it reads as tucked and inactive, and setting it does nothing.
    EXPECT_TRUE(Set(panel, 2, true, true));
    EXPECT_FALSE(panel->GetSlotShown(2));
    EXPECT_FALSE(panel->GetSlotActive(2));

    // Packing: the left group from the centre rightwards, the right group leftwards.
    const auto localX = [&](int index) { return (*panel->slots)[index]->get_transform()->get_localPosition().x; };
    EXPECT_FLOAT_EQ(0.0f, localX(0));
    EXPECT_FLOAT_EQ(2.1f, localX(1));
    EXPECT_FLOAT_EQ(0.0f, localX(3));

    // Shown, the coin slot's plate hangs below the top edge, right of the centre; tucked, the
    // menu shows there again.
    const auto plateColour = [&] {
        EXPECT_TRUE(s_Harness->Frames(2));
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        ZizavEngine::Camera* gui = Cobblecart::GuiManager::FindTaggedComponent();
        const ZizavEngine::Vector3 world {pin.x + 1.2f, pin.y - 0.55f, pin.z};
        const ZizavEngine::Vector3 screen = gui->WorldToScreenPoint(world);
        return frame.Pixel(std::uint32_t(screen.x), std::uint32_t(int(frame.height) - 1 - int(screen.y)));
    };
    const std::uint32_t before = plateColour();
    ASSERT_TRUE(Set(panel, 0, true, true));
    SlotLook look = Look(panel, 0);
    EXPECT_TRUE(look.shown);
    EXPECT_FLOAT_EQ(0.0f, look.y);
    const std::uint32_t shown = plateColour();
    // The plate is purple: blue and red over green.
    EXPECT_GT(Channel(shown, 8), Channel(shown, 16) + 40) << std::hex << shown << " before " << before;
    EXPECT_GT(Channel(shown, 24), Channel(shown, 16) + 15) << std::hex << shown;
    ASSERT_TRUE(Set(panel, 0, true, false));
    look = Look(panel, 0);
    EXPECT_FALSE(look.targetOn);
    EXPECT_FALSE(look.colliderOn);
    EXPECT_FLOAT_EQ(0.0f, look.y);
    ASSERT_TRUE(Set(panel, 0, false, true));
    EXPECT_EQ(before, plateColour());

    // An inactive element takes no room: the star slot packs against the centre.
    ASSERT_TRUE(s_Harness->Step([&] {
        (*panel->slots)[0]->get_gameObject()->SetActive(false);
        panel->ArrangeSlots();
    }));
    EXPECT_FLOAT_EQ(0.1f, localX(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        (*panel->slots)[0]->get_gameObject()->SetActive(true);
        panel->ArrangeSlots();
    }));
    EXPECT_FLOAT_EQ(2.1f, localX(1));
}

TEST_F(GameSlotPanelStartup, AHeldSlotOnlyRemembersItsRequestsAndAppliesTheLastOnRelease)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness, kMenuWait));
    SlotPanel* panel = Panel();
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(Set(panel, 0, true, true));

    // Held with the current state kept: applied at once, then requests are only remembered.
    ASSERT_TRUE(s_Harness->Step([&] { panel->HoldSlotState(0, false, false, true); }));
    EXPECT_TRUE(panel->IsHeld(0));
    SlotLook look = Look(panel, 0);
    EXPECT_FLOAT_EQ(3.0f, look.y);
    EXPECT_FALSE(look.targetOn);
    // The getters answer the remembered state.
    EXPECT_TRUE(look.shown);
    EXPECT_TRUE(look.active);
    ASSERT_TRUE(Set(panel, 0, false, true));
    ASSERT_TRUE(Set(panel, 0, true, false));
    look = Look(panel, 0);
    EXPECT_FLOAT_EQ(3.0f, look.y);
    EXPECT_FALSE(look.targetOn);
    EXPECT_TRUE(look.shown);
    EXPECT_FALSE(look.active);
    // Holding again changes nothing, not even what is remembered.
    ASSERT_TRUE(s_Harness->Step([&] { panel->HoldSlotState(0, true, true, false); }));
    EXPECT_FLOAT_EQ(3.0f, Look(panel, 0).y);
    EXPECT_FALSE(Look(panel, 0).active);
    // Released: the last request takes effect.
    ASSERT_TRUE(s_Harness->Step([&] { panel->ReleaseSlotState(0); }));
    EXPECT_FALSE(panel->IsHeld(0));
    look = Look(panel, 0);
    EXPECT_FLOAT_EQ(0.0f, look.y);
    EXPECT_TRUE(look.shown);
    EXPECT_FALSE(look.active);
    EXPECT_FALSE(look.targetOn);
    // Releasing a free slot does nothing.
    ASSERT_TRUE(s_Harness->Step([&] { panel->ReleaseSlotState(0); }));
    EXPECT_TRUE(Look(panel, 0).shown);

    // Held with given values and released untouched: the given values stay.
    ASSERT_TRUE(s_Harness->Step([&] {
        panel->HoldSlotState(3, true, false, false);
        panel->ReleaseSlotState(3);
    }));
    look = Look(panel, 3);
    EXPECT_TRUE(look.shown);
    EXPECT_FALSE(look.active);
    // Held keeping the current state and released: exactly the state from before.
    ASSERT_TRUE(s_Harness->Step([&] {
        panel->HoldSlotState(3, false, true, true);
        panel->ReleaseSlotState(3);
    }));
    look = Look(panel, 3);
    EXPECT_TRUE(look.shown);
    EXPECT_FALSE(look.active);
    EXPECT_FLOAT_EQ(0.0f, look.y);
    ASSERT_TRUE(Set(panel, 3, false, true));
    ASSERT_TRUE(Set(panel, 0, false, true));
}

TEST_F(GameSlotPanelStartup, TheStripOutlivesSceneLoadsAsTheOnlyOneAndPinsItselfToTheNextView)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness, kMenuWait));
    SlotPanel* panel = Panel();
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(Set(panel, 0, true, true));
    // A second copy destroys itself before it touches the strip, and its counter never wakes.
    Cobblecart::SavedValueLabelA* counter = Cobblecart::SavedValueLabelA::get_Instance();
    ASSERT_TRUE(IsAlive(counter));
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* copy = ZizavEngine::Object::Instantiate(Cobblecart::CachedBehaviour::get_sceneRef4()->slotPanelPrefab);
        copy->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(1u, AllOf<SlotPanel>().size());
    EXPECT_EQ(panel, Panel());
    EXPECT_TRUE(Look(panel, 0).shown);
    EXPECT_EQ(counter, Cobblecart::SavedValueLabelA::get_Instance());

    for (const char* scene : {Menus::kEpisodeSelectScene, Menus::kMainMenuScene})
    {
        SCOPED_TRACE(scene);
        // Moved away first: the load must bring it back to the view.
        ASSERT_TRUE(s_Harness->Step([&] { panel->get_transform()->set_position(ZizavEngine::Vector3 {50.0f, 50.0f, 0.0f}); }));
        ASSERT_TRUE(LoadSceneAlone(*s_Harness, scene));
        ASSERT_TRUE(IsAlive(panel));
        EXPECT_EQ(1u, AllOf<SlotPanel>().size());
        EXPECT_EQ(panel, Panel());
        EXPECT_TRUE(Look(panel, 0).shown);
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_taggedCamera();
        ASSERT_NE(nullptr, camera);
        const ZizavEngine::Vector3 pin = PinOf(camera);
        EXPECT_FLOAT_EQ(pin.x, panel->get_transform()->get_position().x);
        EXPECT_FLOAT_EQ(pin.y, panel->get_transform()->get_position().y);
    }

    // A destroyed element reads as tucked and inactive, and setting it does nothing.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::DestroyImmediate((*panel->slots)[3]->get_gameObject()); }));
    EXPECT_FALSE(panel->GetSlotShown(3));
    EXPECT_FALSE(panel->GetSlotActive(3));
    EXPECT_TRUE(Set(panel, 3, true, true));
    EXPECT_FALSE(panel->GetSlotShown(3));
    ASSERT_TRUE(Set(panel, 0, false, true));
    // A strip short of an element is no strip for the tests after: the next use makes a whole one.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(panel->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameSlotPanelStartup, TheStarSlotFollowsTheConditionsOfItsTwoChannels)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness, kMenuWait));
    SlotPanel* panel = Panel();
    ASSERT_NE(nullptr, panel);
    // A strip made just now: its binders start with the next frame.
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::ConditionRegistry* registry = Cobblecart::GenericSingleton<Cobblecart::ConditionRegistry>::GetInstance();
    ASSERT_NE(nullptr, registry);
    auto* binder = Cobblecart::GetComponentOf<Cobblecart::SlotStateBinder>((*panel->slots)[1]->get_gameObject());
    ASSERT_NE(nullptr, binder);
    EXPECT_TRUE(registry->IsRegistered(binder->shownChannel));
    EXPECT_TRUE(registry->IsRegistered(binder->activeChannel));
    const auto condition = [&](int id, bool on) { return s_Harness->Step([&] { registry->SetCondition(id, on); }) && s_Harness->Frames(1); };

    // A level runs: the slot slides in and switches on.
    ASSERT_TRUE(condition(Slots::kLevelRunningCondition, true));
    SlotLook look = Look(panel, 1);
    EXPECT_TRUE(look.shown);
    EXPECT_TRUE(look.active);
    EXPECT_FLOAT_EQ(0.0f, look.y);
    EXPECT_TRUE(look.targetOn);
    // A dialog opens over it: only the shown channel has it in its none-of list.
    ASSERT_TRUE(condition(Slots::kDialogOpenCondition, true));
    look = Look(panel, 1);
    EXPECT_FALSE(look.shown);
    EXPECT_TRUE(look.active);
    ASSERT_TRUE(condition(Slots::kDialogOpenCondition, false));
    EXPECT_TRUE(Look(panel, 1).shown);

    // Marked off without notification, the next evaluation raises the channel again.
    ASSERT_TRUE(s_Harness->Step([&] {
        binder->MarkShownOff();
        panel->SetSlotState(1, false, true);
    }));
    EXPECT_FALSE(registry->GetRemembered(binder->shownChannel));
    EXPECT_FALSE(Look(panel, 1).shown);
    ASSERT_TRUE(s_Harness->Step([&] { registry->Refresh(); }));
    EXPECT_TRUE(Look(panel, 1).shown);
    ASSERT_TRUE(s_Harness->Step([&] { binder->MarkActiveOff(); }));
    EXPECT_FALSE(registry->GetRemembered(binder->activeChannel));
    ASSERT_TRUE(s_Harness->Step([&] { binder->MarkActiveOn(); }));
    EXPECT_TRUE(registry->GetRemembered(binder->activeChannel));

    // The level ends: tucked away and switched off.
    ASSERT_TRUE(condition(Slots::kLevelRunningCondition, false));
    look = Look(panel, 1);
    EXPECT_FALSE(look.shown);
    EXPECT_FALSE(look.active);
    EXPECT_FALSE(look.targetOn);
}
}

namespace
{
TEST_F(GameSlotPanelStartup, TheCoinSlotsCounterCountsTowardsANewBalanceInSteppedIncrementsPopsItsSparkleAndLaunchesGems)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness, kMenuWait));
    SlotPanel* panel = Panel();
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(Set(panel, 0, true, true));
    Cobblecart::SavedValueLabelA* label = Cobblecart::SavedValueLabelA::get_Instance();
    ASSERT_TRUE(IsAlive(label));
    EXPECT_EQ((*panel->slots)[0], label->get_AuxComponent());
    EXPECT_FLOAT_EQ(1.0f, label->get_TuningA());
    EXPECT_FLOAT_EQ(2.0f, label->get_TuningB());
    const auto shownText = [&] {
        std::string text;
        s_Harness->Step([&] { text = Text((*label->labels)[0]->get_text()); });
        return text;
    };
    int balance = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        balance = Cobblecart::GameProgress::GetCurrencyB();
        label->RefreshNow();
    }));
    EXPECT_EQ(std::to_string(balance), shownText());

    // A purchase the shop delivered: the counter takes the new target and counts towards it,
    // one step per 0.02 s at most, large steps while the gap is large, never past the target.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetCurrencyB(Cobblecart::GameProgress::GetCurrencyB() + (150));
        Cobblecart::ScreenInput::Send(23);
    }));
    EXPECT_EQ(balance + 150, label->get_Value());
    EXPECT_EQ(balance, label->get_ShownValue());
    std::vector<int> shown {balance};
    float lastStep = ZizavEngine::Time::get_realtimeSinceStartup() - 1.0f;
    for (int frame = 0; frame < 600 && shown.back() != balance + 150; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        const int now = label->get_ShownValue();
        if (now != shown.back())
        {
            const float at = ZizavEngine::Time::get_realtimeSinceStartup();
            EXPECT_GE(at - lastStep, 0.015f);
            lastStep = at;
            const int gap = balance + 150 - shown.back();
            const int step = now - shown.back();
            const int low = gap > 1000 ? 500 : gap >= 101 ? 50
                                           : gap >= 21    ? 10
                                           : gap >= 6     ? 1
                                                          : 1;
            const int high = gap > 1000 ? 999 : gap >= 101 ? 99
                                            : gap >= 21    ? 19
                                            : gap >= 6     ? 4
                                                           : 1;
            EXPECT_GE(step, std::min(low, gap)) << "gap " << gap;
            EXPECT_LE(step, high) << "gap " << gap;
            EXPECT_EQ(std::to_string(now), shownText());
            shown.push_back(now);
        }
    }
    ASSERT_EQ(balance + 150, shown.back());
    EXPECT_GE(shown.size(), 4u);
    EXPECT_EQ(std::to_string(balance + 150), shownText());

    // Delivered codes bought with money play the change sound; those bought with coins only
    // refresh the target.
    Cobblecart::LevelCatalog* catalog = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ChangeSound"));
        auto* source = plat::do2rur::As<ZizavEngine::AudioSource>(holder->AddComponent(Cobblecart::TypeOfClass<ZizavEngine::AudioSource>()));
        holder->SetActive(false);
        catalog->labelSounds = plat::do2rur::NewArray<ZizavEngine::AudioSource*>(3);
        (*catalog->labelSounds)[2] = source;
    }));
    const int sounds = label->get_ChangeSounds();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetCurrencyB(Cobblecart::GameProgress::GetCurrencyB() + (3));
        Cobblecart::ScreenInput::Send(41);
    }));
    EXPECT_EQ(sounds, label->get_ChangeSounds());
    EXPECT_EQ(balance + 153, label->get_Value());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetCurrencyB(Cobblecart::GameProgress::GetCurrencyB() + (-3));
        Cobblecart::ScreenInput::Send(23);
    }));
    EXPECT_EQ(sounds + 1, label->get_ChangeSounds());
    EXPECT_EQ(balance + 150, label->get_Value());
    ASSERT_TRUE(s_Harness->Step([&] { catalog->labelSounds = nullptr; }));

    // Shown again after hiding, the next step waits two seconds.
    ZizavEngine::GameObject* visual = (*panel->slots)[0]->target;
    ASSERT_TRUE(s_Harness->Step([&] { label->SetVisible(false); }));
    EXPECT_FALSE(visual->get_activeSelf());
    EXPECT_FALSE(Cobblecart::GetComponentOf<ZizavEngine::Collider>(label->get_gameObject())->get_enabled());
    ASSERT_TRUE(s_Harness->Step([&] {
        label->SetVisible(true);
        EXPECT_NEAR(ZizavEngine::Time::get_realtimeSinceStartup() + 2.0f, label->get_NextStepTime(), 0.01f);
    }));
    EXPECT_TRUE(visual->get_activeSelf());
    EXPECT_TRUE(Cobblecart::GetComponentOf<ZizavEngine::Collider>(label->get_gameObject())->get_enabled());

    // The sparkle pops: it grows to full size and shrinks back within a second, then waits.
    ZizavEngine::Transform* sparkle = label->get_Icon();
    ASSERT_TRUE(IsAlive(sparkle));
    EXPECT_EQ(std::string(Manifest::SlotPanel::kSparkle), Text(sparkle->get_gameObject()->get_name()));
    ASSERT_TRUE(s_Harness->Step([&] { label->OnDisable(); }));
    EXPECT_FALSE(label->get_PopRunning());
    EXPECT_FLOAT_EQ(0.001f, sparkle->get_localScale().x);
    float largest = 0.0f;
    for (int frame = 0; frame < 240; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        largest = std::max(largest, sparkle->get_localScale().x);
    }
    EXPECT_GT(largest, 0.8f);
    EXPECT_TRUE(label->get_PopRunning());
    EXPECT_FLOAT_EQ(0.001f, sparkle->get_localScale().x);

    // Three gems launched at a rate of two a second after half a second: one at 1.0, 1.5 and
    // 2.0 s.
    Cobblecart::FlyToCounter* flyers = label->get_FlyerSpawner();
    ASSERT_TRUE(IsAlive(flyers));
    float start = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        start = ZizavEngine::Time::get_realtimeSinceStartup();
        label->SpawnFlyers(label->get_gameObject(), 3, 0.5f, 2.0f);
    }));
    EXPECT_EQ(3, flyers->get_PendingLaunches());
    std::vector<float> launched;
    for (int frame = 0; frame < 20000 && launched.size() < 3; ++frame)
    {
        const int before = flyers->get_PendingLaunches();
        ASSERT_TRUE(s_Harness->Frames(1));
        const float at = ZizavEngine::Time::get_realtimeSinceStartup() - start;
        for (int i = flyers->get_PendingLaunches(); i < before; ++i)
            launched.push_back(at);
        Thread::Sleep(0.002);
    }
    ASSERT_EQ(3u, launched.size());
    // The clock is float seconds since start-up: a launch due at start + 2 s may read back a unit
    // in the last place early.
    const float ulp = std::nextafter(start, 2.0f * start + 1.0f) - start;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_GE(launched[i], 1.0f + 0.5f * float(i) - 2.0f * ulp);
        EXPECT_LT(launched[i], 1.4f + 0.5f * float(i));
    }
    ASSERT_TRUE(s_Harness->Frames(120));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetCurrencyB(Cobblecart::GameProgress::GetCurrencyB() + (-150)); }));
    ASSERT_TRUE(Set(panel, 0, false, true));
}

TEST_F(GameSlotPanelStartup, TheStarSlotsCounterShowsTheCounterAboveItsBaselineAndFollowsTheRewardCooldown)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness, kMenuWait));
    SlotPanel* panel = Panel();
    ASSERT_NE(nullptr, panel);
    Cobblecart::SavedValueLabelB* label = Cobblecart::SavedValueLabelB::get_Instance();
    ASSERT_TRUE(IsAlive(label));
    EXPECT_EQ((*panel->slots)[1], label->get_AuxComponent());
    const auto shownText = [&] {
        std::string text;
        s_Harness->Step([&] { text = Text((*label->labels)[0]->get_text()); });
        return text;
    };
    int counter = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        while (Cobblecart::GameProgress::GetCounterI() < 12)
            Cobblecart::GameProgress::IncrementCounterI();
        counter = Cobblecart::GameProgress::GetCounterI();
        // The baseline is read from the store each time the label is switched on.
        Cobblecart::GameProgress::SetInt(Cobblecart::SavedValueLabelB::kBaselineKey, counter - 2);
        label->get_gameObject()->SetActive(false);
        label->get_gameObject()->SetActive(true);
    }));
    EXPECT_EQ(counter - 2, label->get_Baseline());
    EXPECT_EQ(2, label->get_Value());
    EXPECT_EQ("2", shownText());

    // Input codes 2 to 4 move the baseline; others do nothing.
    for (const auto& [code, moves] : {std::pair {1, false}, std::pair {5, false}, std::pair {3, true}})
    {
        SCOPED_TRACE(code);
        ASSERT_TRUE(s_Harness->Step([&] { label->OnInput(code, counter); }));
        EXPECT_EQ(moves ? 0 : 2, label->get_Value());
    }
    // The baseline notification moves it too; the label then counts to the new value.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::CounterBaselineEvent>::Send(Cobblecart::CounterBaselineEvent {counter - 7}); }));
    EXPECT_EQ(7, label->get_Value());
    for (int frame = 0; frame < 600 && label->get_ShownValue() != 7; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ("7", shownText());

    // While a cooldown runs the label waits for its end on the timer list, then listens for the
    // next reward again.
    const bool hasCooldown = Cobblecart::GenericSingleton<Cobblecart::Cooldown>::GetStoredInstance() != nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { label->WaitForCooldownEnd(); }));
    EXPECT_TRUE(label->get_Scheduled());
    EXPECT_FALSE(label->get_Listening());
    for (int frame = 0; frame < 20000 && label->get_Scheduled(); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        Thread::Sleep(0.002);
    }
    EXPECT_FALSE(label->get_Scheduled());
    EXPECT_EQ(hasCooldown, label->get_Listening());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::DeleteKey(Cobblecart::SavedValueLabelB::kBaselineKey); }));
}

// On the booted player: the step draws from the engine's random numbers.
TEST_F(GameSlotPanelStartup, TheCountingStepGrowsWithTheGapAndNeverPassesTheTarget)
{
    struct Case
    {
        int from, to, low, high;
    };
    for (const Case& c : {Case {0, 1001, 500, 999}, Case {0, 1500, 500, 999}, Case {0, 1000, 50, 99}, Case {0, 150, 50, 99}, Case {0, 30, 10, 19}, Case {0, 101, 50, 99}, Case {0, 100, 10, 19}, Case {0, 21, 10, 19}, Case {0, 20, 1, 4},
             Case {0, 6, 1, 4}, Case {0, 5, 1, 1}, Case {10, 7, 1, 1}, Case {3, 3, 0, 0}, Case {2000000000, -2000000000, 500, 999}})
        for (int i = 0; i < 30; ++i)
        {
            int step = 0;
            ASSERT_TRUE(s_Harness->Step([&] { step = Cobblecart::ValueLabel::StepFor(c.from, c.to); }));
            EXPECT_GE(step, c.low) << c.from << "->" << c.to;
            EXPECT_LE(step, c.high) << c.from << "->" << c.to;
        }
}

TEST_F(GameSlotPanelStartup, TheLeagueResultShowsTheWeekAndTierAndPaysItsCoinsOnceWithTheCoinFlight)
{
    namespace League = Manifest::Leagues;
    ASSERT_TRUE(WaitForMenu(*s_Harness, kMenuWait));
    SlotPanel* panel = Panel();
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(Set(panel, 0, true, true));
    Cobblecart::SavedValueLabelA* counter = Cobblecart::SavedValueLabelA::get_Instance();
    ASSERT_TRUE(IsAlive(counter));
    Cobblecart::FlyToCounter* flights = counter->get_FlyerSpawner();
    ASSERT_TRUE(IsAlive(flights));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::DeleteKey(League::kPaidWeekKey); }));
    const auto open = [&] {
        Cobblecart::LeagueResultDialog* dialog = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            auto* made = ZizavEngine::Object::Instantiate(Cobblecart::CachedBehaviour::get_sceneRef4()->leagueResultDialogPrefab);
            auto* object = plat::do2rur::As<ZizavEngine::GameObject>(made);
            object->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 0.0f, -2.0f});
            dialog = Cobblecart::GetComponentOf<Cobblecart::LeagueResultDialog>(object);
            dialog->Open();
        }));
        return dialog;
    };
    const auto flying = [&] { return flights->get_FlyingCount() + flights->get_PendingLaunches(); };
    const std::int32_t week = Cobblecart::LeagueRules::CurrentWeek() - 1;

    // Without a rank: the no-rank medal and no character; a reward of 0 closes without a flight.
    Cobblecart::LeagueResultDialog* dialog = open();
    ASSERT_NE(nullptr, dialog);
    ASSERT_EQ(1, dialog->get_TitleText()->Length());
    EXPECT_EQ("Week " + std::to_string(week) + " is over", Text((*dialog->get_TitleText())[0]->get_text()));
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Show(-1, 40, 0); }));
    EXPECT_TRUE(dialog->noRankObject->get_activeSelf());
    EXPECT_FALSE(dialog->tierCharacter->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(dialog->rewardPendingObject->get_activeSelf());
    EXPECT_FALSE(dialog->rewardShownObject->get_activeSelf());
    const std::int32_t coins = Cobblecart::GameProgress::GetCurrencyB();
    const int before = flying();
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Confirm(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(IsAlive(dialog));
    EXPECT_EQ(before, flying());
    EXPECT_EQ(coins, Cobblecart::GameProgress::GetCurrencyB());

    // The gold tier: the character in its gold medal cheering; the texts wrap every 15
    // characters; confirm waits while the reward shows, then 500 coins pay 50 flying coins.
    dialog = open();
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Show(2, 1200, 500); }));
    EXPECT_FALSE(dialog->noRankObject->get_activeSelf());
    ASSERT_TRUE(dialog->tierCharacter->get_gameObject()->get_activeSelf());
    EXPECT_EQ(League::kResultAnimation, Text(dialog->tierCharacter->get_Current()));
    EXPECT_TRUE(dialog->tierCharacter->get_CurrentLoop());
    for (std::int32_t tier = 0; tier < 7; ++tier)
        EXPECT_EQ(tier == 2, (*dialog->tierCharacter->skinObjects)[tier]->get_activeSelf()) << tier;
    EXPECT_EQ("Your score: 120\n0", Text((*dialog->get_ScoreText())[0]->get_text()));
    EXPECT_EQ("Your reward: 50\n0 coins", Text((*dialog->get_RewardText())[0]->get_text()));
    ASSERT_TRUE(s_Harness->Step([&] {
        dialog->SetRewardShown(true);
        dialog->Confirm();
    }));
    EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(dialog->rewardShownObject->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        dialog->SetRewardShown(false);
        dialog->Confirm();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(IsAlive(dialog));
    EXPECT_EQ(before + 50, flying());
    EXPECT_EQ(coins + 500, Cobblecart::GameProgress::GetCurrencyB());
    // The flight's source lives on the shared runner, past the dialog, and goes after 10 s.
    EXPECT_NE(nullptr, ZizavEngine::GameObject::Find(System::String::New(League::kPayObjectName)));
    ASSERT_TRUE(s_Harness->Frames(44, 0.25));
    EXPECT_EQ(nullptr, ZizavEngine::GameObject::Find(System::String::New(League::kPayObjectName)));

    // The same week again pays nothing more.
    const int settled = flying();
    dialog = open();
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(s_Harness->Step([&] {
        dialog->Show(2, 1200, 500);
        dialog->Confirm();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(settled, flying());
    EXPECT_EQ(coins + 500, Cobblecart::GameProgress::GetCurrencyB());
}
}
}
