#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <map>

class ShaderPropertySheet;

// A material's saved values: texture entries, floats and colours by property ID. Values of
// properties the current shader lacks are kept.
struct ZizavPropertySheet
{
    struct TexEnv
    {
        float scale[2] = {1.0f, 1.0f};
        float offset[2] = {0.0f, 0.0f};
        // The texture's instance ID; 0 for none.
        int32_t texture = 0;
    };
    struct Color
    {
        float values[4] = {};
    };

    std::map<int, TexEnv> texEnvs;
    std::map<int, float> floats;
    std::map<int, Color> colors;

    // Adds what the shader's default sheet has and these maps lack; true when anything was added.
    bool CompleteFromSheet(const ShaderPropertySheet& defaults);
    // Adds the other set's entries whose IDs are missing here.
    void Merge(const ZizavPropertySheet& other);

    DECLARE_SERIALIZE(ZizavPropertySheet)
};

// Lets the type-checked reader take the keys of version 2 and older files, stored as a
// "FastPropertyName" holding its "name", where the code reads a string.
void RegisterSavedPropertyKeyConversion();
