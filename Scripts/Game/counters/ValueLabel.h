#pragma once

#include <cstdint>
#include <vector>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/counters/FlyToCounter.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The heads-up counters: a number in one or more text meshes that follows a value a subclass
// computes. A changed value is counted towards in random-sized steps every 0.02 s of real time
// while a looping sound rises or falls in pitch; an icon child pops every 10 to 15 s; flyers can
// be launched towards the label through the spawner on its object; the badge child and the
// collider hide and show with the label.
namespace ZizavEngine
{
class AudioSource;
class TextMesh;
}

namespace Cobblecart
{
class SlotEntry;
struct ProfileLoadedEvent;

class ValueLabel : public FlyToCounterListener
{
    DO2RUR_CLASS(ValueLabel, FlyToCounterListener)
public:
    static constexpr const char* kIconName = "Visual/Sparkle";
    static constexpr const char* kBadgeName = "Visual";
    static constexpr const char* kFormat = "%d";
    static inline float StepInterval = 0.02f;

    DO2RUR_FIELD(Public, float, tuningA)
    DO2RUR_FIELD(Public, float, tuningB)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, labels)
    DO2RUR_FIELD(Private, std::int32_t, value)
    DO2RUR_FIELD(Private, std::int32_t, shownValue)
    DO2RUR_FIELD(Private, float, nextStepTime)
    // The slot element the label sits in, when it has one.
    DO2RUR_FIELD(Private, SlotEntry*, auxComponent)
    DO2RUR_FIELD(Private, FlyToCounter*, flyerSpawner)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, icon)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, badge)
    DO2RUR_FIELD(Private, ZizavEngine::AudioSource*, loopSource)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, offsetA)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, offsetB)
    DO2RUR_FIELD(Private, bool, popRunning)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void Start() { Refresh(true); }
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)

    virtual float get_TuningA() { return tuningA; }
    virtual float get_TuningB() { return tuningB; }
    virtual SlotEntry* get_AuxComponent() { return auxComponent; }
    virtual FlyToCounter* get_FlyerSpawner() { return flyerSpawner; }
    virtual void OnLabelAwake() {}
    virtual void OnLabelDestroyed() {}
    virtual void OnValueNotified(const ProfileLoadedEvent&) { Refresh(true); }
    virtual void OnLabelEnabled() {}
    virtual void OnLabelDisabled() {}
    virtual std::int32_t GetValue() { return 0; }
    virtual ZizavEngine::AudioSource* GetSoundA() { return nullptr; }
    virtual ZizavEngine::AudioSource* GetSoundB() { return nullptr; }
    virtual ZizavEngine::AudioSource* GetLoopSound() { return nullptr; }
    virtual void OnLabelUpdated() {}
    virtual void SpawnFlyers(ZizavEngine::GameObject* source, std::int32_t count, float startDelay, float rate);
    virtual void OnVisibilityChanged(bool) {}

    // The flyer spawner rings the label's two sounds: the first as an item lands, the second as
    // one leaves.
    plat::do2rur::Array<ZizavEngine::AudioSource*>* GetArrivalSounds() override;
    plat::do2rur::Array<ZizavEngine::AudioSource*>* GetLaunchSounds() override;

    void Refresh(bool writeLabel);
    void AddValue(std::int32_t amount) { value += amount; }
    void SetVisible(bool visible);
    void OnVisibilityNotified(System::Object* sender, System::Object* argument, bool visible);
    // The size of the next counting step from one value towards another.
    static std::int32_t StepFor(std::int32_t from, std::int32_t to);

    std::int32_t get_Value() { return value; }
    std::int32_t get_ShownValue() { return shownValue; }
    float get_NextStepTime() { return nextStepTime; }
    bool get_PopRunning() { return popRunning; }
    ZizavEngine::Transform* get_Icon() { return icon; }
    ZizavEngine::Transform* get_Badge() { return badge; }
    ZizavEngine::AudioSource* get_LoopSource() { return loopSource; }
    DO2RUR_END

private:
    void WriteLabels();
    void UpdateLoopSound();
    void StopLoopSound();
    plat::do2rur::Iterator PopIcon();
    static void OnProgressNotified(System::Object* target, const ProfileLoadedEvent& event);
};

// The coin counter: in the strip's first slot, on the main menu and on the feeding screen. It
// counts one up as each flying coin lands and shows the saved balance once nothing more flies.
class SavedValueLabelA : public ValueLabel
{
    DO2RUR_CLASS(SavedValueLabelA, ValueLabel)
public:
    DO2RUR_FIELD(Private, std::int32_t, changeSounds)

    // The last coin counter that woke and is still there: one going with its scene hands the
    // instance back to the one woken before it (the strip's, which outlives the scenes).
    static SavedValueLabelA* get_Instance() { return s_Instance; }
    void OnLabelAwake() override;
    void OnLabelDestroyed() override;
    void OnLabelEnabled() override;
    void OnLabelDisabled() override;
    std::int32_t GetValue() override;
    ZizavEngine::AudioSource* GetSoundA() override;
    ZizavEngine::AudioSource* GetSoundB() override;
    ZizavEngine::AudioSource* GetLoopSound() override { return nullptr; }
    void SpawnFlyers(ZizavEngine::GameObject* source, std::int32_t count, float startDelay, float rate) override;
    void OnItemArrived(std::int32_t amount) override;
    void OnBatchComplete(std::int32_t) override;

    void OnInput(std::int32_t code);
    void PlayChangeSound();
    void ShowPanel();
    void SetSlotShown(bool shown);
    void RefreshNow() { Refresh(true); }
    // How many change sounds the label played.
    std::int32_t get_ChangeSounds() { return changeSounds; }
    DO2RUR_END

private:
    static inline SavedValueLabelA* s_Instance = nullptr;
    // The woken counters, oldest first; each leaves as it is destroyed.
    static inline std::vector<SavedValueLabelA*> s_Woken;
};
}
