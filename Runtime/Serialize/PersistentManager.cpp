#include "Runtime/Serialize/PersistentManager.h"

namespace
{
PersistentManager* s_PersistentManager;
}

PersistentManager* GetPersistentManagerPtr()
{
    return s_PersistentManager;
}

PersistentManager* SetPersistentManager(PersistentManager* manager)
{
    PersistentManager* previous = s_PersistentManager;
    s_PersistentManager = manager;
    return previous;
}
