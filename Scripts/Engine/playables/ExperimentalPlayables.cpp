#include "Scripts/Engine/playables/ExperimentalPlayables.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

namespace ZizavEngine::Experimental::Playables
{
void RegisterExperimentalPlayableClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<CameraPlayable>().Reg<MaterialEffectPlayable>().Reg<TextureMixerPlayable>();
}
}

DO2RUR_DEFINE(ZizavEngine::Experimental::Playables::CameraPlayable, "ZizavEngine.CoreModule.dll", "ZizavEngine.Experimental.Playables", "CameraPlayable")
DO2RUR_DEFINE(ZizavEngine::Experimental::Playables::MaterialEffectPlayable, "ZizavEngine.CoreModule.dll", "ZizavEngine.Experimental.Playables",
    "MaterialEffectPlayable")
DO2RUR_DEFINE(ZizavEngine::Experimental::Playables::TextureMixerPlayable, "ZizavEngine.CoreModule.dll", "ZizavEngine.Experimental.Playables",
    "TextureMixerPlayable")
