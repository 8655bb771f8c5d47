#include "Scripts/Engine/UiGraphic.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

DO2RUR_DEFINE(ZizavEngine::UI::UiGraphic, "ZizavEngine.CoreModule.dll", "ZizavEngine.UI", "UiGraphic")
