#pragma once

#include <cstdint>

#include <string>
#include <vector>

class GameObject;
class Material;
class Object;
struct FontContent;

// The game's front screens: the boot scene, the main menu, the episode selection and the
// level select, each a scene file of its own. Buttons and panels are drawn sprites (shaded,
// outlined, rounded plates), their labels text in the built-in font.
struct MenuContent
{
    struct Scene
    {
        // The scene's name, and its file's objects in local-identifier order from 1.
        std::string name;
        std::vector<Object*> objects;
    };
    std::vector<Scene> scenes;
    // The hierarchy roots, destroyed with their components after writing.
    std::vector<GameObject*> roots;
    // Assets without a game object, destroyed after writing.
    std::vector<Object*> assets;
    // The shared sound resource the menus' clips append their bytes to; none without it.
    std::vector<uint8_t>* soundResource = nullptr;
    // Materials drawing the font's glyphs: they get its texture once the font is finished.
    std::vector<Material*> glyphMaterials;
};

// Needs the authoring engine and the game's scripts registered; the fonts' labels are made
// before the fonts are finished.
void MakeMenuContent(MenuContent& content, const FontContent& fonts, Material& spriteLook);
