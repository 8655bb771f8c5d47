#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Swaps the sprite of the mesh sprite beside it when the game's language changes: a table of
// (language code, sprite name) pairs sorted by code, with the sprite it started with for the
// default language and for languages the table leaves empty.
namespace Cobblecart
{
class LanguageText;
class MeshSprite;
struct LanguageChangedEvent;

class LocalizedMeshSprite : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LocalizedMeshSprite, ZizavEngine::NuboBehaviour)
public:
    // Each pair's language is its code, its text the sprite name.
    DO2RUR_FIELD(Public, System::Collections::Generic::List<LanguageText*>*, entries)
    DO2RUR_FIELD(Private, System::String*, defaultSpriteName)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start() { CaptureDefault(); }
    DO2RUR_METHOD(Start)
    void OnEnable() { Subscribe(); }
    DO2RUR_METHOD(OnEnable)
    void OnDisable() { Unsubscribe(); }
    DO2RUR_METHOD(OnDisable)

    void CaptureDefault();
    void Subscribe();
    void Unsubscribe();
    void OnLanguageChanged(System::String* code);
    System::String* SpriteNameFor(System::String* code);
    System::String* Lookup(System::String* code);
    System::String* DefaultName();
    void Add(System::String* code, System::String* name);
    void Remove(System::String* code);
    LanguageText* Set(System::String* code, System::String* name);
    bool Contains(System::String* code) { return FindIndex(code) >= 0; }
    // The pair's index, or -1.
    std::int32_t FindIndex(System::String* code);
    std::int32_t get_Count() { return entries != nullptr ? entries->Count() : 0; }
    LanguageText* At(std::int32_t index) { return (*entries)[index]; }
    DO2RUR_END

private:
    MeshSprite* Sprite();
    static void HandleLanguageChanged(System::Object* target, const LanguageChangedEvent& event);
};
}
