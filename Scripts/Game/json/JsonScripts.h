/*
 * Declares the JSON class registration, with the builder forward-declared to avoid including its
 * header.
 */
#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

void RegisterJsonClasses(plat::do2rur::AssemblyBuilder& a);
