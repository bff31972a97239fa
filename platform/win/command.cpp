// command.cpp - the command interpreter (pc_shell) on Windows: COMSPEC's
// program, else the system's cmd.exe, in a console window of its own,
// while the machine's clock stands still.  cmd.exe reads the DOS prompt
// codes of PROMPT itself, so the prompt goes to it as it is.  The Linux
// one is platform/command.cpp.
#include "platform/devices.h"
#include "platform/envtable.h"
#include "platform/host.h"
#include "platform/machine.h"

#include <climits>
#include <cstring>
#include <string>
#include <windows.h>

namespace {

constexpr DWORD SHELL_POLL_MS = 50; // how often the window looks whether the shell has ended

bool is_program(const char *path)
{
    if (!path || !*path)
        return false;
    DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// COMSPEC names DOS's interpreter, and Windows' too; one that is not there
// gives way to the system's cmd.exe.
std::string pick_interpreter()
{
    const char *comspec = envtable_get("COMSPEC");
    if (is_program(comspec))
        return comspec;
    char sys[MAX_PATH];
    UINT n = GetSystemDirectoryA(sys, sizeof sys);
    if (n == 0 || n >= sizeof sys)
        return "";
    std::string cmd = std::string(sys) + "\\cmd.exe";
    return is_program(cmd.c_str()) ? cmd : "";
}

// The program's environment with PROMPT set to prompt, as the block
// CreateProcess takes: NAME=VALUE strings, each ended by a 0, and a 0.
std::string environment_with(const char *prompt)
{
    std::string block;
    char *all = GetEnvironmentStringsA();
    for (const char *e = all; e && *e; e += strlen(e) + 1)
        if (_strnicmp(e, "PROMPT=", 7) != 0)
            block.append(e, strlen(e) + 1);
    if (all)
        FreeEnvironmentStringsA(all);
    block += std::string("PROMPT=") + prompt;
    block += '\0';
    block += '\0';
    return block;
}

// Whether the program was started in a console the user types in.
bool in_console()
{
    DWORD mode;
    return GetConsoleWindow() != nullptr && GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
}

} // namespace

int pc_shell(const char *dos_prompt)
{
    // The window's shell gets a console of its own.  Headless there is no
    // window to open one beside: only a game started in a console shares
    // it, as a DOS program shared the screen.
    bool headless = machine_host()->headless;
    if (headless && !in_console())
        return -1;
    std::string path = pick_interpreter();
    if (path.empty())
        return -1;

    char cwd[MAX_PATH];
    if (!GetCurrentDirectoryA(sizeof cwd, cwd))
        cwd[0] = 0;
    std::string shown = dos_prompt_for(dos_prompt, PROMPT_TEXT, cwd, pc_localtime(pc_time()));
    std::string env = environment_with(dos_prompt);
    std::string line = "\"" + path + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.lpTitle = const_cast<char *>("Zep - type EXIT to return");
    PROCESS_INFORMATION pi{};
    fflush(nullptr);
    if (!CreateProcessA(path.c_str(), line.data(), nullptr, nullptr, FALSE, headless ? 0 : CREATE_NEW_CONSOLE,
                        env.data(), nullptr, &si, &pi))
        return -1;
    CloseHandle(pi.hThread);

    // The window shows what DOS would have printed, and stays live until
    // the interpreter ends; the virtual clock stands still meanwhile, so a
    // replay runs the same game.
    if (pc_getmode() == MODE_TEXT)
        video_tty_write(shown.data(), shown.size());
    dos_shell_running(true);
    while (WaitForSingleObject(pi.hProcess, headless ? INFINITE : 0) == WAIT_TIMEOUT)
        machine_wait_away((uint64_t)SHELL_POLL_MS * 1000);
    // Keys typed in the shell's last moments may still be waiting in the
    // window's queue: they were not the game's either.
    if (!headless)
        machine_wait_away(0);
    DWORD status = 0;
    GetExitCodeProcess(pi.hProcess, &status);
    CloseHandle(pi.hProcess);
    dos_shell_running(false);
    return (int)(status & INT_MAX);
}
