#version 100
// The view-space normal (stereographic, in red and green) and the linear depth over the far
// plane (in blue and alpha, 16 bits) of opaque objects.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_WorldToObject;
uniform highp mat4 zizav_MatrixV;
uniform highp mat4 zizav_MatrixVP;
uniform highp mat4 glstate_matrix_projection;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying highp vec4 xlv_NORMALDEPTH;
void main()
{
    highp vec4 world = zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);
    gl_Position = zizav_MatrixVP * world;
    highp vec3 worldNormal = (vec4(_glesNormal, 0.0) * zizav_WorldToObject).xyz;
    xlv_NORMALDEPTH.xyz = (zizav_MatrixV * vec4(worldNormal, 0.0)).xyz;
    // The far plane distance, from the projection's depth terms.
    highp float far = glstate_matrix_projection[3][2] / (glstate_matrix_projection[2][2] + 1.0);
    xlv_NORMALDEPTH.w = -(zizav_MatrixV * world).z / far;
}
#endif
#ifdef FRAGMENT
varying highp vec4 xlv_NORMALDEPTH;
void main()
{
    highp vec3 n = normalize(xlv_NORMALDEPTH.xyz);
    highp vec2 normal = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
    highp vec2 depth = fract(vec2(1.0, 255.0) * xlv_NORMALDEPTH.w);
    depth.x -= depth.y / 255.0;
    gl_FragData[0] = vec4(normal, depth);
}
#endif
