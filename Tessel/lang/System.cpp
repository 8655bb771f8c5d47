/*
 * Takes the framework's time from platform::clockMillis(), so a clock set there shows here too.
 */
#include "Tessel/lang/System.h"

#include "Tessel/lang/Platform.h"

namespace lang
{

uint64_t System::currentTimeMillis()
{
    return platform::clockMillis();
}

} // namespace lang
