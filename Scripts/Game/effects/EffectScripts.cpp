#include "Scripts/Game/effects/EffectScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/effects/ImageEffectBase.h"
#include "Scripts/Game/effects/MultiModeScreenEffect.h"

DO2RUR_DEFINE(Cobblecart::ImageEffectBase, "Cobblecart.dll", "Cobblecart", "ImageEffectBase")
DO2RUR_DEFINE(Cobblecart::MultiModeScreenEffect, "Cobblecart.dll", "Cobblecart", "MultiModeScreenEffect")

void RegisterEffectClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    a.Reg<ImageEffectBase>().Reg<MultiModeScreenEffect>();
}
