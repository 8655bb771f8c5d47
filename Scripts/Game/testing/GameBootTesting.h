#pragma once

// The game's booted suites: the player on a copy of the data set in a folder of its own, booted
// on the shell's harness, and its end.

#include "Platform/Testing/FunctionRef.h"
#include "Platform/Testing/LifecycleHarness.h"

#include <filesystem>
#include <functional>

// A new folder from the mkdtemp template `folderTemplate` holding the data set as "Data"; the
// player may change its files without touching the build's copy.
std::filesystem::path* CopyDataSetBundle(const char* folderTemplate);

// The shell's harness options for the player on the bundle's data set, its standard output left
// alone; its home is the folder the environment variable `homeVariable` names, when given and set
// (the phases of a restart share one).
plat::testing::HarnessOptions GameHarnessOptions(const std::filesystem::path& bundle, const char* homeVariable = nullptr);

plat::testing::LifecycleHarness* NewGameHarness(const std::filesystem::path& bundle, const char* homeVariable = nullptr);

// The shell's classes, the engine's runtime and the script modules (then `registerMore`, when
// given, in the same step), the launch, the activation and a first frame; false at the first
// step that fails. The boot scene's boot is still under way: for the suites of the boot itself
// and those that answer its sign-in step by step.
bool LaunchPlayer(plat::testing::LifecycleHarness& harness, void (*registerMore)() = nullptr);

// The launch, then the boot run to its end on the main menu: a suite that loads scenes of its
// own would otherwise race the boot, whose end shows the main menu over whatever is loaded.
bool BootGamePlayer(plat::testing::LifecycleHarness& harness, void (*registerMore)() = nullptr);

// The notification prompt's unforced chances (each shop opening is one) spent, as for a player who
// has seen the prompt: suites that tap through the shop meet no prompt over it. A suite about the
// prompt sets the count itself; `kPromptChancesSpent` puts it back.
inline constexpr int kPromptChancesSpent = 100;
bool SpendPromptChances(plat::testing::LifecycleHarness& harness);

// Ends the player, which must not have aborted, and the displays it made.
void EndPlayer(plat::testing::LifecycleHarness*& harness);

void RemoveBundle(std::filesystem::path*& bundle);

// Frames with a short pause after each, for answers over the loopback, until `done` holds (false
// when a frame fails). The bound is in frames, not seconds: the player's own work between the
// answers is frames, which a loaded machine makes slower but not fewer.
bool FramesWithPausesUntil(plat::testing::LifecycleHarness& harness, plat::testing::FunctionRef<bool()> done, int frames = 3000);
