#version 300 es
// Canvas elements: (texture + _TextureSampleAdd) times vertex colour, cut outside _ClipRect when
// _UseClipRect is set in the ZIZAV_UI_CLIP_RECT variant;
// with ZIZAV_UI_ALPHACLIP transparent pixels write nothing (nor the stencil).
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
in mediump vec4 in_COLOR0;
out mediump vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
out highp vec2 vs_CANVAS;
void main()
{
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0;
    vs_CANVAS = in_POSITION0.xy;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform mediump vec4 _TextureSampleAdd;
uniform highp float _UseClipRect;
uniform highp vec4 _ClipRect;
in mediump vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
in highp vec2 vs_CANVAS;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec4 color = (texture(_MainTex, vs_TEXCOORD0) + _TextureSampleAdd) * vs_COLOR0;
#ifdef ZIZAV_UI_CLIP_RECT
    if (_UseClipRect > 0.5)
    {
        bvec4 inside = bvec4(greaterThanEqual(vs_CANVAS, _ClipRect.xy), lessThan(vs_CANVAS, _ClipRect.zw));
        if (!all(inside))
            color.a = 0.0;
    }
#endif
#ifdef ZIZAV_UI_ALPHACLIP
    if (color.a < 0.001)
        discard;
#endif
    SV_Target0 = color;
}
#endif
