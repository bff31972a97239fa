// lzss.cpp - the LZSS codec.
//
// The codec is written once as templates over a byte source and a byte sink,
// so the memory forms (shapes, picture rows) run with the cursor tests
// inlined, while the function-pointer and file forms share the same code.
// The encoder must produce the very bytes of the classic LZSS.C for every
// input: its trees, the order of insertions, the tie rule (a later candidate
// wins only when strictly longer) and the zero-filled tail of the window all
// matter, so none of that is "improved" here.
#include "art/lzss.h"

#include "platform/pc.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the match search reads the window eight bytes at a time");

namespace {

constexpr int N = 4096;        // window size
constexpr int F = 18;          // longest match
constexpr int THRESHOLD = 2;   // matches this short go as literals
constexpr int NIL = N;         // no node
constexpr uint8_t FILL = 0x20; // the window's first content
constexpr int START = N - F;   // first window position written

enum { MODE_NONE = 0, MODE_DECODE = 1, MODE_ENCODE = 2 };

struct lzss_state {
    uint8_t mode;       // what is allocated: nothing, decoder, encoder
    uint8_t *window;    // N + F - 1 bytes; N..N+F-2 mirror 0..F-2
    uint16_t *lson;     // left children, N + 1
    uint16_t *rson;     // right children, N + 257: N+1+c roots the tree of byte c
    uint16_t *dad;      // parents, N + 1
    int match_length;   // longest match found by the last insertion
    int match_position; // where it starts in the window
};

lzss_state L;

// The blocks handed to the block calls by the pointer-and-length forms.
lzss_block mem_src, mem_dst;

// Storage failure does not go through the game's exit path: the codec is
// also the tool's, and the message is its own.
[[noreturn]] void lzss_nomem()
{
    pc_setmode(3);
    pc_con_write("lzss: out of memory");
    pc_exit(1);
}

void lzss_free()
{
    pc_free(L.window);
    pc_free(L.lson);
    pc_free(L.rson);
    pc_free(L.dad);
    L.window = nullptr;
    L.lson = L.rson = L.dad = nullptr;
    L.mode = MODE_NONE;
}

void lzss_alloc(int mode)
{
    L.window = (uint8_t *)pc_calloc(N + F - 1, 1);
    if (!L.window)
        lzss_nomem();
    if (mode == MODE_ENCODE) {
        L.lson = (uint16_t *)pc_calloc(N + 1, sizeof(uint16_t));
        L.rson = (uint16_t *)pc_calloc(N + 257, sizeof(uint16_t));
        L.dad = (uint16_t *)pc_calloc(N + 1, sizeof(uint16_t));
        if (!L.lson || !L.rson || !L.dad) {
            lzss_free();
            lzss_nomem();
        }
    }
    L.mode = (uint8_t)mode;
}

// ----------------------------------------------------------- sources, sinks

struct fn_source {
    lzss_source f;
    int get()
    {
        return f();
    }
};
struct fn_sink {
    lzss_sink f;
    void put(uint8_t c)
    {
        f(c);
    }
};

// Files go through buffers of their own, a block read or written at a
// time, so a whole file streams through in one pass.  The file decoder
// keeps the last N bytes it wrote in front of the output buffer: they are
// its window.
constexpr size_t FILE_BUF = 1 << 16;
uint8_t file_inbuf[FILE_BUF];      // what file_source has read ahead
uint8_t file_outbuf[N + FILE_BUF]; // the decoder's window, then what file_sink has not written yet
struct file_source {
    FILE *f;
    uint8_t *buf = file_inbuf;
    size_t at = 0, have = 0;
    int get()
    {
        if (at == have) {
            have = f ? fread(buf, 1, FILE_BUF, f) : 0;
            at = 0;
            if (!have)
                return -1;
        }
        return buf[at++];
    }
};
struct file_sink {
    FILE *f;
    uint8_t *buf = file_outbuf + N;
    size_t used = 0;
    void put(uint8_t c)
    {
        buf[used++] = c;
        if (used == FILE_BUF)
            flush();
    }
    void flush()
    {
        if (f && used)
            fwrite(buf, 1, used, f);
        used = 0;
    }
};

// Hands out exactly n bytes.
struct mem_source {
    const uint8_t *p;
    const uint8_t *end;
    int get()
    {
        return p < end ? *p++ : -1;
    }
};

// Stores while there is room and counts every byte offered, so the count
// tells the caller how much the output would have needed.
struct mem_sink {
    uint8_t *p;
    uint32_t cap;
    uint32_t count;
    void put(uint8_t c)
    {
        if (count < cap)
            p[count] = c;
        count++;
    }
};

// ----------------------------------------------------------------- decoder

// Decodes from window position r on until the input runs out, with every
// cursor test; flag groups start afresh.
template <class Src, class Snk>
void decode_steps(Src &in, Snk &out, uint8_t *w, unsigned r)
{
    unsigned flags = 0;
    for (;;) {
        if (((flags >>= 1) & 256) == 0) {
            int c = in.get();
            if (c < 0)
                break;
            flags = (unsigned)c | 0xFF00;
        }
        if (flags & 1) {
            int c = in.get();
            if (c < 0)
                break;
            out.put((uint8_t)c);
            w[r] = (uint8_t)c;
            r = (r + 1) & (N - 1);
        } else {
            int i = in.get();
            if (i < 0)
                break;
            int j = in.get();
            if (j < 0)
                break;
            unsigned pos = (unsigned)i | (((unsigned)j & 0xF0) << 4);
            int len = (j & 0x0F) + THRESHOLD + 1;
            // One byte at a time: a reference may overlap what it writes.
            for (int k = 0; k < len; k++) {
                uint8_t c = w[(pos + k) & (N - 1)];
                out.put(c);
                w[r] = c;
                r = (r + 1) & (N - 1);
            }
        }
    }
}

template <class Src, class Snk>
void decode_core(Src &in, Snk &out)
{
    lzss_alloc(MODE_DECODE);
    memset(L.window, FILL, START);
    decode_steps(in, out, L.window, START);
    lzss_free();
}

// One whole group of eight items from p (which holds at least 17 bytes)
// into o (which has room for 8 * 18) through the window; returns the bytes
// read, and adds the bytes written to *n.  The memory decoder runs on it
// while the window still holds its initial fill.
inline size_t decode_group(const uint8_t *p, uint8_t *o, size_t *n, uint8_t *w, unsigned *rp)
{
    const uint8_t *start = p;
    unsigned r = *rp;
    size_t count = *n;
    unsigned flags = *p++;
    for (int item = 0; item < 8; item++, flags >>= 1) {
        if (flags & 1) {
            uint8_t c = *p++;
            o[count++] = c;
            w[r] = c;
            r = (r + 1) & (N - 1);
            continue;
        }
        unsigned i = p[0], j = p[1];
        p += 2;
        unsigned pos = i | ((j & 0xF0) << 4);
        int len = (int)(j & 0x0F) + THRESHOLD + 1;
        if (pos + len <= N && r + len <= N && (pos + len <= r || r + len <= pos)) {
            // No wrap and no overlap with the bytes being written.
            memcpy(o + count, w + pos, len);
            memcpy(w + r, w + pos, len);
            count += len;
            r = (r + len) & (N - 1);
        } else {
            for (int k = 0; k < len; k++) {
                uint8_t c = w[(pos + k) & (N - 1)];
                o[count++] = c;
                w[r] = c;
                r = (r + 1) & (N - 1);
            }
        }
    }
    *rp = r;
    *n = count;
    return (size_t)(p - start);
}

// What decode_groups needs beyond a whole group: a run of literals is
// copied eight bytes at a time and a reference in pieces of eight, so
// each may read and write a few bytes past its own (later items overwrite
// them).
constexpr size_t GROUP_IN = 17 + 7;     // a group of 17 bytes at most, its last literal read 8 wide
constexpr size_t GROUP_OUT = 8 * F + 6; // a group of 144 bytes at most, its last reference written 24 wide

// Whole groups from *pp while the input holds GROUP_IN bytes and the output
// has GROUP_OUT bytes of room; returns the new end of the output and
// advances *pp and *rp.  References copy from the output itself: the N
// bytes before o must be the window's contents, the one at window position
// *rp the oldest.  Window position q is then the output byte
// (r - q) mod N back, N back when q = r.
uint8_t *decode_groups(const uint8_t **pp, const uint8_t *end, uint8_t *o, const uint8_t *o_end, unsigned *rp)
{
    const uint8_t *p = *pp;
    unsigned r = *rp;
    while ((size_t)(end - p) >= GROUP_IN && (size_t)(o_end - o) >= GROUP_OUT) {
        unsigned flags = *p++; // the items not yet decoded, from bit 0 up
        if (flags == 0xFF) {
            // Eight literals, as data that does not pack comes: one copy.
            memcpy(o, p, 8);
            o += 8;
            p += 8;
            r += 8;
            continue;
        }
        int left = 8;
        for (;;) {
            // The literals up to the next reference, in one copy.
            int n = std::countr_one(flags);
            memcpy(o, p, 8);
            o += n;
            p += n;
            r += (unsigned)n;
            left -= n;
            if (left == 0)
                break;
            flags >>= n + 1;
            left--;
            unsigned pos = p[0] | ((p[1] & 0xF0u) << 4);
            unsigned len = (p[1] & 0x0Fu) + THRESHOLD + 1;
            p += 2;
            unsigned d = ((r - pos - 1) & (N - 1)) + 1;
            const uint8_t *s = o - d;
            if (d >= 8) {
                // Each piece reads only bytes written before it.
                memcpy(o, s, 8);
                memcpy(o + 8, s + 8, 8);
                memcpy(o + 16, s + 16, 8);
            } else if (d == 1) {
                memset(o, o[-1], F);
            } else {
                // A short pattern repeated: byte by byte.
                for (unsigned k = 0; k < len; k++)
                    o[k] = s[k];
            }
            o += len;
            r += len;
            if (left == 0)
                break;
        }
    }
    *pp = p;
    *rp = r & (N - 1);
    return o;
}

// The file decoder.  Its window is the N bytes in front of the output
// buffer, set up as the initial window would be seen from position START
// (spaces, then the never-written zeros of 4078..4095 furthest back) and
// carried over each time the buffer is written out.  Whole groups go
// through decode_groups; the stream's last bytes, fewer than GROUP_IN, one
// item at a time with every read tested.
void decode_file_fast(file_source &in, file_sink &out)
{
    uint8_t *const hist = file_outbuf, *const o0 = out.buf, *const o_end = o0 + FILE_BUF;
    memset(hist, 0, F);
    memset(hist + F, FILL, N - F);
    unsigned r = START;
    uint8_t *o = o0 + out.used;
    // Writes out what is decoded and keeps its last N bytes as the window.
    auto flush = [&] {
        out.used = (size_t)(o - o0);
        out.flush();
        memmove(hist, o - N, N);
        o = o0;
    };
    for (;;) {
        if (in.have - in.at < GROUP_IN && in.f) {
            // Keep the unread bytes and top the buffer up behind them.
            size_t left = in.have - in.at;
            memmove(in.buf, in.buf + in.at, left);
            in.at = 0;
            in.have = left + fread(in.buf + left, 1, FILE_BUF - left, in.f);
        }
        if ((size_t)(o_end - o) < 2 * GROUP_OUT)
            flush();
        if (in.have - in.at < GROUP_IN)
            break;
        const uint8_t *p = in.buf + in.at;
        o = decode_groups(&p, in.buf + in.have, o, o_end, &r);
        in.at = (size_t)(p - in.buf);
    }
    // The tail: under GROUP_IN bytes, which unpack to fewer than the
    // 2 * GROUP_OUT bytes of room left.
    const uint8_t *p = in.buf + in.at, *end = in.buf + in.have;
    unsigned flags = 0;
    for (;;) {
        if (((flags >>= 1) & 256) == 0) {
            if (p == end)
                break;
            flags = *p++ | 0xFF00u;
        }
        if (flags & 1) {
            if (p == end)
                break;
            *o++ = *p++;
            r++;
            continue;
        }
        if (end - p < 2)
            break;
        unsigned pos = p[0] | ((p[1] & 0xF0u) << 4);
        unsigned len = (p[1] & 0x0Fu) + THRESHOLD + 1;
        p += 2;
        const uint8_t *from = o - (((r - pos - 1) & (N - 1)) + 1);
        for (unsigned k = 0; k < len; k++)
            o[k] = from[k];
        o += len;
        r += len;
    }
    in.at = in.have;
    out.used = (size_t)(o - o0);
}

// The memory-to-memory decoder, the one the game uses for every picture row
// and packed shape.  Same stream semantics as decode_core; while both the
// input and the output have room for a whole group, the cursor tests are
// left out of the inner loops.
void decode_mem_fast(mem_source &in, mem_sink &out)
{
    lzss_alloc(MODE_DECODE);
    uint8_t *w = L.window;
    memset(w, FILL, START);
    unsigned r = START;
    const uint8_t *p = in.p, *end = in.end;
    uint8_t *o = out.p;
    uint32_t count = out.count, cap = out.cap;
    // A full group reads at most 17 bytes and writes at most 8 * 18.
    // Until 4096 bytes are out, the window still holds its initial fill.
    while (count < N && end - p >= 17 && cap >= count && cap - count >= 8 * F) {
        size_t n = count;
        p += decode_group(p, o, &n, w, &r);
        count = (uint32_t)n;
    }
    // From then on the last N bytes of output are the window, so
    // references copy straight from the output, and the window is only
    // rebuilt for the tail.
    if (count >= N && cap >= count) {
        uint8_t *e = decode_groups(&p, end, o + count, o + cap, &r);
        if (e != o + count) {
            count = (uint32_t)(e - o);
            for (unsigned k = 1; k <= N; k++)
                w[(r - k) & (N - 1)] = o[count - k];
        }
    }
    // The tail, byte by byte with every test.
    in.p = p;
    out.count = count;
    decode_steps(in, out, w, r);
    lzss_free();
}

// ----------------------------------------------------------------- encoder

// Puts the string at r into its tree and leaves the longest earlier match in
// L.match_length / L.match_position.  An equal-length later candidate does
// not replace an earlier one; a full-length match replaces the older node.
inline void insert_node(int r)
{
    uint8_t *w = L.window;
    uint16_t *lson = L.lson, *rson = L.rson, *dad = L.dad;
    bool right = true; // the key sorts after the last node compared (or equals it)
    const uint8_t *key = &w[r];
    int p = N + 1 + key[0];
    rson[r] = lson[r] = NIL;
    int mlen = 0, mpos = L.match_position;
    // Bytes 1..8 and 9..16 of the key, and the same in big-endian order,
    // where comparing the numbers compares the bytes in order.
    uint64_t k1, k2;
    memcpy(&k1, key + 1, 8);
    memcpy(&k2, key + 9, 8);
    const uint64_t k1be = __builtin_bswap64(k1), k2be = __builtin_bswap64(k2);
    const int k17 = key[17];
    int next = rson[p];
    for (;;) {
        if (next == NIL) {
            (right ? rson : lson)[p] = (uint16_t)r;
            dad[r] = (uint16_t)p;
            L.match_length = mlen;
            L.match_position = mpos;
            return;
        }
        p = next;
        // Both children are read before the comparison tells which one to
        // take, and the one taken is picked without a jump: the side
        // follows the data, which no branch predictor can learn.
        const int ls = lson[p], rs = rson[p];
        // Bytes 1..17 compared eight at a time; the window's mirror keeps
        // every read inside it.  i ends at the first difference (18: none).
        const uint8_t *q = &w[p];
        uint64_t b;
        int i;
        memcpy(&b, q + 1, 8);
        if (b != k1) {
            right = k1be > __builtin_bswap64(b);
            i = 1 + std::countr_zero(k1 ^ b) / 8;
        } else {
            memcpy(&b, q + 9, 8);
            if (b != k2) {
                right = k2be > __builtin_bswap64(b);
                i = 9 + std::countr_zero(k2 ^ b) / 8;
            } else {
                right = k17 >= q[17];
                i = k17 == q[17] ? 18 : 17;
            }
        }
        if (i > mlen) {
            mpos = p;
            if ((mlen = i) >= F)
                break;
        }
        next = right ? rs : ls;
    }
    L.match_length = mlen;
    L.match_position = mpos;
    dad[r] = dad[p];
    lson[r] = lson[p];
    rson[r] = rson[p];
    dad[lson[p]] = (uint16_t)r;
    dad[rson[p]] = (uint16_t)r;
    if (rson[dad[p]] == p)
        rson[dad[p]] = (uint16_t)r;
    else
        lson[dad[p]] = (uint16_t)r;
    dad[p] = NIL;
}

inline void delete_node(int p)
{
    uint16_t *lson = L.lson, *rson = L.rson, *dad = L.dad;
    if (dad[p] == NIL)
        return;
    int q;
    if (rson[p] == NIL) {
        q = lson[p];
    } else if (lson[p] == NIL) {
        q = rson[p];
    } else {
        q = lson[p];
        if (rson[q] != NIL) {
            do
                q = rson[q];
            while (rson[q] != NIL);
            rson[dad[q]] = lson[q];
            dad[lson[q]] = dad[q];
            lson[q] = lson[p];
            dad[lson[p]] = (uint16_t)q;
        }
        rson[q] = rson[p];
        dad[rson[p]] = (uint16_t)q;
    }
    dad[q] = dad[p];
    if (rson[dad[p]] == p)
        rson[dad[p]] = (uint16_t)q;
    else
        lson[dad[p]] = (uint16_t)q;
    dad[p] = NIL;
}

template <class Src, class Snk>
void encode_core(Src &in, Snk &out)
{
    lzss_alloc(MODE_ENCODE);
    uint8_t *w = L.window;
    for (int i = N + 1; i <= N + 256; i++)
        L.rson[i] = NIL;
    for (int i = 0; i < N; i++)
        L.dad[i] = NIL;
    L.match_length = L.match_position = 0;

    uint8_t group[17];
    group[0] = 0;
    int gp = 1;
    uint8_t mask = 1;
    int s = 0, r = START;
    memset(w, FILL, START);
    int len;
    for (len = 0; len < F; len++) {
        int c = in.get();
        if (c < 0)
            break;
        w[r + len] = (uint8_t)c;
    }
    if (len == 0) {
        lzss_free();
        return;
    }
    for (int i = 1; i <= F; i++)
        insert_node(r - i);
    insert_node(r);
    do {
        if (L.match_length > len)
            L.match_length = len;
        if (L.match_length <= THRESHOLD) {
            L.match_length = 1;
            group[0] |= mask;
            group[gp++] = w[r];
        } else {
            group[gp++] = (uint8_t)L.match_position;
            group[gp++] = (uint8_t)(((L.match_position >> 4) & 0xF0) | (L.match_length - (THRESHOLD + 1)));
        }
        mask = (uint8_t)(mask << 1);
        if (mask == 0) {
            for (int i = 0; i < gp; i++)
                out.put(group[i]);
            group[0] = 0;
            gp = 1;
            mask = 1;
        }
        int last = L.match_length;
        int i;
        for (i = 0; i < last; i++) {
            int c = in.get();
            if (c < 0)
                break;
            delete_node(s);
            w[s] = (uint8_t)c;
            if (s < F - 1)
                w[s + N] = (uint8_t)c;
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            insert_node(r);
        }
        while (i++ < last) {
            delete_node(s);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            if (--len)
                insert_node(r);
        }
    } while (len > 0);
    if (gp > 1)
        for (int i = 0; i < gp; i++)
            out.put(group[i]);
    lzss_free();
}

mem_source make_source(const lzss_block *b)
{
    mem_source s;
    s.p = b->data;
    s.end = b->data + (b->length > 0 ? b->length : 0);
    return s;
}

mem_sink make_sink(const lzss_block *b)
{
    mem_sink k;
    k.p = b->data;
    k.cap = b->length > 0 ? (uint32_t)b->length : 0;
    k.count = 0;
    return k;
}

} // namespace

void lzss_encode(lzss_source src, lzss_sink dst)
{
    fn_source in{src};
    fn_sink out{dst};
    encode_core(in, out);
}

void lzss_decode(lzss_source src, lzss_sink dst)
{
    fn_source in{src};
    fn_sink out{dst};
    decode_core(in, out);
}

void lzss_encode_block(lzss_block *src, lzss_block *dst)
{
    mem_source in = make_source(src);
    mem_sink out = make_sink(dst);
    encode_core(in, out);
    dst->length = (int32_t)out.count;
}

void lzss_decode_block(lzss_block *src, lzss_block *dst)
{
    mem_source in = make_source(src);
    mem_sink out = make_sink(dst);
    decode_mem_fast(in, out);
    dst->length = (int32_t)out.count;
}

void lzss_encode_file(FILE *in, FILE *out)
{
    file_source i{in};
    file_sink o{out};
    encode_core(i, o);
    o.flush();
}

void lzss_decode_file(FILE *in, FILE *out)
{
    file_source i{in};
    file_sink o{out};
    decode_file_fast(i, o);
    o.flush();
}

void lzss_encode_mem(const uint8_t *src, int32_t srclen, uint8_t *dst, int32_t cap, int32_t *count)
{
    mem_src.data = const_cast<uint8_t *>(src);
    mem_src.length = srclen;
    mem_dst.data = dst;
    mem_dst.length = cap;
    lzss_encode_block(&mem_src, &mem_dst);
    if (count)
        *count = mem_dst.length;
}

void lzss_decode_mem(const uint8_t *src, int32_t srclen, uint8_t *dst, int32_t cap, int32_t *count)
{
    mem_src.data = const_cast<uint8_t *>(src);
    mem_src.length = srclen;
    mem_dst.data = dst;
    mem_dst.length = cap;
    lzss_decode_block(&mem_src, &mem_dst);
    if (count)
        *count = mem_dst.length;
}
