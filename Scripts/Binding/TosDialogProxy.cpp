/*
 * Wraps the SDK's terms dialog so that callers see plain integers instead of SDK enums. Initialize
 * and Show pass lambdas to the dialog, which convert the state or error code and forward it to the
 * caller's handler, while GetTosState reads the state directly.
 */
#include "Scripts/Binding/TosDialogProxy.h"

#include "Scripts/Binding/Session.h"
#include "mln/consents/TosDialog.h"

namespace MlnBinding
{
TosDialogProxy::TosDialogProxy(const Session& session)
    : m_Dialog(std::make_unique<mln::TosDialog>(session.Identity(), std::string()))
{
}

// Defined here because unique_ptr needs the complete TosDialog to delete it, and the header only
// declares that class.
TosDialogProxy::~TosDialogProxy() = default;

void TosDialogProxy::Initialize(const StateHandler& loaded, const Failed& failed)
{
    // The handlers are captured by value since results arrive after this call returns; an empty
    // one is skipped.
    m_Dialog->initialize(
        [loaded](mln::TosDialog::TosState state) {
            if (loaded)
                loaded(static_cast<std::int32_t>(state));
        },
        [failed](mln::TosDialog::ErrorCode code, const std::string& message) {
            if (failed)
                failed(static_cast<std::int32_t>(code), message);
        });
}

void TosDialogProxy::Show(const StateHandler& dismissed)
{
    m_Dialog->show([dismissed](mln::TosDialog::TosState state) {
        if (dismissed)
            dismissed(static_cast<std::int32_t>(state));
    });
}

std::int32_t TosDialogProxy::GetTosState() const
{
    return static_cast<std::int32_t>(m_Dialog->getTosState());
}
}
