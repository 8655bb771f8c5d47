#pragma once

#include "Scripts/Binding/social/Leaderboard.h"
#include "Scripts/Binding/Version.h"

#include <cstdint>
#include <optional>
#include <string>

// The binding's free functions and module-level values. Its first use registers the exception and
// string callbacks with the native side, so the cloud start-up can make it the first call.
namespace MlnBinding
{
class MlnSdkModule
{
public:
    // The SDK's version, read once through the exports; SignetSdkVersion joins the four as
    // decimal digit groups (5.1.1.0 reads 5010100).
    static std::int32_t SignetSdkMajor();
    static std::int32_t SignetSdkMinor();
    static std::int32_t SignetSdkRevision();
    static std::int32_t SignetSdkHotfix();
    static std::int32_t SignetSdkVersion();
    // Views of the SDK's own records, one new view per call (none for a missing record); a
    // change made through one is seen by every later one.
    static std::optional<Version> SdkVersion();
    static std::optional<Version> EngineVersion();

    static void Initialize(const std::string& first, const std::string& second);
    static void InitializeWithPath(const std::string& path);
    // Clears the session's stored refresh token and writes the registry back.
    static void RemoveSessionRefreshToken();

    // The scores' points compared, first on the left; a null score (or a released one) is an
    // ArgumentNullError the native side reports.
    static bool LeaderboardScores_EQU(const Leaderboard::Score* first, const Leaderboard::Score* second);
    static bool LeaderboardScores_NEQ(const Leaderboard::Score* first, const Leaderboard::Score* second);
    static bool LeaderboardScores_LT(const Leaderboard::Score* first, const Leaderboard::Score* second);
    static bool LeaderboardScores_LTE(const Leaderboard::Score* first, const Leaderboard::Score* second);
    static bool LeaderboardScores_GT(const Leaderboard::Score* first, const Leaderboard::Score* second);
    static bool LeaderboardScores_GTE(const Leaderboard::Score* first, const Leaderboard::Score* second);
};
}
