#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Game/common/CachedBehaviour.h"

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

// The content downloader's shared state: nothing of the default data set downloads, so it
// reports itself finished unless a download says otherwise.
struct ContentDownloader
{
    static inline bool s_Running = false;
    static inline bool s_Finished = true;
    // The outstanding backend requests the boot waits for.
    static inline std::int32_t s_OutstandingRequests = 0;
};

class BootSequence : public CachedBehaviour
{
    DO2RUR_CLASS(BootSequence, CachedBehaviour)
public:
    static constexpr float kWaitCap = 5.0f;

    DO2RUR_FIELD(Public, plat::do2rur::Array<SplashEntry*>*, splashes)
    // The persistent object the boot keeps across scene loads until it is done.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, serviceObject)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, progressLabel)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, progressTexts)
    DO2RUR_FIELD(Public, bool, hold)
    DO2RUR_FIELD(Public, System::String*, progressKey)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, progressPrefab)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, shownSplash)
    DO2RUR_FIELD(Private, std::int32_t, shownIndex)

    void Start();
    DO2RUR_METHOD(Start)
    ZizavEngine::GameObject* ShowSplash(std::int32_t index);
    static void HideSplash(ZizavEngine::GameObject* splash);
    void OnProgress(double done, double total, std::int32_t firstCount, std::int32_t secondCount);
    void SubmitAnswer(std::int32_t answer);
    void Release() { hold = false; }
    std::int32_t get_ShownSplashIndex() { return shownIndex; }
    // What the boot has done, for its observers.
    static std::int32_t get_Stage() { return s_Stage; }
    DO2RUR_END

    static constexpr std::int32_t kStageStarted = 1;
    static constexpr std::int32_t kStageSplashes = 2;
    static constexpr std::int32_t kStageWaits = 3;
    static constexpr std::int32_t kStageFinished = 4;

private:
    plat::do2rur::Iterator MainRoutine();
    plat::do2rur::Iterator SplashRoutine();
    plat::do2rur::Iterator DownloadRoutine();
    static inline std::int32_t s_Stage = 0;
};

// The app's version check against the remote configuration: -1 not evaluated, 0 current, 1 an
// update is offered, 2 one is required with grace time left, 3 required and the grace is over.
class UpdateGate
{
public:
    static std::int32_t get_State() { return s_State; }
    static void SetState(std::int32_t state) { s_State = state; }
    // a.b.c as a x 10000 + b x 100 + c; any other shape 0.
    static std::int32_t EncodeVersion(const std::string& text);
    // Reads the configuration text; false (with the error reported) when it has no block.
    static bool Parse(const std::string& text);
    static std::int32_t Evaluate(const std::string& text, const std::string& installedVersion);
    static std::int64_t SecondsLeft();
    static const std::string& get_LatestVersion() { return s_Latest; }
    static const std::string& get_RequiredVersion() { return s_Required; }
    static bool get_Enabled() { return s_Enabled; }
    // The last configuration error reported, for the developer.
    static const std::string& get_LastError() { return s_LastError; }
    // The time now, in seconds; a seam for tests.
    static inline std::int64_t (*s_Now)() = nullptr;

private:
    static std::int64_t Now();
    static inline std::int32_t s_State = 0;
    static inline std::int64_t s_Deadline = 0;
    static inline bool s_Enabled = false;
    static inline std::string s_Latest;
    static inline std::string s_Required;
    static inline std::int32_t s_Grace = -1;
    static inline std::string s_MinOs0;
    static inline std::string s_MinOs1;
    static inline bool s_FlagA = true;
    static inline bool s_FlagB = true;
    static inline std::string s_LastError;
};
}
