// The EMS manager over the virtual driver: its guards and their clues, the
// handle table, and the clean-up at exit.  The manager is set up once per
// process, so every case runs in a child of its own; the child reports on
// stderr, where ab_exit's message and clue go too.
#include "platform/emsdrv.h"
#include "platform/pc.h"
#include "services/ab.h"
#include "services/brk.h"
#include "services/emm.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using ::testing::ExitedWithCode;

// The last exit routine: what the board holds once the others have run.
void report_handles()
{
    // The leading space lets the count follow whatever the body printed; every pattern below ends
    // with it, e.g. 0 with no board at all and 1 on a board whose own handles were all given back.
    fprintf(stderr, " left=%d", emsdrv_open_handles());
}

// In the child: a board of the given version and size, the report at the
// very end of the exit list, then the body, then the normal end.
[[noreturn]] void child(uint8_t version, uint16_t pages, const std::function<void()> &body)
{
    // ab_exit prints its message and clue on standard output while death tests match standard
    // error, so output is joined to stderr before anything is printed.
    dup2(2, 1);
    // The board must exist before the body, because emm_initialize looks for the driver when the
    // body calls it.
    emsdrv_setup(version, pages);
    // Registered before the body so that the manager's and the guard's exit routines, added during
    // emm_initialize, run ahead of the report.
    pc_atexit(report_handles);
    body();
    // The normal end runs the exit list too; the child never returns into the test framework.
    pc_exit(0);
}

// The default board is version 4.0 with 64 pages, enough for every case that does not test the
// version or a shortage.
[[noreturn]] void child(const std::function<void()> &body)
{
    child(0x40, 64, body);
}

// The name only labels a failing expectation; op is run alone in its own child.
struct op_case {
    const char *name;
    std::function<void()> op;
};

// Every operation that needs the module set up and a driver found.
const op_case guarded_ops[] = {
    {"alloc", [] { emm_alloc(1); }},
    {"map", [] { emm_map(1, 0, 0); }},
    {"free", [] { emm_free(1); }},
    {"savemap", [] { emm_savemap(1); }},
    {"restoremap", [] { emm_restoremap(1); }},
    {"handle_pages", [] { emm_handle_pages(1); }},
    {"all_pages",
     [] {
         uint16_t pairs[2 * 255];
         emm_all_pages(pairs);
     }},
    {"getmap",
     [] {
         uint8_t map[64];
         emm_getmap(map);
     }},
    {"mapsize", [] { emm_mapsize(); }},
    {"realloc", [] { emm_realloc(1, 2); }},
    {"total_handles", [] { emm_total_handles(); }},
    {"frame_ptr", [] { emm_frame_ptr(0); }},
    {"keep", [] { emm_keep(1); }},
    {"unkeep", [] { emm_unkeep(1); }},
    {"adopt", [] { emm_adopt(1); }},
};

// Before set-up every guarded call ends with abcode 130 and the same clue, and only emm_available
// answers, with 0.
TEST(EmsManager, NothingButSetUpBeforeSetUp)
{
    for (const op_case &c : guarded_ops)
        EXPECT_EXIT(child(c.op), ExitedWithCode(130), "^\nEMS error\nclue:'emm_initialize\\(\\) not called' left=1\n?$")
            << c.name;
    // The optional newline in each pattern accepts a line end after the report.
    EXPECT_EXIT(child([] { fprintf(stderr, "available=%d", emm_available()); }), ExitedWithCode(0),
                "^available=0 left=1\n?$");
}

TEST(EmsManager, NoDriverIsQuietAndLeavesCtrlCAlone)
{
    // Version 0 with no pages stands for no driver: set-up then changes neither break vector nor
    // break checking, and no handle is open at exit.
    EXPECT_EXIT(child(0, 0,
                      [] {
                          pc_isr ctrlc = pc_getvect(0x23), brk = pc_getvect(0x1B);
                          pc_setcbrk(1);
                          emm_initialize();
                          fprintf(stderr, "available=%d vectors=%s cbrk=%u", emm_available(),
                                  pc_getvect(0x23) == ctrlc && pc_getvect(0x1B) == brk ? "same" : "changed",
                                  pc_getcbrk());
                      }),
                ExitedWithCode(0), "^available=0 vectors=same cbrk=1 left=0\n?$");
    // After a set-up that found no driver, each guarded call fails with its own clue; c is
    // captured by reference because the child runs it before the loop moves on.
    for (const op_case &c : guarded_ops)
        EXPECT_EXIT(child(0, 0,
                          [&] {
                              emm_initialize();
                              c.op();
                          }),
                    ExitedWithCode(130), "^\nEMS error\nclue:'no EMM driver' left=0\n?$")
            << c.name;
}

TEST(EmsManager, DriverFoundInstallsTheGuardUntilExit)
{
    // The report runs after the guard's and the manager's exit routines.
    static pc_isr ctrlc;
    // Static so the capture-free exit lambda can read it; taken in the parent, it is the vector
    // before any guard.
    ctrlc = pc_getvect(0x23);
    EXPECT_EXIT(child([] {
                    // While running, the guard holds both vectors with break checking off; after
                    // the exit list the vector is back and checking is 1 again.
                    pc_atexit([] {
                        fprintf(stderr, " vector=%s cbrk=%u", pc_getvect(0x23) == ctrlc ? "back" : "kept",
                                pc_getcbrk());
                    });
                    pc_setcbrk(1);
                    emm_initialize();
                    fprintf(stderr, "available=%d version=%02x guard=%d cbrk=%u", emm_available(), emm_version(),
                            pc_getvect(0x23) == brk_isr_ctrlc && pc_getvect(0x1B) == brk_isr_break, pc_getcbrk());
                }),
                ExitedWithCode(0), "^available=1 version=40 guard=1 cbrk=0 vector=back cbrk=1 left=1\n?$");
}

TEST(EmsManager, OldDriverEndsTheSetUp)
{
    // A version below 3.0 ends set-up itself, and the clue gives both versions in hex.
    EXPECT_EXIT(child(0x25, 8, [] { emm_initialize(); }), ExitedWithCode(130),
                "^\nEMS error\nclue:'EMM version: 25, need 30' left=1\n?$");
}

TEST(EmsManager, Version32MapsButDoesNotReallocate)
{
    // Version 3.2 allocates, reads the map with status 00 and reports a 16-byte map, but
    // reallocation needs 4.0 and ends the run.
    EXPECT_EXIT(child(0x32, 8,
                      [] {
                          emm_initialize();
                          int16_t h = emm_alloc(2);
                          uint8_t map[64];
                          emm_getmap(map);
                          fprintf(stderr, "getmap=%02x ", emm_last_status());
                          fprintf(stderr, "size=%d ", emm_mapsize());
                          emm_realloc((uint16_t)h, 3);
                      }),
                ExitedWithCode(130), "^getmap=00 size=16 \nEMS error\nclue:'EMM version: 32, need 40' left=1\n?$");
    EXPECT_EXIT(child(0x32, 8,
                      [] {
                          emm_initialize();
                          // Counting handles also needs version 4.0.
                          emm_total_handles();
                      }),
                ExitedWithCode(130), "clue:'EMM version: 32, need 40'");
}

TEST(EmsManager, RefusesHandlesThatAreNotOurs)
{
    EXPECT_EXIT(child([] {
                    emm_initialize();
                    // Handle 5 was never allocated here, so the manager refuses it before the
                    // driver is asked.
                    emm_free(5);
                }),
                ExitedWithCode(130), "^\nEMS error\nclue:'hdl not ours: 5' left=1\n?$");
    // Freed once: no longer ours.
    EXPECT_EXIT(child([] {
                    emm_initialize();
                    // On a fresh board the first allocation yields handle 1; after a successful
                    // free, which returns 0, mapping it is refused.
                    int16_t h = emm_alloc(1);
                    fprintf(stderr, "free=%d ", emm_free((uint16_t)h));
                    emm_map((uint16_t)h, 0, 0);
                }),
                ExitedWithCode(130), "^free=0 \nEMS error\nclue:'hdl not ours: 1' left=1\n?$");
}

TEST(EmsManager, HandlesFrom128OnWorkButAreNotOurs)
{
    // 200 pages leave room for 128 one-page handles; the loop runs until the driver hands out 128,
    // which the manager's table cannot hold.
    EXPECT_EXIT(child(0x40, 200,
                      [] {
                          emm_initialize();
                          int16_t h = 0;
                          while (h < 128)
                              h = emm_alloc(1);
                          fprintf(stderr, "handle=%d ", h);
                          emm_map((uint16_t)h, 0, 0);
                      }),
                ExitedWithCode(130), "^handle=128 \nEMS error\nclue:'hdl not ours: 128' left=2\n?$");
}

TEST(EmsManager, PermanentHandleIsNeitherFreedNorCleanedUp)
{
    // A kept handle refuses a free and outlives the exit, hence one more than the usual count.
    EXPECT_EXIT(child([] {
                    emm_initialize();
                    int16_t h = emm_alloc(1);
                    emm_keep((uint16_t)h);
                    emm_free((uint16_t)h);
                }),
                ExitedWithCode(130), "^\nEMS error\nclue:'EMM hdl 1 is permanent' left=2\n?$");
    EXPECT_EXIT(child([] {
                    emm_initialize();
                    int16_t h = emm_alloc(1);
                    emm_keep((uint16_t)h);
                    // Unkeeping makes the handle ordinary again: it frees with status 0.
                    emm_unkeep((uint16_t)h);
                    fprintf(stderr, "free=%d", emm_free((uint16_t)h));
                }),
                ExitedWithCode(0), "^free=0 left=1\n?$");
}

TEST(EmsManager, AdoptedHandleIsUsableAndKept)
{
    EXPECT_EXIT(child([] {
                    // Allocated behind the manager's back, as another program would.
                    pc_regs r{};
                    // EMS function 43h allocates BX pages, here 2, through interrupt 67h and
                    // returns the handle in DX, all without the manager knowing.
                    r.ax = 0x4300;
                    r.bx = 2;
                    pc_int86(0x67, &r);
                    emm_initialize();
                    // Adopting lets the manager use the handle, yet it survives the exit as a kept
                    // one would.
                    emm_adopt(r.dx);
                    fprintf(stderr, "pages=%d", emm_handle_pages(r.dx));
                }),
                ExitedWithCode(0), "^pages=2 left=2\n?$");
}

// A handle left allocated goes back at exit, whatever the way out; its
// saved map is restored first, or the driver would refuse the free.
TEST(EmsManager, LeftoverHandlesFreedAtExit)
{
    EXPECT_EXIT(child([] {
                    emm_initialize();
                    emm_alloc(2);
                    int16_t h = emm_alloc(1);
                    emm_savemap((uint16_t)h);
                    // open=3 counts the board's baseline plus the two allocations; both are gone
                    // by the report.
                    fprintf(stderr, "open=%d", emsdrv_open_handles());
                }),
                ExitedWithCode(0), "^open=3 left=1\n?$");
    EXPECT_EXIT(child([] {
                    emm_initialize();
                    int16_t h = emm_alloc(4);
                    emm_savemap((uint16_t)h);
                    // The same clean-up happens on an abnormal end through ab_exit with abcode 10.
                    ab_clue("vdr.vdr_background");
                    ab_exit(AB_NOMEM);
                }),
                ExitedWithCode(10), "^\nno mem\nclue:'vdr.vdr_background' left=1\n?$");
}

TEST(EmsManager, DriverRefusalsAreNotFatal)
{
    // Too few pages: the shell then falls back to conventional memory.
    EXPECT_EXIT(child(0x40, 3,
                      [] {
                          // With 3 pages, asking for 4 fails with status 87, taking all 3
                          // succeeds, and one more fails with 88 because none remain.
                          emm_initialize();
                          int16_t h = emm_alloc(4);
                          fprintf(stderr, "alloc=%d status=%02x ", h, emm_last_status());
                          h = emm_alloc(3);
                          fprintf(stderr, "alloc=%d ", h);
                          h = emm_alloc(1);
                          fprintf(stderr, "alloc=%d status=%02x", h, emm_last_status());
                      }),
                ExitedWithCode(0), "^alloc=-1 status=87 alloc=1 alloc=-1 status=88 left=1\n?$");
    // A map the board fails leaves the page that was there.
    EXPECT_EXIT(child([] {
                    emm_initialize();
                    uint16_t h = (uint16_t)emm_alloc(2);
                    emm_map(h, 0, 0);
                    memset(emm_frame_ptr(0), 0xAA, 16384);
                    emm_map(h, 0, 1);
                    memset(emm_frame_ptr(0), 0xBB, 16384);
                    // The injected failure leaves logical page 1 in the frame, so byte 9 still
                    // reads bb.
                    emsdrv_fail_next_map(0x80);
                    emm_map(h, 0, 0);
                    fprintf(stderr, "status=%02x byte=%02x ", emm_last_status(), emm_frame_ptr(0)[9]);
                    // Page 2 is past the end of a two-page handle: status 8a, and the handle keeps
                    // its 2 pages.
                    emm_map(h, 0, 2);
                    fprintf(stderr, "status=%02x ", emm_last_status());
                    fprintf(stderr, "pages=%d", emm_handle_pages(h));
                }),
                ExitedWithCode(0), "^status=80 byte=bb status=8a pages=2 left=1\n?$");
}

// The shell's use: the screen parked in four pages and brought back.
TEST(EmsManager, ParksTheScreenAndBringsItBack)
{
    EXPECT_EXIT(child([] {
                    emm_initialize();
                    uint8_t *vga = pc_segment(0xA000);
                    for (uint32_t i = 0; i < 65536; i++)
                        vga[i] = (uint8_t)(i * 7 + i / 16384);
                    uint16_t h = (uint16_t)emm_alloc(4);
                    // The map is saved before the frame is borrowed and restored afterwards, so
                    // the frame's earlier contents are mapped back.
                    emm_savemap(h);
                    for (uint16_t i = 0; i < 4; i++) {
                        emm_map(h, 0, i);
                        memcpy(emm_frame_ptr(0), vga + i * 16384, 16384);
                    }
                    emm_restoremap(h);
                    // The screen is cleared so that only the copy back from the pages can restore
                    // the pattern.
                    memset(vga, 0, 65536);
                    emm_savemap(h);
                    for (uint16_t i = 0; i < 4; i++) {
                        emm_map(h, 0, i);
                        memcpy(vga + i * 16384, emm_frame_ptr(0), 16384);
                    }
                    emm_restoremap(h);
                    int bad = 0;
                    for (uint32_t i = 0; i < 65536; i++)
                        bad += vga[i] != (uint8_t)(i * 7 + i / 16384);
                    fprintf(stderr, "bad=%d free=%d", bad, emm_free(h));
                }),
                ExitedWithCode(0), "^bad=0 free=0 left=1\n?$");
}

TEST(EmsManager, SetUpRunsOnce)
{
    // A second call must not nest the guard, or the exit would leave the
    // break vectors taken.
    static pc_isr ctrlc;
    ctrlc = pc_getvect(0x23);
    EXPECT_EXIT(child([] {
                    pc_atexit([] { fprintf(stderr, "vector=%s", pc_getvect(0x23) == ctrlc ? "back" : "kept"); });
                    emm_initialize();
                    // The second call must change nothing; had it nested the guard, one removal at
                    // exit would leave the vector kept.
                    emm_initialize();
                }),
                ExitedWithCode(0), "^vector=back left=1\n?$");
}

} // namespace
