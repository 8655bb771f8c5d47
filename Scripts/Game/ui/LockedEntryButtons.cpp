/*
 * Runs the level-select buttons for entries that may be locked. The buttons work out in Start what
 * a click does and store that call in their CallbackHolder; depending on saved progress and
 * configuration it opens the entry, an unlock dialog, the shop or a substitute action. A confirmed
 * dialog goes through EntryButtons::Purchase, which saves the unlock in GameProgress. Purchase
 * rewires nothing itself, so a button takes up the saved state when its Start runs.
 */
#include "Scripts/Game/levelselect/LockedEntryButtons.h"

#include "Content/Manifest/menus/LockedEntries.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/services/KeyedEntries.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/leveldata/PathRecordSet.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/ui/ButtonHelpers.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/dialogs/CountInfoDialog.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/ui/MethodInvocation.h"

namespace Cobblecart
{
namespace Entries = Manifest::LockedEntries;
using System::String;

namespace
{
// Boxes the number as a runtime Int32, because MethodInvocation takes its argument as an object.
// The box holds a copy, so the parameter need not outlive the call.
System::Object* BoxInt(std::int32_t value)
{
    return reinterpret_cast<System::Object*>(do2rur_value_box(do2rur_class_from_name(do2rur_get_corlib(), "System", "Int32"), &value));
}

// Null becomes an empty string, so in comparisons made through this a null key and an empty key
// count as equal.
std::string TextOf(String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

// A null array or a dead element is skipped, so a button may leave its object lists unfilled.
void SetActiveAll(plat::do2rur::Array<ZizavEngine::GameObject*>* objects, bool value)
{
    for (std::int32_t i = 0; objects != nullptr && i < objects->Length(); ++i)
        if (IsAlive((*objects)[i]))
            (*objects)[i]->SetActive(value);
}

void WriteText(ZizavEngine::TextMesh* mesh, const std::string& text)
{
    if (IsAlive(mesh))
        mesh->set_text(String::New(text.c_str()));
}

// A text the button cannot do without.
void WriteRequiredText(ZizavEngine::TextMesh* mesh, const std::string& text)
{
    // Unlike WriteText, a dead mesh raises a null reference here, and the caller's remaining steps
    // do not run.
    if (!IsAlive(mesh))
        plat::do2rur::RaiseNullReference();
    mesh->set_text(String::New(text.c_str()));
}

// Looks for the component on the ancestors only, nearest first, and never on the start object.
// With levels = 2 the parent is tested, then the grandparent; the walk stops early when the
// hierarchy ends.
template<class T>
T* ComponentUp(ZizavEngine::Transform* from, int levels)
{
    for (int i = 0; i < levels && IsAlive(from); ++i)
    {
        from = from->get_parent();
        if (T* found = IsAlive(from) ? GetComponentOf<T>(from->get_gameObject()) : nullptr)
            return found;
    }
    return nullptr;
}
}

System::Collections::Generic::List<PathRecordB*>* EntrySelector::GetRecords()
{
    return IsAlive(recordSet) ? recordSet->get_Records() : nullptr;
}

PathRecordB* EntrySelector::FindRecord(String* key)
{
    return IsAlive(recordSet) ? recordSet->FindRecord(key) : nullptr;
}

// Several records with the same key text all add to the total, which ProgressText shows as its
// second number.
std::int32_t EntrySelector::CountRecords(String* key)
{
    System::Collections::Generic::List<PathRecordB*>* records = GetRecords();
    std::int32_t total = 0;
    for (std::int32_t i = 0; records != nullptr && i < records->Count(); ++i)
        if (PathRecordB* record = (*records)[i]; record != nullptr && TextOf(record->key) == TextOf(key))
            ++total;
    return total;
}

// Collected items are counted under the record's base name. Without a live selector or a matching
// record the default key is used.
String* EntrySelector::CollectedKey(EntrySelector* selector, String* key)
{
    PathRecordB* record = IsAlive(selector) ? selector->FindRecord(key) : nullptr;
    return record != nullptr ? record->get_BaseName() : String::New(Entries::kDefaultCollectedKey);
}

void EntrySelector::ResumeIfPaused()
{
    if (GameTime::get_IsPaused())
        GameTime::SetPaused(false);
}

// Buttons reach this by name through EntryButtons::Wire, with the entry key as argument, so a
// rename must also change the "OpenEntry" strings.
void EntrySelector::OpenEntry(String* key)
{
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance(); IsAlive(flow))
        flow->ShowScreen3(key);
}

void EntrySelector::NoteEntry(String* key)
{
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance(); IsAlive(flow))
        flow->NoteSceneAsked(key);
}

void EntrySelector::ShowEntryScreen()
{
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance(); IsAlive(flow))
        flow->ShowScreen2();
}

void EntrySelector::OpenShop()
{
    EntryButtons::OpenShopPanel(nullptr);
}

// The reveal state is stored under the prefixed key, apart from the unlock flag, which Purchase
// saves under the plain entry key.
std::string EntryButtons::ShownKey(String* entryKey)
{
    return std::string(Entries::kShownPrefix) + TextOf(entryKey);
}

// Formats collected over total: 3 items held and 10 records with this key give "3/10". A dead
// target gives a total of 0 and the count stored under the default collected key.
std::string EntryButtons::ProgressText(EntrySelector* target, String* entryKey)
{
    const std::int32_t collected = GameProgress::GetItemCount(TextOf(EntrySelector::CollectedKey(target, entryKey)));
    const std::int32_t total = IsAlive(target) ? target->CountRecords(entryKey) : 0;
    return std::to_string(collected) + "/" + std::to_string(total);
}

// May run on every Start of an open entry: a non-zero stored value, or a child that already has an
// UnlockRevealMarker, ends it before a second marker is made.
void EntryButtons::AddMarkerWhenNew(ZizavEngine::GameObject* button, String* entryKey)
{
    const std::string shown = ShownKey(entryKey);
    if (GameProgress::GetPrefixedInt2(shown) != 0)
        return;
    ZizavEngine::Transform* existing = button->get_transform()->Find(String::New(Entries::kMarkerChild));
    if (IsAlive(existing) && GetComponentOf<UnlockRevealMarker>(existing->get_gameObject()) != nullptr)
        return;
    // The marker keeps the entry's shown value: it reveals the unlock once, then stays hidden.
    GameProgress::SetPrefixedInt(shown, UnlockRevealMarker::kToReveal);
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(String::New(Entries::kMarkerChild));
    holder->get_transform()->set_parent(button->get_transform());
    // The marker gets the prefixed key, so it works on the same stored value that was set above.
    if (auto* marker = AddComponentTo<UnlockRevealMarker>(holder))
        marker->Key = String::New(shown.c_str());
}

// A null argument selects the call without one, so it suits only methods that take no parameter,
// such as OpenShop; LockedEntryButton's ShowUnlockDialog needs the boxed price. When the holder or
// target is dead, the earlier call stays in place.
void EntryButtons::Wire(CallbackHolder* holder, ZizavEngine::Component* target, const char* method, System::Object* argument)
{
    if (!IsAlive(holder) || !IsAlive(target))
        return;
    holder->Invocation = argument != nullptr ? plat::do2rur::New<MethodInvocation>(target, String::New(method), argument) : plat::do2rur::New<MethodInvocation>(target, String::New(method));
}

// Callers with nothing to do on closing pass null. Without a live host nothing opens and onClose
// is not run, so a caller that relies on it must check for the host first, as
// LockedEntryButton::OpenShop does.
void EntryButtons::OpenShopPanel(ZizavEngine::Events::ZizavAction<>* onClose)
{
    if (PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance(); IsAlive(host))
        host->ForwardToPanel(onClose, String::New(""));
}

// Returns true when the entry is unlocked at the end, by this call or before it, and the confirm
// handlers then close their dialog. False means the shop was asked for instead, and the handlers
// leave the dialog open.
bool EntryButtons::Purchase(String* entryKey, std::int32_t price, String* counterKey)
{
    const std::string key = TextOf(entryKey);
    // A second confirm finds the entry unlocked.
    if (GameProgress::GetPrefixedBool(key))
        return true;
    // The check and the spending are on the same coin balance.
    if (GameProgress::GetCurrencyB() < price || !GameProgress::AddClampedToCounter(price))
    {
        OpenShopPanel(nullptr);
        return false;
    }
    // The unlock is saved only after both tests above have passed, so a refused payment leaves the
    // entry locked.
    GameProgress::SetPrefixedBool(key, true);
    // Zero lets AddMarkerWhenNew add a reveal marker the next time the button starts.
    GameProgress::SetPrefixedInt(ShownKey(entryKey), 0);
    LockedEntryButton::LogUnlockPurchase(price, counterKey, entryKey);
    auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(String::New(Entries::kUnlockSoundResource)));
    if (auto* source = GetComponentOf<ZizavEngine::AudioSource>(prefab))
        if (GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance(); IsAlive(sounds))
            sounds->PlaySound(source);
    return true;
}

// A missing prefab raises, but a prefab without a Dialog component gives null, so callers test the
// result. The copy is placed at z = -10 with no rotation.
Dialog* EntryButtons::InstantiateDialog(ZizavEngine::GameObject* prefab)
{
    if (!IsAlive(prefab))
        plat::do2rur::RaiseNullReference();
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, ZizavEngine::Vector3 {0, 0, -10}, ZizavEngine::Quaternion {0, 0, 0, 1}));
    return GetComponentOf<Dialog>(made);
}

// Maps the entry key to a tier and reads that tier's number: a key in kTier2Keys gives tier 1 and
// so the price under kTierPriceKeys[1]. A null key, a key in no list or a missing KeyedEntries
// gives kNotPurchasable, which OnConfirm refuses. The lists are checked in order, so a key in two
// of them takes the later tier.
std::int32_t LockedEntryButton::GetPrice(String* key)
{
    if (key == nullptr)
        return kNotPurchasable;
    KeyedEntries* prices = GenericSingleton<KeyedEntries>::GetInstance();
    if (!IsAlive(prices))
        return kNotPurchasable;
    const std::string name = key->ToUtf8();
    std::int32_t tier = -1;
    for (const char* k : Entries::kTier1Keys)
        if (name == k)
            tier = 0;
    for (const char* k : Entries::kTier2Keys)
        if (name == k)
            tier = 1;
    if (name == Entries::kTier3Key)
        tier = 2;
    return tier < 0 ? kNotPurchasable : prices->GetNumber(String::New(Entries::kTierPriceKeys[tier]));
}

void LockedEntryButton::Start()
{
    ZizavEngine::Transform* own = get_transform();
    // The nearer of parent and grandparent wins; without useParentTarget, target keeps the value
    // it already has.
    if (useParentTarget)
        target = ComponentUp<EntrySelector>(own, 2);
    if (ZizavEngine::Transform* found = own->Find(String::New(Entries::kBadgeChild)); IsAlive(found))
    {
        badge = found;
        // Moved beside the button, so the badge no longer follows the button's own transform or
        // active state.
        if (!useParentTarget)
            badge->set_parent(own->get_parent());
    }
    const std::string key = TextOf(entryKey);
    const bool unlocked = GameProgress::GetPrefixedBool(key);
    const bool textSwitch = GameConfig::get_Text2IsFixedValue();
    // kKeyA and kKeyB count as open without a purchase while the text switch is on; other keys
    // need the saved unlock flag.
    const bool open = unlocked || (textSwitch && (key == Entries::kKeyA || key == Entries::kKeyB));
    callbackHolder = GetComponentOf<CallbackHolder>(get_gameObject());
    if (!open)
    {
        if (key == Entries::kKeyA)
        {
            ZizavEngine::Debug::LogError(String::New("The bonus group is locked"));
            // This price is fixed at Start and only feeds the dialog text; OnConfirm looks it up
            // again before spending.
            EntryButtons::Wire(callbackHolder, this, "ShowUnlockDialog", BoxInt(GetPrice(entryKey)));
        }
        else if (key == Entries::kKeyB)
        {
            shopHint = ZizavEngine::GameObject::Find(String::New(Entries::kShopHintObject));
            EntryButtons::Wire(callbackHolder, this, "OpenShop", nullptr);
            // Holding the button down must not ask for the shop again and again.
            if (IsAlive(callbackHolder))
                callbackHolder->RepeatWhileHeld = false;
        }
        else if (!textSwitch)
        {
            // The dialog is static, so the first button to get here creates it for the others,
            // hidden until ShowSharedDialog opens it. IsAlive also catches a dialog that has been
            // destroyed since, and then a new one is made.
            if (!IsAlive(s_SharedDialog))
            {
                LevelCatalog* catalog = CachedBehaviour::get_sceneRef4();
                s_SharedDialog = EntryButtons::InstantiateDialog(plat::do2rur::Ref<LevelCatalog>(catalog)->unlockDialogPrefab);
                if (IsAlive(s_SharedDialog))
                    s_SharedDialog->get_gameObject()->SetActive(false);
            }
            EntryButtons::Wire(callbackHolder, this, "ShowSharedDialog", nullptr);
        }
        else if (auto* alternative = GetComponentOf<AnimationRelay>(get_gameObject()))
            EntryButtons::Wire(callbackHolder, alternative, "Play", nullptr);
    }
    if (open)
    {
        EntryButtons::AddMarkerWhenNew(get_gameObject(), entryKey);
        EntryButtons::Wire(callbackHolder, target, "OpenEntry", entryKey);
        // Raises when progressText is missing, so the object lists below are switched only with
        // that text in place.
        WriteRequiredText(progressText, EntryButtons::ProgressText(target, entryKey));
        SetActiveAll(lockedObjects, false);
        SetActiveAll(openObjects, true);
    }
    else if (IsAlive(progressText))
    {
        // A locked entry shows zero collected, whatever is stored: with 12 matching records the
        // text is "0/12".
        WriteText(progressText, "0/" + std::to_string(IsAlive(target) ? target->CountRecords(entryKey) : 0));
        SetActiveAll(openObjects, false);
    }
}

// Makes a new dialog per click, unlike ShowSharedDialog. Handlers, owner and text are set before
// Open, so the dialog is complete when it appears.
void LockedEntryButton::ShowUnlockDialog(std::int32_t price)
{
    LevelCatalog* catalog = CachedBehaviour::get_sceneRef4();
    Dialog* dialog = EntryButtons::InstantiateDialog(plat::do2rur::Ref<LevelCatalog>(catalog)->unlockDialogPrefab);
    if (!IsAlive(dialog))
        return;
    dialog->SetConfirmAction(this, &LockedEntryButton::OnConfirm);
    dialog->add_OnClose(this, &LockedEntryButton::OnClosed);
    s_CurrentDialog = dialog;
    s_DialogOwner = this;
    dialog->SetText(String::New(("Unlock for " + std::to_string(price)).c_str()));
    ZizavEngine::GameObject* text = dialog->contentA;
    Dialog::PrepareChild(IsAlive(text) ? GetComponentOf<ZizavEngine::TextMesh>(text) : nullptr);
    dialog->Open();
}

void LockedEntryButton::ShowSharedDialog()
{
    if (!IsAlive(s_SharedDialog))
        return;
    // The dialog is shared: the previous button's close handler goes.
    if (IsAlive(s_DialogOwner))
        s_SharedDialog->remove_OnClose(s_DialogOwner, &LockedEntryButton::OnClosed);
    // The owner changes only after the old handler is removed, since the removal needs the
    // previous button.
    s_DialogOwner = this;
    s_CurrentDialog = s_SharedDialog;
    dialogCancelCallback = ZizavEngine::Events::ZizavAction<>::Bind<&LockedEntryButton::NoteCancelled>(this);
    s_SharedDialog->SetConfirmAction(this, &LockedEntryButton::OnConfirm);
    s_SharedDialog->add_OnClose(this, &LockedEntryButton::OnClosed);
    s_SharedDialog->SetText(String::New(("Unlock for " + std::to_string(GetPrice(entryKey))).c_str()));
    s_SharedDialog->Open();
}

// Static, with the button passed as an object, so a button destroyed while the dialog was open
// ends the handler early. The price comes from the entry key again, and a key without a price
// spends nothing.
void LockedEntryButton::OnConfirm(System::Object* target, Dialog* dialog)
{
    auto* button = plat::do2rur::As<LockedEntryButton>(target);
    if (!IsAlive(button))
        return;
    const std::int32_t price = GetPrice(button->entryKey);
    if (price == kNotPurchasable)
        return;
    if (EntryButtons::Purchase(button->entryKey, price, String::New("coins")) && IsAlive(dialog) && dialog->get_IsOpen())
        dialog->Close();
}

void LockedEntryButton::OnClosed(System::Object* target, Dialog*)
{
    if (auto* button = plat::do2rur::As<LockedEntryButton>(target); IsAlive(button))
        button->OnDialogClosed();
}

// The host is checked before the hint is hidden: without a panel nothing would call
// OnDialogClosed, and the hint would stay hidden.
void LockedEntryButton::OpenShop()
{
    if (!IsAlive(GenericSingleton<PanelHost>::GetStoredInstance()))
        return;
    if (IsAlive(shopHint))
        shopHint->SetActive(false);
    EntryButtons::OpenShopPanel(ZizavEngine::Events::ZizavAction<>::Bind<&LockedEntryButton::OnDialogClosed>(this));
}

// Serves both the shop panel and the unlock dialogs. Start looks up shopHint only for a locked
// kKeyB entry, hence the test.
void LockedEntryButton::OnDialogClosed()
{
    if (IsAlive(shopHint))
        shopHint->SetActive(true);
}

// The callback runs while the dialog is still open. It is set by ShowSharedDialog, so it can be
// null for a button that never showed the shared dialog.
void LockedEntryButton::OnDialogCancel()
{
    if (dialogCancelCallback != nullptr)
        dialogCancelCallback->Invoke();
    if (IsAlive(s_CurrentDialog) && s_CurrentDialog->get_IsOpen())
        s_CurrentDialog->Close();
}

// Applies to kKeyA only. The search includes inactive children, so texts hidden at this time are
// blanked too.
void LockedEntryButton::ClearPriceTexts()
{
    if (TextOf(entryKey) != Entries::kKeyA)
        return;
    ZizavEngine::Transform* root = get_transform()->Find(String::New(Entries::kPriceTextsChild));
    if (!IsAlive(root))
        return;
    plat::do2rur::Array<ZizavEngine::Component*>* meshes = root->get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true);
    // A null result leaves priceTexts as an empty array, not null.
    const std::int32_t n = meshes != nullptr ? meshes->Length() : 0;
    priceTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(n);
    for (std::int32_t i = 0; i < n; ++i)
    {
        (*priceTexts)[i] = plat::do2rur::As<ZizavEngine::TextMesh>((*meshes)[i]);
        WriteText((*priceTexts)[i], "");
    }
}

// Sends nothing while analytics is off. Numbers and keys get a prefix: a price of 50 is sent as
// "price_50".
void LockedEntryButton::LogUnlockPurchase(std::int32_t price, String* counterKey, String* entryKey)
{
    if (!GameConfig::get_AnalyticsEnabled())
        return;
    AnalyticsParameters* values = AnalyticsParameters::Make();
    values->Set("type", std::string("unlock"));
    values->Set("currency", TextOf(counterKey));
    values->Set("price", "price_" + std::to_string(price));
    values->Set("entry", "entry_" + TextOf(entryKey));
    values->Set("source", std::string("entry_button"));
    values->Set("version", std::string("1"));
    AnalyticsReporter::LogFixedEvent(values);
}

std::int32_t CountGatedButton::CounterOf(std::int32_t kind)
{
    return kind == 0 ? GameProgress::GetCounterG() : kind == 1 ? GameProgress::GetCounterH()
                                                               : 0;
}

// Gives the word for the kind, then the count against the requirement, so 4 of 10 ends in "4/10".
// Kinds other than 1 take kModeWordA.
std::string CountGatedButton::RequirementText(std::int32_t kind, std::int32_t have, std::int32_t required)
{
    return std::string(kind == 1 ? CountInfoDialog::kModeWordB : CountInfoDialog::kModeWordA) + " " + std::to_string(have) + "/" + std::to_string(required);
}

void CountGatedButton::Start()
{
    ZizavEngine::Transform* own = get_transform();
    // Only the direct parent is searched here, while LockedEntryButton goes up two levels.
    target = ComponentUp<EntrySelector>(own, 1);
    lockIcon = own->Find(String::New(Entries::kLockIconChild));
    openIcon = own->Find(String::New(Entries::kOpenIconChild));
    // The same count can pass in one build and fail in another: 4 is enough in a debug build but
    // not elsewhere.
    requiredCount = ZizavEngine::Debug::get_isDebugBuild() ? 1 : 10;
    count = CounterOf(counterKind);
    // CounterOf gives 0 for an unknown kind, and this test also keeps such a button from counting
    // as reached through a saved unlock flag.
    const bool known = counterKind == 0 || counterKind == 1;
    const bool reached = known && (count >= requiredCount || GameProgress::GetPrefixedBool(TextOf(entryKey)));
    auto* holder = GetComponentOf<CallbackHolder>(get_gameObject());
    if (GameProgress::GetPrefixedInt2(EntryButtons::ShownKey(entryKey)) == 0 && reached)
    {
        EntryButtons::AddMarkerWhenNew(get_gameObject(), entryKey);
        if (IsAlive(lockIcon))
            lockIcon->get_gameObject()->SetActive(false);
        if (IsAlive(requirementText))
        {
            requirementText->set_text(String::New(RequirementText(counterKind, count, requiredCount).c_str()));
            requirementText->SendMessage(String::New("OnTextChanged"), nullptr, 1);
        }
        if (GameConfig::get_Text2IsFixedValue())
        {
            KeyedEntries* prices = GenericSingleton<KeyedEntries>::GetInstance();
            std::int32_t each = IsAlive(prices) ? prices->GetNumber(String::New(counterKind == 1 ? Entries::kCountPriceKeyH : Entries::kCountPriceKeyG)) : 0;
            // Covers both a missing KeyedEntries, which gives 0 above, and a stored number below
            // 1.
            if (each < 1)
                each = Entries::kDefaultCountPrice;
            price = each * (requiredCount - count);
            EntryButtons::Wire(holder, this, "ShowUnlockDialog", nullptr);
        }
        else if (auto* alternative = GetComponentOf<AnimationRelay>(get_gameObject()))
            EntryButtons::Wire(holder, alternative, "Play", nullptr);
        return;
    }
    EntryButtons::Wire(holder, target, "OpenEntry", entryKey);
    if (IsAlive(openIcon))
        openIcon->get_gameObject()->SetActive(false);
    if (IsAlive(lockIcon))
        lockIcon->get_gameObject()->SetActive(true);
    WriteRequiredText(progressText, EntryButtons::ProgressText(target, entryKey));
}

// Shows the count, requirement and price that Start stored, so progress made since then does not
// change them. A prefab whose dialog is not a CountInfoDialog ends the method before anything is
// set.
void CountGatedButton::ShowUnlockDialog()
{
    LevelCatalog* catalog = CachedBehaviour::get_sceneRef4();
    auto* dialog = plat::do2rur::As<CountInfoDialog>(EntryButtons::InstantiateDialog(plat::do2rur::Ref<LevelCatalog>(catalog)->countDialogPrefab));
    if (!IsAlive(dialog))
        return;
    dialog->set_Mode(counterKind);
    dialog->set_ValueA(count);
    dialog->set_ValueB(requiredCount);
    dialog->set_Count(price);
    dialog->SetConfirmAction(this, &CountGatedButton::OnConfirm);
    s_DialogOwner = this;
    LockedEntryButton::set_CurrentDialog(dialog);
    dialog->Show();
}

// Uses the price stored by Start, the same number the dialog was given, where LockedEntryButton
// looks its price up again.
void CountGatedButton::OnConfirm(System::Object* target, Dialog* dialog)
{
    auto* button = plat::do2rur::As<CountGatedButton>(target);
    if (!IsAlive(button))
        return;
    if (EntryButtons::Purchase(button->entryKey, button->price, String::New(button->counterKind == 1 ? "counterH" : "counterG")) && IsAlive(dialog) && dialog->get_IsOpen())
        dialog->Close();
}

// The stored flag decides only when Flag7 is on and the text switch is off; in the other cases the
// feature is open. A flag never saved counts as closed.
bool EntryButton::IsFeatureOpen()
{
    if (!GameConfig::get_Flag7() || GameConfig::get_Text2IsFixedValue())
        return true;
    return GameProgress::GetBool(Entries::kFeatureOpenKey, false);
}

void EntryButton::Start()
{
    ZizavEngine::Transform* own = get_transform();
    ZizavEngine::Transform* parent = own->get_parent();
    ZizavEngine::Transform* grandparent = IsAlive(parent) ? parent->get_parent() : nullptr;
    // Only the grandparent is examined; a selector on the parent itself is not used.
    target = IsAlive(grandparent) ? GetComponentOf<EntrySelector>(grandparent->get_gameObject()) : nullptr;
    if (ZizavEngine::Transform* found = own->Find(String::New(Entries::kBadgeChild)); IsAlive(found))
    {
        badge = found;
        badge->set_parent(parent);
    }
    Refresh();
}

// Runs from Start and again from OnScreenInput when the feature has opened since. Wire replaces
// the stored call, so a button first set to ShowLocked then opens its entry.
void EntryButton::Refresh()
{
    CallbackHolder* holder = GetComponentOf<CallbackHolder>(get_gameObject());
    if (IsFeatureOpen())
    {
        EntryButtons::Wire(holder, target, "OpenEntry", entryKey);
        if (ZizavEngine::Transform* lock = get_transform()->Find(String::New(Entries::kFeatureLockChild)); IsAlive(lock))
            lock->get_gameObject()->SetActive(false);
        WriteRequiredText(progressText, EntryButtons::ProgressText(target, entryKey));
        wiredOpen = true;
    }
    else
    {
        EntryButtons::Wire(holder, this, "ShowLocked", nullptr);
        wiredOpen = false;
    }
}

// Paired with OnDisable, which must name the same method and object; otherwise the static event
// would go on calling a disabled button.
void EntryButton::OnEnable()
{
    ScreenInput::add_OnInput(ScreenInput::InputEventHandler::Bind<&EntryButton::OnScreenInput>(this));
}

void EntryButton::OnDisable()
{
    ScreenInput::remove_OnInput(ScreenInput::InputEventHandler::Bind<&EntryButton::OnScreenInput>(this));
}

// Only counts: a click on the locked button opens nothing.
void EntryButton::ShowLocked()
{
    ++lockedClicks;
}

// Input of any value serves as the moment to check the feature again. Once wiredOpen is true the
// check stops, so an open button is not wired again on every input.
void EntryButton::OnScreenInput(std::int32_t)
{
    if (!wiredOpen && IsFeatureOpen())
        Refresh();
}
}
