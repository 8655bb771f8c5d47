#version 300 es
// The meta pass of the diffuse shader: the mesh flattened into its lightmap UVs, placed by the
// lightmap scale-offset ("zizav_MetaVertexControl" x picks the baked one), in the unit square;
// the albedo where "zizav_MetaFragmentControl" asks for it, else its emission (none: black).
#ifdef VERTEX
uniform highp mat4 zizav_MatrixVP;
uniform highp vec4 zizav_LightmapST;
uniform highp vec4 zizav_DynamicLightmapST;
uniform highp vec4 zizav_MetaVertexControl;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
void main()
{
    highp vec4 st = zizav_MetaVertexControl.x > 0.5 ? zizav_LightmapST : zizav_DynamicLightmapST;
    gl_Position = zizav_MatrixVP * vec4(in_TEXCOORD0 * st.xy + st.zw, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform mediump vec4 zizav_MetaFragmentControl;
uniform mediump float zizav_OneOverOutputBoost;
uniform mediump float zizav_MaxOutputValue;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec3 albedo = clamp(pow(max(_Color.rgb, vec3(0.0)), vec3(zizav_OneOverOutputBoost)), 0.0, zizav_MaxOutputValue);
    SV_Target0 = zizav_MetaFragmentControl.x > 0.5 ? vec4(albedo, 1.0) : vec4(0.0, 0.0, 0.0, 1.0);
}
#endif
