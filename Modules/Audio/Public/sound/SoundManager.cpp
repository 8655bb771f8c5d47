#include "Modules/Audio/Public/sound/SoundManager.h"

#include "Modules/Audio/Public/AudioKitCalls.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/PlayerFolders.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"

#include <algorithm>

namespace
{
const char* const kSoundManagerFile = "Modules/Audio/Public/sound/SoundManager";
}

SoundManager::SoundManager(plat::audiokit::System* system)
    : m_System(system)
{
}

SoundManager::~SoundManager()
{
    // Channels first: they stop their kit channels, which hold the sounds.
    m_Channels.clear();
    m_Handles.clear();
}

EngineString SoundManager::ResolveResourcePath(const EngineString& path)
{
    if (path.empty() || path[0] == '/' || path.find(':') != EngineString::npos)
        return path;
    // The folder the player loaded its data from; before that, the application's.
    const EngineString& dataFolder = GetSceneManager().GetDataFolder();
    return AppendPathName(dataFolder.empty() ? GetDataPath() : dataFolder, path);
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subSoundIndex, unsigned mode, bool streamed, SampleClip* clip)
{
    for (const std::shared_ptr<SoundHandle::Instance>& existing : m_Handles)
        if (existing->m_Resource == resource && existing->m_SubSoundIndex == subSoundIndex && existing->m_Mode == mode && !existing->m_Streamed)
        {
            if (existing->m_Clip == nullptr)
                existing->m_Clip = clip;
            return SoundHandle(existing);
        }
    auto instance = std::make_shared<SoundHandle::Instance>();
    instance->m_Resource = resource;
    instance->m_SubSoundIndex = subSoundIndex;
    instance->m_Mode = mode;
    instance->m_Streamed = streamed;
    instance->m_Clip = clip;
    // The kit reads files of 4 GB at most: larger ranges cannot be given to it.
    if (resource.m_Offset > 0xffffffffu || resource.m_Size > 0xffffffffu || resource.m_Size == 0)
    {
        instance->loadState = SoundHandle::kFailed;
        return SoundHandle(instance);
    }
    plat::audiokit::CreateSoundInfo info;
    info.fileOffset = static_cast<unsigned>(resource.m_Offset);
    info.length = static_cast<unsigned>(resource.m_Size);
    const EngineString path = ResolveResourcePath(resource.m_Source);
    plat::audiokit::Sound* sound = nullptr;
    m_LastResult = AUDIO_KIT_CALL(kSoundManagerFile, m_System->createSound(path.c_str(), mode, &info, &sound));
    if (m_LastResult == plat::audiokit::kErrFormat)
    {
        // One retry without a type hint.
        info.suggestedSoundType = plat::audiokit::kSoundTypeUnknown;
        m_LastResult = m_System->createSound(path.c_str(), mode, &info, &sound);
    }
    if (m_LastResult != plat::audiokit::kOk)
    {
        instance->loadState = SoundHandle::kFailed;
        return SoundHandle(instance);
    }
    instance->m_Sound = sound;
    instance->loadState = SoundHandle::kLoaded;
    AUDIO_KIT_CALL(kSoundManagerFile, sound->setUserData(&instance->m_UserData));
    m_Handles.push_back(instance);
    return SoundHandle(instance);
}

SoundHandle SoundManager::WrapSound(plat::audiokit::Sound* sound, unsigned mode, SampleClip* clip)
{
    auto instance = std::make_shared<SoundHandle::Instance>();
    instance->m_Sound = sound;
    instance->m_Mode = mode;
    instance->m_Clip = clip;
    instance->loadState = sound != nullptr ? SoundHandle::kLoaded : SoundHandle::kFailed;
    if (sound != nullptr)
    {
        sound->setUserData(&instance->m_UserData);
        m_Handles.push_back(instance);
    }
    return SoundHandle(instance);
}

SoundChannel SoundManager::CreateChannel(const SoundHandle& handle, bool paused)
{
    if (!handle.IsValid() || handle.GetLoadState() != SoundHandle::kLoaded)
        return SoundChannel();
    plat::audiokit::Channel* kitChannel = nullptr;
    m_LastResult = m_System->playSound(handle->m_Sound, true, &kitChannel);
    if (m_LastResult == plat::audiokit::kErrChannelAlloc)
    {
        LogString("Ran out of virtual channels. Sound will not be played.", 0, "", __LINE__, kLogModeWarning);
        return SoundChannel();
    }
    if (AUDIO_KIT_CALL(kSoundManagerFile, m_LastResult) != plat::audiokit::kOk)
        return SoundChannel();
    auto instance = std::make_shared<SoundChannelInstance>(handle, paused);
    instance->m_Self = instance;
    m_Channels.push_back(instance);
    instance->SetFMODChannel(kitChannel);
    return SoundChannel(instance);
}

SoundChannel SoundManager::AdoptChannel(plat::audiokit::Channel* kitChannel, bool paused)
{
    auto instance = std::make_shared<SoundChannelInstance>(SoundHandle(), paused);
    instance->m_Self = instance;
    m_Channels.push_back(instance);
    instance->SetFMODChannel(kitChannel);
    return SoundChannel(instance);
}

void SoundManager::ForgetChannel(SoundChannelInstance* instance)
{
    auto found = std::find_if(m_Channels.begin(), m_Channels.end(), [instance](const std::shared_ptr<SoundChannelInstance>& c) { return c.get() == instance; });
    if (found == m_Channels.end())
        return;
    // Kept alive until it has left the list.
    std::shared_ptr<SoundChannelInstance> keep = *found;
    m_Channels.erase(found);
}

void SoundManager::UnloadClip(SampleClip* clip)
{
    for (auto it = m_Handles.begin(); it != m_Handles.end();)
    {
        if ((*it)->m_Clip == clip)
        {
            (*it)->m_Clip = nullptr;
            // Channels playing it hold the handle; it goes with the last of them.
            if (it->use_count() == 1)
            {
                it = m_Handles.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void SoundManager::Update()
{
    for (const std::shared_ptr<SoundChannelInstance>& channel : std::vector<std::shared_ptr<SoundChannelInstance>>(m_Channels))
        channel->Update();
    // Sounds no clip and no channel holds any more are released.
    m_Handles.erase(std::remove_if(m_Handles.begin(), m_Handles.end(),
                        [](const std::shared_ptr<SoundHandle::Instance>& h) { return h->m_Clip == nullptr && h.use_count() == 1; }),
        m_Handles.end());
}

SoundChannelInstance* SoundChannelInstanceFromKit(plat::audiokit::Channel* channel)
{
    void* userData = nullptr;
    if (channel == nullptr || channel->getUserData(&userData) != plat::audiokit::kOk || userData == nullptr)
        return nullptr;
    static const uint32_t hash = SoundUserDataHash(kSoundChannelInstanceUserDataString);
    const SoundUserDataGeneric& record = *static_cast<const SoundUserDataGeneric*>(userData);
    return record.typeHash == hash ? static_cast<SoundChannelInstance*>(record.owner) : nullptr;
}

plat::audiokit::Result SoundChannelEndCallback(plat::audiokit::Channel* channel, int type, void*, void*)
{
    if (type != plat::audiokit::kChannelCallbackEnd)
        return plat::audiokit::kOk;
    if (SoundChannelInstance* instance = SoundChannelInstanceFromKit(channel))
        instance->OnKitChannelEnded();
    return plat::audiokit::kOk;
}
