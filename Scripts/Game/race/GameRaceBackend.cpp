/*
 * Carries race requests to named server functions and turns their JSON answers into handler calls.
 * Each Request method gives Call a reader that checks the answer's shape and a fallback for
 * failure, so an asker still alive gets either a usable result or the fallback. Call holds the
 * asker weakly while the request is out. SubmitScore and SaveUserData bypass Call because nobody
 * waits for their result. Both skip the server when it is not connected, but a score has been
 * handed to the device store by then.
 */
#include "Scripts/Game/race/GameRaceBackend.h"

#include <memory>

#include "Content/Manifest/levels/CakeRace.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Game/boot/BackendApi.h"

namespace Cobblecart
{
namespace
{
// The asker of a call, held weakly: a lobby gone before the answer is not kept alive, and
// hears nothing.
struct RaceAnswerTarget
{
    // A null object gives handle 0, which Get reads as no asker and which the destructor does not
    // free.
    explicit RaceAnswerTarget(System::Object* object)
        : handle(object != nullptr ? do2rur_gchandle_new_weakref(reinterpret_cast<Do2rurObject*>(object), 0) : 0u)
    {
    }
    ~RaceAnswerTarget()
    {
        if (handle != 0)
            do2rur_gchandle_free(handle);
    }
    // A copy would free the same handle a second time, so the callbacks share one target through a
    // pointer instead.
    RaceAnswerTarget(const RaceAnswerTarget&) = delete;
    RaceAnswerTarget& operator=(const RaceAnswerTarget&) = delete;
    System::Object* Get() const { return handle != 0 ? reinterpret_cast<System::Object*>(do2rur_gchandle_get_target(handle)) : nullptr; }
    std::uint32_t handle;
};

// Guards the later 32-bit reads against values they cannot hold: 3000000000 is refused as too
// large, and 3.0 because JSON keeps it as a floating-point number.
bool IsWhole(const BackendJsonValue& value)
{
    return value.is_number_integer() && value.get<std::int64_t>() >= INT32_MIN && value.get<std::int64_t>() <= INT32_MAX;
}

// Calls the function; `read` turns its result into the answer, or reports it unusable, when the
// call fails too.
template<class Read, class Failed>
void Call(const char* function, BackendJsonValue parameter, System::Object* target, Read read, Failed failed)
{
    if (!BackendApi::get_IsConnected())
    {
        // Without a connection the fallback runs at once, so a caller's handler can be called
        // before its Request method returns.
        failed(target);
        return;
    }
    ServerFunctionRequest request;
    request.functionName = function;
    request.functionParameter = std::move(parameter);
    // Both callbacks copy this pointer, and the weak handle is freed when the last copy goes.
    auto held = std::make_shared<RaceAnswerTarget>(target);
    BackendApi::CallServerFunction(
        request,
        [held, read, failed](const ServerFunctionResult& result) {
            // The reader runs only for a living asker. When it returns false the fallback follows,
            // so a reader must not call the handler before returning false, or the asker would be
            // answered twice.
            if (System::Object* asker = held->Get(); asker != nullptr && !read(asker, result.functionResult))
                failed(asker);
        },
        [held, failed](BackendError*) {
            if (System::Object* asker = held->Get())
                failed(asker);
        });
}
}

GameRaceBackend& GameRaceBackend::get_Instance()
{
    static GameRaceBackend backend;
    return backend;
}

void GameRaceBackend::SubmitScore(std::int32_t league, std::int32_t score)
{
    // Comes before the connection check, so a score made offline is still kept on the device.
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

void GameRaceBackend::SaveUserData(const std::string& key, const std::string& text)
{
    if (!BackendApi::get_IsConnected())
        return;
    ServerFunctionRequest request;
    request.functionName = kSaveDataFunction;
    // Nested as data, then key, then text, the same shape RequestUserData looks for in its answer.
    request.functionParameter = BackendJsonValue {{"data", BackendJsonValue {{key, text}}}};
    // The race keeps its bests on the device as well; a failed save is not sent again, the next
    // best sends its own.
    BackendApi::CallServerFunction(
        request, [](const ServerFunctionResult&) {}, [](BackendError*) {});
}

void GameRaceBackend::RequestUserData(const std::string& key, System::Object* target, TextHandler handler)
{
    // With no handler there is nobody to tell, so no request is sent.
    if (handler == nullptr)
        return;
    // The explicit array keeps a single key a list in the JSON that is sent.
    Call(
        kGetDataFunction, BackendJsonValue {{"keys", BackendJsonValue::array({key})}}, target,
        [key, handler](System::Object* asker, const BackendJsonValue& result) {
            const auto data = result.is_object() ? result.find("data") : result.end();
            if (!result.is_object() || data == result.end() || !data->is_object())
                return false;
            const auto found = data->find(key);
            if (found == data->end() || !found->is_string())
                return false;
            // The handler gets a pointer to this local string, valid only until the handler
            // returns. A failure gives it null instead.
            const std::string text = found->get<std::string>();
            handler(asker, &text);
            return true;
        },
        [handler](System::Object* asker) { handler(asker, nullptr); });
}

void GameRaceBackend::RequestSeason(System::Object* target, TextHandler handler)
{
    if (handler == nullptr)
        return;
    Call(
        kSeasonFunction, BackendJsonValue(), target,
        [handler](System::Object* asker, const BackendJsonValue& result) {
            if (!result.is_object() || !result.contains("season") || !IsWhole(result["season"]))
                return false;
            // The season travels as a number and is handed on as decimal text, so 12 becomes "12".
            const std::string season = std::to_string(result["season"].get<std::int64_t>());
            handler(asker, &season);
            return true;
        },
        [handler](System::Object* asker) { handler(asker, nullptr); });
}

void GameRaceBackend::RequestSeasonRewards(std::int32_t league, System::Object* target, RewardsHandler handler)
{
    if (handler == nullptr)
        return;
    Call(
        kRewardsFunction, BackendJsonValue {{"league", league}}, target,
        [handler](System::Object* asker, const BackendJsonValue& result) {
            const auto rewards = result.is_object() ? result.find("rewards") : result.end();
            if (!result.is_object() || rewards == result.end() || !rewards->is_array())
                return false;
            // An empty list is an answer: nothing was won.
            if (rewards->empty())
            {
                // False in the second argument marks a real answer. The failure path passes true
                // with the same two zeros, so only that flag tells "nothing won" from "no answer".
                handler(asker, false, 0, 0);
                return true;
            }
            const BackendJsonValue& first = rewards->front();
            // Only the first entry is read; if its rank or count is missing or not whole, the
            // entire answer counts as failed.
            if (!first.is_object() || !first.contains("rank") || !IsWhole(first["rank"]) || !first.contains("rewardCount") || !IsWhole(first["rewardCount"]))
                return false;
            handler(asker, false, first["rank"].get<std::int32_t>(), first["rewardCount"].get<std::int32_t>());
            return true;
        },
        [handler](System::Object* asker) { handler(asker, true, 0, 0); });
}

void GameRaceBackend::RequestOpponent(std::int32_t track, std::int32_t level, std::int32_t balance, System::Object* target, TextHandler handler)
{
    if (handler == nullptr)
        return;
    Call(
        kOpponentFunction, BackendJsonValue {{"track", track}, {"level", level}, {"balance", balance}}, target,
        [handler](System::Object* asker, const BackendJsonValue& result) {
            const auto record = result.is_object() ? result.find("record") : result.end();
            if (record == result.end() || !record->is_string())
                return false;
            const std::string text = record->get<std::string>();
            handler(asker, &text);
            return true;
        },
        [handler](System::Object* asker) {
            // Unlike the other text requests, failure here hands over a pointer to a string and
            // not null.
            const std::string none;
            handler(asker, &none);
        });
}

void GameRaceBackend::RequestNamedValues(System::Object* target, NamedValuesHandler handler)
{
    if (handler == nullptr)
        return;
    Call(
        kNamedValuesFunction, BackendJsonValue {{"league", kNamedValuesLeague}}, target,
        [handler](System::Object* asker, const BackendJsonValue& result) {
            const auto values = result.is_object() ? result.find("values") : result.end();
            if (!result.is_object() || values == result.end() || !values->is_array())
                return false;
            NamedValues named;
            // An unusable entry is skipped without failing the rest. A list with no usable entry
            // still reaches the handler as an empty list, while null is kept for a failed call.
            for (const BackendJsonValue& value : *values)
                if (value.is_object() && value.contains("name") && value["name"].is_string() && value.contains("value") && IsWhole(value["value"]))
                    named.emplace_back(Manifest::CakeRace::kRaceNumberKeyPrefix + value["name"].get<std::string>(), value["value"].get<std::int32_t>());
            handler(asker, &named);
            return true;
        },
        [handler](System::Object* asker) { handler(asker, nullptr); });
}
}
