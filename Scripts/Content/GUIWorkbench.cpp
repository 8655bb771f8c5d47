/*
 * Draws an immediate-mode window and copies its state and placed rectangles to a journal. OnGUI
 * runs once per GUI event, and its layout calls have to come in the same order for the layout and
 * the repaint, since rectangles are matched to controls by that order. Edited values live in the
 * component's fields: they are passed to a control and replaced by what it returns. The journal
 * also steers the drawing, as its dialogOpen flag decides whether the modal window is shown, and
 * DrawDialog clears that flag.
 */
#include "Scripts/Content/GUIWorkbench.h"

#include "Content/Manifest/engine/GUIWorkbench.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/gui/GUILayoutUtility.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/ZizavAction.h"

namespace Garage
{
namespace
{
namespace W = Manifest::GUIWorkbench;
using ZizavEngine::GUI;
using ZizavEngine::GUIAutoLayout;
using ZizavEngine::GUIContent;
using ZizavEngine::GUILayoutHint;
using ZizavEngine::GUILayoutUtility;

// Copies the hints into a runtime array of exactly their number, the form in which the layout
// calls take them.
plat::do2rur::Array<GUILayoutHint*>* Hints(std::initializer_list<GUILayoutHint*> hints)
{
    auto* list = plat::do2rur::NewArray<GUILayoutHint*>(static_cast<std::int32_t>(hints.size()));
    std::int32_t i = 0;
    for (GUILayoutHint* hint : hints)
        (*list)[i++] = hint;
    return list;
}
}

WorkbenchJournal& GetWorkbenchJournal()
{
    static WorkbenchJournal journal;
    return journal;
}

void GUIWorkbench::Awake()
{
    m_FieldText = System::String::New(W::kFieldText);
    // Only a stored 1 switches the component on; a missing key reads as 0 and changes nothing.
    // Awake also reaches a disabled component on an active game object, which is why the switch
    // can sit here.
    if (ZizavEngine::PlayerPrefs::GetInt(System::String::New(W::kSwitchKey), 0) == 1)
        set_enabled(true);
}

void GUIWorkbench::OnGUI()
{
    WorkbenchJournal& journal = GetWorkbenchJournal();
    ZizavEngine::GUISkin* skin = GUI::get_skin();
    const bool repaint = ZizavEngine::Event::get_current()->get_type() == ZizavEngine::EventType::Repaint;
    // Gives the container opened last. It is read straight after a Begin call and kept in a local,
    // because the matching End call makes the parent the open one again.
    auto open = [] { return GUILayoutUtility::CurrentState()->openContainer; };

    // This column and the row in it only push the window in from the top and left; the third
    // container is the window itself.
    GUIAutoLayout::BeginColumn(nullptr);
    GUIAutoLayout::Space(W::kTop);
    GUIAutoLayout::BeginRow(nullptr);
    GUIAutoLayout::Space(W::kLeft);
    GUIAutoLayout::BeginColumn(GUIContent::get_none(), skin->get_box(), Hints({GUIAutoLayout::HintFixedWidth(W::kWidth)}));
    ZizavEngine::GUILayoutContainer* window = open();
    GUIAutoLayout::BeginRow(nullptr);
    ZizavEngine::GUILayoutContainer* heading = open();
    GUIContent* title = GUIContent::ForText(this->title);
    ZizavEngine::GUIStyle* titleLook = titleStyle != nullptr ? titleStyle : skin->get_label();
    const ZizavEngine::Rect titleRect = GUILayoutUtility::ReserveRect(title, titleLook);
    GUI::Label(titleRect, title, titleLook);
    GUIAutoLayout::Spring();
    // The changed flag is shared by the GUI's controls, so it is cleared here to make the test
    // below speak for the text field alone.
    GUI::set_changed(false);
    m_FieldText = GUIAutoLayout::TextField(m_FieldText, skin->get_textField(), Hints({GUIAutoLayout::HintFixedWidth(W::kFieldWidth)}));
    if (GUI::get_changed())
        ++journal.fieldChanges;
    GUIAutoLayout::EndRow();

    GUIAutoLayout::BeginRow(nullptr);
    ZizavEngine::GUILayoutContainer* row = open();
    if (GUIAutoLayout::Button(System::String::New(W::kAddLabel), nullptr))
        ++journal.clicks;
    GUIAutoLayout::Spring();
    GUIContent* hold = plat::do2rur::New<GUIContent>(System::String::New(W::kHoldLabel));
    const ZizavEngine::Rect holdRect = GUILayoutUtility::ReserveRect(hold, skin->get_button());
    // The control stands before the repaint test so that it runs for every event; the other way
    // round, short-circuiting would keep mouse presses from it. Testing for the repaint then
    // counts a held button once per repaint, not once per event.
    if (GUI::RepeatButtonControl(holdRect, hold, skin->get_button(), ZizavEngine::FocusType::Passive) && repaint)
        ++journal.repeats;
    GUIAutoLayout::EndRow();

    const ZizavEngine::Rect track = GUILayoutUtility::ReserveRect(W::kSliderWidth, 12.0f, skin->get_horizontalSlider(), nullptr);
    // The zeros after the value are the thumb's size and the start of the range, which ends at
    // kSliderMax.
    m_Slider = GUI::Slider(track, m_Slider, 0.0f, 0.0f, W::kSliderMax, skin->get_horizontalSlider(), skin->get_horizontalSliderThumb(), true, 0);

    m_Scroll = GUIAutoLayout::BeginScrollArea(m_Scroll, Hints({GUIAutoLayout::HintFixedHeight(W::kScrollHeight)}));
    ZizavEngine::GUILayoutContainer* scroll = open();
    // The null test sits in the loop condition, so without entries the scroll area is empty but
    // its Begin and End stay paired.
    for (std::int32_t i = 0; entries != nullptr && i < entries->Length(); ++i)
        GUIAutoLayout::Label((*entries)[i], nullptr);
    GUIAutoLayout::EndScrollArea();
    GUIAutoLayout::EndColumn();
    GUIAutoLayout::EndRow();
    GUIAutoLayout::EndColumn();

    if (journal.dialogOpen)
        journal.dialog = GUI::ModalWindow(W::kDialogID, ZizavEngine::Rect {W::kDialogX, W::kDialogY, W::kDialogWidth, W::kDialogHeight},
            GUI::WindowFunction::Bind<&GUIWorkbench::DrawDialog>(this), System::String::New(W::kDialogTitle), skin->get_window());

    journal.slider = m_Slider;
    journal.fieldText = m_FieldText != nullptr ? m_FieldText->ToUtf8() : std::string();
    journal.scroll = m_Scroll;
    // Rectangles are settled only by the time of the repaint; during the layout event they are
    // placeholders, so other events leave the journal's last ones alone.
    if (repaint)
    {
        ++journal.repaints;
        journal.window = window->placedRect;
        journal.title = titleRect;
        journal.add = row->ItemAt(0)->placedRect;
        journal.hold = holdRect;
        journal.sliderTrack = track;
        journal.scrollArea = scroll->placedRect;
        // The field was laid out last in the heading row, after the title and the spring.
        journal.field = heading->ItemAt(heading->ItemCount() - 1)->placedRect;
    }
}

// Clearing the flag takes effect at the next OnGUI call, which then no longer asks for the window.
void GUIWorkbench::DrawDialog(std::int32_t)
{
    WorkbenchJournal& journal = GetWorkbenchJournal();
    ZizavEngine::GUISkin* skin = GUI::get_skin();
    GUIContent* close = plat::do2rur::New<GUIContent>(System::String::New(W::kDialogCloseLabel));
    const ZizavEngine::Rect closeRect = GUILayoutUtility::ReserveRect(close, skin->get_button());
    if (GUI::Button(closeRect, close, skin->get_button()))
    {
        ++journal.dialogCloses;
        journal.dialogOpen = false;
    }
    if (ZizavEngine::Event::get_current()->get_type() == ZizavEngine::EventType::Repaint)
    {
        ++journal.dialogRepaints;
        journal.dialogClose = closeRect;
    }
}
}

DO2RUR_DEFINE(Garage::GUIWorkbench, "Garage.dll", "Garage", "GUIWorkbench")
