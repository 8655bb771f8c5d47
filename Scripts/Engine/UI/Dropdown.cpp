/*
 * Implements a drop-down's caption, its options and the pop-up list copied from a template object.
 * A click or submit calls Show, which checks the template, copies it, makes an item per option,
 * sizes and places the items, fades the list in and adds a blocker that fills the canvas. Toggling
 * an item goes through its listener to OnItemToggled, which stores the index with set_value and
 * then calls Hide. Hide fades the list out and a coroutine destroys it later, so m_ListObject
 * stays set during the fade and Show refuses to open a second list. Awake must run before any
 * fade, since it makes the tween runner.
 */
#include "Scripts/Engine/UI/controls/Dropdown.h"

#include <string>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/controls/Button.h"
#include "Scripts/Engine/UI/controls/ControlHelpers.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/CanvasGraphicTable.h"
#include "Scripts/Engine/UI/GraphicRaycaster.h"
#include "Scripts/Engine/UI/Image.h"
#include "Scripts/Engine/UI/Text.h"
#include "Scripts/Engine/UI/controls/Toggle.h"
#include "Scripts/Engine/modules/UIModule.h"

namespace ZizavEngine::UI
{
using Controls::Alive;
using Controls::On;

// One instance shared by all drop-downs, made by the first Ctor. RefreshCaption and AddListItem
// read it in place of a missing option, so writing to it would change what every drop-down shows.
DropdownOption* Dropdown::s_EmptyOption = nullptr;

namespace
{
// Used both as the fade time and as the delay before the list is destroyed, so that the list goes
// when its fade-out ends.
constexpr float kFadeSeconds = 0.15f;
// Sorting order of the list's canvas; the blocker takes the list's order minus one, here 29999.
constexpr std::int32_t kListSortingOrder = 30000;

// The search includes the object itself, which is why ValidateTemplate rejects a toggle that sits
// on the template root.
template<class T>
T* FirstInChildren(GameObject* object)
{
    return static_cast<T*>(plat::do2rur::Ref<GameObject>(object)->GetComponentInChildren(SystemTypeOfClass(T::StaticClass())));
}

// ValidateTemplate can run more than once on the same template, so components from an earlier pass
// are reused rather than added twice.
template<class T>
T* GetOrAdd(GameObject* object)
{
    if (T* found = object->GetComponent<T>())
        return found;
    return static_cast<T*>(object->AddComponent(SystemTypeOfClass(T::StaticClass())));
}

// For objects just created, such as the blocker, where there is no earlier component to look for.
template<class T>
T* Add(GameObject* object)
{
    return static_cast<T*>(object->AddComponent(SystemTypeOfClass(T::StaticClass())));
}

void LogTemplateError(const char* message, ZizavEngine::Object* context)
{
    Debug::LogError(System::String::New(message), context);
}

// A missing or destroyed transform counts as not being a child, so the parent is only compared
// with a live one.
bool IsChildOf(Transform* t, Transform* parent)
{
    return Alive(t) && t->IsChildOf(parent);
}

// Whether the opened copy of the template will find its item: the item's object and those
// between it and the template are active (the template itself waits inactive).
bool HasActiveItem(Transform* templateRoot)
{
    // The true argument includes inactive objects: the template is normally inactive here, so its
    // items would otherwise be missed.
    auto* items = plat::do2rur::Ref<GameObject>(templateRoot->get_gameObject())->GetComponentsInChildren(SystemTypeOfClass(DropdownListItem::StaticClass()), true);
    for (std::int32_t i = 0; items != nullptr && i < items->Length(); ++i)
    {
        Component* item = (*items)[i];
        if (!Alive(item))
            continue;
        bool active = true;
        // Reads each object's own active flag and stops below templateRoot, because the root's
        // flag is switched on by Show before the copy is made.
        for (Transform* t = item->get_transform(); active && Alive(t) && t != templateRoot; t = t->get_parent())
            active = plat::do2rur::Ref<GameObject>(t->get_gameObject())->get_activeSelf();
        if (active)
            return true;
    }
    return false;
}
}

// Selecting the hovered item keeps pointer and up/down navigation on the same item. Without a live
// event system nothing happens.
void DropdownListItem::OnPointerEnter(EventSystems::PointerEventInfo*)
{
    if (EventSystems::EventSystem* current = EventSystems::EventSystem::get_current(); Alive(current))
        current->SetSelection(get_gameObject());
}

// The list is placed beside the template, so the drop-down is found here only when it is an
// ancestor of the template. If none is found the cancel is ignored.
void DropdownListItem::OnCancel(EventSystems::BaseEventInfo*)
{
    if (auto* dropdown = static_cast<Dropdown*>(GetComponentInParent(SystemTypeOfClass(Dropdown::StaticClass()))))
        dropdown->Hide();
}

// The bool is dropped because OnItemToggled reads the state from the toggle itself, and a
// switch-off must close the list too.
void DropdownItemListener::OnValueChanged(bool)
{
    plat::do2rur::Ref<Dropdown>(dropdown)->OnItemToggled(toggle);
}

// The containers are made here so that setters and option calls work before Awake; the tween
// runner has to wait for Awake.
void Dropdown::Ctor()
{
    Selectable::Ctor();
    m_Options = plat::do2rur::New<DropdownOptionList>();
    m_OnValueChanged = plat::do2rur::New<DropdownValueEvent>();
    m_Items = plat::do2rur::New<ItemList>();
    if (s_EmptyOption == nullptr)
        s_EmptyOption = plat::do2rur::New<DropdownOption>();
}

void Dropdown::set_template(RectTransform* value)
{
    m_Template = value;
    RefreshCaption();
}

void Dropdown::set_captionText(Text* value)
{
    m_CaptionText = value;
    RefreshCaption();
}

void Dropdown::set_captionImage(Image* value)
{
    m_CaptionImage = value;
    RefreshCaption();
}

void Dropdown::set_itemText(Text* value)
{
    m_ItemText = value;
    RefreshCaption();
}

void Dropdown::set_itemImage(Image* value)
{
    m_ItemImage = value;
    RefreshCaption();
}

// Stores the given list itself, not a copy. Later changes made directly to that list show in the
// caption only after RefreshCaption. The selected index is left as it was.
void Dropdown::set_options(OptionList* value)
{
    m_Options->set_options(value);
    RefreshCaption();
}

void Dropdown::set_value(std::int32_t value)
{
    OptionList* options = get_options();
    // In play, setting the current value again or setting any value with no options does nothing
    // and raises no event. Outside play this shortcut is skipped.
    if (Application::get_isPlaying() && (value == m_Value || options->Count() == 0))
        return;
    // With three options, 7 is stored as 2 and -4 as 0.
    m_Value = Mathf::Clamp(value, 0, options->Count() - 1);
    RefreshCaption();
    Controls::AddMarker("Dropdown.value", this);
    // Raised last, so that listeners already see the new value and caption.
    plat::do2rur::Ref<DropdownValueEvent>(m_OnValueChanged)->Invoke(m_Value);
}

// Adds all options first and refreshes the caption once at the end.
void Dropdown::AddOptions(OptionList* options)
{
    for (std::int32_t i = 0; i < plat::do2rur::Ref<OptionList>(options)->Count(); ++i)
        get_options()->Add((*options)[i]);
    RefreshCaption();
}

void Dropdown::AddOptions(System::Collections::Generic::List<System::String*>* options)
{
    for (std::int32_t i = 0; i < plat::do2rur::Ref<System::Collections::Generic::List<System::String*>>(options)->Count(); ++i)
        get_options()->Add(plat::do2rur::New<DropdownOption>((*options)[i]));
    RefreshCaption();
}

void Dropdown::AddOptions(System::Collections::Generic::List<Sprite*>* options)
{
    for (std::int32_t i = 0; i < plat::do2rur::Ref<System::Collections::Generic::List<Sprite*>>(options)->Count(); ++i)
        get_options()->Add(plat::do2rur::New<DropdownOption>((*options)[i]));
    RefreshCaption();
}

// Empties the live list in place, so whoever holds the same list sees it emptied. m_Value is kept
// and applies again once options are added.
void Dropdown::ClearOptions()
{
    get_options()->Clear();
    RefreshCaption();
}

void Dropdown::RefreshCaption()
{
    OptionList* options = get_options();
    DropdownOption* data = s_EmptyOption;
    // Clamps only for display and leaves m_Value alone: a stored 4 with three options shows option
    // 2.
    if (options->Count() > 0)
        data = static_cast<DropdownOption*>((*options)[Mathf::Clamp(m_Value, 0, options->Count() - 1)]);
    if (Alive(m_CaptionText))
        m_CaptionText->set_text(data != nullptr && data->get_text() != nullptr ? data->get_text() : System::String::New(""));
    if (Alive(m_CaptionImage))
    {
        m_CaptionImage->set_sprite(data != nullptr ? data->get_image() : nullptr);
        // An image without a sprite is switched off, since it would otherwise draw as a plain
        // rectangle.
        m_CaptionImage->set_enabled(m_CaptionImage->get_sprite() != nullptr);
    }
}

void Dropdown::Awake()
{
    Selectable::Awake();
    m_AlphaTweenRunner = plat::do2rur::New<TweenCoroutineRunner<CoroutineTween::FloatTween>>();
    // The runner starts its tweens through this component, so it is tied to it before the first
    // fade.
    m_AlphaTweenRunner->SetHost(this);
    if (Alive(m_CaptionImage))
        m_CaptionImage->set_enabled(m_CaptionImage->get_sprite() != nullptr);
    // The template is only a source for copies and stays hidden except while it is checked or
    // copied.
    if (Alive(m_Template))
        plat::do2rur::Ref<GameObject>(m_Template->get_gameObject())->SetActive(false);
}

// Checks the template, then equips it with what each copy needs. Only the first failed check is
// logged. Both exits past the null check leave the template inactive.
void Dropdown::ValidateTemplate()
{
    m_TemplateValid = false;
    if (!Alive(m_Template))
    {
        LogTemplateError("The dropdown template is not assigned. The template needs to be assigned and must have a child GameObject with a Toggle component serving as the item.", this);
        return;
    }
    GameObject* templateObject = m_Template->get_gameObject();
    // Activated for the search below, which has to find the item toggle; the template normally
    // waits inactive.
    templateObject->SetActive(true);
    Toggle* itemToggle = FirstInChildren<Toggle>(templateObject);
    m_TemplateValid = true;
    // The item must lie below the root because its parent serves as the content area that Show
    // resizes.
    if (!Alive(itemToggle) || itemToggle->get_transform() == m_Template)
    {
        m_TemplateValid = false;
        LogTemplateError("The dropdown template is not valid. The template must have a child GameObject with a Toggle component serving as the item.", m_Template);
    }
    else if (plat::do2rur::As<RectTransform>(itemToggle->get_transform()->get_parent()) == nullptr)
    {
        m_TemplateValid = false;
        LogTemplateError("The dropdown template is not valid. The child GameObject with a Toggle component (the item) must have a RectTransform on its parent.", m_Template);
    }
    else if (Alive(m_ItemText) && !IsChildOf(m_ItemText->get_transform(), itemToggle->get_transform()))
    {
        m_TemplateValid = false;
        LogTemplateError("The dropdown template is not valid. The Item Text must be on the item GameObject or children of it.", m_Template);
    }
    else if (Alive(m_ItemImage) && !IsChildOf(m_ItemImage->get_transform(), itemToggle->get_transform()))
    {
        m_TemplateValid = false;
        LogTemplateError("The dropdown template is not valid. The Item Image must be on the item GameObject or children of it.", m_Template);
    }
    if (!m_TemplateValid)
    {
        templateObject->SetActive(false);
        return;
    }
    // Checked again after a script took the item away, the item may keep the one given before.
    auto* item = GetOrAdd<DropdownListItem>(itemToggle->get_gameObject());
    // These references are set on the template's item so that every copied item carries them;
    // AddListItem reads them from the copies.
    item->set_text(m_ItemText);
    item->set_image(m_ItemImage);
    item->set_toggle(itemToggle);
    item->set_rectTransform(plat::do2rur::As<RectTransform>(itemToggle->get_transform()));
    // A canvas of its own with overridden sorting lifts the list above its surroundings, the
    // raycaster lets it receive pointer input, and the canvas group carries the alpha that the
    // fade changes.
    auto* popupCanvas = GetOrAdd<Canvas>(templateObject);
    popupCanvas->set_overrideSorting(true);
    popupCanvas->set_sortingOrder(kListSortingOrder);
    GetOrAdd<GraphicRaycaster>(templateObject);
    GetOrAdd<CanvasGroup>(templateObject);
    templateObject->SetActive(false);
    m_TemplateValid = true;
}

// One toggle per option, the current value's on and selected, linked for explicit up/down navigation.
void Dropdown::AddOptionItems(DropdownListItem* itemTemplate)
{
    m_Items->Clear();
    Toggle* prev = nullptr;
    OptionList* options = get_options();
    for (std::int32_t i = 0; i < options->Count(); ++i)
    {
        DropdownListItem* item = AddListItem(static_cast<DropdownOption*>((*options)[i]), itemTemplate, m_Items);
        if (!Alive(item))
            continue;
        Toggle* toggle = item->get_toggle();
        // Set before the listener is added: otherwise turning on the current option's toggle would
        // call OnItemToggled and close the list while it is being built.
        toggle->set_isOn(i == m_Value);
        // The event passes only a bool, so each toggle gets its own listener that remembers which
        // toggle it belongs to.
        auto* listener = plat::do2rur::New<DropdownItemListener>();
        listener->dropdown = this;
        listener->toggle = toggle;
        plat::do2rur::Ref<ToggleEvent>(toggle->get_onValueChanged())->AddListener(Events::ZizavAction<bool>::Bind<&DropdownItemListener::OnValueChanged>(listener));
        if (toggle->get_isOn())
            toggle->Select();
        if (prev != nullptr)
        {
            // Navigation is read, changed and written back for both neighbours. Reading prev again
            // keeps the up link it received in the previous round, so with items A, B, C the
            // middle one ends with up to A and down to C. The first item gets no up link here and
            // the last no down link.
            Navigation prevNavigation = prev->get_navigation();
            Navigation toggleNavigation = toggle->get_navigation();
            prevNavigation.set_mode(NavigationMode::Explicit);
            toggleNavigation.set_mode(NavigationMode::Explicit);
            prevNavigation.set_selectOnDown(toggle);
            prevNavigation.set_selectOnRight(toggle);
            toggleNavigation.set_selectOnLeft(prev);
            toggleNavigation.set_selectOnUp(prev);
            prev->set_navigation(prevNavigation);
            toggle->set_navigation(toggleNavigation);
        }
        prev = toggle;
    }
}

// Kept on the root canvas: an axis on which a corner leaves it is flipped.
void Dropdown::KeepListOnCanvas(RectTransform* listRect, Canvas* rootCanvas)
{
    auto* corners = plat::do2rur::NewArray<Vector3>(4);
    listRect->GetWorldCorners(corners);
    auto* rootCanvasRect = plat::do2rur::As<RectTransform>(rootCanvas->get_transform());
    const Rect rootRect = rootCanvasRect->get_rect();
    for (std::int32_t axis = 0; axis < 2; ++axis)
    {
        bool outside = false;
        for (std::int32_t i = 0; i < 4; ++i)
        {
            // World corners are brought into the canvas's own space so that they compare with its
            // rectangle whatever its scale or rotation.
            const Vector3 corner = rootCanvasRect->InverseTransformPoint((*corners)[i]);
            const float c = axis == 0 ? corner.x : corner.y;
            const float min = axis == 0 ? rootRect.m_XMin : rootRect.m_YMin;
            const float max = axis == 0 ? rootRect.m_XMin + rootRect.m_Width : rootRect.m_YMin + rootRect.m_Height;
            // Strict comparison: a corner exactly on the edge is still inside. With a canvas from
            // -300 to 300 in y, a corner at -320 flips the vertical axis only.
            if (c < min || c > max)
            {
                outside = true;
                break;
            }
        }
        if (outside)
            RectTransformUtility::FlipLayoutOnAxis(listRect, axis, false, false);
    }
}

// Items stacked from the top of the content, each one item high.
void Dropdown::PlaceItems(float offsetMinY, float itemHeight)
{
    const std::int32_t n = m_Items->Count();
    for (std::int32_t i = 0; i < n; ++i)
    {
        RectTransform* itemRectTransform = static_cast<DropdownListItem*>((*m_Items)[i])->get_rectTransform();
        // Both vertical anchors go to the bottom of the parent so that the y position below counts
        // up from there; the horizontal anchors are kept.
        itemRectTransform->set_anchorMin(Vector2 {itemRectTransform->get_anchorMin().x, 0});
        itemRectTransform->set_anchorMax(Vector2 {itemRectTransform->get_anchorMax().x, 0});
        // Option 0 is topmost, hence n - 1 - i. With offset 4, height 20, three items and pivot
        // 0.5, item 0 sits at 4 + 40 + 10 = 54 and item 2 at 4 + 0 + 10 = 14. The pivot term makes
        // the result independent of where the item's pivot lies.
        itemRectTransform->set_anchoredPosition(Vector2 {itemRectTransform->get_anchoredPosition().x,
            offsetMinY + itemHeight * static_cast<float>(n - 1 - i) + itemHeight * itemRectTransform->get_pivot().y});
        itemRectTransform->set_sizeDelta(Vector2 {itemRectTransform->get_sizeDelta().x, itemHeight});
    }
}

// Opens the list. Does nothing when inactive, not interactable or while a list exists, including
// one still fading out.
void Dropdown::Show()
{
    if (!IsActive() || !IsInteractable() || Alive(m_ListObject))
        return;
    // A script may have taken the item out of a template found valid before: checked again.
    if (m_TemplateValid && (!Alive(m_Template) || !HasActiveItem(m_Template)))
        m_TemplateValid = false;
    if (!m_TemplateValid)
    {
        ValidateTemplate();
        if (!m_TemplateValid)
            return;
    }
    // This canvas bounds the list and becomes the blocker's parent. Without one Show stops before
    // anything is activated or copied.
    Canvas* rootCanvas = static_cast<Canvas*>(GetComponentInParent(SystemTypeOfClass(Canvas::StaticClass())));
    if (!Alive(rootCanvas))
        return;
    GameObject* templateObject = m_Template->get_gameObject();
    templateObject->SetActive(true);
    m_ListObject = CreateListObject(templateObject);
    m_ListObject->set_name(System::String::New("Dropdown List"));
    m_ListObject->SetActive(true);
    auto* listRect = plat::do2rur::As<RectTransform>(m_ListObject->get_transform());
    listRect->SetParent(m_Template->get_parent(), false);

    // Looked up before options are added, while the copy holds just the items that came with the
    // template.
    DropdownListItem* itemTemplate = FirstInChildren<DropdownListItem>(m_ListObject);
    GameObject* content = plat::do2rur::Ref<Transform>(itemTemplate->get_rectTransform()->get_parent())->get_gameObject();
    auto* contentRectTransform = content->GetComponent<RectTransform>();
    GameObject* itemObject = itemTemplate->get_rectTransform()->get_gameObject();
    itemObject->SetActive(true);

    // Measured before the content is resized, since the margins must be those designed in the
    // template.
    const Rect contentRect = contentRectTransform->get_rect();
    const Rect itemRect = itemTemplate->get_rectTransform()->get_rect();
    const Vector3 p = itemTemplate->get_rectTransform()->get_localPosition();
    // Gaps between the item's edges and the content's edges. For content from -28 to 0 in y and an
    // item from -10 to 10 at y -14, offsetMin.y is -10 + 28 - 14 = 4 and offsetMax.y is 10 - 0 -
    // 14 = -4.
    const Vector2 offsetMin {itemRect.m_XMin - contentRect.m_XMin + p.x, itemRect.m_YMin - contentRect.m_YMin + p.y};
    const Vector2 offsetMax {(itemRect.m_XMin + itemRect.m_Width) - (contentRect.m_XMin + contentRect.m_Width) + p.x,
        (itemRect.m_YMin + itemRect.m_Height) - (contentRect.m_YMin + contentRect.m_Height) + p.y};
    const Vector2 itemSize {itemRect.m_Width, itemRect.m_Height};

    AddOptionItems(itemTemplate);

    Vector2 sizeDelta = contentRectTransform->get_sizeDelta();
    // Room for all items plus the two margins: three items of 20 with the offsets 4 and -4 give 60
    // + 4 + 4 = 68.
    sizeDelta.y = itemSize.y * static_cast<float>(m_Items->Count()) + offsetMin.y - offsetMax.y;
    contentRectTransform->set_sizeDelta(sizeDelta);
    // A list taller than its content is shrunk by the difference, 150 against 68 by 82. A shorter
    // list keeps its size.
    const float extraSpace = listRect->get_rect().m_Height - contentRectTransform->get_rect().m_Height;
    if (extraSpace > 0)
        listRect->set_sizeDelta(Vector2 {listRect->get_sizeDelta().x, listRect->get_sizeDelta().y - extraSpace});

    KeepListOnCanvas(listRect, rootCanvas);
    PlaceItems(offsetMin.y, itemSize.y);

    FadeList(kFadeSeconds, 0.0f, 1.0f);
    templateObject->SetActive(false);
    // The copied template item is hidden but not removed, because OnItemToggled counts it as the
    // first child.
    itemObject->SetActive(false);
    // Made last, as CreateBlocker reads the sorting of the list's canvas through m_ListObject.
    m_Blocker = CreateBlocker(rootCanvas);
}

GameObject* Dropdown::CreateBlocker(Canvas* rootCanvas)
{
    auto* blocker = plat::do2rur::New<GameObject>(System::String::New("Blocker"));
    auto* blockerRect = Add<RectTransform>(blocker);
    blockerRect->SetParent(rootCanvas->get_transform(), false);
    // Anchors from 0 to 1 with no extra size stretch the blocker over the whole canvas.
    blockerRect->set_anchorMin(Vector2 {0, 0});
    blockerRect->set_anchorMax(Vector2 {1, 1});
    blockerRect->set_sizeDelta(Vector2 {0, 0});
    auto* blockerCanvas = Add<Canvas>(blocker);
    blockerCanvas->set_overrideSorting(true);
    Canvas* listCanvas = plat::do2rur::Ref<GameObject>(m_ListObject)->GetComponent<Canvas>();
    blockerCanvas->set_sortingLayerID(listCanvas->get_sortingLayerID());
    // One below the list, so that items get clicks first and the blocker takes those that land
    // beside the list.
    blockerCanvas->set_sortingOrder(listCanvas->get_sortingOrder() - 1);
    Add<GraphicRaycaster>(blocker);
    // The image brings the canvas renderer it draws through.
    Add<Image>(blocker)->set_color(Color {0, 0, 0, 0});
    auto* blockerButton = Add<Button>(blocker);
    plat::do2rur::Ref<ButtonClickedEvent>(blockerButton->get_onClick())->AddListener(Events::ZizavAction<>::Bind<&Dropdown::Hide>(this));
    return blocker;
}

GameObject* Dropdown::CreateListObject(GameObject* templateObject)
{
    return ZizavEngine::Object::Instantiate(templateObject);
}

DropdownListItem* Dropdown::CreateItem(DropdownListItem* itemTemplate)
{
    return ZizavEngine::Object::Instantiate(itemTemplate);
}

DropdownListItem* Dropdown::AddListItem(DropdownOption* data, DropdownListItem* itemTemplate, ItemList* items)
{
    // An option a script left empty is listed as the caption shows it: no text, no image.
    if (data == nullptr)
        data = s_EmptyOption;
    // CreateItem can be overridden and may give no object; the option then gets no entry in items.
    DropdownListItem* item = CreateItem(itemTemplate);
    if (!Alive(item))
        return nullptr;
    // Becomes a sibling of the template item, the layout OnItemToggled relies on to work out the
    // index.
    item->get_rectTransform()->SetParent(itemTemplate->get_rectTransform()->get_parent(), false);
    GameObject* itemObject = item->get_gameObject();
    itemObject->SetActive(true);
    // The count is taken before the item is added, so numbering starts at 0: the second option
    // with text Medium becomes "Item 1: Medium".
    std::string name = "Item " + std::to_string(items->Count());
    if (data->get_text() != nullptr)
        name += ": " + data->get_text()->ToUtf8();
    itemObject->set_name(System::String::New(name.c_str()));
    if (Alive(item->get_toggle()))
        item->get_toggle()->set_isOn(false);
    if (Alive(item->get_text()))
        item->get_text()->set_text(data->get_text());
    if (Alive(item->get_image()))
    {
        item->get_image()->set_sprite(data->get_image());
        item->get_image()->set_enabled(item->get_image()->get_sprite() != nullptr);
    }
    items->Add(item);
    return item;
}

// Starts from the current alpha, so closing a list that is still fading in continues from there
// without a jump.
void Dropdown::FadeList(float duration, float alpha)
{
    CanvasGroup* group = plat::do2rur::Ref<GameObject>(m_ListObject)->GetComponent<CanvasGroup>();
    FadeList(duration, plat::do2rur::Ref<CanvasGroup>(group)->get_alpha(), alpha);
}

void Dropdown::FadeList(float duration, float start, float end)
{
    // Nothing to animate when both ends are equal; the second test treats two NaN values as equal,
    // which == does not.
    if (end == start || (end != end && start != start))
        return;
    CoroutineTween::FloatTween tween {};
    tween.set_duration(duration);
    tween.set_startValue(start);
    tween.set_targetValue(end);
    tween.AddTargetListener(Events::ZizavAction<float>::Bind<&Dropdown::SetListAlpha>(this));
    // Matches the unscaled time in DestroyListAfter, so the fade also runs while the game is
    // paused.
    tween.set_ignoreTimeScale(true);
    m_AlphaTweenRunner->StartTween(tween);
}

void Dropdown::SetListAlpha(float alpha)
{
    // The tween can still call in after the list has been destroyed.
    if (!Alive(m_ListObject))
        return;
    if (CanvasGroup* group = m_ListObject->GetComponent<CanvasGroup>())
        group->set_alpha(alpha);
}

void Dropdown::Hide()
{
    if (Alive(m_ListObject))
    {
        FadeList(kFadeSeconds, 0.0f);
        if (IsActive())
            StartCoroutine(DestroyListAfter(kFadeSeconds));
    }
    // The blocker goes at once, not after the fade, so that the rest of the interface takes clicks
    // again immediately.
    if (Alive(m_Blocker))
        DestroyBlocker(m_Blocker);
    m_Blocker = nullptr;
    // Gives the selection back to the drop-down, since it was on an item that is about to go.
    Select();
}

// Real time, so that the list closes while the game is paused.
plat::do2rur::Iterator Dropdown::DestroyListAfter(float delay)
{
    float elapsed = 0;
    // Time is added before each yield. At 0.1 s a frame it reaches 0.1, then 0.2, and the list is
    // destroyed on the third run.
    while (elapsed < delay)
    {
        elapsed += Time::get_unscaledDeltaTime();
        co_yield nullptr;
    }
    // Items are handed over before the list object goes, while they still exist.
    for (std::int32_t i = 0; i < m_Items->Count(); ++i)
        if (auto* item = static_cast<DropdownListItem*>((*m_Items)[i]); Alive(item))
            DestroyItem(item);
    m_Items->Clear();
    if (Alive(m_ListObject))
        DestroyListObject(m_ListObject);
    m_ListObject = nullptr;
}

void Dropdown::OnItemToggled(Toggle* toggle)
{
    // Choosing the current option turns its toggle off; it is put back on so the list never shows
    // no choice while it fades.
    if (!toggle->get_isOn())
        toggle->set_isOn(true);
    Transform* parent = toggle->get_transform()->get_parent();
    std::int32_t selectedIndex = -1;
    for (std::int32_t i = 0; parent != nullptr && i < parent->get_childCount(); ++i)
        if (parent->GetChild(i) == toggle->get_transform())
        {
            // Child 0 is the hidden template item, so the toggle at child 2 stands for option 1. A
            // toggle at child 0 gives -1 and is ignored below.
            selectedIndex = i - 1;
            break;
        }
    if (selectedIndex < 0)
        return;
    set_value(selectedIndex);
    // Called even when set_value returned early, so choosing the current option again still closes
    // the list.
    Hide();
}
}
