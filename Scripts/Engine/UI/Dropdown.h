/*
 * Declares the drop-down together with its option data, its value event and the two helper classes
 * that tie list items back to it. DropdownListItem sits on the template's item and on its copies
 * and holds the parts that are filled in per option. DropdownItemListener connects one toggle to
 * its drop-down while a list is open. The virtual create and destroy methods let a subclass supply
 * or reuse the blocker, list and items, while the private steps keep the order in which Show and
 * Hide call them.
 */
#pragma once

#include <cstdint>

#include "Scripts/Engine/layout/CoroutineTween.h"
#include "Scripts/Engine/layout/TweenCoroutineRunner.h"
#include "Scripts/Engine/UI/controls/Selectable.h"
#include "Scripts/Engine/ZizavEvent.h"

namespace plat::do2rur
{
// Declared only, as the header just names it as a return type; the source file includes the full
// definition.
class Iterator;
} // namespace plat::do2rur

namespace ZizavEngine
{
class Canvas;
class Sprite;
}

// A selectable showing the current option in a caption; clicked or submitted, it opens a list
// of toggles copied from its template on a canvas of its own above a blocker that closes it.
namespace ZizavEngine::UI
{
class Text;
class Toggle;

// Text and image are each optional: AddListItem and RefreshCaption accept an option that lacks
// either. Changing an option does not refresh a caption by itself.
class DropdownOption : public System::Object
{
    DO2RUR_CLASS(DropdownOption, System::Object)
public:
    void Ctor() {}
    // Overloaded methods are registered with their exact signature, because the name alone would
    // not say which overload is meant.
    DO2RUR_METHOD_AS(Ctor, void (DropdownOption::*)())
    void Ctor(System::String* text) { m_Text = text; }
    DO2RUR_METHOD_AS(Ctor, void (DropdownOption::*)(System::String*))
    void Ctor(Sprite* image) { m_Image = image; }
    DO2RUR_METHOD_AS(Ctor, void (DropdownOption::*)(Sprite*))
    System::String* get_text() { return m_Text; }
    DO2RUR_METHOD(get_text)
    void set_text(System::String* value) { m_Text = value; }
    DO2RUR_METHOD(set_text)
    Sprite* get_image() { return m_Image; }
    DO2RUR_METHOD(get_image)
    void set_image(Sprite* value) { m_Image = value; }
    DO2RUR_METHOD(set_image)

    DO2RUR_FIELD(Private, System::String*, m_Text)
    DO2RUR_FIELD(Private, Sprite*, m_Image)
    DO2RUR_END
};

// Holds the list by reference: get_options hands out the live list and set_options replaces it
// with the caller's.
class DropdownOptionList : public System::Object
{
    DO2RUR_CLASS(DropdownOptionList, System::Object)
public:
    using Options = System::Collections::Generic::List<DropdownOption*>;
    void Ctor() { m_Options = plat::do2rur::New<Options>(); }
    DO2RUR_METHOD(Ctor)
    Options* get_options() { return m_Options; }
    DO2RUR_METHOD(get_options)
    void set_options(Options* value) { m_Options = value; }
    DO2RUR_METHOD(set_options)

    DO2RUR_FIELD(Private, Options*, m_Options)
    DO2RUR_END
};

// Carries the newly stored option index to its listeners.
class DropdownValueEvent : public Events::ZizavEvent<std::int32_t>
{
    DO2RUR_CLASS(DropdownValueEvent, Events::ZizavEvent<std::int32_t>)
    DO2RUR_END
};

// On each item toggle of an open list.
class DropdownListItem : public EventSystems::UIComponentBase, public EventSystems::IPointerEnterReceiver, public EventSystems::ICancelReceiver
{
    DO2RUR_CLASS(DropdownListItem, EventSystems::UIComponentBase)
public:
    Text* get_text() { return m_Text; }
    DO2RUR_METHOD(get_text)
    void set_text(Text* value) { m_Text = value; }
    DO2RUR_METHOD(set_text)
    Image* get_image() { return m_Image; }
    DO2RUR_METHOD(get_image)
    void set_image(Image* value) { m_Image = value; }
    DO2RUR_METHOD(set_image)
    RectTransform* get_rectTransform() { return m_RectTransform; }
    // Its parent is the content area: Show sizes that parent and AddListItem attaches new items to
    // it.
    DO2RUR_METHOD(get_rectTransform)
    void set_rectTransform(RectTransform* value) { m_RectTransform = value; }
    DO2RUR_METHOD(set_rectTransform)
    Toggle* get_toggle() { return m_Toggle; }
    DO2RUR_METHOD(get_toggle)
    void set_toggle(Toggle* value) { m_Toggle = value; }
    // Needed on every item, as AddOptionItems reads its state and navigation without a null check;
    // text and image may be missing.
    DO2RUR_METHOD(set_toggle)

    // The pointer over an item selects it; a cancel closes the drop-down above it.
    void OnPointerEnter(EventSystems::PointerEventInfo* eventInfo) override;
    void OnCancel(EventSystems::BaseEventInfo* eventInfo) override;

    // ValidateTemplate fills these on the template's item. Code that handles a copied item uses
    // them as that copy's own parts.
    DO2RUR_FIELD(Private, Text*, m_Text)
    DO2RUR_FIELD(Private, Image*, m_Image)
    DO2RUR_FIELD(Private, RectTransform*, m_RectTransform)
    DO2RUR_FIELD(Private, Toggle*, m_Toggle)
    DO2RUR_END
};

// Declared ahead because the listener holds a pointer to it.
class Dropdown;

// Hears one item toggle and hands it to its drop-down, whatever the new state.
class DropdownItemListener : public System::Object
{
    DO2RUR_CLASS(DropdownItemListener, System::Object)
public:
    // Bound as a callback by AddOptionItems, which sets both fields before adding the listener.
    void OnValueChanged(bool on);
    DO2RUR_METHOD(OnValueChanged)
    DO2RUR_FIELD(Public, Dropdown*, dropdown)
    DO2RUR_FIELD(Public, Toggle*, toggle)
    DO2RUR_END
};

// At most one list is open at a time, tracked by m_ListObject. The selected index is kept apart
// from the options, so it may lie past the end after options are removed; the caption clamps it
// when shown.
class Dropdown : public Selectable, public EventSystems::IPointerClickReceiver, public EventSystems::ISubmitReceiver, public EventSystems::ICancelReceiver
{
    DO2RUR_CLASS(Dropdown, Selectable)
public:
    using OptionList = DropdownOptionList::Options;
    using ItemList = System::Collections::Generic::List<System::Object*>;

    void Ctor();
    DO2RUR_METHOD(Ctor)
    RectTransform* get_template() { return m_Template; }
    DO2RUR_METHOD(get_template)
    void set_template(RectTransform* value);
    DO2RUR_METHOD(set_template)
    Text* get_captionText() { return m_CaptionText; }
    DO2RUR_METHOD(get_captionText)
    void set_captionText(Text* value);
    DO2RUR_METHOD(set_captionText)
    Image* get_captionImage() { return m_CaptionImage; }
    DO2RUR_METHOD(get_captionImage)
    void set_captionImage(Image* value);
    DO2RUR_METHOD(set_captionImage)
    Text* get_itemText() { return m_ItemText; }
    DO2RUR_METHOD(get_itemText)
    void set_itemText(Text* value);
    DO2RUR_METHOD(set_itemText)
    Image* get_itemImage() { return m_ItemImage; }
    DO2RUR_METHOD(get_itemImage)
    void set_itemImage(Image* value);
    DO2RUR_METHOD(set_itemImage)
    OptionList* get_options() { return m_Options->get_options(); }
    // The returned list is live: after adding to it or removing from it directly, call
    // RefreshCaption.
    DO2RUR_METHOD(get_options)
    void set_options(OptionList* value);
    DO2RUR_METHOD(set_options)
    DropdownValueEvent* get_onValueChanged() { return m_OnValueChanged; }
    DO2RUR_METHOD(get_onValueChanged)
    void set_onValueChanged(DropdownValueEvent* value) { m_OnValueChanged = value; }
    DO2RUR_METHOD(set_onValueChanged)
    std::int32_t get_value() { return m_Value; }
    // Returned as stored, without clamping to the present options.
    DO2RUR_METHOD(get_value)
    // Clamped to the options; raises the event when it changed.
    void set_value(std::int32_t value);
    DO2RUR_METHOD(set_value)
    GameObject* ListObject() { return m_ListObject; }
    // Null as soon as Hide has run, whereas ListObject stays set until the fade-out is over.
    GameObject* Blocker() { return m_Blocker; }

    // The same option objects, a new option per text, or a new option per image.
    void AddOptions(OptionList* options);
    DO2RUR_METHOD_AS(AddOptions, void (Dropdown::*)(OptionList*))
    void AddOptions(System::Collections::Generic::List<System::String*>* options);
    DO2RUR_METHOD_AS(AddOptions, void (Dropdown::*)(System::Collections::Generic::List<System::String*>*))
    void AddOptions(System::Collections::Generic::List<Sprite*>* options);
    DO2RUR_METHOD_AS(AddOptions, void (Dropdown::*)(System::Collections::Generic::List<Sprite*>*))
    void ClearOptions();
    DO2RUR_METHOD(ClearOptions)
    void RefreshCaption();
    DO2RUR_METHOD(RefreshCaption)
    void Show();
    DO2RUR_METHOD(Show)
    void Hide();
    DO2RUR_METHOD(Hide)
    void OnItemToggled(Toggle* toggle);

    // A click while a list is open or fading has no effect, because Show returns early.
    void OnPointerClick(EventSystems::PointerEventInfo*) override { Show(); }
    void OnSubmit(EventSystems::BaseEventInfo*) override { Show(); }
    // With no list open, Hide just selects the drop-down.
    void OnCancel(EventSystems::BaseEventInfo*) override { Hide(); }
    // Creates the tween runner, so an override must call this one or the fades have nothing to run
    // on.
    void Awake() override;

    // The result is kept in m_Blocker and passed to DestroyBlocker by Hide. A replacement has to
    // call Hide itself when clicked, or clicks outside leave the list open.
    virtual GameObject* CreateBlocker(Canvas* rootCanvas);
    DO2RUR_METHOD(CreateBlocker)
    virtual void DestroyBlocker(GameObject* blocker) { ZizavEngine::Object::Destroy(blocker); }
    DO2RUR_METHOD(DestroyBlocker)
    virtual GameObject* CreateListObject(GameObject* templateObject);
    // A replacement must return an object with the template's structure: Show looks for a
    // DropdownListItem in it, and the fade and blocker use its CanvasGroup and Canvas.
    DO2RUR_METHOD(CreateListObject)
    virtual void DestroyListObject(GameObject* listObject) { ZizavEngine::Object::Destroy(listObject); }
    DO2RUR_METHOD(DestroyListObject)
    virtual DropdownListItem* CreateItem(DropdownListItem* itemTemplate);
    // May return null, in which case that option gets no item.
    DO2RUR_METHOD(CreateItem)
    virtual void DestroyItem(DropdownListItem*) {}
    // Empty by default because the items are children of the list object, which is destroyed right
    // after. A subclass that reuses items can take them back here.
    DO2RUR_METHOD(DestroyItem)

    DO2RUR_FIELD(Private, RectTransform*, m_Template)
    DO2RUR_FIELD(Private, Text*, m_CaptionText)
    DO2RUR_FIELD(Private, Image*, m_CaptionImage)
    DO2RUR_FIELD(Private, Text*, m_ItemText)
    DO2RUR_FIELD(Private, Image*, m_ItemImage)
    DO2RUR_FIELD(Private, std::int32_t, m_Value)
    DO2RUR_FIELD(Private, DropdownOptionList*, m_Options)
    DO2RUR_FIELD(Private, DropdownValueEvent*, m_OnValueChanged)
    DO2RUR_FIELD(Private | NotSerialized, GameObject*, m_ListObject)
    DO2RUR_FIELD(Private | NotSerialized, GameObject*, m_Blocker)
    DO2RUR_FIELD(Private | NotSerialized, ItemList*, m_Items)
    DO2RUR_FIELD(Private | NotSerialized, TweenCoroutineRunner<CoroutineTween::FloatTween>*, m_AlphaTweenRunner)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_TemplateValid)
    DO2RUR_END

    static DropdownOption* s_EmptyOption;

private:
    // Leaves its result in m_TemplateValid, which Show reads straight afterwards.
    void ValidateTemplate();
    // The steps of Show after the list is created.
    void AddOptionItems(DropdownListItem* itemTemplate);
    // Runs once the list has its final size, since its corners decide whether it is flipped.
    void KeepListOnCanvas(RectTransform* listRect, Canvas* rootCanvas);
    // Takes the bottom margin and item height that Show measured on the template item.
    void PlaceItems(float offsetMinY, float itemHeight);
    // Returns the new item after adding it to items, or null when none was created.
    DropdownListItem* AddListItem(DropdownOption* data, DropdownListItem* itemTemplate, ItemList* items);
    void FadeList(float duration, float alpha);
    void FadeList(float duration, float start, float end);
    // Called by the tween with each new alpha value.
    void SetListAlpha(float alpha);
    // Run as a coroutine by Hide; it clears m_ListObject at the end, which allows Show to open
    // again.
    plat::do2rur::Iterator DestroyListAfter(float delay);
};
}
