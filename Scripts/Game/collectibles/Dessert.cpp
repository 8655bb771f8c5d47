/*
 * Runs three small behaviours: a dessert collected by touch, a pickup that bursts when tapped, and
 * a display of the level's counter. A dessert's touch leads through the shared collect steps to
 * OnCollected, which sends an event; the display hears it and later redraws in Refresh. The tap
 * pickup stands apart: CheckTap finds the tap and Burst plays the effects and destroys the object,
 * without sending that event.
 */
#include "Scripts/Game/collectibles/Dessert.h"

#include "Scripts/Engine/modules/AnimationModule.h"
#include "Content/Manifest/levels/Desserts.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/scene/AnchoredMotion.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/collectibles/LevelCounter.h"
#include "Scripts/Game/parts/BasePart.h"

#include <string>

namespace Cobblecart
{
namespace DessertNames = Manifest::Desserts;

namespace
{
// Gives null without a live level or a sound table, so callers test the result before playing it.
ZizavEngine::AudioSource* LevelSound(std::int32_t index)
{
    LevelManager* level = CachedBehaviour::get_sceneRef3();
    SoundLibrary* sounds = IsAlive(level) ? SoundLibrary::Shared() : nullptr;
    return sounds != nullptr ? sounds->GetSound(index) : nullptr;
}

// The point in the transform's own space, its scale taken down the whole chain.
ZizavEngine::Vector3 InverseTransformPoint(ZizavEngine::Transform* transform, ZizavEngine::Vector3 world)
{
    const ZizavEngine::Vector3 at = transform->get_position();
    // Negating x, y and z of a unit rotation gives its inverse, which turns the world offset back
    // into the transform's axes.
    ZizavEngine::Quaternion back = transform->get_rotation();
    back.x = -back.x;
    back.y = -back.y;
    back.z = -back.z;
    ZizavEngine::Vector3 local = back * ZizavEngine::Vector3 {world.x - at.x, world.y - at.y, world.z - at.z};
    ZizavEngine::Vector3 scale {1.0f, 1.0f, 1.0f};
    // Multiplies the local scales up to the root: an own scale of 0.5 under a parent of 2 gives 1,
    // and the offset is then divided by 1.
    for (ZizavEngine::Transform* link = transform; IsAlive(link); link = link->get_parent())
    {
        const ZizavEngine::Vector3 own = link->get_localScale();
        scale = ZizavEngine::Vector3 {scale.x * own.x, scale.y * own.y, scale.z * own.z};
    }
    // An axis scaled to zero has no inverse; its coordinate becomes 0 instead of infinity.
    const auto divide = [](float value, float by) { return by != 0.0f ? value / by : 0.0f; };
    return ZizavEngine::Vector3 {divide(local.x, scale.x), divide(local.y, scale.y), divide(local.z, scale.z)};
}
}

// ---- The dessert.

void Dessert::Start()
{
    StartUp();
    SpawnVisual();
}

void Dessert::SpawnVisual()
{
    ZizavEngine::Transform* own = get_transform();
    // An object that already has a child keeps it and gets no second model.
    if (!IsAlive(visualPrefab) || own->get_childCount() > 0)
        return;
    ZizavEngine::Transform* model = visualPrefab->get_transform();
    // The prefab's local position is added as a plain world offset, neither turned nor scaled by
    // the dessert: a dessert at (10, 4, 0) with a model offset of (0, 0.5, 0) shows it at (10,
    // 4.5, 0).
    const ZizavEngine::Vector3 at = own->get_position() + model->get_localPosition();
    auto* visual = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(visualPrefab, at, model->get_localRotation() * own->get_rotation()));
    if (!IsAlive(visual))
        return;
    visual->get_transform()->SetParent(own);
    // The data set's prefabs wait switched off.
    visual->SetActive(true);
}

void Dessert::OnTriggerEnter(ZizavEngine::Collider* other)
{
    if (!inactive && IsAlive(other))
        OnTouched(other);
}

void Dessert::Collect()
{
    CollectWithSound(SoundLibrary::kDessertSound);
}

void Dessert::OnCollected()
{
    IntermediateBehaviour::OnCollected();
    TypedEvent<DessertCollectedEvent>::Send(DessertCollectedEvent {this});
}

// ---- The pickup that bursts at a tap.

void TapBurstPickup::SetUp()
{
    motion = AddComponentTo<AnchoredMotion>(get_gameObject());
    motion->value = anchorValue;
    // Half a unit down and 1.1 forward.
    motion->offset = ZizavEngine::Vector3 {0.0f, -0.5f, 1.1f};
    // An anchor that is already set is kept; otherwise a child 2.5 units below the pickup serves
    // as one.
    if (!IsAlive(anchor))
    {
        auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(DessertNames::AnchorChildName));
        child->get_transform()->SetParent(get_transform(), false);
        child->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, -2.5f, 0.0f});
        anchor = child->get_transform();
    }
    motion->anchor = anchor;
    // The pickup's place as seen from the anchor, with the height dropped. For the child made
    // above this is (0, 2.5, 0), which becomes (0, 0, 0).
    ZizavEngine::Vector3 point = InverseTransformPoint(anchor, get_transform()->get_position());
    point.y = 0.0f;
    motion->anchorPoint = point;
}

void TapBurstPickup::CheckTap()
{
    ZizavEngine::Camera* camera = get_mainCamera();
    if (!IsAlive(camera))
        return;
    plat::do2rur::Array<ZizavEngine::Touch>* touches = ZizavEngine::Input::get_touches();
    bool began = false;
    ZizavEngine::Vector2 at {};
    // Only touches that began count, so a held or dragged finger does not burst the pickup. When
    // several began together, the last in the array is used.
    for (std::int32_t i = 0; touches != nullptr && i < touches->Length(); ++i)
        if ((*touches)[i].get_phase() == ZizavEngine::TouchPhase::Began)
        {
            began = true;
            at = (*touches)[i].get_position();
        }
    if (!began)
        return;
    const std::int32_t layer = ZizavEngine::LayerMask::NameToLayer(System::String::New(DessertNames::TapLayerName));
    // The layer becomes a bit of a 32-bit mask, so only 0 to 31 can be shifted; an unknown layer
    // name gives -1 and ends the test.
    if (layer < 0 || layer > 31)
        return;
    ZizavEngine::RaycastHit hit {};
    const ZizavEngine::Ray ray = camera->ScreenPointToRay(ZizavEngine::Vector3 {at.x, at.y, 0.0f});
    // The ray sees only the tap layer, and what it hits must be this very transform; a tap that
    // lands on another object of that layer does nothing here.
    if (ZizavEngine::Physics::Raycast(ray, &hit, __builtin_inff(), 1 << layer) && hit.get_transform() == get_transform())
        Burst();
}

void TapBurstPickup::Burst()
{
    GameSoundManager* manager = GenericSingleton<GameSoundManager>::GetInstance();
    ZizavEngine::AudioSource* sound = LevelSound(SoundLibrary::kBurstSound);
    ZizavEngine::Camera* tagged = get_taggedCamera();
    // The sound is played at the tagged camera's position, not at the pickup's. It is optional, as
    // is the effect below: the pickup is destroyed even when either is missing.
    if (IsAlive(manager) && IsAlive(sound) && IsAlive(tagged))
        manager->PlaySoundAt(sound, tagged->get_transform()->get_position());
    LevelCatalog* catalog = get_sceneRef4();
    if (catalog != nullptr && IsAlive(catalog->burstEffectPrefab))
        if (auto* effect = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(catalog->burstEffectPrefab)); IsAlive(effect))
        {
            // Place and layer are set while the copy is still to be switched on, so that it starts
            // at the pickup's position and on its layer, children included.
            effect->get_transform()->set_position(get_transform()->get_position());
            HierarchyUtil::SetLayerRecursive(effect, get_gameObject()->get_layer(), true);
            effect->SetActive(true);
            // The data set's effects carry their particles on a child.
            if (auto* particles = plat::do2rur::As<ZizavEngine::ParticleSystem>(effect->GetComponentInChildren(TypeOfClass<ZizavEngine::ParticleSystem>())))
                particles->Play(true);
        }
    // Comes last because the effect takes its position and layer from this object.
    ZizavEngine::Object::Destroy(get_gameObject());
}

// ---- The level counter display.

void LevelCounterDisplay::Awake()
{
    // The order follows CounterLabelNames: name 0 fills secondLabel and name 1 firstLabel. A child
    // that is not found leaves its label as it was, and Refresh passes over a label that is null.
    ZizavEngine::TextMesh** labels[2] = {&secondLabel, &firstLabel};
    for (int i = 0; i < 2; ++i)
        if (ZizavEngine::Transform* child = get_transform()->Find(System::String::New(DessertNames::CounterLabelNames[i])); IsAlive(child))
            *labels[i] = GetComponentOf<ZizavEngine::TextMesh>(child->get_gameObject());
    // Subscribed in Awake because Start may switch the object off; OnDestroy removes the same pair
    // of target and handler.
    TypedEvent<DessertCollectedEvent>::AddListener(this, &LevelCounterDisplay::OnDessertCollected);
}

void LevelCounterDisplay::OnDestroy()
{
    TypedEvent<DessertCollectedEvent>::RemoveListener(this, &LevelCounterDisplay::OnDessertCollected);
}

void LevelCounterDisplay::Start()
{
    LevelManager* level = get_sceneRef3();
    // The live test must stay first, as the counter is looked up from the level. A setting that
    // was never stored reads as false, which keeps the display hidden.
    const bool shown = IsAlive(level) && LevelCounter::Of(level)->counterDisplayEnabled && GameProgress::GetBool(DessertNames::CounterVisibleKey, false, kStorageLocal);
    get_gameObject()->SetActive(shown);
}

void LevelCounterDisplay::OnDessertCollected(System::Object* target, const DessertCollectedEvent&)
{
    if (auto* display = plat::do2rur::As<LevelCounterDisplay>(target); IsAlive(display))
        display->OnCounterChanged();
}

void LevelCounterDisplay::Refresh()
{
    // The flags are cleared as they are served, so several changes before one call cost a single
    // redraw. The number is read from the level now, not carried by the event, and is 0 without a
    // level.
    if (textPending)
    {
        textPending = false;
        LevelManager* level = get_sceneRef3();
        System::String* text = System::String::New(std::to_string(IsAlive(level) ? LevelCounter::Of(level)->levelCounter : 0).c_str());
        for (ZizavEngine::TextMesh* label : {secondLabel, firstLabel})
            if (IsAlive(label))
                label->set_text(text);
    }
    if (effectPending)
    {
        effectPending = false;
        // The animation and the particles sit on separate children and are looked up separately,
        // so one still plays when the other is absent.
        if (ZizavEngine::Transform* pulse = get_transform()->Find(System::String::New(DessertNames::CounterEffectNames[0])); IsAlive(pulse))
            if (auto* animation = GetComponentOf<ZizavEngine::Animation>(pulse->get_gameObject()))
                animation->Play();
        if (ZizavEngine::Transform* sparks = get_transform()->Find(System::String::New(DessertNames::CounterEffectNames[1])); IsAlive(sparks))
            if (auto* particles = GetComponentOf<ZizavEngine::ParticleSystem>(sparks->get_gameObject()))
                particles->Play(true);
    }
}
}
