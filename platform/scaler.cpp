// scaler.cpp - the window's enlarging: whole multiples by repetition, the
// rest by linear filtering, a few vector loops for the usual sizes.
#include "platform/scaler.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int LINE = 64; // bytes of a cache line

// For each of out output positions: the two source positions it takes
// from and the weight (0..256) of the second, as if the n source pixels had
// first been enlarged k = ceil(out / n) times by repetition and the result
// then brought down to out pixels by linear filtering.
void scale_map(int n, int out, std::vector<int> &a, std::vector<int> &b, std::vector<int> &w)
{
    a.resize(out);
    b.resize(out);
    w.resize(out);
    int k = (out + n - 1) / n;
    if (k < 1)
        k = 1;
    int64_t big = (int64_t)n * k;
    for (int o = 0; o < out; o++) {
        // Centre of output pixel o in enlarged pixels, in 1/256 steps.
        int64_t p = ((2 * (int64_t)o + 1) * big * 256) / (2 * (int64_t)out) - 128;
        if (p < 0)
            p = 0;
        int64_t i0 = p >> 8, f = p & 255;
        int64_t i1 = i0 + 1 < big ? i0 + 1 : big - 1;
        a[o] = (int)(i0 / k);
        b[o] = (int)(i1 / k);
        w[o] = a[o] == b[o] ? 0 : (int)f;
    }
}

inline uint32_t mix(uint32_t x, uint32_t y, int w)
{
    if (w == 0)
        return x;
    uint32_t rb = ((x & 0xFF00FFu) * (uint32_t)(256 - w) + (y & 0xFF00FFu) * (uint32_t)w) >> 8;
    uint32_t g = ((x & 0x00FF00u) * (uint32_t)(256 - w) + (y & 0x00FF00u) * (uint32_t)w) >> 8;
    return 0xFF000000u | (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

// Each of the n / K source pixels K times, K known when compiled so that
// the copies are unrolled: this runs over every changed row of every frame.
template <int K>
void repeat_columns(const uint32_t *src, uint32_t *out, int n)
{
    for (int i = 0; i < n / K; i++)
        for (int j = 0; j < K; j++)
            out[i * K + j] = src[i];
}

typedef uint32_t u32x4 __attribute__((vector_size(16)));
typedef uint8_t u8x16 __attribute__((vector_size(16)));
typedef uint16_t u16x16 __attribute__((vector_size(32)));

// Three times, the default window's factor: four pixels at a time become
// twelve in three vector stores.
template <>
void repeat_columns<3>(const uint32_t *src, uint32_t *out, int n)
{
    int i = 0, m = n / 3;
    for (; i + 4 <= m; i += 4) {
        u32x4 v;
        memcpy(&v, src + i, sizeof v);
        u32x4 a = __builtin_shufflevector(v, v, 0, 0, 0, 1);
        u32x4 b = __builtin_shufflevector(v, v, 1, 1, 2, 2);
        u32x4 c = __builtin_shufflevector(v, v, 2, 3, 3, 3);
        memcpy(out + 3 * i, &a, sizeof a);
        memcpy(out + 3 * i + 4, &b, sizeof b);
        memcpy(out + 3 * i + 8, &c, sizeof c);
    }
    for (; i < m; i++)
        out[3 * i] = out[3 * i + 1] = out[3 * i + 2] = src[i];
}

// out[x] = mix(a[x], b[x], w) for a whole row, four pixels at a time with
// each channel in a 16-bit lane (w is never 0 here): the same sums, as
// x * (256 - w) + y * w is at most 255 * 256.
void mix_row(const uint32_t *a, const uint32_t *b, uint32_t *out, int n, int w)
{
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        u8x16 va, vb;
        memcpy(&va, a + x, sizeof va);
        memcpy(&vb, b + x, sizeof vb);
        u16x16 s = __builtin_convertvector(va, u16x16) * (uint16_t)(256 - w) +
                   __builtin_convertvector(vb, u16x16) * (uint16_t)w;
        u8x16 r = __builtin_convertvector(s >> 8, u8x16);
        u32x4 px;
        memcpy(&px, &r, sizeof px);
        px |= 0xFF000000u;
        memcpy(out + x, &px, sizeof px);
    }
    for (; x < n; x++)
        out[x] = mix(a[x], b[x], w);
}

// Output columns [lo, hi) of one source row, where columns blend.
void widen_blended(const scaler *S, const uint32_t *src, uint32_t *out, int lo, int hi)
{
    const int *a = S->col_a.data(), *b = S->col_b.data(), *w = S->col_w.data();
    for (int o = lo; o < hi; o++)
        out[o - lo] = mix(src[a[o]], src[b[o]], w[o]);
}

// n source pixels each col_k times.
void repeat(const scaler *S, const uint32_t *src, uint32_t *out, int n)
{
    switch (S->col_k) {
    case 1: memcpy(out, src, (size_t)n * 4); return;
    case 2: repeat_columns<2>(src, out, n * 2); return;
    case 3: repeat_columns<3>(src, out, n * 3); return;
    case 4: repeat_columns<4>(src, out, n * 4); return;
    default: {
        int k = S->col_k;
        for (int i = 0, o = 0; i < n; i++)
            for (int j = 0; j < k; j++)
                out[o++] = src[i];
        return;
    }
    }
}

void make_maps(scaler *S, int sw, int sh, int dw, int dh)
{
    scale_map(sw, dw, S->col_a, S->col_b, S->col_w);
    S->col_k = dw % sw == 0 ? dw / sw : 0;
    scale_map(sh, dh, S->row_a, S->row_b, S->row_w);
    // Output column o shows source column a[o] and, when it blends, b[o]
    // too; both only grow with o, so the columns that show any of x0..x1-1
    // run from the first o that shows x0 or beyond to the first o that
    // starts at x1 or beyond.
    S->col_from.assign((size_t)sw + 1, dw);
    S->col_to.assign((size_t)sw + 1, dw);
    for (int o = 0, from = 0, to = 0; o < dw; o++) {
        for (int last = S->col_w[o] ? S->col_b[o] : S->col_a[o]; from <= last; from++)
            S->col_from[from] = o;
        for (; to <= S->col_a[o]; to++)
            S->col_to[to] = o;
    }
    S->row1.resize(dw);
    S->row2.resize(dw);
    S->line.resize(dw);
    S->mixed.resize(sw);
    S->map_src_w = sw;
    S->map_src_h = sh;
    S->map_dst_w = dw;
    S->map_dst_h = dh;
}

// Copies n pixels to dst, the whole 64-byte lines among them with
// streaming stores: the window's rows are read next by the X server, not
// by us, and a line written whole then needs no read of its old contents
// first, which is most of what writing a row scattered over the window
// costs.  Elsewhere plain stores.
void put_pixels(uint32_t *dst, const uint32_t *src, int n)
{
#if defined(__SSE2__)
    uint32_t *end = dst + n;
    uint32_t *a = (uint32_t *)(((uintptr_t)dst + LINE - 1) & ~(uintptr_t)(LINE - 1));
    uint32_t *b = (uint32_t *)((uintptr_t)end & ~(uintptr_t)(LINE - 1));
    if (((uintptr_t)dst & 3) == 0 && a < b) {
        memcpy(dst, src, (size_t)(a - dst) * 4);
        src += a - dst;
        for (; a < b; a += LINE / 4, src += LINE / 4)
            for (int i = 0; i < LINE / 16; i++)
                _mm_stream_si128((__m128i *)a + i, _mm_loadu_si128((const __m128i *)src + i));
        memcpy(b, src, (size_t)(end - b) * 4);
        return;
    }
#endif
    memcpy(dst, src, (size_t)n * 4);
}

// Output row y's columns from source columns [x0, x1): the output columns
// [lo, hi) they reach.  What is written is that, widened to whole lines of
// the row's memory (put_pixels): the pixels added are made afresh from
// the source, so they are what the window shows already.
void scale_run(scaler *S, const uint32_t *src, int sw, uint8_t *pixels, int pitch, int y, int x0, int x1, int *lo,
               int *hi)
{
    const int k = S->col_k, dw = S->map_dst_w;
    int ra = S->row_a[y], rb = S->row_b[y], rw = S->row_w[y];
    *lo = k ? x0 * k : S->col_from[x0];
    *hi = k ? x1 * k : S->col_to[x1];
    if (*lo >= *hi)
        return;
    uint32_t *row = (uint32_t *)(pixels + (size_t)y * pitch);
    int wlo = *lo, whi = *hi;
    if (((uintptr_t)row & 3) == 0) {
        wlo = std::max(0, wlo - (int)((uintptr_t)(row + wlo) & (LINE - 1)) / 4);
        whi = std::min(dw, whi + (int)(-(uintptr_t)(row + whi) & (LINE - 1)) / 4);
    }
    const uint32_t *a = src + (size_t)ra * sw, *b = src + (size_t)rb * sw;
    uint32_t *line = S->line.data();
    int from = wlo; // the output column line[0] holds
    if (k) {
        // Repeated columns: blending two rows and then repeating is the
        // same as repeating each and blending, on a k-th of the pixels.
        int c0 = wlo / k, c1 = (whi + k - 1) / k;
        if (rw) {
            mix_row(a + c0, b + c0, S->mixed.data(), c1 - c0, rw);
            a = S->mixed.data() - c0;
        }
        repeat(S, a + c0, line, c1 - c0);
        from = c0 * k;
    } else if (rw) {
        widen_blended(S, a, S->row1.data(), wlo, whi);
        widen_blended(S, b, S->row2.data(), wlo, whi);
        mix_row(S->row1.data(), S->row2.data(), line, whi - wlo, rw);
    } else {
        widen_blended(S, a, line, wlo, whi);
    }
    put_pixels(row + wlo, line + (wlo - from), whi - wlo);
}

} // namespace

void scaler_run(scaler *S, const uint32_t *src, int sw, int sh, uint8_t *pixels, int pitch, int dw, int dh,
                const render_runs *changed, std::vector<scaler_rect> *rects)
{
    if (S->map_src_w != sw || S->map_src_h != sh || S->map_dst_w != dw || S->map_dst_h != dh)
        make_maps(S, sw, sh, dw, dh);
    for (int y = 0; y < dh; y++) {
        int lo = dw, hi = 0, l, h;
        if (!changed) {
            scale_run(S, src, sw, pixels, pitch, y, 0, sw, &lo, &hi);
        } else {
            // The runs of either source row, in order, those that overlap
            // or touch taken as one.
            const pixel_run *a = &changed->run[changed->row[S->row_a[y]]],
                            *a_end = &changed->run[changed->row[S->row_a[y] + 1]], *b = a_end, *b_end = a_end;
            if (S->row_w[y]) {
                b = &changed->run[changed->row[S->row_b[y]]];
                b_end = &changed->run[changed->row[S->row_b[y] + 1]];
            }
            while (a != a_end || b != b_end) {
                auto take = [&]() { return (b == b_end || (a != a_end && a->x0 <= b->x0)) ? *a++ : *b++; };
                pixel_run r = take();
                while ((a != a_end && a->x0 <= r.x1) || (b != b_end && b->x0 <= r.x1))
                    r.x1 = std::max(r.x1, take().x1);
                scale_run(S, src, sw, pixels, pitch, y, r.x0, r.x1, &l, &h);
                lo = std::min(lo, l);
                hi = std::max(hi, h);
            }
        }
        if (lo >= hi || !rects)
            continue;
        scaler_rect *r = rects->empty() ? nullptr : &rects->back();
        if (r && r->y + r->h == y) {
            int l2 = std::min(lo, r->x), h2 = std::max(hi, r->x + r->w);
            *r = {l2, r->y, h2 - l2, r->h + 1};
        } else {
            rects->push_back({lo, y, hi - lo, 1});
        }
    }
#if defined(__SSE2__)
    _mm_sfence(); // the streamed lines are in memory before the X server is told of them
#endif
}
