/*
 * Starts two independent waits: a coroutine that polls for game progress, and a reaction to the
 * services becoming ready, which creates an inactive note once the host is showing.
 */
#include "Scripts/Game/menus/StartupHooks.h"

#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/promo/PromoHost.h"
#include "Platform/ScriptRuntime/Iterator.h"

namespace Cobblecart
{
void StartupHooks::Start()
{
    ZizavEngine::Debug::Log(System::String::New(kStartText));
    StartCoroutine(WaitForProgress());
    if (GameServices::get_IsReady())
        OnServicesReady();
    else
        GameServices::add_Ready(this, &StartupHooks::HandleServicesReady);
}

void StartupHooks::HandleServicesReady(System::Object* target)
{
    // A handler left behind by an object that is no longer alive unsubscribes itself here.
    if (auto* hooks = plat::do2rur::As<StartupHooks>(target); IsAlive(hooks))
        hooks->OnServicesReady();
    else
        GameServices::remove_Ready(target, &StartupHooks::HandleServicesReady);
}

void StartupHooks::OnServicesReady()
{
    // Removed first, so a later ready event does not run this again.
    GameServices::remove_Ready(this, &StartupHooks::HandleServicesReady);
    StateToggleHost* host = StateToggleHost::get_Instance();
    if (!IsAlive(host))
        return;
    if (host->get_IsShowing())
        ShowNote();
    else
        host->set_ShownCallback(ZizavEngine::Events::ZizavAction<>::Bind<&StartupHooks::ShowNote>(this));
}

void StartupHooks::ShowNote()
{
    // The callback may come long after Start, when this object or the prefab may be gone.
    if (!IsAlive(this) || !IsAlive(notePrefab))
        return;
    note = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(notePrefab));
    if (IsAlive(note))
        note->SetActive(false);
}

plat::do2rur::Iterator StartupHooks::WaitForProgress()
{
    // Gives control back after each failed check; the flags below are read only once progress is
    // initialized.
    while (!GameProgress::get_IsInitialized())
        co_yield nullptr;
    if (GamePlatform::get_Current() == 0 && GameConfig::get_Flag11() && GameProgress::GetFlagA())
        GameConfig::ClearFlag2();
    progressWaitDone = true;
}
}
