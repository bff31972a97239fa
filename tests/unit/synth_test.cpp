// synth_test.cpp - the speaker's sound from a timeline of changes: the
// timer's exact periods, silence above Nyquist, no DC, no clicks, the
// cone's response, the band-limited edges, and the audio callback's clock.
#include "platform/machine.h"
#include "platform/synth.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr int RATE = 48000;
constexpr double DELAY = SYNTH_TAPS / 2; // samples from a change to its sound

struct change {
    uint64_t at;
    uint16_t divisor;
};

std::unique_ptr<synth> make(bool cone = true)
{
    auto s = std::make_unique<synth>();
    synth_init(s.get(), RATE);
    s->cone = cone;
    return s;
}

std::vector<float> render(const std::vector<change> &timeline, size_t n, bool cone = true)
{
    auto s = make(cone);
    for (const change &c : timeline)
        synth_change(s.get(), c.at, c.divisor);
    std::vector<float> out(n);
    synth_render(s.get(), out.data(), (int)n);
    return out;
}

// The output sample (fractional) where the wave's edge at timer clock t
// is centred.
double sample_of(double t)
{
    return t * RATE / PC_PIT_HZ + DELAY;
}

// The wave between samples: it is band-limited, so windowed-sinc
// interpolation recovers it.
double between(const std::vector<float> &x, double p)
{
    const int half = 24;
    double v = 0;
    int c = (int)std::floor(p);
    for (int i = std::max(0, c - half + 1); i <= c + half && i < (int)x.size(); i++) {
        double u = p - i;
        double sinc = u == 0 ? 1 : std::sin(M_PI * u) / (M_PI * u);
        v += x[(size_t)i] * sinc * (0.5 + 0.5 * std::cos(M_PI * u / half));
    }
    return v;
}

// Where x crosses zero upwards (or downwards), between samples from and to.
std::vector<double> crossings(const std::vector<float> &x, bool rising, size_t from, size_t to)
{
    std::vector<double> c;
    for (size_t i = std::max<size_t>(from, 1); i < to; i++) {
        float a = x[i - 1], b = x[i];
        if (!(rising ? (a < 0 && b >= 0) : (a > 0 && b <= 0)))
            continue;
        double lo = (double)(i - 1), hi = (double)i;
        for (int k = 0; k < 40; k++) {
            double mid = (lo + hi) / 2;
            ((between(x, mid) < 0) == rising ? lo : hi) = mid;
        }
        c.push_back((lo + hi) / 2);
    }
    return c;
}

// The amplitude of the component at hz, from a Hann-windowed stretch.
double amplitude_at(const std::vector<float> &x, double hz, size_t from, size_t to)
{
    std::complex<double> acc = 0;
    double wsum = 0;
    for (size_t i = from; i < to; i++) {
        double w = 0.5 - 0.5 * std::cos(2 * M_PI * (double)(i - from) / (double)(to - from - 1));
        acc += (double)x[i] * w * std::polar(1.0, -2 * M_PI * hz * (double)i / RATE);
        wsum += w;
    }
    return 2 * std::abs(acc) / wsum;
}

double max_step(const std::vector<float> &x, size_t from, size_t to)
{
    double m = 0;
    for (size_t i = std::max<size_t>(from, 1); i < to && i < x.size(); i++)
        m = std::max(m, (double)std::fabs(x[i] - x[i - 1]));
    return m;
}

double db(double ratio)
{
    return 20 * std::log10(ratio);
}

} // namespace

// Every edge of the wave lies where the timer puts it: rising edges a
// whole divisor apart from the moment the divisor was written, falling
// edges (divisor + 1) / 2 clocks after them, and a new divisor restarts
// the wave high at its own time, never on the old one's grid.
TEST(Synth, EdgesFallOnTheTimersClock)
{
    struct tone {
        uint64_t at;
        uint16_t d;
    };
    const std::vector<tone> tones = {{1000, 1193}, {200000, 5965}, {700001, 2711}, {1300000, 239}};
    const uint64_t end = 1800000;
    std::vector<change> tl;
    for (const tone &t : tones)
        tl.push_back({t.at, t.d});
    tl.push_back({end, 0});
    std::vector<float> x = render(tl, (size_t)sample_of(end) + 200, false);
    for (size_t k = 0; k < tones.size(); k++) {
        const tone &t = tones[k];
        uint64_t until = k + 1 < tones.size() ? tones[k + 1].at : end;
        // From the end of the fade-in (or of the change's own edge) to the
        // start of the next change's.
        size_t from = (size_t)sample_of((double)t.at) + (k == 0 ? RATE * SYNTH_RAMP_US / 1000000 : SYNTH_TAPS);
        size_t to = (size_t)sample_of((double)until) - SYNTH_TAPS;
        for (bool rising : {true, false}) {
            std::vector<double> c = crossings(x, rising, from, to);
            ASSERT_GT(c.size(), 10u) << "divisor " << t.d;
            for (double pos : c) {
                // The nearest edge of this kind the timer makes.
                double first = (double)t.at + (rising ? 0.0 : (t.d + 1) / 2);
                double n = std::round(((pos - DELAY) * PC_PIT_HZ / RATE - first) / t.d);
                double want = sample_of(first + n * t.d);
                // A timer clock is 0.04 samples.
                ASSERT_NEAR(pos, want, 0.005) << "divisor " << t.d << (rising ? " rising" : " falling");
            }
        }
    }
}

// A pitch above half the output rate cannot be carried: nothing sounds,
// also when the program switches from an audible tone to it.  Just below
// an octave it still sounds.
TEST(Synth, TonesAboveNyquistAreSilent)
{
    for (uint16_t d : {1, 2, 20, 49}) {
        std::vector<float> x = render({{0, d}}, RATE / 4);
        EXPECT_EQ(0.0, max_step(x, 0, x.size()) + std::fabs(x.back())) << "divisor " << d;
    }
    std::vector<float> x = render({{0, 100}}, RATE / 4, false);
    EXPECT_GT(max_step(x, 0, x.size()), 0.1);
    x = render({{0, 1000}, {PC_PIT_HZ / 10, 30}}, RATE / 2);
    EXPECT_GT(max_step(x, RATE / 20, RATE / 10), 0.05);
    EXPECT_LT(max_step(x, RATE / 10 + RATE / 100, x.size()), 1e-4);
}

// The cone passes no DC: a tone swings about 0, an odd divisor's unequal
// halves included, and the output settles back to 0 after the tone.
TEST(Synth, NoDCOffset)
{
    for (uint16_t d : {239, 1193, 2711, 5965, 10001}) {
        const uint64_t off = PC_PIT_HZ;
        std::vector<float> x = render({{0, d}, {off, 0}}, RATE * 3 / 2);
        // Whole periods from 0.5 s on.
        size_t period = 0, from = RATE / 2;
        double samples = (double)d * RATE / PC_PIT_HZ;
        size_t periods = (size_t)((RATE / 2 - RATE / 20) / samples);
        period = (size_t)std::llround(periods * samples);
        double sum = 0, peak = 0;
        for (size_t i = from; i < from + period; i++) {
            sum += x[i];
            peak = std::max(peak, (double)std::fabs(x[i]));
        }
        EXPECT_LT(std::fabs(sum / (double)period), 2e-3 * peak) << "divisor " << d;
        double tail = 0;
        for (size_t i = RATE * 5 / 4; i < x.size(); i++)
            tail = std::max(tail, (double)std::fabs(x[i]));
        EXPECT_LT(tail, 1e-4 * peak) << "divisor " << d;
    }
}

// A tone fades in and out: around its start and its end no step between
// samples comes near the tone's own edges, whatever the phase at which
// it starts or stops.
TEST(Synth, NoClickAtStartOrStop)
{
    const size_t ramp = RATE * SYNTH_RAMP_US / 1000000, quarter_ms = RATE / 4000;
    for (unsigned hz : {200u, 1000u, 2000u, 5000u, 8000u}) {
        uint16_t d = (uint16_t)(PC_PIT_HZ / hz);
        for (int phase = 0; phase < 8; phase++) {
            uint64_t on = 1000 + (uint64_t)phase * d / 8, off = on + PC_PIT_HZ / 10;
            std::vector<float> x = render({{on, d}, {off, 0}}, RATE / 4);
            size_t on_s = (size_t)sample_of((double)on), off_s = (size_t)sample_of((double)off);
            double tone = max_step(x, on_s + RATE / 50, off_s);
            EXPECT_EQ(0.0, max_step(x, 0, on_s)) << hz << " Hz: sound before the start";
            EXPECT_LT(max_step(x, on_s, on_s + quarter_ms), 0.1 * tone) << hz << " Hz, phase " << phase << ": start";
            EXPECT_LT(max_step(x, off_s + ramp - quarter_ms, x.size()), 0.1 * tone)
                << hz << " Hz, phase " << phase << ": stop";
        }
    }
}

// The cone: flat in the middle, 3 dB down at 120 Hz and at 4.5 kHz, and a
// gentle 12 dB an octave beyond either corner.  Measured on the
// fundamental, against a square wave's 4/pi.
TEST(Synth, ConeResponse)
{
    struct point {
        double hz, lo_db, hi_db;
    };
    const point points[] = {{60, -16, -9},     {120, -3.5, -2.5},  {400, -0.6, 0.1}, {1000, -0.3, 0.1},
                            {2000, -0.6, 0.1}, {4500, -3.5, -2.5}, {9000, -16, -9}};
    for (const point &p : points) {
        uint16_t d = (uint16_t)std::lround(PC_PIT_HZ / p.hz);
        double f = (double)PC_PIT_HZ / d;
        std::vector<float> x = render({{0, d}}, RATE * 2);
        double duty = (double)((d + 1) / 2) / d;
        double ideal = 4 / M_PI * std::sin(M_PI * duty) * SYNTH_AMPLITUDE;
        double gain = db(amplitude_at(x, f, RATE / 2, x.size()) / ideal);
        EXPECT_GE(gain, p.lo_db) << f << " Hz";
        EXPECT_LE(gain, p.hi_db) << f << " Hz";
    }
}

// The edges are band-limited: of the harmonics of a 5 kHz tone, those
// that fold back below 4 kHz stay 60 dB under the fundamental.
TEST(Synth, AliasesStayUnder60dB)
{
    const uint16_t d = 238;
    const double f0 = (double)PC_PIT_HZ / d;
    std::vector<float> x = render({{0, d}}, RATE);
    double fund = amplitude_at(x, f0, RATE / 4, x.size());
    int checked = 0;
    for (int k = 2; k < 400; k++) {
        double f = std::fmod(k * f0, RATE);
        if (f > RATE / 2)
            f = RATE - f;
        if (f < 50 || f > 4000)
            continue;
        checked++;
        EXPECT_LT(db(amplitude_at(x, f, RATE / 4, x.size()) / fund), -60) << "harmonic " << k << " at " << f << " Hz";
    }
    EXPECT_GT(checked, 10);
}

// The audio callback's clock: with the sound card's clock drifting either
// way and the callback jittering, every tone starts within a buffer, the
// lag and the step's delay of its change, and lasts as long as the
// program made it, for minutes on end; a sound card far off the mark (5%)
// costs a few milliseconds more, and a stall of the callback is caught up
// at once.
TEST(Synth, CallbackKeepsTheLatencyThroughDriftAndStalls)
{
    const int n = 256;
    const double jitter_us = 1500, buf_us = 1e6 * n / RATE;
    const double bound_us = buf_us + 2000 + 1e6 * DELAY / RATE + 2 * jitter_us;
    const double tone_us = 65536 * 1e6 / PC_PIT_HZ;
    const struct {
        double ppm, extra_us;
    } cases[] = {{-2000, 0}, {2000, 0}, {-50000, 8000}, {50000, 8000}};
    for (const auto &c : cases) {
        auto s = make();
        uint32_t r = 1;
        auto jitter = [&r, jitter_us]() {
            r = r * 1103515245u + 12345u;
            return ((double)(r >> 16 & 0x7FFF) / 32768.0 * 2 - 1) * jitter_us;
        };
        std::vector<float> out(n);
        std::vector<double> starts;   // machine time of each tone's start
        size_t seen = 0;              // tones started so far that have been heard or swallowed
        size_t heard = 0;             // tones heard
        uint64_t onset = 0, loud = 0; // output samples: the last tone's first and last loud ones
        uint64_t next_tick = 65536 * 4, pos = 0;
        int ticks = 0;
        double stalled_at = 0;
        auto near_stall = [&](double t) { return std::fabs(t - stalled_at) < 500000; };
        for (double t = 0; t < 120e6; t += buf_us * (1 + c.ppm * 1e-6), pos += n) {
            if (t > 60e6 && stalled_at == 0)
                stalled_at = t += 300000; // the callback is not called for 0.3 s
            double now_us = t + 10000 + jitter();
            uint64_t now = (uint64_t)(now_us * PC_PIT_HZ / 1e6);
            for (; next_tick <= now; next_tick += 65536, ticks++) {
                if (ticks % 4 == 0) {
                    synth_change(s.get(), next_tick, 1193);
                    starts.push_back((double)next_tick * 1e6 / PC_PIT_HZ);
                } else if (ticks % 4 == 1) {
                    synth_change(s.get(), next_tick, 0);
                }
            }
            synth_fill(s.get(), now, out.data(), n);
            for (int i = 0; i < n; i++) {
                if (std::fabs(out[i]) < 1e-3f)
                    continue;
                double at_us = now_us + 1e6 * i / RATE;
                if (seen < starts.size() && at_us >= starts[seen] && pos + i > loud + RATE / 20) {
                    // The stall may have swallowed tones: this is the latest
                    // one started by now.
                    while (seen + 1 < starts.size() && starts[seen + 1] <= at_us)
                        seen++;
                    double late = at_us - starts[seen];
                    // A new tone: the last one lasted as long as it should.
                    double lasted_us = 1e6 * (double)(loud - onset) / RATE;
                    if (seen > 0 && !near_stall(t)) {
                        EXPECT_GT(lasted_us, tone_us * 0.9) << "tone " << seen - 1 << " at " << c.ppm << " ppm";
                        // The cone rings on for a few milliseconds.
                        EXPECT_LT(lasted_us, tone_us * 1.1 + SYNTH_RAMP_US + 15000) << "tone " << seen - 1;
                    }
                    if (!near_stall(t)) {
                        EXPECT_LT(late, bound_us + c.extra_us) << "tone " << seen << " at " << c.ppm << " ppm";
                    }
                    onset = pos + i;
                    seen++;
                    heard++;
                }
                loud = pos + i;
            }
        }
        // One tone can be lost in the stall, and the last may not be due yet.
        EXPECT_GE(heard + 2, starts.size()) << "tones lost at " << c.ppm << " ppm";
    }
}

// The window parks its audio device while the speaker is silent: no
// callback for a while, then one at once for the next tone, with the
// synth told to line up afresh.  That tone starts within the callback's
// usual latency however long the pause was, short of the stall that
// realigns anyway or well beyond it.
TEST(Synth, AToneAfterAParkedPauseComesOnTime)
{
    const int n = 256;
    const double buf_us = 1e6 * n / RATE, bound_us = buf_us + 2000 + 1e6 * DELAY / RATE + 1000;
    for (double pause_us : {10000.0, 40000.0, 90000.0, 400000.0}) {
        auto s = make();
        std::vector<float> out(n);
        double t = 0;
        auto fill = [&]() {
            synth_fill(s.get(), (uint64_t)(t * PC_PIT_HZ / 1e6), out.data(), n);
            t += buf_us;
        };
        // A short tone, then silence until the synth rests.
        synth_change(s.get(), (uint64_t)(20000 * PC_PIT_HZ / 1e6), 1193);
        synth_change(s.get(), (uint64_t)(60000 * PC_PIT_HZ / 1e6), 0);
        while (t < 300000)
            fill();
        ASSERT_TRUE(s->resting);
        t += pause_us;
        double start_us = t;
        synth_change(s.get(), (uint64_t)(start_us * PC_PIT_HZ / 1e6), 1193);
        s->aligned = false;
        double heard_us = -1;
        for (int b = 0; b < 20 && heard_us < 0; b++) {
            double at = t;
            fill();
            for (int i = 0; i < n && heard_us < 0; i++)
                if (std::fabs(out[i]) > 1e-3f)
                    heard_us = at + 1e6 * i / RATE;
        }
        ASSERT_GE(heard_us, 0) << "no tone after a pause of " << pause_us << " us";
        EXPECT_LT(heard_us - start_us, bound_us) << "after a pause of " << pause_us << " us";
    }
}

// Changes made while nothing renders overflow the hand-over ring: the last
// one still wins.
TEST(Synth, OverflowKeepsTheLastChange)
{
    for (uint16_t last : {0, 1193}) {
        auto s = make();
        for (int i = 0; i < 3 * SYNTH_QUEUE; i++)
            synth_change(s.get(), (uint64_t)i * 100, (uint16_t)(i % 2 ? 2711 : 0));
        synth_change(s.get(), 3 * SYNTH_QUEUE * 100, last);
        std::vector<float> x(RATE);
        synth_render(s.get(), x.data(), (int)x.size());
        double late = max_step(x, RATE / 2, x.size());
        if (last) {
            EXPECT_GT(late, 0.05);
        } else {
            EXPECT_LT(late, 1e-4);
        }
    }
}
