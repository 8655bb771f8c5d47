#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

namespace ZizavEngine
{
class Material;
}

// The shop's content object: its product buttons and a small stage of animated characters.
// It is shown as a modal dialog, closes on the escape key, announces its opening and closing
// with the shop's codes 47 and 48, and every 2 s of its open time plays the idle animation of
// one of its four characters at random.
namespace Cobblecart
{
class SkeletonAnimation;
class ShopPanel;
class ShopBadgeEntry;
struct KeyPressedEvent;

class ShopContent : public CachedBehaviour
{
    DO2RUR_CLASS(ShopContent, CachedBehaviour)
public:
    static constexpr std::int32_t kCharacterCount = 4;
    static constexpr float kIdleInterval = 2.0f;
    static constexpr std::int32_t kEscapeKey = 27;
    static constexpr const char* kLoopAnimation = "Wave";
    static constexpr const char* kIdleAnimations[kCharacterCount] = {"Hop", "Spin", "Nod", "Stretch"};

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, hiddenOnOpenA)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, hiddenOnOpenB)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, badge)
    DO2RUR_FIELD(Public, SkeletonAnimation*, loopCharacter)
    DO2RUR_FIELD(Public, plat::do2rur::Array<SkeletonAnimation*>*, characters)
    DO2RUR_FIELD(Private, bool, idlePlaying)
    DO2RUR_FIELD(Public, ShopPanel*, panel)
    DO2RUR_FIELD(Private, ZizavEngine::Events::ZizavAction<>*, closeCallback)
    // The cooldown indicator's look while the content is open, and its look otherwise.
    DO2RUR_FIELD(Public, ZizavEngine::Material*, shopIndicatorMaterial)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, normalIndicatorMaterial)
    // The time the idle clock has counted since the last animation was chosen.
    DO2RUR_FIELD(Private, float, idleElapsed)
    DO2RUR_FIELD(Private, std::int32_t, idleCount)
    DO2RUR_FIELD(Private, bool, started)

    static bool get_IsOpen() { return s_IsOpen; }
    void Start();
    DO2RUR_METHOD(Start)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void Show(ZizavEngine::Events::ZizavAction<>* onClose);
    void Close();
    void OnKey(std::int32_t code);
    // Wires the product buttons to the panel (the stored one when null) and lays them out.
    void Attach(ShopPanel* owner);
    ZizavEngine::GameObject* CreateBadge(ShopBadgeEntry* item);
    void SetBadge(bool visible);
    void PlayRandomIdle();
    void OnIdleComplete();
    plat::do2rur::Iterator IdleLoop(float interval);
    bool get_IdlePlaying() { return idlePlaying; }
    float get_IdleElapsed() { return idleElapsed; }
    // How many idle animations the clock has chosen.
    std::int32_t get_IdleCount() { return idleCount; }
    DO2RUR_END

private:
    static void OnKeyEvent(System::Object* target, const KeyPressedEvent& event);
    static void OnCharacterEnd(System::Object* target, SkeletonAnimation* skeleton);
    // The panel waits hidden while the content shows: the content follows the store itself.
    static void OnProductsChanged(System::Object* target, const struct ShopProductsChangedEvent& event);
    static inline bool s_IsOpen = false;
};
}
