/*
 * Declares the flat C surface through which a script drives the privacy services. Services and
 * records cross as untyped addresses: a script makes a service from a session, connects its entry
 * points, sends requests with a success and an error handle, and is answered through a connected
 * entry that receives the matching handle. What a new function returns goes back to the delete
 * function of the same type, since a void pointer lets the compiler check nothing. Connect before
 * the first request, because an answer that finds no connected entry is dropped.
 */
#pragma once

// Script entry points of the consent, erasure, summary and legal-dialog services, each given the
// callback handle first; records pass by address, valid during the call.
extern "C"
{
    // Serves answers that carry nothing but their arrival, such as a stored consent answer or a
    // cancelled erasure, so the handle is all that tells the script which request was meant.
    typedef void (*MlnPrivacyDoneEntry)(void* handle);
    // What the record address points to depends on the hook: a vector of consents for the consents
    // service, an erasure for the eraser, a response for the summary. A receiver that needs the
    // data later must copy it before it returns.
    typedef void (*MlnPrivacyRecordEntry)(void* handle, void* record);
    // Bound by the terms dialog, for both its initialized and its dismissed hook; the state is a
    // TosState value passed as a plain int.
    typedef void (*MlnPrivacyStateEntry)(void* handle, int state);
    // The message is not const because the receiver takes it over and has to release it in the way
    // the registered string callback allocated it.
    typedef void (*MlnPrivacyErrorEntry)(void* handle, int code, char* message);
}

// Sessions are addresses of heap shared pointers; a null one, then a null text, reports and makes
// nothing. Success handles come before error handles.
extern "C"
{
    // The service made here is a director over the SDK class and shares ownership of the session
    // until it is deleted, so the caller may drop its own shared pointer meanwhile.
    void* _Mln_new_Consents(void* session);
    void _Mln_delete_Consents(void* consents);
    // A null locale is reported as a null string and no request is made, so neither handle is
    // answered.
    void _Mln_Consents_GetConsents(void* consents, const char* locale, void* success, void* error);
    // Both texts are checked in argument order, and with two nulls just the first is reported. The
    // answer is not range checked: a number outside the known answers, such as 7, is still sent,
    // as UNKNOWN.
    void _Mln_Consents_UpdateAnswer(void* consents, const char* consentId, const char* version, int answer,
        void* success, void* error);
    // Each connect replaces all three entries at once, so passing null for one silences that
    // answer even if it was connected before. A null service, or one that is not a director, is
    // left alone without a report.
    void _Mln_Consents_director_connect(void* consents, MlnPrivacyDoneEntry updateAnswerSuccess,
        MlnPrivacyRecordEntry getConsentsSuccess, MlnPrivacyErrorEntry error);
    // The hooks reached by the service's answers: through the director, or the base's own.
    void _Mln_Consents_OnUpdateAnswerSuccessCallback(void* consents, void* handle);
    // The explicit form skips virtual dispatch, which lets a script override call the base
    // behaviour without being called back into itself.
    void _Mln_Consents_OnUpdateAnswerSuccessCallbackSwigExplicitConsents(void* consents, void* handle);
    // The items are the address of a std::vector of consents; an empty vector is a valid answer, a
    // null address is not.
    void _Mln_Consents_OnGetConsentsSuccessCallback(void* consents, void* handle, void* items);
    void _Mln_Consents_OnGetConsentsSuccessCallbackSwigExplicitConsents(void* consents, void* handle, void* items);
    void _Mln_Consents_OnErrorCallback(void* consents, void* handle, int code, const char* message);
    void _Mln_Consents_OnErrorCallbackSwigExplicitConsents(void* consents, void* handle, int code, const char* message);

    // The consent and section records; setters ignore a null record, getters do not check it, and
    // the container getters give the record's own container, valid while it lives.
    void* _Mln_new_Consents_Consent_0(const char* id, const char* version, int answer, void* sections,
        void* properties, void* grants, long long modified);
    // The copy owns its own texts and containers, so changing it leaves the source record as it
    // was; a null source is reported and gives null.
    void* _Mln_new_Consents_Consent_1(void* consent);
    void _Mln_delete_Consents_Consent(void* consent);
    // A null text is reported and the former value stays.
    void _Mln_Consents_Consent_Id_set(void* consent, const char* value);
    // Text getters hand out a new copy made through the registered string callback, and the caller
    // must release it.
    char* _Mln_Consents_Consent_Id_get(void* consent);
    void _Mln_Consents_Consent_Version_set(void* consent, const char* value);
    char* _Mln_Consents_Consent_Version_get(void* consent);
    void _Mln_Consents_Consent_Answer_set(void* consent, int value);
    int _Mln_Consents_Consent_Answer_get(void* consent);
    // The given vector is copied in. Passing the record's own vector back is allowed and changes
    // nothing, and a null one is ignored without a report.
    void _Mln_Consents_Consent_Sections_set(void* consent, void* sections);
    void* _Mln_Consents_Consent_Sections_get(void* consent);
    void _Mln_Consents_Consent_Properties_set(void* consent, void* properties);
    void* _Mln_Consents_Consent_Properties_get(void* consent);
    void _Mln_Consents_Consent_Grants_set(void* consent, void* grants);
    void* _Mln_Consents_Consent_Grants_get(void* consent);
    // The value is 64 bits wide, so the script side must declare a 64-bit integer here and not a
    // platform long.
    void _Mln_Consents_Consent_Modified_set(void* consent, long long value);
    long long _Mln_Consents_Consent_Modified_get(void* consent);

    // The four texts are checked in order and the first null one stops the call with a null
    // result; an empty text is accepted as a value.
    void* _Mln_new_Consents_Section_0(const char* id, const char* text, const char* locale, const char* url);
    void* _Mln_new_Consents_Section_1(void* section);
    void _Mln_delete_Consents_Section(void* section);
    void _Mln_Consents_Section_Id_set(void* section, const char* value);
    char* _Mln_Consents_Section_Id_get(void* section);
    void _Mln_Consents_Section_Text_set(void* section, const char* value);
    char* _Mln_Consents_Section_Text_get(void* section);
    void _Mln_Consents_Section_Locale_set(void* section, const char* value);
    char* _Mln_Consents_Section_Locale_get(void* section);
    void _Mln_Consents_Section_Url_set(void* section, const char* value);
    char* _Mln_Consents_Section_Url_get(void* section);

    // The erasure record; setters ignore a null record, getters do not check it.
    void* _Mln_new_Eraser_Erasure_0();
    // The last three arguments share one type, so swapping two of them compiles and quietly fills
    // the wrong fields; keep the order created, last modified, scheduled.
    void* _Mln_new_Eraser_Erasure_1(int state, long long created, long long lastModified, long long scheduledErasure);
    void* _Mln_new_Eraser_Erasure_2(void* erasure);
    // A null record is accepted and nothing is reported, unlike the copying constructor, which
    // reports null.
    void _Mln_delete_Eraser_Erasure(void* erasure);
    void _Mln_Eraser_Erasure_State_set(void* erasure, int state);
    int _Mln_Eraser_Erasure_State_get(void* erasure);
    void _Mln_Eraser_Erasure_Created_set(void* erasure, long long value);
    long long _Mln_Eraser_Erasure_Created_get(void* erasure);
    void _Mln_Eraser_Erasure_LastModified_set(void* erasure, long long value);
    long long _Mln_Eraser_Erasure_LastModified_get(void* erasure);
    void _Mln_Eraser_Erasure_ScheduledErasure_set(void* erasure, long long value);
    long long _Mln_Eraser_Erasure_ScheduledErasure_get(void* erasure);

    // A shared pointer that exists but holds no session is refused in the same way as a null
    // address.
    void* _Mln_new_Eraser(void* session);
    void _Mln_delete_Eraser(void* eraser);
    // The eraser has one record hook and one error hook, so a script with several requests under
    // way tells them apart by the handles it passed.
    void _Mln_Eraser_RequestErasure(void* eraser, void* success, void* error);
    void _Mln_Eraser_GetErasureState(void* eraser, void* success, void* error);
    void _Mln_Eraser_CancelErasure(void* eraser, void* success, void* error);
    // The cancel entry comes last here, after the error entry, while the consents service takes
    // its error entry last; a binding copied from one to the other must reorder its arguments.
    void _Mln_Eraser_director_connect(void* eraser, MlnPrivacyRecordEntry success, MlnPrivacyErrorEntry error,
        MlnPrivacyDoneEntry cancelSuccess);

    void* _Mln_new_Summary(void* session);
    void _Mln_delete_Summary(void* summary);
    void _Mln_Summary_RequestSummary(void* summary, void* success, void* error);
    void _Mln_Summary_director_connect(void* summary, MlnPrivacyRecordEntry success, MlnPrivacyErrorEntry error);

    // The summary's answer record; setters ignore a null record, getters do not check it.
    void* _Mln_new_Summary_Response_0();
    // The texts come after the numbers and are checked as id, url, details; the first null one is
    // reported and no record is made.
    void* _Mln_new_Summary_Response_1(int state, long long requested, long long completed,
        long long estimatedCompletion, const char* id, const char* url, const char* details);
    void* _Mln_new_Summary_Response_2(void* response);
    void _Mln_delete_Summary_Response(void* response);
    void _Mln_Summary_Response_State_set(void* response, int value);
    int _Mln_Summary_Response_State_get(void* response);
    void _Mln_Summary_Response_Requested_set(void* response, long long value);
    long long _Mln_Summary_Response_Requested_get(void* response);
    void _Mln_Summary_Response_Completed_set(void* response, long long value);
    long long _Mln_Summary_Response_Completed_get(void* response);
    void _Mln_Summary_Response_EstimatedCompletion_set(void* response, long long value);
    long long _Mln_Summary_Response_EstimatedCompletion_get(void* response);
    void _Mln_Summary_Response_Id_set(void* response, const char* value);
    char* _Mln_Summary_Response_Id_get(void* response);
    void _Mln_Summary_Response_Url_set(void* response, const char* value);
    char* _Mln_Summary_Response_Url_get(void* response);
    void _Mln_Summary_Response_Details_set(void* response, const char* value);
    char* _Mln_Summary_Response_Details_get(void* response);

    // The session is checked before the locale, so two nulls report the session.
    void* _Mln_new_ErasureDialog_0(void* session, const char* locale);
    void* _Mln_new_ErasureDialog_1(void* session);
    void _Mln_delete_ErasureDialog(void* dialog);
    void _Mln_ErasureDialog_Initialize(void* dialog, void* success, void* error);
    void _Mln_ErasureDialog_Show(void* dialog, void* dismissed);
    // Yes and no cross as 1 and 0 in an unsigned int, a width both sides agree on, whereas the
    // size of a C++ bool is left to the implementation.
    unsigned int _Mln_ErasureDialog_GetErasureCompleted(void* dialog);
    unsigned int _Mln_ErasureDialog_IsSupported();
    void _Mln_ErasureDialog_director_connect(void* dialog, MlnPrivacyDoneEntry initSuccess,
        MlnPrivacyDoneEntry dismissed, MlnPrivacyErrorEntry error);

    void* _Mln_new_TosDialog_0(void* session, const char* locale);
    void* _Mln_new_TosDialog_1(void* session);
    // Takes a consent record instead of a locale; a null consent is reported after the session has
    // passed its check.
    void* _Mln_new_TosDialog_2(void* session, void* consent);
    void _Mln_delete_TosDialog(void* dialog);
    void _Mln_TosDialog_Initialize(void* dialog, void* success, void* error);
    // Takes one handle, for the dismissed hook. Showing a dialog that was never initialized is
    // answered there at once with NOT_LOADED.
    void _Mln_TosDialog_Show(void* dialog, void* dismissed);
    int _Mln_TosDialog_GetTosState(void* dialog);
    // Needs no dialog. The text is a copy that the caller releases, like those of the record
    // getters.
    char* _Mln_TosDialog_TosConsentIdentifier();
    unsigned int _Mln_TosDialog_IsSupported();
    // The first two entries have the same type, so exchanging them is not caught by the compiler.
    void _Mln_TosDialog_director_connect(void* dialog, MlnPrivacyStateEntry initSuccess,
        MlnPrivacyStateEntry dismissed, MlnPrivacyErrorEntry error);

    // The hooks the services' answers reach, for each service: through the director, or the
    // base's own (which does nothing). A null record or message is reported and reaches neither.
    void _Mln_Eraser_OnSuccessCallback(void* eraser, void* handle, void* erasure);
    void _Mln_Eraser_OnSuccessCallbackSwigExplicitEraser(void* eraser, void* handle, void* erasure);
    void _Mln_Eraser_OnErrorCallback(void* eraser, void* handle, int code, const char* message);
    void _Mln_Eraser_OnErrorCallbackSwigExplicitEraser(void* eraser, void* handle, int code, const char* message);
    void _Mln_Eraser_OnCancelSuccessCallback(void* eraser, void* handle);
    void _Mln_Eraser_OnCancelSuccessCallbackSwigExplicitEraser(void* eraser, void* handle);
    void _Mln_Summary_OnSuccessCallback(void* summary, void* handle, void* response);
    void _Mln_Summary_OnSuccessCallbackSwigExplicitSummary(void* summary, void* handle, void* response);
    void _Mln_Summary_OnErrorCallback(void* summary, void* handle, int code, const char* message);
    void _Mln_Summary_OnErrorCallbackSwigExplicitSummary(void* summary, void* handle, int code, const char* message);
    void _Mln_ErasureDialog_OnInitSuccessCallback(void* dialog, void* handle);
    void _Mln_ErasureDialog_OnInitSuccessCallbackSwigExplicitErasureDialog(void* dialog, void* handle);
    void _Mln_ErasureDialog_OnDialogDismissedCallback(void* dialog, void* handle);
    void _Mln_ErasureDialog_OnDialogDismissedCallbackSwigExplicitErasureDialog(void* dialog, void* handle);
    void _Mln_ErasureDialog_OnErrorCallback(void* dialog, void* handle, int code, const char* message);
    void _Mln_ErasureDialog_OnErrorCallbackSwigExplicitErasureDialog(void* dialog, void* handle, int code,
        const char* message);
    void _Mln_TosDialog_OnInitSuccessCallback(void* dialog, void* handle, int state);
    void _Mln_TosDialog_OnInitSuccessCallbackSwigExplicitTosDialog(void* dialog, void* handle, int state);
    void _Mln_TosDialog_OnDialogDismissedCallback(void* dialog, void* handle, int state);
    void _Mln_TosDialog_OnDialogDismissedCallbackSwigExplicitTosDialog(void* dialog, void* handle, int state);
    void _Mln_TosDialog_OnErrorCallback(void* dialog, void* handle, int code, const char* message);
    void _Mln_TosDialog_OnErrorCallbackSwigExplicitTosDialog(void* dialog, void* handle, int code, const char* message);

    // The privacy page of the session's player; the maps are extra query parameters.
    void _Mln_PrivacyWeb_Open_0(void* session, const char* locale);
    // The parameters are a map from string to string, checked after the session and the locale;
    // null is reported, so a caller with none uses the shorter form.
    void _Mln_PrivacyWeb_Open_1(void* session, const char* locale, void* params);
    void _Mln_PrivacyWeb_OpenCustom_0(void* session, const char* locale, const char* url);
    void _Mln_PrivacyWeb_OpenCustom_1(void* session, const char* locale, const char* url, void* params);
    // The open functions take a session and not this object, so it holds no part in opening the
    // page.
    void* _Mln_new_PrivacyWeb();
    void _Mln_delete_PrivacyWeb(void* web);
}
