#pragma once

#include <climits>
#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/UI/Events/RaycastResult.h"
#include "Scripts/Engine/UI/UIComponentBase.h"

namespace ZizavEngine
{
class Camera;
}

// What lies under a pointer: every raycaster appends its hits while it is enabled and the
// event system asks (EventSystem::RaycastAll).
namespace ZizavEngine::EventSystems
{
class PointerEventInfo;

class RaycasterBase : public UIComponentBase
{
    DO2RUR_CLASS(RaycasterBase, UIComponentBase)
public:
    virtual void Raycast(PointerEventInfo* eventInfo, RaycastResultList* resultAppendList) = 0;
    DO2RUR_METHOD(Raycast)
    virtual Camera* get_eventCamera() = 0;
    DO2RUR_METHOD(get_eventCamera)
    // Obsolete: "Please use sortOrderPriority and renderOrderPriority".
    virtual std::int32_t get_legacyPriority() { return 0; }
    DO2RUR_METHOD(get_legacyPriority)
    virtual std::int32_t get_sortOrderPriority() { return INT_MIN; }
    DO2RUR_METHOD(get_sortOrderPriority)
    virtual std::int32_t get_renderOrderPriority() { return INT_MIN; }
    DO2RUR_METHOD(get_renderOrderPriority)

    void OnEnable() override;
    void OnDisable() override;
    System::String* ToString() override;
    DO2RUR_END
};

// The enabled raycasters in the order they were enabled.
class RaycasterRegistry : public System::Object
{
    DO2RUR_CLASS(RaycasterRegistry, System::Object)
public:
    using RaycasterList = System::Collections::Generic::List<RaycasterBase*>;

    static void Register(RaycasterBase* raycaster);
    DO2RUR_METHOD(Register)
    static void Unregister(RaycasterBase* raycaster);
    DO2RUR_METHOD(Unregister)
    // The live list itself.
    static RaycasterList* GetAll();
    DO2RUR_METHOD(GetAll)
    DO2RUR_END

    static RaycasterList* s_Raycasters;
};
}
