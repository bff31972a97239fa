// synth.h - the PC speaker as a listener hears it, made from nothing but
// the times at which the program changed it.  Nothing outside platform/
// includes this; the window's audio callback owns one.
//
// The speaker is fed by timer channel 2 in mode 3: a square wave of exactly
// divisor / 1193182 seconds a period, high for (divisor + 1) / 2 clocks of
// the timer's 1,193,182 Hz input and low for the rest, restarted high
// whenever the program writes a new divisor.  Each edge goes into the
// output as a band-limited step (a windowed-sinc step table, 32 samples
// long, which delays the output by 16 samples), so the wave has no
// aliases worth hearing; a pitch above the output's Nyquist rate is
// silent.  A tone fades in and out over 2 ms at its start and its end, so
// neither clicks, and the result goes through a cone: a 2nd-order
// high-pass at 120 Hz and a 2nd-order low-pass at 4.5 kHz, which also
// takes out any DC.
//
// Time is counted in clocks of the timer (PC_PIT_HZ a second).  Changes
// are given in the machine's time; sample m of the output sits at clock
// m * PC_PIT_HZ / rate of the synth's own time, and `offset` (machine
// time minus synth time) lines the two up.  synth_render keeps it as it
// is (0 from synth_init: machine time is output time); synth_fill, the
// audio callback's entry, keeps each buffer a fixed lag behind the
// machine clock, slewing gently when the sound card's clock and the
// machine's drift apart.
//
// One thread may call synth_change while another renders: changes pass
// through a lock-free single-producer single-consumer ring.
#pragma once
#include <atomic>
#include <cstdint>

constexpr int SYNTH_TAPS = 32;          // samples one band-limited step spreads over
constexpr int SYNTH_PHASES = 512;       // step-table entries per sample
constexpr int SYNTH_RING = 64;          // residual ring, a power of two >= SYNTH_TAPS
constexpr int SYNTH_QUEUE = 256;        // changes in flight between the threads, a power of two
constexpr int SYNTH_RAMP_US = 2000;     // fade in and fade out
constexpr float SYNTH_AMPLITUDE = 0.2f; // the square wave's height at full volume, either side of 0
constexpr double SYNTH_HIGHPASS_HZ = 120.0, SYNTH_LOWPASS_HZ = 4500.0;

// One change of the speaker: from machine clock `at` it sounds the timer
// divisor, or nothing when divisor is 0.
struct synth_event {
    uint64_t at;
    uint16_t divisor;
};

// A 2nd-order section (direct form I), coefficients normalised by a0.
struct synth_biquad {
    double b0, b1, b2, a1, a2; // coefficients
    double x1, x2, y1, y2;     // the last two inputs and outputs
};

struct synth {
    int rate;                                  // output samples a second
    float volume;                              // 0..1, scales SYNTH_AMPLITUDE
    bool cone;                                 // the speaker-cone filters on (tests turn them off to see the wave)
    float step[SYNTH_TAPS * SYNTH_PHASES + 1]; // band-limited unit step, rising over SYNTH_TAPS samples
    synth_event queue[SYNTH_QUEUE];            // changes from the producer,
    std::atomic<uint32_t> q_head, q_tail;      //   read at head, written at tail (free-running counts)
    std::atomic<uint32_t> q_lost;              // 1 + the last divisor that found the ring full, 0 none
    uint64_t pos;                              // samples rendered so far
    int64_t offset;                            // machine clock minus synth clock
    bool aligned;                              // synth_fill has set offset
    int64_t lag;                               // clocks a buffer's start trails the machine clock (synth_fill)
    double slew;                               // smoothed misalignment in clocks, still to be slewed out
    bool have_next;                            // next holds the earliest change not yet applied
    synth_event next;                          //   that change, in machine time
    uint16_t divisor;                          // the counter's reload value, 0 when it stands
    bool high;                                 // the counter's output
    int64_t next_edge;                         // synth clock of its next edge
    bool on;                                   // the envelope heads for full (a tone) or for silence
    float ramp;                                // where the envelope is on its way, 0..1
    float ramp_inc;                            // ramp change per sample
    float level;                               // the wave's settled value: +1, -1 or 0 (stopped)
    float resid[SYNTH_RING];                   // what the steps still owe each coming sample
    float env_delay[SYNTH_RING];               // envelope per sample, used SYNTH_TAPS / 2 later
    synth_biquad hp, lp;                       // the cone
    bool resting; // the last render found it at rest: no tone, nothing queued, every sample 0 (the rendering thread's)
};

// The window's audio code, once before the first render: silence at synth
// and machine time 0, full volume, the cone on.
void synth_init(synth *s, int rate);

// The speaker device's report, through the host, of a change at machine
// clock `at` (non-decreasing from call to call).  A change whose time has
// already been rendered sounds at once.  Safe from one thread while
// another renders.
void synth_change(synth *s, uint64_t at, uint16_t divisor);

// Tests and benchmarks: the next n samples with the timeline as it stands.
void synth_render(synth *s, float *out, int n);

// The audio callback, at machine clock `now`: lines the next n samples up
// to end a buffer's length (plus a little for the callback's jitter)
// before now, then renders them.  Its first call fixes the lag from n.
void synth_fill(synth *s, uint64_t now, float *out, int n);
