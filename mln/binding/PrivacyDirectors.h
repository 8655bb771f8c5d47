/*
 * Turns the virtual completion hooks of the privacy services into calls of plain function
 * pointers, so that script code can receive them. Each director is the service itself plus a set
 * of entry points, which are null until swig_connect_director stores them. When a request
 * completes, the service's hook is called, the override here picks the matching entry and passes
 * on the callback handle together with the result. Connecting has to come before the first
 * request, as a completion that finds a null entry is dropped.
 */
#pragma once

#include "mln/binding/PrivacyWrappers.h"
#include "mln/binding/SwigDirector.h"
#include "mln/consents/Consents.h"
#include "mln/consents/TosDialog.h"
#include "mln/erasure/Eraser.h"
#include "mln/erasure/ErasureDialog.h"
#include "mln/erasure/PrivacyWeb.h"
#include "mln/summary/Summary.h"

// The directors of the privacy services, apart from their exports so that the script side's
// proxies, which only call the exports, need none of the services' classes.
// Each director's hooks reach the connected entry points; a hook not connected does nothing.
class SwigDirector_Consents : public mln::Consents, public Swig::Director
{
public:
    using mln::Consents::Consents;
    // The three entries have three different types, so passing them in the wrong order does not
    // compile. A call replaces the whole set, and a null argument switches that hook off.
    void swig_connect_director(MlnPrivacyDoneEntry updateAnswerSuccess, MlnPrivacyRecordEntry getConsentsSuccess,
        MlnPrivacyErrorEntry error);
    void onUpdateAnswerSuccessCallback(SuccessCallback* callback) override;
    void onGetConsentsSuccessCallback(ConsentsCallback* callback, const std::vector<Consent>& consents) override;
    void onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message) override;

private:
    MlnPrivacyDoneEntry m_UpdateAnswerSuccess = nullptr;
    MlnPrivacyRecordEntry m_GetConsentsSuccess = nullptr;
    MlnPrivacyErrorEntry m_Error = nullptr;
};

// One success hook serves both the erasure request and the state query, while cancelling has a
// hook of its own that carries no record.
class SwigDirector_Eraser : public mln::Eraser, public Swig::Director
{
public:
    using mln::Eraser::Eraser;
    void swig_connect_director(MlnPrivacyRecordEntry success, MlnPrivacyErrorEntry error,
        MlnPrivacyDoneEntry cancelSuccess);
    void onSuccessCallback(ErasureCallback* callback, const Erasure& erasure) override;
    void onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message) override;
    void onCancelSuccessCallback(CancelCallback* callback) override;

private:
    MlnPrivacyRecordEntry m_Success = nullptr;
    MlnPrivacyErrorEntry m_Error = nullptr;
    MlnPrivacyDoneEntry m_CancelSuccess = nullptr;
};

class SwigDirector_Summary : public mln::Summary, public Swig::Director
{
public:
    using mln::Summary::Summary;
    void swig_connect_director(MlnPrivacyRecordEntry success, MlnPrivacyErrorEntry error);
    void onSuccessCallback(SuccessCallback* callback, const Response& response) override;
    void onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message) override;

private:
    MlnPrivacyRecordEntry m_Success = nullptr;
    MlnPrivacyErrorEntry m_Error = nullptr;
};

class SwigDirector_ErasureDialog : public mln::ErasureDialog, public Swig::Director
{
public:
    using mln::ErasureDialog::ErasureDialog;
    // The first two entries share one type: swapping them would compile, and a finished
    // initialization would then arrive as a dismissal.
    void swig_connect_director(MlnPrivacyDoneEntry initSuccess, MlnPrivacyDoneEntry dismissed,
        MlnPrivacyErrorEntry error);
    void onInitSuccessCallback(Callback* callback) override;
    void onDialogDismissedCallback(Callback* callback) override;
    void onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message) override;

private:
    MlnPrivacyDoneEntry m_InitSuccess = nullptr;
    MlnPrivacyDoneEntry m_Dismissed = nullptr;
    MlnPrivacyErrorEntry m_Error = nullptr;
};

class SwigDirector_TosDialog : public mln::TosDialog, public Swig::Director
{
public:
    using mln::TosDialog::TosDialog;
    void swig_connect_director(MlnPrivacyStateEntry initSuccess, MlnPrivacyStateEntry dismissed,
        MlnPrivacyErrorEntry error);
    // The state reaches the entry as a plain number, so unlike a record it stays usable after the
    // call.
    void onInitSuccessCallback(StateCallback* callback, TosState state) override;
    void onDialogDismissedCallback(StateCallback* callback, TosState state) override;
    void onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message) override;

private:
    MlnPrivacyStateEntry m_InitSuccess = nullptr;
    MlnPrivacyStateEntry m_Dismissed = nullptr;
    MlnPrivacyErrorEntry m_Error = nullptr;
};
