/*
 * Looks up the text module's script classes and one Font method by assembly, namespace and name,
 * and keeps them in one table that the two functions at the end hand out and free.
 */
#include "Modules/TextRendering/TextRenderingScriptClasses.h"

#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

namespace
{
const char* const kAssembly = "ZizavEngine.TextRenderingModule.dll";
const char* const kNamespace = "ZizavEngine";

// A template argument of the table type below, so its signature must match what that template
// expects. It assigns every field of the struct; a field added there needs its own lookup here.
void FillTextRenderingScriptClasses(TextRenderingScriptClasses& table)
{
    table.characterInfo = FindClass(kAssembly, kNamespace, "CharacterInfo");
    // Found by string, so renaming the script method still compiles and only fails at run time.
    table.fontInvokeTextureRebuilt = GetMethodOrLog(kAssembly, kNamespace, "Font", "InvokeTextureRebuilt_Internal");
    table.textGenerator = FindClass(kAssembly, kNamespace, "TextGenerator");
    table.uiCharInfo = FindClass(kAssembly, kNamespace, "UICharInfo");
    table.uiLineInfo = FindClass(kAssembly, kNamespace, "UILineInfo");
    table.uiVertex = FindClass(kAssembly, kNamespace, "UIVertex");
}

using Table = ModuleScriptClassTable<TextRenderingScriptClasses, FillTextRenderingScriptClasses>;
}

const TextRenderingScriptClasses& GetTextRenderingScriptClasses()
{
    return Table::Get();
}

void CleanupTextRenderingScriptClasses()
{
    Table::Cleanup();
}
