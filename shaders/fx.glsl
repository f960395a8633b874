// The fx shader: every effect picture the program makes comes from here.
// One source for both stages; the loader puts "#version 330 core" and a
// "#define VERTEX" or "#define FRAGMENT" line in front of it.

// The look, filled by fill_uniforms (see fx_uniforms.h for every lane).
layout(std140) uniform U {
    vec4 v0;  vec4 v1;  vec4 v2;  vec4 v3;  vec4 v4;  vec4 v5;  vec4 v6;
    vec4 v7;  vec4 v8;  vec4 v9;  vec4 v10; vec4 v11; vec4 v12;
    vec4 c0;  vec4 c1;  vec4 c2;  vec4 c3;  vec4 c4;
} u;

#ifdef VERTEX
out vec2 uv;

// One triangle over the whole viewport: uv runs from (0,0) at the cell's top-left to
// (1,1) at its bottom-right. Our targets keep the top row first in memory, so clip y is
// flipped: uv.y = 0 lands on the lowest framebuffer row of the viewport.
void main() {
    int i = gl_VertexID;
    float x = float((i << 1) & 2);
    float y = float(i & 2);
    gl_Position = vec4(2.0 * x - 1.0, 2.0 * y - 1.0, 0.0, 1.0);
    uv = vec2(x, y);
}
#endif

#ifdef FRAGMENT
in vec2 uv;
out vec4 frag_colour;

const float PI = 3.14159265;
const float TAU = 6.2831853;

// smoothstep written out: it must also fall from 1 to 0 when a > b, which GLSL's
// built-in leaves undefined.
float sstep(float a, float b, float x) {
    float t = clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Whole powers of bases that may dip below zero where the loop crossfade overshoots;
// pow() is undefined there.
float pow3(float x) { return x * x * x; }
float pow6(float x) { float x2 = x * x; return x2 * x2 * x2; }
float pow8(float x) { float x2 = x * x; float x4 = x2 * x2; return x4 * x4; }
float pow10(float x) { float x2 = x * x; float x4 = x2 * x2; return x4 * x4 * x2; }

// Integer hash in [0, 1].
float hash(ivec2 p) {
    uvec2 b = uvec2(p);
    uint n = (b.x * 1597334677u) ^ (b.y * 3812015801u);
    n = (n ^ (n >> 16u)) * 2246822519u;
    n = (n ^ (n >> 13u)) * 3266489917u;
    n = n ^ (n >> 16u);
    return float(n) / 4294967295.0;
}

float vnoise(vec2 q) {
    vec2 i = floor(q);
    vec2 f = q - i;
    vec2 w = f * f * (3.0 - 2.0 * f);
    ivec2 k = ivec2(i);
    float a = hash(k);
    float b = hash(k + ivec2(1, 0));
    float c = hash(k + ivec2(0, 1));
    float d = hash(k + ivec2(1, 1));
    return mix(mix(a, b, w.x), mix(c, d, w.x), w.y);
}

float fbm(vec2 q) {
    float s = 0.0;
    float a = 0.5;
    vec2 r = q;
    for (int i = 0; i < 5; i++) {
        s += a * vnoise(r);
        r = r * 2.03 + vec2(1.7, 9.2);
        a *= 0.5;
    }
    return s / 0.96875;
}

// Per-fragment state: set up at the start of main, written by the effect, read by
// the compositing.
float LP;         // loop length, at least 0.1 s
bool LOOP;        // noise crossfade on: loop flag set and not a burst effect
float T;          // the effect's time, wrapped into [0, LP) when LOOP
float K;          // crossfade weight T / LP
float SMOKE;      // smoke coverage in the Dark colour (explosion, breath)
float SHADE;      // the smoke's light, 0 shadow to 1 lit
float FIELD;      // silhouette: 0 at the edge, positive inside
float FSOFT;      // softness of FIELD's edge
bool HAS_FIELD;   // an effect recorded a silhouette
float FADE;       // fade over the whole effect (the flame's root fade)
float LIT;        // light inside the silhouette that the dark core leaves lit

// Keeps the largest field a fragment was offered, with that field's softness.
void field(float f, float s) {
    if (!HAS_FIELD || f > FIELD) {
        FIELD = f;
        FSOFT = s;
        HAS_FIELD = true;
    }
}

// Moving noise that loops: with LOOP on, the noise one loop earlier is crossfaded in,
// sample by sample, and the contrast the averaging loses is restored.
float tn(vec2 q, vec2 vel) {
    float a = fbm(q + vel * T);
    if (!LOOP) return a;
    float b = fbm(q + vel * (T - LP));
    float m = a * (1.0 - K) + b * K;
    return (m - 0.5) / sqrt((1.0 - K) * (1.0 - K) + K * K) + 0.5;
}

float phase() { return fract(T / LP); }
vec2 seed2() { return vec2(u.v3.w * 13.17, u.v3.w * 7.73); }
int seedi() { return int(u.v3.w * 10.0); }
float soft() { return max(u.v2.x, 0.0) * 0.6 + 0.02; }
float flicker() { return 1.0 + u.v3.x * (tn(vec2(0.0, u.v3.w * 3.1), vec2(7.0, 0.0)) - 0.5) * 1.2; }
float flicker_at(float t) { return 1.0 + u.v3.x * (vnoise(vec2(t * 7.0, u.v3.w)) - 0.5); }

float seg(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a;
    float h = clamp(dot(p - a, ab) / max(dot(ab, ab), 1e-6), 0.0, 1.0);
    return length(p - a - ab * h);
}

vec2 rot2(vec2 q, float angle) {
    float c = cos(angle);
    float s = sin(angle);
    return vec2(c * q.x - s * q.y, s * q.x + c * q.y);
}

// ---------------------------------------------------------------- flame

// One tongue's signed field: 0 on its outline, positive inside.
float tongue(vec2 p, float cx, float hs, float ws, float bend) {
    float base = -0.80;
    float top = base + (mix(-0.25, 0.95, u.v1.y) - base) * hs;
    float h = (p.y - base) / (top - base);
    float hc = clamp(h, 0.0001, 0.9999);
    float xoff = bend * hc * hc;
    float k = max(u.v6.y, 0.2);
    float hp = 1.0 / (2.0 * k + 1.0);
    float peak = sqrt(hp) * pow(1.0 - hp, k);
    float r = u.v1.x * ws * sqrt(hc) * pow(1.0 - hc, k) / peak;
    // The second term cuts the hairline the clamp leaves above the tip and under the base.
    return min(1.0 - abs(p.x - cx - xoff) / max(r, 0.0001), min(h, 1.0 - h) * 8.0);
}

float smax(float a, float b, float k) {
    if (k <= 0.0001) return max(a, b);
    float h = clamp(0.5 + 0.5 * (a - b) / k, 0.0, 1.0);
    return mix(b, a, h) + k * h * (1.0 - h);
}

// Smoke threads rising off the flame's top.
float wisps(vec2 p0, float top) {
    int n = int(clamp(roundEven(u.v12.x), 0.0, 8.0));
    float len = u.v12.y * 0.8 + 0.1;
    float curl = u.v12.z;
    float flow = u.v2.w;
    float width = u.v1.x;
    float w = 0.0;
    for (int k = 0; k < n; k++) {
        float r1 = hash(ivec2(k, seedi() + 500));
        float r2 = hash(ivec2(k, seedi() + 600));
        float yb = top - 0.75 + 0.2 * r2;
        float t01 = (p0.y - yb) / len;
        if (t01 <= 0.0 || t01 >= 1.0) continue;
        float x0 = (r1 * 2.0 - 1.0) * width * 0.7;
        float xw = x0 + (tn(vec2(p0.y * 2.5 * (0.4 + curl) + r2 * 10.0, float(k) * 3.0),
                            vec2(0.0, -flow * 0.8)) - 0.5) * 0.6 * (0.3 + curl) * t01;
        float wd = 0.008 + 0.02 * (1.0 - t01);
        float d = (p0.x - xw) / wd;
        w += exp(-d * d) * sstep(0.0, 0.12, t01) * (1.0 - t01);
    }
    return w;
}

float flame(vec2 p0) {
    float width = u.v1.x;
    float distortion = u.v1.z;
    float wisps_amount = u.v1.w;
    float flow = u.v2.w;
    vec2 sd = seed2();
    float base = -0.80;
    float top = mix(-0.25, 0.95, u.v1.y);
    vec2 rise = vec2(0.0, -flow * 1.6);
    float h0 = clamp((p0.y - base) / (top - base), 0.0, 1.0);

    // Warp, growing toward the top.
    float w1 = tn(p0 * vec2(2.2, 1.6) + sd, rise) - 0.5;
    float w2 = tn(p0 * vec2(2.0, 1.4) + sd + vec2(5.2, 1.3), rise * 1.1) - 0.5;
    vec2 p = p0 + vec2(w1, w2 * 0.5) * distortion * (0.25 + h0 * 1.6);
    p.x -= u.v5.w * pow(h0, 1.5) * 0.6;
    float hc = clamp((p.y - base) / (top - base), 0.0001, 0.9999);

    // Tongues side by side: the middle one tallest, the others shorter and thinner by seed.
    int n = int(clamp(roundEven(u.v6.x), 1.0, 5.0));
    float f = -10.0;
    for (int i = 0; i < n; i++) {
        float c = float(i) - float(n - 1) * 0.5;
        float rnd = hash(ivec2(i, seedi()));
        bool several = n > 1;
        float cx = c * width * 1.5 / float(n);
        float hs = several ? 1.0 - 0.45 * abs(c) / float(n) - 0.5 * u.v11.x * rnd : 1.0;
        float ws = several ? 0.5 + 0.4 * u.v11.x * rnd : 1.0;
        float side = abs(c) < 0.01 ? (rnd > 0.5 ? 1.0 : -1.0) : sign(c);
        float cyc = 1.0 + floor(rnd * 2.0);
        float bend = u.v11.y * side * 0.35 + u.v11.z * 0.14 * sin(TAU * (T / LP) * cyc + rnd * TAU);
        float ti = tongue(p, cx, hs, ws, bend);
        f = i == 0 ? ti : smax(f, ti, u.v11.w * 0.5);
    }

    // Noise eating the upper flame into tongues.
    float n2 = tn(p0 * vec2(3.5, 1.8) + sd + vec2(3.1, 0.0), rise * 1.8);
    f -= wisps_amount * (n2 - 0.35) * 1.4 * sstep(0.15, 1.0, hc);

    float s = soft();
    float mask = sstep(0.0, s, f);
    float rim_term = mask * (1.0 - sstep(0.0, s + 0.12, f));
    float sl = 1.0 - abs(tn(p * vec2(5.0, 1.3) + sd + vec2(7.0, 2.0), rise * 1.3) * 2.0 - 1.0);
    float streak = pow10(sl) * mask;
    float core_term = sstep(0.25, 0.9, f) * (1.0 - hc * 0.7);
    float body_term = mask * u.v4.w * 0.45 * (1.0 - hc * 0.35);

    // Root fade on the unwarped height, so the halo fades with it.
    float root_fade = u.v10.w;
    float hb = clamp((p0.y - base) / (top - base), 0.0, 1.0);
    FADE = root_fade > 0.001 ? sstep(0.0, root_fade * 0.45 + 0.0001, hb) : 1.0;

    field(f, s);
    float wisp_term = wisps(p0, top) * 0.5;

    // Veins and streaks stay lit inside a dark core.
    float vein = pow6(1.0 - abs(tn(p * vec2(4.0, 2.2) + sd + vec2(11.0, 4.0), rise * 1.5) * 2.0 - 1.0));
    LIT = (streak * u.v2.z * 1.6 + vein * 0.9) * mask;

    return (body_term + rim_term * u.v2.y + streak * u.v2.z * 0.9 + core_term * u.v3.y * 0.8 +
            wisp_term) * flicker();
}

// ---------------------------------------------------------------- breath

// A jet from a nozzle at the left edge, opening into a cone, breaking into tongues and
// dark smoke at its far end.
float breath(vec2 p) {
    float width = u.v1.x;
    float distortion = u.v1.z;
    vec2 sd = seed2();
    float x0 = -0.92;
    float s = (p.x - x0) / 1.84;
    float sc = clamp(s, 0.0, 1.0);
    vec2 vel = vec2(-u.v2.w * 1.8, 0.0);

    float n = tn(p * vec2(2.2, 3.0) + sd, vel);
    float n2 = tn(p * vec2(5.0, 6.0) + sd + vec2(3.0, 1.0), vel * 1.4);
    float n3 = tn(p * vec2(3.0, 4.5) + sd + vec2(7.0, 2.0), vel * 1.2);
    float ay = (tn(vec2(p.x * 1.2, 0.0) + sd + vec2(11.0, 0.0), vel * 0.8) - 0.5) * distortion * 0.5 * sc;
    float r = width * (0.03 + 0.95 * pow(sc, 1.5)) + 0.01;

    float f = 1.0 - abs(p.y - ay) / r + (n - 0.5) * distortion * (0.3 + 1.8 * sc) +
              (n2 - 0.5) * distortion * 0.8 * sc;
    f -= u.v1.w * (n3 - 0.35) * 1.3 * sstep(0.1, 0.8, sc);
    float reach = mix(0.45, 1.0, u.v1.y) + (n2 - 0.5) * 0.25;
    f = min(f, (reach - s) * 6.0);
    f = min(f, s * 30.0);

    float so = soft() + 0.04;
    float mask = sstep(0.0, so, f);
    field(f * 0.5, so);
    float heat = sstep(0.0, 0.6, f) * pow(1.0 - sc * 0.7, 1.2) * (0.45 + 1.1 * n2);
    float cy = (p.y - ay) / (r * 0.28);
    float core_term = exp(-cy * cy) * (1.0 - sstep(0.0, 0.55, sc)) * mask;
    float lines = 1.0 - abs(tn(vec2(p.x * 1.2, (p.y - ay) / r * 1.6) + sd + vec2(0.0, 5.0), vel * 0.6) * 2.0 - 1.0);
    float streak = pow8(lines) * mask;
    float rim_term = mask * (1.0 - sstep(0.0, so + 0.1, f));
    float guard = 1.0 - sstep(0.92, 0.995, max(abs(p.x), abs(p.y)));

    // Smoke around the far half and just past the edge, in the Dark colour.
    float smoke_edge = sstep(0.0, so + 0.1, f + 0.18);
    SMOKE = clamp(smoke_edge * u.v4.w * 1.2 * sstep(0.3, 0.85, sc) * (1.0 - heat * 0.8), 0.0, 1.0) * guard;

    return (mask * (heat * 0.9 + 0.12) + core_term * u.v3.y * 1.5 + streak * u.v2.z * 0.6 +
            rim_term * u.v2.y * 0.4 * (1.0 - sc)) * flicker() * guard;
}

// ---------------------------------------------------------------- dispatch and colour

float shade(vec2 p) {
    int e = int(u.v4.x + 0.5);
    if (e == 10) return breath(p);
    return flame(p);
}

vec3 ramp(float x) {
    float t = clamp(x, 0.0, 1.0) * 3.0;
    if (t < 1.0) return mix(u.c0.rgb, u.c1.rgb, t);
    if (t < 2.0) return mix(u.c1.rgb, u.c2.rgb, t - 1.0);
    return mix(u.c2.rgb, u.c3.rgb, t - 2.0);
}

bool is_burst(int e) {
    return e == 1 || e == 3 || e == 5 || e == 6 || e == 7 || e == 8 || e == 9;
}

void main() {
    vec2 p = vec2(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0);

    LP = max(u.v0.w, 0.1);
    int e = int(u.v4.x + 0.5);
    LOOP = u.v4.z > 0.5 && !is_burst(e);
    T = LOOP ? u.v0.z - floor(u.v0.z / LP) * LP : u.v0.z;
    K = T / LP;
    SMOKE = 0.0;
    SHADE = 0.565;
    HAS_FIELD = false;
    FADE = 1.0;
    LIT = 0.0;
    FIELD = -10.0;
    FSOFT = 0.02;

    float I0 = max(shade(p) * u.v3.z, 0.0);
    float edge = max(abs(p.x), abs(p.y));

    // Halo: light spilling out of the silhouette, kept off the cell's edge.
    float halo = 0.0;
    float halo_strength = u.v10.y;
    if (HAS_FIELD && halo_strength > 0.0) {
        halo = halo_strength * exp(-max(-FIELD, 0.0) / max(u.v10.x * 0.5, 0.01)) *
               (1.0 - sstep(0.0, FSOFT, FIELD));
        halo *= 1.0 - sstep(0.82, 0.97, edge);
    }
    float I = I0 + halo * 0.5;

    // Dark core: the inside goes dark while the edge and the lit veins keep their light.
    float dark = clamp(u.v10.z, 0.0, 1.0) * (HAS_FIELD ? sstep(FSOFT, FSOFT + 0.45, FIELD) : 0.0) *
                 (1.0 - clamp(LIT, 0.0, 1.0));

    // Derivatives need every neighbouring pixel: taken before any branch.
    float fw = max(fwidth(I), 0.0001);

    vec3 rgb = ramp(I);
    float a = clamp(I * 1.5, 0.0, 1.0);
    if (u.v5.x > 0.5) {
        // Toon: a hard edge, flat bands and an outline of even width inside the edge.
        float cut = 0.12;
        a = sstep(cut - fw, cut + fw, I);
        float bands = max(roundEven(u.v5.y), 1.0);
        float q = clamp((I - cut) / (1.0 - cut), 0.0, 1.0);
        rgb = ramp(min(floor(q * bands) + 1.0, bands) / bands);
        float ow = u.v5.z * u.v0.x / 256.0;
        if (ow > 0.0) {
            float inside = (I - cut) / fw;
            rgb = mix(u.c4.rgb, rgb, sstep(ow - 0.5, ow + 0.5, inside));
        }
        if (I < cut) {
            rgb = SHADE > 0.55 ? u.c0.rgb * 1.25 : u.c0.rgb * 0.7;
            a = max(a, sstep(0.12, 0.2, SMOKE));
        }
        if (I < cut && halo > 0.02) {
            rgb = ramp(0.35);
            a = max(a, clamp(halo * 0.6, 0.0, 1.0));
        }
        if (dark > 0.5) rgb = u.c0.rgb * 0.12;
    } else {
        rgb = mix(min(u.c0.rgb * mix(0.35, 1.5, SHADE), vec3(1.0)), rgb,
                  clamp(I * 1.5 / max(SMOKE + I * 1.5, 0.0001), 0.0, 1.0));
        a = max(a, clamp(SMOKE, 0.0, 1.0));
        rgb = mix(rgb, u.c0.rgb * 0.12, dark);
        a = max(a, dark);
    }

    // Nothing reaches the cell's edge, so a neighbouring flipbook frame never catches it.
    a *= (1.0 - sstep(0.9, 0.995, edge)) * FADE;

    int mode = int(u.v4.y + 0.5);
    if (mode == 0) {
        frag_colour = vec4(rgb, a);
    } else if (mode == 3) {
        frag_colour = vec4(mix(vec3(0.03, 0.027, 0.04), rgb, a), 1.0);
    } else {
        ivec2 c = ivec2(floor(uv * 16.0));
        float s = (c.x + c.y) % 2 == 0 ? 0.13 : 0.09;
        vec3 ground = vec3(s, s * 0.97, s * 1.04);
        frag_colour = mode == 2 ? vec4(min(ground + rgb * a, vec3(1.0)), 1.0)
                                : vec4(mix(ground, rgb, a), 1.0);
    }
}
#endif
