/*
 * Decides which typed or pasted characters may enter an input field's text. IsPastedCharacterTaken
 * drops control characters other than tab and line breaks, and FilterInputCharacter applies a
 * character rule to the current text, the insertion index and the two ends of the selection. The
 * filter's result is the character to insert, sometimes in another case, or 0 for a refusal.
 * Neither function changes the text or keeps state, so the insertion is left to the caller.
 */
#include "Scripts/Engine/UI/inputfield/InputFieldText.h"

#include <algorithm>

#include <unicode/uchar.h>

namespace ZizavEngine::UI
{
namespace
{
// The characters of an address beyond letters and digits.
constexpr char16_t kEmailSpecialCharacters[] = u"!#$%&'*+-/=?^_`{|}~";

bool Contains(const std::u16string& s, char16_t c)
{
    return s.find(c) != std::u16string::npos;
}
}

bool IsPastedCharacterTaken(char16_t c)
{
    return c >= 32 || c == u'\t' || c == u'\n' || c == u'\r';
}

char16_t FilterInputCharacter(CharacterFilter filter, const std::u16string& t, std::int32_t index, std::int32_t anchor, std::int32_t focus, char16_t c)
{
    if (filter == CharacterFilter::None)
        return c;
    const std::int32_t n = static_cast<std::int32_t>(t.size());
    const std::int32_t a = anchor, f = focus;
    const auto before = [&](char16_t x) { return index > 0 && index <= n && t[std::size_t(index - 1)] == x; };
    const auto at = [&](char16_t x) { return index >= 0 && index < n && t[std::size_t(index)] == x; };
    switch (filter)
    {
    case CharacterFilter::WholeNumber:
    case CharacterFilter::DecimalNumber:
    {
        const bool startsWithMinus = n > 0 && t[0] == u'-';
        const bool beforeMinus = index == 0 && startsWithMinus;
        // A minus at the front must stay first, so nothing may go in before it: with "-5" and the
        // caret at 0, "3" is refused. If the selection covers the minus, from whichever end it was
        // made, the character goes on to the tests below.
        const bool minusSelected = startsWithMinus && ((a == 0 && f > 0) || (f == 0 && a > 0));
        const bool atStart = a == 0 || f == 0;
        if (beforeMinus && !minusSelected)
            return 0;
        if (c >= u'0' && c <= u'9')
            return c;
        if (c == u'-')
            return index == 0 || atStart ? c : 0;
        if (c == u'.')
            return filter == CharacterFilter::DecimalNumber && !Contains(t, u'.') ? c : 0;
        return 0;
    }
    case CharacterFilter::LettersAndDigits:
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ? c : 0;
    case CharacterFilter::PersonName:
        if (u_isalpha(c))
        {
            if (u_islower(c) && (index == 0 || before(u' ')))
                return char16_t(u_toupper(c));
            // An apostrophe leaves the case as typed: after "O'" both "b" and "B" pass unchanged,
            // while "B" after "Bo" becomes "b".
            if (u_isupper(c) && index > 0 && !before(u' ') && !before(u'\''))
                return char16_t(u_tolower(c));
            return c;
        }
        if (c == u'\'')
        {
            if (Contains(t, u'\'') || before(u' ') || before(u'\'') || at(u' ') || at(u'\''))
                return 0;
            return c;
        }
        if (c == u' ')
        {
            if (before(u' ') || before(u'\'') || at(u' ') || at(u'\''))
                return 0;
            return c;
        }
        return 0;
    case CharacterFilter::EmailAddress:
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            return c;
        if (c == u'@' && !Contains(t, u'@'))
            return c;
        if (std::u16string(kEmailSpecialCharacters).find(c) != std::u16string::npos)
            return c;
        if (c == u'.')
        {
            // An empty text returns first, because the clamps below need n - 1 to be at least 0.
            // At the end of "a." index 2 clamps to 1, finds the dot and refuses a second one.
            if (n == 0)
                return c;
            const char16_t here = t[std::size_t(std::clamp(index, 0, n - 1))];
            const char16_t next = t[std::size_t(std::clamp(index + 1, 0, n - 1))];
            return here == u'.' || next == u'.' ? 0 : c;
        }
        return 0;
    case CharacterFilter::None: break;
    }
    return c;
}
}
