#version 300 es
// Lit meshes, instanced: each copy brings its placement, two colours and shading numbers.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in float a_part;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_accent;
layout(location = 9) in vec4 i_params;

uniform mat4 u_viewProjection;

out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec4 v_params;

void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(a_position, 1.0);
    v_world = world.xyz;
    // Uniform and mildly uneven scales only: the model's own 3x3 is close enough for normals.
    v_normal = mat3(model) * a_normal;
    v_color = mix(i_color, i_accent, a_part);
    v_params = i_params;
    gl_Position = u_viewProjection * world;
}
