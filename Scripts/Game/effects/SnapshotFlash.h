#pragma once

#include "Content/Manifest/Effects.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/ZizavAction.h"

namespace ZizavEngine
{
class RenderTexture;
class Texture;
class Material;
class Shader;
} // namespace ZizavEngine

// A camera effect that saves the next rendered frame to the photo album with a shutter sound,
// then fades a white flash out over the screen and switches itself off. It starts disabled;
// each enable takes a new snapshot.
namespace Cobblecart
{
class SnapshotFlash : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SnapshotFlash, ZizavEngine::NuboBehaviour)
public:
    using FinishedCallback = ZizavEngine::Events::ZizavAction<>;
    // Called with the frame's source and destination render textures.
    using RenderPass = ZizavEngine::Events::ZizavAction<System::Object*, System::Object*>;

    static constexpr const char* kSnapshotFileName = "snapshot.png";
    // The material's weights of the frame and of the flash's white.
    static constexpr const char* kSceneWeightProperty = Manifest::Effects::kSnapshotFlashProperties[0];
    static constexpr const char* kFlashWeightProperty = Manifest::Effects::kSnapshotFlashProperties[1];
    static constexpr std::int32_t kMaterialHideFlags = 61;

    DO2RUR_FIELD(Private, FinishedCallback*, Finished)
    DO2RUR_FIELD(Public, ZizavEngine::Shader*, flashShader)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, shutterSound)
    DO2RUR_FIELD(Public, float, flashDuration)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, flashMaterial)
    DO2RUR_FIELD(Public, float, flashRemaining)
    DO2RUR_FIELD(Private, RenderPass*, renderPass)

    void add_Finished(System::MulticastDelegate* handler);
    DO2RUR_METHOD(add_Finished)
    void remove_Finished(System::MulticastDelegate* handler);
    DO2RUR_METHOD(remove_Finished)
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnRenderImage(ZizavEngine::RenderTexture* source, ZizavEngine::RenderTexture* destination);
    DO2RUR_METHOD(OnRenderImage)
    static void SaveSnapshot();
    DO2RUR_METHOD(SaveSnapshot)
    void CapturePass(System::Object* source, System::Object* destination);
    DO2RUR_METHOD(CapturePass)
    void FlashPass(System::Object* source, System::Object* destination);
    DO2RUR_METHOD(FlashPass)
    bool HasFinishedCallbacks() const { return Finished != nullptr; }
    DO2RUR_END
};
}
