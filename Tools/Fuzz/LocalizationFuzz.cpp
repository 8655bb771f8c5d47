// The game's text table as outside bytes: parsed as the game parses it, read for a language and
// the default one, and its entries looked up and broken into lines as the text meshes do. A
// table that names a font asks the engine, which is not there: that refusal ends the input.
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/GameScripts.h"
#include "Scripts/Game/text/Localization.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    do2rur_init("DO2RUR Root Domain");
    RegisterGameScripts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    const auto document = Cobblecart::Localization::ParseDocument(std::string(reinterpret_cast<const char*>(data), size), error);
    if (document == nullptr)
    {
        if (error.empty())
            abort();
        return 0;
    }
    try
    {
        auto* localization = plat::do2rur::New<Cobblecart::Localization>();
        localization->LoadLanguage(document.get(), "fr");
        for (pugi::xml_node entry : document->first_child().children())
        {
            const char* key = entry.first_child().text().get();
            Cobblecart::TextEntry* found = localization->GetEntry(System::String::New(key));
            if (found == nullptr || found->text == nullptr)
                abort();
            const std::u16string text(found->text->Chars(), static_cast<size_t>(found->text->get_Length()));
            (void)Cobblecart::Localization::Break(Cobblecart::Localization::PrepareText(text), 12, true, false);
            (void)Cobblecart::Localization::Break(text, 7, false, true);
        }
    }
    catch (const plat::do2rur::ManagedException&)
    {
    }
    return 0;
}
