#version 100
// Cube blur: five taps of the source around the face direction (level 0 here).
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
uniform highp float _Texel;
uniform highp float _Scale;
uniform highp float _Radius;
varying highp vec3 xlv_TEXCOORD0;
void main()
{
    highp vec3 d = normalize(xlv_TEXCOORD0);
    highp vec3 up = abs(d.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    highp vec3 t = normalize(cross(up, d));
    highp vec3 b = cross(d, t);
    highp float r = _Texel * _Radius * _Scale;
    gl_FragData[0] = (textureCube(_MainTex, d) + textureCube(_MainTex, d + t * r) + textureCube(_MainTex, d - t * r) + textureCube(_MainTex, d + b * r) +
                         textureCube(_MainTex, d - b * r)) / 5.0;
}
#endif
