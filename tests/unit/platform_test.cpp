// The virtual PC: where files are found, the heap's failure knobs, the
// generator, the speaker and the text console.
#include "platform/pc.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string exe_dir()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    buf[n > 0 ? n : 0] = 0;
    std::string s = buf;
    return s.substr(0, s.rfind('/'));
}

void put(const std::string &path, const char *text)
{
    FILE *f = fopen(path.c_str(), "w");
    ASSERT_TRUE(f) << path;
    fputs(text, f);
    fclose(f);
}

std::string read_via_pc(const char *name)
{
    FILE *f = pc_fopen(name, "rt");
    if (!f)
        return "(none)";
    char buf[64] = {};
    pc_fgets(buf, sizeof buf, f);
    fclose(f);
    return buf;
}

// Beside the program is beside the running binary: that part is tried by a
// second instance of this binary, linked into the test's home, running just
// this test (ZEP_UNIT_BESIDE set), so that nothing is written beside the
// build's own binary.
void run_beside_the_program(const char *test)
{
    std::string dir = std::string(pc_home()) + "/beside", copy = dir + "/zep_tests";
    ASSERT_TRUE(mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST) << dir;
    std::string self = exe_dir() + "/zep_tests";
    unlink(copy.c_str());
    if (link(self.c_str(), copy.c_str()) != 0) { // another file system: a copy
        std::ifstream in(self, std::ios::binary);
        std::ofstream out(copy, std::ios::binary);
        out << in.rdbuf();
        out.close();
        ASSERT_TRUE(in && out) << copy;
        ASSERT_EQ(0, chmod(copy.c_str(), 0755));
    }
    fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("ZEP_UNIT_BESIDE", "1", 1);
        std::string filter = std::string("--gtest_filter=") + test;
        execl(copy.c_str(), copy.c_str(), filter.c_str(), (char *)nullptr);
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run beside " << copy << ": status " << status;
    unlink(copy.c_str());
    rmdir(dir.c_str());
}

TEST(Files, DataComesFromTheHomeFirstThenBesideTheProgram)
{
    if (!getenv("ZEP_UNIT_BESIDE")) {
        run_beside_the_program("Files.DataComesFromTheHomeFirstThenBesideTheProgram");
        return;
    }
    const char *name = "zep-platform-test.dat";
    std::string beside = exe_dir() + "/" + name;
    std::string home = std::string(pc_home()) + "/" + name;
    unlink(home.c_str());
    put(beside, "beside\r\n");
    EXPECT_EQ("beside\n", read_via_pc(name)); // text mode drops the CR
    put(home, "home\n");
    EXPECT_EQ("home\n", read_via_pc(name));
    // Writing always goes to the home, never beside the program.
    FILE *f = pc_fopen(name, "wt");
    ASSERT_TRUE(f);
    fputs("new\n", f);
    fclose(f);
    EXPECT_EQ("new\n", read_via_pc(name));
    FILE *b = fopen(beside.c_str(), "r");
    char buf[16] = {};
    ASSERT_TRUE(fgets(buf, sizeof buf, b));
    fclose(b);
    EXPECT_STREQ("beside\r\n", buf);
    unlink(beside.c_str());
    unlink(home.c_str());
    EXPECT_EQ("(none)", read_via_pc(name));
}

TEST(Files, TemporaryFilesAreNewEachTime)
{
    char a[PATH_MAX], b[PATH_MAX];
    FILE *fa = pc_tmpfile(a, sizeof a);
    FILE *fb = pc_tmpfile(b, sizeof b);
    ASSERT_TRUE(fa && fb);
    EXPECT_STRNE(a, b);
    EXPECT_EQ(0, strncmp(a, pc_home(), strlen(pc_home())));
    fclose(fa);
    fclose(fb);
    unlink(a);
    unlink(b);
}

TEST(Heap, FailuresCanBeArrangedAndCapped)
{
    pc_mem_fail_after(1);
    void *p = pc_malloc(10);
    EXPECT_NE(nullptr, p);
    EXPECT_EQ(nullptr, pc_malloc(10)); // the second one fails
    void *q = pc_malloc(10);           // and only that one
    EXPECT_NE(nullptr, q);
    pc_free(p);
    pc_free(q);

    // Cap the heap 1000 bytes above what earlier tests left allocated.
    pc_mem_limit(1u << 30);
    size_t used = (1u << 30) - pc_coreleft();
    pc_mem_limit(used + 1000);
    uint32_t left = pc_coreleft();
    EXPECT_EQ(1000u, left);
    EXPECT_EQ(nullptr, pc_malloc(left + 1));
    void *r = pc_calloc(1, left);
    EXPECT_NE(nullptr, r);
    EXPECT_EQ(0u, pc_coreleft());
    pc_free(r);
    pc_mem_limit(0);
    EXPECT_EQ(nullptr, pc_calloc(SIZE_MAX / 2, 4)); // overflowing size
}

TEST(Random, FifteenBitsAndRandomOfN)
{
    pc_srand(12345);
    int lo = 32767, hi = 0;
    for (int i = 0; i < 10000; i++) {
        int r = pc_rand();
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    EXPECT_EQ(0, lo / 100);
    EXPECT_EQ(327, hi / 100);
    pc_srand(7);
    int first = pc_rand();
    pc_srand(7);
    EXPECT_EQ(first, pc_rand());
    for (int i = 0; i < 1000; i++) {
        int16_t v = pc_random(6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
    }
}

TEST(Speaker, SoundAndSilence)
{
    pc_sound(1000);
    EXPECT_EQ(1000u, pc_speaker_hz());
    pc_outp(0x61, pc_inp(0x61) & 0xFC); // the way the exit path silences it
    EXPECT_EQ(0u, pc_speaker_hz());
    pc_sound(440);
    pc_nosound();
    EXPECT_EQ(0u, pc_speaker_hz());
}

TEST(TextConsole, AttributeClearAndScroll)
{
    pc_setmode(3);
    pc_textattr(0x1E);
    pc_clrscr();
    uint8_t *t = pc_segment(0xB800);
    EXPECT_EQ(' ', t[0]);
    EXPECT_EQ(0x1E, t[3999]);
    pc_gotoxy(1, 25);
    pc_cputs("bottom\r\nnext");  // conio: LF only moves down
    EXPECT_EQ('b', t[23 * 160]); // scrolled up one line
    EXPECT_EQ('n', t[24 * 160]);
    pc_setmode(0x13);
    EXPECT_EQ(0x13, pc_getmode());
    EXPECT_EQ(0, pc_vram()[0]);
}

} // namespace
