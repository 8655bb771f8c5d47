/*
 * Checks how failure texts and statuses are sorted into kinds, and that the log gets one line per
 * kind. The first test runs a table through KindOf, which keeps no state. The second repeats Note
 * calls under a log capture and compares the full list of lines; the kinds already said are shared
 * by the process, so it resets them before and after.
 */
#include "Scripts/Game/Backend/Client/BackendFailureLog.h"

#include "Runtime/Misc/LogCaptureTesting.h"
#include "Scripts/Game/Backend/Client/BackendConnections.h"
#include "Scripts/Game/Backend/Client/BackendThreadedConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace backendfailurelogtests
{
using namespace Cobblecart;

// Each connection's failure texts come to one kind; answers the backend meant are none.
TEST(BackendFailureLog, FailureTextsComeToTheirKind)
{
    // The given status and the text can disagree: 400 with "HTTP 500: ..." expects the 500 kind,
    // while 409 with "HTTP 500" inside a JSON body expects none, since a status is read only at
    // the start of the text.
    const struct
    {
        const char* text;
        std::int32_t status;
        const char* kind;
    } cases[] = {
        {"HTTP 500: http://127.0.0.1:4000/Client/SetDisplayName", 400, "HTTP 500"},
        {"500 Internal Server Error", 0, "HTTP 500"},
        {"{\"status\":503,\"message\":\"busy\"}", 503, "HTTP 503"},
        {"Timeout was reached: http://127.0.0.1:4000/Client/X", 0, "no answer in time"},
        {"Request timed out", 0, "no answer in time"},
        {"Couldn't connect to server: http://127.0.0.1:4000/Client/X", 0, "the connection refused"},
        {"Cannot connect to destination host", 0, "the connection refused"},
        {"The answer is larger than 16 MiB: http://127.0.0.1:4000/Client/X", 0, "an answer too large"},
        {"The backend answer could not be handled: The answer inflates past 16 MiB", 0, "an answer too large"},
        {"The backend answer could not be handled: The answer holds no envelope", 0, "an unreadable answer"},
        {"Empty reply from server: http://127.0.0.1:4000/Client/X", 0, "an unreadable answer"},
        {"{\"status\":409,\"message\":\"taken\",\"details\":\"HTTP 500\"}", 409, ""},
        {"404 Not Found", 0, ""},
        {"HTTP 401: http://127.0.0.1:4000/Client/X", 400, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kind, BackendFailureLog::KindOf(c.text, c.status)) << c.text;
}

// One line for each kind, the first time: never one for each call, and never the failure's text
// (which may hold what was sent or answered) nor the path's query.
TEST(BackendFailureLog, EachKindIsSaidOnceWithItsPathAlone)
{
    BackendFailureLog::Reset();
    ScopedLogCapture logs;
    for (int frame = 0; frame < 3; ++frame)
    {
        // Query and failure text both hold a marker secret, so a leak of either would change the
        // compared line.
        BackendFailureLog::Note("/Client/StoreValues?token=secret-token", "HTTP 500: http://127.0.0.1:1/Client/StoreValues?token=secret-token", 400);
        BackendFailureLog::Note("/Client/Purchase", "Timeout was reached: receipt=secret-receipt", 0);
        // Status 409 with no failure phrase has no kind, so this call adds no line.
        BackendFailureLog::Note("/Client/SetDisplayName", "{\"status\":409}", 409);
    }
    // Three rounds of three calls, nine in all, come down to these two lines in order of first
    // appearance.
    const std::vector<std::string> expected = {"Game backend: HTTP 500 at /Client/StoreValues (said once for this kind of failure)",
        "Game backend: no answer in time at /Client/Purchase (said once for this kind of failure)"};
    EXPECT_EQ(expected, logs.Messages());
    BackendFailureLog::Reset();
}
}
