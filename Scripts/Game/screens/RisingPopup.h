#pragma once

#include <cstdint>

#include "Content/Manifest/menus/Popups.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/CachedBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// A pop-up that rises from where something happened and shrinks away in its last half second;
// two button actions that hide and show the promotion panel; and two plain holders.
namespace Cobblecart
{
class RisingPopup : public CachedBehaviour
{
    DO2RUR_CLASS(RisingPopup, CachedBehaviour)
public:
    static constexpr const char* kPrefabResource = Manifest::Popups::kRisingPopupResource;
    // The set of the level's sound library a pop-up picks its sound from.
    static constexpr std::int32_t kSoundSet = 0;
    static constexpr float kImmediateDelay = 0.01f;

    DO2RUR_FIELD(Public, float, lifetime)
    DO2RUR_FIELD(Public, float, riseSpeed)

    void Ctor()
    {
        lifetime = 2.0f;
        riseSpeed = 2.0f;
    }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    // A pop-up at the position, at once or after the delay (frame time) unless the scene has
    // changed meanwhile.
    static void Spawn(ZizavEngine::Vector3 position, float delay);
    static ZizavEngine::GameObject* get_Prefab() { return s_PopupPrefab; }
    static std::int32_t get_SpawnCount() { return s_SpawnCount; }
    DO2RUR_END

private:
    static plat::do2rur::Iterator SpawnLater(ZizavEngine::Vector3 position, float delay);
    // Static data is a root of the collector.
    static inline ZizavEngine::GameObject* s_PopupPrefab = nullptr;
    static inline std::int32_t s_SpawnCount = 0;
};

class PromoToggleActions : public CachedBehaviour
{
    DO2RUR_CLASS(PromoToggleActions, CachedBehaviour)
public:
    static constexpr const char* kHideMessage = "Promotion panel hidden by its button";
    static constexpr float kSoundDelay = 1.0f;

    void HidePromo();
    DO2RUR_METHOD(HidePromo)
    void ShowPromo();
    DO2RUR_METHOD(ShowPromo)
    plat::do2rur::Iterator PlayDelayedSound();
    DO2RUR_METHOD(PlayDelayedSound)
    DO2RUR_END
};

class TwoValueHolder : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TwoValueHolder, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, first)
    DO2RUR_FIELD(Public, float, second)

    std::int32_t get_First() { return first; }
    float get_Second() { return second; }
    DO2RUR_END
};

class CollectionHolder : public System::Object
{
    DO2RUR_CLASS(CollectionHolder, System::Object)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<System::Object*>*, items)

    void Ctor() { items = plat::do2rur::New<System::Collections::Generic::List<System::Object*>>(); }
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};
}
