/*
 * Turns script calls into web view plugin calls and the plugin's answers into one static event.
 * Create, Destroy, Show, Hide and LoadURL pass commands down and do nothing in the editor. OnShown
 * and OnHidden bring the answers back, set visible and raise the event with 1 or 0. A page address
 * must pass IsAllowedURL before the plugin receives it.
 */
#include "Scripts/Game/screens/WebViewBridge.h"

#include "Content/Manifest/services/WebPages.h"
#include "Libraries/WebViewPlugin/WebViewImpl.h"
#include "Platform/Net/URL.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Engine/ScriptText.h"

namespace Cobblecart
{

void WebViewBridge::EnsureChanged()
{
    if (__atomic_load_n(&s_Changed, __ATOMIC_ACQUIRE) == nullptr)
        ZizavEngine::Events::CombineInto(s_Changed, ChangedHandler::Bind<&WebViewBridge::IgnoreChange>());
}

void WebViewBridge::add_Changed(ChangedHandler* handler)
{
    EnsureChanged();
    ZizavEngine::Events::CombineInto(s_Changed, handler);
}

void WebViewBridge::remove_Changed(ChangedHandler* handler)
{
    EnsureChanged();
    ZizavEngine::Events::RemoveFrom(s_Changed, handler);
}

void WebViewBridge::RaiseChanged(std::int32_t code, System::String* text)
{
    EnsureChanged();
    if (ChangedHandler* changed = __atomic_load_n(&s_Changed, __ATOMIC_ACQUIRE))
        changed->Invoke(code, text);
}

void WebViewBridge::Awake()
{
    GenericSingleton<WebViewBridge>::SetPersistentInstance(this);
}

void WebViewBridge::Create(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    if (ZizavEngine::Application::get_isEditor())
        return;
    // The plugin answers by object name: the receiver is this object's name and the fixed text.
    const std::string receiver = Utf8(get_gameObject()->get_name()) + Manifest::WebPages::kReceiverSuffix;
    // The plugin takes top before left, the reverse of this method: Create(10, 20, 300, 400)
    // passes 20, 10, 300, 400.
    WebViewPluginCreate(static_cast<float>(top), static_cast<float>(left), static_cast<float>(width), static_cast<float>(height), receiver.c_str());
    created = true;
    // Creating does not show the view; visible turns true when the answer arrives in OnShown.
    visible = false;
}

void WebViewBridge::Destroy()
{
    if (ZizavEngine::Application::get_isEditor())
        return;
    WebViewPluginDestroy();
    created = false;
    // The flag is cleared without raising Changed, so listeners hear nothing from this call
    // itself.
    visible = false;
}

void WebViewBridge::Show()
{
    if (!ZizavEngine::Application::get_isEditor())
        WebViewPluginShow();
}

void WebViewBridge::Hide()
{
    if (!ZizavEngine::Application::get_isEditor())
        WebViewPluginHide();
}

bool WebViewBridge::IsAllowedURL(const std::string& url)
{
    const std::optional<plat::URL> parsed = plat::URL::Parse(url);
    // User information is refused because the text before an @ can look like an allowed host while
    // the real host follows it.
    if (!parsed || parsed->Scheme() != Manifest::WebPages::kScheme || parsed->User() || parsed->Password())
        return false;
    // The match is exact, so a subdomain of a listed host is refused unless it is listed too.
    for (const char* host : Manifest::WebPages::kAllowedHosts)
        if (parsed->Host() == host)
            return true;
    return false;
}

void WebViewBridge::LoadURL(System::String* url)
{
    if (ZizavEngine::Application::get_isEditor())
        return;
    const std::string address = Utf8(url);
    if (!IsAllowedURL(address))
    {
        // A page from anywhere else could run its own code inside the game's view.
        ZizavEngine::Debug::LogWarning(System::String::New((std::string(Manifest::WebPages::kRefusedMessage) + address).c_str()));
        return;
    }
    WebViewPluginLoadURL(address.c_str());
}

void WebViewBridge::OnShown(System::String* text)
{
    visible = true;
    RaiseChanged(1, text);
}

void WebViewBridge::OnHidden(System::String* text)
{
    visible = false;
    RaiseChanged(0, text);
}
}
