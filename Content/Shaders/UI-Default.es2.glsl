#version 100
// Canvas elements: (texture + _TextureSampleAdd) times vertex colour, cut outside _ClipRect when
// _UseClipRect is set in the ZIZAV_UI_CLIP_RECT variant;
// with ZIZAV_UI_ALPHACLIP transparent pixels write nothing (nor the stencil).
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
attribute mediump vec4 _glesColor;
varying mediump vec4 xlv_COLOR0;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_CANVAS;
void main()
{
    xlv_COLOR0 = _glesColor;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    xlv_CANVAS = _glesVertex.xy;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform mediump vec4 _TextureSampleAdd;
uniform highp float _UseClipRect;
uniform highp vec4 _ClipRect;
varying mediump vec4 xlv_COLOR0;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_CANVAS;
void main()
{
    mediump vec4 color = (texture2D(_MainTex, xlv_TEXCOORD0) + _TextureSampleAdd) * xlv_COLOR0;
#ifdef ZIZAV_UI_CLIP_RECT
    if (_UseClipRect > 0.5)
    {
        if (xlv_CANVAS.x < _ClipRect.x || xlv_CANVAS.y < _ClipRect.y || xlv_CANVAS.x >= _ClipRect.z || xlv_CANVAS.y >= _ClipRect.w)
            color.a = 0.0;
    }
#endif
#ifdef ZIZAV_UI_ALPHACLIP
    if (color.a < 0.001)
        discard;
#endif
    gl_FragColor = color;
}
#endif
