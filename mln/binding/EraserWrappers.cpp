#include "mln/binding/EraserWrappers.h"

#include "mln/binding/BindingRuntime.h"

using mln::Eraser;
using Erasure = mln::Eraser::Erasure;

namespace eraser_wrappers
{
const char* const kNullErasure = "mln::Eraser::Erasure const & type is null";
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";

Erasure* record(void* erasure)
{
    return static_cast<Erasure*>(erasure);
}

Eraser* service(void* eraser)
{
    return static_cast<Eraser*>(eraser);
}

template<typename Set>
void setIfPresent(void* erasure, Set&& set)
{
    if (erasure != nullptr)
        set(*record(erasure));
}

Eraser::ErasureCallback recordAnswer(Eraser* self, void* handle)
{
    auto* slot = static_cast<Eraser::ErasureCallback*>(handle);
    return [self, slot](const Erasure& erasure) { self->onSuccessCallback(slot, erasure); };
}

Eraser::ErrorCallback errorAnswer(Eraser* self, void* handle)
{
    auto* slot = static_cast<Eraser::ErrorCallback*>(handle);
    return [self, slot](Eraser::ErrorCode code, const std::string& message) { self->onErrorCallback(slot, code, message); };
}
}

SwigDirector_Eraser::SwigDirector_Eraser(std::shared_ptr<mln::IdentitySessionBase> session)
    : mln::Eraser(std::move(session))
{
}

void SwigDirector_Eraser::swig_connect_director(MlnErasureSuccessEntry success, MlnErasureErrorEntry error,
    MlnErasureCancelEntry cancelled)
{
    m_Success = success;
    m_Error = error;
    m_Cancelled = cancelled;
}

void SwigDirector_Eraser::onSuccessCallback(ErasureCallback* callback, const Erasure& erasure)
{
    if (m_Success)
        m_Success(callback, const_cast<Erasure*>(&erasure));
}

void SwigDirector_Eraser::onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message)
{
    if (m_Error)
        m_Error(callback, static_cast<int>(code), message.c_str());
}

void SwigDirector_Eraser::onCancelSuccessCallback(CancelCallback* callback)
{
    if (m_Cancelled)
        m_Cancelled(callback);
}

extern "C"
{
    void* _Mln_new_Eraser_Erasure_0()
    {
        return new Erasure();
    }

    void* _Mln_new_Eraser_Erasure_1(int state, long long created, long long lastModified, long long scheduledErasure)
    {
        return new Erasure(static_cast<Erasure::ErasureState>(state), created, lastModified, scheduledErasure);
    }

    void* _Mln_new_Eraser_Erasure_2(void* other)
    {
        if (other == nullptr)
        {
            mln::binding::ReportArgumentNull(eraser_wrappers::kNullErasure);
            return nullptr;
        }
        return new Erasure(*eraser_wrappers::record(other));
    }

    void _Mln_delete_Eraser_Erasure(void* erasure)
    {
        delete eraser_wrappers::record(erasure);
    }

    void _Mln_Eraser_Erasure_State_set(void* erasure, int state)
    {
        eraser_wrappers::setIfPresent(erasure, [state](Erasure& r) { r.state = static_cast<Erasure::ErasureState>(state); });
    }

    int _Mln_Eraser_Erasure_State_get(void* erasure)
    {
        return static_cast<int>(eraser_wrappers::record(erasure)->state);
    }

    void _Mln_Eraser_Erasure_Created_set(void* erasure, long long value)
    {
        eraser_wrappers::setIfPresent(erasure, [value](Erasure& r) { r.created = value; });
    }

    long long _Mln_Eraser_Erasure_Created_get(void* erasure)
    {
        return eraser_wrappers::record(erasure)->created;
    }

    void _Mln_Eraser_Erasure_LastModified_set(void* erasure, long long value)
    {
        eraser_wrappers::setIfPresent(erasure, [value](Erasure& r) { r.lastModified = value; });
    }

    long long _Mln_Eraser_Erasure_LastModified_get(void* erasure)
    {
        return eraser_wrappers::record(erasure)->lastModified;
    }

    void _Mln_Eraser_Erasure_ScheduledErasure_set(void* erasure, long long value)
    {
        eraser_wrappers::setIfPresent(erasure, [value](Erasure& r) { r.scheduledErasure = value; });
    }

    long long _Mln_Eraser_Erasure_ScheduledErasure_get(void* erasure)
    {
        return eraser_wrappers::record(erasure)->scheduledErasure;
    }

    void* _Mln_new_Eraser(void* session)
    {
        // An empty shared reference would be dereferenced by the service's first request.
        auto* holder = static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session);
        if (holder == nullptr || *holder == nullptr)
        {
            mln::binding::ReportArgumentNull(eraser_wrappers::kNullSession);
            return nullptr;
        }
        return static_cast<Eraser*>(new SwigDirector_Eraser(*holder));
    }

    void _Mln_delete_Eraser(void* eraser)
    {
        delete eraser_wrappers::service(eraser);
    }

    void _Mln_Eraser_RequestErasure(void* eraser, void* onSuccess, void* onError)
    {
        Eraser* self = eraser_wrappers::service(eraser);
        self->requestErasure(eraser_wrappers::recordAnswer(self, onSuccess), eraser_wrappers::errorAnswer(self, onError));
    }

    void _Mln_Eraser_GetErasureState(void* eraser, void* onSuccess, void* onError)
    {
        Eraser* self = eraser_wrappers::service(eraser);
        self->getErasureState(eraser_wrappers::recordAnswer(self, onSuccess), eraser_wrappers::errorAnswer(self, onError));
    }

    void _Mln_Eraser_CancelErasure(void* eraser, void* onSuccess, void* onError)
    {
        Eraser* self = eraser_wrappers::service(eraser);
        auto* slot = static_cast<Eraser::CancelCallback*>(onSuccess);
        self->cancelErasure([self, slot] { self->onCancelSuccessCallback(slot); }, eraser_wrappers::errorAnswer(self, onError));
    }

    void _Mln_Eraser_director_connect(void* eraser, MlnErasureSuccessEntry success, MlnErasureErrorEntry error,
        MlnErasureCancelEntry cancelled)
    {
        static_cast<SwigDirector_Eraser*>(eraser_wrappers::service(eraser))->swig_connect_director(success, error, cancelled);
    }
}
