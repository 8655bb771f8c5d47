#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// Adds the event system's classes to the canvas toolkit's assembly ("ZizavEngine.UI.dll").
namespace ZizavEngine::EventSystems
{
void RegisterEventSystemClasses(plat::do2rur::AssemblyBuilder& a);
}
