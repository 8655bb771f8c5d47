#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// The menu scene's start-up work: a note made (hidden) once the promotion panel shows after the
// game's services are up, and the debug switch applied once the progress store is ready.
namespace Cobblecart
{
class StartupHooks : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(StartupHooks, ZizavEngine::NuboBehaviour)
public:
    static constexpr const char* kStartText = "Menu start-up";
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, notePrefab)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, note)
    DO2RUR_FIELD(Private, bool, progressWaitDone)
    void Start();
    DO2RUR_METHOD(Start)
    void OnServicesReady();
    void ShowNote();
    ZizavEngine::GameObject* get_Note() { return note; }
    bool get_ProgressWaitDone() { return progressWaitDone; }
    DO2RUR_END

private:
    plat::do2rur::Iterator WaitForProgress();
    static void HandleServicesReady(System::Object* target);
};
}
