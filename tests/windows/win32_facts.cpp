// SPDX-License-Identifier: MIT
// What Windows says of a program's windows, as window_manager_test.py reads
// them: the same facts, in the same JSON, as ../x11_facts.cpp gives on X11.
// Also minimises a window as its minimise button does.
// Usage: win32_facts PROGRAM.EXE        the windows of the processes of that name
//        win32_facts --minimise ID      the window of that id minimised
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "../facts_json.h"
#include "windows_of.h"

namespace {

std::string Id(HWND window) { return std::to_string(reinterpret_cast<std::uintptr_t>(window)); }

facts::Icon IconImage(HICON icon, const char* role) {
    facts::Icon image;
    image.role = role;
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return image;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    image.width = bitmap.bmWidth;
    image.height = bitmap.bmHeight;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = bitmap.bmWidth;
    format.bmiHeader.biHeight = -bitmap.bmHeight;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(bitmap.bmWidth * bitmap.bmHeight) * 4);
    const HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(bitmap.bmHeight), bgra.data(), &format,
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
        image.rgba.insert(image.rgba.end(), {bgra[i + 2], bgra[i + 1], bgra[i], bgra[i + 3]});
    }
    return image;
}

HICON WindowIcon(HWND window, WPARAM which, int class_index) {
    DWORD_PTR icon = 0;
    SendMessageTimeoutW(window, WM_GETICON, which, 0, SMTO_ABORTIFHUNG, 2000, &icon);
    if (!icon) icon = GetClassLongPtrW(window, class_index);
    return reinterpret_cast<HICON>(icon);
}

BOOL CALLBACK CountChild(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// Windows 10's own call, looked up so that an older Windows runs this too.
std::optional<int> Dpi(HWND window) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    const auto get = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (!get) return std::nullopt;
    return static_cast<int>(get(window));
}

facts::Window Facts(HWND window) {
    facts::Window w;
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR ex_style = GetWindowLongPtrW(window, GWL_EXSTYLE);
    const HWND owner = GetWindow(window, GW_OWNER);
    w.id = Id(window);
    // Wine keeps the X window of a window in a property of its own.
    if (const HANDLE x = GetPropW(window, L"__wine_x11_whole_window")) {
        w.x_window = std::to_string(reinterpret_cast<std::uintptr_t>(x));
    }
    w.caption = Utf8(Caption(window));
    if (owner) w.owner = Id(owner);
    w.visible = IsWindowVisible(window);
    w.minimised = IsIconic(window);
    // The shell gives a button to every window that no other owns, but a tool
    // window, and to any with WS_EX_APPWINDOW.
    w.taskbar = (ex_style & WS_EX_APPWINDOW) || (!owner && !(ex_style & WS_EX_TOOLWINDOW));
    w.type = (ex_style & WS_EX_TOOLWINDOW)      ? "tool"
             : (ex_style & WS_EX_DLGMODALFRAME) ? "dialog"
                                                : "normal";
    const bool menu = style & WS_SYSMENU;
    if (menu && (style & WS_MINIMIZEBOX)) w.actions.emplace_back("minimise");
    if (menu && (style & WS_MAXIMIZEBOX)) w.actions.emplace_back("maximise");
    if (menu && !(GetClassLongPtrW(window, GCL_STYLE) & CS_NOCLOSE))
        w.actions.emplace_back("close");
    if (style & WS_THICKFRAME) w.actions.emplace_back("resize");
    RECT client{};
    GetClientRect(window, &client);
    w.client = {client.right - client.left, client.bottom - client.top};
    POINT origin{};
    ClientToScreen(window, &origin);
    w.client_at = {origin.x, origin.y};
    RECT frame{};
    GetWindowRect(window, &frame);
    w.frame = {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
    w.dpi = Dpi(window);
    w.icons.push_back(IconImage(WindowIcon(window, ICON_BIG, GCLP_HICON), "big"));
    w.icons.push_back(IconImage(WindowIcon(window, ICON_SMALL, GCLP_HICONSM), "small"));
    EnumChildWindows(window, CountChild, reinterpret_cast<LPARAM>(&w.native_children));
    return w;
}

int PrintFacts(const wchar_t* program) {
    facts::Desktop desktop;
    for (const HWND window : WindowsOf(program)) desktop.windows.push_back(Facts(window));
    // Windows keeps its windows top first; the visible ones, bottom first.
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (IsWindowVisible(w)) desktop.stacking.insert(desktop.stacking.begin(), Id(w));
    }
    if (const HWND active = GetForegroundWindow()) desktop.active = Id(active);
    const std::string json = facts::Json(desktop);
    std::fwrite(json.data(), 1, json.size(), stdout);
    return EXIT_SUCCESS;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    ReadInScreenPixels();
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"--minimise" && argc == 3) {
        const auto window = reinterpret_cast<HWND>(std::wcstoull(argv[2], nullptr, 10));
        return PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0) ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    if (argc == 2 && command[0] != L'-') return PrintFacts(argv[1]);
    std::fputs("usage: win32_facts PROGRAM.EXE | --minimise ID\n", stderr);
    return 2;
}
