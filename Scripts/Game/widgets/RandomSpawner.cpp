/*
 * At start this fills a box around the spawner with randomly picked prefab instances, parents them
 * to itself and passes its drift speed and half width to those that carry a mover. From then on
 * the movers run on their own, each frame shifting their object along its own right axis and
 * wrapping its x at the range.
 */
#include "Scripts/Game/widgets/RandomSpawner.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/widgets/LayerRegistry.h"

namespace Cobblecart
{
void RandomSpawner::Ctor()
{
    count = 10;
    driftSpeed = 10.0f;
    halfWidth = 1000.0f;
    depth = 100.0f;
    halfHeight = 100.0f;
    registerLayer = true;
    prefabs = plat::do2rur::New<TransformList>();
    spawned = plat::do2rur::New<TransformList>();
}

void RandomSpawner::Start()
{
    if (registerLayer)
    {
        // A scene without a registry still gets its scenery.
        auto* registry = plat::do2rur::As<LayerRegistry>(ZizavEngine::Object::FindObjectOfType(TypeOfClass<LayerRegistry>()));
        if (IsAlive(registry))
            registry->Register(get_gameObject(), 1.0f);
    }
    for (std::int32_t i = 0; i < count; ++i)
        SpawnOne();
}

ZizavEngine::Transform* RandomSpawner::SpawnOne()
{
    // The box is centred on the spawner in x and y but reaches only forward in z: the defaults
    // give x within ±1000, y within ±100 and z from 0 to 100.
    const float x = ZizavEngine::Random::Range(-halfWidth, halfWidth);
    const float y = ZizavEngine::Random::Range(-halfHeight, halfHeight);
    const float z = ZizavEngine::Random::Range(0.0f, depth);
    const ZizavEngine::Vector3 at = get_transform()->get_position();
    if (prefabs == nullptr || prefabs->Count() == 0)
        return nullptr;
    ZizavEngine::Transform* prefab = (*prefabs)[ZizavEngine::Random::Range(0, prefabs->Count())];
    if (!IsAlive(prefab))
        return nullptr;
    auto* made = plat::do2rur::As<ZizavEngine::Transform>(
        ZizavEngine::Object::Instantiate(prefab, ZizavEngine::Vector3 {at.x + x, at.y + y, at.z + z}, ZizavEngine::Quaternion {0, 0, 0, 1}));
    if (made == nullptr)
        return nullptr;
    // An instance without a mover is still kept and parented; it just stays where it was placed.
    if (WrappingMover* mover = GetComponentOf<WrappingMover>(made->get_gameObject()))
    {
        mover->speed = driftSpeed;
        mover->range = halfWidth;
    }
    spawned->Add(made);
    // The mover measures its limits from its parent's x, so this parenting ties them to the
    // spawner.
    made->set_parent(get_transform());
    return made;
}

void WrappingMover::Ctor()
{
    speed = 10.0f;
    range = 100.0f;
}

void WrappingMover::Update()
{
    Step(ZizavEngine::Time::get_deltaTime());
}

void WrappingMover::Step(float seconds)
{
    ZizavEngine::Transform* own = get_transform();
    const ZizavEngine::Vector3 right = own->get_rotation() * ZizavEngine::Vector3 {1.0f, 0.0f, 0.0f};
    const ZizavEngine::Vector3 at = own->get_position();
    const ZizavEngine::Vector3 candidate {at.x + right.x * speed * seconds, at.y + right.y * speed * seconds, at.z + right.z * speed * seconds};
    // The sign mirrors both tests so they serve either direction: at speed -10, range 100 and a
    // parent at 0, x = -101 gives 101 > 100 and wraps to 100.
    const float s = speed >= 0.0f ? 1.0f : -1.0f;
    // Without a parent the wrap is about world x 0.
    ZizavEngine::Transform* parent = own->get_parent();
    const float px = parent != nullptr ? parent->get_position().x : 0.0f;
    float x = candidate.x;
    if (s * x > px + range)
        x = -(range * s);
    if (s * x < px - range)
        x = range * s;
    own->set_position(ZizavEngine::Vector3 {x, candidate.y, candidate.z});
}
}
