#include "Scripts/Game/ui/QuitPanel.h"

#include "Scripts/Engine/Application.h"

namespace Cobblecart
{
void QuitPanel::add_PanelClosed(System::Object* target, PanelClosedHandler handler)
{
    if (handler == nullptr)
        return;
    if (closedTargets == nullptr || closedCount == closedTargets->Length())
    {
        const std::int32_t size = closedTargets == nullptr ? 4 : closedTargets->Length() * 2;
        auto* targets = plat::do2rur::NewArray<System::Object*>(size);
        auto* handlers = plat::do2rur::NewArray<std::intptr_t>(size);
        for (std::int32_t i = 0; i < closedCount; ++i)
        {
            (*targets)[i] = (*closedTargets)[i];
            (*handlers)[i] = (*closedHandlers)[i];
        }
        closedTargets = targets;
        closedHandlers = handlers;
    }
    (*closedTargets)[closedCount] = target;
    (*closedHandlers)[closedCount] = reinterpret_cast<std::intptr_t>(handler);
    ++closedCount;
}

void QuitPanel::remove_PanelClosed(System::Object* target, PanelClosedHandler handler)
{
    // The last one added of the pair goes, as a multicast removal takes it.
    for (std::int32_t i = closedCount - 1; i >= 0; --i)
        if ((*closedTargets)[i] == target && (*closedHandlers)[i] == reinterpret_cast<std::intptr_t>(handler))
        {
            for (std::int32_t k = i + 1; k < closedCount; ++k)
            {
                (*closedTargets)[k - 1] = (*closedTargets)[k];
                (*closedHandlers)[k - 1] = (*closedHandlers)[k];
            }
            --closedCount;
            (*closedTargets)[closedCount] = nullptr;
            return;
        }
}

void QuitPanel::HidePanel()
{
    get_gameObject()->SetActive(false);
    // A copy: a listener may change the list while it runs.
    const std::int32_t count = closedCount;
    if (count == 0)
        return;
    auto* targets = plat::do2rur::NewArray<System::Object*>(count);
    auto* handlers = plat::do2rur::NewArray<std::intptr_t>(count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        (*targets)[i] = (*closedTargets)[i];
        (*handlers)[i] = (*closedHandlers)[i];
    }
    for (std::int32_t i = 0; i < count; ++i)
        reinterpret_cast<PanelClosedHandler>((*handlers)[i])((*targets)[i]);
}

void QuitPanel::QuitApplication()
{
    ZizavEngine::Application::Quit();
}
}
