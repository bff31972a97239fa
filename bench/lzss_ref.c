/* lzss_ref - the yardstick that bench/lzss_files.sh times zeptool lzss
 * against: the classic public-domain LZSS program written out plainly, as it
 * has always been written, in C and with the C library's getc and putc.
 *
 *   lzss_ref e IN OUT    pack IN
 *   lzss_ref d IN OUT    unpack IN
 *
 * A 4096-byte ring window of spaces written from 4078 on, matches of 3 to
 * 18 bytes found in 256 binary search trees (one for each first byte), a
 * flag byte in front of every eight items, bit 0 first, 1 = literal.  The
 * decoder copies one byte at a time through the window.  Nothing here is
 * tuned: it is the program a user of the format would compare with.  The
 * game's codec (art/lzss.cpp) must produce the very bytes this one does.
 * It is built with the flags of the rest of the build and links the C
 * library only, as that program did.
 *
 * Built with LZSS_REF_MEMORY, it is the codec alone, on memory: the same
 * loops with a cursor over a block in place of getc and putc, for the LZSS
 * benchmark to time in its own process beside the game's memory forms. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef LZSS_REF_MEMORY
#include "bench/lzss_ref.h"
#define GETC(s)    ((s)->at < (s)->length ? (s)->data[(s)->at++] : EOF)
#define PUTC(c, s) ((s)->data[(s)->at++] = (unsigned char)(c))
typedef struct lzss_ref_mem stream;
#else
#define GETC(f)    getc(f)
#define PUTC(c, f) putc(c, f)
typedef FILE stream;
#endif

#define N         4096 /* ring window */
#define F         18   /* longest match */
#define THRESHOLD 2    /* matches this short go as literals */
#define NIL       N    /* no node */

static unsigned char text_buf[N + F - 1];          /* the window, with a copy of its first F - 1 bytes behind it */
static int match_position, match_length;           /* the longest match the last insertion found */
static int lson[N + 1], rson[N + 257], dad[N + 1]; /* the trees; rson[N + 1 + c] roots byte c's */

static void init_tree(void)
{
    int i;
    for (i = N + 1; i <= N + 256; i++)
        rson[i] = NIL;
    for (i = 0; i < N; i++)
        dad[i] = NIL;
}

/* Puts the string at r into its tree; the longest earlier match is left in
 * match_length and match_position, and a full-length match replaces the
 * older node. */
static void insert_node(int r)
{
    int i, p, cmp = 1;
    unsigned char *key = &text_buf[r];
    p = N + 1 + key[0];
    rson[r] = lson[r] = NIL;
    match_length = 0;
    for (;;) {
        if (cmp >= 0) {
            if (rson[p] != NIL) {
                p = rson[p];
            } else {
                rson[p] = r;
                dad[r] = p;
                return;
            }
        } else {
            if (lson[p] != NIL) {
                p = lson[p];
            } else {
                lson[p] = r;
                dad[r] = p;
                return;
            }
        }
        for (i = 1; i < F; i++)
            if ((cmp = key[i] - text_buf[p + i]) != 0)
                break;
        if (i > match_length) {
            match_position = p;
            if ((match_length = i) >= F)
                break;
        }
    }
    dad[r] = dad[p];
    lson[r] = lson[p];
    rson[r] = rson[p];
    dad[lson[p]] = r;
    dad[rson[p]] = r;
    if (rson[dad[p]] == p)
        rson[dad[p]] = r;
    else
        lson[dad[p]] = r;
    dad[p] = NIL;
}

static void delete_node(int p)
{
    int q;
    if (dad[p] == NIL)
        return;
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
            dad[lson[p]] = q;
        }
        rson[q] = rson[p];
        dad[rson[p]] = q;
    }
    dad[q] = dad[p];
    if (rson[dad[p]] == p)
        rson[dad[p]] = q;
    else
        lson[dad[p]] = q;
    dad[p] = NIL;
}

void lzss_ref_encode(stream *in, stream *out)
{
    int i, c, len, r, s, last_match_length, code_buf_ptr;
    unsigned char code_buf[17], mask;

    memset(text_buf, 0, sizeof text_buf); /* as a fresh program finds it */
    init_tree();
    code_buf[0] = 0;
    code_buf_ptr = mask = 1;
    s = 0;
    r = N - F;
    for (i = s; i < r; i++)
        text_buf[i] = ' ';
    for (len = 0; len < F && (c = GETC(in)) != EOF; len++)
        text_buf[r + len] = (unsigned char)c;
    if (len == 0)
        return;
    for (i = 1; i <= F; i++)
        insert_node(r - i);
    insert_node(r);
    do {
        if (match_length > len)
            match_length = len;
        if (match_length <= THRESHOLD) {
            match_length = 1;
            code_buf[0] |= mask;
            code_buf[code_buf_ptr++] = text_buf[r];
        } else {
            code_buf[code_buf_ptr++] = (unsigned char)match_position;
            code_buf[code_buf_ptr++] =
                (unsigned char)(((match_position >> 4) & 0xF0) | (match_length - (THRESHOLD + 1)));
        }
        if ((mask <<= 1) == 0) {
            for (i = 0; i < code_buf_ptr; i++)
                PUTC(code_buf[i], out);
            code_buf[0] = 0;
            code_buf_ptr = mask = 1;
        }
        last_match_length = match_length;
        for (i = 0; i < last_match_length && (c = GETC(in)) != EOF; i++) {
            delete_node(s);
            text_buf[s] = (unsigned char)c;
            if (s < F - 1)
                text_buf[s + N] = (unsigned char)c;
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            insert_node(r);
        }
        while (i++ < last_match_length) {
            delete_node(s);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            if (--len)
                insert_node(r);
        }
    } while (len > 0);
    if (code_buf_ptr > 1)
        for (i = 0; i < code_buf_ptr; i++)
            PUTC(code_buf[i], out);
}

void lzss_ref_decode(stream *in, stream *out)
{
    int i, j, k, r, c;
    unsigned int flags;

    memset(text_buf, 0, sizeof text_buf);
    for (i = 0; i < N - F; i++)
        text_buf[i] = ' ';
    r = N - F;
    flags = 0;
    for (;;) {
        if (((flags >>= 1) & 256) == 0) {
            if ((c = GETC(in)) == EOF)
                break;
            flags = (unsigned)c | 0xFF00;
        }
        if (flags & 1) {
            if ((c = GETC(in)) == EOF)
                break;
            PUTC(c, out);
            text_buf[r++] = (unsigned char)c;
            r &= (N - 1);
        } else {
            if ((i = GETC(in)) == EOF)
                break;
            if ((j = GETC(in)) == EOF)
                break;
            i |= ((j & 0xF0) << 4);
            j = (j & 0x0F) + THRESHOLD;
            for (k = 0; k <= j; k++) {
                c = text_buf[(i + k) & (N - 1)];
                PUTC(c, out);
                text_buf[r++] = (unsigned char)c;
                r &= (N - 1);
            }
        }
    }
}

#ifndef LZSS_REF_MEMORY
int main(int argc, char **argv)
{
    FILE *in, *out;
    if (argc != 4 || (strcmp(argv[1], "e") && strcmp(argv[1], "d"))) {
        fprintf(stderr, "usage: lzss_ref e|d IN OUT\n");
        return 2;
    }
    if ((in = fopen(argv[2], "rb")) == NULL || (out = fopen(argv[3], "wb")) == NULL) {
        perror(in ? argv[3] : argv[2]);
        return 1;
    }
    if (argv[1][0] == 'e')
        lzss_ref_encode(in, out);
    else
        lzss_ref_decode(in, out);
    fclose(in);
    if (fclose(out) != 0) {
        perror(argv[3]);
        return 1;
    }
    return 0;
}
#endif
