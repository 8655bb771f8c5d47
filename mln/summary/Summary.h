#pragma once

#include "mln/core/ErasedCall.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;

// Asks the backend for the summary of the data it holds about the player; each request is
// also recorded as the analytics event "gdpr_api". Results arrive on the SDK event queue.
class Summary
{
public:
    struct Response
    {
        enum SummaryState : int32_t
        {
            Undefined = 0,
            Scheduled = 1,
            InProgress = 2,
            Succeeded = 3,
            Failed = 4,
        };
        Response() = default;
        Response(SummaryState state, int64_t requested, int64_t completed, int64_t estimatedCompletion, std::string id,
            std::string url, std::string details)
            : state(state)
            , requested(requested)
            , completed(completed)
            , estimatedCompletion(estimatedCompletion)
            , id(std::move(id))
            , url(std::move(url))
            , details(std::move(details))
        {
        }

        SummaryState state = Undefined;
        // The server's numbers divided by 1000.
        int64_t requested = 0;
        int64_t completed = 0;
        int64_t estimatedCompletion = 0;
        std::string id;
        std::string url;
        std::string details;
    };
    enum ErrorCode : int32_t
    {
        NetworkFailure = 0,
        ServerError = 1,
    };
    using SuccessCallback = core::ErasedCall<const Response&>;
    using ErrorCallback = core::ErasedCall<ErrorCode, const std::string&>;

    explicit Summary(std::shared_ptr<IdentitySessionBase> session);
    Summary(const Summary&) = delete;
    Summary& operator=(const Summary&) = delete;
    virtual ~Summary();

    // Hooks for the script binding; nothing here.
    virtual void onSuccessCallback(SuccessCallback* callback, const Response& response);
    virtual void onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message);

    // Both callbacks are required.
    void requestSummary(const SuccessCallback& onSuccess, const ErrorCallback& onError);

    // The body of a 200 answer; throws the JSON errors of a missing or mistyped member.
    static Response parseResponse(const std::string& body);

    class Impl;

private:
    Impl* m_impl;
};

} // namespace mln
