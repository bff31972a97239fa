// synth_bench - the speaker's sound measured from rendered audio, at the
// window's output rate of 48 kHz.
//
//   bench_synth_bench
//
// Alias rejection: a 5013 Hz tone (the game's 5000 Hz, divisor 238)
// rendered for 1.4 s, the last 65536 samples through a Blackman-Harris
// window and an FFT; every bin below 4 kHz is a spur (no harmonic of the
// tone lies there), and the strongest one is given relative to the
// fundamental's peak.  Also before the cone, and for a naive square wave.
//
// Clicks: tones of 200 Hz to 8 kHz started and stopped at 16 phases each;
// the largest sample-to-sample step in the first 0.5 ms of a fade-in and
// from the last 0.5 ms of a fade-out on, against the largest step of the
// steady tone.
//
// Latency: the audio callback simulated with buffers of 256, 512 and 1024
// samples, called with ±1.5 ms of jitter while the program changes the tone
// on BIOS ticks (a little after each, as a frame gets there).  From each
// change to its first sample as it leaves the callback (the callback's
// time plus the sample's place in the buffer), and to when the device
// plays it, after the one other buffer it holds.  Then 30 minutes of play
// through 256-sample buffers with the sound card's clock 150 ppm slow:
// every tone must come out, and the CPU time a buffer takes to render
// against the time it lasts shows the headroom before an underrun.
#include "platform/machine.h"
#include "platform/synth.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int RATE = 48000;
constexpr uint16_t DIV_5000 = 238; // what pc_sound(5000) writes

using cplx = std::complex<double>;

void fft(std::vector<cplx> &a)
{
    size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; i++) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        cplx w(std::cos(-2 * M_PI / (double)len), std::sin(-2 * M_PI / (double)len));
        for (size_t i = 0; i < n; i += len) {
            cplx wn(1);
            for (size_t k = 0; k < len / 2; k++) {
                cplx u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wn *= w;
            }
        }
    }
}

// The strongest bin below 4 kHz against the fundamental's, in dB.
double spur_db(const std::vector<float> &x, double f0)
{
    const size_t n = 65536;
    std::vector<cplx> a(n);
    size_t start = x.size() - n;
    for (size_t i = 0; i < n; i++) {
        double t = 2 * M_PI * (double)i / (double)(n - 1);
        double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        a[i] = x[start + i] * w;
    }
    fft(a);
    double bin_hz = (double)RATE / (double)n;
    double fund = 0, spur = 1e-30;
    for (size_t k = 1; k < n / 2; k++) {
        double f = (double)k * bin_hz, m = std::abs(a[k]);
        if (std::fabs(f - f0) < 50)
            fund = std::max(fund, m);
        else if (f >= 20 && f < 4000)
            spur = std::max(spur, m);
    }
    return 20 * std::log10(spur / fund);
}

std::unique_ptr<synth> make(bool cone)
{
    auto s = std::make_unique<synth>();
    synth_init(s.get(), RATE);
    s->cone = cone;
    return s;
}

std::vector<float> render(synth *s, size_t n)
{
    std::vector<float> out(n);
    synth_render(s, out.data(), (int)n);
    return out;
}

void aliasing()
{
    const double f0 = (double)PC_PIT_HZ / DIV_5000;
    const size_t n = RATE * 14 / 10;
    for (bool cone : {true, false}) {
        auto s = make(cone);
        synth_change(s.get(), 0, DIV_5000);
        std::vector<float> x = render(s.get(), n);
        printf("alias rejection, %.1f Hz tone, %s: strongest spur below 4 kHz %.1f dB\n", f0,
               cone ? "as heard (through the cone)" : "the wave before the cone", spur_db(x, f0));
    }
    // A square wave sampled as it is, for comparison.
    std::vector<float> naive(n);
    for (size_t i = 0; i < n; i++) {
        double clocks = std::fmod((double)i * PC_PIT_HZ / RATE, (double)DIV_5000);
        naive[i] = clocks < (DIV_5000 + 1) / 2 ? 0.2f : -0.2f;
    }
    printf("alias rejection, the same tone sampled naively: %.1f dB\n", spur_db(naive, f0));
}

double max_step(const std::vector<float> &x, size_t from, size_t to)
{
    double m = 0;
    for (size_t i = std::max<size_t>(from, 1); i < to && i < x.size(); i++)
        m = std::max(m, (double)std::fabs(x[i] - x[i - 1]));
    return m;
}

void clicks()
{
    const size_t delay = SYNTH_TAPS / 2, ramp = RATE * SYNTH_RAMP_US / 1000000, half_ms = RATE / 2000;
    double worst_edge = 0, worst_tone = 0, worst_rel = 0;
    for (unsigned hz : {200u, 440u, 1000u, 2000u, 5000u, 8000u}) {
        uint16_t d = (uint16_t)(PC_PIT_HZ / hz);
        for (int phase = 0; phase < 16; phase++) {
            auto s = make(true);
            uint64_t on = 1000 + (uint64_t)phase * d / 16, off = on + PC_PIT_HZ / 10;
            synth_change(s.get(), on, d);
            synth_change(s.get(), off, 0);
            std::vector<float> x = render(s.get(), RATE / 2);
            size_t on_s = (size_t)(on * RATE / PC_PIT_HZ) + delay, off_s = (size_t)(off * RATE / PC_PIT_HZ) + delay;
            double tone = max_step(x, on_s + RATE / 40, off_s);
            double edge = std::max(max_step(x, on_s, on_s + half_ms), max_step(x, off_s + ramp - half_ms, x.size()));
            worst_edge = std::max(worst_edge, edge);
            worst_tone = std::max(worst_tone, tone);
            worst_rel = std::max(worst_rel, edge / tone);
        }
    }
    printf("clicks: largest step at a start or stop %.4f of full scale (%.1f dB below the tone's own largest step, "
           "%.4f)\n",
           worst_edge, -20 * std::log10(worst_rel), worst_tone);
}

// This thread's CPU time: the work of a render, without the machine's
// other programs preempting it.
double cpu_us()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec * 1e6 + (double)ts.tv_nsec / 1e3;
}

// A deterministic generator for the jitter and the tones.
struct lcg {
    uint64_t s = 12345;
    double uniform()
    {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return (double)(s >> 11) / 9007199254740992.0;
    }
};

struct latency_figures {
    double mean_us, max_us;
    long missed;
    double cpu_mean_us, cpu_max_us;
};

// The audio callback at a buffer of n samples for `seconds` of play; the
// sound card's clock runs `ppm` slow against the machine's.
latency_figures simulate(int n, double seconds, double ppm)
{
    auto s = make(true);
    lcg r;
    const double buf_us = 1e6 * n / RATE * (1 + ppm * 1e-6);
    const uint64_t tick_clocks = 65536;
    struct pending {
        uint64_t at;
        bool start;
    };
    std::vector<pending> changes;
    uint64_t next_tick = 20 * tick_clocks;
    bool sounding = false;
    size_t seen = 0;
    double sum = 0, worst = 0, cpu_sum = 0, cpu_worst = 0;
    long count = 0, callbacks = 0;
    std::vector<float> out((size_t)n);
    for (double t_us = 0; t_us < seconds * 1e6; t_us += buf_us) {
        double now_us = t_us + 50000 + (r.uniform() * 2 - 1) * 1500;
        uint64_t now = (uint64_t)(now_us * PC_PIT_HZ / 1e6);
        // The program's changes up to now: on a tick, a tone for three
        // ticks, then three ticks of silence, sometimes a pitch change.
        while (next_tick <= now) {
            uint64_t tick = next_tick / tick_clocks;
            // Written a little after the tick, when the frame gets there.
            uint64_t at = next_tick + (uint64_t)(r.uniform() * 1200);
            if (tick % 6 == 0) {
                synth_change(s.get(), at, (uint16_t)(600 + r.uniform() * 4000));
                changes.push_back({at, true});
                sounding = true;
            } else if (tick % 6 == 3 && sounding) {
                synth_change(s.get(), at, 0);
                sounding = false;
            }
            next_tick += tick_clocks;
        }
        double c0 = cpu_us();
        synth_fill(s.get(), now, out.data(), n);
        double cpu = cpu_us() - c0;
        cpu_sum += cpu;
        cpu_worst = std::max(cpu_worst, cpu);
        callbacks++;
        // The first sound after a silence is the start of a tone.
        for (int i = 0; i < n && seen < changes.size(); i++) {
            if (std::fabs(out[(size_t)i]) < 1e-6f)
                continue;
            double leaves = now_us + 1e6 * i / RATE;
            double lat = leaves - (double)changes[seen].at * 1e6 / PC_PIT_HZ;
            if (lat < 0)
                break; // still the last tone's tail
            sum += lat;
            worst = std::max(worst, lat);
            count++;
            seen++;
            // Skip to the tone's silence: it is 3 ticks long.
            break;
        }
    }
    long missed = (long)changes.size() - (long)seen;
    return {count ? sum / (double)count : 0, worst, missed, cpu_sum / (double)callbacks, cpu_worst};
}

void latency()
{
    for (int n : {256, 512, 1024}) {
        latency_figures f = simulate(n, 60, 0);
        double buf_ms = 1e3 * n / RATE;
        printf(
            "latency, %4d-sample buffers (%.1f ms): change to its first sample leaving the callback %.1f ms mean, %.1f "
            "ms worst; played after the device's other buffer: %.1f ms worst\n",
            n, buf_ms, f.mean_us / 1e3, f.max_us / 1e3, f.max_us / 1e3 + buf_ms);
    }
    latency_figures f = simulate(256, 1800, 150);
    printf("30 minutes, 256-sample buffers, sound card 150 ppm slow: %ld tone starts missed, worst latency %.1f ms "
           "(played %.1f ms); rendering a buffer %.1f us CPU mean, %.1f us worst, of the %.0f us it lasts\n",
           f.missed, f.max_us / 1e3, f.max_us / 1e3 + 1e3 * 256 / RATE, f.cpu_mean_us, f.cpu_max_us, 1e6 * 256 / RATE);
}

} // namespace

int main()
{
    aliasing();
    clicks();
    latency();
    return 0;
}
