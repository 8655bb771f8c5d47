#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat
{
class ManualClock;
}

namespace plat::ui
{
struct MainLoopOptions;
}

// The player program's own options (those starting with "--"); every other argument goes to
// the engine as its command line, after the program name.
struct PlayerOptions
{
    // Offline, the boot waits its capped five seconds for the remote tables after the splash:
    // the default headless run lasts long enough to end on the main menu. With --window and no
    // --frames, -1: the player runs until its window is closed.
    int64_t frames = kHeadlessFrames;
    static constexpr int64_t kHeadlessFrames = 600;
    bool fast = false;
    bool deterministic = false;
    // The device profile lists the Metal framework, so the shell picks the Metal device.
    bool metal = false;
    std::string home;
    // Where the last presented frame is written as PNG at the end; empty: nowhere.
    std::string screenshot;
    // Where what the player mixed is written as a WAV file; empty: the default output.
    std::string audioWav;
    int width = 1334;
    int height = 750;
    // Show the frames in a desktop window of the size above.
    bool window = false;
    // The scene opened after the first one, by name; empty: the first scene stays.
    std::string scene;
    // The events file replayed at the window (see PlayerEvents.h); empty: none.
    std::string events;
    // The cloud services' backend the game signs in to (http or https); empty: offline.
    std::string backend;
    // The file holding the client secret the backend knows; empty: the backend's default secret.
    std::string backendSecretFile;
    // --help: the usage is printed and nothing runs.
    bool help = false;
    std::vector<std::string> engineArguments;
};

// Null with an error text for options it cannot use.
std::optional<PlayerOptions> ParsePlayerOptions(int argc, const char* const* argv, std::string* error);

// How the main loop runs for the options: each refresh waits for the display link's period on
// the real clock unless --fast runs the frames back to back; --deterministic steps the given
// clock by that period instead of waiting.
plat::ui::MainLoopOptions MainLoopOptionsFor(const PlayerOptions& options, plat::ManualClock* steppedClock);

// The player: headless, the device of the options, the shell's process entry. Exit status 0
// when the application ends (or after --help's usage), 1 when the engine cannot start, 2 for bad
// options or a platform that cannot be set up. One banner line and one summary line go to standard error.
int CobblecartMain(int argc, char** argv);
