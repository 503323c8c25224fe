// SPDX-License-Identifier: MIT
// Prints the text on the Windows clipboard as UTF-8, line ends as they are:
// Wine's bridge to the X11 clipboard would turn CR LF into LF.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
    // In text mode the C runtime would write each LF as CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    if (!OpenClipboard(nullptr)) return 1;
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto* text = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
    if (text) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
        std::fwrite(utf8.data(), 1, utf8.size() - 1, stdout);
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text ? 0 : 2;
}
