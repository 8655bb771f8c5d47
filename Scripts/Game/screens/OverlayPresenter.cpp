/*
 * Shows one overlay at a time as a copy of a named template and holds the input block while it is
 * open. Present closes the previous overlay, makes the copy and stores the callback; Close
 * destroys the copy, lifts the block and then runs that callback. Close can be reached from a menu
 * button, the Escape key or the next Present. When Present fails, it runs the new callback at once
 * and returns false, so the caller is not left waiting.
 */
#include "Scripts/Game/screens/OverlayPresenter.h"

#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/DebugLog.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <string>

namespace Cobblecart
{
ZizavEngine::GameObject* OverlayPresenter::FindOverlay(System::String* name)
{
    if (overlays == nullptr || name == nullptr)
        return nullptr;
    // Compares the text, since two string objects with the same characters can be different
    // objects. Case matters, empty entries are skipped and the first match wins.
    const std::string wanted = name->ToUtf8();
    for (std::int32_t i = 0; i < overlays->Length(); ++i)
        if (ZizavEngine::GameObject* overlay = (*overlays)[i]; IsAlive(overlay) && overlay->get_name()->ToUtf8() == wanted)
            return overlay;
    return nullptr;
}

bool OverlayPresenter::Present(System::Object* target, Callback callback, System::String* name, std::int32_t)
{
    // The earlier overlay's callback runs here, before the new overlay is looked up.
    Close();
    ZizavEngine::GameObject* overlay = FindOverlay(name);
    ZizavEngine::Camera* camera = CachedBehaviour::get_taggedCamera();
    if (overlay == nullptr || camera == nullptr)
    {
        const std::string shownName = name != nullptr ? name->ToUtf8() : std::string("(none)");
        DebugLog::LogError(System::String::New(("No overlay to present: " + shownName).c_str()));
        if (callback != nullptr)
            callback(target);
        return false;
    }
    const ZizavEngine::Vector3 eye = camera->get_transform()->get_position();
    shown = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(
        overlay, ZizavEngine::Vector3 {eye.x, eye.y, eye.z + kDistance}, ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f}));
    if (!IsAlive(shown))
    {
        shown = nullptr;
        if (callback != nullptr)
            callback(target);
        return false;
    }
    // Under the presenter, the overlay outlives a scene load as its callback's caller does.
    shown->get_transform()->SetParent(get_transform(), true);
    // An instantiated copy gets a changed name, so the template's name is put back.
    shown->set_name(overlay->get_name());
    shown->SetActive(true);
    closedTarget = target;
    // The function pointer is stored as an integer, with 0 for none; Close must cast it back to
    // the same type.
    closedHandler = reinterpret_cast<std::intptr_t>(callback);
    Block(true);
    return true;
}

void OverlayPresenter::Close()
{
    if (IsAlive(shown))
        ZizavEngine::Object::Destroy(shown);
    shown = nullptr;
    // Harmless when nothing is shown, because Block ignores a state that is already set.
    Block(false);
    // Cleared before it runs: the callback may present again.
    auto callback = reinterpret_cast<Callback>(closedHandler);
    System::Object* target = closedTarget;
    closedHandler = 0;
    closedTarget = nullptr;
    if (callback != nullptr)
        callback(target);
}

ZizavEngine::GameObject* OverlayPresenter::get_Shown()
{
    // The overlay may have been destroyed elsewhere while the field still points to it, so callers
    // get null in that case.
    return IsAlive(shown) ? shown : nullptr;
}

void OverlayPresenter::OnMenuButton(std::int32_t action, std::int32_t)
{
    if (action == kClose)
        Close();
}

void OverlayPresenter::OnDestroy()
{
    // A destroyed presenter must not stay the topmost blocker, eating every key.
    Block(false);
}

void OverlayPresenter::Block(bool on)
{
    // Keeps registering and unregistering strictly paired: the first Present calls Close with
    // nothing open, and that must not unregister.
    if (on == blocking)
        return;
    blocking = on;
    if (on)
    {
        InputBlocker::Register(this);
        InputBlocker::add_OnBlockChanged(this, &OverlayPresenter::OnKeyPressed);
    }
    else
    {
        InputBlocker::Unregister(this);
        InputBlocker::remove_OnBlockChanged(this, &OverlayPresenter::OnKeyPressed);
    }
}

void OverlayPresenter::OnKeyPressed(System::Object* target, const KeyPressedEvent& event)
{
    // A static handler, so the presenter arrives as the target given on registration. Keys other
    // than Escape are ignored.
    auto* presenter = plat::do2rur::As<OverlayPresenter>(target);
    if (event.keyCode == kEscapeKeyCode && IsAlive(presenter) && presenter->blocking)
        presenter->Close();
}
}
