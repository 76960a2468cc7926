#version 300 es
// A key light, sky/ground ambient and highlights, worked in linear light and written out as sRGB.
precision mediump float;

in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec4 v_params;

uniform vec3 u_cameraPosition;
uniform vec3 u_lightDirection;  // towards the light
uniform vec3 u_lightColor;
uniform vec3 u_skyColor;
uniform vec3 u_groundColor;

out vec4 o_color;

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToSrgb(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }

void main() {
    vec3 n = normalize(v_normal);
    vec3 toEye = normalize(u_cameraPosition - v_world);
    if (dot(n, toEye) < 0.0) n = -n;  // thin parts seen from behind still light from the front
    float shininess = v_params.x, metal = v_params.y, glow = v_params.z, flash = v_params.w;
    vec3 albedo = ToLinear(v_color.rgb);

    float diffuse = max(dot(n, u_lightDirection), 0.0);
    vec3 ambient = mix(u_groundColor, u_skyColor, n.y * 0.5 + 0.5);
    vec3 h = normalize(u_lightDirection + toEye);
    float power = mix(8.0, 160.0, shininess);
    float highlight = pow(max(dot(n, h), 0.0), power) * (power + 8.0) / 40.0;
    // Metals tint their highlight by their colour; other things shine white and weaker.
    vec3 highlightColor = mix(vec3(0.06), albedo, metal) * (0.3 + shininess);
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 4.0);

    vec3 base = albedo * (1.0 - metal * 0.55);
    vec3 lit = base * (ambient + u_lightColor * diffuse) + highlightColor * u_lightColor * highlight * 4.0;
    // Metals also catch the sky at grazing angles, which reads as polish.
    lit += mix(vec3(0.02), albedo, metal) * u_skyColor * fresnel * (0.4 + shininess);
    lit += albedo * glow + vec3(1.0, 0.95, 0.8) * flash;
    // A soft shoulder instead of a hard clip keeps bright gold from going flat white.
    lit = lit / (1.0 + lit * 0.18);
    o_color = vec4(ToSrgb(lit * 1.18), v_color.a);
}
