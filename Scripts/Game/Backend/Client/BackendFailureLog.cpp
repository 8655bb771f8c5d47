/*
 * Sorts a failed call into one of a few fixed kinds by its status and text, and writes a warning
 * the first time a kind turns up. Note asks KindOf for the kind, records it in a set shared by the
 * whole process, and logs only when the insert was new. The mutex guards that set, so Note and
 * Reset can run on different threads.
 */
#include "Scripts/Game/Backend/Client/BackendFailureLog.h"

#include "Runtime/Logging/LogAssert.h"
#include "Scripts/Game/Backend/Client/BackendConnections.h"
#include "Scripts/Game/Backend/Client/BackendThreadedConnection.h"

#include <cctype>
#include <mutex>
#include <set>

namespace Cobblecart
{
namespace
{
std::mutex s_Mutex;

// Plain strings only: no managed pointer is kept here.
std::set<std::string>& SaidKinds()
{
    static std::set<std::string> kinds;
    return kinds;
}

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A status written in a failure's text: "HTTP 503: ..." (the worker connection) or a text that
// starts with it ("500 Internal Server Error", the engine's connections). A body is not searched.
std::int32_t StatusIn(const std::string& text)
{
    const auto at = [&](std::size_t i) -> std::int32_t {
        // The cast matters because isdigit is undefined for negative values, which bytes above 127
        // become where char is signed.
        const auto digit = [&](std::size_t k) { return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])) != 0; };
        // Exactly three digits count: 503 gives 5*100 + 0*10 + 3, while 5030 gives 0.
        if (!digit(i) || !digit(i + 1) || !digit(i + 2) || digit(i + 3))
            return 0;
        return (text[i] - '0') * 100 + (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
    };
    if (text.rfind("HTTP ", 0) == 0)
        return at(5);
    return at(0);
}

std::string Format(const std::string& kind, const std::string& path)
{
    std::string line = BackendFailureLog::kLineFormat;
    // The path goes in last, so braces inside it are not taken for a placeholder. Both
    // placeholders must be in kLineFormat, since replace throws when find returns npos.
    line.replace(line.find("{0}"), 3, kind);
    line.replace(line.find("{1}"), 3, path);
    return line;
}
}

std::string BackendFailureLog::KindOf(const std::string& text, std::int32_t status)
{
    // A status below 500 yields to one written in the text: 400 with "HTTP 500: ..." becomes 500.
    if (status < 500)
        status = StatusIn(text);
    if (status >= 500 && status <= 599)
        return "HTTP " + std::to_string(status);
    // Tested before the unreadable kind, because the text for an oversized inflated answer can
    // hold kFailurePrefix too and would match there.
    if (Has(text, BackendThreadedConnection::kAnswerTooLarge) || Has(text, BackendResponseHandling::kInflatedTooLarge) || Has(text, "larger than"))
        return "an answer too large";
    if (Has(text, "Timeout") || Has(text, "timed out") || Has(text, "Timed out"))
        return "no answer in time";
    if (Has(text, "Couldn't connect") || Has(text, "Cannot connect") || Has(text, "onnection refused"))
        return "the connection refused";
    if (Has(text, BackendResponseHandling::kFailurePrefix) || Has(text, BackendThreadedConnection::kResponseFailure) || Has(text, "Empty reply") ||
        Has(text, "Recv failure") || Has(text, "Failure when receiving"))
        return "an unreadable answer";
    return std::string();
}

void BackendFailureLog::Note(const std::string& path, const std::string& text, std::int32_t status)
{
    const std::string kind = KindOf(text, status);
    if (kind.empty())
        return;
    {
        // The lock ends before the line is built and logged, so the logging does not run under it.
        std::lock_guard<std::mutex> lock(s_Mutex);
        if (!SaidKinds().insert(kind).second)
            return;
    }
    // The path alone: a query could carry what the call sends.
    const std::string line = Format(kind, path.substr(0, path.find('?')));
    LogString(line.c_str(), 0, __FILE__, __LINE__, kLogModeWarning);
}

void BackendFailureLog::Reset()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    SaidKinds().clear();
}
}
