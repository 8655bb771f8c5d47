/*
 * Registers the IMGUI classes with the script runtime, after the core module they build on.
 */
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/gui/GUIControlStateCache.h"
#include "Scripts/Engine/gui/GUIExitSignal.h"
#include "Scripts/Engine/gui/GUILayoutEngine.h"
#include "Scripts/Engine/gui/GUILayoutUtility.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/gui/TextFieldEditor.h"

namespace
{
DO2RUR_ASSEMBLY(RegisterIMGUIModuleClasses, "ZizavEngine.IMGUIModule.dll")
{
    using namespace ZizavEngine;
    a.Reg<GUIContent>().Reg<GUIStyleState>().Reg<GUIStyle>().Reg<GUISkin>().Reg<Event>().Reg<GUIExitSignal>().Reg<GUIUtility>().Reg<GUITargetAttribute>().Reg<ScrollViewRecord>().Reg<SliderDragRecord>().Reg<GUI>().Reg<GUIClip>().Reg<GUILayoutOption>().Reg<GUILayout>();
    a.Reg<GUILayoutHint>().Reg<GUILayoutItem>().Reg<GUILayoutContainer>().Reg<GUIWrappedTextItem>().Reg<GUIScrollContainer>().Reg<GUILayoutState>().Reg<GUILayoutUtility>().Reg<GUIAutoLayout>();
    a.Reg<GUIControlStateCache>().Reg<GUISettings>().Reg<TextFieldEditor>();
}
}

void RegisterZizavEngineIMGUIModule()
{
    // The core module goes first because classes here use its types: TextFieldEditor, for one,
    // reads the padding of a style as a RectOffset, which is defined for the core assembly and not
    // for this one.
    RegisterZizavEngineCoreModule();
    RegisterIMGUIModuleClasses();
}
