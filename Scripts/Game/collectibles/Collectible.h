#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// Level items the machine collects by touching them. A collectible pays its reward (from the
// game data, doubled under the power boost) into the coins each time it is taken until its
// level is completed with it taken; from then on it pays nothing. A paid collect adds its
// experience, reports the reward and sends one coin effect a coin. Every collect is announced on
// the channel and to the item's own listeners, paid or not. A static list holds the live
// collectibles.
namespace ZizavEngine
{
class Collider;
class Component;
class TextMesh;
}

namespace Cobblecart
{
class BasePart;
class Collectible;
struct GameStateChangedEvent;

struct CollectibleCollectedEvent
{
    Collectible* collectible;
};

// The id a level item takes from where it lies: its parent's name when that carries the id
// marker, its own name inside the collectibles' group; none elsewhere.
std::optional<std::string> CollectibleIdFromParent(ZizavEngine::Component& item);

// Sent (value 0) whenever a level object is collected.
struct CollectedEvent
{
    std::int32_t value;
};

// Level events; value 1 asks the level objects back to their start positions (the level sends
// it as its objects are reset for a new attempt).
struct LevelEvent
{
    std::int32_t value;
};

// The parameterless handler of the level objects' events.
using IntermediateStateHandler = ZizavEngine::Events::ZizavAction<>;

// The collectibles' base: the effect shown where an item is collected, the inactive switch (an
// inactive item is not collected again), the hidden switch that hides the item with its
// children and makes it inactive, the collect request and its follow-up.
class IntermediateBehaviour : public CachedBehaviour
{
    DO2RUR_CLASS(IntermediateBehaviour, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, collectEffectPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, effectPrefab)
    DO2RUR_FIELD(Public, bool, inactive)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, startPosition)
    DO2RUR_FIELD(Public, bool, started)
    DO2RUR_FIELD(Public, bool, hidden)
    DO2RUR_FIELD(Public, bool, hasRigidbody)
    // The kinds whose taking the progress store keeps per scene (the part collectible), and the
    // taking last read from it.
    DO2RUR_FIELD(Public, bool, trackCollected)
    DO2RUR_FIELD(Public, bool, collectedCache)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Component*>*, childComponents)
    DO2RUR_FIELD(Private, System::String*, id)
    // The object's renderer and collider, and every child (its renderer and itself, depth
    // first), shown or hidden; the item is inactive while hidden. Once started, also the
    // behaviours, renderers and colliders it and its children had at start, and a rigid body
    // made kinematic (with a warning) while hidden.
    virtual void SetHidden(bool state);
    // Nothing when inactive; otherwise the collect effect, the level's pickup sound, hidden,
    // the collected event, then the follow-up.
    virtual void Collect();
    virtual void OnCollected() {}
    // Computed once from the kind's default when empty.
    virtual std::string GetDefaultId() { return std::string(); }
    std::string Id();
    bool IsHidden() { return hidden; }
    bool IsCollectedOrHidden() { return hidden; }
    // The start-up step the kinds run in their Start: the start position, whether a rigid body
    // is there, the stored taking of a tracked kind, the components of the object and its
    // children, and the game states and level events heard. ShutDown, from the kinds'
    // OnDestroy, stops hearing them.
    void StartUp();
    void ShutDown();
    // A kind without its own start or destroy handler runs these; one with its own calls
    // StartUp and ShutDown from it.
    void Start() { StartUp(); }
    DO2RUR_METHOD(Start)
    void OnDestroy() { ShutDown(); }
    DO2RUR_METHOD(OnDestroy)
    // Level event 1 puts the object back at its start position.
    virtual void OnLevelEvent(std::int32_t value);
    // Tracked kinds only: building again while hidden reads the taking back and holds the rigid
    // body still; the intro lets a shown object with its own rigid body move again.
    virtual void OnGameStateChanged(std::int32_t state);
    // The stored taking (the cached one without an id); a taken object gets its collected look.
    void RefreshCollected();
    // With a renderer whose material names the collected look: that look from the shared
    // materials, the object shown again and then its marker child switched off. Without such a
    // material nothing changes, so a taken object stays hidden rather than look untaken.
    void ApplyCollectedLook();
    // The machine's touch: nothing while hidden or once the goal is reached; otherwise a touch of
    // a part of the machine collects when the part is an effect toggle or one of the machine's own gearboxes,
    // or when a part of its connected component lies within 2.5 units of the core part.
    void OnTouched(ZizavEngine::Collider* touching);
    ZizavEngine::Vector3 StartPosition() { return startPosition; }
    // Back to the start position, once started and while not inactive.
    void ResetPosition();
    // The effect prefab at the object's place and turn, shown; null without one.
    ZizavEngine::GameObject* SpawnEffect();
    // The first part on the collider's object or its parents, or null.
    static BasePart* FindPartInParents(ZizavEngine::Collider* collider);
    void SetVisible(bool visible);
    bool get_Inactive() { return inactive; }
    // The collect effect at the item's place, when there is one, for a moment.
    static constexpr float kCollectEffectSeconds = 1.0f;
    void SpawnCollectEffect();
    DO2RUR_END

protected:
    // The collect steps with the sound of the level's sound table at that index.
    void CollectWithSound(std::int32_t sound);

private:
    static void HandleLevelEvent(System::Object* target, const LevelEvent& event);
    static void HandleGameState(System::Object* target, const GameStateChangedEvent& event);
};

class Collectible : public IntermediateBehaviour
{
    DO2RUR_CLASS(Collectible, IntermediateBehaviour)
public:
    using CollectedHandler = IntermediateStateHandler;
    DO2RUR_FIELD(Private, CollectedHandler*, collected)

    void add_Collected(CollectedHandler* handler) { ZizavEngine::Events::CombineInto(collected, handler); }
    void remove_Collected(CollectedHandler* handler) { ZizavEngine::Events::RemoveFrom(collected, handler); }
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)

    static void Register(Collectible* collectible);
    static void Unregister(Collectible* collectible);
    static std::int32_t get_Count() { return s_Count; }
    static Collectible* Get(std::int32_t index) { return index >= 0 && index < s_Count ? (*s_All)[index] : nullptr; }
    std::string GetId();
    void Collect() override;
    // Shows the item again for a new attempt at its level.
    void ResetItem();
    std::int32_t GetValue() { return 0; }
    DO2RUR_END

    // The stored state of a collectible: 0 not taken, 1 taken, 2 taken in a completed level.
    static std::int32_t GetState(const std::string& scene, const std::string& id);
    static void SetState(const std::string& scene, const std::string& id, std::int32_t state);
    // How many of the scene's collectibles were taken.
    static std::int32_t GetSceneCollectedCount(const std::string& scene);

private:
    static void OnLevelStateChanged(System::Object* target, const GameStateChangedEvent& event);

    // Static data is a root of the collector. It grows with the level: every item counts.
    static inline plat::do2rur::Array<Collectible*>* s_All = nullptr;
    static inline std::int32_t s_Count = 0;
};

// The level's count of collectibles taken, out of its total: "07/20".
class CollectedCounter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CollectedCounter, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, shadowText)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, mainText)
    DO2RUR_FIELD(Public, System::String*, totalText)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Refresh();
    // Shown only in a level with collectibles.
    void ShowIfEnabled();
    static std::int32_t LevelTotal();
    static std::string Format(std::int32_t taken, const std::string& total);
    DO2RUR_END

private:
    static void OnCollected(System::Object* target, const CollectibleCollectedEvent& event);
    ZizavEngine::TextMesh* ChildText(const char* name, float size);
};
}
