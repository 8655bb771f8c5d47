#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// The game's on/off context flags (which game state is current, what is open, which notices
// are in force) and the listeners that switch themselves by them: a listener is active when
// one of its required flags is on and none of its blocking flags; only listeners whose result
// changed are called back.
namespace Cobblecart
{
enum class ContextFlag : std::int32_t
{
    Always,
    NoticeOpen,
    OfferOpen,
    ShopOpen,
    RewardOpen,
    KindOne,
    KindTwo,
    KindThree,
    KindEleven,
    KindTwelve,
    KindTen,
    KindFour,
    LevelEnded,
    FinishShown,
    PanelA,
    PanelB,
    PanelC,
    PanelD,
    FixedText,
    PanelE,
    PanelF,
    PanelG,
    PanelH,
};
inline constexpr std::int32_t kContextFlagCount = 23;

// The three one-value events the manager follows besides the game state.
struct NotificationCodeEvent
{
    std::int32_t code;
};
struct KindOnEvent
{
    std::int32_t kind;
};
struct KindOffEvent
{
    std::int32_t kind;
};

// What registers with the manager; the flag lists are arrays of flag numbers.
class IContextFlagListener : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(IContextFlagListener, ZizavEngine::NuboBehaviour)
public:
    virtual plat::do2rur::Array<std::int32_t>* GetRequiredFlags() { return nullptr; }
    virtual plat::do2rur::Array<std::int32_t>* GetBlockingFlags() { return nullptr; }
    virtual void SetContextActive(bool) {}
    DO2RUR_END
};

class ContextFlagManager;

// One pending callback of a refresh: the state to store for the listener and hand to it.
struct DeliverState
{
    DO2RUR_STRUCT(DeliverState)
    DO2RUR_FIELD(Public, bool, active)
    DO2RUR_FIELD(Public, IContextFlagListener*, listener)
    DO2RUR_FIELD(Public, ContextFlagManager*, manager)
    void Invoke();
    DO2RUR_END
};

class ContextFlagManager : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ContextFlagManager, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, plat::do2rur::Array<bool>*, flags)
    DO2RUR_FIELD(Private, plat::do2rur::Array<IContextFlagListener*>*, listeners)
    DO2RUR_FIELD(Private, plat::do2rur::Array<bool>*, listenerStates)
    DO2RUR_FIELD(Private, std::int32_t, listenerCount)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void Register(IContextFlagListener* listener, bool state);
    void Unregister(IContextFlagListener* listener);
    void SetListenerState(IContextFlagListener* listener, bool state);
    void SetFlag(std::int32_t flag, bool value);
    bool GetFlag(std::int32_t flag);
    void OnGameStateChanged(std::int32_t newState, std::int32_t oldState);
    void MapStateToFlag(std::int32_t state, bool value);
    void OnNotificationCode(std::int32_t code);
    void SetKindFlag(std::int32_t kind, bool value);
    void OnKindOn(std::int32_t kind) { SetKindFlag(kind, true); }
    void OnKindOff(std::int32_t kind) { SetKindFlag(kind, false); }
    bool IsRegistered(IContextFlagListener* listener) { return IndexOf(listener) >= 0; }

    // The flag and value a notification code sets; false for a code that sets none.
    static bool FlagOfCode(std::int32_t code, std::int32_t& flag, bool& value);
    // The flag of a kind; -1 for none.
    static std::int32_t FlagOfKind(std::int32_t kind);
    DO2RUR_END

private:
    std::int32_t IndexOf(IContextFlagListener* listener);
    bool AnyFlagSet(plat::do2rur::Array<std::int32_t>* collection);
    void Refresh();
};
}
