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
class Session;

class ErasureDialog : public MlnSdkDirectorProxy<ErasureDialog, &MlnSdkPInvoke::Mln_delete_ErasureDialog>
{
public:
    static constexpr const char* kProxyName = "ErasureDialog";
    // The service's error codes, passed on unchanged.
    using ErrorCode = std::int32_t;
    using InitSuccessCallback = std::function<void()>;
    using DialogDismissedCallback = std::function<void()>;
    using ErrorCallback = std::function<void(ErrorCode code, const std::string& message)>;
    // The director's callbacks in the order the native side takes them.
    using DirectorDelegate0 = void (*)(void* handle);
    using DirectorDelegate1 = void (*)(void* handle);
    using DirectorDelegate2 = void (*)(void* handle, int code, char* message);

    // An empty locale is the device's language.
    ErasureDialog(const Session& session, const std::string& locale);
    explicit ErasureDialog(const Session& session);
    // A null session raises the null-argument error.
    ErasureDialog(const std::shared_ptr<mln::IdentitySessionBase>& session, const std::string& locale);
    explicit ErasureDialog(const std::shared_ptr<mln::IdentitySessionBase>& session);
    // Adopts a native dialog and connects its director.
    ErasureDialog(void* nativePtr, bool ownsNative);

    // Exactly one of the two answers.
    void Initialize(const InitSuccessCallback& onSuccess, const ErrorCallback& onError);
    // Answered once the player closed the dialog, also when there was nothing to show.
    void Show(const DialogDismissedCallback& onDismissed);
    bool GetErasureCompleted() const;
    static bool IsSupported();

    // The invoke steps of the answers; the error's first raises a failure pending on this thread.
    static void OnInitSuccessCallback(const InitSuccessCallback& callback);
    static void OnDialogDismissedCallback(const DialogDismissedCallback& callback);
    static void OnErrorCallback(const ErrorCallback& callback, ErrorCode code, const std::string& message);

private:
    void ConnectDirector();

    static void DirectorOnInitSuccessCallback(void* handle);
    static void DirectorOnDialogDismissedCallback(void* handle);
    static void DirectorOnErrorCallback(void* handle, int code, char* message);

    DirectorDelegate0 directorDelegate0 = nullptr;
    DirectorDelegate1 directorDelegate1 = nullptr;
    DirectorDelegate2 directorDelegate2 = nullptr;
};
}
