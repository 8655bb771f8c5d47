#include "Libraries/NativeUtilities/CameraRoll.h"

#include "Platform/Core/SystemLog.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/UI/PhotoAlbum.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <GLES2/gl2.h>
#include <cstring>
#include <memory>

void CameraRoll::saveSnapshot()
{
    plat::ui::Window* window = plat::ui::Application::Shared().KeyWindow();
    if (window == nullptr || window->Subviews().empty())
        return;
    plat::ui::Screen* screen = plat::ui::Screen::Main();
    int scale = screen != nullptr ? static_cast<int>(screen->Scale()) : 1;
    if (scale <= 0)
        scale = 1;
    plat::ui::Rect frame = window->Subviews().front()->Frame();
    // The view's frame follows the interface orientation, as the framebuffer does: its sides
    // are the picture's (taken crosswise they would read past the framebuffer).
    auto capture = std::make_shared<plat::CapturedFrame>();
    capture->width = static_cast<uint32_t>(frame.size.width * scale);
    capture->height = static_cast<uint32_t>(frame.size.height * scale);
    const size_t rowBytes = size_t(capture->width) * 4;
    capture->rgba.assign(rowBytes * capture->height, 0);
    if (capture->Empty())
        return;
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(capture->width), GLsizei(capture->height), GL_RGBA, GL_UNSIGNED_BYTE, capture->rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    // GL rows run bottom-up; the image's top-down.
    std::vector<uint8_t> row(rowBytes);
    for (uint32_t i = 0; i < capture->height / 2; ++i)
    {
        uint8_t* top = &capture->rgba[i * rowBytes];
        uint8_t* bottom = &capture->rgba[(capture->height - 1 - i) * rowBytes];
        memcpy(row.data(), top, rowBytes);
        memcpy(top, bottom, rowBytes);
        memcpy(bottom, row.data(), rowBytes);
    }
    // The picture has no alpha: the framebuffer's alpha is not kept.
    for (size_t i = 3; i < capture->rgba.size(); i += 4)
        capture->rgba[i] = 0xFF;
    // The pixels live until the album reports.
    plat::ui::SaveImageToSavedPhotosAlbum([capture](const std::string& path, std::string* error) { return plat::WritePNG(path, *capture, error); },
        [capture](const plat::ui::Error* error) { plat::SystemLog("%s", error != nullptr ? "Snapshot saving failed" : "Snapshot saved successfully"); });
}

void SaveSnapshotToPhotoAlbum(const char*)
{
    static CameraRoll* cameraRoll = new CameraRoll();
    cameraRoll->saveSnapshot();
}
