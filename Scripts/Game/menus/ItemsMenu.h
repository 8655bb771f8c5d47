#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/ui/GuiManager.h"

// The items of the player's inventory in the menus: the menu button that waits hidden until
// the first items arrive and wears a "new" badge while the item total differs from the one
// seen on the last visit, and the items screen that records the seen total as the player
// leaves. Beside them a few small menu pieces: a row or column layout of listed objects, a
// text that fades out, a keeper of an upright rotation, a filler of a text's token, a trigger
// that collects what it touches and a spawner that opens a dialog made on first use.
namespace ZizavEngine
{
class Collider;
class TextMesh;
}

namespace Cobblecart
{
struct GameCommandEvent;
struct KeyPressedEvent;
class Dialog;

class ItemsMenuButton : public MenuButton
{
    DO2RUR_CLASS(ItemsMenuButton, MenuButton)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, badgePrefab)
    DO2RUR_FIELD(Private, bool, badgeShown)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, badge)
    DO2RUR_FIELD(Private, std::int32_t, screenRequests)

    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position) override;

    static std::int32_t GetSeenTotal();
    static void SetSeenTotal(std::int32_t total);
    static bool HasAnyItem();
    static std::int32_t GetItemTotal();
    void Refresh();
    void ShowBadge();
    void OnPressed();
    bool get_BadgeShown() { return badgeShown; }
    ZizavEngine::GameObject* get_Badge() { return badge; }
    std::int32_t get_ScreenRequests() { return screenRequests; }
    DO2RUR_END

private:
    static void OnGameCommand(System::Object* target, const GameCommandEvent& event);
};

// A screen of the menus, so that a Back button on it (the touch player's way out) reaches it.
class ItemsScreen : public MenuScreen
{
    DO2RUR_CLASS(ItemsScreen, MenuScreen)
public:
    static constexpr std::int32_t kBack = 1;
    // Opens the details of the item its preview panel shows.
    static constexpr std::int32_t kDetails = 2;
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, introPanel)

    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)

    void GoBack();
    void OnKeyCode(std::int32_t code);
    void OnMenuButton(std::int32_t action, std::int32_t argument) override;
    void ReleasePause();
    void OpenIntro();
    void ReleasePauseAndReport();
    void ReportVisit();
    void HandOverToPanelHost();
    void OnEnableAgain() { get_gameObject()->SetActive(true); }
    DO2RUR_END

private:
    static void OnKeyThunk(System::Object* target, const KeyPressedEvent& event);
};

// Lays its listed objects out in a row or column: 0 and 4 right, 1 left, 2 and 5 down, 3 up;
// 4 and 5 centre the active ones on the object.
class ChildLayout : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ChildLayout, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, direction)
    DO2RUR_FIELD(Public, float, spacing)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, items)
    void Start() { Layout(); }
    DO2RUR_METHOD(Start)
    void Layout();
    void RemoveItem(ZizavEngine::GameObject* item);
    DO2RUR_END
};

// A text that fades out over 1.2 s, rising when asked, then hides back at its start.
class FadePopup : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FadePopup, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, bool, active)
    DO2RUR_FIELD(Private, ZizavEngine::TextMesh*, label)
    DO2RUR_FIELD(Private, float, timeLeft)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, homePosition)
    DO2RUR_FIELD(Public, bool, rise)
    void Start();
    DO2RUR_METHOD(Start)
    // A popup shown again after its fade (a prompt kept for its next showing) fades again.
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void Update();
    DO2RUR_METHOD(Update)
    float get_Alpha();
    bool get_Active() { return active; }
    DO2RUR_END

private:
    void Arm();
};

// Keeps its object upright whatever its parents do.
class ResetRotation : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ResetRotation, ZizavEngine::NuboBehaviour)
public:
    void LateUpdate();
    DO2RUR_METHOD(LateUpdate)
    DO2RUR_END
};

// Compares engine objects by their names.
struct NameComparer
{
    static std::int32_t Compare(ZizavEngine::Object* a, ZizavEngine::Object* b);
};

// Completes a text mesh's token with the text of a named child of this object.
class TextTokenFiller : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TextTokenFiller, ZizavEngine::NuboBehaviour)
public:
    void FillToken(ZizavEngine::GameObject* target);
    DO2RUR_END
};

// A trigger that collects the collectible items it touches, outside levels only: in a level its
// collider is switched off at start.
class CollectorTrigger : public CachedBehaviour
{
    DO2RUR_CLASS(CollectorTrigger, CachedBehaviour)
public:
    DO2RUR_FIELD(Private, ZizavEngine::Collider*, ownCollider)
    void Start();
    DO2RUR_METHOD(Start)
    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)
    ZizavEngine::Collider* get_OwnCollider() { return ownCollider; }
    DO2RUR_END
};

// Makes its dialog from the prefab on first use and opens it.
class DialogSpawner : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(DialogSpawner, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, dialogPrefab)
    DO2RUR_FIELD(Private, Dialog*, dialogInstance)
    void Open();
    Dialog* get_Dialog() { return dialogInstance; }
    DO2RUR_END
};
}
