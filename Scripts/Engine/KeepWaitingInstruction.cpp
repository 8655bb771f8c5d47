/*
 * Turns a duration into an end time once, then compares the clock with it at each poll, so a wait
 * ends at the first poll on or after that time.
 */
#include "Scripts/Engine/KeepWaitingInstruction.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Time.h"

namespace ZizavEngine
{
void WaitRealSeconds::Ctor(float time)
{
    waitUntil = Time::get_realtimeSinceStartup() + time;
}

bool WaitRealSeconds::get_keepWaiting()
{
    // Two seconds started at 10 give true at 11.5 and false at 12; a zero or negative time does
    // not wait.
    return Time::get_realtimeSinceStartup() < waitUntil;
}
}

DO2RUR_DEFINE(ZizavEngine::KeepWaitingInstruction, "ZizavEngine.CoreModule.dll", "ZizavEngine", "KeepWaitingInstruction",
    .implements<System::Collections::IEnumerator>())
DO2RUR_DEFINE(ZizavEngine::WaitRealSeconds, "ZizavEngine.CoreModule.dll", "ZizavEngine", "WaitRealSeconds")

void RegisterKeepWaitingClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<ZizavEngine::KeepWaitingInstruction>().Reg<ZizavEngine::WaitRealSeconds>();
}
