/*
 * Declares the style settings of a control and the class that chooses between them. The look
 * depends on three flags, for pointer inside, pointer down and selected, and on whether the
 * control is active and interactable. Virtual methods for the transition, the reset, the neighbour
 * search and the selection let a derived control change one part and keep the rest of the event
 * flow. Settings are serialised, while the flags and the resolved state are run-time only and are
 * rebuilt from events.
 */
#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/UI/Events/EventReceivers.h"
#include "Scripts/Engine/UI/controls/Navigation.h"
#include "Scripts/Engine/UI/controls/TransitionSettings.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/UI/UIComponentBase.h"

namespace ZizavEngine
{
class RectTransform;
class Sprite;
}

// The base of every interactable canvas control: its interactable state, the four visual states
// it decides from pointer and selection events and shows by tint, sprite or animator trigger, and
// the directional move of the event system's selection between controls.
namespace ZizavEngine::UI
{
class Graphic;
class Image;

// A serialised m_Transition holds these numbers, so changing one would alter the style of controls
// that are already saved.
enum class SelectableTransition : std::int32_t
{
    // Matches no branch in ApplyStateTransition, so the state still changes but nothing is shown
    // for it.
    None = 0,
    ColorTint = 1,
    // Takes effect only when the target graphic is an Image.
    SpriteSwap = 2,
    Animation = 3,
};

// The numeric order is not a priority. RecomputeSelectionState tests Pressed first, then
// Highlighted, and falls back to Normal.
enum class SelectionState : std::int32_t
{
    Normal = 0,
    // Covers selection as well as hovering, so a control reached by directional moves looks the
    // same as one under the pointer.
    Highlighted = 1,
    // Needs the pointer both down and inside; dragging out with the button held ends it.
    Pressed = 2,
    // Used for display while the control is active but not interactable. RecomputeSelectionState
    // does not store it, so get_currentSelectionState can still give Highlighted for a control
    // that looks disabled.
    Disabled = 3,
};

// Normal has no sprite of its own because returning to it removes the override from the image.
struct SpriteState
{
    DO2RUR_STRUCT(SpriteState)
    Sprite* get_highlightedSprite() const { return m_HighlightedSprite; }
    DO2RUR_METHOD(get_highlightedSprite)
    Sprite* get_pressedSprite() const { return m_PressedSprite; }
    DO2RUR_METHOD(get_pressedSprite)
    Sprite* get_disabledSprite() const { return m_DisabledSprite; }
    DO2RUR_METHOD(get_disabledSprite)
    // Each sprite by the engine-object comparison.
    bool Equals(const SpriteState& other) const;

    // A sprite left null is passed on as a null override, so that state looks like Normal.
    DO2RUR_FIELD(Private, Sprite*, m_HighlightedSprite)
    DO2RUR_FIELD(Private, Sprite*, m_PressedSprite)
    DO2RUR_FIELD(Private, Sprite*, m_DisabledSprite)
    DO2RUR_END
};

// The three flags are inputs and m_CurrentSelectionState is derived from them, so code that sets a
// flag directly must call RefreshState before the change can show. A control belongs to the shared
// list from OnEnable to OnDisable, and only in that time can the directional search of other
// controls find it.
class Selectable : public EventSystems::UIComponentBase,
                   public EventSystems::IMoveReceiver,
                   public EventSystems::IPointerDownReceiver,
                   public EventSystems::IPointerUpReceiver,
                   public EventSystems::IPointerEnterReceiver,
                   public EventSystems::IPointerExitReceiver,
                   public EventSystems::ISelectReceiver,
                   public EventSystems::IDeselectReceiver
{
    DO2RUR_CLASS(Selectable, EventSystems::UIComponentBase)
public:
    using SelectableList = System::Collections::Generic::List<System::Object*>;

    // Creates the trigger settings and the canvas group buffer that later calls depend on, so it
    // has to run before them.
    void Ctor();
    DO2RUR_METHOD(Ctor)

    static SelectableList* get_allSelectables();
    DO2RUR_METHOD(get_allSelectables)
    Navigation get_navigation() { return m_Navigation; }
    DO2RUR_METHOD(get_navigation)
    void set_navigation(Navigation value);
    DO2RUR_METHOD(set_navigation)
    SelectableTransition get_transition() { return m_Transition; }
    DO2RUR_METHOD(get_transition)
    void set_transition(SelectableTransition value);
    DO2RUR_METHOD(set_transition)
    TransitionColors get_colors() { return m_TransitionColors; }
    DO2RUR_METHOD(get_colors)
    void set_colors(TransitionColors value);
    DO2RUR_METHOD(set_colors)
    SpriteState get_spriteState() { return m_SpriteState; }
    DO2RUR_METHOD(get_spriteState)
    void set_spriteState(SpriteState value);
    DO2RUR_METHOD(set_spriteState)
    TransitionTriggers* get_animationTriggers() { return m_TransitionTriggers; }
    DO2RUR_METHOD(get_animationTriggers)
    void set_animationTriggers(TransitionTriggers* value);
    DO2RUR_METHOD(set_animationTriggers)
    Graphic* get_targetGraphic() { return m_TargetGraphic; }
    DO2RUR_METHOD(get_targetGraphic)
    void set_targetGraphic(Graphic* value);
    DO2RUR_METHOD(set_targetGraphic)
    bool get_interactable() { return m_Interactable; }
    DO2RUR_METHOD(get_interactable)
    void set_interactable(bool value);
    DO2RUR_METHOD(set_interactable)
    Image* get_image();
    DO2RUR_METHOD(get_image)
    void set_image(Image* value);
    DO2RUR_METHOD(set_image)
    Animator* get_animator();
    DO2RUR_METHOD(get_animator)
    bool get_isPointerInside() { return isPointerInside; }
    DO2RUR_METHOD(get_isPointerInside)
    void set_isPointerInside(bool value) { isPointerInside = value; }
    DO2RUR_METHOD(set_isPointerInside)
    bool get_isPointerDown() { return isPointerDown; }
    DO2RUR_METHOD(get_isPointerDown)
    void set_isPointerDown(bool value) { isPointerDown = value; }
    DO2RUR_METHOD(set_isPointerDown)
    bool get_isSelected() { return isSelected; }
    DO2RUR_METHOD(get_isSelected)
    void set_isSelected(bool value) { isSelected = value; }
    DO2RUR_METHOD(set_isSelected)
    SelectionState get_currentSelectionState() { return m_CurrentSelectionState; }
    DO2RUR_METHOD(get_currentSelectionState)

    virtual bool IsInteractable() { return m_GroupsAllowInteraction && m_Interactable; }
    // The test above needs both the control's own switch and its canvas groups to agree. It is
    // virtual, so a derived control can add a condition that the state logic and the neighbour
    // search will respect.
    DO2RUR_METHOD(IsInteractable)
    bool IsPressed() { return IsActive() && isPointerInside && isPointerDown; }
    // IsPressed is overloaded, so the member type is spelled out to pick one; the bare name would
    // be ambiguous.
    DO2RUR_METHOD_AS(IsPressed, bool (Selectable::*)())
    // Obsolete: "Is Pressed no longer requires eventData".
    bool IsPressed(EventSystems::BaseEventInfo*) { return IsPressed(); }
    DO2RUR_METHOD_AS(IsPressed, bool (Selectable::*)(EventSystems::BaseEventInfo*))
    bool IsHighlighted(EventSystems::BaseEventInfo* eventInfo);
    DO2RUR_METHOD(IsHighlighted)
    void RecomputeSelectionState(EventSystems::BaseEventInfo* eventInfo);
    DO2RUR_METHOD(RecomputeSelectionState)
    void RefreshState(EventSystems::BaseEventInfo* eventInfo);
    DO2RUR_METHOD(RefreshState)
    void ApplyCurrentState(bool instant);
    DO2RUR_METHOD(ApplyCurrentState)
    void OnPropertyChanged() { ApplyCurrentState(false); }
    DO2RUR_METHOD(OnPropertyChanged)
    virtual void ResetStateImmediately();
    DO2RUR_METHOD(ResetStateImmediately)
    virtual void ApplyStateTransition(SelectionState state, bool instant);
    DO2RUR_METHOD(ApplyStateTransition)
    void TweenToColor(Color targetColor, bool instant);
    DO2RUR_METHOD(TweenToColor)
    void SwapSprite(Sprite* newSprite);
    DO2RUR_METHOD(SwapSprite)
    void FireAnimationTrigger(System::String* triggerName);
    DO2RUR_METHOD(FireAnimationTrigger)

    Selectable* FindSelectableInDirection(Vector3 dir);
    DO2RUR_METHOD(FindSelectableInDirection)
    virtual Selectable* FindSelectableOnLeft();
    DO2RUR_METHOD(FindSelectableOnLeft)
    virtual Selectable* FindSelectableOnRight();
    DO2RUR_METHOD(FindSelectableOnRight)
    virtual Selectable* FindSelectableOnUp();
    DO2RUR_METHOD(FindSelectableOnUp)
    virtual Selectable* FindSelectableOnDown();
    DO2RUR_METHOD(FindSelectableOnDown)
    // The point of the rect's edge in the direction, in its local space.
    static Vector3 EdgePointInDirection(RectTransform* rect, Vector2 dir);
    DO2RUR_METHOD(EdgePointInDirection)
    void MoveSelectionTo(EventSystems::AxisEventInfo* eventInfo, Selectable* selectable);
    DO2RUR_METHOD(MoveSelectionTo)
    virtual void Select();
    DO2RUR_METHOD(Select)

    void OnMove(EventSystems::AxisEventInfo* eventInfo) override;
    // Acts on the left button alone, as OnPointerUp does, so other buttons change neither the
    // selection nor the pressed state.
    void OnPointerDown(EventSystems::PointerEventInfo* eventInfo) override;
    void OnPointerUp(EventSystems::PointerEventInfo* eventInfo) override;
    void OnPointerEnter(EventSystems::PointerEventInfo* eventInfo) override;
    void OnPointerExit(EventSystems::PointerEventInfo* eventInfo) override;
    // Records the selection even while the control is not interactable; only the visible change is
    // held back.
    void OnSelect(EventSystems::BaseEventInfo* eventInfo) override;
    void OnDeselect(EventSystems::BaseEventInfo* eventInfo) override;

    void Awake() override;
    // A derived class that overrides OnEnable or OnDisable must call these versions, or the
    // control will not join or leave the shared list and its look will not be set or reset.
    void OnEnable() override;
    void OnDisable() override;
    // Interaction permission is cached here and not looked up on each query, so IsInteractable is
    // only as current as the last of these calls.
    void OnCanvasGroupChanged() override;
    // An animation writes the fields directly and bypasses the setters, so the look is reapplied
    // here.
    void OnDidApplyAnimationProperties() override { OnPropertyChanged(); }

    // The fields down to m_TargetGraphic are saved with the control; those marked NotSerialized
    // start from Ctor or from later events.
    DO2RUR_FIELD(Private, Navigation, m_Navigation)
    DO2RUR_FIELD(Private, SelectableTransition, m_Transition)
    DO2RUR_FIELD(Private, TransitionColors, m_TransitionColors)
    DO2RUR_FIELD(Private, SpriteState, m_SpriteState)
    DO2RUR_FIELD(Private, TransitionTriggers*, m_TransitionTriggers)
    DO2RUR_FIELD(Private, bool, m_Interactable)
    DO2RUR_FIELD(Private, Graphic*, m_TargetGraphic)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_GroupsAllowInteraction)
    DO2RUR_FIELD(Private | NotSerialized, SelectionState, m_CurrentSelectionState)
    DO2RUR_FIELD(Private | NotSerialized, bool, isPointerInside)
    DO2RUR_FIELD(Private | NotSerialized, bool, isPointerDown)
    DO2RUR_FIELD(Private | NotSerialized, bool, isSelected)
    DO2RUR_FIELD(Private | NotSerialized, System::Collections::Generic::List<System::Object*>*, m_CanvasGroupCache)
    DO2RUR_END

    static SelectableList* s_AllSelectables;
};
}
