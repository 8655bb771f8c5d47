#pragma once

#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/sprites/MeshSprite.h"

// The keyed table of sprite frames: each frame's names, pixel geometry and texture rectangle,
// read from two text files among the resources the first time a frame is asked for. Nothing is
// caught here: a bad file fails the lookup, leaves the table unloaded and the next lookup reads
// both files again.
namespace Cobblecart
{
class SpriteFrameTable : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SpriteFrameTable, ZizavEngine::NuboBehaviour)
public:
    static const char* FrameFilePath();
    static const char* UvFilePath();

    // Frames by key; null until a load succeeded.
    DO2RUR_FIELD(Private, System::Collections::Hashtable*, frames)

    void Awake();
    DO2RUR_METHOD(Awake)

    // The frame of the key, loading the files first when unloaded; null when there is none.
    SpriteFrame* GetFrame(System::String* frameKey);
    void Load();
    void RebuildIndex(System::Collections::Generic::List<SpriteFrame*>* records);
    bool get_IsLoaded() { return frames != nullptr; }
    static void ParseFrameFiles(System::Collections::Generic::List<SpriteFrame*>* records);

    // The readers of the two files' texts (already decoded).
    static void ParseFrameText(const std::string& text, System::Collections::Generic::List<SpriteFrame*>* records);
    static void ParseUvText(const std::string& text, System::Collections::Generic::List<SpriteFrame*>* records);
    // A text asset's bytes as text: UTF-8, or the Unicode encoding its byte-order mark names.
    static std::string DecodeText(const std::uint8_t* bytes, std::size_t length);
    DO2RUR_END
};
}
