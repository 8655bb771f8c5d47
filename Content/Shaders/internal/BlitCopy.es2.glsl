#version 100
// Copies _MainTex to the target, the part its scale and offset pick (_MainTex_ST).
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
uniform highp vec4 _MainTex_ST;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    gl_FragData[0] = texture2D(_MainTex, xlv_TEXCOORD0);
}
#endif
