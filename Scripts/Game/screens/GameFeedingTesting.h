// The booted player of the feeding suites: one boot per suite on a copy of the data set, on the
// restart phases' home (COBBLE_FEEDING_HOME) when set, and the boost's scripted clocks.
#pragma once

#include "Content/Manifest/services/Boost.h"
#include "Content/Manifest/menus/Feeding.h"
#include "Platform/Testing/FunctionRef.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/counters/FlyToCounter.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Content/Manifest/menus/Items.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Rewards.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/GameTesting.h"
#include "Scripts/Game/testing/NetworkTimeTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/ads/AdPlacement.h"
#include "Scripts/Game/rewards/ConnectivityProbe.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/creatures/CreatureAnimator.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/creatures/CreatureFeedingGame.h"
#include "Scripts/Game/screens/ExperienceBar.h"
#include "Scripts/Game/screens/BoostOfferPanel.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/menus/MainMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace ZizavEngine
{
class Time;
} // namespace ZizavEngine

namespace feeding_testing
{
using namespace PointerTesting;
using Cobblecart::IsAlive;
namespace Feed = Manifest::Feeding;

// The boost's tests count the answers to its queries, not to the server clock's own syncs,
// which run on their own schedule.
inline bool NotServerClock(System::Object* target)
{
    // The cast gives null for an object of another type, so the filter accepts a query exactly
    // when the asker is not the server clock. The restart tests pass it to AnswerAll and then rely
    // on the number of answers it returns.
    return plat::do2rur::As<Cobblecart::ServerClock>(target) == nullptr;
}

// Seconds of UTC that the boost's device clock reads. It stands still until a test assigns it, so
// moving time on means adding to it: the restart's second start sets the reward time plus 100.
inline double s_BoostUtc = 0.0;
inline double BoostUtcNow()
{
    return s_BoostUtc;
}

// Nothing here sets these counters back to zero, so a test that reads them has to zero them first
// or compare with the count it started from.
inline int s_RewardsHeard = 0;
inline int s_ReadyHeard = 0;
inline void OnBoostReward()
{
    ++s_RewardsHeard;
}
inline void OnBoostReady(bool)
{
    ++s_ReadyHeard;
}
inline int s_FailuresHeard = 0;
inline void OnBoostFailed()
{
    ++s_FailuresHeard;
}

// Answers within the call, so the asker has its result before this returns and no frame has to
// run. The callback must not be null.
inline void OnlineAtOnce(Cobblecart::GameCallbackDelegate* callback)
{
    callback->Invoke(true);
}

// One player is booted for the whole suite and its tests share it through the static harness. What
// a test leaves behind, such as progress, a running boost or an open scene, is there for the next
// one. Game objects are mostly touched inside Step, and Frames lets the game run on. The helpers
// report failure as false or null, so a caller has to assert on them.
class GameFeedingStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-feeding-XXXXXX");
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        // The restart's phases share one home folder, so the second boots on the first's progress.
        s_Harness = NewGameHarness(*s_Bundle, "COBBLE_FEEDING_HOME");
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    // The player ends first, because until then it may still read the scripted pointer and the
    // files of the copied bundle.
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        RemoveBundle(s_Bundle);
    }

    // A boost an earlier test's video started would pay its bonuses into this one's rewards.
    void SetUp() override
    {
        // A derived fixture that overrides SetUp without calling this one, as the restart's does,
        // does not get this reset.
        ASSERT_TRUE(s_Harness->Step([] {
            if (Cobblecart::Cooldown::get_IsActive())
                SetRewardedBoostRunning(false);
        }));
    }

    static std::string ActiveScene() { return Utf8(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()); }

    // Checks the condition in a Step before each frame, so one that already holds costs no frame.
    // False means either that the frames ran out or that the harness failed; the caller can't tell
    // which. The short sleep gives other threads a turn between frames.
    static bool WaitFor(plat::testing::FunctionRef<bool()> done, int frames = 1200)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            bool ok = false;
            if (!s_Harness->Step([&] { ok = done(); }))
                return false;
            if (ok)
                return true;
            if (!s_Harness->Frames(1))
                return false;
            Thread::Sleep(0.0002);
        }
        return false;
    }

    // Looks the object up anew at each call and gives null when there is none. A pointer kept over
    // a scene change would name an object of the old scene.
    static Cobblecart::CreatureFeedingGame* Game()
    {
        return plat::do2rur::As<Cobblecart::CreatureFeedingGame>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::CreatureFeedingGame>()));
    }

    // The items screen, opened as the menu's items button opens it, with the counts given.
    static Cobblecart::CreatureFeedingGame* OpenFeeding(int acorns, int pinecones, int leaves)
    {
        if (!WaitFor([] { return ActiveScene() == Manifest::Menus::kMainMenuScene && Cobblecart::GuiManager::FindTaggedComponent() != nullptr; }))
            return nullptr;
        const bool opened = s_Harness->Step([&] {
            // The order matches kCollectibleNames by index, so acorns go with name 0, pinecones
            // with 1 and leaves with 2.
            const int counts[3] = {acorns, pinecones, leaves};
            for (int i = 0; i < 3; ++i)
            {
                const std::string name = Manifest::Rewards::kCollectibleNames[i];
                Cobblecart::GameProgress::SetItemCount(name, counts[i]);
            }
            // The counts are set and the saved feeding state is dropped before the screen is asked
            // for, so it opens on the values given here and not on an earlier test's.
            Cobblecart::GameProgress::DeleteKey(Feed::kFedKey);
            Cobblecart::GameProgress::DeleteKey(Feed::kSizeKey);
            Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetStoredInstance()->ShowScreen3(System::String::New(Manifest::Items::kItemsScene));
        });
        // The checks run in this order because the scene's name can change before its objects are
        // found, and the character may only be asked for once the game exists.
        if (!opened || !WaitFor([] { return ActiveScene() == Manifest::Items::kItemsScene && Game() != nullptr && Game()->get_Character() != nullptr; }))
            return nullptr;
        s_Harness->Frames(2);
        return Game();
    }

    // Waits only for the menu's scene to be active. OpenFeeding does its own waiting for the
    // menu's camera.
    static bool BackToMenu()
    {
        return s_Harness->Step([] { Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetStoredInstance()->ShowScreen1(); }) &&
               WaitFor([] { return ActiveScene() == Manifest::Menus::kMainMenuScene; });
    }

    static ZizavEngine::Vector3 ScreenPointOf(ZizavEngine::Vector3 world)
    {
        // Stays at zero if the Step fails, and that is then the point returned.
        ZizavEngine::Vector3 screen {};
        // In the scripted pointer's screen, which the GUI manager scales to the real one.
        s_Harness->Step([&] {
            screen = Cobblecart::GuiManager::FindTaggedComponent()->WorldToScreenPoint(world);
            // Scales by the ratio of the two screens: with a scripted screen half as wide as the
            // real one, x 500 becomes 250.
            screen.x *= kScreenWidth / static_cast<float>(ZizavEngine::Screen::get_width());
            screen.y *= kScreenHeight / static_cast<float>(ZizavEngine::Screen::get_height());
            screen.z = 0.0f;
        });
        return screen;
    }

    // A touch pressed at one point, moved in a few frames to another and let go there.
    static bool Drag(ZizavEngine::Vector3 from, ZizavEngine::Vector3 to)
    {
        s_Pointer = Cobblecart::PointerRecord {};
        s_Pointer.position = from;
        s_Pointer.pressed = true;
        s_Pointer.held = true;
        if (!s_Harness->Frames(1))
            return false;
        // Six equal moves with a frame after each: from x 0 to 60 the pointer stands at 10, 20 and
        // so on up to 60, so it has reached the target before it is let go.
        for (int step = 1; step <= 6; ++step)
        {
            const float t = static_cast<float>(step) / 6.0f;
            s_Pointer.position = ZizavEngine::Vector3 {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 0.0f};
            if (!s_Harness->Frames(1))
                return false;
        }
        s_Pointer.held = false;
        s_Pointer.released = true;
        const bool ran = s_Harness->Frames(2);
        // Cleared so that the release is not read again by the frames that follow.
        s_Pointer = Cobblecart::PointerRecord {};
        return ran;
    }

    // Feeds the item of the row's first button and waits for the creature to take the next.
    static bool FeedFirstButton(Cobblecart::CreatureFeedingGame* game)
    {
        ZizavEngine::Vector3 button {}, mouth {};
        if (!s_Harness->Step([&] {
                button = game->GetButton(0)->get_transform()->get_position();
                mouth = game->get_Mouth()->get_transform()->get_position();
            }))
            return false;
        // ScreenPointOf runs a Step of its own, so the points are converted only after the Step
        // that read the positions has ended.
        return Drag(ScreenPointOf(button), ScreenPointOf(mouth)) && WaitFor([&] { return !game->get_Busy(); }, 600);
    }

    // One text per button, in button order, as id=count: id x with the label 3 gives "x=3". Each
    // button needs its count child. The list is empty if the Step fails.
    static std::vector<std::string> ButtonCounts(Cobblecart::CreatureFeedingGame* game)
    {
        std::vector<std::string> counts;
        s_Harness->Step([&] {
            for (std::int32_t i = 0; i < game->get_ButtonCount(); ++i)
            {
                ZizavEngine::Transform* label = game->GetButton(i)->get_transform()->Find(System::String::New(Feed::kCountChild));
                auto* text = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(label->get_gameObject());
                counts.push_back(Utf8(game->GetButton(i)->item->itemId) + "=" + Utf8(text->get_text()));
            }
        });
        return counts;
    }

    inline static std::filesystem::path* s_Bundle = nullptr;
    inline static plat::testing::LifecycleHarness* s_Harness = nullptr;
};
} // namespace feeding_testing
