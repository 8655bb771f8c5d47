#include "Scripts/Game/level/LevelFlowManager.h"

#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void LevelFlowManager::Awake()
{
    GenericSingleton<LevelFlowManager>::SetPersistentInstance(this);
}

void LevelFlowManager::LoadSounds(SoundLibrary* library)
{
    if (IsAlive(library))
        library->LoadAll();
}

System::String* LevelFlowManager::GetCurrentSceneName()
{
    System::String* name = ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name();
    return name != nullptr ? name : System::String::New("");
}

bool LevelFlowManager::OpenLevel(System::String* sceneName)
{
    if (sceneName == nullptr)
        return false;
    const std::int32_t previous = state;
    state = kFlowLoading;
    if (ZizavEngine::SceneManagement::SceneManager::LoadSceneAsync(sceneName) == nullptr)
    {
        state = previous;
        return false;
    }
    return true;
}
}
