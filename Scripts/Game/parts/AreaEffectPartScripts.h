#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The area effects with their batch, the coroutine runner, and the drive wheel, toggle and
// pulse thruster parts, and the machine's character with its face, in the game assembly's
// registration list.
void RegisterAreaEffectPartClasses(plat::do2rur::AssemblyBuilder& a);
