#pragma once

// One flag per system version, computed once before the application main loop: true when the
// device's system version is at least that version (numeric comparison of the texts).
enum SystemVersionFlag
{
    kSystemVersion8_0,
    kSystemVersion8_1,
    kSystemVersion8_2,
    kSystemVersion8_3,
    kSystemVersion9_0,
    kSystemVersion9_1,
    kSystemVersion10_0,
    kSystemVersion10_1,
    kSystemVersion10_2,
    kSystemVersion10_3,
    kSystemVersion11_0,
    kSystemVersion11_1,
    kSystemVersion11_2,
    kSystemVersionFlagCount,
};

// Five more flags stand for versions below the supported minimum and are always set once
// computed; the fifth is system 7.0.
constexpr int kFixedSystemVersionFlagCount = 5;

void ComputeSystemVersionFlags();
bool IsSystemVersionAtLeast(SystemVersionFlag flag);
bool IsFixedSystemVersionFlagSet(int index);
inline bool IsSystemVersion7OrNewer()
{
    return IsFixedSystemVersionFlagSet(4);
}
