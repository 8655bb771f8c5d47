#include "Modules/UI/UIScriptClasses.h"

#include "Runtime/Scripting/ModuleScriptingClasses.h"

namespace
{
void FillUIScriptClasses(UIScriptClasses& table)
{
    table.canvasSendWillRenderCanvases = GetMethodOrLog("ZizavEngine.UIModule.dll", "ZizavEngine", "Canvas", "SendWillRenderCanvases");
}

using Table = ModuleScriptClassTable<UIScriptClasses, FillUIScriptClasses>;
}

const UIScriptClasses& GetUIScriptClasses()
{
    return Table::Get();
}

void CleanupUIScriptClasses()
{
    Table::Cleanup();
}
