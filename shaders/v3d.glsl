// The 3D view's shader: the grey figure and the textured ribbon. One source, compiled
// once per stage with VERTEX or FRAGMENT defined, and with FS_BODY or FS_RIBBON
// choosing the fragment entry.

// Per draw: camera, model turn, ribbon drawing values (see V3dUniforms).
layout(std140) uniform U {
    mat4 vp;     // view-projection, depth 0..1
    mat4 model;
    vec4 p;      // x tiles along the strip, y scroll offset, z 1 when the picture is turned, w opacity
    vec4 eye;    // camera position (not read)
} u;

#ifdef VERTEX
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv_in;

out vec3 n;
out vec2 uv;
out vec3 wp;

void main() {
    vec4 w = u.model * vec4(position, 1.0);
    vec4 clip = u.vp * w;
    // Our targets keep the top row first in memory, so clip y is flipped; the projection
    // gives depth 0..1 while GL clips z to -w..w.
    gl_Position = vec4(clip.x, -clip.y, 2.0 * clip.z - clip.w, clip.w);
    n = (u.model * vec4(normal, 0.0)).xyz;
    uv = uv_in;
    wp = w.xyz;
}
#endif

#ifdef FRAGMENT
uniform sampler2D tex;  // the effect, straight alpha, wrapping in both directions

in vec3 n;
in vec2 uv;
in vec3 wp;

layout(location = 0) out vec4 color;

// A key light from above and in front, a weak fill from behind; the grey rides in uv.x.
vec4 fs_body() {
    vec3 nn = normalize(n);
    float key = max(dot(nn, normalize(vec3(0.45, 0.8, 0.55))), 0.0);
    float fill = max(dot(nn, normalize(vec3(-0.6, 0.3, -0.4))), 0.0);
    float shade = uv.x * (0.28 + 0.62 * key + 0.18 * fill);
    return vec4(vec3(shade), 1.0);
}

// Turned, the picture's up (its -y) runs along the strip from start to end.
vec4 fs_ribbon() {
    float along = uv.x * u.p.x + u.p.y;
    vec2 at = u.p.z > 0.5 ? vec2(uv.y, 1.0 - along) : vec2(along, uv.y);
    vec4 c = texture(tex, at);
    return vec4(c.rgb, c.a * u.p.w);
}

void main() {
#ifdef FS_BODY
    color = fs_body();
#else
    color = fs_ribbon();
#endif
}
#endif
