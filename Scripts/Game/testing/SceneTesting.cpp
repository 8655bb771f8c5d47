/*
 * Finds live objects of the running game for booted tests and changes its state between them. The
 * lookups keep nothing and ask the active scene or the singletons again on each call, so the
 * header's wait loops can poll MenuUp frame by frame, at the step BootWaitFrameSeconds picks. The
 * two store functions are a pair around a test: one destroys the stored manager, the other spawns
 * it again from the prefab under the flow object.
 */
#include "Scripts/Game/testing/SceneTesting.h"

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/StoreCatalogue.h"
#include "Platform/Testing/LocalHttpServer.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/StartupBootstrap.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/shop/StoreManager.h"
#include "Scripts/Game/boot/BootSequence.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/menus/MainMenu.h"

GameObject* FindRoot(const char* name)
{
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    return scene != nullptr ? scene->FindRoot(name) : nullptr;
}

Cobblecart::LevelManager* LevelScript()
{
    return ScriptOn<Cobblecart::LevelManager>(FindRoot(Manifest::Level::kLevelObject));
}

Cobblecart::MainMenu* MenuUp()
{
    Cobblecart::LevelFlowManager* flow = GameFlow();
    // An active menu scene is not enough: while a screen change is pending the result stays null,
    // and a polling caller tries again next frame.
    if (!MenuSceneActive() || flow == nullptr || flow->get_PendingState() != Cobblecart::kFlowNone || Cobblecart::GuiManager::FindTaggedComponent() == nullptr)
        return nullptr;
    return FirstOf<Cobblecart::MainMenu>();
}

double BootWaitFrameSeconds()
{
    // A request in flight or a running server needs real time to answer, and long frames would use
    // up the 5 s limit first. At 0.1 s that limit takes 50 frames.
    const bool onlyTime = Cobblecart::BootSequence::get_Stage() == Cobblecart::BootSequence::kStageWaits &&
                          Cobblecart::BackendHttpTransport::get_OutstandingCount() == 0 && plat::testing::LocalHttpServer::Running() == 0;
    return onlyTime ? 0.1 : 1.0 / 60.0;
}

bool MenuSceneActive()
{
    return ActiveScene() == Manifest::Menus::kMainMenuScene;
}

Cobblecart::LevelFlowManager* GameFlow()
{
    return Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
}

void ShowMenuScreen(Cobblecart::LevelFlowManager& flow)
{
    flow.ShowScreen1();
}

void SetShippedStoreAside()
{
    if (Cobblecart::StoreManager* store = Cobblecart::GenericSingleton<Cobblecart::StoreManager>::GetStoredInstance())
        ZizavEngine::Object::DestroyImmediate(store->get_gameObject());
}

void RestoreShippedStore()
{
    // A test's own manager must be gone by now, or it stays and no copy is spawned.
    if (Cobblecart::GenericSingleton<Cobblecart::StoreManager>::GetStoredInstance() != nullptr)
        return;
    ZizavEngine::GameObject* flow = ZizavEngine::GameObject::Find(System::String::New(Manifest::Menus::kFlowObject));
    if (!Cobblecart::IsAlive(flow))
        return;
    ZizavEngine::Transform* prefab = flow->get_transform()->Find(System::String::New(Manifest::StoreCatalogue::kManagerObject));
    if (prefab == nullptr)
        return;
    auto* list = plat::do2rur::NewArray<ZizavEngine::GameObject*>(1);
    (*list)[0] = prefab->get_gameObject();
    Cobblecart::StartupBootstrap::SpawnMissing(list, nullptr);
}
