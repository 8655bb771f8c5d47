#pragma once

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/ScriptMacros.h"

// A text mesh bound to a translation key by a plain object rather than a behaviour: it puts the
// current language's font and size factors on the mesh, and, once given an argument, writes the
// translation with that argument filled in, again on every language change.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
struct LanguageChangedEvent;

class LocalizedTextMesh : public System::Object
{
    DO2RUR_CLASS(LocalizedTextMesh, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, textMesh)
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, System::String*, text)
    DO2RUR_FIELD(Public, float, baseCharacterSize)
    DO2RUR_FIELD(Public, float, baseLineSpacing)
    DO2RUR_FIELD(Public, bool, disposeBlocked)
    DO2RUR_FIELD(Public, System::Object*, argument)

    void Ctor(ZizavEngine::TextMesh* mesh);
    DO2RUR_METHOD(Ctor)
    void Finalize() override { Dispose(); }

    System::Object* get_Argument() { return argument; }
    void set_Argument(System::Object* value) { argument = value; }
    ZizavEngine::TextMesh* get_TextMesh() { return textMesh; }
    void ApplyLanguage();
    void Refresh();
    void OnLanguageChanged();
    void Dispose();
    DO2RUR_END

private:
    static void OnLanguageEvent(System::Object* target, const LanguageChangedEvent& event);
};
}
