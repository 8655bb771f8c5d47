#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/PartBehaviourBase.h"

// The scenes' housekeeping pieces: an editor box, objects that remove themselves once their
// sound is over or once their references are all set, one that switches itself off, a panel
// with shown and hidden events that closes on the back code, one that hides an object as an
// animation ends, and a part a contraption holds once.
namespace Cobblecart
{
class GizmoBox : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GizmoBox, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, highlight)

    void OnDrawGizmos();
    DO2RUR_METHOD(OnDrawGizmos)
    DO2RUR_END
};

class DestroyWhenSilent : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(DestroyWhenSilent, ZizavEngine::NuboBehaviour)
public:
    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END
};

class DestroyWhenAllSet : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(DestroyWhenAllSet, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Object*>*, references)

    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END
};

// Hides its target as the clip of its animation state (or its animation's default clip) ends,
// through an event it adds at the clip's end.
class HideOnAnimationEnd : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(HideOnAnimationEnd, ZizavEngine::NuboBehaviour)
public:
    static constexpr const char* HideTargetMethodName = "HideTarget";
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, target)
    DO2RUR_FIELD(Public, System::String*, stateName)

    void Start();
    DO2RUR_METHOD(Start)
    void HideTarget();
    DO2RUR_METHOD(HideTarget)
    DO2RUR_END
};

class DeactivateSelf : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(DeactivateSelf, ZizavEngine::NuboBehaviour)
public:
    void Deactivate() { get_gameObject()->SetActive(false); }
    DO2RUR_METHOD(Deactivate)
    DO2RUR_END
};

class SimplePanel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SimplePanel, ZizavEngine::NuboBehaviour)
public:
    using ShownHandler = ZizavEngine::Events::ZizavAction<>;
    using HiddenHandler = ZizavEngine::Events::ZizavAction<>;

    // Each panel's own: a listener hears the panel it subscribed to, not every panel.
    DO2RUR_FIELD(Private, ShownHandler*, Shown)
    DO2RUR_FIELD(Private, HiddenHandler*, Hidden)

    void add_Shown(ShownHandler* handler) { ZizavEngine::Events::CombineInto(Shown, handler); }
    void remove_Shown(ShownHandler* handler) { ZizavEngine::Events::RemoveFrom(Shown, handler); }
    void add_Hidden(HiddenHandler* handler) { ZizavEngine::Events::CombineInto(Hidden, handler); }
    void remove_Hidden(HiddenHandler* handler) { ZizavEngine::Events::RemoveFrom(Hidden, handler); }

    void Show();
    DO2RUR_METHOD(Show)
    void Hide();
    DO2RUR_METHOD(Hide)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    // The back code (27) closes the panel.
    void OnInputCode(std::int32_t code);
    DO2RUR_END

private:
    static void OnInputEvent(System::Object* target, const KeyPressedEvent& event);
};

// One preview of an exclusive part: the object that shows the part's look.
class ExclusivePartPreview : public System::Object
{
    DO2RUR_CLASS(ExclusivePartPreview, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, visual)
    DO2RUR_END
};

class ExclusivePart : public PartBehaviourBase
{
    DO2RUR_CLASS(ExclusivePart, PartBehaviourBase)
public:
    DO2RUR_FIELD(Public, std::int32_t, partType)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ExclusivePartPreview*>*, previews)

    // False once the contraption holds a part of this type.
    bool CanBeAdded();
    DO2RUR_METHOD(CanBeAdded)
    bool GetQueryFlag() override { return false; }
    // The first preview shows the drawn object of the part type's prefab.
    void LinkPreviewVisual();
    DO2RUR_METHOD(LinkPreviewVisual)
    DO2RUR_END
};
}
