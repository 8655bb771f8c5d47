#version 100
// Cube copy: the source cube along the face direction (level 0 here).
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec3 xlv_TEXCOORD0;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xyz;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp samplerCube _MainTex;
varying highp vec3 xlv_TEXCOORD0;
void main()
{
    gl_FragData[0] = textureCube(_MainTex, xlv_TEXCOORD0);
}
#endif
