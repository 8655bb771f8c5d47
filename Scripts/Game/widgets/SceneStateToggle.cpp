/*
 * Enabling this switches the shared host's state on, unless the active scene is the excluded one,
 * and disabling it switches the state off whatever the scene.
 */
#include "Scripts/Game/widgets/SceneStateToggle.h"

#include "Content/Manifest/services/Promo.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/promo/PromoHost.h"

#include <string>

namespace Cobblecart
{
void SceneStateToggle::OnEnable()
{
    StateToggleHost* host = StateToggleHost::get_Instance();
    if (!IsAlive(host))
        return;
    System::String* scene = ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name();
    if (scene != nullptr && scene->ToUtf8() == Manifest::Promo::kToggleExcludedScene)
        return;
    host->SetState(true);
}

void SceneStateToggle::OnDisable()
{
    // The host is fetched again and checked, as it may be gone by now.
    if (StateToggleHost* host = StateToggleHost::get_Instance(); IsAlive(host))
        host->SetState(false);
}
}
