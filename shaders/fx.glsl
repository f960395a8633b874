// The fx shader: every effect picture the program makes comes from here.
// One source for both stages; the loader puts "#version 330 core" and a
// "#define VERTEX" or "#define FRAGMENT" line in front of it.

// The look, filled by fill_uniforms: FxUniforms member for member, each at the same
// std140 offset; every row below is one 16-byte slot. The values keep the look's names;
// cell_size is draw_cell's cell width, effect and background are EffectKind and
// BackgroundMode numbers, loop, toon and slash_flip are 1 or 0, the slash's span and
// angle are in degrees, and the unused floats only hold the others in place.
struct Colour {
    vec3 rgb;
    float alpha;  // 1, not read
};

layout(std140) uniform U {
    float cell_size;      float unused_0;       float time;           float loop_len;
    float width;          float height;         float distortion;     float wisps;
    float softness;       float rim;            float streaks;        float flow;
    float flicker;        float core;           float glow;           float seed;
    float effect;         float background;     float loop;           float body;
    float toon;           float bands;          float outline;        float lean;
    float tongues;        float taper;          float slash_span;     float slash_angle;
    float slash_squash;   float slash_echoes;   float slash_gap;      float slash_sweep;
    float slash_dissolve; float slash_flip;     float slash_inner;    float slash_taper;
    float skirt_height;   float skirt_size;     float skirt_thick;    float skirt_noise;
    float halo_size;      float halo_strength;  float dark_core;      float root_fade;
    float variation;      float hook;           float sway;           float merge;
    float wisp_count;     float wisp_length;    float wisp_curl;      float unused_1;
    Colour colors[4];      // the ramp: Dark, Mid, Bright, Core
    Colour outline_color;  // the toon outline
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
vec2 seed2() { return vec2(u.seed * 13.17, u.seed * 7.73); }
int seedi() { return int(u.seed * 10.0); }
float soft() { return max(u.softness, 0.0) * 0.6 + 0.02; }
float flicker() { return 1.0 + u.flicker * (tn(vec2(0.0, u.seed * 3.1), vec2(7.0, 0.0)) - 0.5) * 1.2; }
float flicker_at(float t) { return 1.0 + u.flicker * (vnoise(vec2(t * 7.0, u.seed)) - 0.5); }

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
    float top = base + (mix(-0.25, 0.95, u.height) - base) * hs;
    float h = (p.y - base) / (top - base);
    float hc = clamp(h, 0.0001, 0.9999);
    float xoff = bend * hc * hc;
    float k = max(u.taper, 0.2);
    float hp = 1.0 / (2.0 * k + 1.0);
    float peak = sqrt(hp) * pow(1.0 - hp, k);
    float r = u.width * ws * sqrt(hc) * pow(1.0 - hc, k) / peak;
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
    int n = int(clamp(roundEven(u.wisp_count), 0.0, 8.0));
    float len = u.wisp_length * 0.8 + 0.1;
    float curl = u.wisp_curl;
    float w = 0.0;
    for (int k = 0; k < n; k++) {
        float r1 = hash(ivec2(k, seedi() + 500));
        float r2 = hash(ivec2(k, seedi() + 600));
        float yb = top - 0.75 + 0.2 * r2;
        float t01 = (p0.y - yb) / len;
        if (t01 <= 0.0 || t01 >= 1.0) continue;
        float x0 = (r1 * 2.0 - 1.0) * u.width * 0.7;
        float xw = x0 + (tn(vec2(p0.y * 2.5 * (0.4 + curl) + r2 * 10.0, float(k) * 3.0),
                            vec2(0.0, -u.flow * 0.8)) - 0.5) * 0.6 * (0.3 + curl) * t01;
        float wd = 0.008 + 0.02 * (1.0 - t01);
        float d = (p0.x - xw) / wd;
        w += exp(-d * d) * sstep(0.0, 0.12, t01) * (1.0 - t01);
    }
    return w;
}

float flame(vec2 p0) {
    vec2 sd = seed2();
    float base = -0.80;
    float top = mix(-0.25, 0.95, u.height);
    vec2 rise = vec2(0.0, -u.flow * 1.6);
    float h0 = clamp((p0.y - base) / (top - base), 0.0, 1.0);

    // Warp, growing toward the top.
    float w1 = tn(p0 * vec2(2.2, 1.6) + sd, rise) - 0.5;
    float w2 = tn(p0 * vec2(2.0, 1.4) + sd + vec2(5.2, 1.3), rise * 1.1) - 0.5;
    vec2 p = p0 + vec2(w1, w2 * 0.5) * u.distortion * (0.25 + h0 * 1.6);
    p.x -= u.lean * pow(h0, 1.5) * 0.6;
    float hc = clamp((p.y - base) / (top - base), 0.0001, 0.9999);

    // Tongues side by side: the middle one tallest, the others shorter and thinner by seed.
    int n = int(clamp(roundEven(u.tongues), 1.0, 5.0));
    float f = -10.0;
    for (int i = 0; i < n; i++) {
        float c = float(i) - float(n - 1) * 0.5;
        float rnd = hash(ivec2(i, seedi()));
        bool several = n > 1;
        float cx = c * u.width * 1.5 / float(n);
        float hs = several ? 1.0 - 0.45 * abs(c) / float(n) - 0.5 * u.variation * rnd : 1.0;
        float ws = several ? 0.5 + 0.4 * u.variation * rnd : 1.0;
        float side = abs(c) < 0.01 ? (rnd > 0.5 ? 1.0 : -1.0) : sign(c);
        float cyc = 1.0 + floor(rnd * 2.0);
        float bend = u.hook * side * 0.35 + u.sway * 0.14 * sin(TAU * (T / LP) * cyc + rnd * TAU);
        float ti = tongue(p, cx, hs, ws, bend);
        f = i == 0 ? ti : smax(f, ti, u.merge * 0.5);
    }

    // Noise eating the upper flame into tongues.
    float n2 = tn(p0 * vec2(3.5, 1.8) + sd + vec2(3.1, 0.0), rise * 1.8);
    f -= u.wisps * (n2 - 0.35) * 1.4 * sstep(0.15, 1.0, hc);

    float s = soft();
    float mask = sstep(0.0, s, f);
    float rim_term = mask * (1.0 - sstep(0.0, s + 0.12, f));
    float sl = 1.0 - abs(tn(p * vec2(5.0, 1.3) + sd + vec2(7.0, 2.0), rise * 1.3) * 2.0 - 1.0);
    float streak = pow10(sl) * mask;
    float core_term = sstep(0.25, 0.9, f) * (1.0 - hc * 0.7);
    float body_term = mask * u.body * 0.45 * (1.0 - hc * 0.35);

    // Root fade on the unwarped height, so the halo fades with it.
    float hb = clamp((p0.y - base) / (top - base), 0.0, 1.0);
    FADE = u.root_fade > 0.001 ? sstep(0.0, u.root_fade * 0.45 + 0.0001, hb) : 1.0;

    field(f, s);
    float wisp_term = wisps(p0, top) * 0.5;

    // Veins and streaks stay lit inside a dark core.
    float vein = pow6(1.0 - abs(tn(p * vec2(4.0, 2.2) + sd + vec2(11.0, 4.0), rise * 1.5) * 2.0 - 1.0));
    LIT = (streak * u.streaks * 1.6 + vein * 0.9) * mask;

    return (body_term + rim_term * u.rim + streak * u.streaks * 0.9 + core_term * u.core * 0.8 +
            wisp_term) * flicker();
}

// ---------------------------------------------------------------- shared by the effects below

float sqr(float x) { return x * x; }

// The angle of (x, y); the centre itself, where atan is undefined, counts as angle 0.
float atan2(float y, float x) { return (x == 0.0 && y == 0.0) ? 0.0 : atan(y, x); }

// ---------------------------------------------------------------- shockwave

// A ring expanding over the loop and fading; its marks live in the ring's own frame.
float shockwave(vec2 p) {
    vec2 sd = seed2();
    float ph = phase();
    float ease = 1.0 - pow(1.0 - ph, 2.2);
    float R = mix(u.core * 0.6, 0.9 * mix(0.6, 1.1, u.height), ease);
    float ang = atan2(p.y, p.x);
    vec2 cs = vec2(cos(ang), sin(ang));
    // The wobble is fixed around the ring.
    float r = length(p) + (fbm(cs * 2.5 + sd) - 0.5) * u.distortion * 0.3;
    float thick = u.width * 0.35 * (1.0 - ease * 0.6) + 0.01;
    float x = (r - R) / thick;
    float sa = clamp(u.softness * 1.5 + 0.05, 0.05, 1.0);
    float ring = 1.0 - sstep(1.0 - sa, 1.0, abs(x));
    field((1.0 - abs(x)) * 0.5, sa * 0.5);

    // Break-up patches stretched along the radius, changing as the ring grows.
    vec2 drift = vec2(1.3, -0.7) * ease * (0.5 + u.flow);
    float bu = fbm(cs * (4.0 + x * 0.35) + sd + drift);
    ring *= 1.0 - u.wisps * sstep(0.42, 0.68, bu);
    float streak = pow3(fbm(cs * 9.0 + sd + vec2(3.0, 0.0) + drift * 0.3)) * 2.5;
    float lead = exp(-sqr((x - 0.45) / 0.22));
    float trail = sstep(-6.0, 0.0, x) * (x < 0.0 ? 1.0 : 0.0) * u.body * 0.35;
    float fade = pow(1.0 - ph, 1.2);
    return (ring * (0.7 + streak * u.streaks) + lead * u.rim * ring + trail) * fade * flicker_at(ph * LP);
}

// ---------------------------------------------------------------- orb

// A swirling ball of energy with a rim, streaks, a bright centre and flares.
float orb(vec2 p0) {
    vec2 sd = seed2();
    vec2 p = vec2(p0.x, p0.y / mix(0.6, 1.4, u.height));
    float r = length(p) / (u.width * 1.7 + 0.05);
    // The swirl turns more toward the edge.
    vec2 q = rot2(p, r * u.distortion * 3.0);
    vec2 sw = vec2(u.flow * 0.9, u.flow * 0.4);
    float n = tn(q * 3.0 + sd, sw);
    float edge = 1.0 - r + (n - 0.5) * u.distortion * 0.6;
    float s = soft();
    float mask = sstep(0.0, s, edge);
    field(edge, s);
    float rim_term = mask * (1.0 - sstep(0.0, s + 0.15, edge));
    float n2 = tn(q * vec2(5.0, 2.0) + sd + vec2(4.0, 0.0), sw * 1.3);
    float streak = pow8(1.0 - abs(n2 * 2.0 - 1.0)) * mask;
    float core_term = sstep(0.75, 0.0, r);

    // Flares reach out of the edge; their noise is only worth sampling where they live.
    float flare = 0.0;
    float flare_fade = 1.0 - sstep(0.0, u.wisps * 0.7 + 0.001, max(r - 1.0, 0.0));
    if (r >= 0.8 && flare_fade > 0.0) {
        float ang = atan2(p.y, p.x);
        float fr = tn(vec2(cos(ang), sin(ang)) * 4.0 + sd, vec2(0.0, -u.flow));
        flare = flare_fade * pow3(fr) * 2.0;
    }
    return (mask * (u.body * 0.4 + streak * u.streaks + core_term * u.core * 0.8) + rim_term * u.rim +
            flare * u.wisps) * flicker();
}

// ---------------------------------------------------------------- sparks

// Streaks flying out of the centre, each on its own phase, pulled down by gravity.
float sparks(vec2 p) {
    float ph = phase();
    int count = int(clamp(4.0 + u.wisps * 44.0, 1.0, 48.0));
    float bursts = max(1.0, roundEven(u.flow));
    float w = 0.012 + u.softness * 0.04;
    float reach0 = mix(0.4, 0.85, u.height);
    float s = 0.0;
    for (int i = 0; i < min(count, 48); i++) {
        float h1 = hash(ivec2(i, seedi()));
        float h2 = hash(ivec2(i, seedi() + 101));
        float h3 = hash(ivec2(i, seedi() + 202));
        float lp = fract(ph * bursts + h2);
        float a = h1 * TAU;
        vec2 dir = vec2(cos(a), sin(a));
        float reach = reach0 * (0.6 + 0.4 * h3);
        float ease = 1.0 - sqr(1.0 - lp);
        vec2 head = dir * (u.core * 0.25 + ease * reach);
        head.y -= u.distortion * lp * lp * 0.5;
        // Pointing along the bent path; the tiny offset keeps normalize defined.
        vec2 vel = normalize(dir * reach * 2.0 * (1.0 - lp) - vec2(0.0, u.distortion * lp) + vec2(0.00001, 0.0));
        float len = u.width * 0.6 * (1.0 - lp) + 0.02;
        float d = seg(p, head - vel * len, head);
        float fade = (1.0 - lp) * (0.6 + 0.4 * h3);
        s += (exp(-sqr(d / w)) + u.rim * 0.35 * exp(-sqr(d / (w * 4.0)))) * fade;
    }
    return s * flicker_at(ph * LP);
}

// ---------------------------------------------------------------- smoke

// A billowing puff lit from the top left.
float smoke(vec2 p0) {
    vec2 sd = seed2();
    vec2 p = vec2(p0.x, (p0.y + 0.1) / mix(0.6, 1.4, u.height));
    vec2 rise = vec2(0.0, -u.flow * 0.6);
    float n = tn(p * 2.2 + sd, rise);
    float n2 = tn(p * 5.0 + sd + vec2(9.0, 0.0), rise * 1.5);
    float r = length(p) / (u.width * 1.6 + 0.05);
    float edge = 1.0 - r + (n - 0.5) * u.distortion * 1.2 + (n2 - 0.5) * u.wisps * 0.5;
    float s = soft() + 0.1;
    float mask = sstep(0.0, s, edge);
    field(edge, s);
    // The same noise a step up and to the left: where it is denser, the light comes from there.
    float nl = tn(p * 2.2 + sd + vec2(-0.06, 0.08), rise);
    float lit = clamp(0.5 + (nl - n) * 6.0, 0.0, 1.0);
    float rim_term = mask * (1.0 - sstep(0.0, s + 0.15, edge));
    return mask * (u.body * 0.35 + lit * u.streaks * 0.6 + sstep(0.2, 0.9, edge) * u.core * 0.3) +
           rim_term * u.rim * 0.3;
}

// ---------------------------------------------------------------- slash

// One crescent between tail and head (shares of the sweep):
// (coverage, x across from -1 inside to +1 at the blade, s along from 0 at the tail to 1 at the head).
vec3 arc(float r, float sabs, float head, float tail, float R, float thickness) {
    float s = (sabs - tail) / max(head - tail, 0.001);
    float sc = clamp(s, 0.0, 1.0);
    float th = thickness * pow(sc, max(u.slash_taper, 0.05)) * pow(1.0 - sc, 0.15) + 0.002;
    float x = (r - R) / th;
    float so = clamp(u.softness * 1.5 + 0.05, 0.05, 1.0);
    float outer = 1.0 - sstep(1.0 - so, 1.0, x);
    float inner = sstep(-1.0 - u.slash_inner * 4.0, 1.0, x);
    float on = (s > 0.0 && s < 1.0) ? 1.0 : 0.0;
    return vec3(outer * inner * on, x, s);
}

// A blade sweep: the head races along an arc, the tail follows and eats it, echoes lag inside.
float slash(vec2 p0) {
    vec2 sd = seed2();
    float ph = phase();
    vec2 p = rot2(p0, -radians(u.slash_angle));
    if (u.slash_flip > 0.5) p.x = -p.x;
    float R = mix(0.3, 0.75, u.height);
    // The arc's middle sits on the cell's centre.
    float sq = max(u.slash_squash, 0.2);
    p.y = (p.y + R * 0.45 * sq) / sq;
    float span = radians(clamp(u.slash_span, 20.0, 340.0));
    float a0 = PI * 0.5 + span * 0.5;
    float ang = atan2(p.y, p.x);
    float rel = (a0 - ang) - floor((a0 - ang) / TAU) * TAU;
    float sabs = rel / span;

    float sw = clamp(u.slash_sweep, 0.05, 0.95);
    float head = 1.0 - sqr(sqr(1.0 - clamp(ph / sw, 0.0, 1.0)));
    float tlen = mix(0.15, 1.0, u.core);
    // Once the head has arrived the tail runs on past the end and eats the whole crescent.
    float tail = max(head - tlen, sstep(sw, 1.0, ph) * 1.05);
    float r = length(p) + (fbm(vec2(cos(ang), sin(ang)) * 3.0 + sd) - 0.5) * u.distortion * 0.15;
    float thick = u.width * 0.4 + 0.01;
    vec3 a = arc(r, sabs, head, tail, R, thick);
    float x = a.y;
    field((a.z > 0.0 && a.z < 1.0) ? (1.0 - abs(x)) * 0.4 : -10.0, 0.05);
    float sc = clamp(a.z, 0.0, 1.0);

    // Dissolve from the tail and break-up along the u.body.
    float dn = fbm(vec2(sabs * 9.0, x * 1.5) + sd + vec2(ph * 2.0, 0.0));
    float thr = u.slash_dissolve * (1.0 - sc);
    float keep = sstep(thr - 0.06, thr + 0.06, dn);
    float m = a.x * keep;
    m *= 1.0 - u.wisps * sstep(0.45, 0.7, fbm(vec2(x * 2.0, sabs * 6.0) + sd + vec2(4.0, ph * 3.0))) * (1.0 - sc);
    float lines = fbm(vec2(x * 4.0 + sd.x, sabs * 0.6));
    float streak = pow8(1.0 - abs(lines * 2.0 - 1.0));
    float blade = exp(-sqr((x - 0.8) / 0.15));
    float v = m * (u.body * 0.6 + streak * u.streaks * 0.8 + blade * u.rim);

    // Echoes: thinner crescents inside and a little behind.
    int n = int(clamp(roundEven(u.slash_echoes), 0.0, 4.0));
    float thick_j = thick;
    float weight_j = 1.0;
    for (int j = 1; j <= min(n, 4); j++) {
        float fj = float(j);
        thick_j *= 0.55;
        weight_j *= 0.6;
        float Rj = R - fj * u.slash_gap * (thick * 0.6 + 0.03);
        float hj = max(head - fj * 0.07, 0.0);
        float tj = max(tail, hj - tlen * (1.0 - fj * 0.15));
        vec3 b = arc(r, sabs, hj, tj, Rj, thick_j);
        v += b.x * keep * weight_j * (u.body * 0.6 + exp(-sqr((b.y - 0.8) / 0.2)) * u.rim);
    }
    float fade = 1.0 - sstep(0.8, 1.0, ph);
    float guard = 1.0 - sstep(0.9, 0.99, max(abs(p0.x), abs(p0.y)));
    return v * fade * guard;
}

// ---------------------------------------------------------------- lightning

// The bolt's x offset at height y for strike key k: a large bend plus fine jags.
float bolt_x(float y, float k) {
    return (fbm(vec2(y * 2.0, k)) - 0.5) * u.distortion * 1.4 +
           (fbm(vec2(y * 9.0, k + 5.0)) - 0.5) * u.distortion * 0.35;
}

// A bolt from top to bottom with branches, striking a number of times per loop.
float lightning(vec2 p) {
    float ph = phase();
    float strikes = max(1.0, roundEven(u.flow * 3.0));
    float kf = floor(ph * strikes);
    float fr = fract(ph * strikes);
    // A new shape each strike.
    float k = u.seed * 7.0 + kf * 13.7;
    int ki = int(k * 10.0);
    float top = mix(0.3, 0.9, u.height);
    float inside = sstep(-top - 0.05, -top + 0.05, p.y) * (1.0 - sstep(top - 0.05, top + 0.05, p.y));
    float w = u.width * 0.04 + 0.004;
    float d = abs(p.x - bolt_x(p.y, k));
    float s = (exp(-sqr(d / w)) + exp(-d / (w * 6.0)) * 0.35 * u.rim) * inside;

    for (int b = 0; b < 3; b++) {
        if (float(b) >= u.wisps * 3.0) break;
        float hb = hash(ivec2(b, ki));
        float yb = mix(top * 0.5, -top * 0.3, hb);
        float side = hash(ivec2(b + 7, ki)) > 0.5 ? 1.0 : -1.0;
        float len = 0.3 + 0.3 * hb;
        float t = (yb - p.y) / len;
        if (t <= 0.0 || t >= 1.0) continue;
        float bx = bolt_x(yb, k) + side * t * len * 0.8 +
                   (fbm(vec2(p.y * 7.0, k + float(b) * 3.0)) - 0.5) * u.distortion * 0.3;
        float db = abs(p.x - bx);
        float wb = w * 0.6 * (1.0 - t) + 0.002;
        s += (exp(-sqr(db / wb)) + exp(-db / (wb * 6.0)) * 0.3 * u.rim) * (1.0 - t);
    }
    // Bright at the strike and fading, flickering in twelve steps per strike.
    float flash = pow(1.0 - fr, 1.5) * (1.0 + u.flicker * (hash(ivec2(int(fr * 12.0), int(k))) - 0.5));
    return s * flash;
}

// ---------------------------------------------------------------- bubbles

// Bubbles rising and wobbling on their own phases, swelling at the bottom, popping at the top.
float bubbles(vec2 p) {
    float ph = phase();
    int count = int(clamp(3.0 + u.wisps * 37.0, 1.0, 40.0));
    float rate = max(1.0, roundEven(u.flow));
    float rise = mix(0.8, 1.6, u.height);
    float s = 0.0;
    for (int i = 0; i < min(count, 40); i++) {
        float h1 = hash(ivec2(i, seedi()));
        float h2 = hash(ivec2(i, seedi() + 101));
        float h3 = hash(ivec2(i, seedi() + 202));
        float lp = fract(ph * rate + h2);
        float r = u.width * 0.14 * (0.35 + 0.65 * h3) + 0.01;
        float x0 = (h1 * 2.0 - 1.0) * 0.6;
        float wobble = sin(lp * TAU * (1.0 + floor(h3 * 3.0)) + h1 * TAU) * u.distortion * 0.12;
        vec2 c = vec2(x0 + wobble, -0.85 + r + lp * rise);
        float d = length(p - c);
        if (d > r * 1.6) continue;
        float w = r * 0.13 + 0.003;
        float rim = exp(-sqr((d - r) / w));
        float fill = (1.0 - sstep(r - w, r, d)) * (0.25 + 0.75 * sstep(0.0, r, d));
        float highlight = exp(-sqr(length(p - c - vec2(-0.38, 0.38) * r) / (r * 0.18)));
        float grow = sstep(0.0, 0.08, lp);
        float pop = 1.0 - sstep(0.85, 1.0, lp);
        s += (rim * u.rim + fill * u.body * 0.3 + highlight * u.core * 1.5) * grow * pop;
    }
    float guard = 1.0 - sstep(0.9, 0.99, max(abs(p.x), abs(p.y)));
    return s * guard;
}

// ---------------------------------------------------------------- water

// A splash from the side: a jet up and back, drops in a fan under gravity, a ripple.
float water(vec2 p) {
    float ph0 = phase();
    float n = max(1.0, roundEven(u.flow));
    float ph = fract(ph0 * n);
    float k = floor(ph0 * n);
    float base = -0.8;
    float H = mix(0.5, 1.4, u.height);

    // The jet, up fast and falling back.
    float jh = H * 0.8 * sin(PI * min(ph * 1.6, 1.0)) * u.core;
    float jw = (0.05 + u.width * 0.06) * (1.0 - ph * 0.5);
    float ty = clamp((p.y - base) / max(jh, 0.001), 0.0, 1.0);
    float jd = seg(p, vec2(0.0, base), vec2(0.0, base + jh));
    float jr = jw * (1.0 - ty * 0.6) + 0.004;
    float jet = (1.0 - sstep(jr * 0.7, jr, jd)) * (jh > 0.01 ? 1.0 : 0.0);
    float s = jet * u.body * 0.9 + exp(-sqr((jd - jr * 0.55) / (jr * 0.25))) * jet * u.rim * 0.6;

    // Drops; every splash of a loop throws other ones.
    int count = int(clamp(4.0 + u.wisps * 36.0, 1.0, 40.0));
    float g = 2.2 * H;
    int o = int(k) * 31;
    float fan = mix(0.3, 1.2, u.distortion);
    for (int i = 0; i < min(count, 40); i++) {
        float h1 = hash(ivec2(i, seedi() + o));
        float h2 = hash(ivec2(i, seedi() + 101 + o));
        float h3 = hash(ivec2(i, seedi() + 202 + o));
        float a = (h1 * 2.0 - 1.0) * fan;
        float speed = H * (1.0 + h2) * 1.1;
        vec2 v = vec2(sin(a), cos(a)) * speed;
        float t0 = h3 * 0.15;
        float t = max(ph - t0, 0.0);
        vec2 pos = vec2(0.0, base) + v * t - vec2(0.0, 0.5 * g * t * t);
        vec2 vel = v - vec2(0.0, g * t);
        float r = u.width * 0.035 * (0.5 + h2) + 0.006;
        // Stretched along the speed.
        vec2 tail = normalize(vel + vec2(0.00001, 0.0)) * min(length(vel) * 0.06, r * 4.0);
        float d = seg(p, pos - tail, pos);
        float alive = (ph > t0 && pos.y > base - 0.05) ? 1.0 : 0.0;
        float drop = (1.0 - sstep(r * 0.6, r, d)) * alive;
        float highlight = exp(-sqr(length(p - pos - vec2(-0.3, 0.3) * r) / (r * 0.35))) * alive;
        s += drop * u.body * 0.8 + highlight * u.rim * 0.8;
    }

    // The ripple, seen flat as a widening line on the surface.
    float ripple = exp(-sqr((p.y - base) / 0.02)) * (1.0 - sstep(ph * 0.9, ph * 0.9 + 0.05, abs(p.x))) * (1.0 - ph);
    s += ripple * 0.6;
    float fade = 1.0 - sstep(0.85, 1.0, ph);
    float guard = 1.0 - sstep(0.9, 0.99, max(abs(p.x), abs(p.y)));
    return s * fade * guard;
}

// ---------------------------------------------------------------- explosion

// The whole cloud's field, the cap's own and the stem's where the skirt's near side leaves it.
struct Boom {
    float f;
    float fcap;
    float fstem;
};

// What the cloud's shape takes from the phase alone: the same for every sample of a pixel.
struct BoomFrame {
    vec2 sd;
    float ph;
    float e;
    float yc;
    float rx;
    float ry;
    float roll;
    float gw;
    float gsquash;  // the ground noise stretching as it spreads
    float gry;
    float sk;
    float opn;
    vec2 sc;
    float ssz;
    float sthick;
    float skirt_on;
};

const float BOOM_BASE = -0.82;

// The ellipse's field: 1 at its centre, 0 on its outline.
float ellf(vec2 p, vec2 c, vec2 r) {
    vec2 d = (p - c) / r;
    return 1.0 - dot(d, d);
}

// Cauliflower noise: rounded lobes with creases between them.
float puffs(vec2 q) {
    float a = fbm(q);
    float b = abs(fbm(q * 2.1 + vec2(3.1, 7.7)) * 2.0 - 1.0);
    return (a - 0.5) * 0.9 + (0.25 - b) * 0.45;
}

BoomFrame boom_frame(float ph) {
    BoomFrame b;
    b.sd = seed2();
    b.ph = ph;
    b.e = 1.0 - pow(1.0 - ph, 2.5);
    float H = mix(0.5, 1.05, u.height);
    b.yc = BOOM_BASE + 0.2 + b.e * H;
    b.rx = u.width * (0.3 + 0.7 * b.e) * 0.9 + 0.02;
    b.ry = b.rx * 0.62;
    b.roll = ph * u.flow;
    b.gw = u.width * (0.3 + 0.9 * b.e) + 0.02;
    b.gsquash = 1.0 - 0.35 * b.roll / max(u.flow, 0.01) * min(u.flow, 1.0);
    b.gry = 0.1 + 0.07 * b.e;
    // The skirt is born a third of the way into the loop, opens fast, then slower.
    b.sk = clamp((ph - 0.3) / 0.55, 0.0, 1.0);
    b.opn = 1.0 - pow(1.0 - b.sk, 2.2);
    b.sc = vec2(0.0, BOOM_BASE + (b.yc - BOOM_BASE) * u.skirt_height);
    b.ssz = (b.rx * 0.26 + 0.02) * mix(1.0, mix(1.5, 4.5, u.skirt_size), b.opn);
    b.sthick = mix(0.12, 0.6, u.skirt_thick) * mix(1.6, 1.0, b.opn);
    b.skirt_on = (u.wisps > 0.001 && b.sk > 0.0) ? 1.0 : 0.0;
    return b;
}

// The stem's wander and half width depend on the height alone: two of the three samples
// of a pixel share them.
struct StemRow {
    float wobble;
    float ws;
};

StemRow stem_row(float y, BoomFrame b) {
    float bill = u.distortion;
    float hs = clamp((y - BOOM_BASE) / max(b.yc - BOOM_BASE, 0.001), 0.0, 1.0);
    float bulge = (fbm(vec2(hs * 4.0 - b.roll * 0.8, 5.0) + b.sd) - 0.5) * 0.7 * bill;
    float foot = 1.0 - hs;
    StemRow row;
    row.wobble = (fbm(vec2(hs * 2.2, 0.0) + b.sd + vec2(3.0, 1.0)) - 0.5) * b.rx * 0.45 * bill;
    row.ws = b.rx * (0.24 * (1.0 - 0.3 * sin(PI * hs)) * (1.0 + bulge) + 0.4 * pow6(foot) * foot +
                     0.3 * pow6(hs)) + 0.02;
    return row;
}

Boom boom_field(vec2 p, BoomFrame b, StemRow row) {
    vec2 sd = b.sd;
    float base = BOOM_BASE;
    float yc = b.yc;
    float rx = b.rx;
    float ry = b.ry;
    float roll = b.roll;
    float bill = u.distortion;

    // The cap rolls as a torus: two counter-turning vortices, the left one counter-clockwise.
    vec2 cq = (p - vec2(0.0, yc)) / rx;
    vec2 vl = vec2(-0.55, -0.1);
    vec2 vr = vec2(0.55, -0.1);
    vec2 dl = cq - vl;
    vec2 dr = cq - vr;
    vec2 ql = vl + rot2(dl, roll * 2.2 * exp(-dot(dl, dl) * 1.6));
    vec2 qr = vr + rot2(dr, -roll * 2.2 * exp(-dot(dr, dr) * 1.6));
    vec2 qc = mix(ql, qr, sstep(-0.3, 0.3, cq.x));
    float nc = puffs(qc * 1.8 + sd) + 0.55 * puffs(qc * 4.2 + sd + vec2(6.0, 1.0));
    float fcap = ellf(p, vec2(0.0, yc), vec2(rx, ry)) + nc * bill;
    // The underside is hollow.
    fcap = min(fcap, 1.0 - ellf(p, vec2(0.0, yc - ry * 1.05), vec2(rx * 0.55, ry * 0.45)) * 0.8 - 0.2 + nc * bill);

    // The stem wanders and bulges, flares into the ground at its foot and opens into the cap;
    // its puffs rise through it.
    float ws = row.ws;
    float xs = p.x - row.wobble;
    vec2 sq = vec2(xs / ws * 0.9, (p.y - base) * 3.2 - roll * 2.5);
    float ns = puffs(sq + sd + vec2(4.0, 0.0)) + 0.5 * puffs(sq * 2.3 + sd + vec2(1.0, 9.0));
    float ends = min((p.y - base) * 8.0, (yc - p.y) * 8.0);
    float fstem = min(1.0 - sqr(xs / ws), ends) + ns * bill * 1.5;

    // The ground cloud spreading out from the middle.
    vec2 gq = vec2(p.x / b.gw * 2.2 * b.gsquash, (p.y - base) * 9.0);
    float ng = puffs(gq + sd + vec2(8.0, 2.0));
    float fg = ellf(p, vec2(0.0, base + 0.02), vec2(b.gw, b.gry)) + ng * bill * 1.2;

    // The skirt, a ring around the stem; its noise turns with the roll and never slides.
    // Switched off it is a flat field, so its noise is not sampled.
    float fsk = -(1.0 - u.wisps) * 0.6;
    if (b.skirt_on > 0.0) {
        vec2 er = (p - b.sc) / vec2(b.ssz, b.ssz * 0.27);
        float dd = length(er);
        float ang = atan2(er.y, er.x) + roll * 0.6;
        vec2 around = vec2(cos(ang), sin(ang));
        float nsk = fbm(around * 2.5 + vec2(dd * 1.5, 0.0) + sd + vec2(9.0, 3.0)) - 0.5;
        float nsk2 = fbm(around * 7.0 + vec2(0.0, dd * 4.0) + sd + vec2(2.0, 8.0)) - 0.5;
        fsk = (1.0 - abs(dd - 1.0) / b.sthick + (nsk * 2.2 + nsk2 * 0.9) * u.skirt_noise) * sstep(0.0, 0.15, b.sk) -
              (1.0 - u.wisps) * 0.6;
    }

    // The ring in depth: its lower half lies in front of the stem, its upper half behind it.
    float near = sstep(0.02, -0.02, p.y - b.sc.y);
    float fsk_far = min(fsk, -fstem * 3.0);
    float rest = max(max(fcap, fstem), fg);
    float over = sstep(0.0, 0.12, fsk) * near;
    Boom k;
    k.f = mix(max(rest, mix(fsk_far, fsk, near)), max(fsk, fcap), over);
    k.fcap = fcap;
    k.fstem = fstem * (1.0 - over);
    return k;
}

// A mushroom cloud from the side: heat on the ramp, cooled smoke lit by its own surface.
float explosion(vec2 p) {
    float ph = phase();
    BoomFrame frame = boom_frame(ph);
    float eps = 0.03;
    StemRow row = stem_row(p.y, frame);
    Boom k = boom_field(p, frame, row);
    float f = k.f;

    // The surface normal from the density, lit from the upper left.
    float gx = boom_field(p + vec2(eps, 0.0), frame, row).f - f;
    float gy = boom_field(p + vec2(0.0, eps), frame, stem_row(p.y + eps, frame)).f - f;
    float glen = length(vec2(gx, gy));
    vec2 nrm = -vec2(gx, gy) / (glen + 0.004);
    vec2 L = normalize(vec2(-0.55, 0.85));
    float dif = dot(nrm, L) * sstep(0.0, 0.06, glen);
    float deep = sstep(0.2, 1.0, f);
    float light = clamp(0.55 + 0.55 * dif - 0.25 * deep * u.streaks, 0.0, 1.0);

    float s = soft() + 0.08;
    float mask = sstep(0.0, s, f);
    field(f * 0.6, s);
    // Heat inside the cap and the stem, hottest early, cooling to smoke.
    float hn = fbm(p * 7.0 + frame.sd + vec2(5.0, 0.0));
    float heatf = max(sstep(0.0, 0.7, k.fcap) * 1.2, sstep(0.0, 0.8, k.fstem) * 0.8);
    float heat = heatf * (0.5 + 0.9 * hn) * pow(1.0 - ph, 1.3) * (0.55 + 0.7 * light);
    float rim_term = mask * (1.0 - sstep(0.0, s + 0.1, f)) * sqr(1.0 - ph);
    float guard = 1.0 - sstep(0.9, 0.99, max(abs(p.x), abs(p.y)));

    SMOKE = clamp(mask * u.body * 1.3, 0.0, 1.0) * (1.0 - sstep(0.88, 1.0, ph)) * guard;
    SHADE = mix(0.565, light, clamp(u.streaks, 0.0, 1.0));
    float fade = 1.0 - sstep(0.8, 1.0, ph);
    return mask * (heat * u.core * 1.6 + rim_term * u.rim * 0.5) * fade * guard;
}

// ---------------------------------------------------------------- breath

// A jet from a nozzle at the left edge, opening into a cone, breaking into tongues and
// dark smoke at its far end.
float breath(vec2 p) {
    vec2 sd = seed2();
    float x0 = -0.92;
    float s = (p.x - x0) / 1.84;
    float sc = clamp(s, 0.0, 1.0);
    vec2 vel = vec2(-u.flow * 1.8, 0.0);

    float n = tn(p * vec2(2.2, 3.0) + sd, vel);
    float n2 = tn(p * vec2(5.0, 6.0) + sd + vec2(3.0, 1.0), vel * 1.4);
    float n3 = tn(p * vec2(3.0, 4.5) + sd + vec2(7.0, 2.0), vel * 1.2);
    float ay = (tn(vec2(p.x * 1.2, 0.0) + sd + vec2(11.0, 0.0), vel * 0.8) - 0.5) * u.distortion * 0.5 * sc;
    float r = u.width * (0.03 + 0.95 * pow(sc, 1.5)) + 0.01;

    float f = 1.0 - abs(p.y - ay) / r + (n - 0.5) * u.distortion * (0.3 + 1.8 * sc) +
              (n2 - 0.5) * u.distortion * 0.8 * sc;
    f -= u.wisps * (n3 - 0.35) * 1.3 * sstep(0.1, 0.8, sc);
    float reach = mix(0.45, 1.0, u.height) + (n2 - 0.5) * 0.25;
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
    SMOKE = clamp(smoke_edge * u.body * 1.2 * sstep(0.3, 0.85, sc) * (1.0 - heat * 0.8), 0.0, 1.0) * guard;

    return (mask * (heat * 0.9 + 0.12) + core_term * u.core * 1.5 + streak * u.streaks * 0.6 +
            rim_term * u.rim * 0.4 * (1.0 - sc)) * flicker() * guard;
}

// ---------------------------------------------------------------- dispatch and colour

// The effect drawn: the loader builds one program per effect (FX_EFFECT), so the
// driver never compiles or evaluates the other ten. Without it the effect is read from
// the look, the one-program form that the per-effect programs are checked against.
int effect_index() {
#ifdef FX_EFFECT
    return FX_EFFECT;
#else
    return int(u.effect + 0.5);
#endif
}

float shade(vec2 p) {
    int e = effect_index();
    if (e == 1) return shockwave(p);
    if (e == 2) return orb(p);
    if (e == 3) return sparks(p);
    if (e == 4) return smoke(p);
    if (e == 5) return slash(p);
    if (e == 6) return lightning(p);
    if (e == 7) return bubbles(p);
    if (e == 8) return water(p);
    if (e == 9) return explosion(p);
    if (e == 10) return breath(p);
    return flame(p);
}

vec3 ramp(float x) {
    float t = clamp(x, 0.0, 1.0) * 3.0;
    if (t < 1.0) return mix(u.colors[0].rgb, u.colors[1].rgb, t);
    if (t < 2.0) return mix(u.colors[1].rgb, u.colors[2].rgb, t - 1.0);
    return mix(u.colors[2].rgb, u.colors[3].rgb, t - 2.0);
}

bool is_burst(int e) {
    return e == 1 || e == 3 || e == 5 || e == 6 || e == 7 || e == 8 || e == 9;
}

void main() {
    vec2 p = vec2(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0);

    LP = max(u.loop_len, 0.1);
    LOOP = u.loop > 0.5 && !is_burst(effect_index());
    T = LOOP ? u.time - floor(u.time / LP) * LP : u.time;
    K = T / LP;
    SMOKE = 0.0;
    SHADE = 0.565;
    HAS_FIELD = false;
    FADE = 1.0;
    LIT = 0.0;
    FIELD = -10.0;
    FSOFT = 0.02;

    float I0 = max(shade(p) * u.glow, 0.0);
    float edge = max(abs(p.x), abs(p.y));

    // Halo: light spilling out of the silhouette, kept off the cell's edge.
    float halo = 0.0;
    if (HAS_FIELD && u.halo_strength > 0.0) {
        halo = u.halo_strength * exp(-max(-FIELD, 0.0) / max(u.halo_size * 0.5, 0.01)) *
               (1.0 - sstep(0.0, FSOFT, FIELD));
        halo *= 1.0 - sstep(0.82, 0.97, edge);
    }
    float I = I0 + halo * 0.5;

    // Dark core: the inside goes dark while the edge and the lit veins keep their light.
    float dark = clamp(u.dark_core, 0.0, 1.0) * (HAS_FIELD ? sstep(FSOFT, FSOFT + 0.45, FIELD) : 0.0) *
                 (1.0 - clamp(LIT, 0.0, 1.0));

    // Derivatives need every neighbouring pixel: taken before any branch.
    float fw = max(fwidth(I), 0.0001);

    vec3 rgb = ramp(I);
    float a = clamp(I * 1.5, 0.0, 1.0);
    if (u.toon > 0.5) {
        // Toon: a hard edge, flat bands and an outline of even width inside the edge.
        float cut = 0.12;
        a = sstep(cut - fw, cut + fw, I);
        float bands = max(roundEven(u.bands), 1.0);
        float q = clamp((I - cut) / (1.0 - cut), 0.0, 1.0);
        rgb = ramp(min(floor(q * bands) + 1.0, bands) / bands);
        float ow = u.outline * u.cell_size / 256.0;
        if (ow > 0.0) {
            float inside = (I - cut) / fw;
            rgb = mix(u.outline_color.rgb, rgb, sstep(ow - 0.5, ow + 0.5, inside));
        }
        if (I < cut) {
            rgb = SHADE > 0.55 ? u.colors[0].rgb * 1.25 : u.colors[0].rgb * 0.7;
            a = max(a, sstep(0.12, 0.2, SMOKE));
        }
        if (I < cut && halo > 0.02) {
            rgb = ramp(0.35);
            a = max(a, clamp(halo * 0.6, 0.0, 1.0));
        }
        if (dark > 0.5) rgb = u.colors[0].rgb * 0.12;
    } else {
        rgb = mix(min(u.colors[0].rgb * mix(0.35, 1.5, SHADE), vec3(1.0)), rgb,
                  clamp(I * 1.5 / max(SMOKE + I * 1.5, 0.0001), 0.0, 1.0));
        a = max(a, clamp(SMOKE, 0.0, 1.0));
        rgb = mix(rgb, u.colors[0].rgb * 0.12, dark);
        a = max(a, dark);
    }

    // Nothing reaches the cell's edge, so a neighbouring flipbook frame never catches it.
    a *= (1.0 - sstep(0.9, 0.995, edge)) * FADE;

    int mode = int(u.background + 0.5);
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
