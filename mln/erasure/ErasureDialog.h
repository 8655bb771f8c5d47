#pragma once

#include "mln/core/ErasedCall.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class IdentitySessionBase;

// Tells a player whose account erasure is scheduled the date it happens, in an alert whose one
// button cancels it. Texts come from the bundle's "signet-l10n/erasure" file of the player's
// language, else the built-in English ones. Results are posted on the SDK event queue and
// dropped once the dialog is gone.
class ErasureDialog
{
public:
    enum ErrorCode : int
    {
        REQUEST_FAILED = 0,
        NOT_SCHEDULED = 1,
        ALREADY_ERASED = 2,
        OTHER_ERROR = 3,
    };
    struct UIStrings
    {
        // "{0}" stands for the date.
        std::string title;
        std::string body;
        std::string buttonCancel;
    };
    using Callback = core::ErasedCall<>;
    using ErrorCallback = core::ErasedCall<ErrorCode, const std::string&>;

    // An empty locale is the device's language.
    ErasureDialog(std::shared_ptr<IdentitySessionBase> session, const std::string& locale);
    ErasureDialog(const ErasureDialog&) = delete;
    ErasureDialog& operator=(const ErasureDialog&) = delete;
    virtual ~ErasureDialog();

    // Hooks for the script binding; nothing here.
    virtual void onInitSuccessCallback(Callback* callback);
    virtual void onDialogDismissedCallback(Callback* callback);
    virtual void onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message);

    // Succeeds while an erasure is scheduled or in progress; once it did, asks nothing more.
    void initialize(const Callback& onSuccess, const ErrorCallback& onError);
    // The button cancels the erasure, then `dismissed` runs.
    void show(const Callback& dismissed);
    // True once a cancellation was refused because the erasure is done.
    bool getErasureCompleted() const;

    static bool isSupported();
    // The localisation name of `locale` among `available`: the whole name, else with its last
    // hyphenated parts cut one by one; empty when none matches.
    static std::string resolveLocale(std::string locale, const std::vector<std::string>& available);

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace mln
