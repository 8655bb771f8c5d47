#pragma once

#include "Scripts/Game/race/OfflineRaceBackend.h"

// The race's answers while the game backend is signed in: the scores sent to the leagues' boards
// go to the backend's league function too, so the league's board ranks them; the season, its
// opponents, rewards and user data are the device's answers (the backend serves none of them).
namespace Cobblecart
{
class GameRaceBackend final : public CakeRaceBackend
{
public:
    static constexpr const char* kSubmitFunction = "submitLeagueScore";
    static GameRaceBackend& get_Instance();

    void SaveUserData(const std::string& key, const std::string& text) override { Device().SaveUserData(key, text); }
    void RequestUserData(const std::string& key, System::Object* target, TextHandler handler) override { Device().RequestUserData(key, target, handler); }
    // Kept on the device as without a backend, and sent to the league's board.
    void SubmitScore(std::int32_t league, std::int32_t score) override;
    void RequestSeason(System::Object* target, TextHandler handler) override { Device().RequestSeason(target, handler); }
    void RequestSeasonRewards(std::int32_t league, System::Object* target, RewardsHandler handler) override { Device().RequestSeasonRewards(league, target, handler); }
    void RequestOpponent(std::int32_t track, std::int32_t level, std::int32_t balance, System::Object* target, TextHandler handler) override
    {
        Device().RequestOpponent(track, level, balance, target, handler);
    }
    void RequestNamedValues(System::Object* target, NamedValuesHandler handler) override { Device().RequestNamedValues(target, handler); }

private:
    static OfflineRaceBackend& Device() { return OfflineRaceBackend::get_Instance(); }
};
}
