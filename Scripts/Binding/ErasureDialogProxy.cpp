/*
 * Forwards each call to one owned native dialog, wrapping the caller's callbacks so that an empty
 * one is skipped.
 */
#include "Scripts/Binding/ErasureDialogProxy.h"

#include "Scripts/Binding/CloudSession.h"
#include "mln/erasure/ErasureDialog.h"

namespace MlnBinding
{
ErasureDialogProxy::ErasureDialogProxy(const CloudSession& session, const std::string& language)
    : m_Dialog(std::make_unique<mln::ErasureDialog>(session.Identity(), language))
{
}

// Defined here because deleting the dialog needs its complete type, which the header only
// forward-declares.
ErasureDialogProxy::~ErasureDialogProxy() = default;

void ErasureDialogProxy::Initialize(const Done& ready, const Failed& failed)
{
    // Both lambdas copy their callback, so the caller's own may go once this returns.
    m_Dialog->initialize(
        [ready] {
            if (ready)
                ready();
        },
        [failed](mln::ErasureDialog::ErrorCode code, const std::string& message) {
            if (failed)
                failed(static_cast<std::int32_t>(code), message);
        });
}

void ErasureDialogProxy::Show(const Done& dismissed)
{
    m_Dialog->show([dismissed] {
        if (dismissed)
            dismissed();
    });
}

bool ErasureDialogProxy::GetErasureCompleted() const
{
    return m_Dialog->getErasureCompleted();
}
}
