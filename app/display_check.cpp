// SPDX-License-Identifier: MIT
#include "display_check.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace quarnel {
namespace {

// Tries the displays named by the environment for real and puts the reason into words when none
// opens. DisplayProblem gives way to a platform chosen by hand, then reads DISPLAY and
// WAYLAND_DISPLAY, connects to the X server, and turns to the Wayland socket if that fails. A
// trial connection is closed at once and only its yes or no kept. Unset and empty variables count
// alike until the message is worded.
std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool PlatformChosen(int argc, char** argv) {
    if (!Variable("QT_QPA_PLATFORM").empty()) return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return true;
        }
    }
    return false;
}

// libxcb writes a server's refusal to standard error; the one line the user
// reads is the program's own.
bool OpensX11(std::string_view display) {
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Descriptor 2 itself is redirected, which silences the whole process, until the saved copy is
    // put back below.
    if (null >= 0) dup2(null, STDERR_FILENO);
    xcb_connection_t* connection = xcb_connect(std::string(display).c_str(), nullptr);
    // xcb_connect returns an object even on failure, so the error must be asked for, and the
    // object freed either way.
    const bool opens = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (saved >= 0) dup2(saved, STDERR_FILENO);
    for (const int fd : {saved, null}) {
        if (fd >= 0) close(fd);
    }
    return opens;
}

// A Wayland display is a socket, named in full or within XDG_RUNTIME_DIR.
bool OpensWayland(std::string_view display) {
    std::string path(display);
    // front() needs a non-empty name, which DisplayProblem checks before calling.
    if (path.front() != '/') {
        const std::string_view runtime = Variable("XDG_RUNTIME_DIR");
        if (runtime.empty()) return false;
        path = std::string(runtime) + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Keeps a byte for the terminating null, which the zeroed address supplies: with Linux's 108
    // bytes, a path of 107 passes and one of 108 is refused.
    if (path.size() >= sizeof address.sun_path) return false;
    path.copy(address.sun_path, path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool opens =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return opens;
}

std::string Quoted(std::string_view text) { return '"' + std::string(text) + '"'; }

// Of a variable that names no display: "DISPLAY is empty", or "is not set".
std::string Unnamed(const char* name) {
    return std::string(name) + (std::getenv(name) ? " is empty" : " is not set");
}

}  // namespace

std::optional<std::string> DisplayProblem(int argc, char** argv) {
    if (PlatformChosen(argc, argv)) return std::nullopt;
    const std::string_view x11 = Variable("DISPLAY");
    const std::string_view wayland = Variable("WAYLAND_DISPLAY");
    if (x11.empty() && wayland.empty()) {
        return "Quarnel needs a graphical desktop and found no display (" +
               (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")
                    ? Unnamed("DISPLAY") + " and " + Unnamed("WAYLAND_DISPLAY")
                    : std::string("neither DISPLAY nor WAYLAND_DISPLAY is set")) +
               ").";
    }
    if ((!x11.empty() && OpensX11(x11)) || (!wayland.empty() && OpensWayland(wayland))) {
        return std::nullopt;
    }
    // At least one variable is non-empty here, so failed[0] exists.
    std::vector<std::string> failed;
    if (!x11.empty()) failed.push_back("the X display " + Quoted(x11));
    if (!wayland.empty()) failed.push_back("the Wayland display " + Quoted(wayland));
    if (failed.size() == 2) return "Quarnel cannot open " + failed[0] + " or " + failed[1] + ".";
    // With DISPLAY ":9" and no WAYLAND_DISPLAY, the bracket reads "WAYLAND_DISPLAY is not set".
    return "Quarnel cannot open " + failed[0] + " (" +
           Unnamed(x11.empty() ? "DISPLAY" : "WAYLAND_DISPLAY") + ").";
}

}  // namespace quarnel
