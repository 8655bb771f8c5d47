#pragma once

#include "Scripts/Game/race/OfflineRaceBackend.h"

// The race's answers while the game backend is signed in, through the backend's race functions:
// the season, the ended season's rewards, an opponent's record, the player's named values and
// user data. The scores sent to the leagues' boards go to the league function, kept on the device
// as well.
namespace Cobblecart
{
class GameRaceBackend final : public CakeRaceBackend
{
public:
    static constexpr const char* kSubmitFunction = "submitLeagueScore";
    static constexpr const char* kSeasonFunction = "getRaceSeason";
    static constexpr const char* kRewardsFunction = "getSeasonRewards";
    static constexpr const char* kNamedValuesFunction = "getNamedValues";
    static constexpr const char* kSaveDataFunction = "saveRaceData";
    static constexpr const char* kGetDataFunction = "getRaceData";
    static constexpr const char* kOpponentFunction = "getRaceOpponent";
    // The league value whose named values hold the race number.
    static constexpr std::int32_t kNamedValuesLeague = 0;
    static GameRaceBackend& get_Instance();

    void SaveUserData(const std::string& key, const std::string& text) override;
    void RequestUserData(const std::string& key, System::Object* target, TextHandler handler) override;
    // Kept on the device as without a backend, and sent to the league's board.
    void SubmitScore(std::int32_t league, std::int32_t score) override;
    void RequestSeason(System::Object* target, TextHandler handler) override;
    void RequestSeasonRewards(std::int32_t league, System::Object* target, RewardsHandler handler) override;
    // Another player's record; an unanswered call gives no text, so the track's own is raced.
    void RequestOpponent(std::int32_t track, std::int32_t level, std::int32_t balance, System::Object* target, TextHandler handler) override;
    // The backend's values, named as the lobby keys them (its race-number prefix first).
    void RequestNamedValues(System::Object* target, NamedValuesHandler handler) override;

private:
    static OfflineRaceBackend& Device() { return OfflineRaceBackend::get_Instance(); }
};
}
