/*
 * Orders two managed texts with ICU's root-locale collation, and falls back to comparing UTF-16
 * code units when the collator could not be made or reports an error. Null texts are settled
 * first, without touching the collator.
 */
#include "Scripts/Game/common/CultureCompare.h"

#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "Platform/ScriptRuntime/CoreTypes.h"

namespace Cobblecart
{
namespace
{
const icu::Collator* RootCollator()
{
    // The static local is initialised once, even when several threads arrive together. A failed
    // creation stays null for the rest of the run, so later calls go straight to the fallback.
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return collator.get();
}
}

std::int32_t CompareCultureAware(System::String* a, System::String* b)
{
    // Both nulls must be handled before Chars and get_Length are called on the texts.
    if (a == nullptr)
        return b == nullptr ? 0 : -1;
    if (b == nullptr)
        return 1;
    const icu::UnicodeString left(reinterpret_cast<const UChar*>(a->Chars()), a->get_Length());
    const icu::UnicodeString right(reinterpret_cast<const UChar*>(b->Chars()), b->get_Length());
    if (const icu::Collator* collator = RootCollator())
    {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = collator->compare(left, right, status);
        if (U_SUCCESS(status))
            return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
    }
    return left.compare(right) < 0 ? -1 : (left.compare(right) > 0 ? 1 : 0);
}
}
