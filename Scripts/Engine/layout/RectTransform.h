#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Transform.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// ZizavEngine.RectTransform: the transform of user-interface objects, a rectangle placed in its
// parent's rectangle by two anchors, an anchored position of its pivot and a size delta.
namespace ZizavEngine
{
class RectTransform : public Transform
{
    DO2RUR_CLASS(RectTransform, Transform)
public:
    enum class Edge : std::int32_t
    {
        Left = 0,
        Right = 1,
        Top = 2,
        Bottom = 3,
    };
    enum class Axis : std::int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    using ReapplyDrivenProperties = Events::ZizavAction<RectTransform*>;

    Rect get_rect();
    DO2RUR_METHOD(get_rect)
    Vector2 get_anchorMin() { return Read<&RectTransform::INTERNAL_get_anchorMin>(); }
    DO2RUR_METHOD(get_anchorMin)
    void set_anchorMin(Vector2 value) { INTERNAL_set_anchorMin(&value); }
    DO2RUR_METHOD(set_anchorMin)
    Vector2 get_anchorMax() { return Read<&RectTransform::INTERNAL_get_anchorMax>(); }
    DO2RUR_METHOD(get_anchorMax)
    void set_anchorMax(Vector2 value) { INTERNAL_set_anchorMax(&value); }
    DO2RUR_METHOD(set_anchorMax)
    Vector2 get_anchoredPosition() { return Read<&RectTransform::INTERNAL_get_anchoredPosition>(); }
    DO2RUR_METHOD(get_anchoredPosition)
    void set_anchoredPosition(Vector2 value) { INTERNAL_set_anchoredPosition(&value); }
    DO2RUR_METHOD(set_anchoredPosition)
    Vector2 get_sizeDelta() { return Read<&RectTransform::INTERNAL_get_sizeDelta>(); }
    DO2RUR_METHOD(get_sizeDelta)
    void set_sizeDelta(Vector2 value) { INTERNAL_set_sizeDelta(&value); }
    DO2RUR_METHOD(set_sizeDelta)
    Vector2 get_pivot() { return Read<&RectTransform::INTERNAL_get_pivot>(); }
    DO2RUR_METHOD(get_pivot)
    void set_pivot(Vector2 value) { INTERNAL_set_pivot(&value); }
    DO2RUR_METHOD(set_pivot)

    void INTERNAL_get_rect(Rect* value);
    void INTERNAL_get_anchorMin(Vector2* value);
    void INTERNAL_set_anchorMin(Vector2* value);
    void INTERNAL_get_anchorMax(Vector2* value);
    void INTERNAL_set_anchorMax(Vector2* value);
    void INTERNAL_get_anchoredPosition(Vector2* value);
    void INTERNAL_set_anchoredPosition(Vector2* value);
    void INTERNAL_get_sizeDelta(Vector2* value);
    void INTERNAL_set_sizeDelta(Vector2* value);
    void INTERNAL_get_pivot(Vector2* value);
    void INTERNAL_set_pivot(Vector2* value);

    // Clockwise from the bottom left, in the rectangle's own space; a null or short array is
    // refused with an error in the log.
    void GetLocalCorners(plat::do2rur::Array<Vector3>* fourCornersArray);
    DO2RUR_METHOD(GetLocalCorners)
    // The same corners carried into world space by the transform's local-to-world matrix.
    void GetWorldCorners(plat::do2rur::Array<Vector3>* fourCornersArray);
    DO2RUR_METHOD(GetWorldCorners)
    // Anchors the rectangle to one edge of the parent, inset from it and of the size given.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    DO2RUR_METHOD(SetInsetAndSizeFromParentEdge)
    // Makes the rectangle the size along the axis, keeping its anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    DO2RUR_METHOD(SetSizeWithCurrentAnchors)

    static void add_reapplyDrivenProperties(ReapplyDrivenProperties* value);
    DO2RUR_METHOD(add_reapplyDrivenProperties)
    static void remove_reapplyDrivenProperties(ReapplyDrivenProperties* value);
    DO2RUR_METHOD(remove_reapplyDrivenProperties)
    // The engine asks scripts to apply again what they drive of the rect transform.
    static void SendReapplyDrivenProperties(RectTransform* driven);
    DO2RUR_METHOD(SendReapplyDrivenProperties)

    static ReapplyDrivenProperties* reapplyDrivenProperties;
    DO2RUR_END

private:
    Vector2 GetParentSize();
    template<void (RectTransform::*Getter)(Vector2*)>
    Vector2 Read()
    {
        Vector2 value {};
        (this->*Getter)(&value);
        return value;
    }
};

// Adds the rect transform and its types to the core module's registration list.
void RegisterRectTransformClasses(plat::do2rur::AssemblyBuilder& a);
}
