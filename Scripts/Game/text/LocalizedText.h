#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Labels in the current language: a text mesh's authored text is the key of its translation,
// which replaces it (with a suffix) and scales its size and line spacing by the language's
// factors; a changed label tells its parents, so that wrapping re-breaks its lines.
namespace ZizavEngine
{
class TextMesh;
class GameObject;
class Renderer;
class Shader;
}

namespace Cobblecart
{
class TextEntry;
struct LanguageChangedEvent;

class LocalizedText : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LocalizedText, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, textMesh)
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Private, float, baseCharacterSize)
    DO2RUR_FIELD(Private, float, baseLineSpacing)
    DO2RUR_FIELD(Public, System::String*, suffix)
    DO2RUR_FIELD(Private, TextEntry*, entry)
    DO2RUR_FIELD(Private, bool, initialized)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    // Once: takes the mesh, its sizes and its text as the key, and listens for language changes.
    void Initialize();
    void Apply(System::String* variant);
    TextEntry* get_Entry() { return entry; }
    DO2RUR_END

private:
    static void OnLanguageChanged(System::Object* target, const LanguageChangedEvent& event);
};

// Fills a format with a translated word: {0} the first argument, {1} the key's translation.
class LocalizedFormatText : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LocalizedFormatText, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, textMesh)
    DO2RUR_FIELD(Public, LocalizedText*, localizer)
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, System::String*, format)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, arguments)

    void Awake();
    DO2RUR_METHOD(Awake)
    void SetText(System::String* newFormat, System::String* newKey, plat::do2rur::Array<System::String*>* newArguments);
    void Refresh();
    DO2RUR_END
};

// Re-breaks the lines of its text mesh whenever a label on it changed.
class WrappedText : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(WrappedText, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, widthLatin)
    DO2RUR_FIELD(Public, std::int32_t, widthAsian)
    DO2RUR_FIELD(Public, bool, splitOnHyphens)

    void Ctor()
    {
        widthLatin = 24;
        widthAsian = 20;
    }
    DO2RUR_METHOD(Ctor)
    void OnTextChanged(ZizavEngine::GameObject* sender);
    DO2RUR_METHOD(OnTextChanged)
    static void FormatAll(plat::do2rur::Array<ZizavEngine::TextMesh*>* textMeshes, std::int32_t width);
    // A line feed before every character whose index is a positive multiple of n.
    static void SetWrapped(plat::do2rur::Array<ZizavEngine::TextMesh*>* textMeshes, System::String* text, std::int32_t n);
    DO2RUR_END
};

// Gives a label its shader and colour back after a language's font replaced its material.
class TextShaderOverride : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TextShaderOverride, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Shader*, shader)
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, textRenderer)
    DO2RUR_FIELD(Public, ZizavEngine::Color, color)

    void Ctor() { color = ZizavEngine::Color {1.0f, 1.0f, 1.0f, 1.0f}; }
    DO2RUR_METHOD(Ctor)
    void OnTextChanged(ZizavEngine::GameObject* sender);
    DO2RUR_METHOD(OnTextChanged)
    DO2RUR_END
};

// A key with a two-float value, found by key.
class TextKeyVector : public System::Object
{
    DO2RUR_CLASS(TextKeyVector, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, ZizavEngine::Vector2, value)
    // The first entry of the key (ordinal equality); false and zero when none.
    static bool TryGetVector(plat::do2rur::Array<TextKeyVector*>* entries, System::String* key, ZizavEngine::Vector2& value);
    DO2RUR_END
};

// The operations that put texts on text meshes.
class TextMeshHelper
{
public:
    // The text on every alive mesh (empty for a null text); with refresh, each mesh's label
    // turns it from a key into its translation.
    static void SetTextAll(plat::do2rur::Array<ZizavEngine::TextMesh*>* textMeshes, System::String* text, bool refresh);
    // The label's key becomes its mesh's current text, and is translated.
    static void RefreshText(LocalizedText* label, System::String* variant);
    // The last translation followed by the suffix.
    static void SetSuffix(LocalizedText* label, System::String* suffix);
};
}
