// main_env.cpp - starts the virtual PC, headless, before any test runs, and
// keeps the tests from passing by accident.
//
// The unit binary runs as one process, in any order (the test command
// shuffles it), so every test must leave the machine as it found it.  A
// guard notes before each test what tests tend to change: the key table,
// the BIOS key buffer and a key set aside for kbd_getkey, the input script,
// the interrupt vectors (the keyboard handler among them), the mouse
// buttons, the environment, the current directory, the drawing and printer
// globals and the game's settings (each test plays its own game_state).  Whatever a test leaves
// different fails that test, naming it, and is put back so that the next
// test starts clean.
//
// A test that ends the program (exit() inside the game's exit path, say,
// outside a death test) would end the run with the status it gives, 0
// among them, after a fraction of the tests: that fails the run instead.
#include "art/artfail.h"
#include "art/loadat.h"
#include "game/obj.h"
#include "game/snd.h"
#include "gfx/pal.h"
#include "gfx/shape.h"
#include "gfx/vdr.h"
#include "gfx/vgaprn.h"
#include "hermetic.h"
#include "input/kbd.h"
#include "input/mouse.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/script.h"
#include "services/cfg.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

extern char **environ;

namespace {

// The home the binary made for itself, removed at the end of the run.
std::string made_home;

int remove_entry(const char *path, const struct stat *, int, struct FTW *)
{
    return remove(path);
}

void remove_home()
{
    if (!made_home.empty())
        nftw(made_home.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    made_home.clear();
}

class machine_env : public ::testing::Environment {
  public:
    void SetUp() override
    {
        setenv("ZEP_VIDEO", "headless", 1);
        // A home of its own, in the temporary directory the run was given.
        if (!getenv("ZEP_HOME")) {
            const char *tmp = getenv("TMPDIR");
            std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/zep-unit.XXXXXX";
            if (mkdtemp(tmpl.data())) {
                made_home = tmpl;
                setenv("ZEP_HOME", made_home.c_str(), 1);
            }
        }
        pc_start(0, nullptr);
        pc_keep_running();
        // The state every test starts from: the drawing module set up, the
        // game's font in the printer.
        vdr_init();
        vgaprn_font_builtin(vgaprn_font_rozez);
    }
    void TearDown() override
    {
        remove_home();
    }
};

// What the guard compares before and after a test.
struct machine_state {
    std::map<std::string, std::string> env;
    std::string cwd;
    std::array<pc_isr, 256> vectors;
    uint8_t *background;
    vdr_surface target;
    RECT clip;
    uint16_t bgcolor;
    int16_t cell_w, cell_h;
    uint8_t opaque, prop;
    uint16_t ctrl, upper;
    uint8_t *picture;
    std::array<uint8_t, 16> colormap;
    void (*idle_hook)();
    std::jmp_buf *fail_trap;
    artlist art;
    uint16_t key_left, key_right;
    int16_t sound_on, sound_cfg;
    uint8_t mode;

    static machine_state now()
    {
        machine_state s;
        for (char **e = environ; *e; e++) {
            const char *eq = strchr(*e, '=');
            if (eq)
                s.env[std::string((const char *)*e, eq)] = eq + 1;
        }
        char buf[PATH_MAX];
        s.cwd = getcwd(buf, sizeof buf) ? buf : "";
        for (int n = 0; n < 256; n++)
            s.vectors[n] = pc_getvect((uint8_t)n);
        s.background = vdr.vdr_background;
        s.target = vdr.vdr_target;
        s.clip = vdr.vdr_clip;
        s.bgcolor = vdr.vdr_bgcolor;
        s.cell_w = vgaprn_cell_width();
        s.cell_h = vgaprn_cell_height();
        s.opaque = vgaprn_opaque;
        s.prop = vgaprn_prop;
        s.ctrl = vgaprn_ctrl;
        s.upper = vgaprn_upper;
        s.picture = vgaprn_picture;
        memcpy(s.colormap.data(), vgaprn_colormap, 16);
        s.idle_hook = tick_idle_hook;
        s.fail_trap = art_fail_trap;
        s.art = gbl_art;
        s.key_left = mouse_key_left;
        s.key_right = mouse_key_right;
        s.sound_on = snd_is_on();
        s.sound_cfg = cfg_sound;
        s.mode = cfg_mode;
        return s;
    }
};

// Checks after each test, and the run's end.
class machine_guard : public ::testing::EmptyTestEventListener {
  public:
    void OnTestProgramStart(const ::testing::UnitTest &) override
    {
        pid = getpid();
        running = true;
    }
    void OnTestProgramEnd(const ::testing::UnitTest &) override
    {
        running = false;
    }
    void OnTestStart(const ::testing::TestInfo &t) override
    {
        current = std::string(t.test_suite_name()) + "." + t.name();
        before = machine_state::now();
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        std::ostringstream left;
        restore_input(left);
        restore_state(left);
        if (!left.str().empty())
            ADD_FAILURE() << "the test left the machine changed (put back for the next test):" << left.str();
        current.clear();
        finished++;
    }

    // The program is ending: fine after the run, or in a death test's child.
    void at_exit() const
    {
        if (!running || getpid() != pid || ::testing::internal::InDeathTestChild())
            return;
        fprintf(stderr, "\nzep_tests: the program ended %s%s, after %d of %d tests: the run FAILED\n",
                current.empty() ? "between tests" : "inside ", current.c_str(), finished,
                ::testing::UnitTest::GetInstance()->test_to_run_count());
        fflush(stderr);
        remove_home();
        _exit(1);
    }

  private:
    pid_t pid = 0;
    bool running = false;
    int finished = 0; // tests run to their end
    std::string current;
    machine_state before;

    // Keys, the key buffer, the script and the mouse buttons.
    void restore_input(std::ostream &left)
    {
        for (int i = 0; i < 128; i++)
            if (kbd_table[i]) {
                left << "\n  the key table (scan code " << i << " and maybe more)";
                break;
            }
        kbd_remove();
        memset((void *)kbd_table, 0, sizeof kbd_table);
        for (int n = 0; n < 256; n++)
            if (pc_getvect((uint8_t)n) != before.vectors[n]) {
                left << "\n  interrupt vector " << std::hex << n << "h" << std::dec;
                pc_setvect((uint8_t)n, before.vectors[n]);
            }
        if (script_active()) {
            left << "\n  an input script still running";
            script_discard();
        }
        if (pc_getvect(9) != pc_bios_kbd_isr)
            return; // reported above; no key reaches the buffer to drain
        int keys = 0;
        for (; pc_kbhit(); keys++)
            pc_getch();
        if (keys)
            left << "\n  " << keys << " key bytes in the BIOS buffer (or input queued for it)";
        // A key set aside by kbd_setkey comes before anything in the
        // buffer: put an 'a' there, and see which kbd_getkey gives.
        pc_queue_key(0x1E, true);
        pc_queue_key(0x1E, false);
        int16_t k = kbd_getkey();
        if (pc_kbhit()) {
            left << "\n  a key set aside for kbd_getkey (" << k << ")";
            kbd_flush();
        } else if (k != 'a') {
            left << "\n  a shift, Ctrl or Alt key held (an 'a' typed as " << k << ")";
            for (uint16_t sc : {0x2A, 0x36, 0x1D, 0xE01D, 0x38, 0xE038, 0x3A})
                pc_queue_key(sc, false);
            kbd_flush();
        }
        if (pc_mouse_present()) {
            pc_regs r{};
            r.ax = 0x03;
            pc_int86(0x33, &r);
            if (r.bx) {
                left << "\n  a mouse button held";
                pc_queue(EV_BUTTON, 0, 0);
                pc_queue(EV_BUTTON, 1, 0);
                pc_ticks_peek();
            }
        }
    }

    // The environment, the directory, the drawing and printer globals.
    void restore_state(std::ostream &left)
    {
        machine_state after = machine_state::now();
        for (const auto &[name, value] : after.env) {
            auto b = before.env.find(name);
            if (b == before.env.end() || b->second != value) {
                left << "\n  environment variable " << name;
                if (b == before.env.end())
                    unsetenv(name.c_str());
                else
                    setenv(name.c_str(), b->second.c_str(), 1);
            }
        }
        for (const auto &[name, value] : before.env)
            if (!after.env.count(name)) {
                left << "\n  environment variable " << name << " (removed)";
                setenv(name.c_str(), value.c_str(), 1);
            }
        if (after.cwd != before.cwd) {
            left << "\n  the current directory";
            if (chdir(before.cwd.c_str()) != 0)
                left << " (and it cannot be put back)";
        }
        if (after.background != before.background) {
            left << "\n  vdr.vdr_background";
            if (!before.background)
                vdr_background_free();
        }
        if (after.target.pix != before.target.pix) {
            left << "\n  vdr.vdr_target";
            vdr.vdr_target = before.target;
        }
        if (memcmp(&after.clip, &before.clip, sizeof(RECT)) != 0) {
            left << "\n  vdr.vdr_clip";
            vdr.vdr_clip = before.clip;
        }
        if (after.bgcolor != before.bgcolor) {
            left << "\n  vdr.vdr_bgcolor";
            vdr.vdr_bgcolor = before.bgcolor;
        }
        if (after.cell_w != before.cell_w || after.cell_h != before.cell_h) {
            left << "\n  the printer's font";
            vgaprn_font_builtin(vgaprn_font_rozez);
        }
        if (after.opaque != before.opaque || after.prop != before.prop || after.ctrl != before.ctrl ||
            after.upper != before.upper || after.picture != before.picture || after.colormap != before.colormap) {
            left << "\n  the printer's settings (vgaprn_opaque, _prop, _ctrl, _upper, _picture, _colormap)";
            vgaprn_opaque = before.opaque;
            vgaprn_prop = before.prop;
            vgaprn_ctrl = before.ctrl;
            vgaprn_upper = before.upper;
            vgaprn_picture = before.picture;
            memcpy(vgaprn_colormap, before.colormap.data(), 16);
        }
        if (after.idle_hook != before.idle_hook) {
            left << "\n  tick_idle_hook";
            tick_idle_hook = before.idle_hook;
        }
        if (after.fail_trap != before.fail_trap) {
            left << "\n  art_fail_trap";
            art_fail_trap = before.fail_trap;
        }
        if (memcmp(&after.art, &before.art, sizeof(artlist)) != 0) {
            left << "\n  gbl_art";
            gbl_art = before.art;
        }
        if (after.key_left != before.key_left || after.key_right != before.key_right) {
            left << "\n  the mouse buttons' keys";
            mouse_key_left = before.key_left;
            mouse_key_right = before.key_right;
        }
        if (after.sound_on != before.sound_on || after.sound_cfg != before.sound_cfg || after.mode != before.mode) {
            left << "\n  the game's settings (snd_on, cfg_sound, cfg_mode)";
            snd_set(before.sound_on);
            cfg_sound = before.sound_cfg;
            cfg_mode = before.mode;
        }
    }
};

machine_guard *guard;

void guard_at_exit()
{
    if (guard)
        guard->at_exit();
}

struct registration {
    registration()
    {
        ::testing::AddGlobalTestEnvironment(new machine_env);
        guard = new machine_guard;
        ::testing::UnitTest::GetInstance()->listeners().Append(guard);
        atexit(guard_at_exit);
    }
} registered;

} // namespace
