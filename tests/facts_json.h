// SPDX-License-Identifier: MIT
// The facts of a program's windows, as the readers of each platform find them
// (x11_facts.cpp, windows/win32_facts.cpp), and the JSON that
// window_manager_test.py reads them in.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace facts {

struct Icon {
    int width = 0;
    int height = 0;
    std::string role;                // Windows' "big" or "small"; X11 has none
    std::vector<std::uint8_t> rgba;  // not premultiplied, row by row from the top
};

struct Window {
    std::string id;
    std::optional<std::string> x_window;  // the X window that shows it
    std::string caption;
    std::optional<std::string> owner;
    bool visible = false;
    bool minimised = false;
    bool taskbar = false;  // has a taskbar button of its own
    std::string type;      // "normal", "dialog" or "tool", as the frame is drawn
    // What its frame offers: "minimise", "maximise", "close", "resize".
    std::vector<std::string> actions;
    std::array<int, 2> client{};     // width, height, in the screen's pixels
    std::array<int, 2> client_at{};  // where the client area starts on the screen
    std::array<int, 4> frame{};      // left, top, width, height, frame included
    std::optional<int> dpi;
    std::vector<Icon> icons;
    int native_children = 0;
};

struct Desktop {
    std::vector<Window> windows;
    std::vector<std::string> stacking;  // every top-level window, bottom first
    std::optional<std::string> active;
};

inline std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[(c >> 4) & 0xf];
            out += kHex[c & 0xf];
        } else {
            out += c;
        }
    }
    return out + '"';
}

inline std::string Base64(const std::vector<std::uint8_t>& bytes) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

template <typename Item, typename Show>
std::string List(const std::vector<Item>& items, Show show) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + show(items[i]);
    return out + "]";
}

inline std::string OrNull(const std::optional<std::string>& text) {
    return text ? Quoted(*text) : "null";
}

inline std::string Json(const Window& w) {
    const auto icon = [](const Icon& i) {
        return "{\"width\": " + std::to_string(i.width) +
               ", \"height\": " + std::to_string(i.height) + ", \"role\": " + Quoted(i.role) +
               ", \"rgba\": \"" + Base64(i.rgba) + "\"}";
    };
    const auto flag = [](bool b) { return b ? std::string("true") : std::string("false"); };
    return "{\"id\": " + Quoted(w.id) + ", \"x_window\": " + OrNull(w.x_window) +
           ", \"caption\": " + Quoted(w.caption) + ", \"owner\": " + OrNull(w.owner) +
           ", \"visible\": " + flag(w.visible) + ", \"minimised\": " + flag(w.minimised) +
           ", \"taskbar\": " + flag(w.taskbar) + ", \"type\": " + Quoted(w.type) +
           ", \"actions\": " + List(w.actions, Quoted) + ", \"client\": [" +
           std::to_string(w.client[0]) + ", " + std::to_string(w.client[1]) +
           "], \"client_at\": [" + std::to_string(w.client_at[0]) + ", " +
           std::to_string(w.client_at[1]) + "], \"frame\": [" + std::to_string(w.frame[0]) + ", " +
           std::to_string(w.frame[1]) + ", " + std::to_string(w.frame[2]) + ", " +
           std::to_string(w.frame[3]) + "], \"dpi\": " + (w.dpi ? std::to_string(*w.dpi) : "null") +
           ", \"native_children\": " + std::to_string(w.native_children) +
           ", \"icons\": " + List(w.icons, icon) + "}";
}

inline std::string Json(const Desktop& d) {
    return "{\"windows\": " + List(d.windows, [](const Window& w) { return Json(w); }) +
           ", \"stacking\": " + List(d.stacking, Quoted) + ", \"active\": " + OrNull(d.active) +
           "}\n";
}

}  // namespace facts
