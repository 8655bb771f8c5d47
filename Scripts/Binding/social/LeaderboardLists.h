/*
 * Each traits struct joins one Leaderboard record type to a proxy name and to the list exports of
 * that same name, and MlnSdkList turns it into a list type the binding can hold.
 */
#pragma once

#include "Scripts/Binding/social/Leaderboard.h"
#include "Scripts/Binding/MlnSdkList.h"

// The lists of the leaderboard's records the exports hand out and take.
namespace MlnBinding
{
struct LeaderboardScoresTraits : RecordListElements<Leaderboard::Score>
{
    static constexpr const char* kProxyName = "LeaderboardScores";
    MLN_SDK_LIST_EXPORTS(LeaderboardScores)
};

struct LeaderboardResultsTraits : RecordListElements<Leaderboard::Result>
{
    static constexpr const char* kProxyName = "LeaderboardResults";
    MLN_SDK_LIST_EXPORTS(LeaderboardResults)
};

using LeaderboardScores = MlnSdkList<LeaderboardScoresTraits>;
using LeaderboardResults = MlnSdkList<LeaderboardResultsTraits>;
}
