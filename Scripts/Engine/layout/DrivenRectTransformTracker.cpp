/*
 * Supplies the script-class definition of the tracker, whose Add and Clear are inline.
 */
#include "Scripts/Engine/layout/DrivenRectTransformTracker.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Transform.h"

DO2RUR_DEFINE(ZizavEngine::DrivenRectTransformTracker, "ZizavEngine.CoreModule.dll", "ZizavEngine", "DrivenRectTransformTracker")
