#include "Scripts/Game/boot/BackendLinkWrapper.h"

#include "Scripts/Game/boot/BackendClient.h"

#include <algorithm>

namespace Cobblecart
{
namespace
{
BackendLinkWrapper::Linker& InstalledLinker()
{
    static BackendLinkWrapper::Linker linker;
    return linker;
}

std::vector<BackendLinkWrapper::Handler>& LinkHandlers()
{
    static std::vector<BackendLinkWrapper::Handler> handlers;
    return handlers;
}

template<class T>
void AddOnce(std::vector<T>& list, T handler)
{
    if (handler != nullptr && std::find(list.begin(), list.end(), handler) == list.end())
        list.push_back(handler);
}

template<class T>
void RemoveFrom(std::vector<T>& list, T handler)
{
    list.erase(std::remove(list.begin(), list.end(), handler), list.end());
}
}

BackendLinkWrapper& BackendLinkWrapper::get_Instance()
{
    static BackendLinkWrapper instance;
    return instance;
}

void BackendLinkWrapper::set_Linker(Linker linker)
{
    InstalledLinker() = std::move(linker);
}

void BackendLinkWrapper::Reset()
{
    m_SessionExists = false;
    ++m_Generation;
}

void BackendLinkWrapper::Login(const BackendClient& client)
{
    const unsigned generation = m_Generation;
    if (!InstalledLinker())
    {
        Answer(generation, std::string());
        return;
    }
    InstalledLinker()(client, [this, generation](const std::string& backendPlayerId) { Answer(generation, backendPlayerId); });
}

void BackendLinkWrapper::Answer(unsigned generation, const std::string& backendPlayerId)
{
    if (generation != m_Generation)
        return;
    // Copies: a handler may subscribe or unsubscribe.
    const std::vector<Handler> linked = LinkHandlers();
    for (Handler handler : linked)
        handler(backendPlayerId);
    if (backendPlayerId.empty() || generation != m_Generation)
        return;
    m_SessionExists = true;
    const std::vector<SessionHandler> created = m_SessionHandlers;
    for (SessionHandler handler : created)
        handler();
}

void BackendLinkWrapper::add_Linked(Handler handler)
{
    AddOnce(LinkHandlers(), handler);
}

void BackendLinkWrapper::remove_Linked(Handler handler)
{
    RemoveFrom(LinkHandlers(), handler);
}

void BackendLinkWrapper::add_SessionCreated(SessionHandler handler)
{
    AddOnce(m_SessionHandlers, handler);
}

void BackendLinkWrapper::remove_SessionCreated(SessionHandler handler)
{
    RemoveFrom(m_SessionHandlers, handler);
}
}
