#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

// The immediate-mode GUI module's script classes and methods, found by name on first use and
// again after each script reload.
struct IMGUIScriptClasses
{
    ScriptingMethodPtr eventInternalMakeMasterEventCurrent;
    ScriptingMethodPtr guiCallWindowDelegate;
    ScriptingClassPtr guiSkin;
    ScriptingClassPtr guiStyle;
    ScriptingMethodPtr guiTargetAttributeGetGUITargetAttrValue;
    ScriptingMethodPtr guiUtilityEndContainerGUIFromException;
    ScriptingMethodPtr guiUtilityEndGUIFromException;
    ScriptingMethodPtr guiUtilityProcessEvent;
    ScriptingMethodPtr guiUtilityBeginGUI;
    ScriptingMethodPtr guiUtilityEndGUI;
    ScriptingMethodPtr guiUtilityRemoveCapture;
    ScriptingMethodPtr guiUtilityTakeCapture;
    ScriptingClassPtr stylePainter;
};

const IMGUIScriptClasses& GetIMGUIScriptClasses();
// Frees the table (script assemblies unloaded); the next call builds it again.
void CleanupIMGUIScriptClasses();
// The table when it exists, else null; builds nothing.
const IMGUIScriptClasses* PeekIMGUIScriptClasses();

// The script methods the GUI passes call through the table; nothing when the entry is null.
// Given a place, a raised exception is stored there and not logged; without one it is logged.
void ScriptMakeMasterEventCurrent(std::int32_t displayIndex, ScriptingExceptionPtr* exception = nullptr);
void ScriptCallWindowDelegate(ScriptingObjectPtr function, std::int32_t windowID, std::int32_t instanceID, ScriptingObjectPtr skin,
    std::int32_t forceRect, float width, float height, ScriptingObjectPtr style, ScriptingExceptionPtr* exception = nullptr);
// Whether the script side took the raised exception as the pass's own exit; false when the
// entry is missing or the call itself raised.
bool ScriptEndGUIFromException(ScriptingObjectPtr raised, ScriptingExceptionPtr* exception = nullptr);
void ScriptBeginGUI(std::int32_t skinMode, std::int32_t instanceID, std::int32_t layoutType, ScriptingExceptionPtr* exception = nullptr);
void ScriptEndGUI(std::int32_t layoutType, ScriptingExceptionPtr* exception = nullptr);
void ScriptRemoveCapture(ScriptingExceptionPtr* exception = nullptr);
void ScriptTakeCapture(ScriptingExceptionPtr* exception = nullptr);
