/*
 * Runs a two-stage sequence on the camera's image, with the renderPass delegate as its state.
 * Enabling the component binds CapturePass, which handles one frame and then binds FlashPass for
 * the frames that follow. FlashPass disables the component when the time is used up, and OnDisable
 * then tells the Finished listeners.
 */
#include "Scripts/Game/effects/SnapshotFlash.h"

#include "Libraries/NativeUtilities/CameraRoll.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/GameClock.h"

#include <string>

namespace Cobblecart
{
void SnapshotFlash::add_Finished(System::MulticastDelegate* handler)
{
    ZizavEngine::Events::CombineInto(Finished, plat::do2rur::Cast<FinishedCallback>(handler));
}

void SnapshotFlash::remove_Finished(System::MulticastDelegate* handler)
{
    ZizavEngine::Events::RemoveFrom(Finished, plat::do2rur::Cast<FinishedCallback>(handler));
}

// The material is made once and reused by each flash until OnDestroy releases it.
void SnapshotFlash::Awake()
{
    flashMaterial = plat::do2rur::New<ZizavEngine::Material>(flashShader);
    flashMaterial->set_hideFlags(kMaterialHideFlags);
    set_enabled(false);
}

// Handlers must be added after the component is enabled, because those added before are dropped
// here.
void SnapshotFlash::OnEnable()
{
    // Listeners of an earlier flash are not told of this one.
    Finished = nullptr;
    renderPass = RenderPass::Bind<&SnapshotFlash::CapturePass>(this);
}

// Does not look at flashRemaining, so listeners are also called when something else disables the
// component before the fade ends.
void SnapshotFlash::OnDisable()
{
    if (FinishedCallback* finished = Finished)
        finished->Invoke();
}

void SnapshotFlash::OnDestroy()
{
    ZizavEngine::Object::Destroy(flashMaterial);
}

void SnapshotFlash::OnRenderImage(ZizavEngine::RenderTexture* source, ZizavEngine::RenderTexture* destination)
{
    if (renderPass != nullptr)
        renderPass->Invoke(source, destination);
}

void SnapshotFlash::SaveSnapshot()
{
    const std::string name = kSnapshotFileName;
    SaveSnapshotToPhotoAlbum(name.c_str());
}

void SnapshotFlash::CapturePass(System::Object* source, System::Object* destination)
{
    SaveSnapshot();
    if (IsAlive(shutterSound))
        if (auto* sound = GetComponentOf<ZizavEngine::AudioSource>(shutterSound))
            GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(sound);
    // The captured frame is copied without the flash material, so the white appears from the next
    // frame on.
    ZizavEngine::Graphics::Blit(static_cast<ZizavEngine::RenderTexture*>(source), static_cast<ZizavEngine::RenderTexture*>(destination));
    flashRemaining = flashDuration;
    renderPass = RenderPass::Bind<&SnapshotFlash::FlashPass>(this);
}

void SnapshotFlash::FlashPass(System::Object* source, System::Object* destination)
{
    // No length is no flash: the weights of a flash already over.
    const float k = flashDuration > 0.0f ? flashRemaining / flashDuration : 0.0f;
    // The two weights add up to 1. With a duration of 0.5 and 0.2 remaining, k is 0.4, so the
    // scene gets 0.6 and the flash 0.4.
    flashMaterial->SetFloat(System::String::New(kSceneWeightProperty), 1.0f - k);
    flashMaterial->SetFloat(System::String::New(kFlashWeightProperty), k);
    ZizavEngine::Graphics::Blit(static_cast<ZizavEngine::RenderTexture*>(source), static_cast<ZizavEngine::RenderTexture*>(destination), flashMaterial);
    flashRemaining -= GameTime::get_CurrentTime();
    // At zero or below this ends the sequence; the next enable starts again from CapturePass.
    set_enabled(flashRemaining > 0.0f);
}
}
