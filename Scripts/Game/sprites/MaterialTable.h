#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"

// A configured list pairing engine objects (sprites, meshes) with the materials that draw them,
// looked up both ways and grouped by their materials' main textures. Objects compare with the
// engine's equality: a destroyed one equals null.
namespace ZizavEngine
{
class Material;
class Texture;
}

namespace Cobblecart
{
class MaterialTableEntry : public System::Object
{
    DO2RUR_CLASS(MaterialTableEntry, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Object*, source)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, material)
    DO2RUR_END
};

class TextureGroup : public System::Object
{
    DO2RUR_CLASS(TextureGroup, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Texture*, texture)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::Object*>*, sources)
    void Ctor() { sources = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Object*>>(); }
    DO2RUR_END
};

class MaterialTable : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MaterialTable, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<MaterialTableEntry*>*, entries)

    // The material of the first entry whose source or material is the object; null for none.
    ZizavEngine::Material* MaterialFor(ZizavEngine::Object* object);
    bool HasSource(ZizavEngine::Object* object);
    bool HasMaterial(ZizavEngine::Object* object);
    System::Collections::Generic::List<TextureGroup*>* GroupByTexture();
    TextureGroup* MakeGroup(ZizavEngine::Texture* texture);
    DO2RUR_END
};
}
