#include "Runtime/Nubo/BindingSelf.h"
#include "Runtime/Nubo/CoreModuleBindings.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Transform/RectTransform.h"

// The rect transform's fields cross as Vector2 and Rect values by address; the setters' results
// are dropped.
namespace
{
UI::RectTransform& RectSelf(ScriptingObjectPtr self)
{
    return Scripting::SelfOf<UI::RectTransform>(self);
}

void RectTransform_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* value)
{
    *value = RectSelf(self).GetRect();
}

void RectTransform_INTERNAL_get_anchorMin(ScriptingObjectPtr self, Vector2f* value)
{
    *value = RectSelf(self).GetAnchorMin();
}

void RectTransform_INTERNAL_set_anchorMin(ScriptingObjectPtr self, const Vector2f* value)
{
    RectSelf(self).SetAnchorMin(*value);
}

void RectTransform_INTERNAL_get_anchorMax(ScriptingObjectPtr self, Vector2f* value)
{
    *value = RectSelf(self).GetAnchorMax();
}

void RectTransform_INTERNAL_set_anchorMax(ScriptingObjectPtr self, const Vector2f* value)
{
    RectSelf(self).SetAnchorMax(*value);
}

void RectTransform_INTERNAL_get_anchoredPosition(ScriptingObjectPtr self, Vector2f* value)
{
    *value = RectSelf(self).GetAnchoredPosition();
}

void RectTransform_INTERNAL_set_anchoredPosition(ScriptingObjectPtr self, const Vector2f* value)
{
    RectSelf(self).SetAnchoredPosition(*value);
}

void RectTransform_INTERNAL_get_sizeDelta(ScriptingObjectPtr self, Vector2f* value)
{
    *value = RectSelf(self).GetSizeDelta();
}

void RectTransform_INTERNAL_set_sizeDelta(ScriptingObjectPtr self, const Vector2f* value)
{
    RectSelf(self).SetSizeDelta(*value);
}

void RectTransform_INTERNAL_get_pivot(ScriptingObjectPtr self, Vector2f* value)
{
    *value = RectSelf(self).GetPivot();
}

void RectTransform_INTERNAL_set_pivot(ScriptingObjectPtr self, const Vector2f* value)
{
    RectSelf(self).SetPivot(*value);
}

// The engine's request to re-apply driven properties, handed to the script side by name.
void SendReapplyToScripts(UI::RectTransform& rectTransform)
{
    static ScriptingMethodPtr method = nullptr;
    if (method == nullptr)
        method = FindMethodInAssembly("ZizavEngine.CoreModule.dll", "ZizavEngine", "RectTransform", "SendReapplyDrivenProperties");
    ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(&rectTransform);
    if (method == nullptr || wrapper == nullptr)
        return;
    ScriptCall call(method);
    call.AddObject(wrapper);
    call.Invoke(nullptr);
}

struct RectTransformCall
{
    const char* name;
    const void* function;
};

const RectTransformCall kRectTransformCalls[] = {
    {"ZizavEngine.RectTransform::INTERNAL_get_rect", reinterpret_cast<const void*>(&RectTransform_INTERNAL_get_rect)},
    {"ZizavEngine.RectTransform::INTERNAL_get_anchorMin", reinterpret_cast<const void*>(&RectTransform_INTERNAL_get_anchorMin)},
    {"ZizavEngine.RectTransform::INTERNAL_set_anchorMin", reinterpret_cast<const void*>(&RectTransform_INTERNAL_set_anchorMin)},
    {"ZizavEngine.RectTransform::INTERNAL_get_anchorMax", reinterpret_cast<const void*>(&RectTransform_INTERNAL_get_anchorMax)},
    {"ZizavEngine.RectTransform::INTERNAL_set_anchorMax", reinterpret_cast<const void*>(&RectTransform_INTERNAL_set_anchorMax)},
    {"ZizavEngine.RectTransform::INTERNAL_get_anchoredPosition", reinterpret_cast<const void*>(&RectTransform_INTERNAL_get_anchoredPosition)},
    {"ZizavEngine.RectTransform::INTERNAL_set_anchoredPosition", reinterpret_cast<const void*>(&RectTransform_INTERNAL_set_anchoredPosition)},
    {"ZizavEngine.RectTransform::INTERNAL_get_sizeDelta", reinterpret_cast<const void*>(&RectTransform_INTERNAL_get_sizeDelta)},
    {"ZizavEngine.RectTransform::INTERNAL_set_sizeDelta", reinterpret_cast<const void*>(&RectTransform_INTERNAL_set_sizeDelta)},
    {"ZizavEngine.RectTransform::INTERNAL_get_pivot", reinterpret_cast<const void*>(&RectTransform_INTERNAL_get_pivot)},
    {"ZizavEngine.RectTransform::INTERNAL_set_pivot", reinterpret_cast<const void*>(&RectTransform_INTERNAL_set_pivot)},
};
}

void RegisterRectTransformInternalCalls()
{
    for (const RectTransformCall& call : kRectTransformCalls)
        scripting_add_internal_call(call.name, call.function);
    UI::RectTransform::SetReapplyDrivenPropertiesHook(&SendReapplyToScripts);
}
