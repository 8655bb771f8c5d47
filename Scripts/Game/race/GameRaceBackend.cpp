#include "Scripts/Game/race/GameRaceBackend.h"

#include "Scripts/Game/boot/BackendApi.h"

namespace Cobblecart
{
GameRaceBackend& GameRaceBackend::get_Instance()
{
    static GameRaceBackend backend;
    return backend;
}

void GameRaceBackend::SubmitScore(std::int32_t league, std::int32_t score)
{
    Device().SubmitScore(league, score);
    if (!BackendApi::get_IsConnected())
        return;
    ServerFunctionRequest request;
    request.functionName = kSubmitFunction;
    request.functionParameter = BackendJsonValue {{"league", league}, {"score", score}};
    // The board shows what the backend kept; a failed submission leaves it for the next one.
    BackendApi::CallServerFunction(
        request, [](const ServerFunctionResult&) {}, [](BackendError*) {});
}
}
