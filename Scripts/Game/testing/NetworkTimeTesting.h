#pragma once

// The network time of the booted suites: every request waits until the test answers it.

#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Game/clocks/ServerClock.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ScriptedNetworkTime : public Cobblecart::NetworkTimeService
{
public:
    struct Request
    {
        std::uint32_t handle;
        SuccessHandler onSuccess;
        ErrorHandler onError;
    };

    void Sync(System::Object* target, SuccessHandler onSuccess, ErrorHandler onError) override
    {
        // A handle keeps the target where the collector sees it.
        requests.push_back(Request {do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(target), 0), onSuccess, onError});
        ++asked;
    }

    // Answers the oldest request with the server time, or with an error; false when none waits.
    bool Answer(std::int64_t seconds, bool fail = false)
    {
        if (requests.empty())
            return false;
        const Request request = requests.front();
        requests.erase(requests.begin());
        Reply(request, !fail, seconds);
        return true;
    }

    // Answers, in their order, the waiting requests whose targets `answered` picks (all without
    // it); the others go on waiting, and so do the requests the answers make. The count of the
    // answered ones whose targets `counted` picks (all without it).
    std::size_t AnswerAll(bool succeed, std::int64_t seconds, bool (*answered)(System::Object*) = nullptr, bool (*counted)(System::Object*) = nullptr)
    {
        std::vector<Request> taken;
        std::vector<Request> kept;
        for (const Request& request : requests)
            (answered == nullptr || answered(TargetOf(request)) ? taken : kept).push_back(request);
        requests.swap(kept);
        std::size_t count = 0;
        for (const Request& request : taken)
        {
            if (counted == nullptr || counted(TargetOf(request)))
                ++count;
            Reply(request, succeed, seconds);
        }
        return count;
    }

    // Drops the waiting requests unanswered (their targets gone).
    void Forget()
    {
        for (const Request& request : requests)
            do2rur_gchandle_free(request.handle);
        requests.clear();
    }

    std::vector<Request> requests;
    int asked = 0;

private:
    static System::Object* TargetOf(const Request& request)
    {
        return reinterpret_cast<System::Object*>(do2rur_gchandle_get_target(request.handle));
    }
    static void Reply(const Request& request, bool succeed, std::int64_t seconds)
    {
        System::Object* target = TargetOf(request);
        if (succeed)
            request.onSuccess(target, seconds);
        else
            request.onError(target, 7, "offline");
        do2rur_gchandle_free(request.handle);
    }
};
