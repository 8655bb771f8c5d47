#pragma once

#include "mln/core/ErasedCall.h"
#include "mln/consents/Consents.h"

#include <functional>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;

// Asks the player to accept the terms of service (the consent "tos") in an alert with an accept
// and a terms button, and records the acceptance through the consents service. Results are
// posted on the SDK event queue and dropped once the dialog is gone.
class TosDialog
{
public:
    // ACCEPTED has the value of the answer YES.
    enum TosState : int
    {
        NOT_LOADED = 0,
        NOT_ACCEPTED = 1,
        ACCEPTED = 2,
    };
    enum ErrorCode : int
    {
        REQUEST_FAILED = 0,
        OTHER_ERROR = 1,
    };
    using StateCallback = core::ErasedCall<TosState>;
    using ErrorCallback = core::ErasedCall<ErrorCode, const std::string&>;

    TosDialog(std::shared_ptr<IdentitySessionBase> session, const std::string& locale);
    // From a consent the caller holds: loaded when it is the terms consent.
    TosDialog(std::shared_ptr<IdentitySessionBase> session, const Consents::Consent& consent);
    TosDialog(const TosDialog&) = delete;
    TosDialog& operator=(const TosDialog&) = delete;
    virtual ~TosDialog();

    // Hooks for the script binding; nothing here.
    virtual void onInitSuccessCallback(StateCallback* callback, TosState state);
    virtual void onDialogDismissedCallback(StateCallback* callback, TosState state);
    virtual void onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message);

    // Loads the terms consent once; later calls report the state without a request.
    void initialize(const StateCallback& onSuccess, const ErrorCallback& onError);
    // Shows the alert; `dismissed` hears the state once a button closed it.
    void show(const StateCallback& dismissed);
    TosState getTosState() const;

    static bool isSupported();
    static const char* tosConsentIdentifier() { return "tos"; }

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace mln
