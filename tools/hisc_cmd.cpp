// hisc_cmd.cpp - zeptool hisc dump: a score file as a table, whichever of
// its layouts the file has, read by the game's own reader.
#include "tools/tool.h"

#include "hiscore/hisc.h"
#include "platform/pc.h"

#include <cstdio>
#include <cstring>

namespace {

const char hisc_help[] = "usage: zeptool hisc dump FILE   print a score file (\"zep.dat\", \"zepc.dat\") as a table\n"
                         "Reads the file as the game does: the \"ZAZAVIZ\" layout of 200-byte scrambled records,\n"
                         "the older \"QMBHISC\" one of 92-byte plain records, or plain records with no signature.\n"
                         "Says which it found, how many whole records it held and the games counter, then one\n"
                         "line per place: score (signed, as the ranking compares them), wave, name, user ID,\n"
                         "date and time (UTC) and the extra text.  Slots the file does not fill show as blank.\n";

// Maps the format code from hisc_read_file to the text printed after "format"; any value other
// than the two named layouts falls to the no-signature description.
const char *format_name(int16_t fmt)
{
    switch (fmt) {
    case HISC_FMT_SCRAMBLED: return "\"ZAZAVIZ\" (200-byte scrambled records)";
    case HISC_FMT_QMB: return "\"QMBHISC\" (older, 92-byte plain records)";
    default: return "no signature (92-byte plain records from the first byte)";
    }
}

} // namespace

int tool_hisc(int argc, char **argv)
{
    long size;
    int status;
    // tool_dump_file takes the help text and opens the file from the command line, reporting its
    // byte count through size; when it returns null, status already holds the exit code to return.
    FILE *f = tool_dump_file(argc, argv, hisc_help, &size, &status);
    if (!f)
        return status;
    int16_t slots = 0;
    // hisc_read_file fills the shared score table that hisc_entry, hisc_score and
    // hisc_file.hisc_plays read below, and sets slots to the number of whole records found; the
    // current time is passed cut to 32 bits.
    int16_t fmt = hisc_read_file(f, (uint32_t)pc_time(), &slots);
    // The file can be closed at once, because everything printed afterwards comes from the table
    // hisc_read_file filled.
    fclose(f);

    printf("%s: %ld bytes, format %s\n", argv[2], size, format_name(fmt));
    // hisc_plays is cast to unsigned long so that %lu matches it whatever its declared width.
    printf("%d whole records, games played %lu\n\n", slots, (unsigned long)hisc_file.hisc_plays);
    printf("%-4s %11s %5s  %-30s %-30s %-19s  %s\n", "No.", "Score", "Wave", "Name", "User ID", "Date/Time (UTC)",
           "Extra");
    // Every one of the HISC_COUNT places is printed, not only the first slots, so the places the
    // file did not fill still show as "(blank)" rows.
    for (int i = 0; i < HISC_COUNT; i++) {
        const uint8_t *r = hisc_entry(i);
        char name[HISC_NAME_SIZE], id[HISC_USERID_SIZE], extra[HISC_EXTRA_SIZE];
        hisc_text(r + HISC_NAME, HISC_NAME_SIZE, name);
        hisc_text(r + HISC_USERID, HISC_USERID_SIZE, id);
        hisc_text(r + HISC_EXTRA, HISC_EXTRA_SIZE, extra);
        if (i >= slots) {
            printf("%3d. %11s\n", i + 1, "(blank)");
            continue;
        }
        // The 32-bit time field is treated as seconds and split into calendar fields; tm_year
        // counts from 1900 and tm_mon from 0, so tm_year 95 with tm_mon 0 prints as 1995-01.
        struct tm t = pc_localtime((time_t)hisc_get32(r + HISC_TIME));
        // i + 1 numbers the places from 1; the score goes through hisc_score as a signed value and
        // the wave is read as an unsigned 16-bit field.
        printf("%3d. %11ld %5u  %-30s %-30s %04d-%02d-%02d %02d:%02d:%02d  %s\n", i + 1, (long)hisc_score(i),
               (unsigned)hisc_get16(r + HISC_WAVE), name, id, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
               t.tm_min, t.tm_sec, extra);
    }
    return 0;
}
