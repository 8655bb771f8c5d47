#include "Tessel/pf/AlertBox.h"

#include "Platform/Core/queues/DispatchQueue.h"
#include "Platform/UI/AlertView.h"

#include <mutex>

namespace pf
{

// What the alert view's delegate knows; shared with the view's handler so that the box's
// destruction can detach it.
struct ValAlertViewDelegate
{
    bool m_buttonWasPressed = false;
    int m_buttonType = 0;
    AlertBoxListener* m_listener = nullptr;
    AlertBox* m_dialog = nullptr;
};

class AlertBoxImpl
{
public:
    std::vector<std::string> customButtons;
    std::shared_ptr<ValAlertViewDelegate> delegate;
    std::shared_ptr<plat::ui::AlertView> alertView;
};

namespace
{

std::vector<std::string> buttonTitles(int buttonSet, const std::vector<std::string>& custom)
{
    switch (buttonSet)
    {
    case AlertBox::BUTTONS_OK:
        return {"Ok"};
    case AlertBox::BUTTONS_OK_CANCEL:
        return {"Ok", "Cancel"};
    case AlertBox::BUTTONS_ABORT_RETRY_IGNORE:
        return {"Abort", "Retry", "Ignore"};
    case AlertBox::BUTTONS_YES_NO:
        return {"Yes", "No"};
    case AlertBox::BUTTONS_RETRY_CANCEL:
        return {"Retry", "Cancel"};
    case AlertBox::BUTTONS_CUSTOM:
        return custom;
    default:
        return {};
    }
}

} // namespace

AlertBox::AlertBox()
    : m_impl(std::make_unique<AlertBoxImpl>())
{
}

AlertBox::~AlertBox()
{
    if (m_impl->alertView)
    {
        m_impl->alertView->SetHandler(nullptr);
        m_impl->alertView->Dismiss();
    }
}

AlertBox::Result AlertBox::resultOf(int buttonSet, int position)
{
    switch (buttonSet)
    {
    case BUTTONS_OK:
        return RESULT_OK;
    case BUTTONS_OK_CANCEL:
        return position == 0 ? RESULT_OK : RESULT_CANCEL;
    case BUTTONS_ABORT_RETRY_IGNORE:
        return position == 0 ? RESULT_ABORT : position == 1 ? RESULT_RETRY
                                                            : RESULT_IGNORE;
    case BUTTONS_YES_NO:
        return position == 0 ? RESULT_YES : RESULT_NO;
    case BUTTONS_RETRY_CANCEL:
        return position == 0 ? RESULT_RETRY : RESULT_CANCEL;
    case BUTTONS_CUSTOM:
        return static_cast<Result>(RESULT_CUSTOM + position);
    default:
        return RESULT_OK;
    }
}

void AlertBox::setCustomButtons(const std::vector<std::string>& titles)
{
    m_impl->customButtons = titles;
}

void AlertBox::show(const std::string& title, const std::string& message, int buttonSet, AlertBoxListener* listener)
{
    std::function<void(int)> handler;
    if (listener != nullptr)
    {
        if (!m_impl->delegate)
            m_impl->delegate = std::make_shared<ValAlertViewDelegate>();
        ValAlertViewDelegate& delegate = *m_impl->delegate;
        delegate.m_dialog = this;
        delegate.m_buttonType = buttonSet;
        delegate.m_listener = listener;
        handler = [delegate = m_impl->delegate](int position) {
            delegate->m_buttonWasPressed = true;
            if (delegate->m_listener != nullptr)
                delegate->m_listener->dialogDismissed(delegate->m_dialog, resultOf(delegate->m_buttonType, position));
        };
    }
    if (m_impl->alertView)
    {
        m_impl->alertView->SetHandler(nullptr);
        m_impl->alertView->Dismiss();
    }
    auto view = std::make_shared<plat::ui::AlertView>(title, message, buttonTitles(buttonSet, m_impl->customButtons),
        std::move(handler));
    m_impl->alertView = view;
    plat::DispatchQueue& main = plat::DispatchQueue::Main();
    if (main.IsCurrent())
        view->Show();
    else
        main.Async([view] { view->Show(); });
}

} // namespace pf
