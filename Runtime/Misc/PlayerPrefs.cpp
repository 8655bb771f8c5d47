#include "Runtime/Misc/PlayerPrefs.h"

#include "Platform/Core/UserDefaults.h"

bool PlayerPrefs::Sync()
{
    return plat::UserDefaults::Standard().Synchronize();
}
