#pragma once

#include <cstdint>

#include "Scripts/Game/counters/FlyToCounter.h"

// The coin counter of the main menu: the balance as a number beside a coin, counting up by one
// as each flying coin arrives and showing the saved balance once a batch is in. The first label
// (kind 1) of the fly-to-counter spawners; the second kind has no label in this game.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
class CoinCounterLabel : public FlyToCounterListener
{
    DO2RUR_CLASS(CoinCounterLabel, FlyToCounterListener)
public:
    DO2RUR_FIELD(Public, FlyToCounter*, counter)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, number)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, arrivalSounds)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, launchSounds)
    DO2RUR_FIELD(Private, std::int32_t, shown)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    static CoinCounterLabel* get_Instance();
    FlyToCounter* get_FlyToCounter() { return counter; }
    std::int32_t get_Shown() { return shown; }
    // The saved balance, shown at once.
    void Refresh();
    // `amount` coins fly from the source; the balance is the caller's to change.
    void FlyFrom(ZizavEngine::GameObject* source, std::int32_t amount);

    void OnItemArrived(std::int32_t amount) override;
    void OnBatchComplete(std::int32_t) override;
    plat::do2rur::Array<ZizavEngine::AudioSource*>* GetArrivalSounds() override { return arrivalSounds; }
    plat::do2rur::Array<ZizavEngine::AudioSource*>* GetLaunchSounds() override { return launchSounds; }
    DO2RUR_END

private:
    void Show(std::int32_t value);
    static inline CoinCounterLabel* s_Instance = nullptr;
};
}
