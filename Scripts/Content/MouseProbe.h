#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/Engine/NuboBehaviour.h"

// The mouse probe notes the mouse messages its game object receives, so the start-up tests can
// follow the pointer from the shell's touches through the camera's ray to the scripts.
namespace Garage
{
struct MouseSighting
{
    int32_t frame;
    std::string message;
};
std::vector<MouseSighting>& GetMouseJournal();

class MouseProbe : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MouseProbe, ZizavEngine::NuboBehaviour)
public:
    void OnMouseEnter() { Note("OnMouseEnter"); }
    DO2RUR_METHOD(OnMouseEnter)
    void OnMouseOver() { Note("OnMouseOver"); }
    DO2RUR_METHOD(OnMouseOver)
    void OnMouseExit() { Note("OnMouseExit"); }
    DO2RUR_METHOD(OnMouseExit)
    void OnMouseDown() { Note("OnMouseDown"); }
    DO2RUR_METHOD(OnMouseDown)
    void OnMouseDrag() { Note("OnMouseDrag"); }
    DO2RUR_METHOD(OnMouseDrag)
    void OnMouseUp() { Note("OnMouseUp"); }
    DO2RUR_METHOD(OnMouseUp)
    void OnMouseUpAsButton() { Note("OnMouseUpAsButton"); }
    DO2RUR_METHOD(OnMouseUpAsButton)
    DO2RUR_END

private:
    static void Note(const char* message);
};
}
