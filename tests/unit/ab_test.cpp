// The exit path: messages, clues, exit status, the text screen.
#include "platform/pc.h"
#include "services/ab.h"

#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ab_exit prints on standard output; death tests read standard error.
// After a file that could not be opened, "file not found" also says where
// it was looked for: here the last file looked for is there.
[[noreturn]] void exit_via_stderr(int16_t code)
{
    dup2(2, 1);
    if (FILE *f = pc_fopen("ab_found.txt", "wt"))
        fclose(f);
    if (FILE *f = pc_fopen("ab_found.txt", "rt"))
        fclose(f);
    ab_exit(code);
}

struct exit_case {
    int16_t code;
    int status;
    const char *printed; // regex on what was printed
};

TEST(AbExit, MessagesAndStatusByCode)
{
    const exit_case cases[] = {
        {0, 0, "^$"},
        {20, 0, "^$"},
        {10, 10, "^\nno mem\n$"},
        {30, 30, "^\nfile not found\n$"},
        {105, 105, "^\ngeneric err\n$"},
        {130, 130, "^\nEMS error\n$"},
        {7, 7, "^\nunkn abcode = 7\n$"},
    };
    for (const exit_case &c : cases)
        EXPECT_EXIT(exit_via_stderr(c.code), ::testing::ExitedWithCode(c.status), c.printed) << c.code;
}

TEST(AbExit, CluesFollowTheMessageEvenOnANormalEnd)
{
    EXPECT_EXIT(
        {
            ab_clue("gbl_aliens");
            ab_clue_num = 4000;
            exit_via_stderr(0);
        },
        ::testing::ExitedWithCode(0), "^\nclue:'gbl_aliens'\nclue:4000\n$");
    EXPECT_EXIT(
        {
            ab_clue_num = 12;
            exit_via_stderr(10);
        },
        ::testing::ExitedWithCode(10), "^\nno mem\nclue:12\n$");
}

TEST(AbExit, ClueSurvivesAFailedCopy)
{
    EXPECT_EXIT(
        {
            static const char text[] = "vdr.vdr_background";
            pc_mem_fail_after(0);
            ab_clue(text);
            exit_via_stderr(10);
        },
        ::testing::ExitedWithCode(10), "clue:'vdr.vdr_background'");
}

// The message also reaches the text screen, as DOS showed standard output,
// and a second call from an exit routine keeps the first call's status.
void report_text_row()
{
    const uint8_t *t = pc_segment(0xB800);
    std::string row;
    for (int i = 0; i < 14; i++)
        row += (char)t[160 + i * 2];
    fprintf(stderr, "row1=%s", row.c_str());
    ab_exit(0);
}

TEST(AbExit, MessageOnTheTextScreenAndASecondCallKeepsTheStatus)
{
    EXPECT_EXIT(
        {
            pc_setmode(0x13);
            pc_atexit(report_text_row);
            ab_exit(30);
        },
        ::testing::ExitedWithCode(30), "row1=file not found");
}

// Runs last, from the exit list: shows what ab_exit left on the machine.
void report_screen()
{
    fprintf(stderr, "mode=%02x attr=%02x speaker=%u", pc_getmode(), pc_segment(0xB800)[1], pc_speaker_hz());
}

TEST(AbExit, LeavesTextModeSilenceAndTheChosenColours)
{
    EXPECT_EXIT(
        {
            pc_setmode(0x13);
            pc_sound(440);
            setenv("QMBCOLOR", "not a number", 1);
            pc_atexit(report_screen);
            ab_exit(0);
        },
        ::testing::ExitedWithCode(0), "^mode=03 attr=00 speaker=0$");
    EXPECT_EXIT(
        {
            pc_setmode(0x13);
            setenv("QMBCOLOR", " +31", 1);
            pc_atexit(report_screen);
            ab_exit(20);
        },
        ::testing::ExitedWithCode(0), "^mode=03 attr=1f");
}

TEST(AbExit, ChainRunsOnlyOnANormalEnd)
{
    // AB_CHAIN names a program that writes a marker; the unknown abcode
    // must not start it, abcode 20 must.
    std::string dir = std::string(pc_home()) + "/chain";
    ASSERT_TRUE(mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST) << dir;
    std::string prog = dir + "/next";
    FILE *f = fopen(prog.c_str(), "w");
    ASSERT_TRUE(f);
    fprintf(f, "#!/bin/sh\necho chained >&2\nexit 3\n");
    fclose(f);
    chmod(prog.c_str(), 0755);
    EXPECT_EXIT(
        {
            setenv("AB_CHAIN", prog.c_str(), 1);
            exit_via_stderr(20);
        },
        ::testing::ExitedWithCode(3), "chained");
    EXPECT_EXIT(
        {
            setenv("AB_CHAIN", prog.c_str(), 1);
            exit_via_stderr(7);
        },
        ::testing::ExitedWithCode(7), "^\nunkn abcode = 7\n$");
    // A bare name is looked up on PATH, with .COM and .EXE tried after it.
    std::string com = dir + "/other.COM";
    rename(prog.c_str(), com.c_str());
    EXPECT_EXIT(
        {
            setenv("PATH", dir.c_str(), 1);
            setenv("AB_CHAIN", "other", 1);
            exit_via_stderr(0);
        },
        ::testing::ExitedWithCode(3), "chained");
    unlink(com.c_str());
    rmdir(dir.c_str());
}

} // namespace
