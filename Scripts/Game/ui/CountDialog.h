#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Game/dialogs/Dialog.h"

// A dialog that shows a number and the name of a platform: when it opens, its texts are written
// and laid out for the language, and the count text gets the number and the platform's name.
namespace Cobblecart
{
class CountDialog : public Dialog
{
    DO2RUR_CLASS(CountDialog, Dialog)
public:
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_FIELD(Public, std::int32_t, platformIndex)

    void Awake() override;
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    // Called by whoever makes the dialog, before it opens.
    void Setup(std::int32_t count_, std::int32_t platformIndex_);
    void OnOpened();
    void OnCode(std::int32_t) {}
    // The platform's name: 1 to 4 have their own, any other index the last one.
    static const char* PlatformText(std::int32_t index);
    // The text with every number placeholder replaced by the count and every platform
    // placeholder by the platform's name, when it holds both; else the text unchanged.
    static std::string FormatCount(const std::string& text, std::int32_t count, std::int32_t platformIndex);
    DO2RUR_END

private:
    static void OnOpenedHandler(System::Object* target, Dialog* dialog);
};
}
