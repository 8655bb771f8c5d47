#pragma once

#include <string>

// The game configuration's switches the level, its results screen and the analytics reporter
// read. This build has no configuration download: the values are the shipped defaults, and
// tests set them.
namespace Cobblecart
{
class GameConfig
{
public:
    static bool get_AnalyticsEnabled() { return s_AnalyticsEnabled; }
    static void set_AnalyticsEnabled(bool value) { s_AnalyticsEnabled = value; }
    static bool get_Flag2() { return s_Flag2; }
    static bool get_Flag4() { return s_Flag4; }
    static bool get_Flag7() { return s_Flag7; }
    static bool get_Flag8() { return s_Flag8; }
    static bool get_Flag10() { return s_Flag10; }
    // The configuration's second switch: the variant the level start reports.
    static bool get_Flag12() { return s_Flag12; }
    static bool get_Text2IsFixedValue() { return s_Text2IsFixedValue; }
    static const std::string& get_Text2() { return s_Text2; }
    // The link flavour switch and the client's version the web links carry.
    static bool get_Flag11() { return s_Flag11; }
    static const std::string& get_ClientVersion() { return s_ClientVersion; }

    static inline bool s_AnalyticsEnabled = true;
    static inline bool s_Flag2 = false;
    static inline bool s_Flag4 = false;
    static inline bool s_Flag7 = false;
    static inline bool s_Flag8 = false;
    static inline bool s_Flag10 = false;
    static inline bool s_Flag12 = false;
    static inline bool s_Text2IsFixedValue = false;
    static inline std::string s_Text2 = "default";
    static inline bool s_Flag11 = false;
    static inline std::string s_ClientVersion = "1.0.0";
};
}
