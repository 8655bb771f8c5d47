#version 100
// A projector's colour multiplied over what lies inside its frustum: _Color where the
// projector's coordinates fall in its square between its near and far planes, white elsewhere.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
uniform highp mat4 zizav_Projector;
uniform highp mat4 zizav_ProjectorClip;
attribute highp vec4 _glesVertex;
varying highp vec4 vs_TEXCOORD0;
varying highp float vs_TEXCOORD1;
void main()
{
    highp vec4 p = vec4(_glesVertex.xyz, 1.0);
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * p);
    vs_TEXCOORD0 = zizav_Projector * p;
    vs_TEXCOORD1 = (zizav_ProjectorClip * p).x;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
varying highp vec4 vs_TEXCOORD0;
varying highp float vs_TEXCOORD1;
void main()
{
    highp vec2 uv = vs_TEXCOORD0.xy / vs_TEXCOORD0.w;
    bool inside = vs_TEXCOORD0.w > 0.0 && uv.x >= 0.0 && uv.y >= 0.0 && uv.x <= 1.0 && uv.y <= 1.0 && vs_TEXCOORD1 >= 0.0 && vs_TEXCOORD1 <= 1.0;
    gl_FragData[0] = inside ? _Color : vec4(1.0);
}
#endif
