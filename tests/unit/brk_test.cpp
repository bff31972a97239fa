// The Ctrl-Break guard: the break vectors and DOS break checking while it
// is in and after the exit, and a Ctrl-C from the terminal (SIGINT, which
// the machine delivers through vector 23h).  The guard lives for the whole
// process, so each case runs in a child.
#include "platform/pc.h"
#include "services/brk.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using ::testing::ExitedWithCode;

pc_isr start_ctrlc, start_break; // the vectors before any guard

// The last exit routine: the vectors and break checking after the others.
void report_after()
{
    fprintf(stderr, " | exit: vectors=%s cbrk=%u",
            pc_getvect(0x23) == start_ctrlc && pc_getvect(0x1B) == start_break ? "back" : "kept", pc_getcbrk());
}

void report_now()
{
    fprintf(stderr, "guard=%d cbrk=%u", pc_getvect(0x23) == brk_isr_ctrlc && pc_getvect(0x1B) == brk_isr_break,
            pc_getcbrk());
}

class CtrlBreakGuard : public ::testing::Test {
  protected:
    void SetUp() override
    {
        start_ctrlc = pc_getvect(0x23);
        start_break = pc_getvect(0x1B);
    }
};

TEST_F(CtrlBreakGuard, BreakCheckingComesBackAsItWas)
{
    for (uint8_t was : {1, 0}) {
        EXPECT_EXIT(
            {
                pc_setcbrk(was);
                pc_atexit(report_after);
                brk_install();
                report_now();
                pc_exit(0);
            },
            ExitedWithCode(0),
            was ? "^guard=1 cbrk=0 \\| exit: vectors=back cbrk=1$" : "^guard=1 cbrk=0 \\| exit: vectors=back cbrk=0$");
    }
}

TEST_F(CtrlBreakGuard, NestedInstallsOnlyCount)
{
    // Matched: the last removal gives the vectors back.
    EXPECT_EXIT(
        {
            pc_atexit(report_after);
            brk_install();
            brk_install();
            brk_remove();
            report_now();
            brk_remove();
            pc_exit(0);
        },
        ExitedWithCode(0), "^guard=1 cbrk=0 \\| exit: vectors=back cbrk=1$");
    // A second install never removed: the exit's removal only lowers the
    // depth, and the vectors stay taken.
    EXPECT_EXIT(
        {
            pc_atexit(report_after);
            brk_install();
            brk_install();
            pc_exit(0);
        },
        ExitedWithCode(0), "^ \\| exit: vectors=kept cbrk=0$");
}

// A Ctrl-C from the terminal reaches the program at its next poll.
[[noreturn]] void ctrl_c_then_carry_on()
{
    raise(SIGINT);
    pc_ticks_peek();
    fprintf(stderr, "still running");
    pc_exit(3);
}

TEST_F(CtrlBreakGuard, CtrlCIsIgnoredOnlyWhileInstalled)
{
    EXPECT_EXIT(
        {
            brk_install();
            ctrl_c_then_carry_on();
        },
        ExitedWithCode(3), "^still running$");
    // Without the guard DOS's handler ends the program the orderly way:
    // the exit list runs.
    EXPECT_EXIT(
        {
            pc_atexit(report_after);
            ctrl_c_then_carry_on();
        },
        ExitedWithCode(0), "^ \\| exit: vectors=back cbrk=1$");
    // And after the guard is gone again.
    EXPECT_EXIT(
        {
            brk_install();
            brk_remove();
            ctrl_c_then_carry_on();
        },
        ExitedWithCode(0), "^$");
}

} // namespace
