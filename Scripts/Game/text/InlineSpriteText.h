#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Small pictures inside texts: the process-wide registry of the tokens texts may hold with the
// sprites that stand for them, and the behaviour that replaces each known token of its text
// mesh's text by the engine's inline-image tag, drawn with an extra material of the renderer.
namespace ZizavEngine
{
class Material;
class TextMesh;
}

namespace Cobblecart
{
class SpriteToken : public System::Object
{
    DO2RUR_CLASS(SpriteToken, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, token)
    DO2RUR_FIELD(Public, System::String*, spriteName)
    DO2RUR_FIELD(Public, float, scale)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, material)
    // The inline-image tag last built for the token.
    DO2RUR_FIELD(Public, System::String*, tag)
    void Ctor()
    {
        token = System::String::New("");
        spriteName = System::String::New("");
        scale = 1.0f;
    }
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};

class SpriteTokenRegistry : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SpriteTokenRegistry, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<SpriteToken*>*, entries)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<System::String*>*, tokenCache)

    // The registry, made once from its prefab among the resources; null without the prefab.
    static SpriteTokenRegistry* get_Instance();
    static void set_Instance(SpriteTokenRegistry* value) { instance = value; }
    SpriteToken* FindToken(System::String* token);
    System::Collections::Generic::List<System::String*>* GetTokens();
    DO2RUR_END

private:
    // Static data is a root of the collector.
    static inline SpriteTokenRegistry* instance = nullptr;
};

class InlineSpriteText : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(InlineSpriteText, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, ZizavEngine::TextMesh*, textMesh)
    DO2RUR_FIELD(Private, System::String*, sourceText)
    DO2RUR_FIELD(Private, bool, initialized)

    void Start() { Apply(); }
    DO2RUR_METHOD(Start)
    void Initialize();
    bool ContainsAnyToken();
    // Replaces the known tokens of the text by their pictures' tags.
    void Apply();
    static void ApplyToAll(plat::do2rur::Array<ZizavEngine::Component*>* components);
    DO2RUR_END
};
}
