/*
 * Runs a speech bubble from opening to destruction. Start finds the tail, body and label among its
 * children and records where they rest, then OpenRoutine writes the text and plays the opening
 * clip. Update then starts the closing on a press, keeps the body within the view and moves the
 * bubble to its target. The offsets are taken from the recorded rest positions, so repeated frames
 * do not add up.
 */
#include "Scripts/Game/widgets/SpeechBubble.h"

#include "Content/Manifest/menus/Widgets.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/text/LocalizedText.h"

namespace Cobblecart
{
namespace
{
namespace Widgets = Manifest::Widgets;
}

void SpeechBubble::SetText(System::String* value)
{
    text = value;
    if (textMesh != nullptr)
        textMesh->set_text(value);
    if (IsAlive(localizer))
        TextMeshHelper::RefreshText(localizer, nullptr);
    Localization::FormatTextMesh(textMesh, Localization::IsAsianLanguage() ? 13 : 24, false);
}

bool SpeechBubble::IsAnimating()
{
    auto* animation = GetComponentOf<ZizavEngine::Animation>(get_gameObject());
    return IsAlive(animation) && animation->get_isPlaying();
}

void SpeechBubble::PlayClip(const char* clip)
{
    if (auto* animation = GetComponentOf<ZizavEngine::Animation>(get_gameObject()); IsAlive(animation))
        animation->Play(System::String::New(clip));
}

void SpeechBubble::Close()
{
    // Set first, because Update tests it before calling Close: a second press during the closing
    // clip must not start another DestroyRoutine.
    closing = true;
    PlayClip(Widgets::kBubbleCloseClip);
    StartCoroutine(DestroyRoutine());
}

plat::do2rur::Iterator SpeechBubble::DestroyRoutine()
{
    // Checked once a frame. Without an Animation component IsAnimating is false, so the object is
    // destroyed with no wait.
    while (IsAnimating())
        co_yield nullptr;
    ZizavEngine::Object::Destroy(get_gameObject());
}

void SpeechBubble::Start()
{
    ZizavEngine::Transform* self = get_transform();
    tail = self->Find(System::String::New(Widgets::kBubbleTail));
    if (tail != nullptr)
        tailOrigin = tail->get_localPosition();
    body = self->Find(System::String::New(Widgets::kBubbleBody));
    if (body != nullptr)
    {
        bodyOrigin = body->get_localPosition();
        if (ZizavEngine::Transform* label = body->Find(System::String::New(Widgets::kBubbleText)))
        {
            localizer = GetComponentOf<LocalizedText>(label->get_gameObject());
            textMesh = GetComponentOf<ZizavEngine::TextMesh>(label->get_gameObject());
        }
    }
    // Nothing in this class scales the bubble up by code, so one without text, for which
    // OpenRoutine plays no clip, stays this small.
    self->set_localScale(ZizavEngine::Vector3 {kClosedScale, kClosedScale, kClosedScale});
    guiCamera = GuiManager::FindTaggedComponent();
    StartCoroutine(OpenRoutine());
}

plat::do2rur::Iterator SpeechBubble::OpenRoutine()
{
    // The one-frame wait lets a caller still assign the text after Start has run.
    co_yield nullptr;
    if (text != nullptr && text->get_Length() > 0)
    {
        SetText(text);
        PlayClip(Widgets::kBubbleOpenClip);
    }
}

void SpeechBubble::Update()
{
    if (!closing)
        if (PointerInput* pointer = GuiManager::GetPointerInput(); pointer != nullptr && pointer->down)
            Close();
    if (!IsAlive(target))
        return;
    if (IsAlive(guiCamera) && IsAlive(body) && !IsAnimating())
    {
        // Half the view's width in world units: 1920 x 1080 with an orthographic size of 10 gives
        // about 17.8. Using it as the right edge takes the camera to be centred on x = 0.
        const float edge = float(ZizavEngine::Screen::get_width()) / float(ZizavEngine::Screen::get_height()) * guiCamera->get_orthographicSize();
        auto* drawn = GetComponentOf<ZizavEngine::Renderer>(body->get_gameObject());
        const float width = IsAlive(drawn) ? drawn->get_bounds().m_Extents.x * 2.0f : 0.0f;
        const float right = get_transform()->get_position().x + width;
        if (edge < right)
        {
            // Negative here. With the edge at 17, a right side at 20 gives -3 and only the body
            // moves; at 27 it gives -10, so the body moves 10 left and the tail 3.
            const float overflow = edge - right;
            body->set_localPosition(ZizavEngine::Vector3 {bodyOrigin.x + overflow, bodyOrigin.y, bodyOrigin.z});
            if (overflow < -kTailSlack && IsAlive(tail))
                tail->set_localPosition(ZizavEngine::Vector3 {tailOrigin.x + overflow + kTailSlack, tailOrigin.y, tailOrigin.z});
        }
    }
    // Comes last, so the edge test above worked with the position set in the previous frame.
    get_transform()->set_position(target->get_position());
}
}
