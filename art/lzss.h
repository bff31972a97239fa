// lzss.h - the LZSS codec of the game's packed data.
//
// The stream is the classic LZSS of the public-domain LZSS.C: a 4096-byte
// ring window pre-filled with spaces, writing from position 4078, matches of
// 3 to 18 bytes sent as two-byte references that carry an absolute window
// position, and a flag byte in front of every eight items (bit 0 first,
// 1 = literal).  No header, no length, no end marker.  The encoder keeps the
// same binary search trees as that program, so a given input always packs to
// the same bytes as there.
//
// Callers: the picture reader unpacks LCR rows with lzss_decode_mem, the
// shape archive library packs and unpacks shapes with the block forms, and
// zeptool packs the game's files.  Each call allocates its working storage
// and frees it before returning, but for the file forms, which stream
// through static buffers (the file decoder keeps its window in them);
// nothing is re-entrant.
#pragma once
#include <cstdint>
#include <cstdio>

// A byte source gives the next byte 0..255, or -1 at the end.  A byte sink
// takes one byte and returns it, or -1 when it refuses it (ignored).
typedef int (*lzss_source)();
typedef int (*lzss_sink)(int c);

// A memory block: for a source, the bytes available; for a destination, the
// capacity on entry and the bytes produced on return.  A produced count above
// the capacity means the output was cut at the capacity.
struct lzss_block {
    int32_t length;
    uint8_t *data;
};

void lzss_encode(lzss_source src, lzss_sink dst);
void lzss_decode(lzss_source src, lzss_sink dst);

void lzss_encode_block(lzss_block *src, lzss_block *dst);
void lzss_decode_block(lzss_block *src, lzss_block *dst);

// Open files, byte by byte; a null file reads as empty / refuses everything.
void lzss_encode_file(FILE *in, FILE *out);
void lzss_decode_file(FILE *in, FILE *out);

// Pointer-and-length forms of the block calls; *count (when not null)
// receives the number of bytes the stream unpacks / packs to.
void lzss_encode_mem(const uint8_t *src, int32_t srclen, uint8_t *dst, int32_t cap, int32_t *count);
void lzss_decode_mem(const uint8_t *src, int32_t srclen, uint8_t *dst, int32_t cap, int32_t *count);

// The encoder's worst case for n input bytes (all literals): n + ceil(n / 8).
inline int32_t lzss_worst(int32_t n)
{
    return n + (n + 7) / 8;
}
