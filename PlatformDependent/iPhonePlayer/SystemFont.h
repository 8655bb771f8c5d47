#pragma once

#include "Runtime/Utilities/EngineString.h"

// An installed font found by family; empty strings and false where the font says nothing.
struct SystemFontInfo
{
    EngineString name;
    EngineString family;
    EngineString style;
    EngineString path;
    bool bold = false;
    bool italic = false;
};

// The installed font of that family closest to the wanted traits; empty when there is none.
SystemFontInfo FindSystemFont(const EngineString& family, bool bold, bool italic);
