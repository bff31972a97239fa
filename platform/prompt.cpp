// prompt.cpp - the DOS prompt PROMPT in the form the shell F9 starts takes
// it (dos_prompt_for): sh's or bash's PS1, or the text itself.  The
// command interpreters (command.cpp, Windows' platform/win/command.cpp)
// call it.
#include "platform/devices.h"
#include "platform/pc.h"

#include <cctype>
#include <ctime>
#include <string>

namespace {

// A character of the prompt's own text, as the form shows it unchanged.
// Both shells expand PS1 as a double-quoted word; bash first takes a
// backslash pair for one backslash and "\$" for its user mark.
void put_literal(std::string &out, char c, dos_prompt_form form)
{
    if (form != PROMPT_TEXT && (c == '\\' || c == '$' || c == '`'))
        out += form == PROMPT_BASH && c != '\\' ? "\\\\" : "\\";
    out += c;
}

void put_literal(std::string &out, const char *s, dos_prompt_form form)
{
    for (; *s; s++)
        put_literal(out, *s, form);
}

// $t or $d: bash keeps its own code for the field, so that the prompt shows
// the time it is drawn; the other forms show the time now.
void put_time(std::string &out, dos_prompt_form form, bool date, const struct tm &now)
{
    if (form == PROMPT_BASH) {
        out += date ? "\\D{%a %m-%d-%Y}" : "\\t";
        return;
    }
    char stamp[32];
    if (date)
        strftime(stamp, sizeof stamp, "%a %m-%d-%Y", &now);
    else
        strftime(stamp, sizeof stamp, "%H:%M:%S", &now);
    put_literal(out, stamp, form);
}

} // namespace

std::string dos_prompt_for(const char *prompt, dos_prompt_form form, const char *cwd, const struct tm &now)
{
    std::string out;
    for (const char *p = prompt; *p; p++) {
        if (*p != '$') {
            put_literal(out, *p, form);
            continue;
        }
        if (!*++p)
            break; // a lone $ at the end shows nothing
        switch (tolower((unsigned char)*p)) {
        case '_': out += '\n'; break;
        case 'p':
            if (form == PROMPT_TEXT)
                out += cwd;
            else
                out += "${PWD}";
            break;
        case 'g': put_literal(out, '>', form); break;
        case 'l': put_literal(out, '<', form); break;
        case 'b': put_literal(out, '|', form); break;
        case 'q': put_literal(out, '=', form); break;
        case '$': put_literal(out, '$', form); break;
        case 'n': put_literal(out, (char)('A' + pc_getdisk()), form); break;
        case 't': put_time(out, form, false, now); break;
        case 'd': put_time(out, form, true, now); break;
        case 'e': out += '\x1b'; break;
        case 'h': out += "\b \b"; break; // DOS rubs out the character before
        default: break;                  // a code DOS does not know shows nothing
        }
    }
    return out;
}
