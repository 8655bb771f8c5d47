/*
 * Finds the two prepared child groups of a reward object, switches them by their renderers and
 * colliders, and builds the reveal display inside the second group. ShowReward looks up the
 * display's parts, fills the display and arms two countdowns; Update runs them down, starts the
 * sound, animation and burst, and then records the animation's time. OnEnable uses that recorded
 * time to resume. Start has to run before ShowReward, since it is what finds the group that holds
 * the display.
 */
#include "Scripts/Game/rewards/LevelRewardReveal.h"

#include "Content/Manifest/levels/LevelReward.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/flow/LevelCatalog.h"

namespace Cobblecart::LevelReward
{
namespace LevelRewardRevealNames = Manifest::LevelReward;

namespace
{
// A dead parent gives null, so lookups can be chained: with no group B, ShowReward gets null for
// the parent and then for each part below it, without a check in between.
ZizavEngine::GameObject* ChildNamed(ZizavEngine::GameObject* parent, const char* name)
{
    if (!IsAlive(parent))
        return nullptr;
    ZizavEngine::Transform* child = parent->get_transform()->Find(System::String::New(name));
    return child != nullptr ? child->get_gameObject() : nullptr;
}

// The renderer's material swapped for the shared one named after it plus the display's suffix,
// where the table holds one.
void UseRevealMaterial(ZizavEngine::GameObject* object)
{
    ZizavEngine::Renderer* renderer = GetComponentOf<ZizavEngine::Renderer>(object);
    ZizavEngine::Material* shared = IsAlive(renderer) ? renderer->get_sharedMaterial() : nullptr;
    GameSoundManager* sounds = GameSoundManager::EnsureInstance();
    if (!IsAlive(shared) || sounds == nullptr)
        return;
    // A material named X is replaced by the one named X plus the suffix; when FindMaterial has
    // none, the renderer keeps what it had.
    const std::string name = shared->get_name()->ToUtf8() + LevelRewardRevealNames::kMaterialSuffix;
    if (ZizavEngine::Material* material = sounds->FindMaterial(System::String::New(name.c_str())))
        renderer->set_material(material);
}
}

ZizavEngine::GameObject* RewardHolderTable::Find(std::int32_t id)
{
    for (std::int32_t i = 0; entries != nullptr && i < entries->Length(); ++i)
        if (RewardHolderEntry* entry = (*entries)[i]; entry != nullptr && entry->id == id)
            return entry->holder;
    return nullptr;
}

void RewardReveal::Start()
{
    groupA = ChildNamed(get_gameObject(), LevelRewardRevealNames::kGroupA);
    if (IsAlive(groupA))
        SetRenderersAndColliders(groupA, false);
    groupB = ChildNamed(get_gameObject(), LevelRewardRevealNames::kGroupB);
    SetRenderersAndColliders(groupB, false);
}

void RewardReveal::ShowGroupA()
{
    SetRenderersAndColliders(groupB, false);
    SetRenderersAndColliders(groupA, true);
}

void RewardReveal::ShowGroupB()
{
    if (IsAlive(groupA))
        SetRenderersAndColliders(groupA, false);
    SetRenderersAndColliders(groupB, true);
}

void RewardReveal::HideAll()
{
    SetRenderersAndColliders(groupB, false);
    if (IsAlive(groupA))
        SetRenderersAndColliders(groupA, false);
}

void RewardReveal::SetRenderersAndColliders(ZizavEngine::GameObject* object, bool on)
{
    // The groups keep their scripts running: only what draws and what is hit switches.
    if (!IsAlive(object))
        return;
    if (ZizavEngine::Renderer* renderer = GetComponentOf<ZizavEngine::Renderer>(object))
        renderer->set_enabled(on);
    if (ZizavEngine::Collider* collider = GetComponentOf<ZizavEngine::Collider>(object))
        collider->set_enabled(on);
    // The recursion goes through every descendant, while on each object only the one renderer and
    // collider that GetComponentOf returns are switched.
    ZizavEngine::Transform* at = object->get_transform();
    for (std::int32_t i = 0; i < at->get_childCount(); ++i)
        SetRenderersAndColliders(at->GetChild(i)->get_gameObject(), on);
}

ZizavEngine::GameObject* RewardReveal::AddToDisplay(ZizavEngine::GameObject* prefab, float depth, float scale)
{
    if (!IsAlive(prefab) || !IsAlive(displayRoot))
        return nullptr;
    auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    UseRevealMaterial(copy);
    ZizavEngine::Transform* at = copy->get_transform();
    // Parent first, then position and scale: both are local values, so they have to be set
    // relative to the display root and not to the place the copy had before.
    at->SetParent(displayRoot->get_transform());
    at->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, depth});
    at->set_localScale(ZizavEngine::Vector3 {scale, scale, scale});
    return copy;
}

void RewardReveal::ShowReward(std::int32_t itemId)
{
    ZizavEngine::GameObject* parent = ChildNamed(groupB, LevelRewardRevealNames::kDisplayParent);
    // The root must be known before the copies are made, as AddToDisplay returns null without it.
    displayRoot = ChildNamed(parent, LevelRewardRevealNames::kDisplayRoot);
    hideOnAnimation = ChildNamed(parent, LevelRewardRevealNames::kHideOnAnimation);
    burstObject = ChildNamed(parent, LevelRewardRevealNames::kBurstObject);
    for (std::int32_t i = 0; i < kDecorationCount; ++i)
        AddToDisplay(decorationPrefab, kDecorationDepth, kDecorationScale);
    // An id with no entry, or a holder object without the component, leaves the decorations alone
    // on show.
    ZizavEngine::GameObject* holderObject = IsAlive(itemTable) ? itemTable->Find(itemId) : nullptr;
    if (RewardHolder* holder = GetComponentOf<RewardHolder>(holderObject))
        AddToDisplay(holder->model, 0.0f, kModelScale);
    // Both delays count from this call, so the burst comes one second after the animation.
    animationDelay = kAnimationDelay;
    animationPending = true;
    burstDelay = kBurstDelay;
    burstPending = true;
}

void RewardReveal::Update()
{
    const float step = ZizavEngine::Time::get_deltaTime();
    // Clearing the flag makes the start happen once. The delay is checked per frame: with steps of
    // 0.5 s, 2.8 falls to -0.2 on the sixth frame, so the start comes at 3.0 s.
    if (animationPending)
    {
        animationDelay -= step;
        if (animationDelay <= 0.0f)
        {
            animationPending = false;
            if (IsAlive(displayRoot))
            {
                if (LevelCatalog* holder = get_sceneRef4())
                    GameSoundManager::EnsureInstance()->PlaySoundEffect(holder->revealSound);
                runningAnimation = GetComponentOf<ZizavEngine::Animation>(displayRoot);
                if (IsAlive(runningAnimation))
                    runningAnimation->Play();
            }
            if (ZizavEngine::Renderer* cover = GetComponentOf<ZizavEngine::Renderer>(hideOnAnimation))
                cover->set_enabled(false);
        }
    }
    if (burstPending)
    {
        burstDelay -= step;
        if (burstDelay <= 0.0f)
        {
            burstPending = false;
            if (ZizavEngine::ParticleSystem* burst = GetComponentOf<ZizavEngine::ParticleSystem>(burstObject))
                burst->Play(true);
        }
    }
    if (!IsAlive(runningAnimation))
        return;
    // A finished animation is forgotten, so that a later OnEnable does not play it again.
    if (!runningAnimation->get_isPlaying())
    {
        runningAnimation = nullptr;
        return;
    }
    ZizavEngine::AnimationClip* clip = runningAnimation->get_clip();
    if (ZizavEngine::AnimationState* state = IsAlive(clip) ? runningAnimation->get_Item(clip->get_name()) : nullptr)
        animationTime = state->get_time();
}

void RewardReveal::OnEnable()
{
    if (!IsAlive(runningAnimation))
        return;
    // Play starts the clip and the stored time is put back afterwards: cut off at 1.2 s, the
    // animation goes on from 1.2 s and not from its beginning.
    runningAnimation->Play();
    ZizavEngine::AnimationClip* clip = runningAnimation->get_clip();
    if (ZizavEngine::AnimationState* state = IsAlive(clip) ? runningAnimation->get_Item(clip->get_name()) : nullptr)
        state->set_time(animationTime);
}
}
