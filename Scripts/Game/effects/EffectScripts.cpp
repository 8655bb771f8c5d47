/*
 * Defines three effect classes under their names in Cobblecart.dll and chains them into the game
 * assembly's builder. Each has its include, its DO2RUR_DEFINE and its Reg call here; CurveEffect
 * and the batcher's classes are not among them.
 */
#include "Scripts/Game/effects/EffectScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/effects/AnimationResume.h"
#include "Scripts/Game/effects/ImageEffectBase.h"
#include "Scripts/Game/effects/MultiModeScreenEffect.h"

DO2RUR_DEFINE(Cobblecart::ImageEffectBase, "Cobblecart.dll", "Cobblecart", "ImageEffectBase")
DO2RUR_DEFINE(Cobblecart::MultiModeScreenEffect, "Cobblecart.dll", "Cobblecart", "MultiModeScreenEffect")
DO2RUR_DEFINE(Cobblecart::AnimationResume, "Cobblecart.dll", "Cobblecart", "AnimationResume")

void RegisterEffectClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    a.Reg<ImageEffectBase>().Reg<MultiModeScreenEffect>().Reg<AnimationResume>();
}
