/*
 * Maps ad error codes to fixed texts: -3 passes the range check and picks index 2, "no fill".
 */
#include "mln/ads/AdsError.h"

namespace mln::ads
{
const char* errorAsString(int code)
{
    static const char* const texts[] = {"internal error", "invalid config", "no fill", "expired", "watchdog", "loading failed",
        "no such sdk", "parse error", "show failed", "vast load failed"};
    if (code <= INTERNAL_ERROR && code >= VAST_LOAD_FAILED)
        return texts[-code - 1];
    return "unknown";
}
}
