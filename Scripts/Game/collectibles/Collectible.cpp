/*
 * Runs the items that a player's machine picks up in a level, from the touch to the saved result.
 * The base behaviour keeps a start position and hides or shows an object with its children;
 * collectibles add a reward, a saved state of 0, 1 or 2 and a count for the scene. A touch is
 * traced to a machine part and leads to Collect, which pays, saves and hides, then sends the event
 * that makes the counter redraw. Reaching the goal turns state 1 into 2, after which an item pays
 * no more. Saved keys are built from scene and object names, so renaming either loses the link to
 * earlier progress.
 */
#include "Scripts/Game/collectibles/Collectible.h"

#include "Content/Manifest/levels/PartCollectibles.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/levels/LevelItems.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/Debug.h"
#include "Content/Manifest/menus/Screens.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/SharedResources.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/collectibles/PartCollectible.h"
#include "Scripts/Game/screens/RisingPopup.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/screens/Cooldown.h"

namespace Cobblecart
{
namespace Screens = Manifest::Screens;

namespace
{
// Fills a key format by replacing the first occurrence of each marker. A marker the format lacks
// is skipped, so a count key needs the scene alone. For example, "{0}/{1}" with scene A and id B
// gives "A/B".
std::string CollectibleKey(const char* format, const std::string& first, const std::string& second = std::string())
{
    std::string key = format;
    for (const auto& [marker, value] : {std::pair<std::string, std::string> {"{0}", first}, {"{1}", second}})
        if (const std::size_t at = key.find(marker); at != std::string::npos)
            key.replace(at, marker.size(), value);
    return key;
}
}

void IntermediateBehaviour::SpawnCollectEffect()
{
    if (!IsAlive(collectEffectPrefab))
        return;
    auto* effect = plat::do2rur::As<ZizavEngine::GameObject>(
        ZizavEngine::Object::Instantiate(collectEffectPrefab, get_transform()->get_position(), get_transform()->get_rotation()));
    if (!IsAlive(effect))
        return;
    // The data set's effects wait switched off; a shown one goes again after its moment.
    effect->SetActive(true);
    ZizavEngine::Object::Destroy(effect, kCollectEffectSeconds);
}

// Switches only this object's own renderer and collider. The hidden and inactive flags and the
// children stay as they are; SetHidden is the call that covers those too.
void IntermediateBehaviour::SetVisible(bool visible)
{
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject()))
        renderer->set_enabled(visible);
    if (auto* collider = GetComponentOf<ZizavEngine::Collider>(get_gameObject()))
        collider->set_enabled(visible);
}

namespace
{
// Walks the whole tree below the parent, leaving the parent itself active. Showing switches on
// every descendant, including one that was off before the hide, so a child meant to stay off must
// be switched off again afterwards.
void HideChildren(ZizavEngine::Transform* parent, bool hide)
{
    const std::int32_t count = parent->get_childCount();
    for (std::int32_t i = 0; i < count; ++i)
    {
        ZizavEngine::Transform* child = parent->GetChild(i);
        if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(child->get_gameObject()))
            renderer->set_enabled(!hide);
        child->get_gameObject()->SetActive(!hide);
        HideChildren(child, hide);
    }
}
}

void IntermediateBehaviour::StartUp()
{
    // ResetPosition returns the object here, and the started flag keeps it from using a position
    // that was never taken.
    startPosition = get_transform()->get_position();
    started = true;
    hasRigidbody = IsAlive(GetComponentOf<ZizavEngine::Rigidbody>(get_gameObject()));
    trackCollected = plat::do2rur::As<PartCollectible>(this) != nullptr;
    if (trackCollected)
        RefreshCollected();
    // SetHidden works through this list later. It is taken once, so components added to the object
    // afterwards are not in it.
    childComponents = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::Component>(), false);
    // Once, however often the kind starts it; heard while hidden too (hiding disables the
    // object's behaviours).
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &IntermediateBehaviour::HandleGameState);
    TypedEvent<GameStateChangedEvent>::AddListener(this, &IntermediateBehaviour::HandleGameState);
    TypedEvent<LevelEvent>::RemoveListener(this, &IntermediateBehaviour::HandleLevelEvent);
    TypedEvent<LevelEvent>::AddListener(this, &IntermediateBehaviour::HandleLevelEvent);
}

// Undoes the two registrations of StartUp, so a destroyed object is no longer called by either
// event.
void IntermediateBehaviour::ShutDown()
{
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &IntermediateBehaviour::HandleGameState);
    TypedEvent<LevelEvent>::RemoveListener(this, &IntermediateBehaviour::HandleLevelEvent);
}

// The event hands back a plain object, so the type and the liveness are checked before the call
// goes to the instance.
void IntermediateBehaviour::HandleGameState(System::Object* target, const GameStateChangedEvent& event)
{
    if (auto* object = plat::do2rur::As<IntermediateBehaviour>(target); IsAlive(object))
        object->OnGameStateChanged(event.newState);
}

// Reacts only for part collectibles, the kind for which StartUp sets trackCollected. The two
// states form a pair: building holds the body still and the intro lets it move again.
void IntermediateBehaviour::OnGameStateChanged(std::int32_t state)
{
    if (!trackCollected)
        return;
    if (state == GameState::Building && hidden)
    {
        RefreshCollected();
        // This has to follow RefreshCollected: if that shows the object again, SetHidden(false)
        // makes its body non-kinematic, and the body would be free to move while the player is
        // still building.
        if (auto* body = GetComponentOf<ZizavEngine::Rigidbody>(get_gameObject()); IsAlive(body))
            body->set_isKinematic(true);
    }
    else if (state == GameState::Intro && !hidden && hasRigidbody)
    {
        if (auto* body = GetComponentOf<ZizavEngine::Rigidbody>(get_gameObject()); IsAlive(body))
            body->set_isKinematic(false);
    }
}

// Reads the saved mark for this object in the current scene. With an empty key nothing is looked
// up and the cached answer stands.
void IntermediateBehaviour::RefreshCollected()
{
    const std::string key = Id();
    if (!key.empty())
        collectedCache = GameProgress::IsSceneObjectSet(CurrentSceneNameText(), key);
    if (collectedCache)
        ApplyCollectedLook();
}

void IntermediateBehaviour::ApplyCollectedLook()
{
    auto* renderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject());
    if (!IsAlive(renderer))
        return;
    ZizavEngine::Material* material = renderer->get_sharedMaterial();
    const std::string name = IsAlive(material) ? material->get_name()->ToUtf8() : std::string();
    // The place where the marker starts in the material's name is also the index into the shared
    // materials: a marker starting at position 2 picks entry 2. Without the marker the shared
    // resources are not asked for at all and the look stays unchanged.
    const std::size_t index = name.find(Manifest::LevelItems::CollectedMaterialMarker);
    SharedResources* shared = index != std::string::npos ? SharedResources::get_Instance() : nullptr;
    plat::do2rur::Array<ZizavEngine::Material*>* looks = IsAlive(shared) ? shared->GetSharedMaterials() : nullptr;
    // No collected look to choose: the object stays as it is.
    if (looks == nullptr || index >= static_cast<std::size_t>(looks->Length()) || !IsAlive((*looks)[static_cast<std::int32_t>(index)]))
        return;
    renderer->set_sharedMaterial((*looks)[static_cast<std::int32_t>(index)]);
    // Shown before the marker goes: showing switches every child on again.
    if (hidden)
        SetHidden(false);
    if (ZizavEngine::Transform* marker = get_transform()->Find(System::String::New(Manifest::LevelItems::CollectedMarkerChildName)); IsAlive(marker))
        marker->get_gameObject()->SetActive(false);
}

void IntermediateBehaviour::HandleLevelEvent(System::Object* target, const LevelEvent& event)
{
    if (auto* object = plat::do2rur::As<IntermediateBehaviour>(target); IsAlive(object))
        object->OnLevelEvent(event.value);
}

void IntermediateBehaviour::OnLevelEvent(std::int32_t value)
{
    if (value == 1)
        ResetPosition();
}

// Decides whether a touch counts as a pick-up. Touches are ignored once the object is hidden or
// the goal is reached, and both a part and a machine have to be found before anything is
// collected.
void IntermediateBehaviour::OnTouched(ZizavEngine::Collider* touching)
{
    LevelManager* level = LevelManager::Current();
    if (hidden || (IsAlive(level) && level->get_GameState() == GameState::GoalReached))
        return;
    BasePart* part = FindPartInParents(touching);
    ContraptionController* machine = IsAlive(level) ? level->GetGameModeValueB() : nullptr;
    if (!IsAlive(part) || !IsAlive(machine))
        return;
    BasePart* core = machine->FindPartOfType10();
    // A gearbox counts only as one of this machine's own parts; an effect toggle always does.
    if (machine->RegisterPartOfType(part, Manifest::PartTypes::kGearbox) || part->partType == Manifest::PartTypes::kEffectToggle)
    {
        Collect();
        return;
    }
    // Other parts count only through the core: the machine must have one and must find a component
    // part for the touching part near the core's position.
    if (IsAlive(core) && machine->FindComponentPartNear(part, core->Position()) != nullptr)
        Collect();
}

// A taken object stays where it is, because hiding sets inactive; so does one that StartUp has not
// yet reached.
void IntermediateBehaviour::ResetPosition()
{
    if (started && !inactive)
        get_transform()->set_position(startPosition);
}

ZizavEngine::GameObject* IntermediateBehaviour::SpawnEffect()
{
    if (!IsAlive(effectPrefab))
        return nullptr;
    auto* effect = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(effectPrefab, get_transform()->get_position(), get_transform()->get_rotation()));
    // The data set's effects wait switched off; the copy plays and removes itself.
    if (IsAlive(effect))
        effect->SetActive(true);
    return effect;
}

// Climbs from the collider through its parents and returns the nearest part, since a part's
// collider may sit on a child object. Returns null when the top is reached without one.
BasePart* IntermediateBehaviour::FindPartInParents(ZizavEngine::Collider* collider)
{
    if (!IsAlive(collider))
        return nullptr;
    for (ZizavEngine::Transform* at = collider->get_transform(); IsAlive(at); at = at->get_parent())
        if (BasePart* part = GetComponentOf<BasePart>(at->get_gameObject()); IsAlive(part))
            return part;
    return nullptr;
}

// Hides or shows the object with its children and sets both state flags. Showing therefore also
// clears inactive, which makes the item collectable again. Before StartUp has filled the component
// list, only the children's objects and renderers and the object's own renderer and collider are
// switched.
void IntermediateBehaviour::SetHidden(bool state)
{
    HideChildren(get_transform(), state);
    inactive = state;
    hidden = state;
    SetVisible(!state);
    if (childComponents == nullptr)
        return;
    for (std::int32_t i = 0; i < childComponents->Length(); ++i)
    {
        ZizavEngine::Component* component = (*childComponents)[i];
        if (!IsAlive(component))
            continue;
        if (auto* behaviour = plat::do2rur::As<ZizavEngine::Behaviour>(component))
            behaviour->set_enabled(!state);
        else if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>(component))
            renderer->set_enabled(!state);
        else if (auto* collider = plat::do2rur::As<ZizavEngine::Collider>(component))
            collider->set_enabled(!state);
        else if (do2rur_object_get_class(component) == ZizavEngine::Rigidbody::StaticClass())
        {
            auto* body = static_cast<ZizavEngine::Rigidbody*>(component);
            // With a body of its own found at StartUp, the object is kinematic while hidden and
            // free when shown. Without one, a body found among its children stays kinematic in
            // both cases.
            const bool kinematic = hasRigidbody ? state : true;
            ZizavEngine::Debug::LogWarning(System::String::New((std::string(Manifest::LevelItems::HiddenWarningPrefix) + component->get_name()->ToUtf8() +
                                                                Manifest::LevelItems::HiddenWarningMiddle + (kinematic ? "True" : "False"))
                                                                   .c_str()));
            body->set_isKinematic(kinematic);
            body->set_detectCollisions(!state);
        }
    }
}

// Uses the id set on the object, or fills it from GetDefaultId on first use and keeps it, so later
// calls give the same key even if the object is renamed.
std::string IntermediateBehaviour::Id()
{
    if (id == nullptr || id->get_Length() == 0)
        id = System::String::New(GetDefaultId().c_str());
    return id->ToUtf8();
}

void IntermediateBehaviour::Collect()
{
    CollectWithSound(SoundLibrary::kPickupSound);
}

// Takes the object once: the inactive flag turns away any further call until SetHidden(false)
// clears it. The sound is optional, and a missing level, table, clip or manager does not stop the
// collect.
void IntermediateBehaviour::CollectWithSound(std::int32_t sound)
{
    if (inactive)
        return;
    SpawnCollectEffect();
    // The level's sound table: outside a level the collect is silent.
    LevelManager* level = get_sceneRef3();
    SoundLibrary* sounds = IsAlive(level) ? SoundLibrary::Shared() : nullptr;
    ZizavEngine::AudioSource* clip = sounds != nullptr ? sounds->GetSound(sound) : nullptr;
    GameSoundManager* manager = GenericSingleton<GameSoundManager>::GetInstance();
    if (IsAlive(clip) && IsAlive(manager))
        manager->PlaySoundEffect(clip);
    // Set before the event goes out and OnCollected runs, so a listener that leads back here
    // cannot collect the object a second time.
    inactive = true;
    SetHidden(true);
    TypedEvent<CollectedEvent>::Send(CollectedEvent {0});
    OnCollected();
}

// Appends to the shared list, which grows when full: the first entry creates 64 slots, the 65th
// doubles them to 128. Duplicates are not checked, so each item should register once, as Awake
// does.
void Collectible::Register(Collectible* collectible)
{
    if (s_All == nullptr || s_Count == s_All->Length())
    {
        auto* grown = plat::do2rur::NewArray<Collectible*>(s_Count < 32 ? 64 : s_Count * 2);
        for (std::int32_t i = 0; i < s_Count; ++i)
            (*grown)[i] = (*s_All)[i];
        s_All = grown;
    }
    (*s_All)[s_Count++] = collectible;
}

void Collectible::Unregister(Collectible* collectible)
{
    for (std::int32_t i = 0; i < s_Count; ++i)
        if ((*s_All)[i] == collectible)
        {
            // Later entries move down one place, so the order is kept and the slots below s_Count
            // have no gaps. The freed last slot is cleared so that the list no longer refers to
            // the item.
            for (std::int32_t j = i + 1; j < s_Count; ++j)
                (*s_All)[j - 1] = (*s_All)[j];
            (*s_All)[--s_Count] = nullptr;
            return;
        }
}

void Collectible::Awake()
{
    Register(this);
    TypedEvent<GameStateChangedEvent>::AddListener(this, &Collectible::OnLevelStateChanged);
}

// ShutDown removes the base behaviour's listeners only; the state listener added in Awake is a
// separate registration and needs its own removal. Leaving the list keeps LevelTotal from meeting
// this item again.
void Collectible::OnDestroy()
{
    ShutDown();
    Unregister(this);
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &Collectible::OnLevelStateChanged);
}

// An item that was never saved reads as 0, not taken. 1 means taken and still paying, 2 means
// taken and settled by a completed level.
std::int32_t Collectible::GetState(const std::string& scene, const std::string& id)
{
    return GameProgress::GetInt(CollectibleKey(Screens::kCollectibleStateFormat, scene, id), 0);
}

// Saves the state and keeps the scene's count in step. The old state must be read before the
// write, because only crossing the line between 0 and 1 changes the count: 0 to 1 adds one, 1 to 2
// adds nothing, 2 to 0 takes one away, never below zero.
void Collectible::SetState(const std::string& scene, const std::string& id, std::int32_t state)
{
    const std::int32_t before = GetState(scene, id);
    GameProgress::SetInt(CollectibleKey(Screens::kCollectibleStateFormat, scene, id), state);
    const std::string countKey = CollectibleKey(Screens::kCollectedCountFormat, scene);
    if (before < 1 && state >= 1)
        GameProgress::SetInt(countKey, GameProgress::GetInt(countKey, 0) + 1);
    else if (before >= 1 && state < 1)
        GameProgress::SetInt(countKey, std::max(0, GameProgress::GetInt(countKey, 0) - 1));
}

std::int32_t Collectible::GetSceneCollectedCount(const std::string& scene)
{
    return GameProgress::GetInt(CollectibleKey(Screens::kCollectedCountFormat, scene), 0);
}

// Derives the id from the hierarchy: a parent whose name contains the id marker lends its own
// name, and a parent named exactly as the own-name marker means the item's name is used. Anything
// else gives no id.
std::optional<std::string> CollectibleIdFromParent(ZizavEngine::Component& item)
{
    ZizavEngine::Transform* parent = item.get_transform()->get_parent();
    if (IsAlive(parent))
    {
        const std::string parentName = parent->get_gameObject()->get_name()->ToUtf8();
        if (parentName.find(Screens::IdParentMarker) != std::string::npos)
            return parentName;
        if (parentName == Screens::IdOwnNameMarker)
            return item.get_gameObject()->get_name()->ToUtf8();
    }
    return std::nullopt;
}

// Has a side effect: an item for which no id can be derived is made visible before the empty id is
// returned.
std::string Collectible::GetId()
{
    if (std::optional<std::string> id = CollectibleIdFromParent(*this))
        return *id;
    SetVisible(true);
    return std::string();
}

// The inactive check matters because several colliders of one machine can enter the trigger; after
// the first has taken and hidden the item, the rest do nothing.
void Collectible::OnTriggerEnter(ZizavEngine::Collider* other)
{
    if (inactive || !IsAlive(other))
        return;
    // Only a part of the machine takes it.
    if (FindPartInParents(other) == nullptr)
        return;
    Collect();
}

void Collectible::Collect()
{
    const std::string scene = CurrentSceneNameText();
    const std::string id = GetId();
    const std::int32_t state = GetState(scene, id);
    // States 0 and 1 both pay, so an item taken in a run that did not reach the goal pays again
    // next time. The count does not rise twice, since SetState sees 1 before and after.
    if (state <= 1)
    {
        const std::int32_t reward = GameDataTable::GetValueAs<std::int32_t>(Screens::kCollectibleRewardTable, Screens::kCollectibleRewardKey);
        if (reward > 0 && !GameConfig::get_Text2IsFixedValue())
        {
            SetState(scene, id, 1);
            // A reward of 5 becomes 10 while the cooldown is active. The doubled amount goes to
            // the counter, the analytics event and the number of popups, here ten with delays of 0
            // to 9 seconds.
            const std::int32_t amount = Cooldown::get_IsActive() ? reward * 2 : reward;
            GameProgress::AddToCounterF(amount);
            ExperienceMeter::get_Instance()->AddExperience(ExperienceSource::CollectibleTaken);
            SetHidden(true);
            OnCollected();
            AnalyticsReporter::LogSceneEvent(Screens::kCollectibleRewardEvent, std::to_string(amount));
            // One coin a unit, a unit towards the viewer; each waits its index in seconds.
            const ZizavEngine::Vector3 here = get_transform()->get_position();
            const ZizavEngine::Vector3 forward = get_transform()->get_rotation() * ZizavEngine::Vector3 {0.0f, 0.0f, 1.0f};
            const ZizavEngine::Vector3 from {here.x - forward.x, here.y - forward.y, here.z - forward.z};
            for (std::int32_t i = 0; i < amount; ++i)
                RisingPopup::Spawn(from, static_cast<float>(i));
        }
        else if (state < 1)
            SetState(scene, id, 0);
    }
    // Sent whether or not a reward was paid, and after the state is saved, because the counter
    // reads the saved count while handling it.
    TypedEvent<CollectibleCollectedEvent>::Send(CollectibleCollectedEvent {this});
    if (collected != nullptr)
        collected->Invoke();
}

// Showing the item also clears its inactive flag, so it can be taken again; the saved state is not
// touched.
void Collectible::ResetItem()
{
    SetHidden(false);
}

void Collectible::OnLevelStateChanged(System::Object* target, const GameStateChangedEvent& event)
{
    // A level completed with the item taken: it pays no more.
    auto* collectible = static_cast<Collectible*>(target);
    // Only items taken in this run are settled; one still lying in the level keeps its state. The
    // change from 1 to 2 leaves the scene's count alone.
    if (event.newState != GameState::GoalReached || !IsAlive(collectible) || !collectible->get_Inactive())
        return;
    const std::string scene = CurrentSceneNameText();
    const std::string id = collectible->GetId();
    if (GetState(scene, id) == 1)
        SetState(scene, id, 2);
}

// Finds the text on a named child, adding one if the child has none. A text that is already there
// keeps its own anchor, size and material. Returns null when the child is missing, which callers
// must expect.
ZizavEngine::TextMesh* CollectedCounter::ChildText(const char* name, float size)
{
    ZizavEngine::Transform* child = get_transform()->Find(System::String::New(name));
    if (!IsAlive(child))
        return nullptr;
    auto* mesh = GetComponentOf<ZizavEngine::TextMesh>(child->get_gameObject());
    if (mesh == nullptr && (mesh = AddComponentTo<ZizavEngine::TextMesh>(child->get_gameObject())) != nullptr)
    {
        // In the built-in font, left-aligned from the child's place.
        mesh->set_anchor(3);
        mesh->set_characterSize(size);
        if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(child->get_gameObject()))
            if (ZizavEngine::Font* font = mesh->get_font(); IsAlive(font))
                renderer->set_sharedMaterial(font->get_material());
    }
    return mesh;
}

// Listens before the first refresh, because ShowIfEnabled may switch this object off. The listener
// stays until OnDestroy, so a later collect can still bring the counter back.
void CollectedCounter::Start()
{
    TypedEvent<CollectibleCollectedEvent>::AddListener(this, &CollectedCounter::OnCollected);
    mainText = ChildText(Screens::kCounterMainText, 0.12f);
    shadowText = ChildText(Screens::kCounterShadowText, 0.12f);
    if (shadowText != nullptr)
        shadowText->set_color(ZizavEngine::Color {0.1f, 0.1f, 0.15f, 0.8f});
    Refresh();
    ShowIfEnabled();
}

// Counts the registered collectibles whose objects are active in the hierarchy. Hiding a taken
// item leaves its own object active, so SetHidden on the item does not lower the total.
std::int32_t CollectedCounter::LevelTotal()
{
    std::int32_t total = 0;
    for (std::int32_t i = 0; i < Collectible::get_Count(); ++i)
        total += IsAlive(Collectible::Get(i)) && Collectible::Get(i)->get_gameObject()->get_activeInHierarchy() ? 1 : 0;
    return total;
}

void CollectedCounter::ShowIfEnabled()
{
    get_gameObject()->SetActive(LevelTotal() > 0);
}

void CollectedCounter::OnDestroy()
{
    TypedEvent<CollectibleCollectedEvent>::RemoveListener(this, &CollectedCounter::OnCollected);
}

// Puts the prefix before a single digit only: 7 of 12 gives prefix, 7, separator, 12, while 10 of
// 12 starts directly with 10.
std::string CollectedCounter::Format(std::int32_t taken, const std::string& total)
{
    return (taken < 10 ? std::string(Screens::kCounterPrefix) : std::string()) + std::to_string(taken) + Screens::kCounterSeparator + total;
}

// Combines two sources: the total comes from the live list, the taken number from saved progress
// for the scene. With no active collectible the default total text is shown instead of 0.
void CollectedCounter::Refresh()
{
    // The level's total: its collectibles.
    const std::int32_t total = LevelTotal();
    totalText = System::String::New(total > 0 ? std::to_string(total).c_str() : Screens::kCounterDefaultTotal);
    const std::int32_t taken = Collectible::GetSceneCollectedCount(CurrentSceneNameText());
    System::String* text = System::String::New(Format(taken, totalText != nullptr ? totalText->ToUtf8() : std::string(Screens::kCounterDefaultTotal)).c_str());
    if (IsAlive(mainText))
        mainText->set_text(text);
    if (IsAlive(shadowText) && IsAlive(mainText))
        shadowText->set_text(mainText->get_text());
}

// Updates the text first, then plays the coin animation and the sparks. Either child, or its
// component, may be missing; that effect is then left out.
void CollectedCounter::OnCollected(System::Object* target, const CollectibleCollectedEvent&)
{
    auto* counter = static_cast<CollectedCounter*>(target);
    if (!IsAlive(counter))
        return;
    counter->Refresh();
    counter->ShowIfEnabled();
    ZizavEngine::Transform* own = counter->get_transform();
    if (ZizavEngine::Transform* coin = own->Find(System::String::New(Screens::kCounterCoin)); IsAlive(coin))
        if (auto* pulse = GetComponentOf<ZizavEngine::Animation>(coin->get_gameObject()); IsAlive(pulse))
            pulse->Play();
    if (ZizavEngine::Transform* sparks = own->Find(System::String::New(Screens::kCounterSparks)); IsAlive(sparks))
        if (auto* burst = GetComponentOf<ZizavEngine::ParticleSystem>(sparks->get_gameObject()); IsAlive(burst))
            burst->Play(true);
}
}

namespace Cobblecart
{
namespace Parts = Manifest::PartCollectibles;

std::int32_t GameProgress::GetCollectibleState(const std::string& scene, const std::string& id)
{
    return Collectible::GetState(scene, id);
}

// Moves the state forward only: 0 goes to 1, or straight to 2 when rewarded, and 1 goes to 2 when
// rewarded. A state of 2 never changes here. Going through SetState raises the scene's count once,
// on leaving 0.
void GameProgress::SetCollectibleState(const std::string& scene, const std::string& id, bool rewarded)
{
    const std::int32_t state = Collectible::GetState(scene, id);
    if (state == 0)
        Collectible::SetState(scene, id, rewarded ? 2 : 1);
    else if (state == 1 && rewarded)
        Collectible::SetState(scene, id, 2);
}

// Joins prefix, scene, separator and id. Writers and readers must both build their keys here, or a
// saved value will not be found again.
std::string GameProgress::CollectedKey(const char* prefix, const std::string& scene, const std::string& id)
{
    return std::string(prefix) + scene + Parts::kKeySeparator + id;
}

// Writes the mark that IsSceneObjectSet reads, which is how RefreshCollected recognises an object
// taken in an earlier run.
void GameProgress::MarkCollected(const std::string& scene, const std::string& id)
{
    SetBool(CollectedKey(Parts::CollectedKeyNew, scene, id), true);
}

bool GameProgress::IsSceneObjectSet(const std::string& scene, const std::string& id)
{
    return GetBool(CollectedKey(Parts::CollectedKeyNew, scene, id), false);
}

// Without overwrite the first value recorded for a scene and part type stays: after 3, a later 5
// is dropped. A stored 0 also counts as recorded, since the test is for the key and not for its
// value. The part type's number is in the key, so renumbering types would mix up saved values.
void GameProgress::RecordPartValue(const std::string& scene, std::int32_t partType, std::int32_t value, bool overwrite)
{
    const std::string key = CollectedKey(Parts::kPartValueKeyPrefix, scene, std::to_string(partType));
    if (overwrite || !HasKey(key))
        SetInt(key, value);
}

// Gives 0 both for a part type with nothing recorded and for one recorded as 0; HasKey is what
// tells them apart.
std::int32_t GameProgress::GetPartValue(const std::string& scene, std::int32_t partType)
{
    return GetInt(CollectedKey(Parts::kPartValueKeyPrefix, scene, std::to_string(partType)), 0);
}
}
