#include "Modules/UI/UIFieldRenames.h"

#include "Runtime/Serialize/CheckedReadTransfer.h"

namespace
{
struct Rename
{
    const char* former;
    const char* current;
};

template<int N>
void RegisterAll(const char* className, const Rename (&renames)[N])
{
    for (const Rename& rename : renames)
        RegisterRenamedField(className, rename.former, rename.current);
}
}

void RegisterUIFieldRenames()
{
    // A script object's fields are looked up by its own class, so each selectable is named.
    static const Rename kSelectable[] = {{"navigation", "m_Navigation"}, {"transition", "m_Transition"}, {"colors", "m_TransitionColors"},
        {"spriteState", "m_SpriteState"}, {"animationTriggers", "m_TransitionTriggers"}, {"m_HighlightGraphic", "m_TargetGraphic"},
        {"highlightGraphic", "m_TargetGraphic"}};
    for (const char* selectable : {"Selectable", "Button", "Toggle", "Slider", "Scrollbar", "Dropdown", "InputField"})
        RegisterAll(selectable, kSelectable);
    RegisterRenamedField("Button", "onClick", "m_OnClick");
    RegisterRenamedField("Toggle", "m_IsActive", "m_IsOn");
    for (const char* group : {"HorizontalLayoutGroup", "VerticalLayoutGroup", "GridLayoutGroup"})
        RegisterRenamedField(group, "m_Alignment", "m_ChildAlignment");
    static const Rename kInputField[] = {{"text", "m_TextView"}, {"inputType", "m_EntryType"}, {"asteriskChar", "m_MaskChar"},
        {"keyboardType", "m_ScreenKeyboardType"}, {"hideMobileInput", "m_HideNativeInputLine"}, {"validation", "m_CharacterFilter"},
        {"characterLimit", "m_MaxCharacters"}, {"m_EndEdit", "m_OnEditEnded"}, {"m_OnSubmit", "m_OnEditEnded"}, {"onSubmit", "m_OnEditEnded"},
        {"m_OnValueChange", "m_OnValueChanged"}, {"onValueChange", "m_OnValueChanged"}, {"onValidateInput", "m_OnValidateCharacter"},
        {"selectionColor", "m_SelectionColor"}, {"mValue", "m_Text"}};
    RegisterAll("InputField", kInputField);

    // The event system, its modules and raycaster, the event trigger.
    RegisterRenamedField("EventSystem", "m_Selected", "m_InitialSelection");
    RegisterRenamedField("EventTrigger", "delegates", "m_Triggers");
    RegisterRenamedField("StandaloneInputModule", "m_AllowActivationOnMobileDevice", "m_ForceModuleActive");
    RegisterRenamedField("TouchInputModule", "m_AllowActivationOnStandalone", "m_ForceModuleActive");
    RegisterRenamedField("GraphicRaycaster", "ignoreReversedGraphics", "m_IgnoreReversedGraphics");
    RegisterRenamedField("GraphicRaycaster", "blockingObjects", "m_BlockingObjects");
    // The graphics.
    for (const char* graphic : {"Image", "RawImage", "Text"})
        RegisterRenamedField(graphic, "m_Mat", "m_Material");
    RegisterRenamedField("Image", "m_Frame", "m_Sprite");
    RegisterRenamedField("RawImage", "m_Tex", "m_SourceTexture");
    RegisterRenamedField("Mask", "m_ShowGraphic", "m_DrawMaskGraphic");
    static const Rename kFontSettings[] = {
        {"font", "m_Font"}, {"fontSize", "m_FontSize"}, {"fontStyle", "m_FontStyle"}, {"alignment", "m_Alignment"}, {"richText", "m_RichText"}};
    RegisterAll("TextFontSettings", kFontSettings);

    // The records the selectables hold, looked up by their own classes.
    static const Rename kColors[] = {{"normalColor", "m_NormalColor"}, {"highlightedColor", "m_HighlightedColor"},
        {"m_SelectedColor", "m_HighlightedColor"}, {"pressedColor", "m_PressedColor"}, {"disabledColor", "m_DisabledColor"},
        {"fadeDuration", "m_FadeDuration"}};
    RegisterAll("TransitionColors", kColors);
    static const Rename kTriggers[] = {{"normalTrigger", "m_NormalTrigger"}, {"highlightedTrigger", "m_HighlightedTrigger"},
        {"m_SelectedTrigger", "m_HighlightedTrigger"}, {"pressedTrigger", "m_PressedTrigger"}, {"disabledTrigger", "m_DisabledTrigger"}};
    RegisterAll("TransitionTriggers", kTriggers);
    static const Rename kNavigation[] = {{"mode", "m_Mode"}, {"selectOnUp", "m_SelectOnUp"}, {"selectOnDown", "m_SelectOnDown"},
        {"selectOnLeft", "m_SelectOnLeft"}, {"selectOnRight", "m_SelectOnRight"}};
    RegisterAll("Navigation", kNavigation);
    static const Rename kSprites[] = {{"highlightedSprite", "m_HighlightedSprite"}, {"m_SelectedSprite", "m_HighlightedSprite"},
        {"pressedSprite", "m_PressedSprite"}, {"disabledSprite", "m_DisabledSprite"}};
    RegisterAll("SpriteState", kSprites);
}
