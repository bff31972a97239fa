// lzss_ref.h - the classic LZSS codec of bench/lzss_ref.c on memory, for
// the LZSS benchmark's yardstick.  A source hands out data[at..length); a
// destination is written from data[at] on and must have room.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

struct lzss_ref_mem {
    unsigned char *data;
    size_t length; // bytes in a source; unused in a destination
    size_t at;     // the next byte to read or write
};

void lzss_ref_encode(struct lzss_ref_mem *in, struct lzss_ref_mem *out);
void lzss_ref_decode(struct lzss_ref_mem *in, struct lzss_ref_mem *out);

#ifdef __cplusplus
}
#endif
