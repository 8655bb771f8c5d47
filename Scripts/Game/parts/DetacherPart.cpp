/*
 * Runs a part that breaks the joints around it once when fired and shows one of several child
 * models according to its rotation. Awake collects the models by name, and SetRotation switches
 * their renderers. Entering the simulation adds the part to its slot counter and Fire takes it off
 * again; the flags counted and fired keep each of these to a single time.
 */
#include "Scripts/Game/flight/DetacherPart.h"

#include "Content/Manifest/parts/Detachers.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/GridDirections.h"

namespace Cobblecart
{
void DetacherPart::Ctor()
{
    BasePart::Ctor();
    variantModels = plat::do2rur::NewArray<ZizavEngine::GameObject*>(8);
}

void DetacherPart::Awake()
{
    BasePart::Awake();
    // An array that already has room for the four names is kept, and a slot whose child is not
    // found keeps what it had.
    if (variantModels == nullptr || variantModels->Length() < 4)
        variantModels = plat::do2rur::NewArray<ZizavEngine::GameObject*>(8);
    for (std::int32_t i = 0; i < 4; ++i)
        if (ZizavEngine::Transform* child = get_transform()->Find(System::String::New(Manifest::Detachers::kModelNames[i])))
            (*variantModels)[i] = child->get_gameObject();
    RefreshModel();
}

void DetacherPart::SetRotation(std::int32_t index)
{
    BasePart::SetRotation(index);
    RefreshModel();
}

void DetacherPart::RefreshModel()
{
    if (variantModels == nullptr)
        return;
    // All renderers go off before one goes on, so a model that fills two slots still ends up
    // visible. A rotation outside the array leaves them all hidden.
    for (std::int32_t i = variantModels->Length() - 1; i >= 0; --i)
        if (ZizavEngine::GameObject* model = (*variantModels)[i]; IsAlive(model))
            if (auto* look = GetComponentOf<ZizavEngine::Renderer>(model); IsAlive(look))
                look->set_enabled(false);
    if (rotation < 0 || rotation >= variantModels->Length())
        return;
    if (ZizavEngine::GameObject* model = (*variantModels)[rotation]; IsAlive(model))
        if (auto* look = GetComponentOf<ZizavEngine::Renderer>(model); IsAlive(look))
            look->set_enabled(true);
}

void DetacherPart::OnEnterSimulation()
{
    // The joints of the run are made as it starts: they are taken when the part fires.
    ContraptionController* owner = get_Contraption();
    if (!IsAlive(owner) || counted)
        return;
    counted = true;
    owner->AddToSlotCounter(TypeGroup(partType), GetCounterSlot(), 1);
}

void DetacherPart::Fire()
{
    if (fired)
        return;
    // Set before any joint breaks, so a call that comes back here through Break ends at once.
    fired = true;
    if (IsAlive(detachSound) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySoundAt(detachSound, Position());
    ContraptionController* owner = get_Contraption();
    if (IsAlive(owner) && counted)
        owner->AddToSlotCounter(TypeGroup(partType), GetCounterSlot(), -1);
    joints = IsAlive(owner) ? owner->GetJointsOf(this) : nullptr;
    for (std::int32_t i = 0; joints != nullptr && i < joints->Length(); ++i)
    {
        ZizavEngine::Joint* joint = (*joints)[i];
        if (!IsAlive(joint))
            continue;
        // The carrier is read before the joint is destroyed, since it leads to the part to break.
        ZizavEngine::GameObject* carrier = joint->get_gameObject();
        ZizavEngine::Object::Destroy(joint);
        if (BasePart* part = PartOf(carrier); IsAlive(part))
            part->Break(1000.0f, false);
        (*joints)[i] = nullptr;
    }
    joints = plat::do2rur::NewArray<ZizavEngine::Joint*>(0);
}
}
