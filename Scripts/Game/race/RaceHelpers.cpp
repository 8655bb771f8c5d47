/*
 * Fills key patterns, reads whole numbers, and fetches texts, the player's level and the time for
 * the race code. Nothing is kept between calls: the look-ups ask their singleton or scene object
 * each time and use a fallback when it is not alive. LocalizedPattern rests on LocalizedText and
 * reads an echoed key as the sign of a missing entry.
 */
#include "Scripts/Game/race/RaceHelpers.h"

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "Content/Manifest/levels/CakeRace.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/text/Localization.h"

namespace Cobblecart::RaceHelpers
{
std::string Filled(const char* format, const std::string& first, const std::string& second)
{
    std::string text = format;
    // Just the first "{0}" and the first "{1}" are replaced: "a_{0}_{1}" with "7" and "2" gives
    // "a_7_2". A pattern without them comes back unchanged.
    if (const std::size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, first);
    if (const std::size_t at = text.find("{1}"); at != std::string::npos)
        text.replace(at, 3, second);
    return text;
}

bool ParseWhole(const std::string& text, std::int64_t& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it, so an older error would otherwise
    // reject a good number.
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    // The end must be the text's own end, so "12a" fails at the "a". The value is written on
    // success only.
    if (end != text.c_str() + text.size() || errno != 0)
        return false;
    value = static_cast<std::int64_t>(parsed);
    return true;
}

bool ParseWhole(const std::string& text, std::int32_t& value)
{
    std::int64_t parsed = 0;
    // Parsed in 64 bits first, so 2147483648 is refused here instead of wrapping to a negative
    // number.
    if (!ParseWhole(text, parsed) || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

std::int32_t PlayerLevel()
{
    ExperienceMeter* meter = ExperienceMeter::get_Instance();
    return IsAlive(meter) ? meter->get_Level() : 1;
}

std::string ScoreText(std::int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), Manifest::CakeRace::kScoreFormat, value);
    return text;
}

void SetTexts(plat::do2rur::Array<ZizavEngine::TextMesh*>* texts, const std::string& text)
{
    if (texts == nullptr)
        return;
    // One string is made and shared by all the meshes; dead or null entries are skipped.
    System::String* value = System::String::New(text.c_str());
    for (std::int32_t i = 0; i < texts->Length(); ++i)
        if (ZizavEngine::TextMesh* mesh = (*texts)[i]; IsAlive(mesh))
            mesh->set_text(value);
}

ZizavEngine::GameObject* ChildNamed(ZizavEngine::GameObject* parent, const char* name)
{
    if (!IsAlive(parent))
        return nullptr;
    ZizavEngine::Transform* child = parent->get_transform()->Find(System::String::New(name));
    return IsAlive(child) ? child->get_gameObject() : nullptr;
}

std::int64_t ClockSeconds()
{
    ServerClock* clock = GenericSingleton<ServerClock>::GetInstance();
    return IsAlive(clock) ? clock->GetGameTime() : static_cast<std::int64_t>(std::time(nullptr));
}

System::String* LocalizedText(const char* key)
{
    if (Localization* localization = GenericSingleton<Localization>::GetInstance(); IsAlive(localization))
        if (TextEntry* entry = localization->GetEntry(System::String::New(key)); entry != nullptr && entry->text != nullptr)
            return entry->text;
    return System::String::New(key);
}

std::string LocalizedPattern(System::String* key, const char* fallback)
{
    if (key == nullptr)
        return fallback;
    const std::string name = key->ToUtf8();
    System::String* text = LocalizedText(name.c_str());
    const std::string pattern = text != nullptr ? text->ToUtf8() : std::string();
    // LocalizedText returns the key when it has no entry, so a result equal to the key means the
    // fallback. An empty text does too.
    return pattern.empty() || pattern == name ? std::string(fallback) : pattern;
}
}
