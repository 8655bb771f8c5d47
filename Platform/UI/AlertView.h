#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat::ui
{
// An alert with buttons. Shown alerts wait until a button is tapped (by the user, or the
// lifecycle harness), then call their handler with the button's index and go away.
class AlertView : public std::enable_shared_from_this<AlertView>
{
public:
    AlertView(std::string title, std::string message, std::vector<std::string> buttons, std::function<void(int)> handler);

    const std::string& Title() const { return m_Title; }
    const std::string& Message() const { return m_Message; }
    const std::vector<std::string>& Buttons() const { return m_Buttons; }

    void Show();
    bool IsVisible() const;
    // False when the alert is not shown or the index names no button.
    bool TapButton(int index);
    // Takes the alert off the screen without calling the handler.
    void Dismiss();
    // Null detaches the alert from whoever listened to it.
    void SetHandler(std::function<void(int)> handler) { m_Handler = std::move(handler); }

    static std::vector<std::shared_ptr<AlertView>> Visible();
    static void DismissAll();

private:
    std::string m_Title;
    std::string m_Message;
    std::vector<std::string> m_Buttons;
    std::function<void(int)> m_Handler;
};
}
