#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The largest window side (as --size allows) and the farthest pointer position an event may name.
constexpr int kPlayerWindowSideMax = 16384;
constexpr int kPlayerPointMax = 100000;

// The events file of the player's --events option: what a person would do at the window, by
// frame, so that a windowed run can be replayed exactly. One event a line, "FRAME WHAT ARGS";
// blank lines and lines starting with '#' are skipped. FRAME counts the refreshes from the one
// where the scene of --scene became the active one (without --scene, from the first refresh),
// and after a scene line from the refresh where that line's scene became the active one.
//   FRAME down X Y      the left mouse button goes down at window point (X, Y), from the top left
//   FRAME move X Y      the mouse moves there
//   FRAME up X Y        the button comes up there
//   FRAME wheel N       the mouse wheel turns N notches (positive away from the user)
//   FRAME key NAME      the key of that SDL name (Return, Backspace, Escape, Left ...) is pressed
//   FRAME text TEXT     the rest of the line is typed (it reaches the game while the on-screen
//                       keyboard is shown)
//   FRAME resize W H    the window asks for another size
//   FRAME shot PATH     what the window shows is written as a PNG
//   FRAME scene NAME    from FRAME on, waits until the scene NAME is the active one; the lines
//                       after it count from there (a scene loads in its own time, so a road
//                       through several screens is replayed the same way on any machine)
// The pointer and key events go into the desktop's event queue, as the mouse's and keyboard's own do.
struct PlayerEvent
{
    enum Kind
    {
        kDown,
        kMove,
        kUp,
        kWheel,
        kKey,
        kText,
        kResize,
        kShot,
        kScene,
    };
    int64_t frame = 0;
    // Which stretch of the file the event is in: each scene line ends one.
    int stretch = 0;
    Kind kind = kDown;
    int x = 0;
    int y = 0;
    std::string path;
};

// The events in frame order within each stretch (events of one frame in file order), the
// stretches in file order; nothing with an error naming
// the line for a file that cannot be read or a line that is not an event.
std::optional<std::vector<PlayerEvent>> ParsePlayerEvents(const std::string& text, std::string* error);
std::optional<std::vector<PlayerEvent>> ReadPlayerEvents(const std::string& path, std::string* error);
