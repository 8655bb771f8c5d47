#pragma once

namespace mln::ads
{
// Why an ad view could not load or show its ad; outside networks pass their own positive codes.
enum AdsError : int
{
    INTERNAL_ERROR = -1,
    INVALID_CONFIG = -2,
    NO_FILL = -3,
    EXPIRED = -4,
    WATCHDOG = -5,
    LOADING_FAILED = -6,
    NO_SUCH_SDK = -7,
    PARSE_ERROR = -8,
    SHOW_FAILED = -9,
    VAST_LOAD_FAILED = -10,
};

// A static text for the code; "unknown" for codes outside the table.
const char* errorAsString(int code);
}
