// SPDX-License-Identifier: MIT
// Start-up on X11: from starting a program to its first window mapped on the
// screen, against a baseline program, started in turns. For each it takes the
// wall time, the CPU time the program spent until then, and its peak memory,
// and prints their medians and the ratio of each median to the baseline's.
// Run it on an X server with a window manager (scripts/bench-startup.sh):
//   x11_startup_bench PROGRAM BASELINE [PAIRS]
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
    double wall_ms;
    double cpu_ms;
    double peak_mib;
};

struct Server {
    xcb_connection_t* connection;
    xcb_window_t root;
    xcb_atom_t pid_atom;
};

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
Owned<Reply> Own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

bool HasPid(const Server& x, xcb_window_t window, pid_t pid) {
    const auto reply = Own(xcb_get_property_reply(
        x.connection,
        xcb_get_property(x.connection, 0, window, x.pid_atom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    return reply && xcb_get_property_value_length(reply.get()) == 4 &&
           *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())) ==
               static_cast<std::uint32_t>(pid);
}

// Whether a window of the process is viewable: mapped, in a frame that is
// mapped too. A window manager puts top-level windows one level down.
bool ShowsWindow(const Server& x, xcb_window_t parent, pid_t pid, int depth) {
    const auto tree =
        Own(xcb_query_tree_reply(x.connection, xcb_query_tree(x.connection, parent), nullptr));
    if (!tree) return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const auto attributes = Own(xcb_get_window_attributes_reply(
            x.connection, xcb_get_window_attributes(x.connection, children[i]), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        if (HasPid(x, children[i], pid)) return true;
        if (depth > 0 && ShowsWindow(x, children[i], pid, depth - 1)) return true;
    }
    return false;
}

Start StartUntilShown(const Server& x, const char* program) {
    char* argv[] = {const_cast<char*>(program), nullptr};
    const Clock::time_point started = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "x11_startup_bench: cannot start %s\n", program);
        std::exit(1);
    }
    while (!ShowsWindow(x, x.root, pid, 1)) {
        if (Clock::now() - started > std::chrono::seconds(30)) {
            std::fprintf(stderr, "x11_startup_bench: %s shows no window\n", program);
            std::exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const Clock::time_point shown = Clock::now();
    kill(pid, SIGKILL);
    rusage usage{};
    int status = 0;
    wait4(pid, &status, 0, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {std::chrono::duration<double, std::milli>(shown - started).count(),
            ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_maxrss / 1024.0};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <typename Field>
double MedianOf(const std::vector<Start>& starts, Field field) {
    std::vector<double> values;
    for (const Start& s : starts) values.push_back(field(s));
    return Median(values);
}

Start Medians(const std::vector<Start>& starts) {
    return {MedianOf(starts, [](const Start& s) { return s.wall_ms; }),
            MedianOf(starts, [](const Start& s) { return s.cpu_ms; }),
            MedianOf(starts, [](const Start& s) { return s.peak_mib; })};
}

void Print(const char* program, const Start& m, std::size_t runs) {
    std::printf("%s: wall %.1f ms, CPU %.1f ms, peak memory %.1f MiB (medians of %zu starts)\n",
                program, m.wall_ms, m.cpu_ms, m.peak_mib, runs);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: x11_startup_bench PROGRAM BASELINE [PAIRS]\n", stderr);
        return 2;
    }
    const std::size_t pairs = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 15;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("x11_startup_bench: cannot open the X display\n", stderr);
        return 1;
    }
    constexpr const char kPidAtom[] = "_NET_WM_PID";
    const auto atom = Own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(kPidAtom), kPidAtom), nullptr));
    const Server x{connection, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root,
                   atom->atom};

    // The first starts fill the file cache: not part of a run.
    StartUntilShown(x, argv[1]);
    StartUntilShown(x, argv[2]);
    std::vector<Start> subject, baseline;
    for (std::size_t i = 0; i < pairs; ++i) {
        // Let the window manager forget the last window before the next.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        subject.push_back(StartUntilShown(x, argv[1]));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        baseline.push_back(StartUntilShown(x, argv[2]));
    }
    const Start s = Medians(subject);
    const Start b = Medians(baseline);
    Print(argv[1], s, subject.size());
    Print(argv[2], b, baseline.size());
    std::printf("ratio start-up %s / %s: wall %.2f, CPU %.2f, peak memory %.2f (medians of %zu)\n",
                argv[1], argv[2], s.wall_ms / b.wall_ms, s.cpu_ms / b.cpu_ms,
                s.peak_mib / b.peak_mib, pairs);
    xcb_disconnect(connection);
    return 0;
}
