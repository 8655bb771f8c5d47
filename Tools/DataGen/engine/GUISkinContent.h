#pragma once

#include <vector>

class NuboScript;
class Object;
struct SerializedFileObject;
namespace TextRendering
{
class Font;
}

// The immediate-mode GUI's default skin, a script data object among the built-in resources with
// its script and the textures its styles draw: outlined raised and pressed faces, fields, in the
// built-in font. Returns the skin's script, which the scripting manager lists.
NuboScript& AddDefaultGUISkin(TextRendering::Font* font, std::vector<Object*>& made, std::vector<SerializedFileObject>& resources);
