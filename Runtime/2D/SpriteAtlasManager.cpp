/*
 * Brings sprites and atlases together by tag, whichever loads first. A sprite that finds no atlas
 * waits in m_PendingSpritesByTag while its tag is queued, and the next Update asks the scripts for
 * that tag. When an atlas with the tag is registered, the waiting sprites are bound to it and the
 * scripts are told. Instance IDs are kept instead of pointers, so an atlas or sprite destroyed in
 * the meantime is noticed when its ID is resolved.
 */
#include "Runtime/2D/SpriteAtlasManager.h"

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteAtlas.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <algorithm>
#include <string>

namespace
{
SpriteAtlasManager* s_SpriteAtlasManager = nullptr;

constexpr const char* kScriptAssembly = "ZizavEngine.CoreModule.dll";
constexpr const char* kScriptNamespace = "ZizavEngine.U2D";
constexpr const char* kScriptClass = "SpriteAtlasManager";

// Returns 1 when a listener took the request, 0 when there was none or the method does not exist,
// and -1 when the script threw. The caller must pass in a null exception, because that value
// decides between the results.
int ScriptRequestAtlas(const char* tag, ScriptingExceptionPtr* exception)
{
    ScriptCall call(kScriptAssembly, kScriptNamespace, kScriptClass, "RequestAtlas");
    if (call.Method() == nullptr)
        return 0;
    call.AddString(tag);
    // Logging is left to LogCallbackException, which adds the manager's message; otherwise the
    // exception could show up twice.
    call.SetLogExceptions(false);
    const bool listened = call.InvokeBool(exception);
    if (*exception != nullptr)
        return -1;
    return listened ? 1 : 0;
}

bool ScriptPostRegisteredAtlas(SpriteAtlas& atlas, ScriptingExceptionPtr* exception)
{
    ScriptCall call(kScriptAssembly, kScriptNamespace, kScriptClass, "PostRegisteredAtlas");
    // A missing method counts as success, so that Register logs no error for it.
    if (call.Method() == nullptr)
        return true;
    call.AddObject(Scripting::ScriptingWrapperFor(&atlas));
    call.SetLogExceptions(false);
    call.Invoke(exception);
    return *exception == nullptr;
}

// The script's exception itself, after the manager's own words; only the words when it is not known.
void LogCallbackException(ScriptingExceptionPtr exception, const char* message)
{
    if (exception == nullptr)
    {
        LogString(message, 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    const std::string prefix = std::string(message) + "\n";
    Scripting::LogException(exception, 0, prefix.c_str());
}

void SpriteAtlasManagerUpdate()
{
    if (s_SpriteAtlasManager != nullptr)
        s_SpriteAtlasManager->Update();
}

void SortUnique(std::vector<int32_t>& ids)
{
    // std::unique drops only neighbouring duplicates, hence the sort: 7, 3, 7 becomes 3, 7.
    // Callers also rely on the lowest ID coming first.
    std::stable_sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

bool IsLiveObject(int32_t instanceID)
{
    return Object::IDToPointer(instanceID) != nullptr;
}
}

SpriteAtlasManager* GetSpriteAtlasManager()
{
    return s_SpriteAtlasManager;
}

void CreateSpriteAtlasManager()
{
    if (s_SpriteAtlasManager != nullptr)
        return;
    s_SpriteAtlasManager = new SpriteAtlasManager();
    s_SpriteAtlasManager->SetScriptHooks(SpriteAtlasManager::ScriptHooks {&ScriptRequestAtlas, &ScriptPostRegisteredAtlas});
    // DestroySpriteAtlasManager clears the same slot, so the two indices must stay equal.
    gPlayerLoopCallbacks.entries[35] = &SpriteAtlasManagerUpdate;
}

void DestroySpriteAtlasManager()
{
    if (s_SpriteAtlasManager == nullptr)
        return;
    // The slot is emptied before the delete, so the player loop has no entry left for a manager
    // that is gone.
    gPlayerLoopCallbacks.entries[35] = nullptr;
    delete s_SpriteAtlasManager;
    s_SpriteAtlasManager = nullptr;
}

// Does nothing for ID 0 or an ID that leads to no atlas. Registering the same atlas again leaves
// one entry in the tag's list.
void SpriteAtlasManager::Register(int32_t atlasInstanceID)
{
    PPtr<SpriteAtlas> reference;
    reference.SetInstanceID(atlasInstanceID);
    SpriteAtlas* atlas = atlasInstanceID != 0 ? static_cast<SpriteAtlas*>(reference) : nullptr;
    if (atlas == nullptr)
        return;
    const std::string tag = atlas->GetTag().c_str();
    std::vector<int32_t>& atlases = m_AtlasesByTag[tag];
    atlases.push_back(atlasInstanceID);
    SortUnique(atlases);
    auto pending = m_PendingSpritesByTag.find(tag);
    if (pending != m_PendingSpritesByTag.end())
    {
        // The list is copied and its entry erased before any sprite is bound. Binding notifies the
        // sprite's users, who may load sprites that queue under this very tag and so change the
        // map during the loop.
        const std::vector<int32_t> waiting = pending->second;
        m_PendingSpritesByTag.erase(pending);
        for (int32_t spriteID : waiting)
            if (Object* object = Object::IDToPointer(spriteID))
                if (Sprite* sprite = dynamic_cast<Sprite*>(object))
                    sprite->SetSpriteAtlas(atlasInstanceID);
        // The sprites' users may have destroyed the atlas.
        atlas = dynamic_cast<SpriteAtlas*>(Object::IDToPointer(atlasInstanceID));
        if (atlas == nullptr)
            return;
    }
    ScriptingExceptionPtr exception = nullptr;
    if (m_Hooks.postRegisteredAtlas != nullptr && !m_Hooks.postRegisteredAtlas(*atlas, &exception))
        LogCallbackException(exception, "Sprite Atlas : Exception triggering SpriteAtlasManager.onAtlasRegistered callback.");
}

// Matches by tag alone; whether the atlas holds a record for the sprite is checked later in
// BindToAtlas. The lowest instance ID wins, not the first tag: if the sprite's first tag leads to
// atlas 9 and its second to atlas 4, 4 is returned with a warning.
SpriteAtlas* SpriteAtlasManager::FindAtlasForSprite(Sprite& sprite)
{
    std::vector<int32_t> candidates;
    for (const EngineString& tag : sprite.GetAtlasTags())
    {
        auto it = m_AtlasesByTag.find(tag.c_str());
        if (it == m_AtlasesByTag.end())
            continue;
        for (int32_t id : it->second)
        {
            PPtr<SpriteAtlas> reference;
            reference.SetInstanceID(id);
            if (static_cast<SpriteAtlas*>(reference) != nullptr)
                candidates.push_back(id);
            else
                m_HasDeadAtlases = true;
        }
    }
    // An atlas reached through two equal tags would otherwise count twice and cause the warning
    // below.
    SortUnique(candidates);
    if (candidates.empty())
    {
        QueueAtlasRequest(sprite);
        return nullptr;
    }
    PPtr<SpriteAtlas> first;
    first.SetInstanceID(candidates[0]);
    if (candidates.size() >= 2)
    {
        std::string tags;
        for (int32_t id : candidates)
        {
            PPtr<SpriteAtlas> reference;
            reference.SetInstanceID(id);
            tags += static_cast<SpriteAtlas*>(reference)->GetTag().c_str();
            tags += ",";
        }
        const std::string message = std::string("Sprite ") + sprite.GetName() + " matches more than one atlases (" + tags + "). Default to first atlas.";
        LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, sprite.GetInstanceID());
    }
    return first;
}

// Only the first sprite waiting for a tag queues a request; three sprites with one tag make one
// request and three waiting IDs. A sprite with several tags waits under each of them.
void SpriteAtlasManager::QueueAtlasRequest(Sprite& sprite)
{
    for (const EngineString& tag : sprite.GetAtlasTags())
    {
        auto it = m_PendingSpritesByTag.find(tag.c_str());
        if (it == m_PendingSpritesByTag.end())
        {
            m_PendingSpritesByTag[tag.c_str()].push_back(sprite.GetInstanceID());
            m_RequestedTags.push_back(tag.c_str());
            m_HasPendingRequests = true;
        }
        else
            it->second.push_back(sprite.GetInstanceID());
    }
}

void SpriteAtlasManager::Update()
{
    if (m_HasDeadAtlases)
    {
        RemoveDeadAtlases();
        m_HasDeadAtlases = false;
    }
    if (m_HasPendingRequests)
        DispatchAtlasRequests();
}

void SpriteAtlasManager::RemoveDeadAtlases()
{
    for (auto it = m_AtlasesByTag.begin(); it != m_AtlasesByTag.end();)
    {
        std::vector<int32_t>& ids = it->second;
        // remove_if moves the live IDs to the front in their old order, so the list stays sorted.
        ids.erase(std::remove_if(ids.begin(), ids.end(), [](int32_t id) { return !IsLiveObject(id); }), ids.end());
        // A tag without atlases is dropped as a whole; erase returns the next iterator, since the
        // old one is no longer valid.
        if (ids.empty())
            it = m_AtlasesByTag.erase(it);
        else
            ++it;
    }
}

// Asks for each queued tag once and removes the tags only if all were taken. If the second of two
// fails, both stay queued, but the cleared flag means they are asked again only after a new tag is
// queued.
void SpriteAtlasManager::DispatchAtlasRequests()
{
    std::stable_sort(m_RequestedTags.begin(), m_RequestedTags.end());
    m_RequestedTags.erase(std::unique(m_RequestedTags.begin(), m_RequestedTags.end()), m_RequestedTags.end());
    // A listener may load sprites that queue new tags while this runs: they are appended after
    // the ones asked here and stay for the next update.
    const std::vector<std::string> tags = m_RequestedTags;
    // Cleared before the hooks run, so that a tag queued by a listener sets it again and the next
    // Update sees it.
    m_HasPendingRequests = false;
    bool delivered = true;
    for (const std::string& tag : tags)
    {
        ScriptingExceptionPtr exception = nullptr;
        const int result = m_Hooks.requestAtlas != nullptr ? m_Hooks.requestAtlas(tag.c_str(), &exception) : 0;
        if (result < 0)
        {
            LogCallbackException(exception, "Sprite Atlas : Exception triggering SpriteAtlasManager.atlasRequested callback.");
            delivered = false;
            break;
        }
        if (result == 0)
        {
            const std::string message = "SpriteAtlasManager.atlasRequested wasn't listened to while " + tag + " requested.";
            LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning);
            delivered = false;
            // Stopping here gives one warning per pass instead of one for each remaining tag.
            break;
        }
    }
    // The sort and the removal of duplicates came before the copy, so the first tags.size()
    // entries are exactly those just asked. With two asked and one appended meanwhile, the two go
    // and the new one stays. The min keeps the range within a list that became shorter.
    if (delivered)
        m_RequestedTags.erase(m_RequestedTags.begin(), m_RequestedTags.begin() + std::ptrdiff_t(std::min(tags.size(), m_RequestedTags.size())));
}

size_t SpriteAtlasManager::GetPendingSpriteCount(const char* tag) const
{
    // Uses find because operator[] would create an empty entry, and QueueAtlasRequest takes an
    // existing entry to mean that the tag was already requested.
    auto it = m_PendingSpritesByTag.find(tag);
    return it != m_PendingSpritesByTag.end() ? it->second.size() : 0;
}

// Destroyed atlases are still counted until RemoveDeadAtlases has run.
size_t SpriteAtlasManager::GetAtlasCount(const char* tag) const
{
    auto it = m_AtlasesByTag.find(tag);
    return it != m_AtlasesByTag.end() ? it->second.size() : 0;
}
