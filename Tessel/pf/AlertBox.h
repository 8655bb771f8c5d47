#pragma once

#include "Tessel/lang/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace pf
{

class AlertBoxListener;
class AlertBoxImpl;

// A modal alert with a fixed or custom set of buttons; the pressed button is reported to a
// listener on the main thread.
class AlertBox : public lang::Object
{
public:
    enum Result
    {
        RESULT_OK = 1,
        RESULT_CANCEL = 2,
        RESULT_ABORT = 3,
        RESULT_RETRY = 4,
        RESULT_IGNORE = 5,
        RESULT_YES = 6,
        RESULT_NO = 7,
        // Custom button n reports RESULT_CUSTOM + n.
        RESULT_CUSTOM = 8,
    };
    // Button sets of show(): 0 Ok; 1 Ok, Cancel; 2 Abort, Retry, Ignore; 3 Yes, No;
    // 4 Retry, Cancel; 5 the custom titles.
    enum ButtonSet
    {
        BUTTONS_OK = 0,
        BUTTONS_OK_CANCEL = 1,
        BUTTONS_ABORT_RETRY_IGNORE = 2,
        BUTTONS_YES_NO = 3,
        BUTTONS_RETRY_CANCEL = 4,
        BUTTONS_CUSTOM = 5,
    };

    AlertBox();
    // Takes a shown alert off the screen without telling the listener.
    ~AlertBox() override;

    static bool isSupported() { return true; }
    void setCustomButtons(const std::vector<std::string>& titles);
    // From any thread; the alert appears on the main thread. The box and the listener must
    // outlive the alert's showing.
    void show(const std::string& title, const std::string& message, int buttonSet, AlertBoxListener* listener);

    // The result a press of the button at `position` reports for a button set.
    static Result resultOf(int buttonSet, int position);

private:
    std::unique_ptr<AlertBoxImpl> m_impl;
};

class AlertBoxListener : public lang::Object
{
public:
    virtual void dialogDismissed(AlertBox* dialog, AlertBox::Result result) = 0;
};

} // namespace pf
