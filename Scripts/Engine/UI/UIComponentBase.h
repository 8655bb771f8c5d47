#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// The base of the canvas toolkit's components: the engine messages they react to, as virtual
// hooks that do nothing here, and the two state tests the toolkit asks of a component.
namespace ZizavEngine::EventSystems
{
class UIComponentBase : public NuboBehaviour
{
    DO2RUR_CLASS(UIComponentBase, NuboBehaviour)
public:
    virtual void Awake() {}
    DO2RUR_METHOD(Awake)
    virtual void OnEnable() {}
    DO2RUR_METHOD(OnEnable)
    virtual void Start() {}
    DO2RUR_METHOD(Start)
    virtual void OnDisable() {}
    DO2RUR_METHOD(OnDisable)
    virtual void OnDestroy() {}
    DO2RUR_METHOD(OnDestroy)
    // Enabled on an object active in the hierarchy.
    virtual bool IsActive() { return get_isActiveAndEnabled(); }
    DO2RUR_METHOD(IsActive)
    virtual void OnRectTransformDimensionsChange() {}
    DO2RUR_METHOD(OnRectTransformDimensionsChange)
    virtual void OnBeforeTransformParentChanged() {}
    DO2RUR_METHOD(OnBeforeTransformParentChanged)
    virtual void OnTransformParentChanged() {}
    DO2RUR_METHOD(OnTransformParentChanged)
    virtual void OnDidApplyAnimationProperties() {}
    DO2RUR_METHOD(OnDidApplyAnimationProperties)
    virtual void OnCanvasGroupChanged() {}
    DO2RUR_METHOD(OnCanvasGroupChanged)
    virtual void OnCanvasHierarchyChanged() {}
    DO2RUR_METHOD(OnCanvasHierarchyChanged)
    // The engine object is gone (the engine-object null test).
    virtual bool IsDestroyed() { return !ZizavEngine::Object::op_Implicit(this); }
    DO2RUR_METHOD(IsDestroyed)
    DO2RUR_END
};
}
