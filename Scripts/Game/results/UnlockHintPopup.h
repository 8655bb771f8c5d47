#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"

// The popup that tells the player how many levels of the episode are open and when the next
// ones open. A locked one stays until the game removes it.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
struct KeyPressedEvent;

class UnlockHintPopup : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(UnlockHintPopup, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, locked)

    // Made from its prefab before the tagged camera, laid out for the episode's next batch;
    // null when the prefab or the camera is missing.
    static UnlockHintPopup* Show();
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void Close();
    DO2RUR_METHOD(Close)
    // Fills the hint's counts into the label when its text is a hint.
    void FillText(ZizavEngine::TextMesh* label);
    // The episode's regular levels (every fifth is a bonus level) and its open levels.
    static std::int32_t RegularLevelCount();
    static std::int32_t OpenLevelCount();
    // The hint for these counts: the placeholders of `text` filled, the phrases around the
    // next level's number made plural when more than one level opens.
    static std::string FormatHint(std::string text, std::int32_t regular, std::int32_t open, bool locked, const std::string& lockedNote);
    static constexpr std::int32_t kEscapeKey = 27;
    DO2RUR_END

private:
    static void OnKey(System::Object* target, const KeyPressedEvent& event);
    static void OnBackKey(System::Object* target, const KeyPressedEvent& event);
};
}
