#pragma once

#include <vector>

class GameObject;
class Mesh;
class Object;

// The meshes of the default data set, made in code: a unit cube (24 vertices with normals and
// texture coordinates, triangles), a unit quad in the XY plane (with colours) and a ground
// strip (a triangle strip over the top face of a unit box).
Mesh& MakeCubeMesh();
Mesh& MakeQuadMesh();
Mesh& MakeGroundStripMesh();
// Four vertices up y skinned to two bones: bind poses at y = 0 and y = 1.
Mesh& MakeSkinnedStripMesh();

// Gives each game object a mesh filter and a mesh renderer drawing its mesh. Answers the new
// components.
std::vector<Object*> AttachMesh(GameObject& gameObject, Mesh& mesh);
