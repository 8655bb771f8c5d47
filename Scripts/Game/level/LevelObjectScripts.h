#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The script classes of the standard game mode, the mesh sprites and the level objects.
void RegisterLevelObjectClasses(plat::do2rur::AssemblyBuilder& a);
