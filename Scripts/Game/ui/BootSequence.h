#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Game/boot/ContentDownloader.h"
#include "Scripts/Game/boot/UpdateGate.h"
#include "Scripts/Game/boot/UpdateNotice.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/common/CachedBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The boot scene's start-up: a persistent service object, the progress screen while content
// downloads, the splashes one after the other, a hold while asked, the waits for the game data
// and the backend (each at most 5 s of game time), then the level flow's first screen.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
class SplashEntry : public System::Object
{
    DO2RUR_CLASS(SplashEntry, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, prefab)
    DO2RUR_FIELD(Public, float, duration)
    DO2RUR_END
};

class BootSequence : public CachedBehaviour
{
    DO2RUR_CLASS(BootSequence, CachedBehaviour)
public:
    static constexpr float kWaitCap = 5.0f;
    static constexpr float kProgressPause = 0.5f;

    DO2RUR_FIELD(Public, plat::do2rur::Array<SplashEntry*>*, splashes)
    // The component of the persistent object the boot keeps across scene loads until it is done.
    DO2RUR_FIELD(Public, UpdateGateLoader*, serviceObject)
    DO2RUR_FIELD(Public, LocalizedText*, progressLabel)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, progressTexts)
    // While set the boot waits after the splashes: the update check holds it until its answer.
    DO2RUR_FIELD(Public, bool, hold)
    DO2RUR_FIELD(Public, System::String*, progressKey)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, progressPrefab)
    DO2RUR_FIELD(Public, UpdateNotice*, updateNotice)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, shownSplash)
    DO2RUR_FIELD(Private, std::int32_t, shownIndex)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, progressScreen)

    plat::do2rur::Iterator Start();
    DO2RUR_METHOD(Start)
    ZizavEngine::GameObject* ShowSplash(std::int32_t index);
    static void HideSplash(ZizavEngine::GameObject* splash);
    void OnProgress(double done, double total, std::int32_t firstCount, std::int32_t secondCount);
    void SubmitAnswer(std::int32_t answer);
    void Release() { hold = false; }
    // The update gate's answer: a state that needs a word shows the notice, which holds the boot.
    void OnUpdateChecked(std::int32_t state);
    std::int32_t get_ShownSplashIndex() { return shownIndex; }
    ZizavEngine::GameObject* get_ProgressScreen() { return progressScreen; }
    // What the boot has done, for its observers.
    static std::int32_t get_Stage() { return s_Stage; }
    DO2RUR_END

    static constexpr std::int32_t kStageStarted = 1;
    static constexpr std::int32_t kStageSplashes = 2;
    static constexpr std::int32_t kStageWaits = 3;
    static constexpr std::int32_t kStageFinished = 4;

private:
    plat::do2rur::Iterator MainRoutine();
    static void HandleServicesReady(System::Object* target);
    static void HandleProgress(System::Object* target, double done, double total, std::int32_t firstCount, std::int32_t secondCount);
    plat::do2rur::Iterator SplashRoutine();
    plat::do2rur::Iterator DownloadRoutine();
    static inline std::int32_t s_Stage = 0;
};

}
