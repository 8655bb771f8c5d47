#pragma once

namespace plat::do2rur
{
// The engine's script module assemblies, in lookup order. The engine assembly's name,
// "ZizavEngine.dll", stands for all of them: a class looked up there is found in its module.
inline constexpr const char* kEngineModuleAssemblies[] = {"ZizavEngine.CoreModule.dll", "ZizavEngine.PhysicsModule.dll",
    "ZizavEngine.AudioModule.dll", "ZizavEngine.AnimationModule.dll", "ZizavEngine.NetworkModule.dll",
    "ZizavEngine.ParticleSystemModule.dll", "ZizavEngine.TextRenderingModule.dll", "ZizavEngine.UIModule.dll",
    "ZizavEngine.IMGUIModule.dll", "ZizavEngine.GameCenterModule.dll", "ZizavEngine.ZizavWebRequestModule.dll",
    "ZizavEngine.ZizavWebRequestWWWModule.dll", "ZizavEngine.Physics2DModule.dll"};
} // namespace plat::do2rur
