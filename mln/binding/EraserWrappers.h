#pragma once

#include "mln/erasure/Eraser.h"

// Script entry points of the eraser's answers, each given the callback handle first; the record
// passes by address, valid during the call.
extern "C"
{
    typedef void (*MlnErasureSuccessEntry)(void* handle, void* erasure);
    typedef void (*MlnErasureErrorEntry)(void* handle, int code, const char* message);
    typedef void (*MlnErasureCancelEntry)(void* handle);
}

class SwigDirector_Eraser : public mln::Eraser
{
public:
    explicit SwigDirector_Eraser(std::shared_ptr<mln::IdentitySessionBase> session);

    void swig_connect_director(MlnErasureSuccessEntry success, MlnErasureErrorEntry error, MlnErasureCancelEntry cancelled);

    void onSuccessCallback(ErasureCallback* callback, const Erasure& erasure) override;
    void onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message) override;
    void onCancelSuccessCallback(CancelCallback* callback) override;

private:
    MlnErasureSuccessEntry m_Success = nullptr;
    MlnErasureErrorEntry m_Error = nullptr;
    MlnErasureCancelEntry m_Cancelled = nullptr;
};

extern "C"
{
    void* _Mln_new_Eraser_Erasure_0();
    void* _Mln_new_Eraser_Erasure_1(int state, long long created, long long lastModified, long long scheduledErasure);
    void* _Mln_new_Eraser_Erasure_2(void* other);
    void _Mln_delete_Eraser_Erasure(void* erasure);
    // The setters ignore a null record.
    void _Mln_Eraser_Erasure_State_set(void* erasure, int state);
    int _Mln_Eraser_Erasure_State_get(void* erasure);
    void _Mln_Eraser_Erasure_Created_set(void* erasure, long long value);
    long long _Mln_Eraser_Erasure_Created_get(void* erasure);
    void _Mln_Eraser_Erasure_LastModified_set(void* erasure, long long value);
    long long _Mln_Eraser_Erasure_LastModified_get(void* erasure);
    void _Mln_Eraser_Erasure_ScheduledErasure_set(void* erasure, long long value);
    long long _Mln_Eraser_Erasure_ScheduledErasure_get(void* erasure);

    // The address of a shared reference to the session; the director keeps its own.
    void* _Mln_new_Eraser(void* session);
    void _Mln_delete_Eraser(void* eraser);
    // Each request answers once: its success kind or the error, carrying that handle back.
    void _Mln_Eraser_RequestErasure(void* eraser, void* onSuccess, void* onError);
    void _Mln_Eraser_GetErasureState(void* eraser, void* onSuccess, void* onError);
    void _Mln_Eraser_CancelErasure(void* eraser, void* onSuccess, void* onError);
    void _Mln_Eraser_director_connect(void* eraser, MlnErasureSuccessEntry success, MlnErasureErrorEntry error,
        MlnErasureCancelEntry cancelled);
}
