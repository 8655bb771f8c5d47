#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/Object.h"

// ZizavEngine.TextAsset: a text or bytes asset.
namespace ZizavEngine
{
class TextAsset : public Object
{
    DO2RUR_CLASS(TextAsset, Object)
public:
    // Decoded as UTF-8 up to the first zero byte.
    System::String* get_text();
    DO2RUR_METHOD(get_text)
    // Every stored byte, zero bytes included.
    plat::do2rur::Array<std::uint8_t>* get_bytes();
    DO2RUR_METHOD(get_bytes)
    System::String* ToString() override { return get_text(); }
    DO2RUR_END
};
}
