/*
 * Each traits struct ties a consents record type to a proxy name and to the exports that
 * MLN_SDK_LIST_EXPORTS sets up, and the aliases pass the same traits to the list and the
 * enumerator, so the two agree on element type and exports.
 */
#pragma once

#include "Scripts/Binding/privacy/Consents.h"
#include "Scripts/Binding/MlnSdkList.h"

// The lists of the consents service's records the exports hand out and take.
namespace MlnBinding
{
struct ConsentItemsTraits : RecordListElements<Consents::Consent>
{
    static constexpr const char* kProxyName = "ConsentItems";
    static constexpr bool kPlain = true;
    MLN_SDK_LIST_EXPORTS(ConsentItems)
};

struct ConsentSectionsTraits : RecordListElements<Consents::Section>
{
    static constexpr const char* kProxyName = "ConsentSections";
    static constexpr bool kPlain = true;
    MLN_SDK_LIST_EXPORTS(ConsentSections)
};

using ConsentItems = MlnSdkList<ConsentItemsTraits>;
using ConsentSections = MlnSdkList<ConsentSectionsTraits>;
using ConsentItemsEnumerator = MlnSdkListEnumerator<ConsentItemsTraits>;
using ConsentSectionsEnumerator = MlnSdkListEnumerator<ConsentSectionsTraits>;
}
