/*
 * Connects the script classes RectTransform and RectOffset to native code through a table of named
 * internal calls. A rect transform call turns the script object into its native transform and
 * forwards one value, while a rect offset call works on a small integer array whose address the
 * script object itself holds. In the other direction, a hook lets the engine ask the scripts to
 * re-apply driven properties. Registration has to run before scripts use these calls, and it
 * installs both the table and the hook.
 */
#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Transform/RectTransform.h"

// The rect transform's fields cross as Vector2 and Rect values by address; the setters' results
// are dropped.
namespace
{
// Gives the accessors below a reference, so they need no null check of their own: a script object
// whose native transform is gone raises here, before any value is read or written.
UI::RectTransform& RectSelf(ScriptingObjectPtr self)
{
    return Scripting::ScriptingObjectToNativeOrRaise<UI::RectTransform>(self);
}

// The rectangle is computed from the other fields, so the table has no setter to match this
// getter.
void RectTransform_INTERNAL_get_rect(ScriptingObjectPtr self, void* value)
{
    Scripting::ValueTo<Rectf>(value, RectSelf(self).GetRect());
}

void RectTransform_INTERNAL_get_anchorMin(ScriptingObjectPtr self, void* value)
{
    Scripting::ValueTo<Vector2f>(value, RectSelf(self).GetAnchorMin());
}

void RectTransform_INTERNAL_set_anchorMin(ScriptingObjectPtr self, const void* value)
{
    RectSelf(self).SetAnchorMin(Scripting::ValueFrom<Vector2f>(value));
}

void RectTransform_INTERNAL_get_anchorMax(ScriptingObjectPtr self, void* value)
{
    Scripting::ValueTo<Vector2f>(value, RectSelf(self).GetAnchorMax());
}

void RectTransform_INTERNAL_set_anchorMax(ScriptingObjectPtr self, const void* value)
{
    RectSelf(self).SetAnchorMax(Scripting::ValueFrom<Vector2f>(value));
}

void RectTransform_INTERNAL_get_anchoredPosition(ScriptingObjectPtr self, void* value)
{
    Scripting::ValueTo<Vector2f>(value, RectSelf(self).GetAnchoredPosition());
}

void RectTransform_INTERNAL_set_anchoredPosition(ScriptingObjectPtr self, const void* value)
{
    RectSelf(self).SetAnchoredPosition(Scripting::ValueFrom<Vector2f>(value));
}

void RectTransform_INTERNAL_get_sizeDelta(ScriptingObjectPtr self, void* value)
{
    Scripting::ValueTo<Vector2f>(value, RectSelf(self).GetSizeDelta());
}

void RectTransform_INTERNAL_set_sizeDelta(ScriptingObjectPtr self, const void* value)
{
    RectSelf(self).SetSizeDelta(Scripting::ValueFrom<Vector2f>(value));
}

void RectTransform_INTERNAL_get_pivot(ScriptingObjectPtr self, void* value)
{
    Scripting::ValueTo<Vector2f>(value, RectSelf(self).GetPivot());
}

void RectTransform_INTERNAL_set_pivot(ScriptingObjectPtr self, const void* value)
{
    RectSelf(self).SetPivot(Scripting::ValueFrom<Vector2f>(value));
}

// The engine's request to re-apply driven properties, handed to the script side by name.
void SendReapplyToScripts(UI::RectTransform& rectTransform)
{
    // The lookup by name is kept for later requests. While it finds nothing the pointer stays
    // null, so the next request tries again.
    static ScriptingMethodPtr method = nullptr;
    if (method == nullptr)
        method = FindMethodInAssembly("ZizavEngine.CoreModule.dll", "ZizavEngine", "RectTransform", "SendReapplyDrivenProperties");
    ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(&rectTransform);
    // Without the script method or a script object for this transform there is nobody to tell, and
    // the request is dropped.
    if (method == nullptr || wrapper == nullptr)
        return;
    ScriptCall call(method);
    // The script method takes the transform as its single argument.
    call.AddObject(wrapper);
    call.Invoke(nullptr);
}

// A rect offset's native block: left, right, top, bottom; its address is the script object's
// first field.
int32_t*& OffsetBlockField(ScriptingObjectPtr self)
{
    // Returns the slot itself by reference, so Init and Cleanup can write the address as well as
    // read it. The offset is added without a check, so callers must rule out a null object first.
    return *reinterpret_cast<int32_t**>(reinterpret_cast<char*>(self) + plat::do2rur::layout::kFirstFieldOffset);
}

// Accessors reach the block through here. A null script object and an object without a block take
// the same path and raise with the same text, "GetRef", so no caller indexes a null block.
int32_t* OffsetBlock(ScriptingObjectPtr self)
{
    int32_t* block = self != nullptr ? OffsetBlockField(self) : nullptr;
    if (block == nullptr)
        Scripting::RaiseNullException("GetRef");
    return block;
}

void RectOffset_Init(ScriptingObjectPtr self)
{
    // The parentheses zero the four values, so a new offset reads 0 on all sides. The block
    // belongs to the script object until Cleanup, which must free it with the array form of
    // delete.
    OffsetBlockField(Scripting::CheckNotNull(self)) = new int32_t[4]();
}

// The address is cleared with the block, so a second clean-up frees nothing and a later access
// raises instead of reading freed memory.
void RectOffset_Cleanup(ScriptingObjectPtr self)
{
    // Unlike the accessors, clean-up takes a null object or a missing block quietly instead of
    // raising.
    if (self == nullptr || OffsetBlockField(self) == nullptr)
        return;
    delete[] OffsetBlockField(self);
    OffsetBlockField(self) = nullptr;
}

// The index is fixed at compile time, so each side gets a function of its own with an address the
// table can hold. It must stay within 0 to 3, because the block is not bounds-checked.
template<int Index>
int32_t RectOffset_Get(ScriptingObjectPtr self)
{
    return OffsetBlock(self)[Index];
}

// Stores the value as given. Nothing is clamped, so a negative offset is kept, and Remove then
// grows the rectangle on that side.
template<int Index>
void RectOffset_Set(ScriptingObjectPtr self, int32_t value)
{
    OffsetBlock(self)[Index] = value;
}

// Adds the left and right entries: 5 and 3 give 8.
int32_t RectOffset_get_horizontal(ScriptingObjectPtr self)
{
    const int32_t* block = OffsetBlock(self);
    return block[0] + block[1];
}

// Adds the top and bottom entries: 2 and 4 give 6.
int32_t RectOffset_get_vertical(ScriptingObjectPtr self)
{
    const int32_t* block = OffsetBlock(self);
    return block[2] + block[3];
}

// Moves the origin in by left and top and takes both sides off each dimension. With left 5, right
// 3, top 2 and bottom 4, the rectangle (0, 0, 100, 50) becomes (5, 2, 92, 44). The size is not
// held at zero, so a width of 4 becomes -4.
void RectOffset_INTERNAL_CALL_Remove(ScriptingObjectPtr self, const void* rectValue, void* value)
{
    // Taking a local copy lets the source and result addresses name the same rectangle.
    const Rectf rect = Scripting::ValueFrom<Rectf>(rectValue);
    const int32_t* block = OffsetBlock(self);
    // The offsets become floats before the arithmetic, so a magnitude above 2^24 may be rounded:
    // 16777217 becomes 16777216.
    const float left = static_cast<float>(block[0]);
    const float right = static_cast<float>(block[1]);
    const float top = static_cast<float>(block[2]);
    const float bottom = static_cast<float>(block[3]);
    Scripting::ValueTo(value, Rectf(rect.x + left, rect.y + top, (rect.width - left) - right, (rect.height - top) - bottom));
}

// The casts erase the function types, so the compiler can't notice a function whose parameters
// differ from the script declaration. The template indices must also agree with the block order: a
// wrong one would compile and quietly read another side.
const InternalCall kRectTransformCalls[] = {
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
    {"ZizavEngine.RectOffset::Init", reinterpret_cast<const void*>(&RectOffset_Init)},
    {"ZizavEngine.RectOffset::Cleanup", reinterpret_cast<const void*>(&RectOffset_Cleanup)},
    {"ZizavEngine.RectOffset::get_left", reinterpret_cast<const void*>(&RectOffset_Get<0>)},
    {"ZizavEngine.RectOffset::set_left", reinterpret_cast<const void*>(&RectOffset_Set<0>)},
    {"ZizavEngine.RectOffset::get_right", reinterpret_cast<const void*>(&RectOffset_Get<1>)},
    {"ZizavEngine.RectOffset::set_right", reinterpret_cast<const void*>(&RectOffset_Set<1>)},
    {"ZizavEngine.RectOffset::get_top", reinterpret_cast<const void*>(&RectOffset_Get<2>)},
    {"ZizavEngine.RectOffset::set_top", reinterpret_cast<const void*>(&RectOffset_Set<2>)},
    {"ZizavEngine.RectOffset::get_bottom", reinterpret_cast<const void*>(&RectOffset_Get<3>)},
    {"ZizavEngine.RectOffset::set_bottom", reinterpret_cast<const void*>(&RectOffset_Set<3>)},
    {"ZizavEngine.RectOffset::get_horizontal", reinterpret_cast<const void*>(&RectOffset_get_horizontal)},
    {"ZizavEngine.RectOffset::get_vertical", reinterpret_cast<const void*>(&RectOffset_get_vertical)},
    {"ZizavEngine.RectOffset::INTERNAL_CALL_Remove", reinterpret_cast<const void*>(&RectOffset_INTERNAL_CALL_Remove)},
};
}

void RegisterRectTransformInternalCalls()
{
    AddInternalCalls(kRectTransformCalls);
    UI::RectTransform::SetReapplyDrivenPropertiesHook(&SendReapplyToScripts);
}
