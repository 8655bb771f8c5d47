/*
 * Reads the framework's clock as a signed 64-bit count of milliseconds.
 */
#include "mln/ads/AdsLogging.h"

#include "Tessel/lang/System.h"

namespace mln::ads::logging
{
int64_t nowMs()
{
    return static_cast<int64_t>(lang::System::currentTimeMillis());
}
}
