// A paste of outside text into an input field: the field's own gate and character filter, with
// its insertion at the caret under the field's character limit. The input's first byte picks the
// filter, the second the character limit (0 for none), the third the caret of a second paste of
// the same text; the rest is the pasted text as UTF-16 (little-endian), so split surrogate pairs
// and control characters arrive as they would from the clipboard. What stays: no control
// character but tab, line feed and return, no surrogate, no more characters than the limit, and
// only what the filter allows.
#include "Scripts/Engine/UI/inputfield/InputFieldText.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <unicode/utf16.h>

using ZizavEngine::UI::CharacterFilter;

namespace
{
using ZizavEngine::UI::kInputFieldMaxTextLength;

// As the field's AppendText, AppendCharacter and InsertCharacter do with no selection.
void Paste(std::u16string& text, std::int32_t& caret, const std::u16string& pasted, CharacterFilter filter, std::int32_t maxCharacters)
{
    for (char16_t c : pasted)
    {
        if (!ZizavEngine::UI::IsPastedCharacterTaken(c))
            continue;
        if (U16_IS_SURROGATE(c) || static_cast<std::int32_t>(text.size()) >= kInputFieldMaxTextLength)
            continue;
        c = ZizavEngine::UI::FilterInputCharacter(filter, text, caret, caret, caret, c);
        if (c == 0)
            continue;
        if (maxCharacters > 0 && static_cast<std::int32_t>(text.size()) >= maxCharacters)
            continue;
        text.insert(std::size_t(caret), 1, c);
        ++caret;
    }
}

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

void Check(const std::u16string& text, CharacterFilter filter, std::int32_t maxCharacters)
{
    if (maxCharacters > 0 && static_cast<std::int32_t>(text.size()) > maxCharacters)
        abort();
    if (static_cast<std::int32_t>(text.size()) > kInputFieldMaxTextLength)
        abort();
    for (char16_t c : text)
    {
        if (U16_IS_SURROGATE(c) || (c < 32 && c != u'\t' && c != u'\n' && c != u'\r'))
            abort();
        switch (filter)
        {
        case CharacterFilter::WholeNumber:
            if (!IsAsciiDigit(c) && c != u'-')
                abort();
            break;
        case CharacterFilter::DecimalNumber:
            if (!IsAsciiDigit(c) && c != u'-' && c != u'.')
                abort();
            break;
        case CharacterFilter::LettersAndDigits:
            if (!IsAsciiDigit(c) && !IsAsciiLetter(c))
                abort();
            break;
        default: break;
        }
    }
    const auto count = [&text](char16_t c) { return std::count(text.begin(), text.end(), c); };
    if (filter == CharacterFilter::DecimalNumber && count(u'.') > 1)
        abort();
    if (filter == CharacterFilter::EmailAddress && count(u'@') > 1)
        abort();
    if (filter == CharacterFilter::PersonName && count(u'\'') > 1)
        abort();
    // A number's minus sign only ever leads.
    if ((filter == CharacterFilter::WholeNumber || filter == CharacterFilter::DecimalNumber) && text.find(u'-', 1) != std::u16string::npos)
        abort();
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const CharacterFilter filter = static_cast<CharacterFilter>(data[0] % 6);
    const std::int32_t maxCharacters = data[1];
    std::u16string pasted;
    for (size_t i = 3; i + 1 < size; i += 2)
        pasted.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    std::u16string text;
    std::int32_t caret = 0;
    Paste(text, caret, pasted, filter, maxCharacters);
    Check(text, filter, maxCharacters);
    caret = static_cast<std::int32_t>(data[2] % (text.size() + 1));
    Paste(text, caret, pasted, filter, maxCharacters);
    Check(text, filter, maxCharacters);
    return 0;
}
