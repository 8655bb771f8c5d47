#pragma once

#include <string>

// The rating prompt: an alert whose pressed button (0 cancel, 1 the other) goes to one script
// object as "OnButtonPressed". The first prompt's receiver stays for the process.
class AppRater
{
public:
    explicit AppRater(std::string delegateObject)
        : m_delegateObj(std::move(delegateObject)) {}

    const std::string& delegateObj() const { return m_delegateObj; }
    void show(const char* title, const char* message, const char* otherButton, const char* cancelButton);
    void clickedButtonAtIndex(int index);

private:
    std::string m_delegateObj;
};
