#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

// The confirm popup's two answers: each runs the callback the launcher gave it, if any.
namespace Cobblecart
{
using PopupCallback = void (*)(System::Object* target);

class PopupController : public CachedBehaviour
{
    DO2RUR_CLASS(PopupController, CachedBehaviour)
public:
    DO2RUR_FIELD(Private, System::Object*, primaryTarget)
    DO2RUR_FIELD(Private, std::intptr_t, primaryCallback)
    DO2RUR_FIELD(Private, System::Object*, secondaryTarget)
    DO2RUR_FIELD(Private, std::intptr_t, secondaryCallback)

    void SetPrimaryCallback(System::Object* target, PopupCallback callback);
    void SetSecondaryCallback(System::Object* target, PopupCallback callback);
    bool HasPrimaryCallback() { return primaryCallback != 0; }
    bool HasSecondaryCallback() { return secondaryCallback != 0; }
    // The popup's two buttons.
    void OnPrimary();
    DO2RUR_METHOD(OnPrimary)
    void OnSecondary();
    DO2RUR_METHOD(OnSecondary)
    DO2RUR_END
};
}
