// The league requests of the game backend: server functions of the backend client's session,
// answered on the main thread. Without a session each request fails at once, so the dialog
// shows that it cannot load instead of waiting.
#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Game/Backend/Sync/BackendLoginManager.h"
#include "Scripts/Game/boot/BackendApi.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/leagues/LeagueAnswers.h"
#include "Scripts/Game/leagues/Leagues.h"

#include <memory>

namespace Cobblecart
{
namespace
{
constexpr const char* kTopFunction = "getLeagueTop";
constexpr const char* kOwnFunction = "getLeagueEntry";
constexpr const char* kHistoryFunction = "getLeagueHistory";
// The page size of a list request.
constexpr std::int32_t kPageSize = 50;

// A missing key or a value that is not an integer gives the fallback: with a fallback of 0, a
// score sent as 12.5 or as the text "12" is read as 0.
std::int32_t IntOf(const BackendJsonValue& object, const char* key, std::int32_t fallback)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_number_integer() ? found->get<std::int32_t>() : fallback;
}

std::string TextOf(const BackendJsonValue& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The request's target, held weakly: a dialog closed before the answer is not kept alive.
struct Target
{
    // Handle 0 stands for no target: Get then returns null and the destructor has nothing to free.
    explicit Target(System::Object* object)
        : handle(object != nullptr ? do2rur_gchandle_new_weakref(reinterpret_cast<Do2rurObject*>(object), 0) : 0u)
    {
    }
    ~Target()
    {
        if (handle != 0)
            do2rur_gchandle_free(handle);
    }
    // A copy would free the same handle a second time, so the callbacks of a request share one
    // Target through a shared_ptr instead.
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    // Null once the object has been collected, so a handler has to check its target before using
    // it.
    System::Object* Get() const { return handle != 0 ? reinterpret_cast<System::Object*>(do2rur_gchandle_get_target(handle)) : nullptr; }
    std::uint32_t handle;
};

// The client of the game's services comes first, and the client's own instance stands in while the
// services have none.
BackendClient& Account()
{
    BackendClient* account = GameServices::get_BackendClient();
    return account != nullptr ? *account : BackendClient::get_Instance();
}

class GameLeagueBackend final : public LeagueBackend
{
public:
    void RequestTop(std::int32_t league, std::int32_t count, System::Object* target, ListHandler handler) override
    {
        // The count is held between 1 and the page size: 0 asks for 1 entry, 200 asks for 50.
        BackendJsonValue parameter = {{"league", league}, {"amount", count < 1 ? 1 : count > kPageSize ? kPageSize
                                                                                                       : count}};
        RequestList(kTopFunction, std::move(parameter), target, handler);
    }
    void RequestOwn(std::int32_t league, System::Object* target, ListHandler handler) override
    {
        RequestList(kOwnFunction, BackendJsonValue {{"league", league}}, target, handler);
    }
    void RequestHistory(const std::string& playerId, System::Object* target, HistoryHandler handler) override
    {
        // Without a connection the handler runs before this method returns, so a caller must have
        // its own state ready before it makes the request.
        if (!BackendApi::get_IsConnected())
            return handler(target, nullptr);
        ServerFunctionRequest request;
        request.functionName = kHistoryFunction;
        request.functionParameter = BackendJsonValue {{"playerId", playerId}};
        // The success and the error callback hold the same Target, whose weak handle is freed when
        // the last holder goes.
        auto held = std::make_shared<Target>(target);
        BackendApi::CallServerFunction(
            request,
            [held, handler](const ServerFunctionResult& result) {
                // The map lives only as long as this callback, so a handler that needs the weeks
                // later must copy them. An answer of the wrong shape reaches the handler as null,
                // just as a failed call does.
                std::map<std::string, LeagueWeek> history;
                handler(held->Get(), ReadLeagueHistory(result.functionResult, history) ? &history : nullptr);
            },
            [held, handler](BackendError*) { handler(held->Get(), nullptr); });
    }
    // The game backend's own player, whose id its league entries carry.
    std::string PlayerId() override
    {
        // The id is empty when there is no stored login or the login has no player id.
        BackendLoginManager* login = GenericSingleton<BackendLoginManager>::GetStoredInstance();
        return login != nullptr && login->get_PlayerId() != nullptr ? login->get_PlayerId()->ToUtf8() : std::string();
    }
    std::string PlayerName() override { return Account().get_DisplayName(); }

private:
    // Both list requests differ only in function name and parameters; connection test, weak target
    // and reading of the answer are the same for them.
    static void RequestList(const char* function, BackendJsonValue parameter, System::Object* target, ListHandler handler)
    {
        if (!BackendApi::get_IsConnected())
            return handler(target, nullptr);
        ServerFunctionRequest request;
        request.functionName = function;
        request.functionParameter = std::move(parameter);
        auto held = std::make_shared<Target>(target);
        BackendApi::CallServerFunction(
            request,
            [held, handler](const ServerFunctionResult& result) {
                std::vector<LeagueEntry> list;
                handler(held->Get(), ReadLeagueEntries(result.functionResult, list) ? &list : nullptr);
            },
            [held, handler](BackendError*) { handler(held->Get(), nullptr); });
    }
};
}

// Entries are added behind whatever the list already holds. An empty "entries" array still gives
// true, so a league without players is told apart from an unreadable answer.
bool ReadLeagueEntries(const BackendJsonValue& answer, std::vector<LeagueEntry>& list)
{
    const auto entries = answer.is_object() ? answer.find("entries") : answer.end();
    if (!answer.is_object() || entries == answer.end() || !entries->is_array())
        return false;
    // Elements that are not objects are skipped, and the entries after them move up. A missing
    // rank becomes -1, which a row shows as the placeholder.
    for (const BackendJsonValue& value : *entries)
        if (value.is_object())
            list.push_back(LeagueEntry {TextOf(value, "playerId"), TextOf(value, "displayName"), IntOf(value, "rank", -1), IntOf(value, "score", 0)});
    return true;
}

bool ReadLeagueHistory(const BackendJsonValue& answer, std::map<std::string, LeagueWeek>& history)
{
    const auto weeks = answer.is_object() ? answer.find("weeks") : answer.end();
    if (!answer.is_object() || weeks == answer.end() || !weeks->is_object())
        return false;
    for (const auto& [key, value] : weeks->items())
    {
        if (!value.is_object())
            continue;
        LeagueWeek week;
        week.week = IntOf(value, "week", -1);
        week.league = IntOf(value, "league", 0);
        week.rank = IntOf(value, "rank", -1);
        week.score = IntOf(value, "score", 0);
        // A record without a week number keeps -1 and is stored as not valid; the history panel
        // shows the placeholder for such a record.
        week.valid = week.week >= 0;
        // The answer's own key is kept, because the dialog looks the weeks up by that key.
        history[key] = week;
    }
    return true;
}

LeagueBackend* LeagueBackend::get_Current()
{
    // Built at the first call and kept until the program ends, so callers do not own the result. A
    // backend set in s_Current takes its place.
    static GameLeagueBackend game;
    return s_Current != nullptr ? s_Current : &game;
}
}
