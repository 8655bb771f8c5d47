#pragma once

// The booted variant suites' fixture: the player on the default data set (or a home a restart's
// phases share, COBBLE_VARIANTS_HOME, and another screen's shape, COBBLE_VARIANTS_SCREEN), the
// first level's build view under the scripted pointer, the variant panel opened over it, and the
// touches and frames the suites drive it with.
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/PartCounter.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/tutorial/HintTarget.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/rewards/CollectibleGroupRotation.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/buildtray/DragHandle.h"
#include "Scripts/Game/dialogs/ModalBackdrop.h"
#include "Scripts/Game/buildtray/PartVariantPanel.h"
#include "Scripts/Game/buildtray/ScrollThumb.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/buildtray/VariantPanelHost.h"
#include "Scripts/Game/buildtray/VariantSlotBinder.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/services/Rewards.h"
#include "Content/Manifest/parts/Variants.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Cobblecart
{
template<class T>
class GenericSingleton;
class GuiManager;
class LevelManager;
} // namespace Cobblecart

namespace ZizavEngine
{
class Material;
} // namespace ZizavEngine

namespace VariantTesting
{
using namespace MachineTesting;
namespace Variants = Manifest::Variants;
using Cobblecart::IsAlive;
using Cobblecart::ObjectNameFlags;
using PointerTesting::s_Pointer;
using PointerTesting::ScreenOf;
using PointerTesting::ScreenOfCell;
using PointerTesting::ScreenOfSlot;

inline std::string SpriteOf(ZizavEngine::GameObject* object)
{
    auto* drawn = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(object);
    return IsAlive(drawn) && IsAlive(drawn->get_sprite()) ? Text(drawn->get_sprite()->get_name()) : std::string();
}

inline int s_Chosen = 0;
inline void HeardChosen(System::Object*, const Cobblecart::VariantChosenEvent&)
{
    ++s_Chosen;
}

inline int s_Closed = 0;
inline void CountClosed()
{
    ++s_Closed;
}

inline int s_Experience = 0;
inline void HeardExperience(System::Object*, const Cobblecart::ExperienceChangedEvent&)
{
    ++s_Experience;
}

inline int s_Collected = 0;
inline void HeardCollected(System::Object*, const Cobblecart::ObjectCollected&)
{
    ++s_Collected;
}

class GameVariantStartup : public MachineStartup
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-variants-XXXXXX");
        plat::testing::HarnessOptions options("ZizavAppController");
        options.bundlePath = s_Bundle->string();
        options.captureStdout = false;
        if (const char* home = std::getenv("COBBLE_VARIANTS_HOME"))
            options.homeFolder = home;
        // Another screen's shape, "<width>x<height>" in points.
        if (const char* screen = std::getenv("COBBLE_VARIANTS_SCREEN"))
        {
            double width = 0.0;
            double height = 0.0;
            ASSERT_EQ(2, std::sscanf(screen, "%lfx%lf", &width, &height)) << screen;
            ASSERT_TRUE(width > 0.0 && height > 0.0) << screen;
            options.profile.mainScreen->width = width;
            options.profile.mainScreen->height = height;
        }
        s_Harness = new plat::testing::LifecycleHarness(options);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        ASSERT_TRUE(SpendPromptChances(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        Cobblecart::SetPointerProvider(nullptr);
        MachineStartup::TearDownTestSuite();
    }

    // A press and a release at the screen point, a frame each.
    bool Tap(ZizavEngine::Vector3 at)
    {
        s_Pointer.position = at;
        s_Pointer.pressed = true;
        s_Pointer.held = true;
        s_Pointer.touchCount = 1;
        bool ran = s_Harness->Frames(1);
        s_Pointer.released = true;
        s_Pointer.held = false;
        s_Pointer.touchCount = 0;
        return ran && s_Harness->Frames(1);
    }
    // A finger drag from the tray slot to a cell: the part floats three cells above the finger.
    bool DragToCell(int slot, int x, int y)
    {
        const ZizavEngine::Vector3 from = ScreenOfSlot(slot);
        const ZizavEngine::Vector3 to = ScreenOfCell(x, y - 3);
        s_Pointer.position = from;
        s_Pointer.pressed = true;
        s_Pointer.held = true;
        s_Pointer.touchCount = 1;
        bool ran = s_Harness->Frames(1);
        const ZizavEngine::Vector3 up {from.x, from.y + 100.0f, 0.0f};
        for (int i = 1; i <= 9 && ran; ++i)
        {
            const ZizavEngine::Vector3 a = i <= 3 ? from : up;
            const ZizavEngine::Vector3 b = i <= 3 ? up : to;
            const float t = i <= 3 ? static_cast<float>(i) / 3.0f : static_cast<float>(i - 3) / 6.0f;
            s_Pointer.position = ZizavEngine::Vector3 {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.0f};
            ran = s_Harness->Frames(1);
        }
        s_Pointer.released = true;
        s_Pointer.held = false;
        s_Pointer.touchCount = 0;
        return ran && s_Harness->Frames(2);
    }
    ZizavEngine::Vector3 ScreenOfObject(ZizavEngine::GameObject* object)
    {
        const ZizavEngine::Vector3 at = object->get_transform()->get_position();
        return ScreenOf(at.x, at.y);
    }
    // The machine with only its core, in the level's build view under the scripted pointer.
    Cobblecart::ContraptionController* Open()
    {
        Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kCore}});
        Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
        s_Pointer = Cobblecart::PointerRecord {};
        return machine;
    }
    Cobblecart::BasePart* Variant(int position) { return Cobblecart::LevelPartPrefabs(*m_Level).GetVariantSet(PartTypes::kFrameBox)->GetVariant(position); }
    Cobblecart::PartCounter* FrameEntry(int& index)
    {
        Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
        index = tray->FindEntry(PartTypes::kFrameBox);
        return index >= 0 ? tray->GetEntry(index) : nullptr;
    }
    // The panel shown with every part type's group (the button shows only the tray's), on a
    // machine built anew unless `build` is false.
    Cobblecart::PartVariantPanel* OpenPanel(bool build = true)
    {
        if (build && Open() == nullptr)
            return nullptr;
        Cobblecart::PartVariantPanel* panel = Cobblecart::PartVariantPanel::get_Instance();
        if (panel == nullptr || !s_Harness->Step([&] { panel->Show(); }) || !s_Harness->Frames(1) || !panel->get_IsOpen())
            return nullptr;
        return panel;
    }
    // The screen point of a point of the top row, at its height.
    ZizavEngine::Vector3 ScreenOfRow(float worldX)
    {
        return ScreenOf(worldX, Variants::kBoardAt[1] + Variants::kSlotsAt[1] + Variants::kRowSpacing + 2.0f + Variants::kFirstRowOffset);
    }
    float KnobX(Cobblecart::PartVariantPanel* panel) { return panel->edgeIndicators->knob->get_localPosition().x; }
    // The finger goes down, then moves by the steps, a frame each; it stays down.
    bool Press(ZizavEngine::Vector3 at)
    {
        s_Pointer.position = at;
        s_Pointer.pressed = true;
        s_Pointer.held = true;
        s_Pointer.touchCount = 1;
        return s_Harness->Frames(1);
    }
    bool MoveBy(float dx, int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            s_Pointer.position.x += dx;
            if (!s_Harness->Frames(1))
                return false;
        }
        return true;
    }
    void Lift()
    {
        s_Pointer.released = true;
        s_Pointer.held = false;
        s_Pointer.touchCount = 0;
    }
    // Frames until the row stands still on its snap target.
    bool Settle(Cobblecart::PartVariantPanel* panel)
    {
        for (int i = 0; i < 600; ++i)
        {
            if (!s_Harness->Frames(1))
                return false;
            if (std::fabs(panel->get_Velocity()) <= 0.1f && std::fabs(panel->get_ContentX() - panel->get_SnapTargetX()) < 1e-3f)
                return true;
        }
        return false;
    }
    // Outside the restart's phases each test starts with no variant unlocked, marked or
    // rewarded, whatever a test before it unlocked.
    void SetUp() override
    {
        if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
            return;
        ASSERT_TRUE(s_Harness->Step([] {
            const auto forget = [](const char* name) {
                for (const char* format : {Manifest::Rewards::kPartFlagFormat, Variants::NewMarkKeyFormat, Variants::RewardMarkKeyFormat})
                    Cobblecart::GameProgress::DeleteKey(Cobblecart::RewardFormat(format, name));
            };
            for (const char* name : Variants::kFrameBoxVariants)
                forget(name);
            for (const char* name : Variants::kMoreVariants)
                forget(name);
            Cobblecart::GameProgress::DeleteKey(Variants::NewObjectCountKey);
        }));
    }
    void TearDown() override
    {
        if (Cobblecart::PartVariantPanel* panel = Cobblecart::PartVariantPanel::get_Instance(); panel != nullptr && panel->get_IsOpen())
        {
            s_Harness->Step([&] { panel->Close(); });
            s_Harness->Frames(1);
        }
        MachineStartup::TearDown();
    }
};
}
