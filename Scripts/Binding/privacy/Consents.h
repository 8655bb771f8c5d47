#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkProxy.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class IdentitySessionBase;
}

// The player's consents as scripts hold them: read in a locale, and the answer to one recorded.
// Each request answers once, inside Application::Update, through one of its two callbacks.
// Callers hand only native callbacks.
namespace MlnBinding
{
class Session;

class Consents : public MlnSdkDirectorProxy<Consents, &MlnSdkPInvoke::Mln_delete_Consents>
{
public:
    static constexpr const char* kProxyName = "Consents";
    enum Answer : std::int32_t
    {
        NotAnswered = 0,
        Obsolete = 1,
        Yes = 2,
        No = 3,
    };
    // A code outside these arrives unchanged.
    enum ErrorCode : std::int32_t
    {
        NoResponse = 0,
        BadRequest = 1,
        OtherFailure = 2,
    };

    // One text of a consent. A record handed out by a list's indexer views the list's element;
    // the copies the getters and the answers give own theirs.
    class Section : public MlnSdkProxy<Section, &MlnSdkPInvoke::Mln_delete_Consents_Section, &MlnSdkPInvoke::Mln_new_Consents_Section_1>
    {
    public:
        static constexpr const char* kProxyName = "Section";
        // A null text is the native side's null-argument error, in the constructor as in the setters
        // (which then keep the field's value).
        Section(MlnSdkText id, MlnSdkText text, MlnSdkText locale, MlnSdkText url);
        Section(void* nativePtr, bool ownsNative);

        // The getters refuse a released record; the setters of one change nothing.
        std::string GetId() const;
        void SetId(MlnSdkText value);
        std::string GetText() const;
        void SetText(MlnSdkText value);
        std::string GetLocale() const;
        void SetLocale(MlnSdkText value);
        std::string GetUrl() const;
        void SetUrl(MlnSdkText value);
    };

    class Consent : public MlnSdkProxy<Consent, &MlnSdkPInvoke::Mln_delete_Consents_Consent, &MlnSdkPInvoke::Mln_new_Consents_Consent_1>
    {
    public:
        static constexpr const char* kProxyName = "Consent";
        // The containers are copied into native ones, in argument order, before the record is made.
        Consent(MlnSdkText id, MlnSdkText version, Answer answer, const std::vector<Section>& sections,
            const std::map<std::string, std::string>& properties, const std::vector<std::string>& grants,
            std::int64_t modified);
        Consent(void* nativePtr, bool ownsNative);

        std::string GetId() const;
        void SetId(MlnSdkText value);
        std::string GetVersion() const;
        void SetVersion(MlnSdkText value);
        Answer GetAnswer() const;
        void SetAnswer(Answer value);
        // Owned copies of the record's sections: each read is a list of its own.
        std::vector<Section> GetSections() const;
        void SetSections(const std::vector<Section>& value);
        std::map<std::string, std::string> GetProperties() const;
        void SetProperties(const std::map<std::string, std::string>& value);
        std::vector<std::string> GetGrants() const;
        void SetGrants(const std::vector<std::string>& value);
        // Seconds.
        std::int64_t GetModified() const;
        void SetModified(std::int64_t value);
    };

    // The list is the answer's own: its consents own their records and outlive the call.
    using GetConsentsSuccessCallback = std::function<void(std::vector<Consent> consents)>;
    using UpdateAnswerSuccessCallback = std::function<void()>;
    using ErrorCallback = std::function<void(ErrorCode code, const std::string& message)>;

    // A disposed session raises the null-reference error, one whose holder was released the
    // native side's null-argument error.
    explicit Consents(const Session& session);
    // A null session raises the null-reference error before anything is made.
    explicit Consents(const std::shared_ptr<mln::IdentitySessionBase>& session);
    // Adopts a native service and connects its director.
    Consents(void* nativePtr, bool ownsNative);

    // An empty locale is the device's. Both requests refuse a null callback with the argument
    // error before anything is registered; one their export refused frees its handle again.
    void GetConsents(MlnSdkText locale, const GetConsentsSuccessCallback& onSuccess, const ErrorCallback& onError);
    void UpdateAnswer(MlnSdkText consentId, MlnSdkText version, Answer answer,
        const UpdateAnswerSuccessCallback& onSuccess, const ErrorCallback& onError);

    // What the answers run: a report still pending on this thread goes first (not for the
    // update's success), and a missing callback raises the null-argument error.
    static void OnUpdateAnswerSuccessCallback(const UpdateAnswerSuccessCallback& callback);
    static void OnGetConsentsSuccessCallback(const GetConsentsSuccessCallback& callback, std::vector<Consent> consents);
    static void OnErrorCallback(const ErrorCallback& callback, ErrorCode code, const std::string& message);

private:
    void ConnectDirector();
    void Refused(std::uintptr_t handle);
    std::uintptr_t RegisterRequest(GetConsentsSuccessCallback onConsents, UpdateAnswerSuccessCallback onUpdated,
        ErrorCallback onError);

    static void DirectorOnUpdateAnswerSuccessCallback(void* handle);
    static void DirectorOnGetConsentsSuccessCallback(void* handle, void* consents);
    static void DirectorOnErrorCallback(void* handle, int code, char* message);
};
}
