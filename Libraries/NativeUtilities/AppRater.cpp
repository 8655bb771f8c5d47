/*
 * Shows a native alert and queues the pressed button's index, as decimal text, for the script
 * object named at construction.
 */
#include "Libraries/NativeUtilities/AppRater.h"

#include "Platform/UI/AlertView.h"
#include "Runtime/Scripting/NativeMessageQueue.h"

#include <memory>

namespace
{
std::string TextOrEmpty(const char* text)
{
    // Building a std::string from null is undefined, so null becomes empty text.
    return text != nullptr ? text : "";
}
}

void AppRater::show(const char* title, const char* message, const char* otherButton, const char* cancelButton)
{
    // The cancel button comes first, so indices are 0 for cancel and 1 for the other button.
    std::vector<std::string> buttons {TextOrEmpty(cancelButton)};
    // A null label adds no button, leaving cancel alone.
    if (otherButton != nullptr)
        buttons.push_back(otherButton);
    // The handler captures a bare this, so the rater must outlive the alert.
    auto alert = std::make_shared<plat::ui::AlertView>(TextOrEmpty(title), TextOrEmpty(message), buttons, [this](int index) { clickedButtonAtIndex(index); });
    alert->Show();
}

void AppRater::clickedButtonAtIndex(int index)
{
    std::string text = std::to_string(index);
    QueueNativeSendMessage(m_delegateObj.c_str(), "OnButtonPressed", text.c_str());
}
