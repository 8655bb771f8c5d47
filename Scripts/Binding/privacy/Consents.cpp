#include "Scripts/Binding/privacy/Consents.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/privacy/ConsentsLists.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/MlnSdkServiceChecks.h"
#include "Scripts/Binding/SwigTools.h"

namespace MlnBinding
{
// The callbacks of one request, under the one handle it passes as success and error handle.
namespace consents_proxy
{
const char* const kTag = "Consents";

// Owned copies of the records behind a native vector, which a view only reads.
template<class List>
std::vector<typename List::Element> copiesOf(void* vector)
{
    const List view(vector, false);
    std::vector<typename List::Element> copies;
    typename List::Enumerator step = view.GetEnumerator();
    while (step.MoveNext())
        copies.push_back(step.Current());
    return copies;
}

ConsentSections nativeSections(const std::vector<Consents::Section>& sections)
{
    return ConsentSections(&sections);
}

template<class Native>
void* nativeOf(const Native& native)
{
    return Native::GetNativePtr(&native);
}
}

// Section.

Consents::Section::Section(MlnSdkText id, MlnSdkText text, MlnSdkText locale, MlnSdkText url)
{
    MlnSdkPInvoke::Ensure();
    Adopt(MlnSdkPInvoke::Mln_new_Consents_Section_0(id, text, locale, url));
}

Consents::Section::Section(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

#define CONSENTS_RECORD_TEXT(Record, Field)                                                  \
    std::string Consents::Record::Get##Field() const                                         \
    {                                                                                        \
        CheckDisposed();                                                                     \
        std::string value = MlnSdkPInvoke::Mln_Consents_##Record##_##Field##_get(nativePtr); \
        MlnSdkPendingException::ThrowIfPending();                                            \
        return value;                                                                        \
    }                                                                                        \
    void Consents::Record::Set##Field(MlnSdkText value)                                      \
    {                                                                                        \
        MlnSdkPInvoke::Mln_Consents_##Record##_##Field##_set(nativePtr, value);              \
        MlnSdkPendingException::ThrowIfPending();                                            \
    }
CONSENTS_RECORD_TEXT(Section, Id)
CONSENTS_RECORD_TEXT(Section, Text)
CONSENTS_RECORD_TEXT(Section, Locale)
CONSENTS_RECORD_TEXT(Section, Url)
CONSENTS_RECORD_TEXT(Consent, Id)
CONSENTS_RECORD_TEXT(Consent, Version)
#undef CONSENTS_RECORD_TEXT

// Consent.

Consents::Consent::Consent(MlnSdkText id, MlnSdkText version, Answer answer,
    const std::vector<Section>& sections, const std::map<std::string, std::string>& properties,
    const std::vector<std::string>& grants, std::int64_t modified)
{
    MlnSdkPInvoke::Ensure();
    const ConsentSections nativeSections = consents_proxy::nativeSections(sections);
    const StringDict nativeProperties = SwigTools::ToStringDict(properties);
    const StringList nativeGrants(&grants);
    Adopt(MlnSdkPInvoke::Mln_new_Consents_Consent_0(id, version, answer, consents_proxy::nativeOf(nativeSections),
        consents_proxy::nativeOf(nativeProperties), consents_proxy::nativeOf(nativeGrants), modified));
}

Consents::Consent::Consent(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

Consents::Answer Consents::Consent::GetAnswer() const
{
    CheckDisposed();
    return static_cast<Answer>(MlnSdkPInvoke::Mln_Consents_Consent_Answer_get(nativePtr));
}

void Consents::Consent::SetAnswer(Answer value)
{
    MlnSdkPInvoke::Mln_Consents_Consent_Answer_set(nativePtr, value);
}

std::vector<Consents::Section> Consents::Consent::GetSections() const
{
    CheckDisposed();
    return consents_proxy::copiesOf<ConsentSections>(MlnSdkPInvoke::Mln_Consents_Consent_Sections_get(nativePtr));
}

void Consents::Consent::SetSections(const std::vector<Section>& value)
{
    const ConsentSections native = consents_proxy::nativeSections(value);
    MlnSdkPInvoke::Mln_Consents_Consent_Sections_set(nativePtr, consents_proxy::nativeOf(native));
}

std::map<std::string, std::string> Consents::Consent::GetProperties() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(MlnSdkPInvoke::Mln_Consents_Consent_Properties_get(nativePtr));
}

void Consents::Consent::SetProperties(const std::map<std::string, std::string>& value)
{
    const StringDict native = SwigTools::ToStringDict(value);
    MlnSdkPInvoke::Mln_Consents_Consent_Properties_set(nativePtr, consents_proxy::nativeOf(native));
}

std::vector<std::string> Consents::Consent::GetGrants() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Texts(MlnSdkPInvoke::Mln_Consents_Consent_Grants_get(nativePtr));
}

void Consents::Consent::SetGrants(const std::vector<std::string>& value)
{
    const StringList native(&value);
    MlnSdkPInvoke::Mln_Consents_Consent_Grants_set(nativePtr, consents_proxy::nativeOf(native));
}

std::int64_t Consents::Consent::GetModified() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Consents_Consent_Modified_get(nativePtr);
}

void Consents::Consent::SetModified(std::int64_t value)
{
    MlnSdkPInvoke::Mln_Consents_Consent_Modified_set(nativePtr, value);
}

// The service.

Consents::Consents(const Session& session)
    : Consents(MlnSdkPInvoke::Mln_new_Consents(MlnSdkSessionAddress(&session)), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

// The proxy is built first and frees what it adopted when the export refused.
Consents::Consents(const std::shared_ptr<mln::IdentitySessionBase>& session)
    : Consents(MlnSdkOnSession(session, MlnSdkPInvoke::Mln_new_Consents), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

Consents::Consents(void* pointer, bool owns)
    : MlnSdkDirectorProxy(pointer, owns)
{
    ConnectDirector();
}

void Consents::ConnectDirector()
{
    MlnSdkPInvoke::Mln_Consents_director_connect(nativePtr, &DirectorOnUpdateAnswerSuccessCallback,
        &DirectorOnGetConsentsSuccessCallback, &DirectorOnErrorCallback);
}

std::uintptr_t Consents::RegisterRequest(GetConsentsSuccessCallback onConsents, UpdateAnswerSuccessCallback onUpdated,
    ErrorCallback onError)
{
    if (onConsents)
        MlnSdkRequireCallbacks(onConsents, onError);
    else
        MlnSdkRequireCallbacks(onUpdated, onError);
    auto group = std::make_shared<MlnSdkCallbackSet>(this);
    if (onConsents)
        group->Add(onConsents);
    if (onUpdated)
        group->Add(onUpdated);
    group->Add(onError);
    return MlnSdkCallbackTable::OfHandle(RegisterGroup(std::move(group)));
}

void Consents::GetConsents(MlnSdkText locale, const GetConsentsSuccessCallback& onSuccess, const ErrorCallback& onError)
{
    const std::uintptr_t handle = RegisterRequest(onSuccess, nullptr, onError);
    void* passed = MlnSdkCallbackTable::AsHandle(handle);
    MlnSdkPInvoke::Mln_Consents_GetConsents(nativePtr, locale, passed, passed);
    Refused(handle);
}

void Consents::UpdateAnswer(MlnSdkText consentId, MlnSdkText version, Answer answer,
    const UpdateAnswerSuccessCallback& onSuccess, const ErrorCallback& onError)
{
    const std::uintptr_t handle = RegisterRequest(nullptr, onSuccess, onError);
    void* passed = MlnSdkCallbackTable::AsHandle(handle);
    MlnSdkPInvoke::Mln_Consents_UpdateAnswer(nativePtr, consentId, version, answer, passed, passed);
    Refused(handle);
}

// An export that reported a failure returned before it took the request's handle: no answer will
// free it, so it goes now, and the failure is raised.
void Consents::Refused(std::uintptr_t handle)
{
    if (!MlnSdkPendingException::Pending())
        return;
    UnregisterCallbackSet(handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Consents::OnUpdateAnswerSuccessCallback(const UpdateAnswerSuccessCallback& callback)
{
    MlnSdkRequireDelivered(callback);
    callback();
}

void Consents::OnGetConsentsSuccessCallback(const GetConsentsSuccessCallback& callback, std::vector<Consent> consents)
{
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(callback);
    callback(std::move(consents));
}

void Consents::OnErrorCallback(const ErrorCallback& callback, ErrorCode code, const std::string& message)
{
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(callback);
    callback(code, message);
}

void Consents::DirectorOnUpdateAnswerSuccessCallback(void* handle)
{
    Dispatch<UpdateAnswerSuccessCallback>(handle, consents_proxy::kTag,
        [](const UpdateAnswerSuccessCallback& callback) { OnUpdateAnswerSuccessCallback(callback); });
}

void Consents::DirectorOnGetConsentsSuccessCallback(void* handle, void* consents)
{
    Dispatch<GetConsentsSuccessCallback>(handle, consents_proxy::kTag, [consents](const GetConsentsSuccessCallback& callback) {
        OnGetConsentsSuccessCallback(callback, consents_proxy::copiesOf<ConsentItems>(consents));
    });
}

void Consents::DirectorOnErrorCallback(void* handle, int code, char* message)
{
    // The entry point owns the text it was handed.
    const std::string text = MlnSdkPInvoke::TakeText(message);
    Dispatch<ErrorCallback>(handle, consents_proxy::kTag,
        [code, &text](const ErrorCallback& callback) { OnErrorCallback(callback, static_cast<ErrorCode>(code), text); });
}
}
