/*
 * Keeps a control's look in step with input and moves the selection between controls. Pointer and
 * selection handlers set flags, RefreshState derives a state from those flags, and
 * ApplyStateTransition shows it as a tint, a sprite or an animator trigger. A changed setting or
 * canvas group reapplies the state through OnPropertyChanged. Enabled controls share one static
 * list, which the directional search scans for the best neighbour, so adding on enable and
 * removing on disable must stay paired.
 */
#include "Scripts/Engine/UI/controls/Selectable.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/controls/ControlHelpers.h"
#include <cmath>
#include <limits>

#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/UI/Events/EventRecords.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/Events/ListEdit.h"
#include "Scripts/Engine/UI/Graphic.h"
#include "Scripts/Engine/UI/Image.h"
#include "Scripts/Engine/UI/PropertySetter.h"
#include "Scripts/Engine/modules/UIModule.h"

namespace ZizavEngine::UI
{
using Controls::Alive;
using Controls::kDrivenAnchors;
using Controls::On;
// Null until get_allSelectables first runs, so reach the list through that getter and not through
// this field.
Selectable::SelectableList* Selectable::s_AllSelectables = nullptr;

namespace
{
bool SameObject(ZizavEngine::Object* a, ZizavEngine::Object* b)
{
    return ZizavEngine::Object::CompareEngineObjects(a, b);
}

// A length of 1e-5 or less gives the zero vector rather than a division by almost nothing.
// FindSelectableInDirection then returns null, because no candidate has a positive dot product.
Vector3 Normalized(Vector3 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= 1e-5f)
        return Vector3 {0, 0, 0};
    return Vector3 {v.x / length, v.y / length, v.z / length};
}

// Alpha is scaled along with the colour: (0.5, 0.5, 0.5, 0.5) with a factor of 2 becomes (1, 1, 1,
// 1). Nothing is clamped here.
Color Scaled(Color c, float f)
{
    return Color {c.r * f, c.g * f, c.b * f, c.a * f};
}

// The mode is read as bits: 1 permits left and right, 2 permits up and down, and 3 permits both.
// The finders test for Explicit before they ask.
bool AllowsHorizontal(NavigationMode mode)
{
    return (static_cast<std::int32_t>(mode) & 1) != 0;
}

bool AllowsVertical(NavigationMode mode)
{
    return (static_cast<std::int32_t>(mode) & 2) != 0;
}
}

bool SpriteState::Equals(const SpriteState& other) const
{
    return SameObject(m_HighlightedSprite, other.m_HighlightedSprite) && SameObject(m_PressedSprite, other.m_PressedSprite) && SameObject(m_DisabledSprite, other.m_DisabledSprite);
}

Navigation Navigation::Default()
{
    Navigation navigation {};
    navigation.m_Mode = NavigationMode::Automatic;
    return navigation;
}

bool Navigation::Equals(const Navigation& other) const
{
    return m_Mode == other.m_Mode && SameObject(m_SelectOnUp, other.m_SelectOnUp) && SameObject(m_SelectOnDown, other.m_SelectOnDown) &&
           SameObject(m_SelectOnLeft, other.m_SelectOnLeft) && SameObject(m_SelectOnRight, other.m_SelectOnRight);
}

// m_GroupsAllowInteraction must start true: OnCanvasGroupChanged reports only a difference from
// it, and a control under no canvas group has to be usable.
void Selectable::Ctor()
{
    m_Navigation = Navigation::Default();
    m_Transition = SelectableTransition::ColorTint;
    m_TransitionColors = TransitionColors::get_defaultColors();
    m_TransitionTriggers = plat::do2rur::New<TransitionTriggers>();
    m_Interactable = true;
    m_GroupsAllowInteraction = true;
    m_CanvasGroupCache = plat::do2rur::New<System::Collections::Generic::List<System::Object*>>();
}

Selectable::SelectableList* Selectable::get_allSelectables()
{
    if (s_AllSelectables == nullptr)
        s_AllSelectables = plat::do2rur::New<SelectableList>();
    return s_AllSelectables;
}

// The look is reapplied only when PropertySetter reports a change, so assigning an equal value
// starts no new transition. The setters that follow use the same pattern.
void Selectable::set_navigation(Navigation value)
{
    if (PropertySetter::SetStruct(m_Navigation, value))
        OnPropertyChanged();
}

void Selectable::set_transition(SelectableTransition value)
{
    if (PropertySetter::SetStruct(m_Transition, value))
        OnPropertyChanged();
}

void Selectable::set_colors(TransitionColors value)
{
    if (PropertySetter::SetStruct(m_TransitionColors, value))
        OnPropertyChanged();
}

void Selectable::set_spriteState(SpriteState value)
{
    if (PropertySetter::SetStruct(m_SpriteState, value))
        OnPropertyChanged();
}

void Selectable::set_animationTriggers(TransitionTriggers* value)
{
    if (PropertySetter::SetClass(m_TransitionTriggers, value))
        OnPropertyChanged();
}

void Selectable::set_targetGraphic(Graphic* value)
{
    if (PropertySetter::SetClass(m_TargetGraphic, value))
        OnPropertyChanged();
}

// While the control is not interactable, handlers still update the flags but RefreshState leaves
// the stored state alone. Switching back on therefore recomputes that state first, and
// OnPropertyChanged then shows it.
void Selectable::set_interactable(bool value)
{
    if (!PropertySetter::SetStruct(m_Interactable, value))
        return;
    // Gives up the selection if this object holds it, so that later moves do not start from a
    // control that cannot respond. A selection held by another object is left as it is.
    if (!m_Interactable)
    {
        EventSystems::EventSystem* current = EventSystems::EventSystem::get_current();
        if (Alive(current) && SameObject(current->get_currentSelection(), get_gameObject()))
            current->SetSelection(nullptr);
    }
    else
        RecomputeSelectionState(nullptr);
    OnPropertyChanged();
}

Image* Selectable::get_image()
{
    // A target graphic of another type gives null, which SwapSprite takes as nothing to swap.
    return plat::do2rur::As<Image>(m_TargetGraphic);
}

void Selectable::set_image(Image* value)
{
    m_TargetGraphic = value;
}

Animator* Selectable::get_animator()
{
    return GetComponent<Animator>();
}

// Pressed takes precedence, so a pressed control is not also highlighted. Being selected is enough
// by itself; otherwise the pointer flags decide.
bool Selectable::IsHighlighted(EventSystems::BaseEventInfo* eventInfo)
{
    if (!IsActive() || IsPressed())
        return false;
    bool highlighted = isSelected;
    if (auto* pointer = plat::do2rur::As<EventSystems::PointerEventInfo>(eventInfo))
    {
        GameObject* press = pointer->get_pressTarget();
        GameObject* self = get_gameObject();
        // Three pointer cases count: a press that began here and was dragged out with the button
        // still down, a pointer inside after release while the record still names this object, and
        // a plain hover with nothing pressed. Hovering during a press that began on another object
        // adds no highlight.
        highlighted |= (isPointerDown && !isPointerInside && SameObject(press, self)) || (!isPointerDown && isPointerInside && SameObject(press, self)) ||
                       (!isPointerDown && isPointerInside && press == nullptr);
    }
    else
        highlighted |= isPointerInside;
    return highlighted;
}

// An inactive control fails both tests and ends as Normal. Disabled is not chosen here;
// ApplyCurrentState lays it over the result.
void Selectable::RecomputeSelectionState(EventSystems::BaseEventInfo* eventInfo)
{
    if (IsPressed())
        m_CurrentSelectionState = SelectionState::Pressed;
    else if (IsHighlighted(eventInfo))
        m_CurrentSelectionState = SelectionState::Highlighted;
    else
        m_CurrentSelectionState = SelectionState::Normal;
}

// Callers change their flag before calling this, because the state is derived from the flags as
// they stand on entry.
void Selectable::RefreshState(EventSystems::BaseEventInfo* eventInfo)
{
    if (!IsActive() || !IsInteractable())
        return;
    RecomputeSelectionState(eventInfo);
    ApplyCurrentState(false);
}

// Disabled replaces the state in a local only, so the stored one survives. A Highlighted control
// blocked by a canvas group shows Disabled, then Highlighted again once the group permits
// interaction.
void Selectable::ApplyCurrentState(bool instant)
{
    SelectionState state = m_CurrentSelectionState;
    if (IsActive() && !IsInteractable())
        state = SelectionState::Disabled;
    ApplyStateTransition(state, instant);
}

// Collects the tint, sprite and trigger for the state, then m_Transition decides which one is
// used. The trigger settings are read in tint and sprite modes too, so that object must exist
// whatever the transition.
void Selectable::ApplyStateTransition(SelectionState state, bool instant)
{
    Color tint {0, 0, 0, 1};
    Sprite* sprite = nullptr;
    System::String* trigger = System::String::New("");
    TransitionTriggers* triggers = plat::do2rur::Ref<TransitionTriggers>(m_TransitionTriggers).Get();
    switch (state)
    {
    // Normal leaves sprite null, so a swap back to it clears the override set by another state.
    case SelectionState::Normal:
        tint = m_TransitionColors.get_normalColor();
        trigger = triggers->get_normalTrigger();
        break;
    case SelectionState::Highlighted:
        tint = m_TransitionColors.get_highlightedColor();
        sprite = m_SpriteState.m_HighlightedSprite;
        trigger = triggers->get_highlightedTrigger();
        break;
    case SelectionState::Pressed:
        tint = m_TransitionColors.get_pressedColor();
        sprite = m_SpriteState.m_PressedSprite;
        trigger = triggers->get_pressedTrigger();
        break;
    case SelectionState::Disabled:
        tint = m_TransitionColors.get_disabledColor();
        sprite = m_SpriteState.m_DisabledSprite;
        trigger = triggers->get_disabledTrigger();
        break;
    }
    // Setters may run on an inactive object. Nothing is shown then, and OnEnable applies the state
    // when the object comes back.
    if (!plat::do2rur::Ref<GameObject>(get_gameObject())->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
    case SelectableTransition::ColorTint:
        TweenToColor(Scaled(tint, m_TransitionColors.get_colorMultiplier()), instant);
        break;
    case SelectableTransition::SpriteSwap:
        SwapSprite(sprite);
        break;
    case SelectableTransition::Animation:
        FireAnimationTrigger(trigger);
        break;
    default:
        break;
    }
}

void Selectable::TweenToColor(Color targetColor, bool instant)
{
    if (!Alive(m_TargetGraphic))
        return;
    m_TargetGraphic->FadeColor(targetColor, instant ? 0.0f : m_TransitionColors.get_fadeDuration(), true, true);
}

void Selectable::SwapSprite(Sprite* newSprite)
{
    if (Image* image = get_image())
        image->set_overrideSprite(newSprite);
}

// The trigger is dropped, not queued, when the animator is not alive, not enabled or has no bound
// playables, or when the name is null or empty.
void Selectable::FireAnimationTrigger(System::String* triggerName)
{
    if (m_Transition != SelectableTransition::Animation)
        return;
    Animator* animator = get_animator();
    if (!Alive(animator) || !animator->get_isActiveAndEnabled() || !animator->get_hasBoundPlayables() || triggerName == nullptr || triggerName->length == 0)
        return;
    TransitionTriggers* triggers = plat::do2rur::Ref<TransitionTriggers>(m_TransitionTriggers).Get();
    // An animator trigger stays set until a transition consumes it. Without clearing all four, a
    // quick change from Highlighted to Pressed could leave the older trigger to fire later.
    animator->ResetTrigger(triggers->get_normalTrigger());
    animator->ResetTrigger(triggers->get_pressedTrigger());
    animator->ResetTrigger(triggers->get_highlightedTrigger());
    animator->ResetTrigger(triggers->get_disabledTrigger());
    animator->SetTrigger(triggerName);
}

// Puts back the neutral look without deriving a state: a white tint, no sprite override, or the
// normal trigger. The flags are cleared so that a control enabled again does not begin as pressed
// or hovered; m_CurrentSelectionState is left for OnEnable to set.
void Selectable::ResetStateImmediately()
{
    System::String* normal = plat::do2rur::Ref<TransitionTriggers>(m_TransitionTriggers)->get_normalTrigger();
    isPointerInside = isPointerDown = isSelected = false;
    switch (m_Transition)
    {
    case SelectableTransition::ColorTint:
        TweenToColor(Color {1, 1, 1, 1}, true);
        break;
    case SelectableTransition::SpriteSwap:
        SwapSprite(nullptr);
        break;
    case SelectableTransition::Animation:
        FireAnimationTrigger(normal);
        break;
    default:
        break;
    }
}

// Walks from this object up to the root and works out whether the canvas groups on the way permit
// interaction. IsInteractable combines the result with the control's own switch.
void Selectable::OnCanvasGroupChanged()
{
    bool groupAllowInteraction = true;
    for (Transform* t = get_transform(); t != nullptr; t = t->get_parent())
    {
        // One buffer serves every level, so groups found on the level below must be removed first.
        m_CanvasGroupCache->Clear();
        plat::do2rur::Ref<GameObject>(t->get_gameObject())->GetComponentsInternal(SystemTypeOfClass(CanvasGroup::StaticClass()), false, false, true, false, m_CanvasGroupCache);
        bool shouldBreak = false;
        for (std::int32_t i = 0; i < m_CanvasGroupCache->Count(); ++i)
        {
            auto* group = static_cast<CanvasGroup*>((*m_CanvasGroupCache)[i]);
            // One blocking group settles the answer, so no ancestor needs to be read.
            if (!group->get_interactable())
            {
                groupAllowInteraction = false;
                shouldBreak = true;
            }
            // Such a group ends the walk after this object, so a blocking group further up has no
            // effect on the control.
            if (group->get_ignoreParentGroups())
                shouldBreak = true;
        }
        if (shouldBreak)
            break;
    }
    if (groupAllowInteraction != m_GroupsAllowInteraction)
    {
        m_GroupsAllowInteraction = groupAllowInteraction;
        OnPropertyChanged();
    }
}

// The direction is scaled until its larger component is 1, which puts the point on the border
// rather than inside. For a rect starting at (-50, -20) and sized 100 by 40, (0.5, 0.25) becomes
// (1, 0.5) and gives (50, 10). A zero direction gives the centre.
Vector3 Selectable::EdgePointInDirection(RectTransform* rect, Vector2 dir)
{
    if (rect == nullptr)
        return Vector3 {0, 0, 0};
    if (dir.x != 0 || dir.y != 0)
    {
        const float larger = std::max(std::abs(dir.x), std::abs(dir.y));
        dir = Vector2 {dir.x / larger, dir.y / larger};
    }
    const Rect r = rect->get_rect();
    return Vector3 {r.m_XMin + r.m_Width * 0.5f + r.m_Width * dir.x * 0.5f, r.m_YMin + r.m_Height * 0.5f + r.m_Height * dir.y * 0.5f, 0};
}

// Takes a world-space direction and returns the best-scoring enabled control ahead, or null if
// there is none. The cost grows with the number of enabled controls.
Selectable* Selectable::FindSelectableInDirection(Vector3 dir)
{
    dir = Normalized(dir);
    Transform* own = get_transform();
    const Vector3 localDir = own->InverseTransformDirection(dir);
    // Distances start at this control's edge, found in local space and then taken to world space,
    // while candidates are measured to their centres.
    const Vector3 pos = own->TransformPoint(EdgePointInDirection(plat::do2rur::As<RectTransform>(own), Vector2 {localDir.x, localDir.y}));
    float maxScore = -std::numeric_limits<float>::infinity();
    Selectable* bestPick = nullptr;
    SelectableList* all = get_allSelectables();
    for (std::int32_t i = 0; i < all->Count(); ++i)
    {
        // The cast relies on the list holding nothing but Selectable objects, which OnEnable adds.
        auto* sel = static_cast<Selectable*>((*all)[i]);
        if (sel == this || !Alive(sel))
            continue;
        if (!sel->IsInteractable() || sel->m_Navigation.get_mode() == NavigationMode::None)
            continue;
        Transform* t = sel->get_transform();
        Vector3 centre {0, 0, 0};
        if (auto* rect = plat::do2rur::As<RectTransform>(t))
        {
            const Rect r = rect->get_rect();
            centre = Vector3 {r.m_XMin + r.m_Width * 0.5f, r.m_YMin + r.m_Height * 0.5f, 0};
        }
        const Vector3 world = t->TransformPoint(centre);
        const Vector3 v {world.x - pos.x, world.y - pos.y, world.z - pos.z};
        const float dot = dir.x * v.x + dir.y * v.y + dir.z * v.z;
        // Drops candidates behind or exactly sideways, and also one at zero distance, whose score
        // would be 0 / 0.
        if (dot <= 0)
            continue;
        // This equals the cosine of the angle divided by the distance, so near and well-aligned
        // controls win. One straight ahead at 100 scores 100 / 10000 = 0.01 and beats one at (60,
        // 60), with 60 / 7200 = 0.0083. On a tie the earlier list entry stays.
        const float score = dot / (v.x * v.x + v.y * v.y + v.z * v.z);
        if (score > maxScore)
        {
            maxScore = score;
            bestPick = sel;
        }
    }
    return bestPick;
}

// In Explicit mode the assigned target is returned even when null, with no search as a fallback.
// Otherwise left is the control's own left, so a rotated control searches along its rotated axis.
// The other three finders work alike.
Selectable* Selectable::FindSelectableOnLeft()
{
    if (m_Navigation.get_mode() == NavigationMode::Explicit)
        return m_Navigation.get_selectOnLeft();
    if (AllowsHorizontal(m_Navigation.get_mode()))
        return FindSelectableInDirection(get_transform()->TransformDirection(Vector3 {-1, 0, 0}));
    return nullptr;
}

Selectable* Selectable::FindSelectableOnRight()
{
    if (m_Navigation.get_mode() == NavigationMode::Explicit)
        return m_Navigation.get_selectOnRight();
    if (AllowsHorizontal(m_Navigation.get_mode()))
        return FindSelectableInDirection(get_transform()->TransformDirection(Vector3 {1, 0, 0}));
    return nullptr;
}

Selectable* Selectable::FindSelectableOnUp()
{
    if (m_Navigation.get_mode() == NavigationMode::Explicit)
        return m_Navigation.get_selectOnUp();
    if (AllowsVertical(m_Navigation.get_mode()))
        return FindSelectableInDirection(get_transform()->TransformDirection(Vector3 {0, 1, 0}));
    return nullptr;
}

Selectable* Selectable::FindSelectableOnDown()
{
    if (m_Navigation.get_mode() == NavigationMode::Explicit)
        return m_Navigation.get_selectOnDown();
    if (AllowsVertical(m_Navigation.get_mode()))
        return FindSelectableInDirection(get_transform()->TransformDirection(Vector3 {0, -1, 0}));
    return nullptr;
}

// Null is the ordinary answer when there is no neighbour, and the selection then stays where it
// is.
void Selectable::MoveSelectionTo(EventSystems::AxisEventInfo* eventInfo, Selectable* selectable)
{
    // An explicit target may have been destroyed since it was set.
    if (!Alive(selectable) || !selectable->IsActive())
        return;
    plat::do2rur::Ref<EventSystems::AxisEventInfo>(eventInfo)->set_selectedObject(selectable->get_gameObject());
}

void Selectable::OnMove(EventSystems::AxisEventInfo* eventInfo)
{
    switch (eventInfo->get_moveDirection())
    {
    case EventSystems::MoveDirection::Left:
        MoveSelectionTo(eventInfo, FindSelectableOnLeft());
        break;
    case EventSystems::MoveDirection::Up:
        MoveSelectionTo(eventInfo, FindSelectableOnUp());
        break;
    case EventSystems::MoveDirection::Right:
        MoveSelectionTo(eventInfo, FindSelectableOnRight());
        break;
    case EventSystems::MoveDirection::Down:
        MoveSelectionTo(eventInfo, FindSelectableOnDown());
        break;
    default:
        break;
    }
}

void Selectable::OnPointerDown(EventSystems::PointerEventInfo* eventInfo)
{
    if (eventInfo->button != EventSystems::PointerButton::Left)
        return;
    EventSystems::EventSystem* current = EventSystems::EventSystem::get_current();
    if (IsInteractable() && m_Navigation.get_mode() != NavigationMode::None && Alive(current))
        current->SetSelection(get_gameObject(), eventInfo);
    // Set even when the control cannot be interacted with, and before RefreshState, which reads it
    // through IsPressed.
    isPointerDown = true;
    RefreshState(eventInfo);
}

void Selectable::OnPointerUp(EventSystems::PointerEventInfo* eventInfo)
{
    if (eventInfo->button != EventSystems::PointerButton::Left)
        return;
    isPointerDown = false;
    RefreshState(eventInfo);
}

void Selectable::OnPointerEnter(EventSystems::PointerEventInfo* eventInfo)
{
    isPointerInside = true;
    RefreshState(eventInfo);
}

void Selectable::OnPointerExit(EventSystems::PointerEventInfo* eventInfo)
{
    // isPointerDown is kept, so dragging out with the button held turns Pressed into Highlighted,
    // and dragging back in restores Pressed.
    isPointerInside = false;
    RefreshState(eventInfo);
}

void Selectable::OnSelect(EventSystems::BaseEventInfo* eventInfo)
{
    isSelected = true;
    RefreshState(eventInfo);
}

void Selectable::OnDeselect(EventSystems::BaseEventInfo* eventInfo)
{
    isSelected = false;
    RefreshState(eventInfo);
}

void Selectable::Select()
{
    EventSystems::EventSystem* current = EventSystems::EventSystem::get_current();
    // A handler that runs during a selection change must not start a nested one, so the request is
    // dropped.
    if (!Alive(current) || current->get_isChangingSelection())
        return;
    current->SetSelection(get_gameObject());
}

// Only an unset graphic is filled in from this object; an assigned one is kept.
void Selectable::Awake()
{
    if (m_TargetGraphic == nullptr)
        m_TargetGraphic = GetComponent<Graphic>();
}

// Joins the shared list before showing a state, and applies the look at once so that no fade plays
// on appearing.
void Selectable::OnEnable()
{
    UIComponentBase::OnEnable();
    get_allSelectables()->Add(this);
    m_CurrentSelectionState = isSelected ? SelectionState::Highlighted : SelectionState::Normal;
    ApplyCurrentState(true);
}

void Selectable::OnDisable()
{
    SelectableList* all = get_allSelectables();
    // Removes the single entry that OnEnable added; a control that is not in the list is passed
    // over.
    if (const std::int32_t at = EventSystems::ListIndexOf<System::Object*>(all, this); at >= 0)
        EventSystems::ListRemoveAt(all, at);
    ResetStateImmediately();
    UIComponentBase::OnDisable();
}
}
