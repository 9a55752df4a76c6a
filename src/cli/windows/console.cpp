#include "console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "io/windows/wide_text.h"

namespace velmora::cli {
namespace {

bool IsConsole(DWORD standard_handle) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standard_handle), &mode) != 0;
}

// The console's code page before the companion switched it to UTF-8: the
// console outlives the program, so it gets its own back at exit.
UINT console_code_page_at_start = 0;

void RestoreConsoleCodePage() { SetConsoleOutputCP(console_code_page_at_start); }

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    // argv is in the ANSI code page, which cannot hold every name ("地图" on
    // a Western system turns into "??"); the wide command line holds them all.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

void PrepareStandardStreams() {
    // Text mode would turn every LF into CR LF: a listing's CR LF would reach
    // a file as CR CR LF, and binary bytes would be changed.
    _setmode(_fileno(stdout), _O_BINARY);
    // Messages carry file names in UTF-8; a console shows them right only in
    // its UTF-8 code page.
    if (IsConsole(STD_ERROR_HANDLE) || IsConsole(STD_OUTPUT_HANDLE)) {
        const UINT code_page = GetConsoleOutputCP();
        if (code_page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
            console_code_page_at_start = code_page;
            std::atexit(RestoreConsoleCodePage);
        }
    }
}

Streams StandardStreams() {
    Streams streams;
    // Not _isatty: it also says yes for the NUL device.
    streams.out_is_terminal = IsConsole(STD_OUTPUT_HANDLE);
    streams.err_is_terminal = IsConsole(STD_ERROR_HANDLE);
    return streams;
}

}  // namespace velmora::cli
