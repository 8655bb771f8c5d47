#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/ui/PosedPartGroup.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"

// A group of items raised and lowered as a whole by a toggle that plays the group's clip and a
// linked object's clip forwards or backwards, with a row of markers of which the one saved for
// the level is lit. The game picks the marker with the notification codes 40 to 42.
namespace ZizavEngine
{
class GameObject;
class Transform;
}

namespace Cobblecart
{
class LevelManager;
struct NotificationCodeEvent;

class RaisableItemGroup : public PosedPartGroup
{
    DO2RUR_CLASS(RaisableItemGroup, PosedPartGroup)
public:
    DO2RUR_FIELD(Public, float, moveSpeed)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::GameObject*>*, items)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, linkedAnimator)
    DO2RUR_FIELD(Private, bool, raised)
    DO2RUR_FIELD(Private, bool, wasPlaying)
    DO2RUR_FIELD(Private, bool, moving)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Vector3>*, restPositions)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Vector3>*, raisedPositions)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::Transform*>*, markers)
    DO2RUR_FIELD(Public, std::int32_t, markerCount)
    DO2RUR_FIELD(Private, bool, toggleRequested)
    DO2RUR_FIELD(Private, bool, keyPending)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void Update();
    DO2RUR_METHOD(Update)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)

    static std::string GetProgressKey();
    bool get_Raised() { return raised; }
    bool get_Moving() { return moving; }
    std::int32_t get_MarkerFound() { return markers != nullptr ? markers->Count() : 0; }
    void Toggle();
    void RequestToggle() { toggleRequested = true; }
    void OnCode(std::int32_t code);
    void ShowItems();
    DO2RUR_END

private:
    static LevelManager* Holder();
    static bool GroupsOff();
    static void OnCodeEvent(System::Object* target, const NotificationCodeEvent& event);
    void StoreFirstMarker();
    void SetOwnPartsOn(bool on);
    void LightMarker(std::int32_t index);
    bool AnimationPlaying();
    plat::do2rur::Iterator MoveItem(std::int32_t index, ZizavEngine::Vector3 target);
    // Static data is a root of the collector.
    static inline LevelManager* s_Holder = nullptr;
};
}
