#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The framed in-game ad on a screen that names the current level: shown each time the screen
// comes up and the game allows ads (no other dialog open, the ads service up, ads configured, and
// outside a level or in its pause states), else shown at the next game state change or ready
// report that allows it; hidden whenever the screen goes. It also keeps the rectangle last given
// to the placement.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
struct AdStateChangedEvent;
class Dialog;
struct GameStateChangedEvent;

class LevelAdPlacement : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelAdPlacement, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, levelNameLabel)
    DO2RUR_FIELD(Public, bool, showPending)

    struct Rect
    {
        float x, y, width, height;
    };

    // The screen waits inactive between its showings (a dialog closed and opened again), so each
    // showing starts it afresh and each going away, destruction included, ends it.
    void OnEnable() { Initialize(); }
    DO2RUR_METHOD(OnEnable)
    void OnDisable() { Shutdown(); }
    DO2RUR_METHOD(OnDisable)

    // The screen's own dialog, while open, does not hold its ad back.
    static bool CanShowAd(Dialog* own = nullptr);
    void Initialize();
    void ShowIfActive();
    void Shutdown();
    static void OnRetryEvent(System::Object* target, const GameStateChangedEvent& event);
    static void OnAdEvent(System::Object* target, const AdStateChangedEvent& event);
    static plat::do2rur::Iterator SetVisibleLater(bool visible);
    static void SetPlacementRect(float x, float y, float width, float height) { placementRect = Rect {x, y, width, height}; }
    static Rect get_PlacementRect() { return placementRect; }
    static void LogEvent(System::String* eventName, System::String* value);
    DO2RUR_END

private:
    static bool ServiceReady();
    // The dialog the placement's screen is, or null.
    Dialog* OwnDialog();
    static void ShowAd();
    static void HideAd();
    static inline Rect placementRect {0.0f, 0.0f, 0.0f, 0.0f};
};
}
