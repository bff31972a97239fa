// LZSS codec: the exact bytes of the classic encoder, the decoder's window
// rules, the memory sink's cut and count, the file and callback forms.
#include "art/lzss.h"
#include "bench/corpus.h"
#include "platform/pc.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

bytes of(const std::string &s)
{
    return bytes(s.begin(), s.end());
}

bytes encode(const bytes &in)
{
    bytes out((size_t)lzss_worst((int32_t)in.size()) + 1);
    int32_t n = -1;
    lzss_encode_mem(in.data(), (int32_t)in.size(), out.data(), (int32_t)out.size(), &n);
    out.resize((size_t)n);
    return out;
}

bytes decode(const bytes &in)
{
    int32_t n = -1;
    lzss_decode_mem(in.data(), (int32_t)in.size(), nullptr, 0, &n);
    bytes out((size_t)n);
    lzss_decode_mem(in.data(), (int32_t)in.size(), out.data(), n, &n);
    EXPECT_EQ((size_t)n, out.size());
    return out;
}

uint32_t fnv(const bytes &b)
{
    uint32_t h = 2166136261u;
    for (uint8_t c : b)
        h = (h ^ c) * 16777619u;
    return h;
}

TEST(Lzss, EncodesLikeTheClassicProgram)
{
    struct {
        bytes in, out;
    } cases[] = {
        {{}, {}},
        {of("abc"), {0x07, 'a', 'b', 'c'}},
        {of("aaaaaaaaaa"), {0x01, 'a', 0xEE, 0xF6}},
        {of("abcabcabcabc"), {0x07, 'a', 'b', 'c', 0xEE, 0xF6}},
        {of(std::string(20, ' ')), {0x06, 0xDC, 0xFF, 0x20, 0x20}},
    };
    for (auto &c : cases) {
        EXPECT_EQ(encode(c.in), c.out) << std::string(c.in.begin(), c.in.end());
        EXPECT_EQ(decode(c.out), c.in);
    }
}

// Size and hash of what the classic program gives for the same 200000
// bytes (runs, noise, text, repeats: every kind of tree update), and for
// unpacking 50000 bytes of noise.
TEST(Lzss, MatchesTheClassicProgramOnMixedData)
{
    bytes in = corpus(200000, 7);
    ASSERT_EQ(fnv(in), 0x5449523bu);
    bytes z = encode(in);
    EXPECT_EQ(z.size(), 89989u);
    EXPECT_EQ(fnv(z), 0x07b5c457u);
    EXPECT_EQ(decode(z), in);

    bytes garbage;
    uint32_t s = 99;
    for (int i = 0; i < 50000; i++) {
        s = s * 1103515245u + 12345u;
        garbage.push_back((uint8_t)(s >> 16));
    }
    bytes out = decode(garbage);
    EXPECT_EQ(out.size(), 176401u);
    EXPECT_EQ(fnv(out), 0x1310dcd5u);
}

TEST(Lzss, RoundTripsAtWindowAndBlockEdges)
{
    for (size_t n : {1u, 2u, 17u, 18u, 19u, 4077u, 4078u, 4095u, 4096u, 4097u, 65535u, 65536u, 70001u, 400000u}) {
        bytes in = corpus(n, (uint32_t)n);
        EXPECT_EQ(decode(encode(in)), in) << n;
    }
    bytes noise(100000);
    uint32_t s = 5;
    for (auto &b : noise) {
        s = s * 69069u + 1u;
        b = (uint8_t)(s >> 24);
    }
    bytes z = encode(noise);
    EXPECT_LE(z.size(), (size_t)lzss_worst((int32_t)noise.size()));
    EXPECT_EQ(decode(z), noise);
}

TEST(Lzss, UnwrittenWindowReadsSpacesBelow4078AndZerosAbove)
{
    EXPECT_EQ(decode({0x00, 0xDC, 0xFF}), bytes(18, 0x20)); // 4060..4077
    EXPECT_EQ(decode({0x00, 0xEE, 0xFF}), bytes(18, 0x00)); // 4078..4095
    bytes wrap = decode({0x00, 0xFF, 0xF5});                // 4095, 0..6
    EXPECT_EQ(wrap, (bytes{0, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}));
}

TEST(Lzss, TruncatedStreamsKeepWhatWasWritten)
{
    EXPECT_EQ(decode({0x01}), bytes{});
    EXPECT_EQ(decode({0x03, 'a'}), of("a"));
    EXPECT_EQ(decode({0x01, 'a', 0xEE}), of("a")); // reference without its second byte
}

TEST(Lzss, MemorySinkCutsAtCapacityAndCountsEverything)
{
    bytes in = corpus(5000, 3);
    bytes z = encode(in);
    for (int32_t cap : {0, 1, 100, 4999}) {
        bytes out((size_t)cap + 8, 0xAB);
        int32_t n = -1;
        lzss_decode_mem(z.data(), (int32_t)z.size(), out.data(), cap, &n);
        EXPECT_EQ(n, 5000) << cap;
        EXPECT_TRUE(std::equal(in.begin(), in.begin() + cap, out.begin())) << cap;
        EXPECT_EQ(out[(size_t)cap], 0xAB) << "wrote past the capacity " << cap;
    }
    // Capacities across the last groups of a long stream of long
    // references, where the decoder's unchecked loop hands over to the
    // checked one.
    bytes runs;
    for (int k = 0; runs.size() < 9000; k++)
        runs.insert(runs.end(), 40 + k % 23, (uint8_t)(k % 7 + 'a'));
    bytes rz = encode(runs);
    for (int32_t cap = 8800; cap <= 9000; cap++) {
        bytes out((size_t)cap + 8, 0xAB);
        int32_t n = -1;
        lzss_decode_mem(rz.data(), (int32_t)rz.size(), out.data(), cap, &n);
        ASSERT_EQ(n, (int32_t)runs.size()) << cap;
        ASSERT_TRUE(std::equal(runs.begin(), runs.begin() + cap, out.begin())) << cap;
        ASSERT_EQ(out[(size_t)cap], 0xAB) << "wrote past the capacity " << cap;
    }
    // The block form reports the same count in the destination's length.
    lzss_block src{(int32_t)z.size(), z.data()}, dst{0, nullptr};
    lzss_decode_block(&src, &dst);
    EXPECT_EQ(dst.length, 5000);
}

// The callback and file forms produce the same streams as the memory forms.
const bytes *cb_in;
size_t cb_pos;
bytes cb_out;
int cb_get()
{
    return cb_pos < cb_in->size() ? (*cb_in)[cb_pos++] : -1;
}
int cb_put(int c)
{
    cb_out.push_back((uint8_t)c);
    return c;
}

TEST(Lzss, CallbackAndFileFormsAgree)
{
    bytes in = corpus(30000, 11);
    bytes z = encode(in);
    cb_in = &in, cb_pos = 0, cb_out.clear();
    lzss_encode(cb_get, cb_put);
    EXPECT_EQ(cb_out, z);
    cb_in = &z, cb_pos = 0, cb_out.clear();
    lzss_decode(cb_get, cb_put);
    EXPECT_EQ(cb_out, in);

    FILE *a = tmpfile(), *b = tmpfile();
    ASSERT_TRUE(a && b);
    fwrite(in.data(), 1, in.size(), a);
    rewind(a);
    lzss_encode_file(a, b);
    rewind(b);
    bytes fz(z.size() + 10);
    EXPECT_EQ(fread(fz.data(), 1, fz.size(), b), z.size());
    fz.resize(z.size());
    EXPECT_EQ(fz, z);
    fclose(a);
    fclose(b);
    lzss_encode_file(nullptr, nullptr); // nothing to read, nowhere to write
}

// The stream z unpacked by the file form.
bytes decode_through_files(const bytes &z)
{
    FILE *a = tmpfile(), *b = tmpfile();
    if (!a || !b)
        return {};
    fwrite(z.data(), 1, z.size(), a);
    rewind(a);
    lzss_decode_file(a, b);
    bytes out((size_t)ftell(b));
    rewind(b);
    size_t got = fread(out.data(), 1, out.size(), b);
    out.resize(got);
    fclose(a);
    fclose(b);
    return out;
}

TEST(Lzss, FileDecodeAgreesWithTheMemoryFormAcrossItsBuffers)
{
    // Streams shorter than a group, ending inside one, and long enough that
    // groups straddle the 64 KB file buffers on both sides.
    for (size_t n : {0u, 1u, 9u, 4097u, 65536u, 70001u, 300000u}) {
        bytes in = corpus(n, (uint32_t)n + 3);
        bytes z = encode(in);
        EXPECT_EQ(decode_through_files(z), in) << n;
        for (size_t cut : {z.size() / 2, z.size() > 3 ? z.size() - 3 : 0u})
            EXPECT_EQ(decode_through_files(bytes(z.begin(), z.begin() + (long)cut)),
                      decode(bytes(z.begin(), z.begin() + (long)cut)))
                << n << " cut at " << cut;
    }
    bytes noise(150000);
    uint32_t s = 9;
    for (auto &b : noise) {
        s = s * 69069u + 1u;
        b = (uint8_t)(s >> 24);
    }
    EXPECT_EQ(decode_through_files(encode(noise)), noise);
    for (const bytes &z : {bytes{0x01}, bytes{0x03, 'a'}, bytes{0x01, 'a', 0xEE}, bytes{0x00, 0xFF, 0xF5},
                           bytes{0x00, 0xDC, 0xFF}, bytes{0x00, 0xEE, 0xFF}})
        EXPECT_EQ(decode_through_files(z), decode(z));
    // Streams cut at every length over their last 40 bytes, where the
    // file decoder goes from whole groups to one item at a time.
    bytes z = encode(corpus(20000, 5));
    for (size_t cut = z.size() - 40; cut <= z.size(); cut++) {
        bytes part(z.begin(), z.begin() + (long)cut);
        ASSERT_EQ(decode_through_files(part), decode(part)) << cut;
    }
}

TEST(LzssDeath, OutOfMemoryEndsWithStatus1)
{
    EXPECT_EXIT(
        {
            dup2(2, 1);
            pc_mem_fail_after(1); // the window fits, the trees do not
            encode(of("abc"));
        },
        ::testing::ExitedWithCode(1), "lzss: out of memory");
}

} // namespace
