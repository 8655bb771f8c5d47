#pragma once

#include <cstdint>

namespace plat
{
// A rational media time: value / timescale seconds, with flags for the values that are not
// plain numbers (invalid, infinite, indefinite).
struct MediaTime
{
    enum Flags : uint32_t
    {
        kValid = 1,
        kHasBeenRounded = 2,
        kPositiveInfinity = 4,
        kNegativeInfinity = 8,
        kIndefinite = 16,
    };

    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;

    static MediaTime Make(int64_t value, int32_t timescale);
    // Rounded to the nearest unit of the timescale.
    static MediaTime FromSeconds(double seconds, int32_t timescale);
    static MediaTime Invalid() { return MediaTime {}; }
    static MediaTime Zero() { return Make(0, 1); }
    static MediaTime PositiveInfinity() { return MediaTime {0, 0, kValid | kPositiveInfinity, 0}; }
    static MediaTime NegativeInfinity() { return MediaTime {0, 0, kValid | kNegativeInfinity, 0}; }
    static MediaTime Indefinite() { return MediaTime {0, 0, kValid | kIndefinite, 0}; }

    bool IsValid() const { return (flags & kValid) != 0; }
    // Valid and neither infinite nor indefinite.
    bool IsNumeric() const { return IsValid() && (flags & (kPositiveInfinity | kNegativeInfinity | kIndefinite)) == 0; }
    // NaN when invalid or indefinite, +-infinity for the infinities.
    double Seconds() const;
};

// -1, 0 or 1; invalid times order before every valid one.
int Compare(const MediaTime& a, const MediaTime& b);
inline bool operator==(const MediaTime& a, const MediaTime& b) { return Compare(a, b) == 0; }
inline bool operator<(const MediaTime& a, const MediaTime& b) { return Compare(a, b) < 0; }
// The time times a factor, kept at its timescale.
MediaTime MultiplyByFloat(const MediaTime& time, double factor);
// The time times an integer: the value is multiplied; invalid when that overflows.
MediaTime Multiply(const MediaTime& time, int32_t factor);
MediaTime Add(const MediaTime& a, const MediaTime& b);

struct MediaTimeRange
{
    MediaTime start;
    MediaTime duration;
    bool IsValid() const { return start.IsValid() && duration.IsValid() && duration.value >= 0; }
};
}
