#pragma once

#include <cstdint>
#include <vector>

class Camera;
class GfxDevice;
class Material;
class Matrix4x4f;
struct Vector3f;

// Draws the material behind the scene, centred on the camera and scaled just inside its far
// plane, with a projection that never clips it: a shader of exactly six passes as the six faces
// of a box, one pass per face; any other with all of its drawable passes on a sphere. The
// device's matrices are put back afterwards. Nothing happens without a material.
void RenderSkybox(GfxDevice& device, Material* material, const Camera& camera);
// The camera's projection with an infinitely far plane (the identity for an orthographic one).
Matrix4x4f SkyboxProjection(const Camera& camera);
// One face (0 to 5) of the box with the pass of that index; the whole sphere with every pass.
void RenderSkyboxFace(GfxDevice& device, Material& material, int face);
void RenderSkyboxSphere(GfxDevice& device, Material& material);
// The sphere's triangles: an octahedron split three times, pushed out to the unit sphere, and its
// horizon refined twice.
int GetSkyboxSphereVertexCount();
// The box's 36 vertices of 24 bytes (position, white, texture coordinate) as uploaded once into
// its static vertex buffer.
std::vector<uint8_t> GetSkyboxBoxVertexData();
// Both static sky buffers (made on first draw) go; run when the device shuts down or loses its
// resources.
void ReleaseSkyboxBuffers();
bool HasSkyboxBuffers();
const Vector3f* GetSkyboxSphereVertices();
