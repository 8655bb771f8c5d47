#version 300 es
// Cube blur: nine taps of the source level around the face direction, the radius in texels
// of the level drawn.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 vs_TEXCOORD0;
void main()
{
    vs_TEXCOORD0 = in_TEXCOORD0;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform highp samplerCube _MainTex;
uniform highp float _Level;
uniform highp float _Texel;
uniform highp float _Scale;
uniform highp float _Radius;
in highp vec3 vs_TEXCOORD0;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    highp vec3 d = normalize(vs_TEXCOORD0);
    highp vec3 up = abs(d.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    highp vec3 t = normalize(cross(up, d));
    highp vec3 b = cross(d, t);
    highp float r = _Texel * _Radius * _Scale;
    highp vec4 sum = vec4(0.0);
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            sum += textureLod(_MainTex, d + (t * float(i) + b * float(j)) * r, _Level);
    SV_Target0 = sum / 9.0;
}
#endif
