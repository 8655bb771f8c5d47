#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// A reward a sibling app of the same maker left for this one: the native reward query answers
// a named script object with "kind,amount"; the reward waits in the progress store until it is
// claimed into one of the player's counters, shown meanwhile as the kind's icon and the amount.
namespace ZizavEngine
{
class Renderer;
class TextMesh;
}

namespace Cobblecart
{
class SiblingAppReward : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SiblingAppReward, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kNone = -1;
    static constexpr std::int32_t kKindCount = 5;
    // The plug-in's query: it answers the object's method with the reward's text.
    using QueryCall = void (*)(const char* objectName, const char* methodName);

    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Renderer*>*, kindIcons)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, amountText)
    DO2RUR_FIELD(Public, bool, celebrating)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void DestroySelf();
    DO2RUR_METHOD(DestroySelf)

    static void QueryNative(System::String* targetName, System::String* methodName);
    static void RequestReward(ZizavEngine::GameObject* target, System::String* methodName);
    static std::int32_t GetPendingKind();
    static std::int32_t GetPendingAmount();
    static bool HasPending();
    static void SetPending(std::int32_t kind, std::int32_t amount);
    static void ParseReward(System::String* text);
    static void ClaimPending(SiblingAppReward* host);
    // The application shell installs the plug-in's query; without one nothing is asked.
    static void SetQuery(QueryCall call) { s_Query = call; }
    DO2RUR_END

private:
    plat::do2rur::Iterator Celebrate();
    static inline QueryCall s_Query = nullptr;
};
}
