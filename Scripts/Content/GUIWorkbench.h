#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The GUI workbench draws a small window with the automatic layout in OnGUI: its title, a row
// of a button and a repeat button apart by a spring, a slider and a scroll area listing its
// entries, and a text field in the title row. What it reserved and heard is kept for the start-up tests.
namespace Garage
{
struct WorkbenchJournal
{
    std::int32_t clicks = 0;
    // Repaints in which the repeat button reported itself held.
    std::int32_t repeats = 0;
    float slider = 0.0f;
    ZizavEngine::Vector2 scroll {0.0f, 0.0f};
    // The rectangles of the last repaint, in GUI points of the screen.
    ZizavEngine::Rect window {}, title {}, add {}, hold {}, sliderTrack {}, scrollArea {}, field {};
    // The text field's text after the last event, and the events in which it reported a change.
    std::string fieldText;
    std::int32_t fieldChanges = 0;
    std::int32_t repaints = 0;
    // A test opens the modal dialog; its close button shuts it. Its rectangles are of its last
    // repaint, the button's inside the dialog.
    bool dialogOpen = false;
    std::int32_t dialogCloses = 0, dialogRepaints = 0;
    ZizavEngine::Rect dialog {}, dialogClose {};
};
WorkbenchJournal& GetWorkbenchJournal();

class GUIWorkbench : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GUIWorkbench, ZizavEngine::NuboBehaviour)
public:
    // Switches itself on when its preference asks.
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnGUI();
    DO2RUR_METHOD(OnGUI)
    // The modal dialog's contents.
    void DrawDialog(std::int32_t id);

    DO2RUR_FIELD(Public, System::String*, title)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, entries)
    // The title's look; the skin's label when the data set gives none.
    DO2RUR_FIELD(Public, ZizavEngine::GUIStyle*, titleStyle)
    DO2RUR_FIELD(Private, float, m_Slider)
    DO2RUR_FIELD(Private, ZizavEngine::Vector2, m_Scroll)
    DO2RUR_FIELD(Private, System::String*, m_FieldText)
    DO2RUR_END
};
}
