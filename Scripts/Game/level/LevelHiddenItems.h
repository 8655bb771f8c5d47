#pragma once

#include <cstdint>
#include <string>

namespace ZizavEngine
{
class GameObject;
}

namespace Cobblecart
{
class HiddenItem;
class LevelManager;

// The level's hidden items: how many it places, where those still hidden lie (kept per scene in
// the progress store, so that the next visit finds them there), and the items found. A view
// over the level, made where it is used.
class LevelHiddenItems
{
public:
    explicit LevelHiddenItems(LevelManager& level)
        : m_Level(level) {}

    // The level's own number, or the catalogue's while the level's is negative.
    std::int32_t GetHiddenItemCount() const;
    // Puts back the items still hidden from the stored layout of the scene, under the root's
    // slots; false (and nothing placed) when none is stored or any entry does not resolve.
    bool RestoreHiddenItems(ZizavEngine::GameObject* root) const;
    void RecordFoundItem(HiddenItem* item) const;
    // The items found in this level.
    std::int32_t get_FoundItemsCount() const;
    // One of the item added to the player's items, reported with its source, and counted as found.
    void AddFoundItem(const std::string& key, const char* source) const;
    // The progress key the scene's hidden-item layout is kept under.
    static std::string HiddenItemKey();
    static inline bool s_AchievementReported = false;

private:
    void StoreHiddenItemLayout() const;

    LevelManager& m_Level;
};
}
