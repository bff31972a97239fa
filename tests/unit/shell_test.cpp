// The DOS shell: what comes back after it (picture, palette, mode, speaker,
// keyboard) for each place the picture can be parked in, the prompt it sets,
// the DOS prompt codes in the host shells' prompts, and the interpreter run
// in a terminal.
//
// The EMS manager and the saved prompt live for the whole process, so each
// dos_shell case runs in a child with standard input off the terminal (no
// interpreter starts there); the child reports on stderr.  The interpreter
// cases give the child a pseudo-terminal of its own and type into it.
#include "game/shell.h"
#include "gfx/pal.h"
#include "input/kbd.h"
#include "platform/devices.h"
#include "platform/emsdrv.h"
#include "platform/pc.h"
#include "services/emm.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ::testing::ExitedWithCode;

constexpr size_t QUARTER = 16384; // one EMS page of video memory
constexpr uint16_t FLAGS_33 = SHELL_PICTURE | SHELL_DAC;

uint8_t pixel_at(size_t i)
{
    return (uint8_t)(i * 7 + i / 320);
}

uint8_t dac_at(size_t i)
{
    return (uint8_t)((i * 5 + 3) & 63);
}

// Mode 13h with a picture and a palette that no mode set gives.
void paint()
{
    pc_setmode(0x13);
    uint8_t *v = pc_vram();
    for (size_t i = 0; i < 65536; i++)
        v[i] = pixel_at(i);
    uint8_t dac[768];
    for (size_t i = 0; i < sizeof dac; i++)
        dac[i] = dac_at(i);
    pc_dac_setblock(dac, 0, 256);
}

// "back", "black", or where the picture first differs.
std::string picture_state(size_t from = 0, size_t to = VGA_BYTES)
{
    const uint8_t *v = pc_vram();
    bool back = true, black = true;
    for (size_t i = from; i < to; i++) {
        back = back && v[i] == pixel_at(i);
        black = black && v[i] == 0;
    }
    return back ? "back" : black ? "black" : "other";
}

const char *dac_state()
{
    for (size_t i = 0; i < 768; i++)
        if (pc_dac()[i] != dac_at(i))
            return "other";
    return "back";
}

// In the child: no terminal, a board of the given version and size, the
// EMS manager set up over it.
void child_setup(uint8_t ems_version, uint16_t pages)
{
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    close(null);
    dup2(2, 1);
    emsdrv_setup(ems_version, pages);
    emm_initialize();
}

// Leaves the heap room for fewer than 64000 bytes more.
void little_memory()
{
    constexpr size_t BIG = 1u << 30;
    pc_mem_limit(BIG);
    size_t used = BIG - pc_coreleft();
    pc_mem_limit(used + 10000);
}

struct park_case {
    const char *name;
    uint8_t ems;       // driver version, 0 none
    uint16_t pages;    // on the board
    bool little_mem;   // less than one screen (VGA_BYTES) of heap left
    int fail_map;      // the map call that fails (0 = the first), -1 none
    const char *shown; // what the report must say
};

const park_case park_cases[] = {
    {"EMS 4.0", 0x40, 64, false, -1, "picture=back dac=back"},
    {"EMS 3.2", 0x32, 64, false, -1, "picture=back dac=back"},
    // The four pages are in EMS, not the heap.
    {"EMS, little heap", 0x40, 64, true, -1, "picture=back dac=back"},
    {"EMS too small", 0x40, 3, false, -1, "picture=back dac=back"},
    {"no EMS", 0, 0, false, -1, "picture=back dac=back"},
    {"no EMS, little heap", 0, 0, true, -1, "picture=black dac=back"},
    {"EMS too small, little heap", 0x40, 3, true, -1, "picture=black dac=back"},
    // A page that will not map on the way out: the heap takes the picture.
    {"map fails parking", 0x40, 64, false, 2, "picture=back dac=back"},
    {"map fails parking, little heap", 0x40, 64, true, 0, "picture=black dac=back"},
    // On the way back: that quarter stays black, the rest comes back.
    {"map fails restoring", 0x40, 64, false, 4, "picture=black,back,back,back dac=back"},
};

TEST(DosShell, PictureAndPaletteComeBack)
{
    for (const park_case &c : park_cases) {
        EXPECT_EXIT(
            {
                child_setup(c.ems, c.pages);
                int handles = emsdrv_open_handles();
                if (c.little_mem)
                    little_memory();
                uint32_t heap = pc_coreleft();
                if (c.fail_map >= 0)
                    emsdrv_fail_map_after(c.fail_map, 0x80);
                paint();
                dos_shell(FLAGS_33, nullptr, nullptr);
                std::string pic = picture_state();
                if (c.fail_map == 4)
                    pic = picture_state(0, QUARTER) + "," + picture_state(QUARTER, 2 * QUARTER) + "," +
                          picture_state(2 * QUARTER, 3 * QUARTER) + "," + picture_state(3 * QUARTER, VGA_BYTES);
                fprintf(stderr, "picture=%s dac=%s mode=%02x heap=%s handles=%s", pic.c_str(), dac_state(),
                        pc_getmode(), pc_coreleft() == heap ? "same" : "leaked",
                        emsdrv_open_handles() == handles ? "same" : "leaked");
                pc_exit(0);
            },
            ExitedWithCode(0), std::string("^") + c.shown + " mode=13 heap=same handles=same$")
            << c.name;
    }
}

int16_t report_at_callback()
{
    fprintf(stderr, "callback: picture=%s; ", picture_state().c_str());
    return 77;
}

struct flags_case {
    uint16_t flags;
    const char *shown;
};

// What each flag leaves after the shell, the speaker sounding and the
// keyboard handler in before it.
const flags_case flags_cases[] = {
    {0, "picture=black dac=other mode=13 sound=off kbd=out"},
    {SHELL_PICTURE, "picture=back dac=other mode=13 sound=off kbd=out"},
    {SHELL_DAC, "picture=black dac=back mode=13 sound=off kbd=out"},
    {FLAGS_33, "picture=back dac=back mode=13 sound=off kbd=out"},
    {FLAGS_33 | SHELL_KEEP_SOUND | SHELL_KEEP_KBD, "picture=back dac=back mode=13 sound=on kbd=in"},
    {SHELL_STAY_TEXT | SHELL_DAC, "picture=back dac=back mode=03 sound=off kbd=out"},
    // pal_set after the shell: the working copy, which the test filled.
    {SHELL_PAL_SET, "picture=black dac=back mode=13 sound=off kbd=out"},
};

TEST(DosShell, EachFlagDoesItsStep)
{
    for (const flags_case &c : flags_cases) {
        EXPECT_EXIT(
            {
                child_setup(0x40, 64);
                for (size_t i = 0; i < 768; i++)
                    pal_st.pal_current[i] = dac_at(i);
                paint();
                pc_sound(440);
                kbd_install();
                dos_shell(c.flags, nullptr, nullptr);
                fprintf(stderr, "picture=%s dac=%s mode=%02x sound=%s kbd=%s", picture_state().c_str(), dac_state(),
                        pc_getmode(), pc_speaker_hz() ? "on" : "off", pc_getvect(9) == kbd_isr ? "in" : "out");
                pc_exit(0);
            },
            ExitedWithCode(0), std::string("^") + c.shown + "$")
            << c.flags;
    }
}

TEST(DosShell, CallbackComesLastAndItsResultIsReturned)
{
    EXPECT_EXIT(
        {
            child_setup(0x40, 64);
            paint();
            int16_t r = dos_shell(FLAGS_33, nullptr, report_at_callback);
            int16_t none = dos_shell(FLAGS_33, nullptr, nullptr);
            fprintf(stderr, "returned %d, %d", r, none);
            pc_exit(0);
        },
        ExitedWithCode(0), "^callback: picture=back; returned 77, 0$");
}

// text as a regular expression that matches just it.
std::string ere_quote(const std::string &text)
{
    std::string re;
    for (char ch : text) {
        if (strchr("\\^$.|?*+()[]{}", ch))
            re += '\\';
        re += ch;
    }
    return re;
}

struct prompt_case {
    const char *name;
    const char *user; // the user's PROMPT, null for none
    const char *text; // dos_shell's prompt text, null for the default
    const char *set;  // PROMPT after the shell, each time
};

const std::string x60(60, 'x'), x70(70, 'x'), x85(85, 'x'), x91(91, 'x'), x92(92, 'x'), x95(95, 'x');
const std::string x60_kept = "Type <Exit> to return...$_" + x60, x91_code = x91 + "$_";

const prompt_case prompt_cases[] = {
    {"no PROMPT", nullptr, nullptr, "Type <Exit> to return...$_$p$g"},
    {"empty PROMPT", "", nullptr, "Type <Exit> to return...$_$p$g"},
    {"drive and >", "$n$g", nullptr, "Type <Exit> to return...$_$n$g"},
    {"own text", "$p$g", "Back with EXIT$_", "Back with EXIT$_$p$g"},
    {"fits", x60.c_str(), nullptr, x60_kept.c_str()},
    // Too long for the entry with the text, or for the saved copy: DOS's
    // plain prompt instead of a cut one.
    {"too long together", x70.c_str(), nullptr, "Type <Exit> to return...$_$p$g"},
    {"too long to keep", x85.c_str(), nullptr, "Type <Exit> to return...$_$p$g"},
    // A text too long by itself is cut, and never inside a code.
    {"long text", nullptr, x95.c_str(), x92.c_str()},
    {"long text, cut code", nullptr, x91_code.c_str(), x91.c_str()},
};

TEST(DosShell, PromptIsBuiltOnceFromTheUsersOwn)
{
    for (const prompt_case &c : prompt_cases) {
        EXPECT_EXIT(
            {
                child_setup(0, 0);
                if (c.user)
                    setenv("PROMPT", c.user, 1);
                else
                    unsetenv("PROMPT");
                for (int i = 0; i < 2; i++) {
                    dos_shell(0, c.text, nullptr);
                    const char *p = getenv("PROMPT");
                    fprintf(stderr, "[%s]", p ? p : "(unset)");
                }
                pc_exit(0);
            },
            ExitedWithCode(0), "^\\[" + ere_quote(c.set) + "\\]\\[" + ere_quote(c.set) + "\\]$")
            << c.name;
    }
}

// ------------------------------------------------------------ the host's prompt
struct form_case {
    const char *dos;  // PROMPT with DOS's codes
    const char *text; // what DOS prints, in /games/zep at 13:45:07 on Saturday 1 January 2000
    const char *sh;   // a POSIX sh's PS1 for it
    const char *bash; // bash's
};

const form_case form_cases[] = {
    {"Type <Exit> to return...$_$p$g", "Type <Exit> to return...\n/games/zep>", "Type <Exit> to return...\n${PWD}>",
     "Type <Exit> to return...\n${PWD}>"},
    {"$n$g", "C>", "C>", "C>"},
    {"$P$G", "/games/zep>", "${PWD}>", "${PWD}>"},
    {"$l$b$q$$", "<|=$", "<|=\\$", "<|=\\\\$"},
    {"a\\b`c$$HOME", "a\\b`c$HOME", "a\\\\b\\`c\\$HOME", "a\\\\b\\\\`c\\\\$HOME"},
    {"$t $d", "13:45:07 Sat 01-01-2000", "13:45:07 Sat 01-01-2000", "\\t \\D{%a %m-%d-%Y}"},
    {"$e[1m$h", "\x1b[1m\b \b", "\x1b[1m\b \b", "\x1b[1m\b \b"},
    // Codes DOS does not know, and a $ with nothing after it, show nothing.
    {"$v$x$", "", "", ""},
};

TEST(HostPrompt, DosCodesInEachForm)
{
    struct tm now = {};
    now.tm_year = 100;
    now.tm_mday = 1;
    now.tm_wday = 6;
    now.tm_hour = 13;
    now.tm_min = 45;
    now.tm_sec = 7;
    for (const form_case &c : form_cases) {
        EXPECT_EQ(c.text, dos_prompt_for(c.dos, PROMPT_TEXT, "/games/zep", now)) << c.dos;
        EXPECT_EQ(c.sh, dos_prompt_for(c.dos, PROMPT_SH, "/games/zep", now)) << c.dos;
        EXPECT_EQ(c.bash, dos_prompt_for(c.dos, PROMPT_BASH, "/games/zep", now)) << c.dos;
    }
}

// ------------------------------------------------------------ in a terminal
// A temporary directory that the interpreters run in and call home.
class InTerminal : public ::testing::Test {
  protected:
    std::string dir;
    void SetUp() override
    {
        char tmpl[] = "/tmp/zep-shell.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    std::string script(const char *name, const char *body)
    {
        std::string path = dir + "/" + name;
        FILE *f = fopen(path.c_str(), "w");
        fprintf(f, "#!/bin/sh\n%s\n", body);
        fclose(f);
        chmod(path.c_str(), 0755);
        return path;
    }
};

// What a terminal showed, without its carriage returns and bash's
// bracketed-paste switches.
std::string plain(std::string s)
{
    for (const char *junk : {"\r", "\x1b[?2004h", "\x1b[?2004l"})
        for (size_t at; (at = s.find(junk)) != std::string::npos;)
            s.erase(at, strlen(junk));
    return s;
}

struct terminal_run {
    std::string shown; // everything the terminal showed, plain
    int status;        // the child's exit status, -1 when it had to be killed
};

// Runs body in a child whose controlling terminal, standard input and
// output are a fresh pseudo-terminal, in its foreground; types answer once
// the terminal shows expect.  body's result is the child's exit status.
terminal_run in_terminal(const std::function<int()> &body, const std::string &expect, const std::string &answer)
{
    constexpr int TIME_LIMIT_MS = 30000; // a shell that never ends
    terminal_run run{"", -1};
    int fd;
    pid_t pid = forkpty(&fd, nullptr, nullptr, nullptr);
    if (pid < 0)
        return run;
    if (pid == 0)
        _exit(body());
    bool typed = false, ended = false;
    std::string raw;
    for (int waited = 0; waited < TIME_LIMIT_MS;) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 100) == 0) {
            waited += 100;
            continue;
        }
        char buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) {
            ended = true; // the last holder of the terminal has closed it
            break;
        }
        raw.append(buf, (size_t)n);
        if (!typed && plain(raw).find(expect) != std::string::npos) {
            if (write(fd, answer.data(), answer.size()) != (ssize_t)answer.size())
                break;
            typed = true;
        }
    }
    if (!ended)
        kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
    if (ended && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    close(fd);
    run.shown = plain(raw);
    return run;
}

TEST_F(InTerminal, HostShellsShowThePromptAsDosWould)
{
    // Both shells' prompts, with every character that either of them
    // would otherwise take for an expansion or an escape.
    const char *prompts[] = {"Type <Exit> to return...$_$p$g", "$n$g", "a\\b`c$$HOME$$(x)!$q$l$b$g"};
    int tried = 0;
    for (const char *shell : {"/bin/dash", "/bin/bash"}) {
        if (access(shell, X_OK) != 0)
            continue;
        tried++;
        for (const char *prompt : prompts) {
            struct tm now = {};
            std::string want = dos_prompt_for(prompt, PROMPT_TEXT, dir.c_str(), now);
            terminal_run run = in_terminal(
                [&] {
                    setenv("COMSPEC", shell, 1);
                    setenv("HOME", dir.c_str(), 1); // bash keeps its history there
                    if (chdir(dir.c_str()) != 0)
                        return 99;
                    // The game's own output elsewhere: the shell still talks to the terminal.
                    int null = open("/dev/null", O_WRONLY);
                    dup2(null, 1);
                    dup2(null, 2);
                    return pc_shell(prompt);
                },
                want, "printf '[%s]\\n' \"$PROMPT\"; exit 7\n");
            EXPECT_NE(run.shown.find(want), std::string::npos) << shell << " " << prompt << ": " << run.shown;
            EXPECT_NE(run.shown.find(std::string("[") + prompt + "]"), std::string::npos)
                << shell << " " << prompt << ": " << run.shown;
            EXPECT_EQ(run.status, 7) << shell << " " << prompt;
        }
    }
    if (!tried)
        GTEST_SKIP() << "neither dash nor bash here";
}

TEST_F(InTerminal, CtrlCBelongsToTheInterpreter)
{
    // A non-interactive interpreter stays in the program's process group,
    // so the terminal's Ctrl-C reaches both: the interpreter ends, the
    // program carries on, and afterwards Ctrl-C is its own again (DOS's
    // Ctrl-C vector ends it through the normal exit).
    std::string interp = script("waits", "echo waiting; read line");
    terminal_run run = in_terminal(
        [&] {
            setenv("COMSPEC", interp.c_str(), 1);
            int r = pc_shell("$p$g");
            pc_ticks_peek(); // a poll point: a Ctrl-C seen would be delivered here
            printf("alive after %d\n", r);
            fflush(stdout);
            raise(SIGINT);
            pc_ticks_peek();
            printf("Ctrl-C still ignored\n");
            fflush(stdout);
            return 3;
        },
        "waiting", "\x03");
    EXPECT_NE(run.shown.find("alive after 130"), std::string::npos) << run.shown;
    EXPECT_EQ(run.shown.find("still ignored"), std::string::npos) << run.shown;
    EXPECT_EQ(run.status, 0);
}

TEST_F(InTerminal, NothingStartsWithoutATerminalOrAnInterpreter)
{
    std::string marker = dir + "/ran";
    std::string interp = script("marks", ("touch '" + marker + "'").c_str());
    std::string broken = dir + "/broken";
    FILE *f = fopen(broken.c_str(), "w");
    fputs("\x7f"
          "ELF but no program\n",
          f);
    fclose(f);
    chmod(broken.c_str(), 0755);
    struct no_case {
        const char *name;
        std::function<int()> body;
    };
    const no_case cases[] = {
        {"stdin not a terminal",
         [&] {
             setenv("COMSPEC", interp.c_str(), 1);
             int null = open("/dev/null", O_RDONLY);
             dup2(null, 0);
             return pc_shell("$p$g") == -1 ? 0 : 1;
         }},
        {"in the background",
         [&] {
             // A process group of its own that the terminal does not read for.
             setenv("COMSPEC", interp.c_str(), 1);
             pid_t child = fork();
             if (child == 0) {
                 setpgid(0, 0);
                 _exit(pc_shell("$p$g") == -1 ? 0 : 1);
             }
             int st;
             waitpid(child, &st, 0);
             return WIFEXITED(st) ? WEXITSTATUS(st) : 2;
         }},
        {"cannot be started",
         [&] {
             setenv("COMSPEC", broken.c_str(), 1);
             return pc_shell("$p$g") == -1 ? 0 : 1;
         }},
    };
    for (const no_case &c : cases) {
        terminal_run run = in_terminal(c.body, "never shown", "");
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.shown;
        EXPECT_NE(access(marker.c_str(), F_OK), 0) << c.name;
    }
}

} // namespace
