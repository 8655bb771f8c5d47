/*
 * Fills one container object under the decorator with a base and an overlay clone for each marker
 * that gets a kind. Initialize makes the container, then either builds at once or waits for the
 * manager's Initialized event; both paths end up listening to Refreshed, and each refresh runs
 * Build again from an empty container. The listeners are static functions that receive the
 * decorator as a plain object, so they check its type and that it is alive before touching it.
 */
#include "Scripts/Game/daily/DailyLayoutDecorator.h"

#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/daily/DailyChallengeManager.h"

namespace Cobblecart
{
void DailyLayoutDecorator::Initialize()
{
    DailyChallengeManager* manager = GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    // With no living manager nothing is created or subscribed, and the container stays unset,
    // which Build checks for.
    if (!IsAlive(manager))
        return;
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(ContainerName));
    container = holder->get_transform();
    container->SetParent(get_transform(), false);
    container->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
    container->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
    // A manager that is already initialized is built from now; otherwise OnManagerInitialized does
    // the first Build and adds the Refreshed listener then.
    if (manager->get_IsInitialized())
    {
        Build();
        DailyChallengeManager::Refreshed().Add(this, &DailyLayoutDecorator::OnRefreshed);
    }
    else
        DailyChallengeManager::Initialized().Add(this, &DailyLayoutDecorator::OnManagerInitialized);
}

void DailyLayoutDecorator::OnManagerInitialized(System::Object* target)
{
    if (auto* decorator = plat::do2rur::As<DailyLayoutDecorator>(target); IsAlive(decorator))
    {
        decorator->Build();
        DailyChallengeManager::Refreshed().Add(decorator, &DailyLayoutDecorator::OnRefreshed);
    }
}

void DailyLayoutDecorator::OnRefreshed(System::Object* target)
{
    if (auto* decorator = plat::do2rur::As<DailyLayoutDecorator>(target); IsAlive(decorator))
        decorator->Build();
}

void DailyLayoutDecorator::Release()
{
    // A decorator that goes before the manager is ready leaves its first listener too: the
    // manager would call a dead object otherwise.
    DailyChallengeManager::Initialized().Remove(this, &DailyLayoutDecorator::OnManagerInitialized);
    DailyChallengeManager::Refreshed().Remove(this, &DailyLayoutDecorator::OnRefreshed);
}

void DailyLayoutDecorator::Build()
{
    DailyChallengeManager* manager = GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    if (!IsAlive(container) || !IsAlive(manager) || markers == nullptr || basePrefabs == nullptr || overlayPrefabs == nullptr)
        return;
    // Goes from the last child down because DestroyImmediate takes the child away at once: with
    // three children the indices 2, 1, 0 all stay valid, while counting up would skip some.
    for (std::int32_t i = container->get_childCount() - 1; i >= 0; --i)
        ZizavEngine::Object::DestroyImmediate(container->GetChild(i)->get_gameObject());
    const std::int32_t layer = get_gameObject()->get_layer();
    System::String* sortingLayer = System::String::New(DecorationSortingLayer);
    for (std::int32_t k = 0; k < markers->Length(); ++k)
    {
        const std::int32_t kind = manager->GetKindForTomorrow(k);
        // A kind out of range, or without a prefab in either array, ends the whole pass and leaves
        // the later markers empty. A dead marker below skips only itself.
        if (kind < 0 || kind >= kKindCount || kind >= basePrefabs->Length() || kind >= overlayPrefabs->Length())
            break;
        ZizavEngine::GameObject* marker = (*markers)[k];
        if (!IsAlive(marker))
            continue;
        ZizavEngine::Transform* at = marker->get_transform();
        auto* base = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate((*basePrefabs)[kind]));
        auto* overlay = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate((*overlayPrefabs)[kind]));
        if (!IsAlive(base) || !IsAlive(overlay))
            continue;
        for (ZizavEngine::GameObject* made : {base, overlay})
        {
            made->SetActive(true);
            made->set_layer(layer);
            HierarchyUtil::SetSortingLayerRecursive(made, sortingLayer, false);
            made->get_transform()->SetParent(container, false);
            // Scale and rotation are copied as local values, but the position goes through world
            // space, so the marker need not be a child of the container.
            made->get_transform()->set_localScale(at->get_localScale());
            made->get_transform()->set_localRotation(at->get_localRotation());
        }
        base->get_transform()->set_position(at->get_position());
        // The world position is read back as a local one so that the overlay's offset runs along
        // the container's z axis: a base at local z 2.0 puts its overlay at 1.9.
        const ZizavEngine::Vector3 local = base->get_transform()->get_localPosition();
        overlay->get_transform()->set_localPosition(ZizavEngine::Vector3 {local.x, local.y, local.z - 0.1f});
    }
}
}
