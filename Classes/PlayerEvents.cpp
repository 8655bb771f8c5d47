/*
 * Turns the text of an events file into a sorted list of events, or into nothing plus a message.
 * ReadPlayerEvents loads the file and hands its text to ParsePlayerEvents, which takes it line by
 * line, reads numbers through ReadNumber and stops at the first bad line, so a caller gets the
 * whole list or none of it. A running stretch number is stamped on the events as they are read,
 * and the sort at the end relies on it.
 */
#include "Classes/PlayerEvents.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace
{
// Takes the next blank-separated word and accepts it only if all of it is a decimal number from
// low to high, both included. On false, value may already hold the rejected number, so callers
// must not use it.
bool ReadNumber(std::istringstream& in, int64_t low, int64_t high, int64_t& value)
{
    std::string word;
    if (!(in >> word))
        return false;
    size_t used = 0;
    try
    {
        // stoll throws for a word without leading digits and for one too big for 64 bits; both
        // count as a refusal here.
        value = std::stoll(word, &used, 10);
    }
    catch (const std::exception&)
    {
        return false;
    }
    // stoll stops at the first character that is no digit: for "1e3" it returns 1 with used at 1,
    // and the word's size of 3 gives it away.
    return used == word.size() && value >= low && value <= high;
}
}

std::optional<std::vector<PlayerEvent>> ParsePlayerEvents(const std::string& text, std::string* error)
{
    std::vector<PlayerEvent> events;
    std::istringstream lines(text);
    std::string line;
    int stretch = 0;
    // The count goes up for skipped lines too, so an error names the line as an editor shows it.
    // Empty text gives an empty list, not a failure.
    for (int64_t number = 1; std::getline(lines, line); ++number)
    {
        // A file written on Windows ends its lines in CR LF: the CR is the line's end, not its text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream in(line);
        PlayerEvent event;
        event.stretch = stretch;
        std::string what;
        const auto fail = [&](const char* why) {
            if (error != nullptr)
                *error = "line " + std::to_string(number) + ": " + why + ": " + line;
            return std::nullopt;
        };
        if (!ReadNumber(in, 0, INT64_MAX, event.frame))
            return fail("no frame number (a whole number from 0)");
        if (!(in >> what))
            return fail("no event");
        int64_t a = 0, b = 0;
        if (what == "down" || what == "move" || what == "up" || what == "resize")
        {
            // A window no larger than --size allows: the shots read back all of its pixels.
            const bool resize = what == "resize";
            const int64_t low = resize ? 1 : -kPlayerPointMax, high = resize ? kPlayerWindowSideMax : kPlayerPointMax;
            if (!ReadNumber(in, low, high, a) || !ReadNumber(in, low, high, b))
                return fail(resize ? "a resize wants a width and a height of 1 to 16384" : "a pointer event wants x and y (-100000 to 100000)");
            event.kind = what == "down" ? PlayerEvent::kDown : what == "move" ? PlayerEvent::kMove
                                                           : what == "up"     ? PlayerEvent::kUp
                                                                              : PlayerEvent::kResize;
            event.x = static_cast<int>(a);
            event.y = static_cast<int>(b);
        }
        else if (what == "wheel")
        {
            if (!ReadNumber(in, -100, 100, a) || a == 0)
                return fail("a wheel turn wants a number of notches (-100 to 100, not 0)");
            event.kind = PlayerEvent::kWheel;
            event.x = static_cast<int>(a);
        }
        else if (what == "key")
        {
            event.kind = PlayerEvent::kKey;
            if (!(in >> event.path))
                return fail("a key wants the key's name");
        }
        else if (what == "text")
        {
            // Everything after one blank is the text, blanks included.
            event.kind = PlayerEvent::kText;
            // The blank after the word "text" is still in the stream, so the rest must be that
            // blank and at least one character more. "text  hi" with two blanks leaves " hi".
            std::getline(in, event.path);
            if (event.path.size() < 2 || event.path[0] != ' ')
                return fail("a text event wants the text to type");
            event.path.erase(0, 1);
            events.push_back(event);
            continue;
        }
        else if (what == "shot")
        {
            event.kind = PlayerEvent::kShot;
            if (!(in >> event.path))
                return fail("a shot wants a file path");
        }
        else if (what == "scene")
        {
            event.kind = PlayerEvent::kScene;
            if (!(in >> event.path))
                return fail("a scene line wants the scene's name");
            // Raised only after the scene event took the old number, so the scene line belongs to
            // the stretch it ends.
            ++stretch;
        }
        else
            return fail("unknown event");
        std::string rest;
        if (in >> rest)
            return fail("more than the event");
        events.push_back(event);
    }
    // The sort must be stable: events of one frame compare equal and have to keep their file
    // order, such as a down and a move both at frame 12. A scene line at frame 5 still lands after
    // a down at frame 40 of its stretch.
    std::stable_sort(events.begin(), events.end(), [](const PlayerEvent& a, const PlayerEvent& b) {
        if (a.stretch != b.stretch)
            return a.stretch < b.stretch;
        // A scene line closes its stretch: it comes after the stretch's last event.
        if ((a.kind == PlayerEvent::kScene) != (b.kind == PlayerEvent::kScene))
            return b.kind == PlayerEvent::kScene;
        return a.frame < b.frame;
    });
    return events;
}

std::optional<std::vector<PlayerEvent>> ReadPlayerEvents(const std::string& path, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        if (error != nullptr)
            *error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::optional<std::vector<PlayerEvent>> events = ParsePlayerEvents(text.str(), error);
    if (!events && error != nullptr)
        *error = path + ", " + *error;
    return events;
}
