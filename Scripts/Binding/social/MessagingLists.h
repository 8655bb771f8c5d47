/*
 * Binds three messaging record types to the shared list template: a traits struct supplies the
 * element type through its base, a proxy name and the exports macro, and the aliases at the end
 * name MlnSdkList over those traits.
 */
#pragma once

#include "Scripts/Binding/social/Messaging.h"
#include "Scripts/Binding/social/Mailbox.h"
#include "Scripts/Binding/MlnSdkList.h"

// The lists of the messaging service's records the exports hand out and take.
namespace MlnBinding
{
struct MessagesTraits : RecordListElements<Message>
{
    static constexpr const char* kProxyName = "Messages";
    // The macro argument and kProxyName spell the same name here and in the structs below.
    MLN_SDK_LIST_EXPORTS(Messages)
};

struct MessagingFetchRequestsTraits : RecordListElements<Messaging::FetchRequest>
{
    static constexpr const char* kProxyName = "MessagingFetchRequests";
    MLN_SDK_LIST_EXPORTS(MessagingFetchRequests)
};

struct MessagingFetchResponsesTraits : RecordListElements<Messaging::FetchResponse>
{
    static constexpr const char* kProxyName = "MessagingFetchResponses";
    MLN_SDK_LIST_EXPORTS(MessagingFetchResponses)
};

using Messages = MlnSdkList<MessagesTraits>;
using MessagingFetchRequests = MlnSdkList<MessagingFetchRequestsTraits>;
using MessagingFetchResponses = MlnSdkList<MessagingFetchResponsesTraits>;
}
