// SPDX-License-Identifier: MIT
// Start-up on Windows: from starting quarnel.exe to its main window shown,
// against a one-label Qt Widgets program built the same way (label_window.exe).
// Both must sit in one folder with the DLLs they need, as in the zip:
//   startup_bench.exe FOLDER
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "ratio_reporter.h"

namespace {

std::wstring folder;

struct Search {
    DWORD process;
    const wchar_t* title;
    bool found;
};

// Whether the process shows a top-level window with the title.
bool ShowsWindow(DWORD process, const wchar_t* title) {
    Search search{process, title, false};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t text[64] = L"";
            GetWindowTextW(window, text, 64);
            s.found = owner == s.process && IsWindowVisible(window) && wcscmp(text, s.title) == 0;
            return !s.found;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void StartUntilShown(benchmark::State& state, const wchar_t* program, const wchar_t* title) {
    std::wstring command = L"\"" + folder + L"\\" + program + L"\"";
    for (auto _ : state) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            folder.c_str(), &startup, &process)) {
            state.SkipWithError("cannot start the program");
            return;
        }
        while (!ShowsWindow(process.dwProcessId, title)) Sleep(1);
        state.PauseTiming();
        TerminateProcess(process.hProcess, 0);
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        state.ResumeTiming();
    }
}

void Quarnel(benchmark::State& state) { StartUntilShown(state, L"quarnel.exe", L"Quarnel"); }
void LabelWindow(benchmark::State& state) {
    StartUntilShown(state, L"label_window.exe", L"One label");
}

// Three starts a run: each start takes a few hundred milliseconds under Wine.
void Starts(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    quarnel::bench::WithMinimum(b);
}

BENCHMARK(Quarnel)->Apply(Starts);
BENCHMARK(LabelWindow)->Apply(Starts);

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: startup_bench FOLDER [benchmark options]\n", stderr);
        return 2;
    }
    const int size = MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, nullptr, 0);
    folder.resize(static_cast<std::size_t>(size));
    MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, folder.data(), size);
    folder.pop_back();
    argv[1] = argv[0];
    return quarnel::bench::RunBenchmarks(
        argc - 1, argv + 1,
        {{"Quarnel", "LabelWindow", "start-up, quarnel.exe / label window", true}});
}
