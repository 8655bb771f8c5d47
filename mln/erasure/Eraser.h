#pragma once

#include "mln/core/ErasedCall.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;

// Files, reads and withdraws the request that the backend erase the player's account; the
// backend erases at a date of its own. Results arrive on the SDK event queue; no cache, no retry.
class Eraser
{
public:
    struct Erasure
    {
        // The numbers are the binding's; the JSON carries the names.
        enum ErasureState : int
        {
            NONE = 0,
            SCHEDULED = 1,
            IN_PROGRESS = 2,
            SUCCEEDED = 3,
            FAILED = 4,
        };
        Erasure() = default;
        Erasure(ErasureState state, std::int64_t created, std::int64_t lastModified, std::int64_t scheduledErasure)
            : state(state), created(created), lastModified(lastModified), scheduledErasure(scheduledErasure) {}
        Erasure(const Erasure&) = default;
        Erasure& operator=(const Erasure&) = default;
        ErasureState state = NONE;
        // Seconds since 1970 UTC.
        std::int64_t created = 0;
        std::int64_t lastModified = 0;
        std::int64_t scheduledErasure = 0;
    };
    enum ErrorCode : int
    {
        REQUEST_FAILED = 0,
        UNEXPECTED_RESPONSE = 1,
    };
    using ErasureCallback = core::ErasedCall<const Erasure&>;
    using CancelCallback = core::ErasedCall<>;
    using ErrorCallback = core::ErasedCall<ErrorCode, const std::string&>;

    // The session must not be empty: every request reads its parameters.
    explicit Eraser(std::shared_ptr<IdentitySessionBase> session);
    Eraser(const Eraser&) = delete;
    Eraser& operator=(const Eraser&) = delete;
    // No callback of an outstanding request runs after this.
    virtual ~Eraser();

    // Hooks for the script binding; nothing here.
    virtual void onSuccessCallback(ErasureCallback* callback, const Erasure& erasure);
    virtual void onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message);
    virtual void onCancelSuccessCallback(CancelCallback* callback);

    // Each runs exactly one of its callbacks, later; neither may be empty.
    void requestErasure(const ErasureCallback& onSuccess, const ErrorCallback& onError);
    // A player without an erasure gets one in state NONE.
    void getErasureState(const ErasureCallback& onSuccess, const ErrorCallback& onError);
    void cancelErasure(const CancelCallback& onSuccess, const ErrorCallback& onError);

    // The record of an answer; throws std::exception for an unusable one.
    static Erasure parseErasure(const std::string& body);

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace mln
