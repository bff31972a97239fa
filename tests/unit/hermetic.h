// hermetic.h - putting back what a test changes of the machine's shared
// state.  Every test of the unit binary runs in one process with the others,
// in any order, and main_env.cpp's guard fails a test that leaves what it
// watches changed; these keep a fixture's promise to restore it.
#pragma once
#include "game/snd.h"
#include "gfx/vdr.h"
#include "gfx/vgaprn.h"
#include "platform/machine.h"
#include "platform/script.h"
#include "services/cfg.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// Variables given their values back at the end of a scope.
template <class... T>
class saved_vars {
  public:
    explicit saved_vars(T &...v) : vars(v...), values(v...) {}
    ~saved_vars()
    {
        vars = values;
    }
    saved_vars(const saved_vars &) = delete;
    saved_vars &operator=(const saved_vars &) = delete;

  private:
    std::tuple<T &...> vars;
    std::tuple<T...> values;
};

// The game's settings: the sound switch, the saved sound choice, the mode.
class saved_settings : saved_vars<int16_t, uint8_t> {
  public:
    saved_settings() : saved_vars(cfg_sound, cfg_mode), snd(snd_is_on()) {}
    ~saved_settings()
    {
        snd_set(snd);
    }

  private:
    int16_t snd; // the sound switch, which the sequencer keeps
};

// Environment variables set or unset for a scope, as they were afterwards.
class scoped_env {
  public:
    // Pairs of a name and its value, or null to unset it.
    scoped_env(std::initializer_list<std::pair<const char *, const char *>> vars = {})
    {
        for (const auto &[name, value] : vars)
            set(name, value);
    }
    void set(const char *name, const char *value)
    {
        bool known = false;
        for (const saved &s : old)
            known |= s.name == name;
        if (!known) {
            const char *v = getenv(name);
            old.push_back({name, v != nullptr, v ? v : ""});
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~scoped_env()
    {
        for (auto s = old.rbegin(); s != old.rend(); ++s)
            if (s->was_set)
                setenv(s->name.c_str(), s->value.c_str(), 1);
            else
                unsetenv(s->name.c_str());
    }
    scoped_env(const scoped_env &) = delete;
    scoped_env &operator=(const scoped_env &) = delete;

  private:
    struct saved {
        std::string name;
        bool was_set;
        std::string value;
    };
    std::vector<saved> old;
};

// The drawing globals: the target, the clip, the erase colour, whether there
// is a background picture, and the text printer's settings, colours and
// cursor.  Put back when it goes; the printer gets the game's font (ROZEZ)
// again, the one every test starts with.
class saved_drawing {
  public:
    saved_drawing()
        : target(vdr.vdr_target), clip(vdr.vdr_clip), bgcolor(vdr.vdr_bgcolor),
          had_background(vdr.vdr_background != nullptr), x(vgaprn_x), y(vgaprn_y), fg(vgaprn_fg), bg(vgaprn_bg),
          fg2(vgaprn_fg2), rnd_lo(vgaprn_rnd_lo), rnd_hi(vgaprn_rnd_hi), opaque(vgaprn_opaque), prop(vgaprn_prop),
          ctrl(vgaprn_ctrl), upper(vgaprn_upper), picture(vgaprn_picture)
    {
        memcpy(colormap, vgaprn_colormap, sizeof colormap);
    }
    ~saved_drawing()
    {
        vdr.vdr_target = target;
        vdr.vdr_clip = clip;
        vdr.vdr_bgcolor = bgcolor;
        if (!had_background && vdr.vdr_background)
            vdr_background_free();
        vgaprn_font_builtin(vgaprn_font_rozez); // sets colours, so first
        vgaprn_x = x;
        vgaprn_y = y;
        vgaprn_fg = fg;
        vgaprn_bg = bg;
        vgaprn_fg2 = fg2;
        vgaprn_rnd_lo = rnd_lo;
        vgaprn_rnd_hi = rnd_hi;
        vgaprn_opaque = opaque;
        vgaprn_prop = prop;
        vgaprn_ctrl = ctrl;
        vgaprn_upper = upper;
        vgaprn_picture = picture;
        memcpy(vgaprn_colormap, colormap, sizeof colormap);
    }
    saved_drawing(const saved_drawing &) = delete;
    saved_drawing &operator=(const saved_drawing &) = delete;

  private:
    vdr_surface target;
    RECT clip;
    uint16_t bgcolor;
    bool had_background;
    int16_t x, y, fg, bg, fg2, rnd_lo, rnd_hi;
    uint8_t opaque, prop;
    uint16_t ctrl, upper;
    uint8_t *picture;
    uint8_t colormap[16];
};

// Drops whatever the machine's input script has not run yet.
inline void script_discard()
{
    int line;
    std::string why;
    script_parse("", 0, &line, &why);
    pc_evqueue q{};
    script_run(UINT64_MAX, &q);
}

// An input script in the machine for a scope: what the code under test did
// not read of it goes with the scope, so that no key of it lands in a
// later test.
class scoped_script {
  public:
    scoped_script(const char *name, const pc_display *d)
    {
        script_load(name, d);
    }
    ~scoped_script()
    {
        script_discard();
    }
    scoped_script(const scoped_script &) = delete;
    scoped_script &operator=(const scoped_script &) = delete;
};
