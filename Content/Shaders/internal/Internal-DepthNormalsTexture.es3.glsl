#version 300 es
// The view-space normal (stereographic, in red and green) and the linear depth over the far
// plane (in blue and alpha, 16 bits) of opaque objects.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_WorldToObject;
uniform highp mat4 zizav_MatrixV;
uniform highp mat4 zizav_MatrixVP;
uniform highp mat4 glstate_matrix_projection;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec4 vs_NORMALDEPTH;
void main()
{
    highp vec4 world = zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    gl_Position = zizav_MatrixVP * world;
    highp vec3 worldNormal = (vec4(in_NORMAL0, 0.0) * zizav_WorldToObject).xyz;
    vs_NORMALDEPTH.xyz = (zizav_MatrixV * vec4(worldNormal, 0.0)).xyz;
    // The far plane distance, from the projection's depth terms.
    highp float far = glstate_matrix_projection[3][2] / (glstate_matrix_projection[2][2] + 1.0);
    vs_NORMALDEPTH.w = -(zizav_MatrixV * world).z / far;
}
#endif
#ifdef FRAGMENT
in highp vec4 vs_NORMALDEPTH;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    highp vec3 n = normalize(vs_NORMALDEPTH.xyz);
    highp vec2 normal = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
    highp vec2 depth = fract(vec2(1.0, 255.0) * vs_NORMALDEPTH.w);
    depth.x -= depth.y / 255.0;
    SV_Target0 = vec4(normal, depth);
}
#endif
