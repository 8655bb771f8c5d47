#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/ObjectEvent.h"

// The base of the game's pop-up dialogs. A dialog is a game object that is active while it is
// shown; while enabled it is registered with the GUI manager (gameplay then reads an empty
// pointer) and the input blocker (keys reach it first), and escape closes it. Opening runs its
// opening clip with every renderer off for the first frame, so the clip's previous pose is
// never drawn. Two content objects are chosen by a condition; its texts can be set, read and
// broken into lines for the language.
namespace ZizavEngine
{
class Animation;
class TextMesh;
class Renderer;
class Collider;
}

namespace Cobblecart
{
class Dialog;
struct KeyPressedEvent;
using DialogHandler = void (*)(System::Object* target, Dialog* dialog);
using DialogEvent = ObjectEvent<Dialog*>;
using DialogCondition = bool (*)(Dialog* dialog);

// A text written into a text mesh by ApplyTexts.
class TextKeyPair : public System::Object
{
    DO2RUR_CLASS(TextKeyPair, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, textMesh)
    DO2RUR_FIELD(Public, System::String*, text)
    DO2RUR_END
};

// A text with its language code, for TextForLanguage.
class LanguageText : public System::Object
{
    DO2RUR_CLASS(LanguageText, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, text)
    DO2RUR_FIELD(Public, System::String*, language)
    DO2RUR_END
};

class Dialog : public CachedBehaviour
{
    DO2RUR_CLASS(Dialog, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, lineWidth)
    DO2RUR_FIELD(Public, std::int32_t, asianLineWidth)
    DO2RUR_FIELD(Public, plat::do2rur::Array<TextKeyPair*>*, texts)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, contentA)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, contentB)
    DO2RUR_FIELD(Private, ZizavEngine::Animation*, skeleton)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Component*>*, contentATexts)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Component*>*, contentBTexts)
    DO2RUR_FIELD(Private, std::intptr_t, contentCondition)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Component*>*, hiddenRenderers)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Component*>*, hiddenColliders)
    DO2RUR_FIELD(Private, bool, isHidden)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, animationAnchor)
    COBBLE_EVENT_FIELD(Private, DialogEvent, onClose)
    COBBLE_EVENT_FIELD(Private, DialogEvent, onOpen)
    COBBLE_EVENT_FIELD(Private, DialogEvent, onConfirm)
    COBBLE_EVENT_FIELD(Private, DialogEvent, onPanelResult)
    DO2RUR_FIELD(Private, bool, isOpen)
    // The renderers the opening switched off for its first frame.
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Component*>*, openingRenderers)
    // How many times the opening clip started.
    DO2RUR_FIELD(Private, std::int32_t, openAnimationCount)
    // The dialog's optional element (an offer's price and its buy button), shown or hidden.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, optionalElement)

    virtual void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)

    virtual void Open();
    DO2RUR_METHOD(Open)
    virtual void Close();
    DO2RUR_METHOD(Close)
    void RaiseConfirm();
    DO2RUR_METHOD(RaiseConfirm)
    // A player who cannot pay: the shop opens at the page.
    void NotEnough(System::String* shopPage);
    void add_OnClose(System::Object* target, DialogHandler handler);
    void remove_OnClose(System::Object* target, DialogHandler handler);
    void add_OnOpen(System::Object* target, DialogHandler handler);
    void remove_OnOpen(System::Object* target, DialogHandler handler);
    void add_OnConfirm(System::Object* target, DialogHandler handler);
    void remove_OnConfirm(System::Object* target, DialogHandler handler);
    void add_OnPanelResult(System::Object* target, DialogHandler handler);
    void remove_OnPanelResult(System::Object* target, DialogHandler handler);
    Dialog* SetContentCondition(DialogCondition condition);
    DialogCondition get_ContentCondition() { return reinterpret_cast<DialogCondition>(contentCondition); }
    // Replaces every confirm handler by this one.
    Dialog* SetConfirmAction(System::Object* target, DialogHandler action);
    void SetOptionShown(bool shown);
    System::String* get_Text();
    void SetText(System::String* text);
    bool get_IsOpen() { return isOpen; }
    static bool get_IsDialogShown() { return s_IsDialogShown; }
    void UpdateContent();
    void ShowContent(bool first);
    void Hide();
    void Show();
    bool get_IsHidden() { return isHidden; }
    void ApplyTexts();
    void HandlePanelResult(System::String* text);
    std::int32_t get_OpenAnimationCount() { return openAnimationCount; }
    // The text of the language, else the default language's, else the first entry's.
    static System::String* TextForLanguage(plat::do2rur::Array<LanguageText*>* entries, System::String* language);
    static void PrepareChild(ZizavEngine::Component* component);
    // Every text mesh below the dialog, inactive ones too, through PrepareChild.
    void PrepareChildren();
    // The panel host's dialog panel, whose close refreshes the dialog's content.
    void RequestPanel();
    DO2RUR_END

private:
    plat::do2rur::Array<ZizavEngine::Component*>* ContentTexts(bool first);
    void PlayOpenAnimation();
    plat::do2rur::Iterator ShowRenderersNextFrame();
    static void OnKey(System::Object* target, const KeyPressedEvent& event);

    static inline bool s_IsDialogShown = false;
};
}
