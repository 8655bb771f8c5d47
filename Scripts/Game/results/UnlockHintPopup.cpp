/*
 * Builds the popup that tells how many levels are open, fills its text and ties its input blocking
 * to its being enabled. Show is the entry point: it instantiates the prefab, places it before the
 * tagged camera, has FillText rewrite the message through FormatHint, then picks the layout from
 * the level counts. OnEnable and OnDisable mirror each other, adding and removing the popup at
 * GuiManager and InputBlocker. Escape arrives at OnKey and ends in Close, which obeys the locked
 * flag.
 */
#include "Scripts/Game/results/UnlockHintPopup.h"

#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/parts/UtilityTypes.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/ui/GuiManager.h"

#include <algorithm>
#include <iterator>

namespace Cobblecart
{
namespace
{
namespace UnlockHintNames = Manifest::UnlockHint;
using ZizavEngine::Transform;
using ZizavEngine::Vector3;

// Show walks both arrays with one index, so each layout child needs its own shown flag; a child
// added to one list alone stops the build here.
static_assert(std::size(UnlockHintNames::kLayoutChildren) == std::size(UnlockHintNames::kLastBatchShown));

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not expanded again: "a" to "aa" turns "aba" into "aabaa". The searched text must not be empty,
// because an empty string matches at every position.
void ReplaceEvery(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Turns a dead transform into nullptr, which lets callers use a plain pointer test.
Transform* HintChild(ZizavEngine::Component* owner, const char* name)
{
    Transform* found = owner->get_transform()->Find(System::String::New(name));
    return IsAlive(found) ? found : nullptr;
}

Vector3 HintVector(const float (&v)[3])
{
    return Vector3 {v[0], v[1], v[2]};
}

}

// Takes one level off for each full group of five: 15 levels give 12 regular ones, 9 give 8, and 4
// give 4. Without a live flow manager the result is 0.
std::int32_t UnlockHintPopup::RegularLevelCount()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    const std::int32_t count = IsAlive(flow) ? flow->get_LevelCount() : 0;
    return count - count / 5;
}

// Falls back to episode index 0 when there is no live flow manager.
std::int32_t UnlockHintPopup::OpenLevelCount()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    return GameProgress::GetOpenLevelCount(IsAlive(flow) ? flow->get_CurrentEpisodeIndex() : 0);
}

UnlockHintPopup* UnlockHintPopup::Show()
{
    auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(UnlockHintNames::kPrefabResource)));
    ZizavEngine::GameObject* anchor = ZizavEngine::GameObject::FindGameObjectWithTag(System::String::New(Manifest::Menus::kGuiCameraTag));
    if (!IsAlive(prefab) || !IsAlive(anchor))
        return nullptr;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    if (!IsAlive(made))
        return nullptr;
    made->set_name(System::String::New(UnlockHintNames::kObjectName));
    Transform* at = anchor->get_transform();
    // Steps kDistance along the camera's own forward direction, so the popup lands in front of it
    // whichever way it faces. Only the position is set here.
    made->get_transform()->set_position(at->get_position() + (at->get_rotation() * ZizavEngine::Vector3Math::forward()) * UnlockHintNames::kDistance);
    auto* popup = GetComponentOf<UnlockHintPopup>(made);
    if (popup == nullptr)
        return nullptr;
    if (Transform* message = HintChild(popup, UnlockHintNames::kMessageChild))
        popup->FillText(GetComponentOf<ZizavEngine::TextMesh>(message->get_gameObject()));
    const std::int32_t regular = RegularLevelCount();
    // The usual layout stays while regular levels remain beyond the announced one. With regular
    // equal to open + kBatch, FormatHint names regular - 1 as the next level, so one is still
    // left; with any fewer, the last-batch layout is applied.
    if (regular >= OpenLevelCount() + UnlockHintNames::kBatch)
        return popup;
    // The next batch is the last: no locks, no clock, the trophy instead.
    for (size_t i = 0; i < std::size(UnlockHintNames::kLayoutChildren); ++i)
    {
        if (Transform* child = HintChild(popup, UnlockHintNames::kLayoutChildren[i]))
            child->get_gameObject()->SetActive(UnlockHintNames::kLastBatchShown[i]);
    }
    return popup;
}

void UnlockHintPopup::OnEnable()
{
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gui))
        gui->RegisterDialog(this);
    InputBlocker::Register(this);
    InputBlocker::add_OnBlockChanged(this, &UnlockHintPopup::OnKey);
    // The kiosk set-up sells nothing: elsewhere the store button shows below a taller plate.
    Transform* button = HintChild(this, UnlockHintNames::kStoreButtonChild);
    // The plate is changed only together with the button, so when the button is missing or the
    // config value is set, both keep the prefab's layout.
    if (button != nullptr && !GameConfig::get_Text2IsFixedValue())
    {
        button->get_gameObject()->SetActive(true);
        button->set_localPosition(HintVector(UnlockHintNames::kStoreButtonAt));
        if (Transform* plate = HintChild(this, UnlockHintNames::kPlateChild))
        {
            plate->set_localScale(HintVector(UnlockHintNames::kTallPlateScale));
            plate->set_localPosition(HintVector(UnlockHintNames::kTallPlateAt));
        }
    }
}

void UnlockHintPopup::OnDisable()
{
    // Found if it is still there; never made for this.
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetStoredInstance(); IsAlive(gui))
        gui->UnregisterDialog(this);
    InputBlocker::Unregister(this);
    InputBlocker::remove_OnBlockChanged(this, &UnlockHintPopup::OnKey);
}

// A static handler gets its popup as a plain object, so the cast and the alive check must come
// before Close is called.
void UnlockHintPopup::OnKey(System::Object* target, const KeyPressedEvent& event)
{
    auto* popup = plat::do2rur::As<UnlockHintPopup>(target);
    if (event.keyCode == kEscapeKey && IsAlive(popup))
        popup->Close();
}

void UnlockHintPopup::OnBackKey(System::Object* target, const KeyPressedEvent& event)
{
    OnKey(target, event);
}

void UnlockHintPopup::Close()
{
    // The flag is read at the moment of closing, so escape and direct calls alike leave a locked
    // popup in place.
    if (!locked)
        ZizavEngine::Object::Destroy(get_gameObject());
}

std::string UnlockHintPopup::FormatHint(std::string text, std::int32_t regular, std::int32_t open, bool locked, const std::string& lockedNote)
{
    // The open-count placeholder marks a text as a hint; without it the text comes back untouched,
    // other placeholders included.
    if (text.find(UnlockHintNames::kOpenPlaceholder) == std::string::npos)
        return text;
    // An unlocked popup has no note: the placeholder goes, never shown to the player.
    ReplaceEvery(text, UnlockHintNames::kLockedPlaceholder, locked ? lockedNote : std::string());
    // The last level of the batch, capped at the regular count: with regular 12 and open 12 the
    // result is 12 for any kBatch of 1 or more. It equals open when just one level is announced,
    // and the singular wording then stays.
    const std::int32_t next = std::min(regular, open + UnlockHintNames::kBatch - 1);
    if (next != open)
    {
        ReplaceEvery(text, UnlockHintNames::kSinglePhrase, UnlockHintNames::kManyPhrase);
        ReplaceEvery(text, UnlockHintNames::kSingleVerb, UnlockHintNames::kManyVerb);
    }
    // Runs after the note went in, so count placeholders inside the note are filled as well.
    ReplaceEvery(text, UnlockHintNames::kOpenPlaceholder, std::to_string(open));
    ReplaceEvery(text, UnlockHintNames::kNextPlaceholder, std::to_string(next));
    return text;
}

void UnlockHintPopup::FillText(ZizavEngine::TextMesh* label)
{
    if (!IsAlive(label))
        return;
    // Stays empty when the note child or its text component is missing; FormatHint then simply
    // removes the placeholder, even for a locked popup.
    std::string note;
    if (Transform* child = HintChild(this, UnlockHintNames::kLockedNoteChild))
    {
        if (auto* noteText = GetComponentOf<ZizavEngine::TextMesh>(child->get_gameObject()))
            note = Utf8(noteText->get_text());
    }
    const std::string text = Utf8(label->get_text());
    const std::string filled = FormatHint(text, RegularLevelCount(), OpenLevelCount(), locked, note);
    // Text that is not a hint comes back equal, and the label is then not written at all.
    if (filled != text)
        label->set_text(System::String::New(filled.c_str()));
}
}
