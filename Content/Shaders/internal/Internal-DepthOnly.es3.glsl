#version 300 es
// Writes only depth: the object's shadow caster and depth pass. For a point light's cube
// (SHADOWS_CUBE) it writes the light's distance over its range, encoded in the four colour bytes.
// Drawn instanced (INSTANCING_ON), each instance reads its matrix from the instancing array, from
// the draw's first instance on.
#ifdef VERTEX
#ifdef INSTANCING_ON
layout(std140) uniform ZizavInstancing_Props
{
    highp mat4 zizav_ObjectToWorldArray[64];
};
uniform highp float zizav_BaseInstanceID;
#else
uniform highp mat4 zizav_ObjectToWorld;
#endif
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
#ifdef SHADOWS_CUBE
out highp vec3 vs_WORLD0;
#endif
void main()
{
#ifdef INSTANCING_ON
    highp vec4 world = zizav_ObjectToWorldArray[int(zizav_BaseInstanceID) + gl_InstanceID] * vec4(in_POSITION0.xyz, 1.0);
#else
    highp vec4 world = zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
#endif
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
