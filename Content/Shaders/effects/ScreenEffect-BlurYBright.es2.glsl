#version 100
// Mode 6, pass 2: the blur along y, a quarter brighter.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    highp vec2 uv = xlv_TEXCOORD0;
    highp vec2 offset = vec2(0.0, 0.003);
    mediump vec4 c = (texture2D(_MainTex, uv - 2.0 * offset) + texture2D(_MainTex, uv - offset) + texture2D(_MainTex, uv) + texture2D(_MainTex, uv + offset) + texture2D(_MainTex, uv + 2.0 * offset)) * 0.2;
    mediump vec4 o;
    o = vec4(min(c.rgb * 1.25, vec3(1.0)), c.a);
    gl_FragData[0] = o;
}
#endif
