#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Script.h"

// The race's small shared helpers: filled key patterns, whole numbers of texts, the player's
// level and text groups.
namespace ZizavEngine
{
class GameObject;
class TextMesh;
}

namespace Cobblecart::RaceHelpers
{
// The pattern with "{0}" and "{1}" replaced.
std::string Filled(const char* format, const std::string& first, const std::string& second = std::string());
// A whole 32-bit decimal number and nothing else.
bool ParseWhole(const std::string& text, std::int32_t& value);
bool ParseWhole(const std::string& text, std::int64_t& value);
// The experience meter's level; 1 without a meter.
std::int32_t PlayerLevel();
// The text of the key in the current language; the key itself without one.
System::String* LocalizedText(const char* key);
// The key's pattern in the current language; the fallback without a key or an entry for it.
std::string LocalizedPattern(System::String* key, const char* fallback);
// The shared clock's time in seconds since 1970; the device's without one.
std::int64_t ClockSeconds();
// A score as the race's texts show it.
std::string ScoreText(std::int32_t value);
void SetTexts(plat::do2rur::Array<ZizavEngine::TextMesh*>* texts, const std::string& text);
// The direct child of that name; null without a live parent or child.
ZizavEngine::GameObject* ChildNamed(ZizavEngine::GameObject* parent, const char* name);
}
