/*
 * Answers from the progress store and the panel host, keeping no state of its own. Ready listeners
 * are registered on the profile-loaded event itself, so that event is what calls them.
 */
#include "Scripts/Game/common/Inventory.h"

#include "Content/Manifest/menus/ItemButtons.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/shop/ItemKind.h"
#include "Scripts/Game/shop/PanelHost.h"

namespace Cobblecart
{
bool Inventory::get_IsReady()
{
    return GameProgress::get_Store() != nullptr;
}

void Inventory::add_Ready(System::Object* target, ReadyHandler handler)
{
    TypedEvent<ProfileLoadedEvent>::AddListener(target, handler);
}

void Inventory::remove_Ready(System::Object* target, ReadyHandler handler)
{
    TypedEvent<ProfileLoadedEvent>::RemoveListener(target, handler);
}

std::vector<std::pair<std::string, std::string>> Inventory::GetEntries(std::int32_t kind)
{
    const std::string name = ItemKinds::NameOf(kind);
    std::vector<std::pair<std::string, std::string>> entries;
    // Written even for a count of zero, so the result has one or two entries: the count first,
    // then the marker if the item is owned.
    entries.emplace_back(name, std::to_string(GameProgress::GetItemCount(name)));
    if (PanelHost::IsOwned(kind))
        entries.emplace_back(get_MarkerKey(), "1");
    return entries;
}

const char* Inventory::get_MarkerKey()
{
    return Manifest::ItemButtons::OwnedMarkerKey;
}
}
