#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Mesh/MeshCompression.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/CurveTransfers.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class NuboScript;
struct RuntimeTypeInfo;

// A class reference as clips store it: the persistent class ID, -1 for none. An ID that no
// registered class has is kept as read and written back unchanged.
struct ClipClassReference
{
    int32_t classID = -1;
    const RuntimeTypeInfo* Type() const;
    void Set(const RuntimeTypeInfo* type);
};

struct QuaternionCurve
{
    EngineString path;
    AnimationCurveQuat curve;
    uint32_t hash = 0; // the legacy binder's cached key hash; never serialized

    static const char* GetTypeString() { return "QuaternionCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
        transfer.Align();
    }
};

struct Vector3Curve
{
    EngineString path;
    AnimationCurveVec3 curve;
    uint32_t hash = 0;

    static const char* GetTypeString() { return "Vector3Curve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
        transfer.Align();
    }
};

struct FloatCurve
{
    EngineString path;
    EngineString attribute;
    ClipClassReference classID;
    PPtr<NuboScript> script;
    AnimationCurve curve;
    uint32_t hash = 0;

    static const char* GetTypeString() { return "FloatCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Align();
        transfer.Transfer(path, "path");
        transfer.Align();
        transfer.Transfer(classID.classID, "classID");
        transfer.Transfer(script, "script");
    }
};

struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};

struct PPtrCurve
{
    EngineString path;
    EngineString attribute;
    ClipClassReference classID;
    PPtr<NuboScript> script;
    dynamic_array<PPtrKeyframe> curve;

    static const char* GetTypeString() { return "PPtrCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Align();
        transfer.Transfer(attribute, "attribute");
        transfer.Align();
        transfer.Transfer(path, "path");
        transfer.Align();
        transfer.Transfer(classID.classID, "classID");
        transfer.Transfer(script, "script");
    }
};

// A clip's rotation curves on disk when the clip is compressed (the packed form is the mesh
// compression's).
void CompressRotationCurve(const QuaternionCurve& curve, CompressedAnimationCurve& out);
// False when the record's item counts disagree or its data is short: the target is left empty.
bool ExpandRotationCurve(const CompressedAnimationCurve& compressed, QuaternionCurve& out);
