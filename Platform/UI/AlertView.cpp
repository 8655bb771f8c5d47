/*
 * Keeps the alerts on show in one process-wide list, which shares ownership of them; being visible
 * means being in that list. There is no lock around it.
 */
#include "Platform/UI/AlertView.h"

#include <algorithm>

namespace plat::ui
{
namespace
{
std::vector<std::shared_ptr<AlertView>>& Shown()
{
    // Never deleted, so the list can still be used while other statics are destroyed at exit.
    static std::vector<std::shared_ptr<AlertView>>* shown = new std::vector<std::shared_ptr<AlertView>>();
    return *shown;
}
}

AlertView::AlertView(std::string title, std::string message, std::vector<std::string> buttons, std::function<void(int)> handler)
    : m_Title(std::move(title)), m_Message(std::move(message)), m_Buttons(std::move(buttons)), m_Handler(std::move(handler))
{
}

void AlertView::Show()
{
    // Showing twice adds one entry. The alert must already be owned by a shared_ptr.
    if (!IsVisible())
        Shown().push_back(shared_from_this());
}

bool AlertView::IsVisible() const
{
    const auto& shown = Shown();
    return std::any_of(shown.begin(), shown.end(), [this](const auto& alert) { return alert.get() == this; });
}

bool AlertView::TapButton(int index)
{
    if (!IsVisible() || index < 0 || index >= static_cast<int>(m_Buttons.size()))
        return false;
    // The list may hold the last reference; this one keeps the alert and its handler alive during
    // the call.
    std::shared_ptr<AlertView> keep = shared_from_this();
    auto& shown = Shown();
    // Removed before the handler runs, so the handler can show this alert again.
    shown.erase(std::remove(shown.begin(), shown.end(), keep), shown.end());
    if (m_Handler)
        m_Handler(index);
    return true;
}

void AlertView::Dismiss()
{
    // Unlike TapButton, this leaves the handler uncalled.
    auto& shown = Shown();
    shown.erase(std::remove_if(shown.begin(), shown.end(), [this](const auto& alert) { return alert.get() == this; }),
        shown.end());
}

std::vector<std::shared_ptr<AlertView>> AlertView::Visible()
{
    return Shown();
}

void AlertView::DismissAll()
{
    Shown().clear();
}
}
