/*
 * Rebuilds a saved machine from its text, drives it for a set time, then clears it away piece by
 * piece. Spawn comes first: it makes the controller, fills it from the parsed units and starts the
 * physics. StartRun then arms a countdown that Update works off. When the time is up, Update fills
 * partsToRemove and empties it over the following frames, then destroys the machine and the
 * showcase. Both phases count in runTimer, so it goes back to zero between them. The mover at the
 * end shares none of this state.
 */
#include "Scripts/Game/showcase/DemoContraption.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/contraption/PartOrder.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/zones/EffectPool.h"

#include <map>
#include <string>

namespace Cobblecart
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

namespace
{
// Keeps the order of the remaining parts by shifting each one down a slot. The list must not be
// empty, as slot 0 is read at once. The last slot is cleared while it still lies within the count,
// so no stale pointer stays behind it.
BasePart* TakeFirst(System::Collections::Generic::List<BasePart*>* list)
{
    BasePart* first = (*list)[0];
    for (std::int32_t i = 1; i < list->Count(); ++i)
        (*list)[i - 1] = (*list)[i];
    (*list)[list->Count() - 1] = nullptr;
    --list->_size;
    ++list->_version;
    return first;
}
}

void DemoContraption::Ctor()
{
    partsToRemove = plat::do2rur::New<System::Collections::Generic::List<BasePart*>>();
}

LevelCatalog* DemoContraption::Assets()
{
    // A scene's showcase cannot point at the game's catalogue, which the boot scene keeps.
    if (IsAlive(gameAssets))
        return gameAssets;
    LevelCatalog* kept = CachedBehaviour::get_sceneRef4();
    // A destroyed catalogue comes back as null, so callers need only a null test.
    return IsAlive(kept) ? kept : nullptr;
}

ContraptionController* DemoContraption::Spawn(ZizavEngine::TextAsset* dataset)
{
    datasetAsset = dataset;
    // The left screen edge of an orthographic view of half height 15, less 5.
    ZizavEngine::Transform* own = get_transform();
    Vector3 at = own->get_position();
    // At 1920 by 1080 this gives 1920 * -15 / 1080 - 5, about -31.67. The casts keep the division
    // from dropping its fraction.
    at.x = static_cast<float>(ZizavEngine::Screen::get_width()) * -15.0f / static_cast<float>(ZizavEngine::Screen::get_height()) - 5.0f;
    own->set_position(at);
    // The machine is an object of its own under the showcase, as a level makes its machine.
    auto* machine = plat::do2rur::New<GameObject>(System::String::New("ShowcaseContraption"));
    machine->get_transform()->set_position(at);
    machine->get_transform()->SetParent(own, true);
    controller = AddComponentTo<ContraptionController>(machine);
    // Its joints hold as the level's machines' do.
    if (LevelCatalog* data = Assets(); controller != nullptr && data != nullptr)
        controller->SetJointStrengths(data->jointStrengths);
    ListContainer saved;
    // The asset is tested before its text is read. A null return still leaves the controller field
    // set and its machine object in place, without parts.
    if (controller == nullptr || !IsAlive(dataset) || !saved.FromXml(Utf8(dataset->get_text()), nullptr))
        return nullptr;
    BuildFromDataset(saved);
    // Physics starts only once every part has been placed.
    controller->EnterSimulation();
    // Its powered parts start as a player's first tap starts them.
    controller->ToggleAllConsumers();
    return controller;
}

// Sets the length but leaves the elapsed time alone: a call with 6 when 1 second has already been
// counted leaves 5 to go.
void DemoContraption::StartRun(float seconds)
{
    runDuration = seconds;
    running = true;
}

void DemoContraption::BuildFromDataset(const ListContainer& dataset)
{
    LevelCatalog* catalogue = Assets();
    if (catalogue == nullptr)
        return;
    // One look per part type: every part of a type in one showcase looks the same. The saved
    // custom part index plays no part in it.
    std::map<std::int32_t, std::int32_t> chosen;
    for (const ContraptionDatasetUnit& unit : dataset.GetUnits())
    {
        // A managed list: the collector sees its parts while they are chosen among.
        auto* variants = plat::do2rur::New<System::Collections::Generic::List<BasePart*>>();
        // The same filter runs for every unit, so an index drawn for a type's first unit still
        // points at the same variant for its later ones.
        if (VariantSet* set = catalogue->FindPartCategory(unit.partType))
            for (std::int32_t i = 0; i < set->get_Count(); ++i)
                if (BasePart* variant = set->GetVariant(i); IsAlive(variant) && (variant->flagA || variant->flagB))
                    variants->Add(variant);
        auto choice = chosen.find(unit.partType);
        if (choice == chosen.end())
        {
            // -1 stands for the plain prefab, and it is remembered too, so a type is rolled for
            // only once.
            std::int32_t index = -1;
            // The roll gives 0 to 99, so 49 values in 100 lead to a variant. It comes before the
            // count test, so each new type uses up a draw even with no variants.
            if (ZizavEngine::Random::Range(0, 100) >= 51 && variants->Count() > 0)
                index = ZizavEngine::Random::Range(0, variants->Count());
            choice = chosen.emplace(unit.partType, index).first;
        }
        BasePart* prefab = choice->second >= 0 && choice->second < variants->Count() ? (*variants)[choice->second] : PartOf(catalogue->FindPartPrefab(unit.partType));
        if (prefab != nullptr)
            PlacePart(unit, prefab);
    }
}

void DemoContraption::PlacePart(const ContraptionDatasetUnit& unit, BasePart* prefab)
{
    BasePart* part = InstantiatePart(unit.x, unit.y, prefab);
    if (part == nullptr)
        return;
    // A flipped part takes no rotation.
    if (unit.flipped)
        part->SetFlipped(true);
    else
        part->SetRotation(unit.rot);
}

BasePart* DemoContraption::InstantiatePart(std::int32_t x, std::int32_t y, BasePart* prefab)
{
    if (!IsAlive(prefab) || controller == nullptr)
        return nullptr;
    auto* copy = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab->get_gameObject()));
    if (!IsAlive(copy))
        return nullptr;
    // An inactive prefab gives an inactive copy, so it is switched on before the controller takes
    // it.
    copy->SetActive(true);
    BasePart* part = PartOf(copy);
    if (part == nullptr)
        return nullptr;
    controller->PlacePart(x, y, part, false);
    return part;
}

// Judges the group TypeGroup returns, not the raw part type; the part must not be null.
bool DemoContraption::IsHeavyCategory(BasePart* part)
{
    const std::int32_t category = TypeGroup(part->partType);
    return category == 1 || category == 9;
}

void DemoContraption::Update()
{
    const float step = ZizavEngine::Time::get_deltaTime();
    if (running)
    {
        runTimer += step;
        if (runTimer > runDuration)
        {
            dismantling = true;
            running = false;
            // The removal below counts from zero, starting in this same frame.
            runTimer = 0.0f;
            // A list of its own: a copy made from a template would share the template's.
            partsToRemove = plat::do2rur::New<System::Collections::Generic::List<BasePart*>>();
            if (IsAlive(controller))
            {
                controller->SwitchAllOff();
                // Taken apart left to right.
                controller->SortParts(&PartOrder::Compare);
                for (std::int32_t i = 0; i < controller->GetPartCount(); ++i)
                    if (BasePart* part = controller->GetPart(i); IsAlive(part))
                        partsToRemove->Add(part);
            }
        }
    }
    if (!dismantling)
        return;
    // Tested ahead of the removal, so the objects go in a later frame than the last part does.
    if (partsToRemove->Count() == 0)
    {
        if (IsAlive(controller))
            ZizavEngine::Object::Destroy(controller->get_gameObject());
        ZizavEngine::Object::Destroy(get_gameObject());
        dismantling = false;
        return;
    }
    runTimer += step;
    // A long frame removes several parts: 0.12 s takes two and carries 0.02 s over. A part that is
    // already gone still uses up its step.
    while (runTimer > kRemovalStep && partsToRemove->Count() > 0)
    {
        runTimer -= kRemovalStep;
        BasePart* part = TakeFirst(partsToRemove);
        if (!IsAlive(part))
            continue;
        // Read before the move, so the effect appears where the part stood.
        const Vector3 at = part->Position();
        // The effects' pool is the showcase's holder's, which outlives each machine.
        ZizavEngine::Transform* holder = get_transform()->get_parent();
        if (LevelCatalog* assets = Assets(); assets != nullptr && IsAlive(assets->burstEffectPrefab))
            ComponentTools::ApplyToComponent(EffectPool::On(IsAlive(holder) ? holder->get_gameObject() : get_gameObject()), assets->burstEffectPrefab->get_transform(), at.x, at.y, at.z, false);
        ZizavEngine::Transform* moved = part->get_transform();
        // The part is only moved away; it is destroyed later along with its machine.
        moved->set_position(moved->get_position() + Vector3 {kRemovalDistance, 0.0f, 0.0f});
    }
}

// The x follows the engine's clock, not the object's starting place: at 20 s it is 28 - 20 = 8,
// and a full cycle lasts 28 s. The y and z stay as they were.
void PingPongMover::Update()
{
    ZizavEngine::Transform* own = get_transform();
    Vector3 at = own->get_position();
    at.x = ZizavEngine::Mathf::PingPong(ZizavEngine::Time::get_time(), kLength);
    own->set_position(at);
}
}
