#pragma once

#include "mln/core/ErasedCall.h"
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mln
{
class IdentitySessionBase;

// The application's remote configuration: one signed request per fetch, checked against the
// client secret before the decoded text reaches the caller. Results arrive on the SDK event
// queue; there is no cache and no retry.
class AppConfiguration
{
public:
    enum ErrorCode : int
    {
        SignatureMismatch = 0,
        FetchFailed = 1,
    };
    using SuccessCallback = core::ErasedCall<const std::string&>;
    using ErrorCallback = core::ErasedCall<ErrorCode, const std::string&>;

    // `verificationKey` is the HMAC key the signatures are checked with; by default the session's
    // client secret, padded as the backend pads it.
    explicit AppConfiguration(std::shared_ptr<IdentitySessionBase> session, std::optional<std::string> verificationKey = std::nullopt);
    AppConfiguration(const AppConfiguration&) = delete;
    AppConfiguration& operator=(const AppConfiguration&) = delete;
    virtual ~AppConfiguration();

    // Hooks for the script binding; nothing here.
    virtual void onSuccessCallback(SuccessCallback* callback, const std::string& configuration);
    virtual void onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message);

    // Exactly one of the callbacks runs once.
    void fetch(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    // The verified signature while a success callback runs; empty otherwise.
    const std::string& getSignature() const;

    // Reads an answer: false when its signature does not match the configuration under the
    // key, else true with the decoded text. Throws std::exception for an unusable answer.
    static bool readAnswer(const std::string& body, const std::string& verificationKey, std::string& configuration, std::string& signature);
    // The "revision" a configuration that is a JSON object carries, if any: a signed answer with
    // a lower revision than one accepted before is a replay.
    static std::optional<long long> revisionOf(const std::string& configuration);

    class Impl;

private:
    Impl* m_impl;
};

} // namespace mln
