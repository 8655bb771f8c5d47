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

// The exports that release and copy an erasure record.
extern "C"
{
    void _Mln_delete_Eraser_Erasure(void*);
    void* _Mln_new_Eraser_Erasure_2(void*);
}

// The SDK's account erasure as scripts hold it: schedule the erasure of the player's account,
// read its state, or cancel it. Each request answers once, inside Application::Update.
// Callers hand only native callbacks.
namespace MlnBinding
{
class CloudSession;

class Eraser
{
public:
    // A state and three times in whole seconds. One handed to a success callback views the
    // answer's record and is valid only during that call; copy it to keep it.
    class Erasure : public MlnSdkProxy<Erasure, &_Mln_delete_Eraser_Erasure, &_Mln_new_Eraser_Erasure_2>
    {
    public:
        static constexpr const char* kProxyName = "MlnBinding.Eraser.Erasure";
        enum ErasureState : std::int32_t
        {
            Unknown = 0,
            Scheduled = 1,
            InProgress = 2,
            Succeeded = 3,
            Failed = 4,
        };
        Erasure();
        Erasure(ErasureState state, std::int64_t created, std::int64_t lastModified, std::int64_t scheduledErasure);
        Erasure(void* nativePtr, bool ownsNative);

        // The getters refuse a released record; the setters of one change nothing.
        ErasureState GetState() const;
        void SetState(ErasureState state);
        std::int64_t GetCreated() const;
        void SetCreated(std::int64_t value);
        std::int64_t GetLastModified() const;
        void SetLastModified(std::int64_t value);
        std::int64_t GetScheduledErasure() const;
        void SetScheduledErasure(std::int64_t value);
    };

    // The service's error codes, passed on unchanged.
    using ErrorCode = std::int32_t;
    using SuccessCallback = std::function<void(const Erasure& erasure)>;
    using CancelSuccessCallback = std::function<void()>;
    using ErrorCallback = std::function<void(ErrorCode code, const std::string& message)>;

    explicit Eraser(const CloudSession& session);
    // A null session raises the null-argument error.
    explicit Eraser(const std::shared_ptr<mln::IdentitySessionBase>& session);
    ~Eraser();
    Eraser(const Eraser&) = delete;
    Eraser& operator=(const Eraser&) = delete;
    // Deletes the native service, then forgets every callback still waiting for it.
    void Dispose();

    void RequestErasure(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void GetErasureState(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void CancelErasure(const CancelSuccessCallback& onSuccess, const ErrorCallback& onError);

    size_t PendingCallbackCount() const;

    struct CallbackGroup;

private:
    std::uintptr_t AddCallback(SuccessCallback onSuccess, CancelSuccessCallback onCancelled, ErrorCallback onError);

    static void DirectorOnSuccessCallback(void* handle, void* erasure);
    static void DirectorOnErrorCallback(void* handle, int code, char* message);
    static void DirectorOnCancelSuccessCallback(void* handle);

    void* nativePtr = nullptr;
    bool isDisposed = false;
    MlnSdkPendingCalls pendingCalls;
    friend class MlnSdkPendingCalls;
};
}
