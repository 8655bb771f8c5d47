#pragma once

#include <cstdint>

#include "Scripts/Engine/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"

// The build screen's scrolling panel of buttons, as its owner (the part toolbox) sees it: the
// owner, a state that requests set and the panel takes up at its next frame, a scale factor on its
// size, the objects and buttons it holds, and its two limit objects.
namespace Cobblecart
{
class ButtonScrollPanel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ButtonScrollPanel, ZizavEngine::NuboBehaviour)
public:
    void Update();
    DO2RUR_METHOD(Update)

    void SetOwner(System::Object* owner) { this->owner = owner; }
    System::Object* get_Owner() { return owner; }
    std::int32_t get_State() { return state; }
    // Asks for a state; the panel changes to it at its next frame.
    void set_State(std::int32_t requested);
    std::int32_t get_RequestedState() { return requestedState; }
    float get_ScaleFactor() { return hasScale ? scaleFactor : 1.0f; }
    // The panel's size becomes its own size times the factor; a later factor replaces an earlier one.
    void set_ScaleFactor(float factor);

    // An object shown on the panel moves with it, keeping where it stands in the world.
    void AddObject(ZizavEngine::GameObject* shown);
    // Takes the object off the panel; it stays where it stands.
    void RemoveObject(ZizavEngine::GameObject* shown);
    void AddButton(ZizavEngine::GameObject* button);
    // Destroys every object and button the panel holds.
    void Clear();
    // What the panel holds, without what was destroyed since.
    std::int32_t GetObjectCount();
    ZizavEngine::GameObject* GetObject(std::int32_t index);
    std::int32_t GetButtonCount();
    ZizavEngine::GameObject* GetButton(std::int32_t index);

    DO2RUR_FIELD(Public, ZizavEngine::Transform*, limitA)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, limitB)
    DO2RUR_FIELD(Private, System::Object*, owner)
    DO2RUR_FIELD(Private, std::int32_t, state)
    DO2RUR_FIELD(Private, std::int32_t, requestedState)
    DO2RUR_FIELD(Private, bool, stateRequested)
    DO2RUR_FIELD(Private, float, scaleFactor)
    DO2RUR_FIELD(Private, bool, hasScale)
    // The local scale the factor multiplies, taken when the first factor is set.
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, ownScale)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::GameObject*>*, objects)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::GameObject*>*, buttons)
    DO2RUR_END

private:
    using ObjectList = System::Collections::Generic::List<ZizavEngine::GameObject*>;
    // The list without its destroyed objects and without the one given.
    static void Drop(System::Collections::Generic::List<ZizavEngine::GameObject*>* list, ZizavEngine::GameObject* dropped);
};
}
