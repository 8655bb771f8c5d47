#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;
}

// The SDK's dialog telling a player whose account erasure is scheduled when it happens, and
// offering to cancel it. Answers come from Application::Update and stop with the dialog;
// callers hand only native callbacks.
namespace MlnBinding
{
class CloudSession;

class ErasureDialog
{
public:
    // The service's error codes, passed on unchanged.
    using ErrorCode = std::int32_t;
    using InitSuccessCallback = std::function<void()>;
    using DialogDismissedCallback = std::function<void()>;
    using ErrorCallback = std::function<void(ErrorCode code, const std::string& message)>;

    // An empty locale is the device's language.
    ErasureDialog(const CloudSession& session, const std::string& locale);
    explicit ErasureDialog(const CloudSession& session);
    // A null session raises the null-argument error.
    ErasureDialog(const std::shared_ptr<mln::IdentitySessionBase>& session, const std::string& locale);
    ~ErasureDialog();
    ErasureDialog(const ErasureDialog&) = delete;
    ErasureDialog& operator=(const ErasureDialog&) = delete;
    // Deletes the native dialog, then forgets every callback still waiting for it.
    void Dispose();

    // Exactly one of the two answers.
    void Initialize(const InitSuccessCallback& onSuccess, const ErrorCallback& onError);
    // Answered once the player closed the dialog, also when there was nothing to show.
    void Show(const DialogDismissedCallback& onDismissed);
    bool GetErasureCompleted() const;
    static bool IsSupported();

    size_t PendingCallbackCount() const;

    struct CallbackGroup;

private:
    void CheckDisposed() const;
    std::uintptr_t AddCallback(InitSuccessCallback onSuccess, DialogDismissedCallback onDismissed, ErrorCallback onError);

    static void DirectorOnInitSuccessCallback(void* handle);
    static void DirectorOnDialogDismissedCallback(void* handle);
    static void DirectorOnErrorCallback(void* handle, int code, char* message);

    void* nativePtr = nullptr;
    bool isDisposed = false;
    MlnSdkPendingCalls pendingCalls;
    friend class MlnSdkPendingCalls;
};
}
