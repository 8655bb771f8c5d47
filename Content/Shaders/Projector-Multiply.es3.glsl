#version 300 es
// A projector's colour multiplied over what lies inside its frustum: _Color where the
// projector's coordinates fall in its square between its near and far planes, white elsewhere.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
uniform highp mat4 zizav_Projector;
uniform highp mat4 zizav_ProjectorClip;
in highp vec4 in_POSITION0;
out highp vec4 vs_TEXCOORD0;
out highp float vs_TEXCOORD1;
void main()
{
    highp vec4 p = vec4(in_POSITION0.xyz, 1.0);
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * p);
    vs_TEXCOORD0 = zizav_Projector * p;
    vs_TEXCOORD1 = (zizav_ProjectorClip * p).x;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
in highp vec4 vs_TEXCOORD0;
in highp float vs_TEXCOORD1;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = vs_TEXCOORD0.xy / vs_TEXCOORD0.w;
    bool inside = vs_TEXCOORD0.w > 0.0 && all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0))) &&
                  vs_TEXCOORD1 >= 0.0 && vs_TEXCOORD1 <= 1.0;
    SV_Target0 = inside ? _Color : vec4(1.0);
}
#endif
