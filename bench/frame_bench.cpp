// frame_bench.cpp - how fast the frame loop runs headless, unthrottled, in
// busy play, and how much of the screen each frame copies to video memory.
//
// Waves 1 and 5 are built as the game builds them, every road lane then
// topped up to four vehicles or more; the player hops about under a fixed
// key pattern, dying and starting over as it will.  Lives are topped up so
// the play never ends.  Reported: the game's own work per frame (steps 1
// to 19 of the frame, without the tick wait), the same including the
// headless tick wait, and the tiles / bytes vdr_show copied per
// frame against the 64000 of a full copy; the yardstick, one whole frame
// copied to video memory, and the frame's rate against its rate; and
// whether every frame shows the pixels it did before the drawing code was
// made fast.
//
// Usage: bench_frame_bench [frames]   (default 5000 per wave, in batches of 250)
// The sprites are the game's when zep.gsk is in ZEP_HOME or beside build/zep,
// stand-ins of the same sizes otherwise.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "art/loadat.h"
#include "game/aliens.h"
#include "game/commands.h"
#include "game/game.h"
#include "game/goals.h"
#include "game/hud.h"
#include "game/lanes.h"
#include "game/obj.h"
#include "game/player.h"
#include "game/snd.h"
#include "gfx/pal.h"
#include "gfx/shape.h"
#include "gfx/vdr.h"
#include "gfx/vgaprn.h"
#include "input/kbd.h"
#include "platform/pc.h"
#include "services/cfg.h"

namespace {

// Seconds of processor time this thread has used.  Every figure is taken
// in it, not in wall-clock time: on a machine that is busy with other work
// the time this program waits for the processor then does not count, which
// is what an idle machine would give.
double cpu_seconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

std::vector<std::vector<uint8_t>> fake_blocks;
std::vector<SHAPE *> fake_slots;

// Without the game's data files: sprites of the sizes the game's art has
// (vehicles 24..40 wide, logs 48..96, everything else 16 x 16), a fifth of
// their pixels transparent.
void fake_art()
{
    fake_slots.assign(900, nullptr);
    fake_blocks.reserve(900);
    for (int n = 0; n < 900; n++) {
        uint16_t w = 16, h = 16;
        if (n >= 200 && n < 264)
            w = (uint16_t)(24 + (n % 9) * 2), h = 14;
        if (n >= 400 && n < 404)
            w = (uint16_t)(96 - 16 * (n - 400)), h = 14;
        if (n == 700 || n == 710)
            w = 48, h = 14;
        if (n == 300)
            w = 24, h = 20;
        std::vector<uint8_t> b(8u + (size_t)w * h, (uint8_t)(n % 200 + 20));
        // Transparent pixels scattered through, as real sprites have.
        for (size_t i = 0; i < (size_t)w * h; i++)
            if ((i * 7 + i / w) % 5 == 0)
                b[8 + i] = 0;
        SHAPE *s = reinterpret_cast<SHAPE *>(b.data());
        s->hx = (int16_t)(w / 2);
        s->hy = 0;
        s->w = w;
        s->h = h;
        fake_blocks.push_back(std::move(b));
        fake_slots[n] = reinterpret_cast<SHAPE *>(fake_blocks.back().data());
    }
    gbl_art.loaded = 1;
    gbl_art.has_hotspot = 1;
    gbl_art.count = 900;
    gbl_art.shapes = fake_slots.data();
}

void fill_road(game_state *G)
{
    for (int16_t r = 8; r <= 11; r++) {
        for (int tries = 0; tries < 10; tries++) {
            int n = 0;
            for (int i = 0; i < MAX_ALIENS; i++)
                n += G->gbl_aliens[i].active && G->gbl_aliens[i].lane == r;
            if (n >= 4)
                break;
            fabricate_vehicle_lane(G, &G->gbl_lanes[r], r);
        }
    }
}

// The keys held in frame f: up most of the time, sideways now and then.
void keys(long f)
{
    memset((void *)kbd_table, 0, 128);
    long p = f % 64;
    if (p < 40)
        kbd_table[SC_UP] = KBD_DOWN;
    else if (p < 48)
        kbd_table[SC_LEFT] = KBD_DOWN;
    else if (p < 56)
        kbd_table[SC_RIGHT] = KBD_DOWN;
}

void start_wave(game_state *G, int16_t wave)
{
    G->gbl_level = (int16_t)(wave - 1);
    G->gbl_wavestate = 0;
    G->gbl_lives = 50;
    G->gbl_gameover = 0;
    initwave(G);
    fill_road(G);
    G->gbl_banner = 1; // no banner: straight into play
    init_initpass(G);
    G->player.mode = 0;
}

// Microseconds for one copy of the whole off-screen frame to video
// memory, the most a frame could ever show.
double full_copy_us(long frames)
{
    uint8_t *vga = pc_vram();
    double t0 = cpu_seconds();
    for (long f = 0; f < frames; f++) {
        vdr.vdr_frame[f % VDR_SIZE] ^= 1; // a different frame each time
        memcpy(vga, vdr.vdr_frame, VDR_SIZE);
    }
    return (cpu_seconds() - t0) / frames * 1e6;
}

// One frame of the benchmark's play in wave `wave`: the keys of frame f,
// lives topped up, the wave started again when it ends, the idle seconds
// at a pass start skipped.  Returns the lives lost.
long play_frame(game_state *G, int16_t wave, long f)
{
    keys(f);
    if (G->gbl_lives < 10)
        G->gbl_lives = 50;
    if (G->gbl_wavestate != 1)
        start_wave(G, wave); // stay in the wave measured
    int16_t lives = G->gbl_lives;
    game_frame(G);
    if (G->player.mode == 2)
        G->player.count = 3;
    return G->gbl_lives < lives;
}

// FNV-1a over 64-bit words.
uint64_t hash_words(uint64_t h, const uint8_t *p, size_t n)
{
    for (size_t i = 0; i + 8 <= n; i += 8) {
        uint64_t w;
        memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x100000001B3ull;
    }
    return h;
}

// The pictures the frame loop made: every frame of FRAMES_HASHED frames of
// each wave, hashed as video memory shows it.  Run first, from the same
// start every time, so the figure does not depend on the frame count asked
// for.  The expected hashes were taken from the build before the drawing
// code was made fast: the same hash means every pixel of every frame is
// unchanged.  Both were taken again when the calendar clock came to follow
// the tick count (the per-second step, and with it the timer and the
// things it paces, now falls on other frames: 0x66BB104235E74DCA with the
// redrawn art and 0x7B3B7401B7F9FAF2 with the stand-ins before that);
// the art of before the redraw gave 0xE8CF4F8B306ECEA9.
constexpr long FRAMES_HASHED = 2000;
constexpr uint64_t FRAMES_HASH_GAME = 0x3106D84E510E80C7ull;    // with the game's zep archive
constexpr uint64_t FRAMES_HASH_STANDIN = 0x2834AEACC4CA065Cull; // with the stand-in sprites

void hash_frames(game_state *G, bool game_art)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (int16_t wave : {1, 5}) {
        start_wave(G, wave);
        for (long f = 0; f < FRAMES_HASHED; f++) {
            play_frame(G, wave, f);
            h = hash_words(h, pc_vram(), VDR_SIZE);
        }
    }
    uint64_t want = game_art ? FRAMES_HASH_GAME : FRAMES_HASH_STANDIN;
    printf("frames: %ld of waves 1 and 5 hash to %016llx: %s\n", FRAMES_HASHED, (unsigned long long)h,
           h == want ? "every pixel as pinned" : "NOT the pinned frames");
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A figure over the batches: the median and the range.
struct figure {
    double med, lo, hi;
};

figure over(const std::vector<double> &v)
{
    return {median(v), *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end())};
}

// The figures of one wave, for the summary.
struct wave_figures {
    figure ratio; // the frame's rate against the yardstick's
    figure fps;   // frames a second with the headless tick wait
};

// The play goes in batches of BATCH frames; each batch times the game's own
// frames, then as many frames with the headless tick wait as the game runs
// them, then as many whole-frame copies, so that all three see the machine
// as busy as the others do.  Every figure is the median of the batches,
// with their range.
constexpr long BATCH = 250;

// The bar: the frame at no less than half the rate of one whole-frame copy.
constexpr double RATIO_BAR = 0.5;

wave_figures run_wave(game_state *G, int16_t wave, long frames)
{
    start_wave(G, wave);
    long tiles = 0, deaths = 0, f = 0;
    long batches = frames / BATCH > 0 ? frames / BATCH : 1;
    std::vector<double> own_us, wait_fps, copy_us, ratio;
    for (long b = 0; b < batches; b++) {
        double t0 = cpu_seconds();
        for (long k = 0; k < BATCH; k++, f++) {
            deaths += play_frame(G, wave, f);
            tiles += vdr.vdr_shown;
        }
        double own = cpu_seconds() - t0;
        t0 = cpu_seconds();
        for (long k = 0; k < BATCH; k++, f++) {
            deaths += play_frame(G, wave, f);
            tick_wait();
        }
        wait_fps.push_back(BATCH / (cpu_seconds() - t0));
        own_us.push_back(own / BATCH * 1e6);
        copy_us.push_back(full_copy_us(BATCH));
        ratio.push_back(copy_us.back() / own_us.back());
    }
    int alive = 0;
    for (int i = 0; i < MAX_ALIENS; i++)
        alive += G->gbl_aliens[i].active;

    figure us = over(own_us), copy = over(copy_us);
    double per_tiles = (double)tiles / (batches * BATCH);
    wave_figures w = {over(ratio), over(wait_fps)};
    printf("wave %d: %d objects, %ld frames in %ld batches, %ld lives lost; median [min-max] of the batches\n", wave,
           alive, f, batches, deaths);
    printf("  own work: %.1f [%.1f-%.1f] us a frame, %.3f%% of the 54.9 ms budget\n", us.med, us.lo, us.hi,
           us.med / 54925.0 * 100.0);
    printf("  with the headless tick wait: %.0f [%.0f-%.0f] frames/s (the bar: 50000 on an idle machine)\n", w.fps.med,
           w.fps.lo, w.fps.hi);
    printf("  vdr_show: %.1f tiles, %.0f bytes a frame (%.1f%% of a 64000-byte copy)\n", per_tiles, per_tiles * 128,
           per_tiles * 128 / 640.0);
    // The yardstick, measured in the same run so that a busy machine
    // slows both: copying one whole frame to video memory a frame.
    printf("  yardstick: a whole 64000-byte frame to video memory takes %.2f [%.2f-%.2f] us (%.0f a second);\n"
           "  the game's frame runs at %.3f [%.3f-%.3f] of that rate (the bar: at least %.2f)\n",
           copy.med, copy.lo, copy.hi, 1e6 / copy.med, w.ratio.med, w.ratio.lo, w.ratio.hi, RATIO_BAR);
    return w;
}

} // namespace

int main(int argc, char **argv)
{
    long frames = argc > 1 ? atol(argv[1]) : 5000;
    if (frames < 1)
        frames = 1;
    setenv("ZEP_VIDEO", "headless", 0);
    // The build puts the game's data beside build/zep, one level above this
    // program: use it as the home unless a home is given.
    if (!getenv("ZEP_HOME")) {
        std::error_code ec;
        auto up = std::filesystem::absolute(argv[0], ec).parent_path().parent_path();
        if (!ec && std::filesystem::exists(up / "zep.gsk", ec))
            setenv("ZEP_HOME", up.c_str(), 1);
    }
    pc_start(1, argv);
    pc_keep_running(); // no script: the run must not close at the first wait
    cfg_mode = 1;
    snd_set(0);
    static OBJ aliens[MAX_ALIENS], goals[MAX_GOALS], lanes[MAX_LANES], scores[MAX_SCORES];
    static game_state game;
    game_state *G = &game;
    G->gbl_aliens = aliens;
    G->gbl_goals = goals;
    G->gbl_lanes = lanes;
    G->gbl_scores = scores;
    FILE *f = pc_fopen("zep.gsk", "rb");
    bool game_art = f != nullptr;
    if (f) {
        fclose(f);
        art_initonce();
        printf("art: the game's zep archive\n");
    } else {
        fake_art();
        printf("art: stand-in sprites (no zep archive found)\n");
    }
    vdr_init();
    vdr_background_new();
    for (int i = 0; i < VDR_SIZE; i++)
        vdr.vdr_background[i] = (uint8_t)(i / 320 / 16 + 1);
    vdr_clear(0);
    vgaprn_font_builtin(vgaprn_font_rozez);
    game_reset(G, cfg_mode);
    pc_srand(1234);
    hash_frames(G, game_art);
    pc_srand(1234);
    wave_figures w1 = run_wave(G, 1, frames);
    wave_figures w5 = run_wave(G, 5, frames);
    // The summary: each wave's median over its batches, and the lower of
    // the two against the bar.
    double ratio = std::min(w1.ratio.med, w5.ratio.med), fps = std::min(w1.fps.med, w5.fps.med);
    printf("frame against the yardstick: wave 1 %.3f [%.3f-%.3f], wave 5 %.3f [%.3f-%.3f]; bar %.2f: %s\n",
           w1.ratio.med, w1.ratio.lo, w1.ratio.hi, w5.ratio.med, w5.ratio.lo, w5.ratio.hi, RATIO_BAR,
           ratio >= RATIO_BAR ? "met" : "NOT met");
    printf("headless frames/s with the tick wait: wave 1 %.0f [%.0f-%.0f], wave 5 %.0f [%.0f-%.0f]; bar 50000: %s\n",
           w1.fps.med, w1.fps.lo, w1.fps.hi, w5.fps.med, w5.fps.lo, w5.fps.hi, fps >= 50000 ? "met" : "NOT met");
    return 0;
}
