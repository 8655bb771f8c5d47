/*
 * Brings an item into focus and plays its animation, keeping in GameProgress whether that has been
 * done. Start finds which kind of item the object carries, records it through MarkKnown and
 * launches Highlight while the stored state is still kNotShown. The focus controller runs that
 * coroutine, not this object, so it checks again what is alive after its waits.
 */
#include "Scripts/Game/levelselect/NewItemHighlighter.h"

#include "Content/Manifest/menus/NewItems.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/FocusController.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/collectibles/HiddenItem.h"
#include "Scripts/Game/ui/ButtonHelpers.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"

#include <string>

namespace Cobblecart
{
namespace NewItems = Manifest::NewItems;

System::String* NewItemHighlighter::SeenKeyFor(System::String* name)
{
    return System::String::New((std::string(NewItems::kSeenKeyPrefix) + (name != nullptr ? name->ToUtf8() : std::string())).c_str());
}

// Leaves seenKey set, which Start and Highlight read without a null test, so this must run before
// either of them uses it. A null name counts as an empty one and gives the bare prefix as key.
void NewItemHighlighter::MarkKnown(System::String* name)
{
    const std::string item = name != nullptr ? name->ToUtf8() : std::string();
    if (!GameProgress::GetPrefixedBool(item))
        GameProgress::SetPrefixedBool(item, true);
    seenKey = SeenKeyFor(name);
}

void NewItemHighlighter::Start()
{
    focusController = FocusController::get_Current();
    if (!IsAlive(trigger))
        trigger = GetComponentOf<AnimationRelay>(get_gameObject());
    if (auto* button = GetComponentOf<LevelButton>(get_gameObject()); IsAlive(button))
    {
        MarkKnown(button->levelName);
        if (GameProgress::GetPrefixedInt2(seenKey->ToUtf8()) == kNotShown && IsAlive(focusController))
            focusController->StartCoroutine(Highlight());
    }
    else if (auto* item = GetComponentOf<HiddenItem>(get_gameObject()); IsAlive(item))
    {
        MarkKnown(item->itemKey);
        if (GameProgress::GetPrefixedInt2(seenKey->ToUtf8()) == kNotShown)
        {
            if (IsAlive(focusController))
                focusController->StartCoroutine(Highlight());
            return;
        }
        GameProgress::SetPrefixedInt(seenKey->ToUtf8(), kNotShown);
        if (ZizavEngine::Transform* badge = get_transform()->Find(System::String::New(NewItems::kBadgeChild)); IsAlive(badge))
            badge->get_gameObject()->SetActive(false);
    }
}

plat::do2rur::Iterator NewItemHighlighter::Highlight()
{
    // Held in the coroutine's own frame, so the wait loops need no member of an object that may be
    // gone.
    FocusController* focus = focusController;
    while (IsAlive(focus) && !focus->get_IsReady())
        co_yield nullptr;
    // The item may have gone with its scene while the controller waited.
    if (!IsAlive(this) || !IsAlive(focus))
        co_return;
    ZizavEngine::GameObject* shown = get_gameObject();
    if (GetComponentOf<CallbackHolder>(shown) == nullptr)
        if (ZizavEngine::Transform* parent = get_transform()->get_parent(); IsAlive(parent))
            shown = parent->get_gameObject();
    focus->FocusOn(shown);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(NewItems::kFocusWait);
    while (IsAlive(focus) && !focus->get_IsReady())
        co_yield nullptr;
    if (!IsAlive(this))
        co_return;
    // Written only after the wait: an item destroyed before this point stays kNotShown and is
    // highlighted at a later start.
    const std::string key = seenKey->ToUtf8();
    if (GameProgress::GetPrefixedInt2(key) == kNotShown)
        GameProgress::SetPrefixedInt(key, kShown);
    if (IsAlive(trigger) && trigger->get_enabled())
        trigger->Play();
}
}
