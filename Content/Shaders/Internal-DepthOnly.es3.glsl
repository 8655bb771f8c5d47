#version 300 es
// Writes only depth: the object's shadow caster and depth pass. For a point light's cube
// (SHADOWS_CUBE) it writes the light's distance over its range, encoded in the four colour bytes.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
#ifdef SHADOWS_CUBE
out highp vec3 vs_WORLD0;
#endif
void main()
{
    highp vec4 world = zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
#ifdef SHADOWS_CUBE
    vs_WORLD0 = world.xyz;
#endif
    gl_Position = zizav_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_CUBE
uniform highp vec4 _LightPositionRange;
in highp vec3 vs_WORLD0;
#endif
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
#ifdef SHADOWS_CUBE
    highp float distance = min(length(vs_WORLD0 - _LightPositionRange.xyz) * _LightPositionRange.w, 0.999);
    highp vec4 encoded = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * distance);
    encoded -= encoded.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
    SV_Target0 = encoded;
#else
    SV_Target0 = vec4(0.0);
#endif
}
#endif
