#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The area effects with their batch, the coroutine runner, and the drive wheel, toggle and
// pulse thruster parts, the machine's character with its face, the part variants with their
// panel, and the stored method calls, in the game assembly's registration list.
void RegisterAreaEffectPartClasses(plat::do2rur::AssemblyBuilder& a);
