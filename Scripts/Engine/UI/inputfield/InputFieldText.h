#pragma once

#include <cstdint>
#include <string>

// What an input field does with one character of outside text (a paste, or a key), apart from
// the field: whether a pasted character is taken at all, and the built-in character filters.
namespace ZizavEngine::UI
{
enum class CharacterFilter : std::int32_t
{
    None = 0,
    WholeNumber = 1,
    DecimalNumber = 2,
    LettersAndDigits = 3,
    PersonName = 4,
    EmailAddress = 5,
};

// The most characters a field's text holds, however they arrive.
constexpr std::int32_t kInputFieldMaxTextLength = 16382;

// A pasted character goes on to the field: 32 and above, tab, line feed and carriage return;
// other control characters are dropped.
bool IsPastedCharacterTaken(char16_t c);

// The character `filter` lets through when `c` is typed at `index` of `text` with the selection
// from `anchor` to `focus`: `c`, a changed case of it, or 0 for none.
char16_t FilterInputCharacter(CharacterFilter filter, const std::u16string& text, std::int32_t index, std::int32_t anchor, std::int32_t focus, char16_t c);
}
