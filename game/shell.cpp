// shell.cpp - the DOS shell.
//
// The picture goes to four pages of expanded memory through physical page 0
// of the page frame, the same way back afterwards; the mapping of the frame
// is saved and restored around each pass, so whoever else maps pages finds
// the frame as it left it.
#include "game/shell.h"

#include "gfx/pal.h"
#include "input/kbd.h"
#include "platform/pc.h"
#include "services/dbg.h"
#include "services/emm.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t SAVED_PROMPT_BYTES = 81; // the user's prompt, kept from the first shell
constexpr size_t ENV_ENTRY_BYTES = 100;   // "PROMPT=" and the combined prompt
constexpr char ENV_PROMPT[] = "PROMPT=";
constexpr char PLAIN_PROMPT[] = "$p$g"; // DOS's own when the user has none
constexpr uint16_t EMS_PAGES = 4;       // 64 KiB of video memory
constexpr size_t EMS_PAGE_BYTES = 16384;
constexpr uint16_t DAC_ENTRIES = 256;

struct shell_state {
    char saved_prompt[SAVED_PROMPT_BYTES]; // the user's "PROMPT" at the first shell, or "$p$g"
    bool prompt_saved;                     // saved_prompt has been filled
};

shell_state S;

// Parks the 64 KiB of video memory in four EMS pages.  The handle, or -1
// when there is no EMS, no room there, or a page will not map: copying
// through a frame that shows some other page would lose the picture, so
// conventional memory takes over then.
int16_t park_in_ems()
{
    if (!emm_available())
        return -1;
    int16_t h = emm_alloc(EMS_PAGES);
    if (h < 0)
        return -1;
    uint8_t *frame = emm_frame_ptr(0);
    const uint8_t *vram = pc_vram();
    bool mapped = frame != nullptr;
    emm_savemap((uint16_t)h);
    for (uint16_t i = 0; mapped && i < EMS_PAGES; i++) {
        emm_map((uint16_t)h, 0, i);
        if (emm_last_status() != 0) {
            dbg_printf("dos_shell(): EMS page %u would not map (status %02x)\n", (unsigned)i,
                       (unsigned)emm_last_status());
            mapped = false;
            break;
        }
        memcpy(frame, vram + i * EMS_PAGE_BYTES, EMS_PAGE_BYTES);
    }
    emm_restoremap((uint16_t)h);
    if (!mapped) {
        emm_free((uint16_t)h);
        return -1;
    }
    return h;
}

// Copies the four pages back into video memory and gives the handle back.
// A page that will not map now is left as mode 13h cleared it rather than
// filled from whatever the frame shows.
void unpark_from_ems(int16_t h)
{
    uint8_t *frame = emm_frame_ptr(0);
    uint8_t *vram = pc_vram();
    emm_savemap((uint16_t)h);
    for (uint16_t i = 0; i < EMS_PAGES; i++) {
        emm_map((uint16_t)h, 0, i);
        if (emm_last_status() != 0) {
            dbg_printf("dos_shell(): EMS page %u would not map back (status %02x)\n", (unsigned)i,
                       (unsigned)emm_last_status());
            continue;
        }
        memcpy(vram + i * EMS_PAGE_BYTES, frame, EMS_PAGE_BYTES);
    }
    emm_restoremap((uint16_t)h);
    emm_free((uint16_t)h);
}

// The picture's 200 rows in a heap block, or null without the memory.
uint8_t *park_in_memory()
{
    uint8_t *p = (uint8_t *)pc_malloc(VGA_BYTES);
    if (p)
        memcpy(p, pc_vram(), VGA_BYTES);
    return p;
}

// The first shell keeps the user's own prompt, so that later shells do not
// find the prefix already in "PROMPT" and add it again.  One too long for
// the saved copy would come back cut, perhaps inside a code: DOS's plain
// prompt stands in for it.
void save_user_prompt()
{
    if (S.prompt_saved)
        return;
    const char *user = pc_getenv("PROMPT");
    if (!user || !*user || strlen(user) >= sizeof S.saved_prompt)
        user = PLAIN_PROMPT;
    snprintf(S.saved_prompt, sizeof S.saved_prompt, "%s", user);
    S.prompt_saved = true;
}

// A prompt cut short must not end in half a code ("$" without its letter).
void drop_cut_code(char *s)
{
    size_t n = strlen(s), dollars = 0;
    while (dollars < n && s[n - 1 - dollars] == '$')
        dollars++;
    if (dollars % 2)
        s[n - 1] = 0;
}

// "PROMPT=" with the prompt text and the saved prompt, into entry.  When
// the two do not fit the environment entry together, the text goes with
// DOS's plain prompt; a text too long even for that is cut.
void build_prompt(char *entry, size_t n, const char *text)
{
    int len = snprintf(entry, n, "%s%s%s", ENV_PROMPT, text, S.saved_prompt);
    if (len >= 0 && (size_t)len < n)
        return;
    len = snprintf(entry, n, "%s%s%s", ENV_PROMPT, text, PLAIN_PROMPT);
    if (len < 0 || (size_t)len >= n)
        drop_cut_code(entry);
}

} // namespace

int16_t dos_shell(uint16_t flags, const char *prompt, shell_callback_fn callback)
{
    int16_t ems = -1;
    uint8_t *picture = nullptr;
    if (flags & SHELL_PICTURE) {
        ems = park_in_ems();
        if (ems < 0)
            picture = park_in_memory();
        if (ems < 0 && !picture)
            dbg_printf("dos_shell(): no memory for the picture\n");
    }
    uint8_t *dac = nullptr;
    if (flags & SHELL_DAC) {
        dac = (uint8_t *)pc_malloc(DAC_BYTES);
        if (dac)
            pal_get_range(dac, DAC_ENTRIES, 0);
    }

    pc_setmode(MODE_TEXT);
    if (!(flags & SHELL_KEEP_SOUND))
        pc_outp(PORT_SYSTEM, (uint8_t)(pc_inp(PORT_SYSTEM) & ~SPEAKER_GATE));
    if (!(flags & SHELL_KEEP_KBD))
        kbd_remove();
    char dir[PC_CWD_BYTES];
    bool have_dir = !(flags & SHELL_KEEP_DIR) && pc_getcwd(dir, sizeof dir) != nullptr;

    save_user_prompt();
    char entry[ENV_ENTRY_BYTES];
    build_prompt(entry, sizeof entry, prompt ? prompt : SHELL_PROMPT);
    pc_putenv(entry);
    int status = pc_shell(entry + strlen(ENV_PROMPT));
    if (status < 0)
        dbg_printf("dos_shell(): no command interpreter\n");
    else
        dbg_printf("dos_shell(): back from the command interpreter, status %d\n", status);

    if (have_dir) {
        pc_setdisk(toupper((unsigned char)dir[0]) - 'A');
        pc_chdir(dir + 2);
    }
    if (!(flags & SHELL_STAY_TEXT))
        pc_setmode(MODE_VGA);
    if (flags & SHELL_PAL_SET)
        pal_set();
    if (dac) {
        pal_set_range(dac, DAC_ENTRIES, 0);
        pc_free(dac);
    }
    if (ems >= 0) {
        unpark_from_ems(ems);
    } else if (picture) {
        memcpy(pc_vram(), picture, VGA_BYTES);
        pc_free(picture);
    }
    return callback ? callback() : 0;
}
