#pragma once

#include "mln/erasure/ErasureDialog.h"

// Script entry points of the erasure dialog's answers, each given the callback handle first.
extern "C"
{
    typedef void (*MlnDialogEntry)(void* handle);
    typedef void (*MlnDialogErrorEntry)(void* handle, int code, const char* message);
}

class SwigDirector_ErasureDialog : public mln::ErasureDialog
{
public:
    SwigDirector_ErasureDialog(std::shared_ptr<mln::IdentitySessionBase> session, const std::string& locale);

    void swig_connect_director(MlnDialogEntry initialized, MlnDialogEntry dismissed, MlnDialogErrorEntry error);

    void onInitSuccessCallback(Callback* callback) override;
    void onDialogDismissedCallback(Callback* callback) override;
    void onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message) override;

private:
    MlnDialogEntry m_Initialized = nullptr;
    MlnDialogEntry m_Dismissed = nullptr;
    MlnDialogErrorEntry m_Error = nullptr;
};

extern "C"
{
    // The address of a shared reference to the session; the director keeps its own. An empty
    // locale is the device's language.
    void* _Mln_new_ErasureDialog_0(void* session, const char* locale);
    void* _Mln_new_ErasureDialog_1(void* session);
    void _Mln_delete_ErasureDialog(void* dialog);
    void _Mln_ErasureDialog_Initialize(void* dialog, void* onSuccess, void* onError);
    void _Mln_ErasureDialog_Show(void* dialog, void* onDismissed);
    unsigned int _Mln_ErasureDialog_GetErasureCompleted(void* dialog);
    unsigned int _Mln_ErasureDialog_IsSupported();
    void _Mln_ErasureDialog_director_connect(void* dialog, MlnDialogEntry initialized, MlnDialogEntry dismissed,
        MlnDialogErrorEntry error);
}
