#pragma once

#include <cstdint>

#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// The heads-up slot strip: four elements pinned to the top edge of the game camera's view, each
// shown (slid in) or tucked away (moved up out of view) and active or not (its visual object and
// collider on or off). Code all over the game sets slot states through the panel's instance; a
// held slot only remembers what it is asked and applies the last request when it is released.
// A binder ties a slot to two channels of the condition registry.
namespace Cobblecart
{
class SlotEntry;

class SlotState : public System::Object
{
    DO2RUR_CLASS(SlotState, System::Object)
public:
    DO2RUR_FIELD(Private, bool, shown)
    DO2RUR_FIELD(Private, bool, active)

    void Ctor(bool shownValue, bool activeValue)
    {
        shown = shownValue;
        active = activeValue;
    }
    bool get_Shown() { return shown; }
    void set_Shown(bool value) { shown = value; }
    bool get_Active() { return active; }
    void set_Active(bool value) { active = value; }
    DO2RUR_END
};

class SlotPanel : public CachedBehaviour
{
    DO2RUR_CLASS(SlotPanel, CachedBehaviour)
public:
    static constexpr std::int32_t kSlotCount = 4;
    DO2RUR_FIELD(Public, plat::do2rur::Array<SlotEntry*>*, slots)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, leftGroup)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, rightGroup)
    // Keyed by the slot indexes 0 to 3.
    DO2RUR_FIELD(Private, plat::do2rur::Array<bool>*, held)
    DO2RUR_FIELD(Private, plat::do2rur::Array<SlotState*>*, savedStates)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnSceneLoaded(ZizavEngine::SceneManagement::Scene scene, ZizavEngine::SceneManagement::LoadSceneMode mode);

    // The panel, made from the catalogue's prefab on first use; null when there is none.
    static SlotPanel* get_Instance();
    // The stored panel without making one.
    static SlotPanel* get_StoredInstance();
    bool GetSlotShown(std::int32_t index);
    bool GetSlotActive(std::int32_t index);
    void SetSlotState(std::int32_t index, bool shown, bool active);
    void HoldSlotState(std::int32_t index, bool shown, bool active, bool keepCurrent);
    void ReleaseSlotState(std::int32_t index);
    bool IsHeld(std::int32_t index);
    SlotState* GetSavedState(std::int32_t index);
    void ArrangeSlots();
    ZizavEngine::Transform* get_LeftGroup() { return leftGroup; }
    ZizavEngine::Transform* get_RightGroup() { return rightGroup; }
    DO2RUR_END

private:
    SlotEntry* EntryAt(std::int32_t index);
    static inline SlotPanel* s_Instance = nullptr;
};

class SlotEntry : public CachedBehaviour
{
    DO2RUR_CLASS(SlotEntry, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, target)
    DO2RUR_FIELD(Public, float, leftExtent)
    DO2RUR_FIELD(Public, float, rightExtent)
    DO2RUR_FIELD(Public, bool, shown)
    DO2RUR_FIELD(Public, bool, active)

    void Ctor() { shown = true; }
    DO2RUR_METHOD(Ctor)
    void OnDrawGizmos();
    DO2RUR_METHOD(OnDrawGizmos)

    void Apply(bool shownValue, bool activeValue);
    void SetLocalX(float x);
    float get_LeftExtent() { return leftExtent; }
    float get_RightExtent() { return rightExtent; }
    float get_Width() { return leftExtent + rightExtent; }
    bool get_Shown() { return shown; }
    bool get_Active() { return active; }
    void set_Active(bool value) { active = value; }
    DO2RUR_END
};

// The registry's channel: true while one of `anyOf` is set and none of `noneOf`.
class ConditionChannel : public System::Object
{
    DO2RUR_CLASS(ConditionChannel, System::Object)
public:
    using Changed = ZizavEngine::Events::ZizavAction<bool>;
    DO2RUR_FIELD(Private, Changed*, changed)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<std::int32_t>*, anyOf)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<std::int32_t>*, noneOf)

    System::Collections::Generic::List<std::int32_t>* get_AnyOf() { return anyOf; }
    System::Collections::Generic::List<std::int32_t>* get_NoneOf() { return noneOf; }
    void Raise(bool value)
    {
        if (changed != nullptr)
            changed->Invoke(value);
    }
    void add_Changed(Changed* handler) { changed = Changed::Combine(changed, handler); }
    void remove_Changed(Changed* handler) { changed = Changed::Remove(changed, handler); }
    DO2RUR_END
};

class SlotStateBinder : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SlotStateBinder, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ConditionChannel*, shownChannel)
    DO2RUR_FIELD(Public, ConditionChannel*, activeChannel)
    DO2RUR_FIELD(Public, std::int32_t, slotIndex)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnShownChanged(bool value);
    void OnActiveChanged(bool value);
    // For scene events: the registry's remembered states, set without notification.
    void MarkShownOff();
    DO2RUR_METHOD(MarkShownOff)
    void MarkShownOn();
    DO2RUR_METHOD(MarkShownOn)
    void MarkActiveOn();
    DO2RUR_METHOD(MarkActiveOn)
    void MarkActiveOff();
    DO2RUR_METHOD(MarkActiveOff)
    DO2RUR_END

private:
    void Remember(ConditionChannel* channel, bool state);
};
}
