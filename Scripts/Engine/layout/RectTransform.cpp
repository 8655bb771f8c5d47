/*
 * Connects rect transforms to the engine's native calls and builds the corner and sizing
 * arithmetic on top of them. A property travels as a whole vector through a pointer, so the sizing
 * methods read a vector, change one component and write it back, which leaves the other axis
 * alone. Corners start from the native rectangle and reach world space through the transform's
 * matrix. The handlers for reapplying driven properties sit in one static list shared by all rect
 * transforms.
 */
#include "Scripts/Engine/layout/RectTransform.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/FinalizeAfter.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GenericDefinitions.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/gui/RectOffset.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"

#include <cstdio>

namespace ZizavEngine
{
// Null while nobody has subscribed; SendReapplyDrivenProperties tests for that.
RectTransform::ReapplyDrivenProperties* RectTransform::reapplyDrivenProperties = nullptr;

void RectTransform::add_reapplyDrivenProperties(ReapplyDrivenProperties* value)
{
    Events::CombineInto(reapplyDrivenProperties, value);
}

void RectTransform::remove_reapplyDrivenProperties(ReapplyDrivenProperties* value)
{
    Events::RemoveFrom(reapplyDrivenProperties, value);
}

namespace
{
// Returns a reference into the caller's vector, so assigning to the result changes that vector: 0
// is x, 1 is y, and any other index throws.
float& VectorComponent(Vector2& v, std::int32_t axis)
{
    if (axis == 0)
        return v.x;
    if (axis == 1)
        return v.y;
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "IndexOutOfRangeException", "Invalid Vector2 index!"));
}
}

// Getters take the untyped pointer they fill, setters the one they read, as the natives do.
#define ZIZAV_RECT_VECTOR_CALL(Member, Pointer)                                                                          \
    void RectTransform::Member(Vector2* value)                                                                           \
    {                                                                                                                    \
        DO2RUR_ICALL(void (*)(RectTransform*, Pointer), "ZizavEngine.RectTransform::" #Member "(ZizavEngine.Vector2&)"); \
        icall(this, value);                                                                                              \
    }
// Member becomes both the method name and part of the native lookup string, so renaming one here
// also changes the engine call it asks for.
ZIZAV_RECT_VECTOR_CALL(INTERNAL_get_anchorMin, void*)
ZIZAV_RECT_VECTOR_CALL(INTERNAL_set_anchorMin, const void*)
ZIZAV_RECT_VECTOR_CALL(INTERNAL_get_anchorMax, void*)
ZIZAV_RECT_VECTOR_CALL(INTERNAL_set_anchorMax, const void*)
ZIZAV_RECT_VECTOR_CALL(INTERNAL_get_anchoredPosition, void*)
ZIZAV_RECT_VECTOR_CALL(INTERNAL_set_anchoredPosition, const void*)
ZIZAV_RECT_VECTOR_CALL(INTERNAL_get_sizeDelta, void*)
ZIZAV_RECT_VECTOR_CALL(INTERNAL_set_sizeDelta, const void*)
ZIZAV_RECT_VECTOR_CALL(INTERNAL_get_pivot, void*)
ZIZAV_RECT_VECTOR_CALL(INTERNAL_set_pivot, const void*)
#undef ZIZAV_RECT_VECTOR_CALL

void RectTransform::INTERNAL_get_rect(Rect* value)
{
    DO2RUR_ICALL(void (*)(RectTransform*, void*), "ZizavEngine.RectTransform::INTERNAL_get_rect(ZizavEngine.Rect&)");
    icall(this, value);
}

Rect RectTransform::get_rect()
{
    Rect value {};
    INTERNAL_get_rect(&value);
    return value;
}

void RectTransform::GetLocalCorners(plat::do2rur::Array<Vector3>* fourCornersArray)
{
    // A longer array is accepted; its elements from index 4 on are left as they were.
    if (fourCornersArray == nullptr || fourCornersArray->Length() < 4)
    {
        Debug::LogError(System::String::New("Calling GetLocalCorners with an array that is null or has less than 4 elements."));
        return;
    }
    const Rect rect = get_rect();
    // With a minimum of (-50, -25), width 100 and height 50, the corners are (-50, -25), (-50,
    // 25), (50, 25) and (50, -25).
    const float x = rect.m_XMin;
    const float y = rect.m_YMin;
    const float xMax = x + rect.m_Width;
    const float yMax = y + rect.m_Height;
    (*fourCornersArray)[0] = Vector3 {x, y, 0};
    (*fourCornersArray)[1] = Vector3 {x, yMax, 0};
    (*fourCornersArray)[2] = Vector3 {xMax, yMax, 0};
    (*fourCornersArray)[3] = Vector3 {xMax, y, 0};
}

void RectTransform::GetWorldCorners(plat::do2rur::Array<Vector3>* fourCornersArray)
{
    // GetLocalCorners makes the same check but merely logs and returns, so without this one the
    // loop below would still index a null or short array.
    if (fourCornersArray == nullptr || fourCornersArray->Length() < 4)
    {
        Debug::LogError(System::String::New("Calling GetWorldCorners with an array that is null or has less than 4 elements."));
        return;
    }
    // The caller's array doubles as scratch space: it holds the local corners until the loop
    // replaces them one by one.
    GetLocalCorners(fourCornersArray);
    const plat::do2rur::Ref<Transform> transform = get_transform();
    const Matrix4x4 localToWorld = transform->get_localToWorldMatrix();
    for (std::int32_t i = 0; i < 4; ++i)
        (*fourCornersArray)[i] = Matrix4x4Math::MultiplyPoint(localToWorld, (*fourCornersArray)[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size)
{
    const std::int32_t axis = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    const float end = fromEnd ? 1.0f : 0.0f;
    // Both anchors go to the same coordinate on this axis. The distance between them is then zero,
    // the parent's size no longer counts, and the size delta equals the size itself.
    Vector2 anchor = get_anchorMin();
    VectorComponent(anchor, axis) = end;
    set_anchorMin(anchor);
    anchor = get_anchorMax();
    VectorComponent(anchor, axis) = end;
    set_anchorMax(anchor);
    Vector2 sizeDelta = get_sizeDelta();
    VectorComponent(sizeDelta, axis) = size;
    set_sizeDelta(sizeDelta);
    Vector2 position = get_anchoredPosition();
    Vector2 pivot = get_pivot();
    // The position is that of the pivot, measured from the anchored edge. With inset 10, size 100
    // and pivot 0.25, Left gives 10 + 25 = 35, and Right gives -10 - 75 = -85, which puts the
    // right side 10 inside the parent's.
    VectorComponent(position, axis) = fromEnd ? -inset - (1.0f - VectorComponent(pivot, axis)) * size : inset + size * VectorComponent(pivot, axis);
    set_anchoredPosition(position);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    // Relies on Horizontal being 0 and Vertical being 1, the indices VectorComponent accepts.
    const std::int32_t index = static_cast<std::int32_t>(axis);
    Vector2 sizeDelta = get_sizeDelta();
    // A reference into sizeDelta: the assignment below must come before set_sizeDelta.
    float& component = VectorComponent(sizeDelta, index);
    Vector2 parentSize = GetParentSize();
    Vector2 anchorMax = get_anchorMax();
    Vector2 anchorMin = get_anchorMin();
    // The anchors already span part of the parent, and the size delta adds the rest. For size 150
    // in a parent of 400 with anchors at 0.25 and 0.75, it is 150 - 400 * 0.5 = -50.
    component = size - VectorComponent(parentSize, index) * (VectorComponent(anchorMax, index) - VectorComponent(anchorMin, index));
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentSize()
{
    Transform* parent = get_parent();
    // The class is compared exactly, which makes the cast valid; a parent that is a plain
    // Transform counts as no rectangle.
    auto* rectParent = parent != nullptr && parent->do2rurClass == StaticClass() ? static_cast<RectTransform*>(parent) : nullptr;
    // With a zero parent size, SetSizeWithCurrentAnchors stores the requested size unchanged as
    // the size delta.
    if (rectParent == nullptr || rectParent->GetCachedPtr() == nullptr)
        return Vector2 {0, 0};
    const Rect rect = rectParent->get_rect();
    return Vector2 {rect.m_Width, rect.m_Height};
}

void RectTransform::SendReapplyDrivenProperties(RectTransform* driven)
{
    // The local keeps the tested list for the call, even if a handler changes the static field
    // meanwhile.
    if (ReapplyDrivenProperties* handlers = reapplyDrivenProperties)
        handlers->Invoke(driven);
}

void RegisterRectTransformClasses(plat::do2rur::AssemblyBuilder& a)
{
    // These names and numbers repeat the enums in the header and must change together with them.
    a.Enum<RectTransform::Edge>("ZizavEngine", "RectTransform/Edge", {{"Left", 0}, {"Right", 1}, {"Top", 2}, {"Bottom", 3}});
    a.Enum<RectTransform::Axis>("ZizavEngine", "RectTransform/Axis", {{"Horizontal", 0}, {"Vertical", 1}});
    a.Reg<RectTransform>().Reg<RectTransform::ReapplyDrivenProperties>().Reg<RectOffset>();
}
}

namespace ZizavEngine::Events
{
ZIZAV_DEFINE_GENERIC((RectTransform::ReapplyDrivenProperties), "ZizavEngine", "RectTransform/ReapplyDrivenProperties")
}

DO2RUR_DEFINE(ZizavEngine::RectTransform, "ZizavEngine.CoreModule.dll", "ZizavEngine", "RectTransform")
