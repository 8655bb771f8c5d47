#pragma once

// The booted suites of the machine's parts: the player on the default data set, the first
// playable level loaded afresh for each machine built through the controller, and the counts of
// objects and sounds the tests read back.

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/UI/Geometry.h"
#include "Scripts/Game/testing/DrawingTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/level/GameMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ZizavEngine
{
class Transform;
} // namespace ZizavEngine

namespace Cobblecart
{
class ContraptionController;
class BasePart;
class LevelManager;
class SpringLinkPart;
} // namespace Cobblecart

namespace MachineTesting
{
namespace Level = Manifest::Level;
namespace PartTypes = Manifest::PartTypes;

struct Cell
{
    int x, y, partType;
};

// Where the level shows a world point: the game view's point (from its top left) and, when
// asked, the screen pixel (from the bottom left), for touches through the shell.
plat::ui::Point ViewPointOf(Cobblecart::LevelManager& level, const ZizavEngine::Vector3& at, ZizavEngine::Vector3* pixel = nullptr);

// The children of the part's object named like one of the two connector objects.
int ConnectorObjectsOn(Cobblecart::BasePart* part, const char* name);
int ConnectorObjectsOn(Cobblecart::BasePart* part);

// The audio sources that are playing under the name.
int PlayingSourcesNamed(const std::string& name);

// The active game objects of the name.
int ActiveObjectsNamed(const char* name);

// The level's effect pool plays an effect's particle holder, named after the effect.
inline int ActivePooledEffects(const char* effect)
{
    return ActiveObjectsNamed((std::string(effect) + "Particles").c_str());
}

inline float Distance(const ZizavEngine::Vector3& a, const ZizavEngine::Vector3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The script component of the type on a root object of the scene.
template<class T>
T* ScriptOn(const char* rootName)
{
    return ::ScriptOn<T>(FindRoot(rootName));
}

// Each suite boots the player once (SetUpTestSuite; BootSuite with the test scripts a suite
// registers of its own) and builds its machines in fresh loads of the level.
class MachineStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BootSuite(nullptr); }
    static void BootSuite(void (*registerMore)());
    static void TearDownTestSuite();
    // Mixes the sample frames (at the kit's rate) in a frame of the player.
    static bool MixAudio(unsigned frames);

    // A fresh load of the level; its stored machine is cleared and this one built instead.
    Cobblecart::ContraptionController* Build(const std::vector<Cell>& cells);
    // The run state's entry starts the machine; unlike the run button it asks no layout check,
    // so machines without a core part run too. The suites look at the running machine, never at
    // its picture: its frames are not drawn until the next build.
    bool Run();
    // The key goes down for a frame, then up.
    ::testing::AssertionResult PressKey(int code);

    // A frame box with a spring link on it, built and set running.
    struct LinkOnBox
    {
        Cobblecart::ContraptionController* machine = nullptr;
        Cobblecart::SpringLinkPart* link = nullptr;
        Cobblecart::BasePart* box = nullptr;
    };
    ::testing::AssertionResult RunLinkOnBox(LinkOnBox& out);

    static inline std::filesystem::path* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    // Static data, so the collector keeps it and no later level takes its address.
    static inline Cobblecart::LevelManager* s_LastLevel = nullptr;
    Cobblecart::LevelManager* m_Level = nullptr;
    // From the run's start to the next build or the test's end.
    std::optional<UndrawnFrames> m_Undrawn;
};
}
