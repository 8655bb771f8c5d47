#pragma once

#include <cstdint>

// The clock of the ordinary levels' timed offer: the offer runs by the server's clock from the
// start stored when it was first made, for the data table's duration.
namespace Cobblecart
{
class OfferClock
{
public:
    // Whole seconds the offer still runs; 0 or less once it ran out, 0 while none was made, the
    // whole length while the clock has no server time.
    static std::int32_t GetRemainingSeconds();
    // The offer's length: the data table's entry, else a day.
    static std::int32_t GetDurationSeconds();
};
}
