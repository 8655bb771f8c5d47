#pragma once

// Saves a snapshot of the game screen to the photo album: the current GL framebuffer, as
// large as the key window's first subview in pixels.
class CameraRoll
{
public:
    void saveSnapshot();
};

extern "C"
{
    // The text is not used.
    void SaveSnapshotToPhotoAlbum(const char* unused);
}
