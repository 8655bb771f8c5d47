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

// The SDK's account erasure as scripts hold it: schedule the erasure of the player's account,
// read its state, or cancel it. Each request answers once, inside Application::Update.
// Callers hand only native callbacks.
namespace MlnBinding
{
class Session;

class Eraser : public MlnSdkDirectorProxy<Eraser, &MlnSdkPInvoke::Mln_delete_Eraser>
{
public:
    static constexpr const char* kProxyName = "Eraser";
    // A state and three times in whole seconds. One handed to a success callback views the
    // answer's record and is valid only during that call; copy it to keep it.
    class Erasure : public MlnSdkProxy<Erasure, &MlnSdkPInvoke::Mln_delete_Eraser_Erasure, &MlnSdkPInvoke::Mln_new_Eraser_Erasure_2>
    {
    public:
        static constexpr const char* kProxyName = "Erasure";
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

        // Every getter and setter refuses a released record.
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
    // The director's callbacks in the order the native side takes them.
    using DirectorDelegate0 = void (*)(void* handle, void* erasure);
    using DirectorDelegate1 = void (*)(void* handle, int code, char* message);
    using DirectorDelegate2 = void (*)(void* handle);

    explicit Eraser(const Session& session);
    // A null session raises the null-argument error.
    explicit Eraser(const std::shared_ptr<mln::IdentitySessionBase>& session);
    // Adopts a native service and connects its director.
    Eraser(void* nativePtr, bool ownsNative);

    void RequestErasure(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void GetErasureState(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void CancelErasure(const CancelSuccessCallback& onSuccess, const ErrorCallback& onError);

    // The invoke steps of the answers; the success's and the error's first raise a failure
    // pending on this thread.
    static void OnSuccessCallback(const SuccessCallback& callback, const Erasure& erasure);
    static void OnErrorCallback(const ErrorCallback& callback, ErrorCode code, const std::string& message);
    static void OnCancelSuccessCallback(const CancelSuccessCallback& callback);

private:
    void ConnectDirector();

    static void DirectorOnSuccessCallback(void* handle, void* erasure);
    static void DirectorOnErrorCallback(void* handle, int code, char* message);
    static void DirectorOnCancelSuccessCallback(void* handle);

    DirectorDelegate0 directorDelegate0 = nullptr;
    DirectorDelegate1 directorDelegate1 = nullptr;
    DirectorDelegate2 directorDelegate2 = nullptr;
};
}
