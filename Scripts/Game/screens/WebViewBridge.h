#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/ZizavAction.h"

// The game's door to the in-game web view plugin: scripts open, show, hide and load pages
// through it, and hear through Changed when the view is shown (1) or hidden (0). Only pages of
// the game's own hosts over https are loaded; anything else is refused before the plugin sees it.
namespace Cobblecart
{
// The bridge's event type: a code (1 shown, 0 hidden) and the plugin's text.
class WebViewChangedHandler : public ZizavEngine::Events::ZizavAction<std::int32_t, System::String*>
{
    using Action = ZizavEngine::Events::ZizavAction<std::int32_t, System::String*>;
    DO2RUR_CLASS(WebViewChangedHandler, Action)
public:
    template<void (*F)(std::int32_t, System::String*)>
    static WebViewChangedHandler* Bind()
    {
        return Made(Action::MakeOf(StaticClass(), nullptr, reinterpret_cast<const void*>(&Action::template CallFree<F>), &Action::template CallFree<F>));
    }
    static WebViewChangedHandler* Combine(WebViewChangedHandler* a, WebViewChangedHandler* b) { return Made(Action::Combine(a, b)); }
    static WebViewChangedHandler* Remove(WebViewChangedHandler* source, WebViewChangedHandler* value) { return Made(Action::Remove(source, value)); }
    DO2RUR_END

private:
    static WebViewChangedHandler* Made(Action* action) { return static_cast<WebViewChangedHandler*>(action); }
};

class WebViewBridge : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(WebViewBridge, ZizavEngine::NuboBehaviour)
public:
    using ChangedHandler = WebViewChangedHandler;

    DO2RUR_FIELD(Private, bool, visible)
    DO2RUR_FIELD(Private, bool, created)

    static void add_Changed(ChangedHandler* handler);
    static void remove_Changed(ChangedHandler* handler);
    // Raises Changed; the default handler is always there, so it is never empty.
    static void RaiseChanged(std::int32_t code, System::String* text);

    void Awake();
    DO2RUR_METHOD(Awake)
    bool get_Visible() { return visible; }
    DO2RUR_METHOD(get_Visible)
    bool get_Created() { return created; }
    DO2RUR_METHOD(get_Created)
    void Create(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
    DO2RUR_METHOD(Create)
    void Destroy();
    DO2RUR_METHOD(Destroy)
    static void Show();
    DO2RUR_METHOD(Show)
    static void Hide();
    DO2RUR_METHOD(Hide)
    // An address outside the allowed pages is refused with a warning.
    static void LoadURL(System::String* url);
    DO2RUR_METHOD(LoadURL)
    void OnShown(System::String* text);
    DO2RUR_METHOD(OnShown)
    void OnHidden(System::String* text);
    DO2RUR_METHOD(OnHidden)
    DO2RUR_END

    // An absolute https address without user information whose host is one of the game's.
    static bool IsAllowedURL(const std::string& url);

private:
    static void EnsureChanged();
    static void IgnoreChange(std::int32_t, System::String*) {}
    // Static data is a root of the collector.
    static inline ChangedHandler* s_Changed = nullptr;
};
}
