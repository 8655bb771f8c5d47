#pragma once

#include "mln/binding/Containers.h"
#include "mln/binding/LeaderboardDirector.h"

// The leaderboard's and the game logs' exports, on the conventions of the payment exports:
// texts are NUL-terminated, objects and containers their addresses, callbacks the script side's
// handles; null arguments are reported and the export returns at once.
extern "C"
{
    void* _Mln_new_Leaderboard(void* session);
    void _Mln_delete_Leaderboard(void* leaderboard);
    void _Mln_Leaderboard_SubmitScore(void* leaderboard, void* score, void* submitted, void* error);
    void _Mln_Leaderboard_SubmitScores(void* leaderboard, void* scores, void* submitted, void* error);
    void _Mln_Leaderboard_FetchScore(void* leaderboard, const char* level, void* fetched, void* error);
    void _Mln_Leaderboard_FetchScores(void* leaderboard, void* accountIds, const char* level, void* fetched, void* error);
    void _Mln_Leaderboard_Matchmake(void* leaderboard, const char* level, int offset, unsigned int amount, void* fetched,
        void* error);
    void _Mln_Leaderboard_FetchTopScores(void* leaderboard, const char* level, unsigned int amount, void* fetched, void* error);
    void _Mln_Leaderboard_OnScoresFetchedCallback(void* leaderboard, void* handle, void* results);
    void _Mln_Leaderboard_OnScoresFetchedCallbackSwigExplicitLeaderboard(void* leaderboard, void* handle, void* results);
    void _Mln_Leaderboard_OnScoreSubmittedCallback(void* leaderboard, void* handle);
    void _Mln_Leaderboard_OnScoreSubmittedCallbackSwigExplicitLeaderboard(void* leaderboard, void* handle);
    void _Mln_Leaderboard_OnScoreFetchedCallback(void* leaderboard, void* handle, void* result);
    void _Mln_Leaderboard_OnScoreFetchedCallbackSwigExplicitLeaderboard(void* leaderboard, void* handle, void* result);
    void _Mln_Leaderboard_OnErrorCallback(void* leaderboard, void* handle, int code);
    void _Mln_Leaderboard_OnErrorCallbackSwigExplicitLeaderboard(void* leaderboard, void* handle, int code);
    void _Mln_Leaderboard_director_connect(void* leaderboard, MlnLeaderboardScoresEntry scoresFetched,
        MlnLeaderboardSubmittedEntry scoreSubmitted, MlnLeaderboardScoreEntry scoreFetched, MlnLeaderboardErrorEntry error);

    void* _Mln_new_Leaderboard_Score_0(const char* levelName);
    void* _Mln_new_Leaderboard_Score_1(void* score);
    void* _Mln_new_Leaderboard_Score_2();
    void* _Mln_new_Leaderboard_Score_3(const char* levelName, const char* accountId);
    void _Mln_delete_Leaderboard_Score(void* score);
    char* _Mln_Leaderboard_Score_GetAccountId(void* score);
    char* _Mln_Leaderboard_Score_GetLevelName(void* score);
    void _Mln_Leaderboard_Score_SetPoints(void* score, long long points);
    long long _Mln_Leaderboard_Score_GetPoints(void* score);
    void _Mln_Leaderboard_Score_SetProperty(void* score, const char* key, const char* value);
    unsigned int _Mln_Leaderboard_Score_HasProperty(void* score, const char* key);
    char* _Mln_Leaderboard_Score_GetProperty(void* score, const char* key);
    void* _Mln_Leaderboard_Score_GetProperties(void* score);
    void* _Mln_Leaderboard_Score_FromString(const char* text);
    char* _Mln_Leaderboard_Score_ToString(void* score);
    unsigned int _Mln_LeaderboardScores_EQU(void* first, void* second);
    unsigned int _Mln_LeaderboardScores_NEQ(void* first, void* second);
    unsigned int _Mln_LeaderboardScores_LT(void* first, void* second);
    unsigned int _Mln_LeaderboardScores_LTE(void* first, void* second);
    unsigned int _Mln_LeaderboardScores_GT(void* first, void* second);
    unsigned int _Mln_LeaderboardScores_GTE(void* first, void* second);

    void* _Mln_new_Leaderboard_Result_0();
    void* _Mln_new_Leaderboard_Result_1(long long rank, void* score);
    void* _Mln_new_Leaderboard_Result_2(void* result);
    void _Mln_delete_Leaderboard_Result(void* result);
    long long _Mln_Leaderboard_Result_GetRank(void* result);
    void* _Mln_Leaderboard_Result_GetScore(void* result);

    void* _Mln_new_GameLogs(void* session);
    void _Mln_delete_GameLogs(void* gameLogs);
    void _Mln_GameLogs_Post(void* gameLogs, const char* description, void* items, void* success, void* error);
    void _Mln_GameLogs_OnSuccessCallback(void* gameLogs, void* handle, long long id);
    void _Mln_GameLogs_OnSuccessCallbackSwigExplicitGameLogs(void* gameLogs, void* handle, long long id);
    void _Mln_GameLogs_OnErrorCallback(void* gameLogs, void* handle, int code, const char* message);
    void _Mln_GameLogs_OnErrorCallbackSwigExplicitGameLogs(void* gameLogs, void* handle, int code, const char* message);
    void _Mln_GameLogs_director_connect(void* gameLogs, MlnGameLogsSuccessEntry success, MlnGameLogsErrorEntry error);
    void* _Mln_new_GameLogs_Item_0(const char* description, const char* fileName, const char* contentType,
        const unsigned char* data, unsigned long long size);
    void* _Mln_new_GameLogs_Item_1(void* item);
    void _Mln_delete_GameLogs_Item(void* item);
}
