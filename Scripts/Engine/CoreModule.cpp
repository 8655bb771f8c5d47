#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/StackFrames.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/TrackedReference.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/AssetBundle.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/layout/CoroutineTween.h"
#include "Scripts/Engine/layout/UIGenerics.h"
#include "Scripts/Engine/AttributeHelperEngine.h"
#include "Scripts/Engine/Coroutine.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/layout/CSSLayout.h"
#include "Scripts/Engine/rendering/CullingGroup.h"
#include "Scripts/Engine/layout/DrivenRectTransformTracker.h"
#include "Scripts/Engine/playables/ExperimentalPlayables.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/gui/GUILayoutUtility.h"
#include "Scripts/Engine/gui/GUIControlStateCache.h"
#include "Scripts/Engine/gui/TextFieldEditor.h"
#include "Scripts/Engine/math/Plane.h"
#include "Scripts/Engine/PlayerConnection.h"
#include "Scripts/Engine/playables/Playables.h"
#include "Scripts/Engine/ToolAttributes.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/FinalizeAfter.h"
#include "Scripts/Engine/ScriptConsole.h"
#include "Scripts/Engine/EngineExceptions.h"
#include "Scripts/Engine/math/Gradient.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/Layers.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/KeepWaitingInstruction.h"
#include "Scripts/Engine/ManagedStreamHelpers.h"
#include "Scripts/Engine/ZizavSynchronizationContext.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/ZizavEvent.h"
#include "Scripts/Engine/math/VectorMath.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/rendering/RenderPipeline.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/NotificationServices.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/playables/PlayableHandle.h"
#include "Scripts/Engine/playables/PlayableOutput.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Serialization.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/StackTraceUtility.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace ZizavEngine
{
namespace
{
// Native code receives references as object addresses, not as interface subobjects.
System::Object* AsObject(System::Collections::IEnumerator* routine)
{
    return dynamic_cast<System::Object*>(routine);
}
}

Coroutine* NuboBehaviour::StartCoroutine(System::Collections::IEnumerator* routine)
{
    return StartCoroutine_Auto_Internal(routine);
}

Coroutine* NuboBehaviour::StartCoroutine(plat::do2rur::Iterator routine)
{
    return StartCoroutine(routine.enumerator);
}

Coroutine* NuboBehaviour::StartCoroutine_Auto_Internal(System::Collections::IEnumerator* routine)
{
    DO2RUR_ICALL(Coroutine * (*)(NuboBehaviour*, System::Object*), "ZizavEngine.NuboBehaviour::StartCoroutine_Auto_Internal(System.Collections.IEnumerator)");
    return icall(this, AsObject(routine));
}

Coroutine* NuboBehaviour::StartCoroutine(System::String* methodName, System::Object* value)
{
    DO2RUR_ICALL(Coroutine * (*)(NuboBehaviour*, System::String*, System::Object*), "ZizavEngine.NuboBehaviour::StartCoroutine(System.String,System.Object)");
    return icall(this, methodName, value);
}

void NuboBehaviour::StopCoroutine(System::String* methodName)
{
    DO2RUR_ICALL(void (*)(NuboBehaviour*, System::String*), "ZizavEngine.NuboBehaviour::StopCoroutine(System.String)");
    icall(this, methodName);
}

void NuboBehaviour::StopCoroutineViaEnumerator_Auto(System::Collections::IEnumerator* routine)
{
    DO2RUR_ICALL(void (*)(NuboBehaviour*, System::Object*), "ZizavEngine.NuboBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)");
    icall(this, AsObject(routine));
}

void NuboBehaviour::StopCoroutine_Auto(Coroutine* routine)
{
    DO2RUR_ICALL(void (*)(NuboBehaviour*, Coroutine*), "ZizavEngine.NuboBehaviour::StopCoroutine_Auto(ZizavEngine.Coroutine)");
    icall(this, routine);
}

void NuboBehaviour::StopAllCoroutines()
{
    DO2RUR_ICALL(void (*)(NuboBehaviour*), "ZizavEngine.NuboBehaviour::StopAllCoroutines()");
    icall(this);
}

void NuboBehaviour::print(System::Object* message)
{
    Debug::Log(message);
}

void Coroutine::ReleaseCoroutine()
{
    DO2RUR_ICALL(void (*)(Coroutine*), "ZizavEngine.Coroutine::ReleaseCoroutine()");
    icall(this);
}

void Coroutine::Finalize()
{
    FinalizeAfter(*this, [this] { ReleaseCoroutine(); });
}

void SetupCoroutine::InvokeMoveNext(System::Collections::IEnumerator* enumerator, System::IntPtr returnValueAddress)
{
    if (returnValueAddress.m_value == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", "The address for the result of MoveNext is null."));
    if (enumerator == nullptr)
        plat::do2rur::RaiseNullReference();
    *static_cast<std::uint8_t*>(returnValueAddress.m_value) = enumerator->MoveNext() ? 1 : 0;
}

namespace
{
Application::LowMemoryHandler s_LowMemoryHandler = nullptr;
std::int32_t s_LowMemoryCount = 0;
}

void Application::CallLowMemory()
{
    ++s_LowMemoryCount;
    if (s_LowMemoryHandler != nullptr)
        s_LowMemoryHandler();
    if (LowMemoryCallback* handlers = lowMemoryHandlers)
        handlers->Invoke();
}

void Application::SetLowMemoryHandler(LowMemoryHandler handler)
{
    s_LowMemoryHandler = handler;
}

std::int32_t Application::GetLowMemoryCount()
{
    return s_LowMemoryCount;
}

plat::do2rur::Array<Object*>* Object::FindObjectsOfType(System::Type* type)
{
    DO2RUR_ICALL(System::Array * (*)(System::Type*), "ZizavEngine.Object::FindObjectsOfType(System.Type)");
    return plat::do2rur::Array<Object*>::Of(icall(type));
}

Object* GameObject::GetComponentByName(System::String* type)
{
    DO2RUR_ICALL(Object * (*)(GameObject*, System::String*), "ZizavEngine.GameObject::GetComponentByName(System.String)");
    return icall(this, type);
}

Object* Resources::Load(System::String* path, System::Type* systemType)
{
    DO2RUR_ICALL(ZizavEngine::Object * (*)(System::String*, System::Type*), "ZizavEngine.Resources::Load(System.String,System.Type)");
    return icall(path, systemType);
}

plat::do2rur::Array<ZizavEngine::Object*>* Resources::LoadAll(System::String* path, System::Type* systemType)
{
    DO2RUR_ICALL(System::Array * (*)(System::String*, System::Type*), "ZizavEngine.Resources::LoadAll(System.String,System.Type)");
    return plat::do2rur::Array<ZizavEngine::Object*>::Of(icall(path, systemType));
}

System::Type* Resources::EngineObjectType()
{
    return static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &ZizavEngine::Object::StaticClass()->type));
}

Object* Resources::GetBuiltinResource(System::Type* systemType, System::String* path)
{
    DO2RUR_ICALL(ZizavEngine::Object * (*)(System::Type*, System::String*), "ZizavEngine.Resources::GetBuiltinResource(System.Type,System.String)");
    return icall(systemType, path);
}

AsyncOperation* Resources::UnloadUnusedAssets()
{
    DO2RUR_ICALL(AsyncOperation * (*)(), "ZizavEngine.Resources::UnloadUnusedAssets()");
    return icall();
}

void Resources::UnloadAsset(ZizavEngine::Object* assetToUnload)
{
    DO2RUR_ICALL(void (*)(ZizavEngine::Object*), "ZizavEngine.Resources::UnloadAsset(ZizavEngine.Object)");
    icall(assetToUnload);
}

System::Object* SetupCoroutine::InvokeMember(System::Object* behaviour, System::String* name, System::Object* variable)
{
    if (behaviour == nullptr || name == nullptr)
        plat::do2rur::RaiseNullReference();
    const std::string methodName = name->ToUtf8();
    const int parameterCount = variable != nullptr ? 1 : 0;
    Do2rurMethod* method = nullptr;
    for (Do2rurClass* klass = do2rur_object_get_class(behaviour); klass != nullptr && method == nullptr; klass = do2rur_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (Do2rurMethod* candidate = do2rur_class_get_methods(klass, &iterator))
            if (do2rur_method_is_instance(candidate) && static_cast<int>(do2rur_method_get_param_count(candidate)) == parameterCount && methodName == do2rur_method_get_name(candidate))
            {
                method = candidate;
                break;
            }
    }
    if (method == nullptr)
        plat::do2rur::RaiseMissingMethod(methodName.c_str());
    Do2rurObject* arguments[] = {variable};
    return do2rur_runtime_invoke_convert_args(method, behaviour, arguments, parameterCount, nullptr);
}
}

DO2RUR_DEFINE(ZizavEngine::Object, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Object")
DO2RUR_DEFINE(ZizavEngine::GameObject, "ZizavEngine.CoreModule.dll", "ZizavEngine", "GameObject")
DO2RUR_DEFINE(ZizavEngine::Component, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Component")
DO2RUR_DEFINE(ZizavEngine::Behaviour, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Behaviour")
DO2RUR_DEFINE(ZizavEngine::Transform, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Transform")
DO2RUR_DEFINE(ZizavEngine::TransformEnumerator, "ZizavEngine.CoreModule.dll", "", "Enumerator",
    .nested_in<ZizavEngine::Transform>().implements<System::Collections::IEnumerator>())
DO2RUR_DEFINE(ZizavEngine::ILogHandler, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ILogHandler")
DO2RUR_DEFINE(ZizavEngine::ILogger, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ILogger", .implements<ZizavEngine::ILogHandler>())
DO2RUR_DEFINE(ZizavEngine::DebugLogHandler, "ZizavEngine.CoreModule.dll", "ZizavEngine", "DebugLogHandler", .implements<ZizavEngine::ILogHandler>())
DO2RUR_DEFINE(ZizavEngine::ZizavString, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ZizavString")
DO2RUR_DEFINE(ZizavEngine::NoAllocHelpers, "ZizavEngine.CoreModule.dll", "ZizavEngine", "NoAllocHelpers")
DO2RUR_DEFINE(ZizavEngine::AndroidJNIHelper, "ZizavEngine.CoreModule.dll", "ZizavEngine", "AndroidJNIHelper")
DO2RUR_DEFINE(ZizavEngine::Logger, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Logger", .implements<ZizavEngine::ILogger>().implements<ZizavEngine::ILogHandler>())
DO2RUR_DEFINE(ZizavEngine::Debug, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Debug")
DO2RUR_DEFINE(ZizavEngine::UnhandledExceptionHandler, "ZizavEngine.CoreModule.dll", "ZizavEngine", "UnhandledExceptionHandler")
DO2RUR_DEFINE(ZizavEngine::ZizavLogWriter, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ZizavLogWriter")
DO2RUR_DEFINE(ZizavEngine::ClassLibraryInitializer, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ClassLibraryInitializer")
DO2RUR_DEFINE(ZizavEngineInternal::FloatLimits, "ZizavEngine.CoreModule.dll", "ZizavEngineInternal", "FloatLimits")
DO2RUR_DEFINE(ZizavEngine::Mathf, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Mathf")
DO2RUR_DEFINE(ZizavEngine::Time, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Time")
DO2RUR_DEFINE(ZizavEngine::SystemInfo, "ZizavEngine.CoreModule.dll", "ZizavEngine", "SystemInfo")
DO2RUR_DEFINE(ZizavEngine::ManagedStreamHelpers, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ManagedStreamHelpers")
DO2RUR_DEFINE(ZizavEngine::PlayerPrefs, "ZizavEngine.CoreModule.dll", "ZizavEngine", "PlayerPrefs")
DO2RUR_DEFINE(ZizavEngine::PlayerPrefsException, "ZizavEngine.CoreModule.dll", "ZizavEngine", "PlayerPrefsException")
DO2RUR_DEFINE(ZizavEngine::ZizavException, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ZizavException")
DO2RUR_DEFINE(ZizavEngine::SystemClock, "ZizavEngine.CoreModule.dll", "ZizavEngine", "SystemClock")
DO2RUR_DEFINE(ZizavEngine::ZizavSynchronizationContext, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ZizavSynchronizationContext")
DO2RUR_DEFINE(ZizavEngine::ZizavSynchronizationContext::WorkRequest, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ZizavSynchronizationContext/WorkRequest")
DO2RUR_DEFINE(ZizavEngine::NuboBehaviour, "ZizavEngine.CoreModule.dll", "ZizavEngine", "NuboBehaviour")
DO2RUR_DEFINE(ZizavEngine::ScriptableObject, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ScriptableObject")
DO2RUR_DEFINE(ZizavEngine::YieldInstruction, "ZizavEngine.CoreModule.dll", "ZizavEngine", "YieldInstruction")
DO2RUR_DEFINE(ZizavEngine::WaitForSeconds, "ZizavEngine.CoreModule.dll", "ZizavEngine", "WaitForSeconds")
DO2RUR_DEFINE(ZizavEngine::WaitForFixedUpdate, "ZizavEngine.CoreModule.dll", "ZizavEngine", "WaitForFixedUpdate")
DO2RUR_DEFINE(ZizavEngine::WaitForEndOfFrame, "ZizavEngine.CoreModule.dll", "ZizavEngine", "WaitForEndOfFrame")
DO2RUR_DEFINE(ZizavEngine::Coroutine, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Coroutine", .finalizable())
DO2RUR_DEFINE(ZizavEngine::SetupCoroutine, "ZizavEngine.CoreModule.dll", "ZizavEngine", "SetupCoroutine")
DO2RUR_DEFINE(ZizavEngine::StackTraceUtility, "ZizavEngine.CoreModule.dll", "ZizavEngine", "StackTraceUtility")
DO2RUR_DEFINE(ZizavEngine::Vector2, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Vector2", .serializable())
DO2RUR_DEFINE(ZizavEngine::Vector3, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Vector3", .serializable())
DO2RUR_DEFINE(ZizavEngine::Vector4, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Vector4", .serializable())
DO2RUR_DEFINE(ZizavEngine::Quaternion, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Quaternion", .serializable())
DO2RUR_DEFINE(ZizavEngine::Color, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Color", .serializable())
DO2RUR_DEFINE(ZizavEngine::Color32, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Color32", .serializable())
DO2RUR_DEFINE(ZizavEngine::Rect, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Rect", .serializable())
DO2RUR_DEFINE(ZizavEngine::Bounds, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Bounds", .serializable())
DO2RUR_DEFINE(ZizavEngine::Vector2Int, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Vector2Int", .serializable())
DO2RUR_DEFINE(ZizavEngine::Vector3Int, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Vector3Int", .serializable())
DO2RUR_DEFINE(ZizavEngine::RectInt, "ZizavEngine.CoreModule.dll", "ZizavEngine", "RectInt", .serializable())
DO2RUR_DEFINE(ZizavEngine::BoundsInt, "ZizavEngine.CoreModule.dll", "ZizavEngine", "BoundsInt", .serializable())
DO2RUR_DEFINE(ZizavEngine::PropertyName, "ZizavEngine.CoreModule.dll", "ZizavEngine", "PropertyName", .serializable())
DO2RUR_DEFINE(ZizavEngine::LayerMask, "ZizavEngine.CoreModule.dll", "ZizavEngine", "LayerMask", .serializable())
DO2RUR_DEFINE(ZizavEngine::Application, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Application")
DO2RUR_DEFINE(ZizavEngine::BeforeRenderRegistry, "ZizavEngine.CoreModule.dll", "ZizavEngine", "BeforeRenderRegistry")
DO2RUR_DEFINE(ZizavEngine::BeforeRenderRegistry::OrderBlock, "ZizavEngine.CoreModule.dll", "ZizavEngine", "BeforeRenderRegistry/OrderBlock")
DO2RUR_DEFINE(ZizavEngine::Resources, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Resources")
DO2RUR_DEFINE(ZizavEngine::SerializeField, "ZizavEngine.CoreModule.dll", "ZizavEngine", "SerializeField")
DO2RUR_DEFINE(ZizavEngine::Serialization::FormerlySerializedAsAttribute, "ZizavEngine.CoreModule.dll", "ZizavEngine.Serialization", "FormerlySerializedAsAttribute")
DO2RUR_DEFINE(ZizavEngine::ContextMenu, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ContextMenu")
DO2RUR_DEFINE(ZizavEngine::ComponentMenuAttribute, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ComponentMenuAttribute")
DO2RUR_DEFINE(ZizavEngine::SerializePrivateVariables, "ZizavEngine.CoreModule.dll", "ZizavEngine", "SerializePrivateVariables")
DO2RUR_DEFINE(ZizavEngine::ISerializationCallbackReceiver, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ISerializationCallbackReceiver")
DO2RUR_DEFINE(ZizavEngine::Playables::PlayableHandle, "ZizavEngine.CoreModule.dll", "ZizavEngine.Playables", "PlayableHandle")

namespace
{
DO2RUR_ASSEMBLY(RegisterCoreModuleClasses, "ZizavEngine.CoreModule.dll")
{
    using namespace ZizavEngine;
    a.Reg<Object>().Reg<Component>().Reg<Behaviour>().Reg<NuboBehaviour>().Reg<ScriptableObject>();
    a.Reg<YieldInstruction>().Reg<WaitForSeconds>().Reg<WaitForFixedUpdate>().Reg<WaitForEndOfFrame>();
    a.Reg<Coroutine>().Reg<SetupCoroutine>().Reg<StackTraceUtility>();
    RegisterKeepWaitingClasses(a);
    a.Reg<GameObject>().Reg<SerializeField>().Reg<Serialization::FormerlySerializedAsAttribute>().Reg<ContextMenu>().Reg<ComponentMenuAttribute>().Reg<SerializePrivateVariables>().Reg<ISerializationCallbackReceiver>().Reg<Resources>().Reg<Application>();
    a.Enum<Space>("ZizavEngine", "Space", {{"World", 0}, {"Self", 1}});
    a.Reg<Transform>().Reg<TransformEnumerator>().Reg<ZizavString>().Reg<NoAllocHelpers>().Reg<AndroidJNIHelper>().Reg<ILogHandler>().Reg<ILogger>().Reg<DebugLogHandler>().Reg<Logger>().Reg<Debug>().Reg<UnhandledExceptionHandler>().Reg<ZizavLogWriter>().Reg<ClassLibraryInitializer>().Reg<Time>().Reg<SystemInfo>().Reg<ManagedStreamHelpers>().Reg<PlayerPrefs>().Reg<PlayerPrefsException>().Reg<ZizavException>().Reg<SystemClock>().Reg<ZizavSynchronizationContext::WorkRequest>().Reg<ZizavSynchronizationContext>().Reg<ZizavEngineInternal::FloatLimits>().Reg<Mathf>();
    a.Reg<Vector2>().Reg<Vector3>().Reg<Vector4>().Reg<Quaternion>().Reg<Color>().Reg<Color32>().Reg<Rect>().Reg<Bounds>();
    a.Reg<Vector2Int>().Reg<Vector3Int>().Reg<RectInt>().Reg<BoundsInt>().Reg<LayerMask>().Reg<PropertyName>().Reg<Gradient>();
    a.Reg<Ray>().Reg<Matrix4x4>().Reg<BoneWeight>().Reg<IntSpan>().Reg<Random::State>().Reg<Random>();
    a.Reg<Playables::PlayableHandle>();
    Playables::RegisterPlayableOutputScriptClasses(a);
    a.Reg<AssetBundle>().Reg<Camera>().Reg<Camera::CameraCallback>().Reg<Display>().Reg<GUIElement>().Reg<GUILayer>().Reg<GUITexture>().Reg<SendMouseEvents::HitInfo>().Reg<SendMouseEvents>();
    RegisterInputClasses(a);
    Events::RegisterEventClasses(a);
    a.Reg<Application::LogCallback>().Reg<Application::AdvertisingIdentifierCallback>().Reg<BeforeRenderRegistry::OrderBlock>().Reg<BeforeRenderRegistry>();
    a.Reg<RequiredComponentsAttribute>().Reg<DisallowMultipleInclusionAttribute>().Reg<DefaultExecutionOrder>().Reg<EditorScriptAttribute>().Reg<AttributeHelperEngine>();
    a.Reg<PropertyAttribute>().Reg<InspectorSpaceAttribute>();
    SceneManagement::RegisterSceneClasses(a);
    RegisterRectTransformClasses(a);
    RegisterAnimationCurveClasses(a);
    iOS::RegisterNotificationScriptClasses(a);
    UI::RegisterUIGenericClasses(a);
    UI::CoroutineTween::RegisterCoroutineTweenClasses(a);
    RegisterSpriteScriptClasses(a);
    a.Reg<TrackedReference>();
    RegisterGraphicsScriptClasses(a);
    RegisterScreenScriptClasses(a);
    RegisterLayerScriptClasses(a);
    RegisterMeshScriptClasses(a);
    Experimental::Rendering::RegisterRenderPipelineScriptClasses(a);
    RegisterCullingGroupScriptClasses(a);
    a.Reg<Plane>().Reg<DrivenRectTransformTracker>();
    Playables::RegisterPlayableScriptClasses(a);
    Experimental::Playables::RegisterExperimentalPlayableClasses(a);
    Networking::PlayerConnection::RegisterPlayerConnectionClasses(a);
    CSSLayout::RegisterCSSLayoutClasses(a);
    a.Reg<InspectorHeaderAttribute>().Reg<HelpLinkAttribute>().Reg<TooltipAttribute>().Reg<InspectorHiddenAttribute>().Reg<ParameterDefaultValueAttribute>().Reg<DocumentationExcludedAttribute>();
    a.Reg<ValueRangeAttribute>().Reg<ZizavEngineInternal::RuleNameAttribute>();
}
}

void RegisterZizavEngineCoreModule()
{
    RegisterCoreModuleClasses();
}
