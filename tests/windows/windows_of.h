// SPDX-License-Identifier: MIT
// A program's top-level windows, found as another process finds them, for the
// Windows readers of the tests (win32_facts.cpp, uia_client.cpp).
#pragma once

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

// Reads other programs' windows in the screen's own pixels, as a screen
// reader does: a process that is not aware of the DPI is told sizes as at
// 96 dpi. Older Windows, and Wine 8, lack the call or refuse it, and read so
// already.
inline void ReadInScreenPixels() {
    using SetAwareness = BOOL(WINAPI*)(HANDLE);
    const auto set = reinterpret_cast<SetAwareness>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    if (set) set(reinterpret_cast<HANDLE>(-4));  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
}

inline std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

inline std::wstring Caption(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The file name of the program that made the window, such as quarnel.exe.
inline std::wstring ProgramOf(HWND window) {
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
    if (!process) return {};
    std::wstring path(MAX_PATH, L'\0');
    DWORD size = MAX_PATH;
    const bool found = QueryFullProcessImageNameW(process, 0, path.data(), &size);
    CloseHandle(process);
    if (!found) return {};
    path.resize(size);
    return path.substr(path.find_last_of(L"\\/") + 1);
}

// The captioned top-level windows of the processes of that file name, in the
// order Windows stacks them, top first.
inline std::vector<HWND> WindowsOf(const std::wstring& program) {
    struct Search {
        std::wstring program;
        std::vector<HWND> found;
    } search{program, {}};
    EnumWindows(
        [](HWND window, LPARAM search_address) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(search_address);
            if (!Caption(window).empty() &&
                _wcsicmp(ProgramOf(window).c_str(), s.program.c_str()) == 0) {
                s.found.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}
