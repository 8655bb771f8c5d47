/*
 * Runs the life of a dialog. Open activates its object, which brings Awake the first time and then
 * OnEnable; after that it prepares the texts, starts the animation and tells the open handlers.
 * Close deactivates the object, which brings OnDisable, and then tells the close handlers. While
 * enabled, the dialog is registered with the GUI manager and the input blocker, and the escape key
 * closes it. Two content objects take turns, chosen by contentCondition, and SetText writes to
 * both. Hide and Show switch only renderers and colliders, so a hidden dialog stays open.
 */
#include "Scripts/Game/dialogs/Dialog.h"

#include "Scripts/Game/common/ObjectEvent.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Game/text/InlineSpriteText.h"

#include "Content/Manifest/menus/Screens.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/text/LocalizedText.h"

namespace Cobblecart
{
namespace Screens = Manifest::Screens;

namespace
{
constexpr std::int32_t kEscapeKey = 27;

plat::do2rur::Array<ZizavEngine::Component*>* ComponentsBelow(ZizavEngine::GameObject* root, System::Type* type)
{
    // Inactive children are searched too, so content that is switched off is still found. A dead
    // root gives null, which callers have to check for.
    return IsAlive(root) ? root->GetComponentsInChildren(type, true) : nullptr;
}

// The renderers below the root that draw now: the ones an opening may switch off and back on.
plat::do2rur::Array<ZizavEngine::Component*>* DrawingRenderersBelow(ZizavEngine::GameObject* root)
{
    plat::do2rur::Array<ZizavEngine::Component*>* all = ComponentsBelow(root, TypeOfClass<ZizavEngine::Renderer>());
    std::int32_t count = 0;
    // The living, enabled renderers are packed to the front of the same array. The write index
    // never passes the read index, so nothing unread is lost: on, off, on leaves the first and
    // third in slots 0 and 1, with count 2.
    for (std::int32_t i = 0; all != nullptr && i < all->Length(); ++i)
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*all)[i]); IsAlive(renderer) && renderer->get_enabled())
            (*all)[count++] = renderer;
    auto* drawing = plat::do2rur::NewArray<ZizavEngine::Component*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*drawing)[i] = (*all)[i];
    return drawing;
}

// Renderers and colliders each have their own enabled switch, so the component is tried as one and
// then the other. Components of other types, and dead ones, are left alone.
void SetComponentEnabled(ZizavEngine::Component* component, bool on)
{
    if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>(component); IsAlive(renderer))
        renderer->set_enabled(on);
    else if (auto* collider = plat::do2rur::As<ZizavEngine::Collider>(component); IsAlive(collider))
        collider->set_enabled(on);
}
}

void Dialog::add_OnClose(System::Object* target, DialogHandler handler)
{
    onClose.Add(target, handler);
}

void Dialog::remove_OnClose(System::Object* target, DialogHandler handler)
{
    onClose.Remove(target, handler);
}

void Dialog::add_OnOpen(System::Object* target, DialogHandler handler)
{
    onOpen.Add(target, handler);
}

void Dialog::remove_OnOpen(System::Object* target, DialogHandler handler)
{
    onOpen.Remove(target, handler);
}

void Dialog::add_OnConfirm(System::Object* target, DialogHandler handler)
{
    onConfirm.Add(target, handler);
}

void Dialog::remove_OnConfirm(System::Object* target, DialogHandler handler)
{
    onConfirm.Remove(target, handler);
}

void Dialog::add_OnPanelResult(System::Object* target, DialogHandler handler)
{
    onPanelResult.Add(target, handler);
}

void Dialog::remove_OnPanelResult(System::Object* target, DialogHandler handler)
{
    onPanelResult.Remove(target, handler);
}

// Content A is the one shown at first. UpdateContent can change that as soon as OnEnable runs, if
// a condition was set before. The texts are collected here even from the content that is about to
// be switched off.
void Dialog::Awake()
{
    if (IsAlive(contentA))
    {
        contentATexts = ComponentsBelow(contentA, TypeOfClass<ZizavEngine::TextMesh>());
        contentA->SetActive(true);
    }
    if (IsAlive(contentB))
    {
        contentBTexts = ComponentsBelow(contentB, TypeOfClass<ZizavEngine::TextMesh>());
        contentB->SetActive(false);
    }
    isHidden = false;
    skeleton = GetComponentOf<ZizavEngine::Animation>(get_gameObject());
    if (ZizavEngine::Transform* anchor = get_transform()->Find(System::String::New(Screens::kDialogAnchorName)); IsAlive(anchor))
        animationAnchor = anchor->get_gameObject();
}

void Dialog::OnEnable()
{
    isOpen = true;
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gui))
        gui->RegisterDialog(this);
    InputBlocker::Register(this);
    InputBlocker::add_OnBlockChanged(this, &Dialog::OnKey);
    // The condition is asked again at each enabling, so the content follows whatever changed while
    // the dialog was closed.
    UpdateContent();
    s_IsDialogShown = true;
}

void Dialog::OnDisable()
{
    isOpen = false;
    // Found if it is still there; never made for this.
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetStoredInstance(); IsAlive(gui))
        gui->UnregisterDialog(this);
    InputBlocker::Unregister(this);
    InputBlocker::remove_OnBlockChanged(this, &Dialog::OnKey);
    s_IsDialogShown = false;
}

// A static handler that gets its dialog as the target. Close is virtual, so a derived dialog's own
// Close is the one that runs.
void Dialog::OnKey(System::Object* target, const KeyPressedEvent& event)
{
    auto* dialog = static_cast<Dialog*>(target);
    if (event.keyCode == kEscapeKey && IsAlive(dialog))
        dialog->Close();
}

void Dialog::Open()
{
    if (isOpen)
        return;
    // Set before the object is activated, so that a derived OnEnable can tell an activation by
    // Open from one that came another way.
    isOpen = true;
    get_gameObject()->SetActive(true);
    // These steps follow the activation: Awake has to have found the skeleton and anchor before
    // the animation can play, and a coroutine can't be started on an inactive object.
    PrepareChildren();
    PlayOpenAnimation();
    if (onOpen.HasHandlers())
        onOpen.Send(this);
}

void Dialog::PrepareChildren()
{
    plat::do2rur::Array<ZizavEngine::Component*>* texts = ComponentsBelow(get_gameObject(), TypeOfClass<ZizavEngine::TextMesh>());
    for (std::int32_t i = 0; texts != nullptr && i < texts->Length(); ++i)
        PrepareChild((*texts)[i]);
}

void Dialog::RequestPanel()
{
    // UpdateContent goes along as the callback, so the content choice can be made again when the
    // host calls it. Without a living host the request is dropped.
    if (PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance(); IsAlive(host))
        host->ForwardToPanel(ZizavEngine::Events::ZizavAction<>::Bind<&Dialog::UpdateContent>(this), System::String::New(Screens::kDialogPanelName));
}

void Dialog::NotEnough(System::String* shopPage)
{
    if (PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance(); IsAlive(host))
        host->ForwardToPanel(nullptr, shopPage);
}

void Dialog::Close()
{
    // The dialog is already marked closed and inactive when the handlers run, so a close handler
    // may open it again at once.
    isOpen = false;
    get_gameObject()->SetActive(false);
    if (onClose.HasHandlers())
        onClose.Send(this);
}

void Dialog::SetOptionShown(bool shown)
{
    if (IsAlive(optionalElement))
        optionalElement->SetActive(shown);
}

void Dialog::RaiseConfirm()
{
    if (onConfirm.HasHandlers())
        onConfirm.Send(this);
}

// Only stores the condition, which takes effect at the next UpdateContent. Returns the dialog so
// that calls can be chained.
Dialog* Dialog::SetContentCondition(DialogCondition condition)
{
    contentCondition = reinterpret_cast<std::intptr_t>(condition);
    return this;
}

// Replaces all confirm handlers, including those added by add_OnConfirm, so further ones have to
// be added after this call.
Dialog* Dialog::SetConfirmAction(System::Object* target, DialogHandler action)
{
    onConfirm.Clear();
    onConfirm.Add(target, action);
    return this;
}

// Takes the cached meshes of content A or B. The cache is held by reference, so a search made here
// is stored in the field; it is repeated while the list is null or empty.
plat::do2rur::Array<ZizavEngine::Component*>* Dialog::ContentTexts(bool first)
{
    // Labels that make their text meshes when they start are found on a later call.
    plat::do2rur::Array<ZizavEngine::Component*>*& texts = first ? contentATexts : contentBTexts;
    ZizavEngine::GameObject* content = first ? contentA : contentB;
    if ((texts == nullptr || texts->Length() == 0) && IsAlive(content))
        texts = ComponentsBelow(content, TypeOfClass<ZizavEngine::TextMesh>());
    return texts;
}

System::String* Dialog::get_Text()
{
    // Called for its effect alone: it fills contentATexts if that is still empty. The first mesh
    // then speaks for the whole dialog, as SetText gives all of them the same text.
    ContentTexts(true);
    if (contentATexts != nullptr && contentATexts->Length() > 0)
        if (auto* mesh = plat::do2rur::As<ZizavEngine::TextMesh>((*contentATexts)[0]); IsAlive(mesh))
            return mesh->get_text();
    return System::String::New("");
}

// Both contents get the text, so it is right whichever one is shown now or later. The message
// after each write lets components on that mesh's object react to the new text.
void Dialog::SetText(System::String* text)
{
    for (plat::do2rur::Array<ZizavEngine::Component*>* meshes : {ContentTexts(true), ContentTexts(false)})
    {
        if (meshes == nullptr)
            continue;
        for (std::int32_t i = 0; i < meshes->Length(); ++i)
            if (auto* mesh = plat::do2rur::As<ZizavEngine::TextMesh>((*meshes)[i]); IsAlive(mesh))
            {
                mesh->set_text(text);
                mesh->SendMessage(System::String::New(Screens::kTextChangedMessage), nullptr, 1);
            }
    }
}

void Dialog::UpdateContent()
{
    // With no condition set, the contents stay as Awake or an earlier ShowContent left them.
    if (contentCondition != 0)
        ShowContent(get_ContentCondition()(this));
}

void Dialog::ShowContent(bool first)
{
    // Both contents are needed for a switch; with just one, it stays as it is instead of
    // vanishing.
    if (!IsAlive(contentA) || !IsAlive(contentB))
        return;
    contentA->SetActive(first);
    contentB->SetActive(!first);
}

void Dialog::PlayOpenAnimation()
{
    if (!IsAlive(skeleton) || !IsAlive(animationAnchor))
        return;
    // Renderers its content keeps off stay off after the first frame.
    openingRenderers = DrawingRenderersBelow(get_gameObject());
    for (std::int32_t i = 0; openingRenderers != nullptr && i < openingRenderers->Length(); ++i)
        SetComponentEnabled((*openingRenderers)[i], false);
    // Stopped first, so that reopening plays the clip from its beginning even if the last run had
    // not ended.
    skeleton->Stop();
    skeleton->Play(System::String::New(Screens::kDialogOpenClip));
    ++openAnimationCount;
    StartCoroutine(ShowRenderersNextFrame());
}

// Waits one frame with the renderers off while the clip starts, then switches on just those that
// PlayOpenAnimation had switched off. Some may have been destroyed in between, hence the check on
// each.
plat::do2rur::Iterator Dialog::ShowRenderersNextFrame()
{
    co_yield nullptr;
    for (std::int32_t i = 0; openingRenderers != nullptr && i < openingRenderers->Length(); ++i)
        if (IsAlive((*openingRenderers)[i]))
            SetComponentEnabled((*openingRenderers)[i], true);
}

// Leaves the object active, so OnDisable does not run and the dialog stays registered. A second
// call returns early and keeps the stored lists.
void Dialog::Hide()
{
    if (isHidden)
        return;
    hiddenColliders = ComponentsBelow(get_gameObject(), TypeOfClass<ZizavEngine::Collider>());
    hiddenRenderers = ComponentsBelow(get_gameObject(), TypeOfClass<ZizavEngine::Renderer>());
    for (std::int32_t i = 0; hiddenColliders != nullptr && i < hiddenColliders->Length(); ++i)
        SetComponentEnabled((*hiddenColliders)[i], false);
    for (std::int32_t i = 0; hiddenRenderers != nullptr && i < hiddenRenderers->Length(); ++i)
        SetComponentEnabled((*hiddenRenderers)[i], false);
    isHidden = true;
}

// Works from the lists stored by Hide. Before any Hide they are null and only the flag is written.
void Dialog::Show()
{
    for (std::int32_t i = 0; hiddenColliders != nullptr && i < hiddenColliders->Length(); ++i)
        if (IsAlive((*hiddenColliders)[i]))
            SetComponentEnabled((*hiddenColliders)[i], true);
    for (std::int32_t i = 0; hiddenRenderers != nullptr && i < hiddenRenderers->Length(); ++i)
        if (IsAlive((*hiddenRenderers)[i]))
            SetComponentEnabled((*hiddenRenderers)[i], true);
    isHidden = false;
}

void Dialog::ApplyTexts()
{
    if (texts == nullptr)
        return;
    for (std::int32_t i = 0; i < texts->Length(); ++i)
    {
        TextKeyPair* pair = (*texts)[i];
        if (pair == nullptr || !IsAlive(pair->textMesh))
            continue;
        // Written before the label is refreshed, because the label takes this text as its key. A
        // mesh without a label keeps the text as given.
        pair->textMesh->set_text(pair->text != nullptr ? pair->text : System::String::New(""));
        // A translated label turns the key into its text, which then breaks for the language.
        if (auto* label = GetComponentOf<LocalizedText>(pair->textMesh->get_gameObject()); IsAlive(label))
        {
            TextMeshHelper::RefreshText(label, nullptr);
            // Switched off once it has done its translation. The line breaking comes after that,
            // since it has to measure the translated text and not the key.
            label->set_enabled(false);
            Localization::FormatTextMesh(pair->textMesh, Localization::IsAsianLanguage() ? asianLineWidth : lineWidth, false);
        }
    }
}

// The order is host, panel result handlers, then Close with its own handlers. Without a living
// host the result handlers are not told, but the dialog still closes.
void Dialog::HandlePanelResult(System::String* text)
{
    if (PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance(); IsAlive(host))
    {
        host->ForwardToPanel(nullptr, text != nullptr ? text : System::String::New(""));
        if (onPanelResult.HasHandlers())
            onPanelResult.Send(this);
    }
    Close();
}

// Searches for the language, then for the default code, and at last falls back to the first entry.
// A language with no entry makes two passes; if it already is the default code, one pass is
// enough. A matching entry is returned even if its text is null, so callers have to allow for
// null.
System::String* Dialog::TextForLanguage(plat::do2rur::Array<LanguageText*>* entries, System::String* language)
{
    if (entries == nullptr || entries->Length() == 0)
        return System::String::New("");
    std::string code = language != nullptr ? language->ToUtf8() : std::string();
    for (;;)
    {
        for (std::int32_t i = 0; i < entries->Length(); ++i)
            if (LanguageText* entry = (*entries)[i]; entry != nullptr && entry->language != nullptr && entry->language->ToUtf8() == code)
                return entry->text;
        if (code == Screens::kDefaultCode)
            break;
        code = Screens::kDefaultCode;
    }
    return (*entries)[0] != nullptr ? (*entries)[0]->text : System::String::New("");
}

void Dialog::PrepareChild(ZizavEngine::Component* component)
{
    if (component == nullptr || !IsAlive(component))
        return;
    ZizavEngine::GameObject* owner = component->get_gameObject();
    // An existing component is used again, so preparing the same text at each opening does not
    // pile up copies. Apply runs every time because the text may have changed.
    InlineSpriteText* inline_ = GetComponentOf<InlineSpriteText>(owner);
    if (inline_ == nullptr)
        inline_ = AddComponentTo<InlineSpriteText>(owner);
    if (inline_ != nullptr)
        inline_->Apply();
}
}
