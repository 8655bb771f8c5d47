#include "Runtime/BaseClasses/Object.h"

namespace PlainTypes
{
RuntimeTypeInfo Int;
RuntimeTypeInfo Bool;
RuntimeTypeInfo Float;
RuntimeTypeInfo NuboObject;
RuntimeTypeInfo Collision;
RuntimeTypeInfo Vector3f;
RuntimeTypeInfo RootMotionData;
RuntimeTypeInfo Collision2D;
RuntimeTypeInfo AudioMixerLiveUpdateFloat;
RuntimeTypeInfo AudioMixerLiveUpdateBool;
RuntimeTypeInfo Polygon2D;
RuntimeTypeInfo Void;
}

void RegisterNonObjectTypes()
{
    RegisterPlainRuntimeType(kPlainTypeInt, &PlainTypes::Int, "int", "");
    RegisterPlainRuntimeType(kPlainTypeBool, &PlainTypes::Bool, "bool", "");
    RegisterPlainRuntimeType(kPlainTypeFloat, &PlainTypes::Float, "float", "");
    RegisterPlainRuntimeType(kPlainTypeNuboObject, &PlainTypes::NuboObject, "NuboObject", "");
    RegisterPlainRuntimeType(kPlainTypeCollision, &PlainTypes::Collision, "Collision", "");
    RegisterPlainRuntimeType(kPlainTypeVector3f, &PlainTypes::Vector3f, "Vector3f", "");
    RegisterPlainRuntimeType(kPlainTypeRootMotionData, &PlainTypes::RootMotionData, "RootMotionData", "");
    RegisterPlainRuntimeType(kPlainTypeCollision2D, &PlainTypes::Collision2D, "Collision2D", "");
    RegisterPlainRuntimeType(kPlainTypeAudioMixerLiveUpdateFloat, &PlainTypes::AudioMixerLiveUpdateFloat, "AudioMixerLiveUpdateFloat", "");
    RegisterPlainRuntimeType(kPlainTypeAudioMixerLiveUpdateBool, &PlainTypes::AudioMixerLiveUpdateBool, "AudioMixerLiveUpdateBool", "");
    RegisterPlainRuntimeType(kPlainTypePolygon2D, &PlainTypes::Polygon2D, "Polygon2D", "");
    RegisterPlainRuntimeType(kPlainTypeVoid, &PlainTypes::Void, "void", "");
}
