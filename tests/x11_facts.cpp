// SPDX-License-Identifier: MIT
// What the X server and its window manager say of a program's windows, as
// window_manager_test.py reads them: the same facts, in the same JSON, as
// windows/win32_facts.cpp gives of a Windows program. Also asks the window
// manager to minimise a window.
// Usage: x11_facts PROGRAM          the windows whose WM_CLASS names PROGRAM
//        x11_facts --minimise ID    the window of that id minimised
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "facts_json.h"

namespace {

// Answers two commands with one X connection: it prints a program's windows as JSON, or sends the
// request to minimise one window. main sets the connection and the root window first, since the
// helpers read both from here. PrintFacts then picks windows from the root's client list by
// WM_CLASS, and Facts fills in each one through Cardinals and Text. Those two give an empty result
// for a property that is missing or can't be read, so the facts built on it fall back to defaults.
xcb_connection_t* connection = nullptr;
xcb_window_t root = 0;

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// xcb hands over its replies as malloc'ed memory for the caller to free. A null reply, from a
// failed request, may be passed in too: callers test the result before they use it.
template <typename Reply>
Owned<Reply> Own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

xcb_atom_t Atom(const char* name) {
    // The 0 lets the server create an atom that doesn't exist yet, so an unknown name gives a new
    // atom that matches nothing set before. Each call waits for a reply from the server, as
    // nothing is cached.
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const auto reply = Own(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<std::uint32_t> Cardinals(xcb_window_t window, const char* name) {
    const auto cookie =
        xcb_get_property(connection, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 22);
    const auto reply = Own(xcb_get_property_reply(connection, cookie, nullptr));
    // A missing property comes back with format 0, so it ends here like one of the wrong width.
    if (!reply || reply->format != 32) return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 16 bytes make four values.
    return {data, data + xcb_get_property_value_length(reply.get()) / 4};
}

std::string Text(xcb_window_t window, const char* name) {
    const auto cookie =
        xcb_get_property(connection, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16);
    const auto reply = Own(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 8) return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    // Built from a range, not a C string, so NULs inside the value survive. BelongsTo needs them
    // to split WM_CLASS.
    return {data, data + xcb_get_property_value_length(reply.get())};
}

bool Has(const std::vector<std::uint32_t>& values, const char* atom) {
    const xcb_atom_t wanted = Atom(atom);
    for (const std::uint32_t value : values) {
        if (value == wanted) return true;
    }
    return false;
}

// WM_CLASS holds the instance name and the class name, each ended by a NUL.
bool BelongsTo(xcb_window_t window, const std::string& program) {
    const std::string names = Text(window, "WM_CLASS");
    // For "quarnel\0Quarnel\0" only "quarnel" is compared, with case counting.
    return names.substr(0, names.find('\0')) == program;
}

std::string Id(xcb_window_t window) { return std::to_string(window); }

// The images of _NET_WM_ICON, each as non-premultiplied RGBA.
std::vector<facts::Icon> Icons(xcb_window_t window) {
    const std::vector<std::uint32_t> data = Cardinals(window, "_NET_WM_ICON");
    std::vector<facts::Icon> icons;
    // Each turn starts at an image's width and height, which its pixels follow. A 16 by 16 image
    // takes 2 + 256 values, so the next one starts 258 further on.
    for (std::size_t at = 0; at + 2 <= data.size();) {
        const std::uint32_t width = data[at];
        const std::uint32_t height = data[at + 1];
        at += 2;
        if (width * height > data.size() - at) break;
        facts::Icon icon{static_cast<int>(width), static_cast<int>(height), "", {}};
        for (std::uint32_t i = 0; i < width * height; ++i) {
            const std::uint32_t argb = data[at + i];
            // Takes red, green, blue, then alpha: 0x80FF4020 becomes FF 40 20 80.
            for (const int shift : {16, 8, 0, 24}) {
                icon.rgba.push_back(static_cast<std::uint8_t>(argb >> shift));
            }
        }
        at += width * height;
        icons.push_back(std::move(icon));
    }
    return icons;
}

int ChildWindows(xcb_window_t window) {
    const auto tree =
        Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree) return 0;
    // Counts descendants at every depth, without the window itself: two children, one of which has
    // three of its own, give 5.
    int count = xcb_query_tree_children_length(tree.get());
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        count += ChildWindows(children[i]);
    }
    return count;
}

// The buttons and frame that the window manager gives the window, as it
// tells the window's allowed actions.
std::vector<std::string> Actions(xcb_window_t window) {
    const std::vector<std::uint32_t> allowed = Cardinals(window, "_NET_WM_ALLOWED_ACTIONS");
    std::vector<std::string> actions;
    if (Has(allowed, "_NET_WM_ACTION_MINIMIZE")) actions.emplace_back("minimise");
    // Maximising one way only doesn't count as the maximise button.
    if (Has(allowed, "_NET_WM_ACTION_MAXIMIZE_HORZ") &&
        Has(allowed, "_NET_WM_ACTION_MAXIMIZE_VERT")) {
        actions.emplace_back("maximise");
    }
    if (Has(allowed, "_NET_WM_ACTION_CLOSE")) actions.emplace_back("close");
    if (Has(allowed, "_NET_WM_ACTION_RESIZE")) actions.emplace_back("resize");
    return actions;
}

facts::Window Facts(xcb_window_t window) {
    facts::Window w;
    w.id = Id(window);
    w.x_window = w.id;
    w.caption = Text(window, "_NET_WM_NAME");
    const std::vector<std::uint32_t> owner = Cardinals(window, "WM_TRANSIENT_FOR");
    if (!owner.empty() && owner[0] != XCB_NONE) w.owner = Id(owner[0]);
    const auto attributes = Own(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    // Viewable means that the ancestors are mapped as well, so a mapped window inside an unmapped
    // frame is not visible.
    w.visible = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    const std::vector<std::uint32_t> states = Cardinals(window, "_NET_WM_STATE");
    const std::vector<std::uint32_t> wm_state = Cardinals(window, "WM_STATE");
    // Either sign is enough. The first value of WM_STATE is the state, and 3 is IconicState.
    w.minimised = Has(states, "_NET_WM_STATE_HIDDEN") || (!wm_state.empty() && wm_state[0] == 3);
    w.taskbar = !Has(states, "_NET_WM_STATE_SKIP_TASKBAR");
    // The first type that the window gives is the one that a window manager
    // knows it by.
    const std::vector<std::uint32_t> types = Cardinals(window, "_NET_WM_WINDOW_TYPE");
    // A window without a type counts as normal here, even if it has an owner.
    const std::uint32_t type = types.empty() ? Atom("_NET_WM_WINDOW_TYPE_NORMAL") : types[0];
    w.type = type == Atom("_NET_WM_WINDOW_TYPE_NORMAL")    ? "normal"
             : type == Atom("_NET_WM_WINDOW_TYPE_DIALOG")  ? "dialog"
             : type == Atom("_NET_WM_WINDOW_TYPE_UTILITY") ? "tool"
                                                           : "other";
    w.actions = Actions(window);
    const auto geometry =
        Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (geometry) w.client = {geometry->width, geometry->height};
    // The geometry's own position is relative to the parent, which is often the window manager's
    // frame, so the client's corner is translated to root coordinates.
    const auto at = Own(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr));
    std::vector<std::uint32_t> extents = Cardinals(window, "_NET_FRAME_EXTENTS");
    // Without extents all four are 0, and the frame equals the client area.
    extents.resize(4, 0);  // left, right, top, bottom
    if (at) w.client_at = {at->dst_x, at->dst_y};
    if (at && geometry) {
        // A 334 by 290 client at 105,130 with extents 5, 5, 30, 5 gives a frame at 100,100 of 344
        // by 325.
        w.frame = {at->dst_x - static_cast<int>(extents[0]),
                   at->dst_y - static_cast<int>(extents[2]),
                   geometry->width + static_cast<int>(extents[0] + extents[1]),
                   geometry->height + static_cast<int>(extents[2] + extents[3])};
    }
    w.icons = Icons(window);
    w.native_children = ChildWindows(window);
    return w;
}

int PrintFacts(const std::string& program) {
    facts::Desktop desktop;
    for (const std::uint32_t window : Cardinals(root, "_NET_CLIENT_LIST")) {
        if (BelongsTo(window, program)) desktop.windows.push_back(Facts(window));
    }
    // Lists the windows of all programs, bottom first, so that a test can see what lies above or
    // below the program's own.
    for (const std::uint32_t window : Cardinals(root, "_NET_CLIENT_LIST_STACKING")) {
        desktop.stacking.push_back(Id(window));
    }
    const std::vector<std::uint32_t> active = Cardinals(root, "_NET_ACTIVE_WINDOW");
    if (!active.empty() && active[0] != XCB_NONE) desktop.active = Id(active[0]);
    std::fputs(facts::Json(desktop).c_str(), stdout);
    return EXIT_SUCCESS;
}

// As a window manager asks a window to be iconified (ICCCM 4.1.4).
int Minimise(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom("WM_CHANGE_STATE");
    message.data.data32[0] = 3;  // IconicState
    // The event goes to the root, where the window manager listens with these masks; the window to
    // minimise is named inside the message.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // xcb buffers requests, and the process ends right after this, so without the flush the
    // message might never leave. Success means that it was sent, not that the window is minimised.
    xcb_flush(connection);
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, so the error has to be asked for.
    if (xcb_connection_has_error(connection)) {
        std::fputs("x11_facts: cannot open the display\n", stderr);
        return EXIT_FAILURE;
    }
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "--minimise" && argc == 3) {
        // Read as decimal, the form in which Id writes the ids.
        return Minimise(static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 10)));
    }
    // A leading dash is refused, so that a mistyped option gets the usage text instead of an empty
    // list of windows.
    if (argc == 2 && command[0] != '-') return PrintFacts(command);
    std::fputs("usage: x11_facts PROGRAM | --minimise ID\n", stderr);
    return 2;
}
