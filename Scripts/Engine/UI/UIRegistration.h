#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// Registers the canvas toolkit's classes ("ZizavEngine.UI.dll") with the core and canvas
// modules they build on; later calls do nothing.
void RegisterZizavEngineUI();

// The controls and layout components, inside the toolkit's assembly after its visual elements.
void RegisterUIControlClasses(plat::do2rur::AssemblyBuilder& a);
