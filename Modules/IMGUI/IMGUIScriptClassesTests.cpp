/*
 * Checks the script class table and its call wrappers where every lookup fails, by capturing the
 * error log from before the table is built until after the wrappers have run.
 */
#include "Modules/IMGUI/IMGUIScriptClasses.h"

#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// This program loads no immediate-mode GUI assembly: every entry is null, each required one is
// reported once by its kind in table order, the optional painter class not at all, and the
// invocations do nothing.
TEST(IMGUIScriptClasses, WithoutTheAssemblyTheRequiredEntriesAreReportedAndTheOptionalOneIsNot)
{
    // Drops a table that earlier code in the process may have built; its errors would have been
    // logged before the capture began, and the list below would come out empty.
    CleanupIMGUIScriptClasses();
    ScopedLogCapture logs;
    const IMGUIScriptClasses& table = GetIMGUIScriptClasses();
    // The same address twice shows that the second call returns the existing table.
    EXPECT_EQ(&table, &GetIMGUIScriptClasses());
    // The casts give method and class pointers one common type, which the braced list needs.
    for (const void* entry : {static_cast<const void*>(table.eventInternalMakeMasterEventCurrent), static_cast<const void*>(table.guiCallWindowDelegate),
             static_cast<const void*>(table.guiSkin), static_cast<const void*>(table.guiStyle),
             static_cast<const void*>(table.guiTargetAttributeGetGUITargetAttrValue), static_cast<const void*>(table.guiUtilityEndContainerGUIFromException),
             static_cast<const void*>(table.guiUtilityEndGUIFromException), static_cast<const void*>(table.guiUtilityProcessEvent),
             static_cast<const void*>(table.guiUtilityBeginGUI), static_cast<const void*>(table.guiUtilityEndGUI),
             static_cast<const void*>(table.guiUtilityRemoveCapture), static_cast<const void*>(table.guiUtilityTakeCapture),
             static_cast<const void*>(table.stylePainter)})
        EXPECT_EQ(nullptr, entry);
    // Fits the method messages only, as in "Unable to find method BeginGUI in
    // [ZizavEngine.IMGUIModule.dll]ZizavEngine.GUIUtility"; the type messages have no " in " and
    // are written out.
    const std::string in = " in [ZizavEngine.IMGUIModule.dll]ZizavEngine.";
    EXPECT_EQ((std::vector<std::string> {"Unable to find method Internal_MakeMasterEventCurrent" + in + "Event",
                  "Unable to find method CallWindowDelegate" + in + "GUI", "Unable to find type [ZizavEngine.IMGUIModule.dll]ZizavEngine.GUISkin",
                  "Unable to find type [ZizavEngine.IMGUIModule.dll]ZizavEngine.GUIStyle", "Unable to find method GetGUITargetAttrValue" + in + "GUITargetAttribute",
                  "Unable to find method EndContainerGUIFromException" + in + "GUIUtility", "Unable to find method EndGUIFromException" + in + "GUIUtility",
                  "Unable to find method ProcessEvent" + in + "GUIUtility", "Unable to find method BeginGUI" + in + "GUIUtility",
                  "Unable to find method EndGUI" + in + "GUIUtility", "Unable to find method RemoveCapture" + in + "GUIUtility",
                  "Unable to find method TakeCapture" + in + "GUIUtility"}),
        logs.Errors());
    // Starts null and is passed to all seven wrappers, so finding it still null afterwards shows
    // that none of them stored an exception.
    ScriptingExceptionPtr exception = nullptr;
    ScriptMakeMasterEventCurrent(0, &exception);
    ScriptBeginGUI(0, 0, 1, &exception);
    ScriptEndGUI(1, &exception);
    ScriptTakeCapture(&exception);
    ScriptRemoveCapture(&exception);
    ScriptCallWindowDelegate(nullptr, 1, 0, nullptr, 0, 10.0f, 10.0f, nullptr, &exception);
    EXPECT_FALSE(ScriptEndGUIFromException(nullptr, &exception));
    EXPECT_EQ(nullptr, exception);
    // Each wrapper reads the table again; had one of them rebuilt it, twelve more errors would
    // bring the count to 24.
    EXPECT_EQ(12u, logs.Errors().size()) << "the calls look nothing up again";
    // Leaves no table behind, so a later test in this process starts with a fresh build.
    CleanupIMGUIScriptClasses();
}
}
