/*
 * Keeps an item button's count label, collider and callback arguments in step with what the player
 * owns, and runs a timed offer next to it. useInventorySource picks the source, Inventory or
 * StoreItems, and also decides how a count of zero looks. Start shows zero, then refreshes at once
 * if the source is ready or subscribes and waits for it; OnDestroy takes the subscriptions back.
 * RefreshCount passes through SetCount to the label and collider and ends in NotifyCallback.
 * SetupOffer leaves the found offer's key in offerKey, which a later purchase uses to mark that
 * offer as used.
 */
#include "Scripts/Game/menus/InventoryItemButton.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <initializer_list>

#include "Content/Manifest/menus/ItemButtons.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/Inventory.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/shop/ItemKind.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/shop/StoreItems.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/CountdownLabel.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/ui/MethodInvocation.h"

namespace Cobblecart
{
namespace
{
namespace Items = Manifest::ItemButtons;

// Gives null when the child or its sprite is missing, and Start then keeps the empty id set by
// Ctor.
System::String* SpriteIdOfChild(ZizavEngine::Transform* root, const char* childName)
{
    ZizavEngine::Transform* child = root->Find(System::String::New(childName));
    MeshSprite* sprite = IsAlive(child) ? GetComponentOf<MeshSprite>(child->get_gameObject()) : nullptr;
    return sprite != nullptr ? sprite->get_SpriteId() : nullptr;
}

// A count text that is not a whole number reads as none.
std::int32_t CountOfText(const std::string& text)
{
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12" gives 12, while "12a", an empty text or a number
    // too large for 32 bits gives 0.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}
}

void InventoryItemButton::Ctor()
{
    useInventorySource = true;
    listedFlag = true;
    colliderWhenAvailable = true;
    iconSpriteId = System::String::New("");
    frameSpriteId = System::String::New("");
    offerKey = System::String::New("");
}

void InventoryItemButton::Start()
{
    ZizavEngine::Transform* transform = get_transform();
    if (System::String* id = SpriteIdOfChild(transform, Items::IconChildName))
        iconSpriteId = id;
    if (System::String* id = SpriteIdOfChild(transform, Items::FrameChildName))
        frameSpriteId = id;
    countLabel = transform->Find(System::String::New(Items::CountLabelName));
    // With the inventory source the button stays untappable and its label empty until a real count
    // arrives. With the store source the SetCount call below already sets the collider from
    // colliderWhenAvailable, even for zero.
    SetColliderEnabled(false);
    SetCount(0, countLabel);
    NotifyCallback();
    if (useInventorySource)
    {
        // If the source is ready there may be no further event to wait for, so the count is read
        // directly.
        if (Inventory::get_IsReady())
            RefreshCount();
        else
            Inventory::add_Ready(this, &InventoryItemButton::OnInventoryReady);
    }
    else if (StoreItems::get_IsReady())
        RefreshCount();
    else
        ScreenInput::add_OnStoreReady(ScreenInput::StoreReadyHandler::Bind<&InventoryItemButton::RefreshCount>(this));
    ScreenInput::add_OnInput(ScreenInput::InputEventHandler::Bind<&InventoryItemButton::OnItemPurchased>(this));
}

void InventoryItemButton::OnDestroy()
{
    // Start adds at most one of the two ready handlers and does not record which, so both are
    // removed here.
    Inventory::remove_Ready(this, &InventoryItemButton::OnInventoryReady);
    ScreenInput::remove_OnStoreReady(ScreenInput::StoreReadyHandler::Bind<&InventoryItemButton::RefreshCount>(this));
    // The countdown was given this button as its formatter's target and must not run on without
    // it.
    if (countdown != nullptr)
        countdown->Stop();
    ScreenInput::remove_OnInput(ScreenInput::InputEventHandler::Bind<&InventoryItemButton::OnItemPurchased>(this));
}

// Shows a count without storing it; callers set the count field themselves. Zero with the
// inventory source clears the label and blocks taps, zero with the store source clears the label
// but leaves the collider to colliderWhenAvailable, and 3 shows the prefix followed by 3.
void InventoryItemButton::SetCount(std::int32_t value, ZizavEngine::Transform* label)
{
    if (value < 1 && useInventorySource)
    {
        SetColliderEnabled(false);
        SetLabelText(label, System::String::New(""));
        return;
    }
    SetColliderEnabled(colliderWhenAvailable);
    SetLabelText(label, System::String::New((value == 0 ? std::string() : Items::CountPrefix + std::to_string(value)).c_str()));
}

void InventoryItemButton::RefreshCount()
{
    if (useInventorySource)
    {
        // Each entry with a member name overwrites the one before, so the last decides. If no
        // entry matches, the label keeps what it showed.
        for (const auto& [name, value] : Inventory::GetEntries(itemKind))
        {
            if (ItemKinds::IsMemberName(name))
            {
                count = CountOfText(value);
                SetCount(count, countLabel);
            }
            // The marker entry shows as 1 but does not touch count, so the callback below still
            // receives the stored number.
            if (name == Inventory::get_MarkerKey())
                SetCount(1, countLabel);
        }
    }
    else if (!StoreItems::HasEntry(itemKind))
    {
        // An item without a store entry has its count computed. One with an entry shows the size
        // of its collection, or zero if there is none, and in those two cases count is not
        // written.
        count = StoreItems::GetComputedCount(itemKind);
        SetCount(count, countLabel);
    }
    else if (const std::optional<std::int32_t> size = StoreItems::GetEntryCollectionSize(itemKind))
        SetCount(*size, countLabel);
    else
        SetCount(0, countLabel);
    // Comes last so that the callback's arguments carry the count just read.
    NotifyCallback();
}

void InventoryItemButton::NotifyCallback()
{
    CallbackHolder* holder = GetComponentOf<CallbackHolder>(get_gameObject());
    MethodInvocation* invocation = holder != nullptr ? holder->get_Invocation() : nullptr;
    if (invocation == nullptr)
        return;
    auto* name = System::String::New(ItemKinds::NameOf(ShownKind()).c_str());
    plat::do2rur::Array<ParameterSlot*>* slots = invocation->RefreshParameters();
    // The number of arguments the callback takes, at most four. Slots that are null or have no
    // type are dropped from the end, so typed, typed, null gives 2; a gap before a typed slot is
    // not dropped.
    std::int32_t k = slots != nullptr ? (slots->Length() < 4 ? slots->Length() : 4) : 0;
    while (k > 0 && ((*slots)[k - 1] == nullptr || (*slots)[k - 1]->parameterType == nullptr))
        --k;
    System::Object* boxedCount = plat::do2rur::Box(plat::do2rur::ClassOf<std::int32_t>(), &count);
    // The values stay on this stack while the managed array that keeps them is made.
    auto arguments = [&](std::initializer_list<System::Object*> values) {
        auto* array = plat::do2rur::NewArray<System::Object*>(static_cast<std::int32_t>(values.size()));
        std::int32_t i = 0;
        for (System::Object* value : values)
            (*array)[i++] = value;
        invocation->SetArguments(array);
    };
    // The count is always the last of three or four values, so with three it takes the place of
    // the frame id. With no usable slot the invocation keeps the arguments it had.
    switch (k)
    {
    case 4: arguments({name, iconSpriteId, frameSpriteId, boxedCount}); break;
    case 3: arguments({name, iconSpriteId, boxedCount}); break;
    case 2: arguments({name, iconSpriteId}); break;
    case 1: invocation->SetArgument(name); break;
    default: break;
    }
}

// Showing moves the parent left by shiftWidth and hiding moves it right, relative to where it is.
// With shiftWidth 2 and x 5, showing gives 3 and hiding again gives 5; two calls with the same
// value shift twice, so call it on a change alone.
void InventoryItemButton::SetShown(bool shown)
{
    get_gameObject()->SetActive(shown);
    ZizavEngine::Transform* parent = get_transform()->get_parent();
    if (!IsAlive(parent))
        return;
    ZizavEngine::Vector3 position = parent->get_position();
    position.x += shown ? -shiftWidth : shiftWidth;
    parent->set_position(position);
}

void InventoryItemButton::AnnounceSelection()
{
    TypedEvent<ItemSelectedEvent>::Send(ItemSelectedEvent {ShownKind()});
}

void InventoryItemButton::OnItemPurchased(std::int32_t item)
{
    // offerKey is empty until TryFindOffer has found an offer, and until then a purchase marks
    // nothing. The key and suffix must match those TryFindOffer checks, or a used offer would come
    // back.
    if (offerKey != nullptr && offerKey->get_Length() > 0 && item == offerItemKind)
        GameProgress::SetBool(offerKey->ToUtf8() + Items::UsedOfferSuffix, true);
}

void InventoryItemButton::SetupOffer()
{
    std::int32_t seconds = -1;
    // hasOffer reports the offer itself and stays true even when there is no label to show its
    // time.
    hasOffer = TryFindOffer(System::String::New(ItemKinds::NameOf(offerItemKind).c_str()), seconds);
    ZizavEngine::Transform* parent = get_transform()->get_parent();
    ZizavEngine::Transform* grandparent = IsAlive(parent) ? parent->get_parent() : nullptr;
    if (!hasOffer || !IsAlive(grandparent))
        return;
    ZizavEngine::Transform* label = grandparent->Find(System::String::New(Items::OfferLabelName));
    auto* mesh = IsAlive(label) ? GetComponentOf<ZizavEngine::TextMesh>(label->get_gameObject()) : nullptr;
    if (mesh == nullptr)
        return;
    // The days and hours are the formatter's, from the seconds the countdown has left.
    if (countdown == nullptr)
        countdown = plat::do2rur::New<CountdownLabel>(mesh);
    // The formatter is in place before counting starts. A repeated call reuses the countdown and
    // restarts it with the new seconds.
    countdown->SetFormatter(this, &InventoryItemButton::OfferTimeOf);
    countdown->Start(seconds);
}

// Takes the first entry in table order that is still running and not yet used. On failure seconds
// is -1 and offerKey keeps its earlier value.
bool InventoryItemButton::TryFindOffer(System::String* name, std::int32_t& seconds)
{
    const std::string wanted = name != nullptr ? name->ToUtf8() : std::string();
    if (StoreItems::IsOfferable(offerItemKind))
        for (const auto& [key, value] : GameDataTable::GetTableMap(Items::OfferTableName))
        {
            // A key matches if the item's name occurs anywhere in it, so one item can have several
            // offers under different keys.
            if (key.find(wanted) == std::string::npos)
                continue;
            const std::size_t hyphen = value.find('-');
            const std::string start = value.substr(0, hyphen);
            // The end is the part between the first and second hyphen: "A-B-C" gives A and B.
            // Without a second hyphen the length becomes huge and substr cuts it at the end of the
            // text; without a first one the end is empty.
            const std::string end = hyphen == std::string::npos ? std::string() : value.substr(hyphen + 1, value.find('-', hyphen + 1) - hyphen - 1);
            const std::int32_t left = ShopPanel::EventSecondsLeft(start, end);
            if (left < 1 || GameProgress::GetBool(key + Items::UsedOfferSuffix, false))
                continue;
            seconds = left;
            offerKey = System::String::New(key.c_str());
            return true;
        }
    seconds = -1;
    return false;
}

System::String* InventoryItemButton::FormatOfferTime(std::int32_t seconds)
{
    // Whole units, rounded down: 93600 seconds give 1 day and 2 hours, 7200 give 2 hours without
    // days, and 3599 give 0 hours.
    const std::int32_t days = seconds / 86400;
    const std::int32_t hours = (seconds % 86400) / 3600;
    if (days < 1)
        return System::String::New((Items::HoursOnlyPrefix + std::to_string(hours)).c_str());
    char text[64];
    std::snprintf(text, sizeof text, Items::DaysHoursFormat, days, hours);
    return System::String::New(text);
}

void InventoryItemButton::SetColliderEnabled(bool enabled)
{
    if (auto* collider = GetComponentOf<ZizavEngine::Collider>(get_gameObject()))
        collider->set_enabled(enabled);
}

void InventoryItemButton::SetLabelText(ZizavEngine::Transform* label, System::String* text)
{
    auto* mesh = IsAlive(label) ? GetComponentOf<ZizavEngine::TextMesh>(label->get_gameObject()) : nullptr;
    if (mesh == nullptr)
        return;
    System::String* shown = mesh->get_text();
    // An unchanged text is not written again. The text passed in must not be null, though an empty
    // one is fine.
    if (shown == nullptr || shown->ToUtf8() != text->ToUtf8())
        mesh->set_text(text);
}

void InventoryItemButton::OnInventoryReady(System::Object* target, const ProfileLoadedEvent&)
{
    // The event hands back the target as a plain object, and the button may have been destroyed
    // since it subscribed.
    if (auto* button = plat::do2rur::As<InventoryItemButton>(target); IsAlive(button))
        button->RefreshCount();
}

// Drops the target, which the countdown's formatter signature requires but the formatting does not
// use.
System::String* InventoryItemButton::OfferTimeOf(System::Object*, std::int32_t seconds)
{
    return FormatOfferTime(seconds);
}
}
