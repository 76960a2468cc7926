#version 300 es
// Screen shapes and text in one batch: flat triangles, rounded boxes drawn by distance, glyphs.
layout(location = 0) in vec2 a_position;  // pixels from the top left
layout(location = 1) in vec2 a_uv;        // box: pixels from the box's middle; glyph: atlas coordinates
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_color2;    // a box's border, a glyph's outline
layout(location = 4) in vec4 a_shape;     // kind, then box half width, half height, corner radius
layout(location = 5) in vec4 a_extra;     // box: softness, border width; glyph: edge, outline width, sharpness

uniform vec2 u_screen;

out vec2 v_uv;
out vec4 v_color;
out vec4 v_color2;
out vec4 v_shape;
out vec4 v_extra;

void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_color2 = a_color2;
    v_shape = a_shape;
    v_extra = a_extra;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
