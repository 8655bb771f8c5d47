#pragma once

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/MathTypes.h"

namespace ZizavEngine
{
// The fixed-position controls of the immediate-mode GUI, called from OnGUI once per event: each
// call handles the event for its control and draws it in the repaint. Rectangles are in GUI
// pixels: top-left origin, y down.
class GUI : public System::Object
{
    DO2RUR_CLASS(GUI, System::Object)
public:
    // True in the event whose release completes a press inside the rectangle.
    static bool Button(Rect position, System::String* text);
    DO2RUR_METHOD(Button)
    static bool DoButton(Rect position, System::String* text);
    DO2RUR_METHOD(DoButton)
    static bool INTERNAL_CALL_DoButton(Rect* position, System::String* text);
    DO2RUR_END
};
}
