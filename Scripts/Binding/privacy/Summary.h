#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkProxy.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;
}

// The summary of the data the backend holds about the player, as scripts ask for it. Each
// request answers once, inside Application::Update. Callers hand only native callbacks.
namespace MlnBinding
{
class Session;

class Summary : public MlnSdkDirectorProxy<Summary, &MlnSdkPInvoke::Mln_delete_Summary>
{
public:
    static constexpr const char* kProxyName = "Summary";

    // The service's codes, passed on unchanged.
    enum ErrorCode : std::int32_t
    {
        NetworkFailure = 0,
        ServerError = 1,
    };

    // A state, three times in whole seconds, and the texts of the summary. One handed to a
    // success callback views the answer's record and is valid only during that call.
    class Response : public MlnSdkProxy<Response, &MlnSdkPInvoke::Mln_delete_Summary_Response, &MlnSdkPInvoke::Mln_new_Summary_Response_2>
    {
    public:
        static constexpr const char* kProxyName = "Response";
        enum SummaryState : std::int32_t
        {
            Undefined = 0,
            Scheduled = 1,
            InProgress = 2,
            Succeeded = 3,
            Failed = 4,
        };
        Response();
        Response(SummaryState state, std::int64_t requested, std::int64_t completed, std::int64_t estimatedCompletion,
            const std::string& id, const std::string& url, const std::string& details);
        Response(void* nativePtr, bool ownsNative);

        // Every property refuses a released record.
        SummaryState GetState() const;
        void SetState(SummaryState value);
        std::int64_t GetRequested() const;
        void SetRequested(std::int64_t value);
        std::int64_t GetCompleted() const;
        void SetCompleted(std::int64_t value);
        std::int64_t GetEstimatedCompletion() const;
        void SetEstimatedCompletion(std::int64_t value);
        std::string GetId() const;
        void SetId(const std::string& value);
        std::string GetUrl() const;
        void SetUrl(const std::string& value);
        std::string GetDetails() const;
        void SetDetails(const std::string& value);
    };

    using SuccessCallback = std::function<void(const Response& response)>;
    using ErrorCallback = std::function<void(ErrorCode code, const std::string& message)>;

    explicit Summary(const Session& session);
    // A null session raises the null-argument error.
    explicit Summary(const std::shared_ptr<mln::IdentitySessionBase>& session);
    Summary(const Summary&) = delete;
    Summary& operator=(const Summary&) = delete;

    void RequestSummary(const SuccessCallback& onSuccess, const ErrorCallback& onError);

    // What the answers run: a report still pending on this thread goes first, and a missing
    // callback raises the null-argument error.
    static void OnSuccessCallback(const SuccessCallback& callback, const Response& response);
    static void OnErrorCallback(const ErrorCallback& callback, ErrorCode code, const std::string& message);

private:
    // Takes the service an export made, then raises what the export reported.
    explicit Summary(void* nativePtr);
    void ConnectDirector();
    std::uintptr_t RegisterRequest(const SuccessCallback& onSuccess, const ErrorCallback& onError);

    static void DirectorOnSuccessCallback(void* handle, void* response);
    static void DirectorOnErrorCallback(void* handle, int code, char* message);
};
}
