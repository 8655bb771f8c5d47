// The shell and the engine on the default data set: the pit crew's script component finds the
// goal by name, moves under it, adds a component (a second one of its once-only class is
// refused), drives with Time.deltaTime, waits in a coroutine, logs through Debug.Log, reads
// the system information into a formatted warning, writes to the console, has a helper thread
// post work that runs on the main thread, and counts the player's runs in a preference. CTest runs
// this suite twice, in two processes sharing the stored preferences through a carry file
// (COBBLE_PREFS_CARRY); COBBLE_EXPECTED_RUN says which run it is.
#include "Classes/ShellMain.h"
#include "Classes/PlayerBootTesting.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/engine/Garage.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/storage/UserDefaults.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Content/PitCrew.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

namespace
{
GameObject* FindSceneObject(const char* name)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<GameObject>(), objects);
    for (Object* object : objects)
        if (std::strcmp(static_cast<GameObject*>(object)->GetName(), name) == 0)
            return static_cast<GameObject*>(object);
    return nullptr;
}

int ComponentsOfClass(GameObject& gameObject, const char* className)
{
    int count = 0;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zizav::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.Is<NuboBehaviour>())
        {
            ScriptingClassPtr klass = static_cast<NuboBehaviour&>(component).GetScriptClass();
            count += klass != nullptr && std::strcmp(do2rur_class_get_name(klass), className) == 0 ? 1 : 0;
        }
    }
    return count;
}

// What went through the engine's console printing, which prints it all the same. The engine's
// worker threads print too.
std::mutex g_EngineConsoleMutex;
std::string g_EngineConsoleText;
std::string EngineConsole()
{
    std::lock_guard<std::mutex> lock(g_EngineConsoleMutex);
    return g_EngineConsoleText;
}
int NoteEngineConsole(int, const char* format, va_list args)
{
    char line[1024];
    std::vsnprintf(line, sizeof(line), format, args);
    std::lock_guard<std::mutex> lock(g_EngineConsoleMutex);
    g_EngineConsoleText += line;
    return 1;
}

TEST(ScriptApiStartup, ThePitCrewMovesUnderTheGoalDrivesWaitsLogsAndCountsRuns)
{
    const char* carryVariable = std::getenv("COBBLE_PREFS_CARRY");
    const char* runVariable = std::getenv("COBBLE_EXPECTED_RUN");
    const std::filesystem::path carry = carryVariable != nullptr ? carryVariable : "";
    const int expectedRun = runVariable != nullptr ? std::atoi(runVariable) : 1;
    if (expectedRun == 1 && !carry.empty())
        std::filesystem::remove(carry);

    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        // The preferences of the previous run, where this run's user defaults read them.
        plat::UserDefaults::ResetStandard();
        const std::filesystem::path prefs = plat::UserDefaults::Standard().Path();
        plat::UserDefaults::ResetStandard();
        if (!carry.empty() && std::filesystem::exists(carry))
        {
            std::filesystem::create_directories(prefs.parent_path());
            std::filesystem::copy_file(carry, prefs, std::filesystem::copy_options::overwrite_existing);
        }

        {
            std::lock_guard<std::mutex> lock(g_EngineConsoleMutex);
            g_EngineConsoleText.clear();
        }
        SetConsoleHook(&NoteEngineConsole);
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(3));

        const Garage::PitJournal& journal = Garage::GetPitJournal();
        EXPECT_EQ(journal.starts, 1);
        EXPECT_EQ(journal.run, expectedRun);
        GameObject* pit = FindSceneObject(Manifest::Garage::kPit);
        GameObject* goal = FindSceneObject(Manifest::Garage::kGoal);
        ASSERT_NE(pit, nullptr);
        ASSERT_NE(goal, nullptr);
        // Re-parented under the goal, keeping its local values, and flagged.
        EXPECT_EQ(pit->GetTransform().GetParent(), &goal->GetTransform());
        EXPECT_EQ(ComponentsOfClass(*pit, "PitFlag"), 1);
        // The flag's class allows one per game object: a second one is refused, its message on
        // the player's output (checked below). Asked here: the data set's crew no longer
        // provokes the error in every run.
        ZizavEngine::Component* second = nullptr;
        ASSERT_TRUE(harness.Step([&] {
            auto* wrapper = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(pit));
            plat::do2rur::Class* flag = Garage::PitFlag::StaticClass();
            second = wrapper->AddComponent(static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &flag->type)));
        }));
        EXPECT_EQ(second, nullptr);
        EXPECT_EQ(ComponentsOfClass(*pit, "PitFlag"), 1);
        // Work a helper thread posted in the first update ran once, on the main thread, in a
        // later frame.
        EXPECT_EQ(journal.postedRuns, 1);
        EXPECT_EQ(journal.postedOnMainThread, 1);
        EXPECT_GT(journal.postedRanFrame, journal.postedFrame);

        // At 60 frames a second the half-second wait takes 30 frames of game time.
        const float xBefore = pit->GetTransform().GetLocalPosition().x;
        EXPECT_EQ(journal.waitedSeconds, 0.0f);
        ASSERT_TRUE(harness.Frames(40));
        EXPECT_GE(journal.waitedSeconds, Garage::PitCrew::kWaitSeconds);
        EXPECT_LT(journal.waitedSeconds, Garage::PitCrew::kWaitSeconds + 0.05f);
        // Driven by Time.deltaTime: two units a second of game time.
        const float xAfter = pit->GetTransform().GetLocalPosition().x;
        EXPECT_NEAR(xAfter - xBefore, 40.0f / 60.0f * Garage::PitCrew::kSpeed, 0.05f);
        EXPECT_GT(journal.xAfterWait, 0.9f);

        // Debug.Log's lines reach the player's output.
        const std::string output = harness.StdoutText();
        EXPECT_NE(output.find("Pit crew run " + std::to_string(expectedRun)), std::string::npos) << output;
        EXPECT_NE(output.find("Pit crew waited 0.5"), std::string::npos) << output;
        EXPECT_NE(output.find(std::string("Can't add 'PitFlag' to ") + Manifest::Garage::kPit + " because a 'PitFlag' is already added to the game object!"), std::string::npos) << output;
        // The system information and a formatted warning of two arguments.
        EXPECT_EQ(journal.processorCount, plat::GetDeviceProfile().processorCount);
        const std::string where = "Pit crew on " + plat::GetDeviceProfile().hardwareModel + " with " + std::to_string(journal.processorCount) + " cores";
        EXPECT_NE(output.find(where), std::string::npos) << output;
        // Console writes of scripts reach the player's output as they are, with no log entry's
        // stack trace after them.
        const std::string console = "Pit crew console, run " + std::to_string(expectedRun) + "\n";
        const size_t at = output.find(console);
        ASSERT_NE(at, std::string::npos) << output;
        EXPECT_NE(output.compare(at + console.size(), 6, "Garage"), 0) << output;
        SetConsoleHook(nullptr);
        EXPECT_NE(EngineConsole().find(console), std::string::npos) << EngineConsole();
        // The engine announced its version once, when its graphics started.
        const std::string banner = "Initialize engine version: 2017.4.26f1 (3b349d10f010)\n";
        EXPECT_NE(EngineConsole().find(banner), std::string::npos) << EngineConsole();
        EXPECT_EQ(EngineConsole().find(banner), EngineConsole().rfind(banner)) << EngineConsole();
        // Each with the script frames it was logged from.
        EXPECT_NE(output.find("Pit crew run " + std::to_string(expectedRun) + "\nGarage.PitCrew:Start ()\n"), std::string::npos) << output;

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
        // The preference was stored when the player quit.
        ASSERT_TRUE(std::filesystem::exists(prefs));
        if (!carry.empty())
            std::filesystem::copy_file(prefs, carry, std::filesystem::copy_options::overwrite_existing);
    }
}
}
