// board.cpp - puts the virtual PC together: the bus, then each device in
// the order they lean on one another, then the host's window.
#include "platform/devices.h"
#include "platform/emsdrv.h"
#include "platform/envtable.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/script.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void board_boot(const pc_host *host, const char *argv0, bool tool)
{
    machine_boot(host);
    video_boot();
    dos_boot(argv0, tool);
    keyboard_boot();
    speaker_boot();
    mouse_boot();
    printer_boot();
    if (!tool) {
        serial_boot();
        emsdrv_start();
    }
    // The script source is plugged in even for a tool run or when ZEP_SCRIPT is unset.
    static const pc_input_source script_source = {script_next_us, script_run};
    machine_plug_source(&script_source);
    const char *script = envtable_text("ZEP_SCRIPT");
    if (!tool && script) {
        script_load(script, video_display());
        time_t t;
        // A script that carries a clock replaces the calendar base that dos_boot set, so a replay
        // sees its recording's time.
        if (script_clock(&t))
            dos_set_clock_base(t);
    }
    const char *record = envtable_text("ZEP_RECORD");
    // This runs after the script's clock is applied, so a recording stores the base actually in
    // use; if it cannot be written, the program exits with status 2 before any window opens.
    if (!tool && record && !script_record(record, dos_clock_base())) {
        fprintf(stderr, "zep: cannot write the recording %s (%s)\n", record, strerror(errno));
        exit(2);
    }
    // The host opens last, once every device is plugged in; if it fails, the program exits with
    // status 1.
    if (!host->open(video_display()))
        exit(1);
}

void pc_start_tool(const char *argv0)
{
    static bool started;
    // A second call does nothing, so the board boots only once.
    if (started)
        return;
    started = true;
    headless_keep_running();
    board_boot(&host_headless, argv0, true);
}

void pc_keep_running()
{
    headless_keep_running();
}

void pc_title(const char *status)
{
    machine_host()->title(status);
}

void pc_pointer_drawn(int on)
{
    machine_host()->pointer(on != 0);
}

void pc_typing(int on)
{
    machine_host()->typing(on != 0);
}
