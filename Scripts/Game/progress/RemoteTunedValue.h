#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// A menu element that opens at an experience level: the level is the scene's, unless the remote
// tuning table has one for the element's key. Locked it shows its locked look with the level
// needed, unlocked its other look, and it tells a listener each time it decides; it decides at
// start and whenever the experience changes, so that it opens once the level-up is collected.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
struct ExperienceChangedEvent;

class RemoteTunedValue : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RemoteTunedValue, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, ZizavEngine::Events::ZizavAction<bool>*, onUnlockedChanged)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, lockedObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, unlockedObject)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, requiredLevelLabel)
    DO2RUR_FIELD(Public, std::int32_t, requiredLevel)
    DO2RUR_FIELD(Public, System::String*, remoteKey)
    DO2RUR_FIELD(Private, bool, isLocked)

    void Ctor() { isLocked = true; }
    DO2RUR_METHOD(Ctor)
    static constexpr const char* TunedValueTable = "tuned_values";

    void Start() { Initialize(); }
    DO2RUR_METHOD(Start)
    void OnDestroy() { Shutdown(); }
    DO2RUR_METHOD(OnDestroy)

    void set_OnUnlockedChanged(ZizavEngine::Events::ZizavAction<bool>* listener) { onUnlockedChanged = listener; }
    bool get_IsLocked() { return isLocked; }
    std::int32_t get_RequiredLevel() { return requiredLevel; }
    System::String* get_RemoteKey() { return remoteKey; }
    // The tuned integer of the key; -1 when the table or the key is missing.
    static std::int32_t GetRemoteInt(const std::string& key);
    // The tuned target number the game reports with its offers; -1 while it is not tuned.
    static constexpr const char* kTargetKey = "target";
    static std::int32_t get_Target() { return GetRemoteInt(kTargetKey); }
    void SetLocked(bool locked);
    void Initialize();
    void Shutdown();
    DO2RUR_END

private:
    static void OnExperienceChanged(System::Object* target, const ExperienceChangedEvent& event);
};
}
