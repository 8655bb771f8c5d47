#pragma once

#include "Scripts/Binding/privacy/Consents.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;
}

// The SDK's terms-of-service dialog as scripts hold it: the terms consent of the session loaded,
// then shown in an alert until the player accepts. Each Initialize and each Show answers once,
// inside Application::Update. Callers hand only native callbacks.
namespace MlnBinding
{
class Session;

class TosDialog : public MlnSdkDirectorProxy<TosDialog, &MlnSdkPInvoke::Mln_delete_TosDialog>
{
public:
    static constexpr const char* kProxyName = "TosDialog";

    // 0 until an initialization succeeded; then 2 when the terms are accepted, else 1.
    enum TosState : std::int32_t
    {
        NotLoaded = 0,
        NotAccepted = 1,
        Accepted = 2,
    };
    // The service's codes, passed on unchanged.
    enum ErrorCode : std::int32_t
    {
        RequestFailed = 0,
        OtherError = 1,
    };
    // Types of their own: the two state callbacks share a signature, and each answer takes the
    // callback of exactly its type.
    using DialogDismissedCallback = MlnSdkDelegate<struct DialogDismissedTag, void(TosState state)>;
    using ErrorCallback = std::function<void(ErrorCode code, const std::string& message)>;
    using InitSuccessCallback = MlnSdkDelegate<struct InitSuccessTag, void(TosState state)>;

    // The native director's three callbacks, in its connection order, each given the handle first.
    using DirectorInitSuccessDelegate = MlnPrivacyStateEntry;
    using DirectorDialogDismissedDelegate = MlnPrivacyStateEntry;
    using DirectorErrorDelegate = MlnPrivacyErrorEntry;

    // The text is the locale of the terms; empty for the device's.
    TosDialog(const Session& session, const std::string& text);
    explicit TosDialog(const Session& session);
    // A null session raises the null-argument error.
    TosDialog(const std::shared_ptr<mln::IdentitySessionBase>& session, const std::string& text);
    explicit TosDialog(const std::shared_ptr<mln::IdentitySessionBase>& session);
    // The dialog of a consent the caller holds: loaded when it is the terms consent. A released
    // consent raises the null-argument error.
    TosDialog(const std::shared_ptr<mln::IdentitySessionBase>& session, const Consents::Consent& consent);
    TosDialog(const TosDialog&) = delete;
    TosDialog& operator=(const TosDialog&) = delete;

    void Initialize(const InitSuccessCallback& onInitSuccess, const ErrorCallback& onError);
    TosState GetTosState() const;
    void Show(const DialogDismissedCallback& onDismissed);
    // "tos": the consent the dialog looks for among the player's.
    static std::string TosConsentIdentifier();
    static bool IsSupported();

    // What the answers run; a missing callback raises the null-argument error, and an error
    // raises a report still pending on this thread first.
    static void OnInitSuccessCallback(const InitSuccessCallback& callback, TosState state);
    static void OnDialogDismissedCallback(const DialogDismissedCallback& callback, TosState state);
    static void OnErrorCallback(const ErrorCallback& callback, ErrorCode code, const std::string& message);

private:
    // Takes the dialog an export made, then raises what the export reported.
    explicit TosDialog(void* nativePtr);
    void ConnectDirector();
    // A request's group of the callbacks it was given.
    template<class... Callbacks>
    std::uintptr_t RegisterRequest(const Callbacks&... callbacks);

    static void DirectorOnInitSuccessCallback(void* handle, int state);
    static void DirectorOnDialogDismissedCallback(void* handle, int state);
    static void DirectorOnErrorCallback(void* handle, int code, char* message);
};
}
