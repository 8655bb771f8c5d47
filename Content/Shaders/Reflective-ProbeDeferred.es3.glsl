#version 300 es
// The mirror into the deferred G-buffer: no albedo, a white specular colour (the reflections pass
// gives it its probes), the world normal, and no emission (exp2(0) in the encoded
// low-dynamic-range lighting target).
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_WorldToObject;
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out mediump vec3 vs_NORMAL0;
void main()
{
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    vs_NORMAL0 = (vec4(in_NORMAL0, 0.0) * zizav_WorldToObject).xyz;
}
#endif
#ifdef FRAGMENT
in mediump vec3 vs_NORMAL0;
layout(location = 0) out mediump vec4 SV_Target0;
layout(location = 1) out mediump vec4 SV_Target1;
layout(location = 2) out mediump vec4 SV_Target2;
layout(location = 3) out mediump vec4 SV_Target3;
void main()
{
    SV_Target0 = vec4(0.0, 0.0, 0.0, 1.0);
    SV_Target1 = vec4(1.0);
    SV_Target2 = vec4(normalize(vs_NORMAL0) * 0.5 + 0.5, 1.0);
#ifdef ZIZAV_HDR_ON
    SV_Target3 = vec4(0.0, 0.0, 0.0, 1.0);
#else
    SV_Target3 = vec4(1.0);
#endif
}
#endif
