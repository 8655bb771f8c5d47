#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/SceneManager.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The scene hopper waits for a native message naming a scene, then loads that scene
// asynchronously: it holds the activation back until the load reports 0.9, lets it go, and
// hears the scene-loaded event. The start-up tests follow it through its journal.
namespace Garage
{
struct HopJournal
{
    int32_t messages;
    int32_t messageFrame; // Time.frameCount when the last message arrived
    std::string lastMessage;
    bool loadRefused;            // LoadSceneAsync gave null
    std::vector<float> progress; // while the activation was held back, one per frame
    bool doneWhileHeld;
    int32_t loadedEvents;
    std::string loadedName;
    int32_t loadedMode;
    std::string activeAfterLoad;
};
HopJournal& GetHopJournal();

class SceneHopper : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SceneHopper, ZizavEngine::NuboBehaviour)
public:
    static constexpr int32_t kMaxHeldFrames = 600;

    // The native message: the scene's name.
    void Hop(System::String* sceneName);
    DO2RUR_METHOD(Hop)
    plat::do2rur::Iterator Load(System::String* sceneName);
    DO2RUR_METHOD(Load)
    static void OnSceneLoaded(ZizavEngine::SceneManagement::Scene scene, ZizavEngine::SceneManagement::LoadSceneMode mode);
    DO2RUR_END
};
}
