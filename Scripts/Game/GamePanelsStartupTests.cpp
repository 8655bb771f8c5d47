// The level's panels on the player, in the data set's level: the result panel locks or opens
// its continue button by the level, shows the coin count, grows its banner in, blocks input
// while it is up and turns escape and its buttons into the level's commands.
#include "Content/Manifest/Level.h"
#include "Content/Manifest/LevelPanels.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Scripts/Engine/AnimationModule.h"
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

std::vector<int> s_Commands;
std::vector<Cobblecart::AnimationRelayEvent> s_Relayed;

void OnCommand(System::Object*, const Cobblecart::GameCommandEvent& event)
{
    s_Commands.push_back(event.command);
}

void OnRelayed(System::Object*, const Cobblecart::AnimationRelayEvent& event)
{
    s_Relayed.push_back(event);
}

System::Object* BoxInt(std::int32_t value)
{
    return reinterpret_cast<System::Object*>(do2rur_value_box(do2rur_class_from_name(do2rur_get_corlib(), "System", "Int32"), &value));
}

GameObject* Child(GameObject* parent, const char* name)
{
    ZizavEngine::Transform* found = IsAlive(parent) ? parent->get_transform()->Find(System::String::New(name)) : nullptr;
    return IsAlive(found) ? found->get_gameObject() : nullptr;
}

std::string TextOf(GameObject* object)
{
    auto* mesh = GetComponentOf<ZizavEngine::TextMesh>(object);
    return IsAlive(mesh) && mesh->get_text() != nullptr ? mesh->get_text()->ToUtf8() : std::string("<none>");
}

class GamePanelsStartup : public MachineTesting::MachineStartup
{
protected:
    void SetUp() override
    {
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
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::EventChannel<Cobblecart::GameCommandEvent>::RemoveListener(nullptr, &OnCommand);
            Cobblecart::EventChannel<Cobblecart::AnimationRelayEvent>::RemoveListener(nullptr, &OnRelayed);
            for (GameObject* made : m_Made)
                if (IsAlive(made))
                    ZizavEngine::Object::Destroy(made);
            Cobblecart::GameProgress::SetCounterE(0);
        }));
        m_Made.clear();
        ASSERT_TRUE(s_Harness->Frames(2));
    }

    // The level's result panel as the data set holds it: under the camera, waiting inactive.
    static GameObject* ResultTemplate()
    {
        ::GameObject* camera = MachineTesting::FindRoot(Manifest::Level::kCamera);
        auto* eye = camera != nullptr ? static_cast<GameObject*>(Scripting::ScriptingWrapperFor(camera)) : nullptr;
        return Child(eye, Panels::kResultPanel);
    }

    // A copy of the panel beside the template, shown once the level's state and coins are set.
    Cobblecart::LevelResultPanel* ShowResultPanel(bool canContinue, int coins)
    {
        Cobblecart::LevelResultPanel* panel = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            GameObject* original = ResultTemplate();
            ASSERT_TRUE(IsAlive(original));
            EXPECT_FALSE(original->get_activeSelf());
            auto* copy = static_cast<GameObject*>(ZizavEngine::Object::Instantiate(original));
            copy->get_transform()->set_parent(original->get_transform()->get_parent());
            m_Made.push_back(copy);
            m_Level->canContinue = canContinue;
            Cobblecart::GameProgress::SetCounterE(coins);
            copy->SetActive(true);
            panel = GetComponentOf<Cobblecart::LevelResultPanel>(copy);
        }));
        EXPECT_TRUE(s_Harness->Frames(2));
        return panel;
    }

    std::vector<GameObject*> m_Made;
};

TEST_F(GamePanelsStartup, TheResultPanelLocksContinueByTheLevelShowsTheCoinsAndGrowsItsBannerIn)
{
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
        s_Relayed.clear();
        const std::int32_t blockersBefore = Cobblecart::InputBlocker::get_BlockerCount();
        Cobblecart::LevelResultPanel* panel = ShowResultPanel(c.canContinue, c.coins);
        ASSERT_TRUE(IsAlive(panel));
        ASSERT_TRUE(s_Harness->Step([&] {
            GameObject* button = panel->panel;
            auto* holder = GetComponentOf<Cobblecart::CallbackHolder>(button);
            ASSERT_TRUE(IsAlive(holder));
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
            ASSERT_EQ(c.canContinue ? 0u : 1u, s_Relayed.size());
            if (!c.canContinue)
            {
                EXPECT_FALSE(s_Relayed[0].Play);
            }
            // Up, it is the topmost blocker.
            EXPECT_EQ(blockersBefore + 1, Cobblecart::InputBlocker::get_BlockerCount());
            EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(panel));
            panel->get_gameObject()->SetActive(false);
            EXPECT_EQ(blockersBefore, Cobblecart::InputBlocker::get_BlockerCount());
        }));
    }
}

TEST_F(GamePanelsStartup, EscapeAndBothResultButtonsEndInTheLevelsCommandAndTheButtonsHideThePanel)
{
    Cobblecart::LevelResultPanel* panel = ShowResultPanel(true, 5);
    ASSERT_TRUE(IsAlive(panel));
    // Escape reaches the panel alone, as the topmost blocker.
    ASSERT_TRUE(PressKey(27));
    EXPECT_EQ(std::vector<int>({Cobblecart::LevelResultPanel::kEscapeCode}), s_Commands);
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
            panel->get_gameObject()->SetActive(true);
            auto* holder = GetComponentOf<Cobblecart::CallbackHolder>(panel->panel);
            ASSERT_TRUE(IsAlive(holder));
            EXPECT_FALSE(holder->SuppressActivation);
            holder->Invocation = plat::do2rur::New<Cobblecart::MethodInvocation>(static_cast<ZizavEngine::Component*>(panel), System::String::New(b.method), BoxInt(b.code));
            holder->Activate();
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
}
