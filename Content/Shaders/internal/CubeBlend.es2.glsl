#version 100
// Cube blend: cubes A and B mixed by the value along the face direction (level 0 here).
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
uniform lowp samplerCube _TexA;
uniform lowp samplerCube _TexB;
uniform highp float _value;
varying highp vec3 xlv_TEXCOORD0;
void main()
{
    gl_FragData[0] = mix(textureCube(_TexA, xlv_TEXCOORD0), textureCube(_TexB, xlv_TEXCOORD0), _value);
}
#endif
