/*
 * Runs a login against the game backend and tells its outcome to two sets of handlers. Login takes
 * one of three routes: an installed linker, the login manager's own sign-in, or an immediate empty
 * id. The routes meet in Answer, which calls the link handlers first and then, for an id that is
 * not empty, the session handlers. A generation counter, raised by Reset, ties an answer to the
 * login it belongs to. The linker and the link handlers are process-wide statics, while the
 * session handlers sit in the one instance.
 */
#include "Scripts/Game/boot/BackendLinkWrapper.h"

#include "Platform/Core/values/Json.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Sync/BackendLoginManager.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/common/GenericSingleton.h"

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
    // Null is ignored and a handler already listed is not added again, so a double subscription
    // gives one call and one removal ends it.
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
    m_LoginPending = false;
    m_SignedInByLink = false;
    m_LoginDocument.clear();
    // A login begun at generation 3 keeps the 3; once the counter is 4 its answer no longer
    // matches and Answer drops it. Subscribed handlers stay.
    ++m_Generation;
}

void BackendLinkWrapper::Login(BackendClient& client)
{
    const unsigned generation = m_Generation;
    if (InstalledLinker())
    {
        InstalledLinker()(client, [this, generation](const std::string& backendPlayerId) { Answer(generation, backendPlayerId); });
        return;
    }
    // The game backend's own sign-in, where the build gives it an address: its account id is the
    // backend's player.
    BackendLoginManager* login = GenericSingleton<BackendLoginManager>::GetStoredInstance();
    if (login == nullptr || !get_HasBackendAddress())
    {
        Answer(generation, std::string());
        return;
    }
    // Signed in already (a later sign-in of the services): the same backend player; the login
    // manager's own sign-in after the link carries any new account.
    m_SignedInByLink = false;
    if (login->get_IsSignedIn())
    {
        System::String* player = login->get_PlayerId();
        Answer(generation, player != nullptr ? player->ToUtf8() : std::string());
        return;
    }
    // Both are set before SignIn: OnSignedIn returns at once when no login is pending, so an
    // answer given inside that call would otherwise be lost.
    m_LoginGeneration = generation;
    m_LoginPending = true;
    // The backend refuses an empty device identifier.
    if (client.get_DeviceId().empty())
        client.set_DeviceId(BackendClientSettings::get_DeviceUniqueId()->ToUtf8());
    login->onSignedIn = BackendTextPairCallback::Bind<&BackendLinkWrapper::OnSignedIn>();
    login->SignIn(&client);
}

bool BackendLinkWrapper::get_HasBackendAddress()
{
    System::String* address = BackendClientSettings::get_ServerUrl();
    return address != nullptr && address->ToUtf8() != BackendClientSettings::kDefaultServerUrl;
}

void BackendLinkWrapper::OnSignedIn(System::String* accountId, System::String*)
{
    BackendLinkWrapper& wrapper = get_Instance();
    if (!wrapper.m_LoginPending)
        return;
    wrapper.m_LoginPending = false;
    // Later profile news is not a login.
    if (BackendLoginManager* login = GenericSingleton<BackendLoginManager>::GetStoredInstance())
        login->onSignedIn = nullptr;
    const std::string id = accountId != nullptr ? accountId->ToUtf8() : std::string();
    // The id "p1" gives {"player":"p1"}. Document and flag are written before Answer, so that a
    // link handler can already read them.
    wrapper.m_LoginDocument = id.empty() ? std::string() : nlohmann::json {{"player", id}}.dump();
    wrapper.m_SignedInByLink = !id.empty();
    wrapper.Answer(wrapper.m_LoginGeneration, id);
}

void BackendLinkWrapper::Answer(unsigned generation, const std::string& backendPlayerId)
{
    if (generation != m_Generation)
        return;
    // Copies: a handler may subscribe or unsubscribe.
    const std::vector<Handler> linked = LinkHandlers();
    for (Handler handler : linked)
        handler(backendPlayerId);
    // Checked again because a link handler may have called Reset, and the old login must not bring
    // a session into being after it.
    if (backendPlayerId.empty() || generation != m_Generation)
        return;
    // Set before the handlers run, so that one asking get_SessionExists hears true.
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
