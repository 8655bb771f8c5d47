#pragma once

#include <cstdint>
#include <string>

// The player's log of the game backend's failures: one warning line for each kind of failure (an
// answer of status 500 and up, an unreadable answer, no answer in time, an answer too large, a
// connection refused), the first time it happens in the run, never one for each call or frame.
// The line names the kind and the call's path, never a body, a header or an address's query, so
// that no token or receipt reaches it.
namespace Cobblecart
{
class BackendFailureLog
{
public:
    static constexpr const char* kLineFormat = "Game backend: {0} at {1} (said once for this kind of failure)";

    // The kind of a failed call by its failure text (a transport's, or the answer) and the
    // status the answer gave (0 when none); empty for an answer the backend meant (below 500).
    static std::string KindOf(const std::string& text, std::int32_t status);
    // Logs the failure when it is the first of its kind.
    static void Note(const std::string& path, const std::string& text, std::int32_t status);
    // The kinds said so far are forgotten (tests).
    static void Reset();
};
}
