#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Sprite;
class SpriteAtlas;

// The one place atlases are known, by tag; sprites that find none wait for one, and their tags
// are asked of scripts ("RequestAtlas") on the next update. Scripts answer by registering an
// atlas, which binds every waiting sprite and is announced ("PostRegisteredAtlas").
class SpriteAtlasManager
{
public:
    // The script side: answers whether someone listened; what a script threw (null when it is not
    // known) is handed back for the caller to log.
    struct ScriptHooks
    {
        // 1 listened, 0 nobody listened, -1 threw.
        int (*requestAtlas)(const char* tag, ScriptingExceptionPtr* exception) = nullptr;
        // False when it threw.
        bool (*postRegisteredAtlas)(SpriteAtlas& atlas, ScriptingExceptionPtr* exception) = nullptr;
    };

    SpriteAtlasManager() = default;
    virtual ~SpriteAtlasManager() = default;

    void Register(int32_t atlasInstanceID);
    SpriteAtlas* FindAtlasForSprite(Sprite& sprite);
    void Update();

    void SetScriptHooks(const ScriptHooks& hooks) { m_Hooks = hooks; }
    const std::vector<std::string>& GetRequestedTags() const { return m_RequestedTags; }
    size_t GetPendingSpriteCount(const char* tag) const;
    size_t GetAtlasCount(const char* tag) const;

private:
    void QueueAtlasRequest(Sprite& sprite);
    void RemoveDeadAtlases();
    void DispatchAtlasRequests();

    std::map<std::string, std::vector<int32_t>> m_AtlasesByTag;
    std::map<std::string, std::vector<int32_t>> m_PendingSpritesByTag;
    std::vector<std::string> m_RequestedTags;
    bool m_HasPendingRequests = false;
    bool m_HasDeadAtlases = false;
    ScriptHooks m_Hooks;
};

// Null before the engine's runtime initialization and after its clean-up.
SpriteAtlasManager* GetSpriteAtlasManager();
void CreateSpriteAtlasManager();
void DestroySpriteAtlasManager();
