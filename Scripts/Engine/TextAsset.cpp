#include "Scripts/Engine/TextAsset.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"

namespace ZizavEngine
{
System::String* TextAsset::get_text()
{
    DO2RUR_ICALL(System::String * (*)(TextAsset*), "ZizavEngine.TextAsset::get_text()");
    return icall(this);
}

plat::do2rur::Array<std::uint8_t>* TextAsset::get_bytes()
{
    DO2RUR_ICALL(plat::do2rur::Array<std::uint8_t> * (*)(TextAsset*), "ZizavEngine.TextAsset::get_bytes()");
    return icall(this);
}
}

DO2RUR_DEFINE(ZizavEngine::TextAsset, "ZizavEngine.CoreModule.dll", "ZizavEngine", "TextAsset")
