#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"

// A selectable item of an item list: it shows how many of the item the player has (from the
// inventory, or from the store), takes taps on its collider only while the item can be used,
// hands its item and sprites to its press callback as arguments, announces its selection, and
// shows a running time-limited offer for the item with a live countdown.
namespace ZizavEngine
{
class Transform;
}

namespace Cobblecart
{
class CountdownLabel;
struct ProfileLoadedEvent;

class InventoryItemButton : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(InventoryItemButton, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, itemKind)
    DO2RUR_FIELD(Public, std::int32_t, offerItemKind)
    DO2RUR_FIELD(Public, bool, useInventorySource)
    DO2RUR_FIELD(Public, bool, listedFlag)
    DO2RUR_FIELD(Public, bool, hasOffer)
    DO2RUR_FIELD(Public, float, shiftWidth)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_FIELD(Public, System::String*, iconSpriteId)
    DO2RUR_FIELD(Public, System::String*, frameSpriteId)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, countLabel)
    DO2RUR_FIELD(Public, bool, colliderWhenAvailable)
    DO2RUR_FIELD(Public, CountdownLabel*, countdown)
    DO2RUR_FIELD(Public, System::String*, offerKey)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    // A tap on the button's collider chooses its item.
    void OnMouseUpAsButton() { AnnounceSelection(); }
    DO2RUR_METHOD(OnMouseUpAsButton)

    void SetCount(std::int32_t value, ZizavEngine::Transform* label);
    void RefreshCount();
    void NotifyCallback();
    void SetColliderWhenAvailable(bool value) { colliderWhenAvailable = value; }
    void SetShown(bool shown);
    void AnnounceSelection();
    void OnItemPurchased(std::int32_t item);
    void SetupOffer();
    bool TryFindOffer(System::String* name, std::int32_t& seconds);
    // The offer countdown's text for the seconds left.
    static System::String* FormatOfferTime(std::int32_t seconds);
    DO2RUR_END

private:
    std::int32_t ShownKind() { return hasOffer ? offerItemKind : itemKind; }
    void SetColliderEnabled(bool enabled);
    static void SetLabelText(ZizavEngine::Transform* label, System::String* text);
    static void OnInventoryReady(System::Object* target, const ProfileLoadedEvent& event);
    static System::String* OfferTimeOf(System::Object* target, std::int32_t seconds);
};
}
