/*
 * Exposes the privacy services, their dialogs and their records to a script runtime as flat C
 * functions working on untyped pointers. A typical export checks the arguments that must not be
 * null, restores their C++ types and calls the service. Requests carry opaque handles, which bound
 * wraps into completions; a completion calls a virtual hook on the service, the director overrides
 * it, and the connected entry point hands handle and result to the script. Objects from the new
 * exports belong to the caller until the matching delete export, while container getters and
 * completions only lend their pointers.
 */
#include "mln/binding/PrivacyWrappers.h"

#include "mln/binding/CallbackAdapter.h"

#include "mln/binding/BindingRuntime.h"
#include "mln/binding/PrivacyDirectors.h"

using mln::Consents;
using mln::Eraser;
using mln::ErasureDialog;
using mln::PrivacyWeb;
using mln::Summary;
using mln::TosDialog;
using mln::binding::BindingArgumentExceptionKind;
using mln::binding::reportArgumentException;
using mln::binding::toScriptString;

namespace privacy_wrappers
{
// Null texts share this one message: a null id and a null url give the same report, so the message
// alone does not tell which argument it was. The other messages name the C++ type that was
// expected.
const char* const kNullString = "null string";
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kNullConsent = "mln::Consents::Consent const & type is null";
const char* const kNullErasure = "mln::Eraser::Erasure const & type is null";
const char* const kNullResponse = "mln::Summary::Response const & type is null";
const char* const kNullSection = "mln::Consents::Section const & type is null";
const char* const kNullSections = "Attempt to dereference null std::vector< mln::Consents::Section > const";
const char* const kNullProperties = "std::map< std::string,std::string,std::less< std::string > > const & type is null";
const char* const kNullGrants = "std::vector< std::string > const & type is null";
const char* const kNullConsentItems = "std::vector< mln::Consents::Consent > const & type is null";

// Like consent, response and section below, this restores the type of an address that crossed the
// boundary as void*. The cast is unchecked, so the address must have been handed out as this very
// type. Null stays null, which the delete exports make use of.
Eraser::Erasure* erasure(void* address)
{
    return static_cast<Eraser::Erasure*>(address);
}

// Decides whether an argument can be used and reports it when not. The report does not end the
// export, the false result does: a caller has to return at once, with nullptr where a pointer is
// expected. Where several checks are chained, the first failure stops the rest, so two null
// arguments lead to one report.
bool given(const void* argument, const char* message)
{
    if (argument != nullptr)
        return true;
    reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, message, nullptr);
    return false;
}

Consents::Consent* consent(void* address)
{
    return static_cast<Consents::Consent*>(address);
}

Summary::Response* response(void* address)
{
    return static_cast<Summary::Response*>(address);
}

Consents::Section* section(void* address)
{
    return static_cast<Consents::Section*>(address);
}

// A text field's setter: a null text is reported, a null record ignored.
void setText(std::string* field, const char* value)
{
    // The text is tested before the record, so a null text is reported even when the record is
    // null too. A valid text for a null record writes nothing and reports nothing.
    if (!given(value, kNullString) || field == nullptr)
        return;
    *field = value;
}

// A container field's setter: the elements are copied unless both are one container.
template<typename Container>
void setContainer(Container* field, void* value)
{
    // A null container stores nothing, as a null record does: there is nothing to copy in.
    if (field != nullptr && value != nullptr && field != value)
        *field = *static_cast<const Container*>(value);
}

// An empty shared pointer counts as null: the service would dereference it.
bool sessionGiven(const void* address)
{
    // The script holds the address of a shared_ptr, not of the session itself, so two levels can
    // be empty: the address, and the pointer found there. In both cases given receives null and
    // reports the same message.
    const auto* session = static_cast<const std::shared_ptr<mln::IdentitySessionBase>*>(address);
    return given(session != nullptr && *session ? session : nullptr, kNullSession);
}

// Yields a reference to the script's own shared_ptr without taking a share in the session. Call it
// only after sessionGiven has accepted the same address, since it dereferences without a test.
const std::shared_ptr<mln::IdentitySessionBase>& session(void* address)
{
    return *static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(address);
}

// The privacy page's checks in argument order; a null url or map stands for one not given.
bool openable(void* session, const char* locale, const char* const* url, void* const* params)
{
    // url and params are addresses of the export's own arguments, which separates two cases. A
    // null address means that the export has no such argument, and the test is skipped; the
    // address of a null pointer means that the script passed null, which is reported. When Open_1
    // is called with null params it passes &params, *params is null, and the call ends with
    // kNullProperties.
    return sessionGiven(session) && given(locale, kNullString) && (url == nullptr || given(*url, kNullString)) &&
           (params == nullptr || given(*params, kNullProperties));
}

// Dereferences without a test, so openable must have accepted the address first.
const PrivacyWeb::Params& params(void* address)
{
    return *static_cast<const PrivacyWeb::Params*>(address);
}

// A service's completion: calls the given hook of the service virtually with the handle.
template<typename Service, typename Callback, typename... Args>
Callback bound(Service* self, void* handle, void (Service::*hook)(Callback*, Args...))
{
    // Callback is deduced from the hook's first parameter: for &Eraser::onCancelSuccessCallback it
    // becomes CancelCallback, and the completion gets that type. Service is deduced from both self
    // and the hook, so the hook must be declared in the service class itself; one inherited from a
    // base would make the two deductions disagree. The completion works on the raw service
    // pointer, so the service has to be alive when it runs.
    return mln::binding::adapt<Callback>(self, hook, handle);
}
}

void SwigDirector_Consents::swig_connect_director(MlnPrivacyDoneEntry updateAnswerSuccess,
    MlnPrivacyRecordEntry getConsentsSuccess, MlnPrivacyErrorEntry error)
{
    m_UpdateAnswerSuccess = updateAnswerSuccess;
    m_GetConsentsSuccess = getConsentsSuccess;
    m_Error = error;
}

// Overrides the hook that the completion made by bound calls. The callback pointer is the handle
// the script supplied with its request; it goes back as it came and is not dereferenced here,
// which lets the script find the request it belongs to.
void SwigDirector_Consents::onUpdateAnswerSuccessCallback(SuccessCallback* callback)
{
    if (m_UpdateAnswerSuccess)
        m_UpdateAnswerSuccess(callback);
}

void SwigDirector_Consents::onGetConsentsSuccessCallback(ConsentsCallback* callback, const std::vector<Consent>& consents)
{
    // The entry takes a pointer without const, hence the const_cast, but the list still belongs to
    // whoever called the hook. It is lent, not copied: the script must not delete it, cannot count
    // on it after the entry returns, and has to copy what it wants to keep.
    if (m_GetConsentsSuccess)
        m_GetConsentsSuccess(callback, const_cast<std::vector<Consent>*>(&consents));
}

void SwigDirector_Consents::onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message)
{
    // A std::string has no form that a C entry point could read, so the text goes through
    // toScriptString. The conversion sits behind the test, so no script string is made when there
    // is no entry to receive it.
    if (m_Error)
        m_Error(callback, static_cast<int>(code), toScriptString(message));
}

void SwigDirector_Eraser::swig_connect_director(MlnPrivacyRecordEntry success, MlnPrivacyErrorEntry error,
    MlnPrivacyDoneEntry cancelSuccess)
{
    m_Success = success;
    m_Error = error;
    m_CancelSuccess = cancelSuccess;
}

void SwigDirector_Eraser::onSuccessCallback(ErasureCallback* callback, const Erasure& erasure)
{
    // The erasure is lent for the length of the call, like the consent list. To keep it, the
    // script makes its own with _Mln_new_Eraser_Erasure_2.
    if (m_Success)
        m_Success(callback, const_cast<Erasure*>(&erasure));
}

void SwigDirector_Eraser::onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message)
{
    if (m_Error)
        m_Error(callback, static_cast<int>(code), toScriptString(message));
}

void SwigDirector_Eraser::onCancelSuccessCallback(CancelCallback* callback)
{
    if (m_CancelSuccess)
        m_CancelSuccess(callback);
}

void SwigDirector_Summary::swig_connect_director(MlnPrivacyRecordEntry success, MlnPrivacyErrorEntry error)
{
    m_Success = success;
    m_Error = error;
}

void SwigDirector_Summary::onSuccessCallback(SuccessCallback* callback, const Response& response)
{
    // The response goes out by address and is read through the _Mln_Summary_Response getters while
    // the entry runs. _Mln_new_Summary_Response_2 makes a copy that outlasts the call.
    if (m_Success)
        m_Success(callback, const_cast<Response*>(&response));
}

void SwigDirector_Summary::onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message)
{
    if (m_Error)
        m_Error(callback, static_cast<int>(code), toScriptString(message));
}

void SwigDirector_ErasureDialog::swig_connect_director(MlnPrivacyDoneEntry initSuccess, MlnPrivacyDoneEntry dismissed,
    MlnPrivacyErrorEntry error)
{
    m_InitSuccess = initSuccess;
    m_Dismissed = dismissed;
    m_Error = error;
}

void SwigDirector_ErasureDialog::onInitSuccessCallback(Callback* callback)
{
    if (m_InitSuccess)
        m_InitSuccess(callback);
}

void SwigDirector_ErasureDialog::onDialogDismissedCallback(Callback* callback)
{
    if (m_Dismissed)
        m_Dismissed(callback);
}

void SwigDirector_ErasureDialog::onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message)
{
    if (m_Error)
        m_Error(callback, static_cast<int>(code), toScriptString(message));
}

void SwigDirector_TosDialog::swig_connect_director(MlnPrivacyStateEntry initSuccess, MlnPrivacyStateEntry dismissed,
    MlnPrivacyErrorEntry error)
{
    m_InitSuccess = initSuccess;
    m_Dismissed = dismissed;
    m_Error = error;
}

void SwigDirector_TosDialog::onInitSuccessCallback(StateCallback* callback, TosState state)
{
    // The state is sent as the number of its enum value, so the script's own enum has to give the
    // same numbers to the same states.
    if (m_InitSuccess)
        m_InitSuccess(callback, static_cast<int>(state));
}

void SwigDirector_TosDialog::onDialogDismissedCallback(StateCallback* callback, TosState state)
{
    // The arguments look just like those of an initialization; it is the entry called, not the
    // data, that tells the script which of the two events took place.
    if (m_Dismissed)
        m_Dismissed(callback, static_cast<int>(state));
}

void SwigDirector_TosDialog::onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message)
{
    if (m_Error)
        m_Error(callback, static_cast<int>(code), toScriptString(message));
}

// C linkage keeps the names unmangled, so the script runtime can find them by their text. It also
// rules out overloading, so the several forms of one constructor or call need names of their own,
// ending in _0, _1 and _2.
extern "C"
{
    void* _Mln_new_Consents(void* session)
    {
        if (!privacy_wrappers::sessionGiven(session))
            return nullptr;
        // The object made is a director, so entries can be connected to it later. The cast to
        // Consents* before the result turns into void* matters: the other exports cast the address
        // back to Consents*, and in a class with two bases the address of the whole object and
        // that of one base need not be equal.
        return static_cast<Consents*>(new SwigDirector_Consents(privacy_wrappers::session(session)));
    }

    void _Mln_delete_Consents(void* consents)
    {
        // Ends the ownership that _Mln_new_Consents gave to the script. Deleting through Consents*
        // relies on a virtual destructor to run the director's part as well. A null address does
        // nothing.
        delete static_cast<Consents*>(consents);
    }

    void _Mln_Consents_GetConsents(void* consents, const char* locale, void* success, void* error)
    {
        // Only the text is tested; success and error are opaque handles and go to bound as they
        // are.
        if (!privacy_wrappers::given(locale, privacy_wrappers::kNullString))
            return;
        auto* self = static_cast<Consents*>(consents);
        // The hooks are named through the base class, yet the later call is virtual, so it lands
        // in the director's override and from there in the connected entry.
        self->getConsents(locale, privacy_wrappers::bound(self, success, &Consents::onGetConsentsSuccessCallback),
            privacy_wrappers::bound(self, error, &Consents::onErrorCallback));
    }

    void _Mln_Consents_UpdateAnswer(void* consents, const char* consentId, const char* version, int answer,
        void* success, void* error)
    {
        // The || stops at the first null: with both texts null the script sees a single report,
        // and the service is not called.
        if (!privacy_wrappers::given(consentId, privacy_wrappers::kNullString) ||
            !privacy_wrappers::given(version, privacy_wrappers::kNullString))
            return;
        auto* self = static_cast<Consents*>(consents);
        // The answer is cast without any translation, so the script must use the numbers of
        // Consents::Answer.
        self->updateAnswer(consentId, version, static_cast<Consents::Answer>(answer),
            privacy_wrappers::bound(self, success, &Consents::onUpdateAnswerSuccessCallback),
            privacy_wrappers::bound(self, error, &Consents::onErrorCallback));
    }

    void _Mln_Consents_director_connect(void* consents, MlnPrivacyDoneEntry updateAnswerSuccess,
        MlnPrivacyRecordEntry getConsentsSuccess, MlnPrivacyErrorEntry error)
    {
        // A void* cannot be the source of a dynamic_cast, so the address first becomes Consents*,
        // the type under which it was given out. The dynamic_cast yields the director, or null for
        // a null address or a Consents that is no director, and then nothing is connected.
        if (auto* director = dynamic_cast<SwigDirector_Consents*>(static_cast<Consents*>(consents)))
            director->swig_connect_director(updateAnswerSuccess, getConsentsSuccess, error);
    }

    // Lets the script set off the hook itself. The call is virtual, so on a connected director it
    // ends in the script's entry, just as a real completion does.
    void _Mln_Consents_OnUpdateAnswerSuccessCallback(void* consents, void* handle)
    {
        static_cast<Consents*>(consents)->onUpdateAnswerSuccessCallback(static_cast<Consents::SuccessCallback*>(handle));
    }

    void _Mln_Consents_OnUpdateAnswerSuccessCallbackSwigExplicitConsents(void* consents, void* handle)
    {
        // The Consents:: qualifier switches virtual dispatch off. An entry that wants the base
        // behaviour needs this form: the virtual one would lead through the director back into the
        // same entry, over and over.
        static_cast<Consents*>(consents)->Consents::onUpdateAnswerSuccessCallback(static_cast<Consents::SuccessCallback*>(handle));
    }

    void _Mln_Consents_OnGetConsentsSuccessCallback(void* consents, void* handle, void* items)
    {
        // The hook takes the list by reference, and a reference cannot be null, so the pointer is
        // tested before it is dereferenced.
        if (!privacy_wrappers::given(items, privacy_wrappers::kNullConsentItems))
            return;
        static_cast<Consents*>(consents)->onGetConsentsSuccessCallback(static_cast<Consents::ConsentsCallback*>(handle),
            *static_cast<const std::vector<Consents::Consent>*>(items));
    }

    void _Mln_Consents_OnGetConsentsSuccessCallbackSwigExplicitConsents(void* consents, void* handle, void* items)
    {
        if (!privacy_wrappers::given(items, privacy_wrappers::kNullConsentItems))
            return;
        static_cast<Consents*>(consents)->Consents::onGetConsentsSuccessCallback(
            static_cast<Consents::ConsentsCallback*>(handle), *static_cast<const std::vector<Consents::Consent>*>(items));
    }

    void _Mln_Consents_OnErrorCallback(void* consents, void* handle, int code, const char* message)
    {
        // Building a std::string from a null pointer is undefined behaviour, so a null message has
        // to be stopped here.
        if (!privacy_wrappers::given(message, privacy_wrappers::kNullString))
            return;
        // The temporary string lives until the hook has returned; a hook that needs the text
        // longer must copy it.
        static_cast<Consents*>(consents)->onErrorCallback(static_cast<Consents::ErrorCallback*>(handle),
            static_cast<Consents::ErrorCode>(code), std::string(message));
    }

    void _Mln_Consents_OnErrorCallbackSwigExplicitConsents(void* consents, void* handle, int code, const char* message)
    {
        if (!privacy_wrappers::given(message, privacy_wrappers::kNullString))
            return;
        static_cast<Consents*>(consents)->Consents::onErrorCallback(static_cast<Consents::ErrorCallback*>(handle),
            static_cast<Consents::ErrorCode>(code), std::string(message));
    }

    void* _Mln_new_Consents_Consent_0(const char* id, const char* version, int answer, void* sections,
        void* properties, void* grants, long long modified)
    {
        using privacy_wrappers::given;
        // Five of the seven arguments are pointers, and all five are tested before one of them is
        // dereferenced. answer and modified are plain numbers with no null to rule out. The
        // containers are C++ objects passed by address; the script still owns them afterwards.
        if (!given(id, privacy_wrappers::kNullString) || !given(version, privacy_wrappers::kNullString) ||
            !given(sections, privacy_wrappers::kNullSections) || !given(properties, privacy_wrappers::kNullProperties) ||
            !given(grants, privacy_wrappers::kNullGrants))
            return nullptr;
        return new Consents::Consent(id, version, static_cast<Consents::Answer>(answer),
            *static_cast<const std::vector<Consents::Section>*>(sections),
            *static_cast<const std::map<std::string, std::string>*>(properties),
            *static_cast<const std::vector<std::string>*>(grants), modified);
    }

    void* _Mln_new_Consents_Consent_1(void* consent)
    {
        if (!privacy_wrappers::given(consent, privacy_wrappers::kNullConsent))
            return nullptr;
        // This is how the script turns a consent that was lent during a completion into one it
        // owns, to be released with _Mln_delete_Consents_Consent.
        return new Consents::Consent(*privacy_wrappers::consent(consent));
    }

    void _Mln_delete_Consents_Consent(void* consent)
    {
        // Meant for consents made by the two new exports above. A consent that is an element of a
        // list belongs to that list and must not be deleted here.
        delete privacy_wrappers::consent(consent);
    }

    void _Mln_Consents_Consent_Id_set(void* consent, const char* value)
    {
        // The field's address is formed only for a consent that is not null, as taking it through
        // a null pointer would be undefined. In the other case setText receives a null field and
        // leaves it at checking the text.
        privacy_wrappers::setText(consent ? &privacy_wrappers::consent(consent)->id : nullptr, value);
    }

    char* _Mln_Consents_Consent_Id_get(void* consent)
    {
        // A setter can ignore a missing record, but a getter has no value to return for one, so
        // the consent must not be null. The same holds for the getters that follow.
        return toScriptString(privacy_wrappers::consent(consent)->id);
    }

    void _Mln_Consents_Consent_Version_set(void* consent, const char* value)
    {
        privacy_wrappers::setText(consent ? &privacy_wrappers::consent(consent)->version : nullptr, value);
    }

    char* _Mln_Consents_Consent_Version_get(void* consent)
    {
        return toScriptString(privacy_wrappers::consent(consent)->version);
    }

    void _Mln_Consents_Consent_Answer_set(void* consent, int value)
    {
        // A number cannot be null, so the missing record is the one case to guard against; it is
        // ignored without a report, as in setText.
        if (consent != nullptr)
            privacy_wrappers::consent(consent)->answer = static_cast<Consents::Answer>(value);
    }

    int _Mln_Consents_Consent_Answer_get(void* consent)
    {
        return static_cast<int>(privacy_wrappers::consent(consent)->answer);
    }

    void _Mln_Consents_Consent_Sections_set(void* consent, void* sections)
    {
        // The getter below returns the address of this very field, so a script that assigns a
        // consent's sections to themselves passes the same address twice; setContainer notices
        // this and skips the copy. A different list is copied in, and later additions to it do not
        // show in the consent.
        privacy_wrappers::setContainer(consent ? &privacy_wrappers::consent(consent)->sections : nullptr, sections);
    }

    void* _Mln_Consents_Consent_Sections_get(void* consent)
    {
        // Returns the address of the field, not a copy: changes made through it change the
        // consent, and it dangles once the consent is deleted. It is part of the consent, so the
        // script must not delete it on its own.
        return &privacy_wrappers::consent(consent)->sections;
    }

    void _Mln_Consents_Consent_Properties_set(void* consent, void* properties)
    {
        // The map is replaced, not merged: setting a map with the key b on a consent that holds
        // the key a leaves b alone.
        privacy_wrappers::setContainer(consent ? &privacy_wrappers::consent(consent)->properties : nullptr, properties);
    }

    void* _Mln_Consents_Consent_Properties_get(void* consent)
    {
        return &privacy_wrappers::consent(consent)->properties;
    }

    void _Mln_Consents_Consent_Grants_set(void* consent, void* grants)
    {
        // A null list leaves the present grants as they are; to clear them the script has to pass
        // an empty list.
        privacy_wrappers::setContainer(consent ? &privacy_wrappers::consent(consent)->grants : nullptr, grants);
    }

    void* _Mln_Consents_Consent_Grants_get(void* consent)
    {
        return &privacy_wrappers::consent(consent)->grants;
    }

    // The value crosses as long long, which keeps 64 bits on platforms where long has only 32.
    void _Mln_Consents_Consent_Modified_set(void* consent, long long value)
    {
        if (consent != nullptr)
            privacy_wrappers::consent(consent)->modified = value;
    }

    long long _Mln_Consents_Consent_Modified_get(void* consent)
    {
        return privacy_wrappers::consent(consent)->modified;
    }

    void* _Mln_new_Consents_Section_0(const char* id, const char* text, const char* locale, const char* url)
    {
        using privacy_wrappers::given;
        using privacy_wrappers::kNullString;
        // Only null is refused, an empty text passes. The tests follow the argument order, so the
        // first null among id, text, locale and url ends the call.
        if (!given(id, kNullString) || !given(text, kNullString) || !given(locale, kNullString) || !given(url, kNullString))
            return nullptr;
        return new Consents::Section(id, text, locale, url);
    }

    void* _Mln_new_Consents_Section_1(void* section)
    {
        if (!privacy_wrappers::given(section, privacy_wrappers::kNullSection))
            return nullptr;
        // The fields are strings held by value, so later setter calls on one of the two sections
        // leave the other unchanged.
        return new Consents::Section(*privacy_wrappers::section(section));
    }

    void _Mln_delete_Consents_Section(void* section)
    {
        delete privacy_wrappers::section(section);
    }

// Makes the setter and the getter of one text field. Field goes into the exported names and member
// into the code: the pair Id, id gives _Mln_Consents_Section_Id_set and
// _Mln_Consents_Section_Id_get, both working on the section's id. The setter reports a null text
// and ignores a null section; the getter needs a valid section.
#define MLN_CONSENTS_SECTION_TEXT(Field, member)                                                           \
    void _Mln_Consents_Section_##Field##_set(void* section, const char* value)                             \
    {                                                                                                      \
        privacy_wrappers::setText(section ? &privacy_wrappers::section(section)->member : nullptr, value); \
    }                                                                                                      \
    char* _Mln_Consents_Section_##Field##_get(void* section)                                               \
    {                                                                                                      \
        return toScriptString(privacy_wrappers::section(section)->member);                                 \
    }
    MLN_CONSENTS_SECTION_TEXT(Id, id)
    MLN_CONSENTS_SECTION_TEXT(Text, text)
    MLN_CONSENTS_SECTION_TEXT(Locale, locale)
    MLN_CONSENTS_SECTION_TEXT(Url, url)
#undef MLN_CONSENTS_SECTION_TEXT

    void* _Mln_new_Eraser_Erasure_0()
    {
        return new Eraser::Erasure();
    }

    void* _Mln_new_Eraser_Erasure_1(int state, long long created, long long lastModified, long long scheduledErasure)
    {
        // created, lastModified and scheduledErasure have the same type, so the compiler would not
        // notice a swap; the script has to pass them in exactly this order.
        return new Eraser::Erasure(static_cast<Eraser::Erasure::ErasureState>(state), created, lastModified,
            scheduledErasure);
    }

    void* _Mln_new_Eraser_Erasure_2(void* erasure)
    {
        if (!privacy_wrappers::given(erasure, privacy_wrappers::kNullErasure))
            return nullptr;
        return new Eraser::Erasure(*privacy_wrappers::erasure(erasure));
    }

    void _Mln_delete_Eraser_Erasure(void* erasure)
    {
        delete privacy_wrappers::erasure(erasure);
    }

    void _Mln_Eraser_Erasure_State_set(void* erasure, int state)
    {
        // The number is stored as the enum value it stands for, and the getter gives the same
        // number back, so the script's enum must match Erasure::ErasureState.
        if (erasure != nullptr)
            privacy_wrappers::erasure(erasure)->state = static_cast<Eraser::Erasure::ErasureState>(state);
    }

    int _Mln_Eraser_Erasure_State_get(void* erasure)
    {
        return static_cast<int>(privacy_wrappers::erasure(erasure)->state);
    }

    void _Mln_Eraser_Erasure_Created_set(void* erasure, long long value)
    {
        if (erasure != nullptr)
            privacy_wrappers::erasure(erasure)->created = value;
    }

    long long _Mln_Eraser_Erasure_Created_get(void* erasure)
    {
        return privacy_wrappers::erasure(erasure)->created;
    }

    void _Mln_Eraser_Erasure_LastModified_set(void* erasure, long long value)
    {
        if (erasure != nullptr)
            privacy_wrappers::erasure(erasure)->lastModified = value;
    }

    long long _Mln_Eraser_Erasure_LastModified_get(void* erasure)
    {
        return privacy_wrappers::erasure(erasure)->lastModified;
    }

    void _Mln_Eraser_Erasure_ScheduledErasure_set(void* erasure, long long value)
    {
        if (erasure != nullptr)
            privacy_wrappers::erasure(erasure)->scheduledErasure = value;
    }

    long long _Mln_Eraser_Erasure_ScheduledErasure_get(void* erasure)
    {
        return privacy_wrappers::erasure(erasure)->scheduledErasure;
    }

    void* _Mln_new_Eraser(void* session)
    {
        if (!privacy_wrappers::sessionGiven(session))
            return nullptr;
        // The cast fixes which address leaves the function: the exports that take an eraser cast
        // it back to Eraser*, so they must be given the Eraser part and not the start of the whole
        // director.
        return static_cast<Eraser*>(new SwigDirector_Eraser(privacy_wrappers::session(session)));
    }

    void _Mln_delete_Eraser(void* eraser)
    {
        // Completions built by bound hold on to the service by its plain address, so delete an
        // eraser only when no completion can run on it any more.
        delete static_cast<Eraser*>(eraser);
    }

    void _Mln_Eraser_RequestErasure(void* eraser, void* success, void* error)
    {
        auto* self = static_cast<Eraser*>(eraser);
        // Two completions are built, each with its own handle: success comes back through
        // onSuccessCallback and error through onErrorCallback. Mixing up the two would hand a
        // handle to the wrong entry.
        self->requestErasure(privacy_wrappers::bound(self, success, &Eraser::onSuccessCallback),
            privacy_wrappers::bound(self, error, &Eraser::onErrorCallback));
    }

    void _Mln_Eraser_GetErasureState(void* eraser, void* success, void* error)
    {
        auto* self = static_cast<Eraser*>(eraser);
        // Uses the same two hooks as _Mln_Eraser_RequestErasure, so the director calls the same
        // entry for both requests. The script can tell the answers apart only by the handle.
        self->getErasureState(privacy_wrappers::bound(self, success, &Eraser::onSuccessCallback),
            privacy_wrappers::bound(self, error, &Eraser::onErrorCallback));
    }

    void _Mln_Eraser_CancelErasure(void* eraser, void* success, void* error)
    {
        auto* self = static_cast<Eraser*>(eraser);
        // The success completion is built on CancelCallback, not on ErasureCallback, so a handle
        // made for the other two requests cannot stand in for this one. Errors still arrive
        // through the hook shared by all three requests.
        self->cancelErasure(privacy_wrappers::bound(self, success, &Eraser::onCancelSuccessCallback),
            privacy_wrappers::bound(self, error, &Eraser::onErrorCallback));
    }

    void _Mln_Eraser_director_connect(void* eraser, MlnPrivacyRecordEntry success, MlnPrivacyErrorEntry error,
        MlnPrivacyDoneEntry cancelSuccess)
    {
        // The error entry sits in the middle here, while the other directors with three entries
        // take it last. The script's declaration of this function has to follow that order,
        // because a C call passes arguments by position and nothing compares the types on both
        // sides.
        if (auto* director = dynamic_cast<SwigDirector_Eraser*>(static_cast<Eraser*>(eraser)))
            director->swig_connect_director(success, error, cancelSuccess);
    }

    void* _Mln_new_Summary(void* session)
    {
        if (!privacy_wrappers::sessionGiven(session))
            return nullptr;
        return static_cast<Summary*>(new SwigDirector_Summary(privacy_wrappers::session(session)));
    }

    void _Mln_delete_Summary(void* summary)
    {
        delete static_cast<Summary*>(summary);
    }

    void _Mln_Summary_RequestSummary(void* summary, void* success, void* error)
    {
        auto* self = static_cast<Summary*>(summary);
        // This service has one request and so one success entry; the handle is still what
        // separates two requests running at the same time.
        self->requestSummary(privacy_wrappers::bound(self, success, &Summary::onSuccessCallback),
            privacy_wrappers::bound(self, error, &Summary::onErrorCallback));
    }

    void _Mln_Summary_director_connect(void* summary, MlnPrivacyRecordEntry success, MlnPrivacyErrorEntry error)
    {
        if (auto* director = dynamic_cast<SwigDirector_Summary*>(static_cast<Summary*>(summary)))
            director->swig_connect_director(success, error);
    }

    void* _Mln_new_Summary_Response_0()
    {
        return new Summary::Response();
    }

    void* _Mln_new_Summary_Response_1(int state, long long requested, long long completed,
        long long estimatedCompletion, const char* id, const char* url, const char* details)
    {
        using privacy_wrappers::given;
        using privacy_wrappers::kNullString;
        // A response without a url or details has to be given an empty text, since null is
        // refused. The first null among id, url and details ends the call, and no response is
        // created.
        if (!given(id, kNullString) || !given(url, kNullString) || !given(details, kNullString))
            return nullptr;
        return new Summary::Response(static_cast<Summary::Response::SummaryState>(state), requested, completed,
            estimatedCompletion, id, url, details);
    }

    void* _Mln_new_Summary_Response_2(void* response)
    {
        if (!privacy_wrappers::given(response, privacy_wrappers::kNullResponse))
            return nullptr;
        return new Summary::Response(*privacy_wrappers::response(response));
    }

    void _Mln_delete_Summary_Response(void* response)
    {
        delete privacy_wrappers::response(response);
    }

    void _Mln_Summary_Response_State_set(void* response, int value)
    {
        if (response != nullptr)
            privacy_wrappers::response(response)->state = static_cast<Summary::Response::SummaryState>(value);
    }

    int _Mln_Summary_Response_State_get(void* response)
    {
        return static_cast<int>(privacy_wrappers::response(response)->state);
    }

// Makes the accessors of one long long field: the pair Requested, requested gives
// _Mln_Summary_Response_Requested_set and _Mln_Summary_Response_Requested_get. The setter tests
// the response itself, because setText handles only texts.
#define MLN_SUMMARY_RESPONSE_TIME(Field, member)                              \
    void _Mln_Summary_Response_##Field##_set(void* response, long long value) \
    {                                                                         \
        if (response != nullptr)                                              \
            privacy_wrappers::response(response)->member = value;             \
    }                                                                         \
    long long _Mln_Summary_Response_##Field##_get(void* response)             \
    {                                                                         \
        return privacy_wrappers::response(response)->member;                  \
    }
    MLN_SUMMARY_RESPONSE_TIME(Requested, requested)
    MLN_SUMMARY_RESPONSE_TIME(Completed, completed)
    MLN_SUMMARY_RESPONSE_TIME(EstimatedCompletion, estimatedCompletion)
#undef MLN_SUMMARY_RESPONSE_TIME

#define MLN_SUMMARY_RESPONSE_TEXT(Field, member)                                                              \
    void _Mln_Summary_Response_##Field##_set(void* response, const char* value)                               \
    {                                                                                                         \
        privacy_wrappers::setText(response ? &privacy_wrappers::response(response)->member : nullptr, value); \
    }                                                                                                         \
    char* _Mln_Summary_Response_##Field##_get(void* response)                                                 \
    {                                                                                                         \
        return toScriptString(privacy_wrappers::response(response)->member);                                  \
    }
    MLN_SUMMARY_RESPONSE_TEXT(Id, id)
    MLN_SUMMARY_RESPONSE_TEXT(Url, url)
    MLN_SUMMARY_RESPONSE_TEXT(Details, details)
#undef MLN_SUMMARY_RESPONSE_TEXT

    void* _Mln_new_ErasureDialog_0(void* session, const char* locale)
    {
        // The session is tested first, so a call with neither a session nor a locale reports the
        // session alone.
        if (!privacy_wrappers::sessionGiven(session) ||
            !privacy_wrappers::given(locale, privacy_wrappers::kNullString))
            return nullptr;
        return static_cast<ErasureDialog*>(new SwigDirector_ErasureDialog(privacy_wrappers::session(session), locale));
    }

    void* _Mln_new_ErasureDialog_1(void* session)
    {
        // Going through the form with a locale keeps the checks and the construction in one place.
        // The locale supplied here is not null, so only the session can still be refused.
        return _Mln_new_ErasureDialog_0(session, "");
    }

    void _Mln_delete_ErasureDialog(void* dialog)
    {
        delete static_cast<ErasureDialog*>(dialog);
    }

    void _Mln_ErasureDialog_Initialize(void* dialog, void* success, void* error)
    {
        auto* self = static_cast<ErasureDialog*>(dialog);
        // Both handles are bound to the dialog, which therefore has to live until one of the two
        // hooks has run.
        self->initialize(privacy_wrappers::bound(self, success, &ErasureDialog::onInitSuccessCallback),
            privacy_wrappers::bound(self, error, &ErasureDialog::onErrorCallback));
    }

    void _Mln_ErasureDialog_Show(void* dialog, void* dismissed)
    {
        auto* self = static_cast<ErasureDialog*>(dialog);
        // Showing takes a single completion: there is no error handle to pass on, so the dismissal
        // is the one event this call can announce to the script.
        self->show(privacy_wrappers::bound(self, dismissed, &ErasureDialog::onDialogDismissedCallback));
    }

    unsigned int _Mln_ErasureDialog_GetErasureCompleted(void* dialog)
    {
        // The size of a bool is not the same on both sides of every language boundary, so the
        // answer is returned as 1 or 0 in a full unsigned int.
        return static_cast<ErasureDialog*>(dialog)->getErasureCompleted() ? 1 : 0;
    }

    unsigned int _Mln_ErasureDialog_IsSupported()
    {
        // Calls a static function, so the script can ask before it has a session or a dialog.
        return ErasureDialog::isSupported() ? 1 : 0;
    }

    void _Mln_ErasureDialog_director_connect(void* dialog, MlnPrivacyDoneEntry initSuccess,
        MlnPrivacyDoneEntry dismissed, MlnPrivacyErrorEntry error)
    {
        if (auto* director = dynamic_cast<SwigDirector_ErasureDialog*>(static_cast<ErasureDialog*>(dialog)))
            director->swig_connect_director(initSuccess, dismissed, error);
    }

    void* _Mln_new_TosDialog_0(void* session, const char* locale)
    {
        if (!privacy_wrappers::sessionGiven(session) ||
            !privacy_wrappers::given(locale, privacy_wrappers::kNullString))
            return nullptr;
        return static_cast<TosDialog*>(new SwigDirector_TosDialog(privacy_wrappers::session(session), locale));
    }

    void* _Mln_new_TosDialog_1(void* session)
    {
        return _Mln_new_TosDialog_0(session, "");
    }

    void* _Mln_new_TosDialog_2(void* session, void* consent)
    {
        if (!privacy_wrappers::sessionGiven(session) ||
            !privacy_wrappers::given(consent, privacy_wrappers::kNullConsent))
            return nullptr;
        // Here a consent takes the place of the locale. It is passed by reference, which is why
        // null had to be refused above, and it must stay valid while the constructor runs. The
        // script still owns it and still has to delete it.
        return static_cast<TosDialog*>(new SwigDirector_TosDialog(privacy_wrappers::session(session),
            *static_cast<const Consents::Consent*>(consent)));
    }

    void _Mln_delete_TosDialog(void* dialog)
    {
        delete static_cast<TosDialog*>(dialog);
    }

    void _Mln_TosDialog_Initialize(void* dialog, void* success, void* error)
    {
        auto* self = static_cast<TosDialog*>(dialog);
        // The success hook carries a state besides the handle. bound takes such extra parameters
        // as Args, so the same helper fits hooks with and without them.
        self->initialize(privacy_wrappers::bound(self, success, &TosDialog::onInitSuccessCallback),
            privacy_wrappers::bound(self, error, &TosDialog::onErrorCallback));
    }

    void _Mln_TosDialog_Show(void* dialog, void* dismissed)
    {
        auto* self = static_cast<TosDialog*>(dialog);
        // Initialization and dismissal use the same callback type, so the compiler would accept
        // either hook; the one named here decides which entry is called in the end.
        self->show(privacy_wrappers::bound(self, dismissed, &TosDialog::onDialogDismissedCallback));
    }

    int _Mln_TosDialog_GetTosState(void* dialog)
    {
        // Reads the state at once, without a callback, and casts it to int in the same way as the
        // state hooks do.
        return static_cast<int>(static_cast<TosDialog*>(dialog)->getTosState());
    }

    char* _Mln_TosDialog_TosConsentIdentifier()
    {
        // Needs no dialog either. The text goes through toScriptString like those of the record
        // getters, so the script can treat all returned texts alike.
        return toScriptString(TosDialog::tosConsentIdentifier());
    }

    unsigned int _Mln_TosDialog_IsSupported()
    {
        return TosDialog::isSupported() ? 1 : 0;
    }

    void _Mln_TosDialog_director_connect(void* dialog, MlnPrivacyStateEntry initSuccess, MlnPrivacyStateEntry dismissed,
        MlnPrivacyErrorEntry error)
    {
        if (auto* director = dynamic_cast<SwigDirector_TosDialog*>(static_cast<TosDialog*>(dialog)))
            director->swig_connect_director(initSuccess, dismissed, error);
    }

    void _Mln_PrivacyWeb_Open_0(void* session, const char* locale)
    {
        // This form has neither a url nor params, so openable gets two null addresses and tests
        // only session and locale. Nothing is returned, so a refused call differs from a
        // successful one only by the report.
        if (privacy_wrappers::openable(session, locale, nullptr, nullptr))
            PrivacyWeb::open(privacy_wrappers::session(session), locale);
    }

    void _Mln_PrivacyWeb_Open_1(void* session, const char* locale, void* params)
    {
        if (privacy_wrappers::openable(session, locale, nullptr, &params))
            PrivacyWeb::open(privacy_wrappers::session(session), locale, privacy_wrappers::params(params));
    }

    void _Mln_PrivacyWeb_OpenCustom_0(void* session, const char* locale, const char* url)
    {
        // &url is the address of this function's own argument and is valid for the length of the
        // call, which is as long as openable needs it.
        if (privacy_wrappers::openable(session, locale, &url, nullptr))
            PrivacyWeb::openCustom(privacy_wrappers::session(session), locale, url);
    }

    void _Mln_PrivacyWeb_OpenCustom_1(void* session, const char* locale, const char* url, void* params)
    {
        // The checks run in the order session, locale, url, params, and all of them have passed
        // before session and params dereference their addresses, as those two do no checks of
        // their own.
        if (privacy_wrappers::openable(session, locale, &url, &params))
            PrivacyWeb::openCustom(privacy_wrappers::session(session), locale, url, privacy_wrappers::params(params));
    }

    void* _Mln_new_PrivacyWeb()
    {
        // The open exports call static functions and take no instance, so this object plays no
        // part in them; it only has to be released with _Mln_delete_PrivacyWeb.
        return new PrivacyWeb();
    }

    void _Mln_delete_PrivacyWeb(void* web)
    {
        delete static_cast<PrivacyWeb*>(web);
    }

// The hook exports of each service: the first form dispatches virtually, so a director answers
// the script; the SwigExplicit form calls the base's own hook.
#define MLN_PRIVACY_DONE_HOOK(Export, Self, hook, Slot)                         \
    void Export(void* self, void* handle)                                       \
    {                                                                           \
        static_cast<Self*>(self)->hook(static_cast<Self::Slot*>(handle));       \
    }                                                                           \
    void Export##SwigExplicit##Self(void* self, void* handle)                   \
    {                                                                           \
        static_cast<Self*>(self)->Self::hook(static_cast<Self::Slot*>(handle)); \
    }
// The state arrives as int and is cast to Self::TosState, so Self must offer TosState and
// StateCallback. The second name is pasted together: _Mln_TosDialog_OnInitSuccessCallback with
// TosDialog gives _Mln_TosDialog_OnInitSuccessCallbackSwigExplicitTosDialog.
#define MLN_PRIVACY_STATE_HOOK(Export, Self, hook)                                                                     \
    void Export(void* self, void* handle, int state)                                                                   \
    {                                                                                                                  \
        static_cast<Self*>(self)->hook(static_cast<Self::StateCallback*>(handle), static_cast<Self::TosState>(state)); \
    }                                                                                                                  \
    void Export##SwigExplicit##Self(void* self, void* handle, int state)                                               \
    {                                                                                                                  \
        static_cast<Self*>(self)->Self::hook(static_cast<Self::StateCallback*>(handle),                                \
            static_cast<Self::TosState>(state));                                                                       \
    }
// The hook's name is fixed to onSuccessCallback, so this fits only services whose record hook is
// called that. Slot and Record are looked up inside Self: Eraser with ErasureCallback and Erasure
// means Eraser::ErasureCallback and Eraser::Erasure. For a null record nullText is reported and
// the hook is not called, because it takes the record by reference.
#define MLN_PRIVACY_RECORD_HOOK(Export, Self, Slot, Record, nullText)                           \
    void Export(void* self, void* handle, void* record)                                         \
    {                                                                                           \
        if (privacy_wrappers::given(record, nullText))                                          \
            static_cast<Self*>(self)->onSuccessCallback(static_cast<Self::Slot*>(handle),       \
                *static_cast<const Self::Record*>(record));                                     \
    }                                                                                           \
    void Export##SwigExplicit##Self(void* self, void* handle, void* record)                     \
    {                                                                                           \
        if (privacy_wrappers::given(record, nullText))                                          \
            static_cast<Self*>(self)->Self::onSuccessCallback(static_cast<Self::Slot*>(handle), \
                *static_cast<const Self::Record*>(record));                                     \
    }
// Both forms test the message before they build a std::string from it. ErrorCallback and ErrorCode
// are looked up through Self, so each service may bring its own error type.
#define MLN_PRIVACY_ERROR_HOOK(Export, Self)                                                           \
    void Export(void* self, void* handle, int code, const char* message)                               \
    {                                                                                                  \
        if (privacy_wrappers::given(message, privacy_wrappers::kNullString))                           \
            static_cast<Self*>(self)->onErrorCallback(static_cast<Self::ErrorCallback*>(handle),       \
                static_cast<Self::ErrorCode>(code), std::string(message));                             \
    }                                                                                                  \
    void Export##SwigExplicit##Self(void* self, void* handle, int code, const char* message)           \
    {                                                                                                  \
        if (privacy_wrappers::given(message, privacy_wrappers::kNullString))                           \
            static_cast<Self*>(self)->Self::onErrorCallback(static_cast<Self::ErrorCallback*>(handle), \
                static_cast<Self::ErrorCode>(code), std::string(message));                             \
    }

    // The first argument of each line becomes an exported name and so part of the interface with
    // the script: changing it still compiles here, but the script no longer finds the function.
    // The lines must stay inside the C linkage block, or the names would be mangled.
    MLN_PRIVACY_RECORD_HOOK(_Mln_Eraser_OnSuccessCallback, Eraser, ErasureCallback, Erasure, privacy_wrappers::kNullErasure)
    MLN_PRIVACY_ERROR_HOOK(_Mln_Eraser_OnErrorCallback, Eraser)
    MLN_PRIVACY_DONE_HOOK(_Mln_Eraser_OnCancelSuccessCallback, Eraser, onCancelSuccessCallback, CancelCallback)
    MLN_PRIVACY_RECORD_HOOK(_Mln_Summary_OnSuccessCallback, Summary, SuccessCallback, Response, privacy_wrappers::kNullResponse)
    MLN_PRIVACY_ERROR_HOOK(_Mln_Summary_OnErrorCallback, Summary)
    MLN_PRIVACY_DONE_HOOK(_Mln_ErasureDialog_OnInitSuccessCallback, ErasureDialog, onInitSuccessCallback, Callback)
    MLN_PRIVACY_DONE_HOOK(_Mln_ErasureDialog_OnDialogDismissedCallback, ErasureDialog, onDialogDismissedCallback, Callback)
    MLN_PRIVACY_ERROR_HOOK(_Mln_ErasureDialog_OnErrorCallback, ErasureDialog)
    MLN_PRIVACY_STATE_HOOK(_Mln_TosDialog_OnInitSuccessCallback, TosDialog, onInitSuccessCallback)
    MLN_PRIVACY_STATE_HOOK(_Mln_TosDialog_OnDialogDismissedCallback, TosDialog, onDialogDismissedCallback)
    MLN_PRIVACY_ERROR_HOOK(_Mln_TosDialog_OnErrorCallback, TosDialog)
#undef MLN_PRIVACY_DONE_HOOK
#undef MLN_PRIVACY_STATE_HOOK
#undef MLN_PRIVACY_RECORD_HOOK
#undef MLN_PRIVACY_ERROR_HOOK
}
