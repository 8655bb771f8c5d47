/*
 * Looks up the GUI module's script classes and methods by name, keeps them in one shared table and
 * calls some of the methods for native code. Each Script function reads its entry through
 * GetIMGUIScriptClasses, so the first one to run may be what builds the table. It returns early
 * when the entry is null; otherwise it adds its arguments to a ScriptCall and invokes it.
 * CleanupIMGUIScriptClasses frees the table, so a reference or entry taken earlier must not be
 * used after it.
 */
#include "Modules/IMGUI/IMGUIScriptClasses.h"

#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

namespace
{
const char* const kAssembly = "ZizavEngine.IMGUIModule.dll";

// Fills the entries when the table is built. The order of the lookups is also the order of the
// errors for missing entries, which the test compares exactly, so moving a line here means
// changing the test too.
void FillIMGUIScriptClasses(IMGUIScriptClasses& table)
{
    table.eventInternalMakeMasterEventCurrent = GetMethodOrLog(kAssembly, "ZizavEngine", "Event", "Internal_MakeMasterEventCurrent");
    table.guiCallWindowDelegate = GetMethodOrLog(kAssembly, "ZizavEngine", "GUI", "CallWindowDelegate");
    table.guiSkin = GetClassOrLog(kAssembly, "ZizavEngine", "GUISkin");
    table.guiStyle = GetClassOrLog(kAssembly, "ZizavEngine", "GUIStyle");
    table.guiTargetAttributeGetGUITargetAttrValue = GetMethodOrLog(kAssembly, "ZizavEngine", "GUITargetAttribute", "GetGUITargetAttrValue");
    table.guiUtilityEndContainerGUIFromException = GetMethodOrLog(kAssembly, "ZizavEngine", "GUIUtility", "EndContainerGUIFromException");
    table.guiUtilityEndGUIFromException = GetMethodOrLog(kAssembly, "ZizavEngine", "GUIUtility", "EndGUIFromException");
    table.guiUtilityProcessEvent = GetMethodOrLog(kAssembly, "ZizavEngine", "GUIUtility", "ProcessEvent");
    table.guiUtilityBeginGUI = GetMethodOrLog(kAssembly, "ZizavEngine", "GUIUtility", "BeginGUI");
    table.guiUtilityEndGUI = GetMethodOrLog(kAssembly, "ZizavEngine", "GUIUtility", "EndGUI");
    table.guiUtilityRemoveCapture = GetMethodOrLog(kAssembly, "ZizavEngine", "GUIUtility", "RemoveCapture");
    table.guiUtilityTakeCapture = GetMethodOrLog(kAssembly, "ZizavEngine", "GUIUtility", "TakeCapture");
    // FindClass leaves a missing class null without an error, where the lookups above report one,
    // so code using this entry has to expect null.
    table.stylePainter = FindClass(kAssembly, "ZizavEngine", "StylePainter");
}

using Table = ModuleScriptClassTable<IMGUIScriptClasses, FillIMGUIScriptClasses>;

ScriptingObjectPtr Invoke(ScriptCall& call, ScriptingExceptionPtr* exception)
{
    // Logging has to be turned off before the call runs, since the exception is raised during it;
    // otherwise the caller would receive an exception that had also been logged.
    if (exception != nullptr)
        call.SetLogExceptions(false);
    return call.Invoke(exception);
}

void InvokeWithoutArguments(ScriptingMethodPtr method, ScriptingExceptionPtr* exception)
{
    // Tested before the ScriptCall is constructed, so that no call is ever built on a missing
    // method.
    if (method == nullptr)
        return;
    ScriptCall call(method);
    Invoke(call, exception);
}
}

const IMGUIScriptClasses& GetIMGUIScriptClasses()
{
    return Table::Get();
}

void CleanupIMGUIScriptClasses()
{
    Table::Cleanup();
}

const IMGUIScriptClasses* PeekIMGUIScriptClasses()
{
    return Table::Peek();
}

void ScriptMakeMasterEventCurrent(std::int32_t displayIndex, ScriptingExceptionPtr* exception)
{
    ScriptingMethodPtr method = GetIMGUIScriptClasses().eventInternalMakeMasterEventCurrent;
    if (method == nullptr)
        return;
    ScriptCall call(method);
    call.AddInt(displayIndex);
    Invoke(call, exception);
}

void ScriptCallWindowDelegate(ScriptingObjectPtr function, std::int32_t windowID, std::int32_t instanceID, ScriptingObjectPtr skin,
    std::int32_t forceRect, float width, float height, ScriptingObjectPtr style, ScriptingExceptionPtr* exception)
{
    ScriptingMethodPtr method = GetIMGUIScriptClasses().guiCallWindowDelegate;
    if (method == nullptr)
        return;
    // The arguments carry no names, so the order of these lines is what matches them to the script
    // method's parameters.
    ScriptCall call(method);
    call.AddObject(function);
    call.AddInt(windowID);
    call.AddInt(instanceID);
    call.AddObject(skin);
    call.AddInt(forceRect);
    call.AddFloat(width);
    call.AddFloat(height);
    call.AddObject(style);
    Invoke(call, exception);
}

bool ScriptEndGUIFromException(ScriptingObjectPtr raised, ScriptingExceptionPtr* exception)
{
    ScriptingMethodPtr method = GetIMGUIScriptClasses().guiUtilityEndGUIFromException;
    if (method == nullptr)
        return false;
    ScriptCall call(method);
    call.AddObject(raised);
    // Repeats the logging rule of Invoke rather than calling it, because Invoke hands back an
    // object and the answer is needed here as a bool.
    if (exception != nullptr)
        call.SetLogExceptions(false);
    return call.InvokeBool(exception);
}

void ScriptBeginGUI(std::int32_t skinMode, std::int32_t instanceID, std::int32_t layoutType, ScriptingExceptionPtr* exception)
{
    ScriptingMethodPtr method = GetIMGUIScriptClasses().guiUtilityBeginGUI;
    if (method == nullptr)
        return;
    ScriptCall call(method);
    call.AddInt(skinMode);
    call.AddInt(instanceID);
    call.AddInt(layoutType);
    Invoke(call, exception);
}

void ScriptEndGUI(std::int32_t layoutType, ScriptingExceptionPtr* exception)
{
    ScriptingMethodPtr method = GetIMGUIScriptClasses().guiUtilityEndGUI;
    if (method == nullptr)
        return;
    ScriptCall call(method);
    call.AddInt(layoutType);
    Invoke(call, exception);
}

void ScriptRemoveCapture(ScriptingExceptionPtr* exception)
{
    // Reading the entry may build the table first; the null test is left to
    // InvokeWithoutArguments.
    InvokeWithoutArguments(GetIMGUIScriptClasses().guiUtilityRemoveCapture, exception);
}

void ScriptTakeCapture(ScriptingExceptionPtr* exception)
{
    InvokeWithoutArguments(GetIMGUIScriptClasses().guiUtilityTakeCapture, exception);
}
