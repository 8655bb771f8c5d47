// The presentation suites' booted player: the game on a copy of the data set, its presented
// frames read back, with scripted pointer input and the main menu at hand.
#pragma once

#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/menus/MainMenu.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace presentation_testing
{
class PresentationStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The checks read the presented frames back.
        SetPresentReadbackGLES(true);
        s_Bundle = CopyDataSetBundle("/tmp/cobble-presentation-XXXXXX");
        Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        SetPresentReadbackGLES(false);
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        RemoveBundle(s_Bundle);
    }

    static Cobblecart::MainMenu* Menu()
    {
        return plat::do2rur::As<Cobblecart::MainMenu>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::MainMenu>()));
    }

    // Frames until the game clock has run the seconds on.
    static bool RunFor(float seconds)
    {
        float start = 0.0f, now = 0.0f;
        if (!s_Harness->Step([&] { start = ZizavEngine::Time::get_time(); }))
            return false;
        for (int frame = 0; frame < 2000 && now - start < seconds; ++frame)
            if (!s_Harness->Frames(1) || !s_Harness->Step([&] { now = ZizavEngine::Time::get_time(); }))
                return false;
        return now - start >= seconds;
    }

    static inline std::filesystem::path* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
};
} // namespace presentation_testing
