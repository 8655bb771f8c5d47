#pragma once

#include "Scripts/Game/race/CakeRaceMode.h"

// The race's answers without a game backend: no backend the player reaches serves the season,
// its opponents or its rewards, so these come from the device. The season is the week on the
// shared clock (it turns over on Sunday, when the lobby counts its days down to 0), no opponent
// is offered (the track's own record is raced), the rewards fail (no ranks are kept), the user
// data and the scores sent to the leagues' boards are kept in the progress store, and the race
// number is the count of wins on the board of league 0.
namespace Cobblecart
{
class OfflineRaceBackend : public CakeRaceBackend
{
public:
    static OfflineRaceBackend& get_Instance();

    void SaveUserData(const std::string& key, const std::string& text) override;
    void RequestUserData(const std::string& key, System::Object* target, TextHandler handler) override;
    // League 0 counts the wins; a league's board keeps the last total sent to it.
    void SubmitScore(std::int32_t league, std::int32_t score) override;
    void RequestSeason(System::Object* target, TextHandler handler) override;
    void RequestSeasonRewards(std::int32_t league, System::Object* target, RewardsHandler handler) override;
    void RequestOpponent(std::int32_t track, std::int32_t level, std::int32_t balance, System::Object* target, TextHandler handler) override;
    // One value: the wins sent to league 0's board, named as the lobby's race number.
    void RequestNamedValues(System::Object* target, NamedValuesHandler handler) override;

    // The season of the time in seconds since 1970: whole weeks since the first Sunday, 1970-01-04.
    static std::int32_t SeasonOf(std::int64_t unixSeconds);
    static std::string UserDataKey(const std::string& key);
    static std::string ScoreKey(std::int32_t league);
};
}
