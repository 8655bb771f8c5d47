#pragma once

// Boots the whole player on a data set in the lifecycle harness, for tests and benchmarks.

#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A private copy of a data folder as the player's bundle ("<bundle>/Data"). Declare it before
// the harness: it goes after the harness, taking the main display the engine drew into and the
// copy with it.
class PlayerBundle
{
public:
    explicit PlayerBundle(const char* dataFolder)
    {
        char folder[] = "/tmp/cobble-bundle-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return;
        m_Path = folder;
        std::filesystem::copy(dataFolder, DataFolder(), std::filesystem::copy_options::recursive);
    }

    ~PlayerBundle()
    {
        DisplayManager::Destroy();
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path);
    }

    PlayerBundle(const PlayerBundle&) = delete;
    PlayerBundle& operator=(const PlayerBundle&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    std::filesystem::path DataFolder() const { return m_Path / "Data"; }

    // The shell's application delegate on this bundle.
    plat::testing::HarnessOptions Options() const
    {
        plat::testing::HarnessOptions options("ZizavAppController");
        options.bundlePath = m_Path.string();
        return options;
    }

private:
    std::filesystem::path m_Path;
};

// Starts the player in the harness as the shell's main does: the shell's classes registered,
// the engine runtime initialised with `arguments` (then `afterInit`, in the same step), launched
// and made active. Returns what failed, or null.
inline const char* StartPlayer(plat::testing::LifecycleHarness& harness, const std::function<void()>& afterInit = {}, const std::vector<const char*>& arguments = {"cobblecart"})
{
    RegisterShellClasses();
    ComputeSystemVersionFlags();
    const bool initialised = harness.Step([&] {
        EngineInitRuntime(int(arguments.size()), arguments.data());
        if (afterInit)
            afterInit();
    });
    if (!initialised)
        return "the engine runtime did not start";
    if (!harness.Launch())
        return "the launch ended the process";
    if (!harness.BecomeActive())
        return "the first activation ended the process";
    return nullptr;
}
