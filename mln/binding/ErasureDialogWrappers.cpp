#include "mln/binding/ErasureDialogWrappers.h"

#include "mln/binding/BindingRuntime.h"

using mln::ErasureDialog;

namespace erasure_dialog_wrappers
{
const char* const kNullString = "null string";
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";

ErasureDialog* dialogOf(void* dialog)
{
    return static_cast<ErasureDialog*>(dialog);
}
}

SwigDirector_ErasureDialog::SwigDirector_ErasureDialog(std::shared_ptr<mln::IdentitySessionBase> session, const std::string& locale)
    : mln::ErasureDialog(std::move(session), locale)
{
}

void SwigDirector_ErasureDialog::swig_connect_director(MlnDialogEntry initialized, MlnDialogEntry dismissed, MlnDialogErrorEntry error)
{
    m_Initialized = initialized;
    m_Dismissed = dismissed;
    m_Error = error;
}

void SwigDirector_ErasureDialog::onInitSuccessCallback(Callback* callback)
{
    if (m_Initialized)
        m_Initialized(callback);
}

void SwigDirector_ErasureDialog::onDialogDismissedCallback(Callback* callback)
{
    if (m_Dismissed)
        m_Dismissed(callback);
}

void SwigDirector_ErasureDialog::onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message)
{
    if (m_Error)
        m_Error(callback, static_cast<int>(code), message.c_str());
}

extern "C"
{
    void* _Mln_new_ErasureDialog_0(void* session, const char* locale)
    {
        // An empty shared reference would be dereferenced by the dialog's first request.
        auto* holder = static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session);
        if (holder == nullptr || *holder == nullptr)
        {
            mln::binding::ReportArgumentNull(erasure_dialog_wrappers::kNullSession);
            return nullptr;
        }
        if (locale == nullptr)
        {
            mln::binding::ReportArgumentNull(erasure_dialog_wrappers::kNullString);
            return nullptr;
        }
        return static_cast<ErasureDialog*>(new SwigDirector_ErasureDialog(*holder, locale));
    }

    void* _Mln_new_ErasureDialog_1(void* session)
    {
        return _Mln_new_ErasureDialog_0(session, "");
    }

    void _Mln_delete_ErasureDialog(void* dialog)
    {
        delete erasure_dialog_wrappers::dialogOf(dialog);
    }

    void _Mln_ErasureDialog_Initialize(void* dialog, void* onSuccess, void* onError)
    {
        ErasureDialog* self = erasure_dialog_wrappers::dialogOf(dialog);
        auto* success = static_cast<ErasureDialog::Callback*>(onSuccess);
        auto* error = static_cast<ErasureDialog::ErrorCallback*>(onError);
        self->initialize([self, success] { self->onInitSuccessCallback(success); },
            [self, error](ErasureDialog::ErrorCode code, const std::string& message) { self->onErrorCallback(error, code, message); });
    }

    void _Mln_ErasureDialog_Show(void* dialog, void* onDismissed)
    {
        ErasureDialog* self = erasure_dialog_wrappers::dialogOf(dialog);
        auto* dismissed = static_cast<ErasureDialog::Callback*>(onDismissed);
        self->show([self, dismissed] { self->onDialogDismissedCallback(dismissed); });
    }

    unsigned int _Mln_ErasureDialog_GetErasureCompleted(void* dialog)
    {
        return erasure_dialog_wrappers::dialogOf(dialog)->getErasureCompleted() ? 1 : 0;
    }

    unsigned int _Mln_ErasureDialog_IsSupported()
    {
        return ErasureDialog::isSupported() ? 1 : 0;
    }

    void _Mln_ErasureDialog_director_connect(void* dialog, MlnDialogEntry initialized, MlnDialogEntry dismissed,
        MlnDialogErrorEntry error)
    {
        static_cast<SwigDirector_ErasureDialog*>(erasure_dialog_wrappers::dialogOf(dialog))->swig_connect_director(initialized, dismissed, error);
    }
}
