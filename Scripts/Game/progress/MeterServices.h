#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// What the growth meter works with around it, in the least form it needs: its host object (a
// mode, three events, a saved flag and a sequence of its own), the catalogue of rewards per
// level, the list of pending entries, the companion play view, the hints, the camera offset
// of its level-up, its speech bubble and the dialog that sells points.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
using MeterHostHandler = void (*)(System::Object* target);
class MeterReward;

class MeterHost : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MeterHost, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, alternate)
    // Shown in the flagged state, hidden otherwise.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, flaggedObject)
    DO2RUR_FIELD(Public, std::int32_t, sequencesStarted)
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, targets)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::intptr_t>*, handlers)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, slots)
    DO2RUR_FIELD(Private, std::int32_t, count)
    // The meter's screen starts its meter with it (a host made by code waits to be raised);
    // the rewards it offers are in the catalogue while the host is there.
    DO2RUR_FIELD(Public, bool, opensOnStart)
    DO2RUR_FIELD(Public, plat::do2rur::Array<MeterReward*>*, rewards)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    bool IsAlternate() { return alternate; }
    // Event 0, 1 or 2.
    void Subscribe(std::int32_t slot, System::Object* target, MeterHostHandler handler);
    void Unsubscribe(std::int32_t slot, System::Object* target, MeterHostHandler handler);
    void Raise(std::int32_t slot);
    static bool GetSavedFlag();
    static void SetSavedFlag(bool value);
    void ApplyFlagState();
    void StartSequence();
    DO2RUR_END

private:
    plat::do2rur::Iterator Sequence();
};

// A reward the meter hands out: its kind, its name and the object the player receives; a
// pending entry also has the key of its text and the label that shows it.
class MeterReward : public System::Object
{
    DO2RUR_CLASS(MeterReward, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, kind)
    DO2RUR_FIELD(Public, std::int32_t, level)
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, item)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, anchor)
    DO2RUR_FIELD(Public, System::String*, textKey)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, label)
    DO2RUR_END
};

// The rewards per level; one whose object carries its name flag has been handed out.
class RewardCatalog
{
public:
    static void Add(MeterReward* reward);
    static void Remove(MeterReward* reward);
    static void Clear();
    // The rewards of the level still open; the mode is the catalogue's filter (3: every kind).
    static std::int32_t CountAvailable(std::int32_t level, std::int32_t mode);
    // The first open reward of the level; null when none.
    static MeterReward* PickReward(std::int32_t level, std::int32_t mode);

private:
    static bool IsOpen(MeterReward* reward);
    // Static data is a root of the collector.
    static inline plat::do2rur::Array<MeterReward*>* s_Rewards = nullptr;
    static inline std::int32_t s_Count = 0;
};

class PendingEntries
{
public:
    static bool get_Enabled() { return s_Enabled; }
    static void set_Enabled(bool value) { s_Enabled = value; }
    static bool get_HasEntries() { return s_Count > 0; }
    static MeterReward* get_First() { return s_Count > 0 ? (*s_Entries)[0] : nullptr; }
    static void Add(MeterReward* entry);
    static void Clear() { s_Count = 0; }

private:
    static inline bool s_Enabled = false;
    static inline plat::do2rur::Array<MeterReward*>* s_Entries = nullptr;
    static inline std::int32_t s_Count = 0;
};

class PlayArea : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PlayArea, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, button)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, view)
    DO2RUR_FIELD(Public, std::int32_t, refreshCount)
    // The view opens; the button is there once a reward is out and while there is a view to open.
    void Open();
    void RefreshButton();
    DO2RUR_END
};

class MeterHints : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MeterHints, ZizavEngine::NuboBehaviour)
public:
    // Feed while points are missing, collect once a level is reached, play once a reward came.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, feedHint)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, collectHint)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, playHint)
    DO2RUR_FIELD(Public, std::int32_t, refreshCount)
    void Refresh();
    DO2RUR_END
};

// Moves its object by an offset from where it was enabled; a transition runs while it is on.
class CameraOffset : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CameraOffset, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, inTransition)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, basePosition)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, offset)
    void SetEnabled(bool value);
    void SetOffset(ZizavEngine::Vector3 value);
    bool get_InTransition() { return inTransition; }
    DO2RUR_END
};

// Makes its label throb: it grows and shrinks back a number of times at a rate per second.
class LabelPulse : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LabelPulse, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, started)
    void Play(std::int32_t times, std::int32_t rate);
    DO2RUR_END

private:
    plat::do2rur::Iterator Throb(std::int32_t times, float rate);
};

namespace Meter
{
// Shows a copy of one object inside it; the growth meter's creature speaks through it.
class SpeechBubble : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SpeechBubble, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, shown)
    void Show(ZizavEngine::GameObject* original);
    void Hide();
    DO2RUR_END
};
}

// The dialog that sells the points the meter misses, of one level.
class PointsDialog : public Dialog
{
    DO2RUR_CLASS(PointsDialog, Dialog)
public:
    DO2RUR_FIELD(Public, std::int32_t, points)
    DO2RUR_FIELD(Public, std::int32_t, level)
    // Its buttons: buy confirms, close only closes.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, buyButton)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, closeButton)
    void Awake() override;
    DO2RUR_END
};

// The meter's own screen: its buttons feed the meter, collect its level's reward, open the shop
// and go back, and the reveal's panel dismisses the reward shown.
class GrowthMeter;
class GrowthMeterScreen : public MenuScreen
{
    DO2RUR_CLASS(GrowthMeterScreen, MenuScreen)
public:
    static constexpr std::int32_t kFeed = 1;
    static constexpr std::int32_t kCollect = 2;
    static constexpr std::int32_t kBack = 3;
    static constexpr std::int32_t kClose = 4;
    static constexpr std::int32_t kShop = 5;
    DO2RUR_FIELD(Public, GrowthMeter*, meter)
    void OnMenuButton(std::int32_t action, std::int32_t argument) override;
    DO2RUR_END
};
}
