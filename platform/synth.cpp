// synth.cpp - the PC speaker's sound from its timeline of changes: a
// band-limited square wave with the timer's exact period, faded in and out,
// through a speaker cone.  See synth.h for the model.
#include "platform/synth.h"
#include "platform/machine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int64_t PIT = PC_PIT_HZ;
constexpr int RING_MASK = SYNTH_RING - 1;
constexpr uint32_t QUEUE_MASK = SYNTH_QUEUE - 1;
constexpr double STEP_CUTOFF = 0.40;         // the step's band edge, a fraction of the output rate
constexpr double KAISER_BETA = 9.0;          // the window's side lobes: about -90 dB
constexpr int STEP_SUBSTEPS = 8;             // integration steps per table entry
constexpr double LAG_MARGIN_US = 2000;       // room for the audio callback's jitter
constexpr double RESYNC_US = 100000;         // a misalignment this large is a stall: jump, do not slew
constexpr double SLEW_SMOOTHING = 16;        // callbacks the misalignment is averaged over
constexpr double FAST_SLEW_US = 2000;        // misalignment that a sound card's drift alone never reaches
constexpr double FAST_SLEW_SHARE = 8;        //   and beyond it, the share of the excess slewed per buffer
constexpr double BUTTERWORTH_Q = 0.70710678; // maximally flat: -3 dB at the corner

static_assert((SYNTH_RING & RING_MASK) == 0 && SYNTH_RING >= SYNTH_TAPS, "residual ring");
static_assert((SYNTH_QUEUE & QUEUE_MASK) == 0, "change queue");

// Modified Bessel function of the first kind, order 0, for the Kaiser window.
double bessel_i0(double x)
{
    double sum = 1, term = 1;
    for (int k = 1; k < 50 && term > 1e-12 * sum; k++) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// The band-limited impulse at x samples from the start of the step: a
// Kaiser-windowed sinc centred in SYNTH_TAPS samples.
double impulse(double x)
{
    const double half = SYNTH_TAPS / 2.0;
    double u = (x - half) / half;
    if (u <= -1 || u >= 1)
        return 0;
    double t = 2 * STEP_CUTOFF * (x - half);
    double sinc = t == 0 ? 1 : std::sin(M_PI * t) / (M_PI * t);
    return sinc * bessel_i0(KAISER_BETA * std::sqrt(1 - u * u));
}

// The step is the impulse's running integral, scaled to rise from exactly
// 0 to exactly 1.
void make_step(float *step)
{
    const int n = SYNTH_TAPS * SYNTH_PHASES;
    const double dx = 1.0 / (SYNTH_PHASES * STEP_SUBSTEPS);
    double sum = 0, prev = impulse(0);
    step[0] = 0;
    for (int i = 0; i < n; i++) {
        for (int k = 1; k <= STEP_SUBSTEPS; k++) {
            double h = impulse((i * STEP_SUBSTEPS + k) * dx);
            sum += (prev + h) * 0.5 * dx; // trapezoids
            prev = h;
        }
        step[i + 1] = (float)sum;
    }
    for (int i = 0; i <= n; i++)
        step[i] = (float)(step[i] / sum);
    step[n] = 1; // not a rounding short of it: a finished step owes nothing
}

// Robert Bristow-Johnson's cookbook sections (bilinear, pre-warped).
synth_biquad biquad(bool highpass, double hz, double rate)
{
    double w = 2 * M_PI * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2 * BUTTERWORTH_Q);
    double a0 = 1 + alpha;
    synth_biquad f{};
    f.b1 = (highpass ? -(1 + c) : (1 - c)) / a0;
    f.b0 = f.b2 = (highpass ? (1 + c) : (1 - c)) / 2 / a0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
}

double run_biquad(synth_biquad &f, double x)
{
    double y = f.b0 * x + f.b1 * f.x1 + f.b2 * f.x2 - f.a1 * f.y1 - f.a2 * f.y2;
    f.x2 = f.x1;
    f.x1 = x;
    f.y2 = f.y1;
    f.y1 = y;
    return y;
}

int64_t floor_div(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// A step of delta in the wave at synth clock t, which lies after sample
// m - 1 and not after sample m: the step's rise starts at sample m and
// is centred SYNTH_TAPS / 2 samples after t.
void add_step(synth *s, int64_t m, int64_t t, float delta)
{
    if (delta == 0)
        return;
    // How far sample m lies after t, in samples: [0, 1).
    double x0 = (double)(m * PIT - t * s->rate) / (double)PIT;
    for (int j = 0; j < SYNTH_TAPS; j++) {
        double p = (j + x0) * SYNTH_PHASES;
        int i = (int)p;
        float f = (float)(p - i);
        float b = s->step[i] + (s->step[i + 1] - s->step[i]) * f;
        s->resid[(m + j) & RING_MASK] += delta * (b - 1);
    }
    s->level += delta;
}

// The producer's changes, one at a time into s->next.
bool pull_change(synth *s)
{
    if (s->have_next)
        return true;
    uint32_t head = s->q_head.load(std::memory_order_relaxed);
    if (head != s->q_tail.load(std::memory_order_acquire)) {
        s->next = s->queue[head & QUEUE_MASK];
        s->q_head.store(head + 1, std::memory_order_release);
        s->have_next = true;
    } else if (uint32_t lost =
                   s->q_lost.load(std::memory_order_relaxed) ? s->q_lost.exchange(0, std::memory_order_acq_rel) : 0) {
        // The ring overflowed while nobody rendered: only the last state
        // matters, and it sounds at once.  (Looked at before it is taken:
        // this runs at every sample, and a load is no locked instruction.)
        s->next = {0, (uint16_t)(lost - 1)};
        s->have_next = true;
    }
    return s->have_next;
}

// The program wrote divisor d (0: the gate closed) at synth clock t.
void apply_change(synth *s, int64_t m, int64_t t, uint16_t d)
{
    // The timer restarts high at once; a pitch the output cannot carry
    // counts as silence.
    bool audible = d != 0 && (int64_t)d * s->rate >= 2 * PIT;
    if (!audible) {
        s->on = false; // the counter runs on while the tone fades out
        return;
    }
    add_step(s, m, t, 1.0f - s->level);
    s->divisor = d;
    s->high = true;
    s->next_edge = t + (d + 1) / 2;
    s->on = true;
}

// Sample m of the wave before the cone, as the output hears it
// SYNTH_TAPS / 2 samples later.
float wave_sample(synth *s, int64_t m)
{
    const int64_t m_clock = m * PIT; // sample m's time times rate
    for (;;) {
        int64_t tc = INT64_MAX, te = INT64_MAX;
        if (pull_change(s)) {
            tc = (int64_t)s->next.at - s->offset;
            // Late: it sounds at the first moment not yet rendered.
            if (tc * s->rate <= m_clock - PIT)
                tc = floor_div(m_clock - PIT, s->rate) + 1;
        }
        if (s->divisor)
            te = s->next_edge;
        int64_t t = std::min(tc, te);
        if (t == INT64_MAX || t * s->rate > m_clock)
            break;
        if (tc <= te) {
            s->have_next = false;
            apply_change(s, m, tc, s->next.divisor);
        } else {
            s->high = !s->high;
            add_step(s, m, te, (s->high ? 1.0f : -1.0f) - s->level);
            // Mode 3: the odd clock of an odd divisor goes to the high half.
            s->next_edge += s->high ? (s->divisor + 1) / 2 : s->divisor / 2;
        }
    }
    if (s->on)
        s->ramp = std::min(1.0f, s->ramp + s->ramp_inc);
    else if (s->ramp > 0)
        s->ramp = std::max(0.0f, s->ramp - s->ramp_inc);
    if (!s->on && s->ramp == 0 && s->divisor) {
        // Faded out: the counter stops and the cone comes to rest.
        add_step(s, m, m_clock / s->rate, -s->level);
        s->divisor = 0;
    }
    // The envelope is a smoothstep of the ramp, so it starts and ends flat.
    s->env_delay[m & RING_MASK] = s->ramp * s->ramp * (3 - 2 * s->ramp);
    float env = s->env_delay[(m - SYNTH_TAPS / 2) & RING_MASK];
    float v = env * (s->level + s->resid[m & RING_MASK]);
    s->resid[m & RING_MASK] = 0;
    return v;
}

// The cone's ringing after a tone never quite reaches 0 by itself: below
// this (160 dB under full scale, under the last bit of a 24-bit sound
// card) it counts as still.  It gets there some 30 ms after a tone, and
// the window's audio device sleeps from then on (sdl_audio.cpp): a lower
// bar kept it awake for 50 ms more after every sound, to play nothing a
// sound card can put out.
constexpr double CONE_REST = 1e-8;

// Nothing sounds, nothing is due and the cone has come to rest: the
// buffer would be silence to the last bit a sound card plays.  The
// speaker is silent most of the time, at the title screen all the time, and
// this spares the audio thread a filter pass per sample for it.  A cone
// found still is set to exactly 0.
bool at_rest(synth *s)
{
    if (s->on || s->ramp != 0 || s->divisor || s->level != 0 || pull_change(s))
        return false;
    for (int i = 0; i < SYNTH_RING; i++)
        if (s->resid[i] != 0 || s->env_delay[i] != 0)
            return false;
    for (synth_biquad *f : {&s->hp, &s->lp})
        if (std::fabs(f->x1) >= CONE_REST || std::fabs(f->x2) >= CONE_REST || std::fabs(f->y1) >= CONE_REST ||
            std::fabs(f->y2) >= CONE_REST)
            return false;
    for (synth_biquad *f : {&s->hp, &s->lp})
        f->x1 = f->x2 = f->y1 = f->y2 = 0;
    return true;
}

int64_t clock_of_sample(const synth *s, uint64_t m)
{
    return (int64_t)(m * (uint64_t)PIT / (uint64_t)s->rate);
}

} // namespace

void synth_init(synth *s, int rate)
{
    s->rate = rate;
    s->volume = 1;
    s->cone = true;
    make_step(s->step);
    s->q_head.store(0);
    s->q_tail.store(0);
    s->q_lost.store(0);
    s->pos = 0;
    s->offset = 0;
    s->aligned = false;
    s->lag = 0;
    s->slew = 0;
    s->have_next = false;
    s->next = {};
    s->divisor = 0;
    s->high = false;
    s->next_edge = 0;
    s->on = false;
    s->ramp = 0;
    s->ramp_inc = (float)(1e6 / SYNTH_RAMP_US / rate);
    s->level = 0;
    s->resting = false;
    memset(s->resid, 0, sizeof s->resid);
    memset(s->env_delay, 0, sizeof s->env_delay);
    s->hp = biquad(true, SYNTH_HIGHPASS_HZ, rate);
    s->lp = biquad(false, SYNTH_LOWPASS_HZ, rate);
}

void synth_change(synth *s, uint64_t at, uint16_t divisor)
{
    // A newer change makes an overflowed one stale; clearing it before the
    // push means the consumer can never take it after this one.
    s->q_lost.store(0, std::memory_order_relaxed);
    uint32_t tail = s->q_tail.load(std::memory_order_relaxed);
    if (tail - s->q_head.load(std::memory_order_acquire) >= SYNTH_QUEUE) {
        s->q_lost.store(1u + divisor, std::memory_order_release);
        return;
    }
    s->queue[tail & QUEUE_MASK] = {at, divisor};
    s->q_tail.store(tail + 1, std::memory_order_release);
}

void synth_render(synth *s, float *out, int n)
{
    s->resting = at_rest(s);
    if (s->resting) {
        // Every sample of the buffer is 0 and the cone stays at rest.
        memset(out, 0, sizeof(float) * (size_t)n);
        s->pos += (uint64_t)n;
        return;
    }
    const float gain = SYNTH_AMPLITUDE * s->volume;
    for (int i = 0; i < n; i++) {
        double v = wave_sample(s, (int64_t)(s->pos + i)) * gain;
        if (s->cone)
            v = run_biquad(s->lp, run_biquad(s->hp, v));
        out[i] = (float)v;
    }
    s->pos += (uint64_t)n;
}

void synth_fill(synth *s, uint64_t now, float *out, int n)
{
    // Where the buffer should start: a buffer's length and a margin before
    // now, so that every change it covers has already been made.
    if (!s->aligned) {
        s->lag = (int64_t)n * PIT / s->rate + (int64_t)(LAG_MARGIN_US * PIT / 1e6);
        s->offset = (int64_t)now - s->lag - clock_of_sample(s, s->pos);
        s->aligned = true;
        s->slew = 0;
    } else {
        int64_t target = (int64_t)now - s->lag - clock_of_sample(s, s->pos);
        double err = (double)(target - s->offset);
        if (std::fabs(err) > RESYNC_US * PIT / 1e6) {
            s->offset = target;
            s->slew = 0;
        } else {
            // The callback's own jitter averages out; a drift between the
            // two clocks is taken up at most one sample per buffer, which
            // no ear hears in a tone's length.  A sound card far off the
            // mark is followed faster once the error passes a few
            // milliseconds: its tones are then as long as it plays them.
            s->slew += (err - s->slew) / SLEW_SMOOTHING;
            double most = (double)PIT / s->rate;
            double excess = std::fabs(s->slew) - FAST_SLEW_US * PIT / 1e6;
            if (excess > 0)
                most = std::max(most, excess / FAST_SLEW_SHARE);
            int64_t adj = std::llround(std::clamp(s->slew, -most, most));
            s->offset += adj;
            s->slew -= (double)adj;
        }
    }
    synth_render(s, out, n);
}
