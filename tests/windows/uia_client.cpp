// SPDX-License-Identifier: MIT
// What a Windows screen reader reads of a program, through UI Automation,
// from another process, as accessibility_test.py reads it: each window's tree
// of elements, with their control types, names, ids, states and rectangles;
// the focus as it moves; and the whole tree read again and again while the
// user works. Wine 10 serves the calls used here; what it does not serve is
// reported by name (see "unserved"). Built with MinGW-w64 12, whose headers
// declare UI Automation's client interfaces.
// Usage: uia_client PROGRAM.EXE tree           every window's tree, as JSON
//        uia_client PROGRAM.EXE focus SECONDS  a JSON line for each focus change
//        uia_client PROGRAM.EXE walk SECONDS   reads every tree until then, and
//                                              says how often and how long
#include <uiautomation.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "../facts_json.h"
#include "windows_of.h"

namespace {

IUIAutomation* automation = nullptr;

std::string ControlType(int id) {
    switch (id) {
        case UIA_ButtonControlTypeId:
            return "button";
        case UIA_EditControlTypeId:
            return "text";
        case UIA_TextControlTypeId:
            return "label";
        case UIA_WindowControlTypeId:
            return "window";
        case UIA_PaneControlTypeId:
            return "pane";
        case UIA_ScrollBarControlTypeId:
            return "scroll bar";
        case UIA_TitleBarControlTypeId:
            return "title bar";
        case UIA_MenuBarControlTypeId:
            return "menu bar";
        case UIA_DocumentControlTypeId:
            return "document";
        default:
            return "type " + std::to_string(id);
    }
}

// Wine 10 has no GetCurrentPropertyValue; the form that may give a cached or
// default value does the same here.
VARIANT Property(IUIAutomationElement* element, PROPERTYID id) {
    VARIANT value;
    VariantInit(&value);
    element->GetCurrentPropertyValueEx(id, FALSE, &value);
    return value;
}

std::string Text(IUIAutomationElement* element, PROPERTYID id) {
    VARIANT value = Property(element, id);
    std::string text = value.vt == VT_BSTR && value.bstrVal ? Utf8(value.bstrVal) : "";
    VariantClear(&value);
    return text;
}

bool Flag(IUIAutomationElement* element, PROPERTYID id) {
    VARIANT value = Property(element, id);
    const bool set = value.vt == VT_BOOL && value.boolVal == VARIANT_TRUE;
    VariantClear(&value);
    return set;
}

std::array<long, 4> Rectangle(IUIAutomationElement* element) {
    std::array<long, 4> rect{};
    VARIANT value = Property(element, UIA_BoundingRectanglePropertyId);
    if (value.vt == (VT_ARRAY | VT_R8)) {
        double* numbers = nullptr;
        if (SUCCEEDED(SafeArrayAccessData(value.parray, reinterpret_cast<void**>(&numbers)))) {
            for (int i = 0; i < 4; ++i) rect[i] = static_cast<long>(numbers[i]);
            SafeArrayUnaccessData(value.parray);
        }
    }
    VariantClear(&value);
    return rect;
}

std::string Describe(IUIAutomationElement* element) {
    VARIANT type = Property(element, UIA_ControlTypePropertyId);
    const int type_id = type.vt == VT_I4 ? type.lVal : 0;
    const std::array<long, 4> r = Rectangle(element);
    return "\"role\": " + facts::Quoted(ControlType(type_id)) +
           ", \"name\": " + facts::Quoted(Text(element, UIA_NamePropertyId)) +
           ", \"id\": " + facts::Quoted(Text(element, UIA_AutomationIdPropertyId)) +
           ", \"class\": " + facts::Quoted(Text(element, UIA_ClassNamePropertyId)) +
           ", \"enabled\": " + (Flag(element, UIA_IsEnabledPropertyId) ? "true" : "false") +
           ", \"focusable\": " +
           (Flag(element, UIA_IsKeyboardFocusablePropertyId) ? "true" : "false") +
           ", \"focused\": " + (Flag(element, UIA_HasKeyboardFocusPropertyId) ? "true" : "false") +
           ", \"rect\": [" + std::to_string(r[0]) + ", " + std::to_string(r[1]) + ", " +
           std::to_string(r[2]) + ", " + std::to_string(r[3]) + "]";
}

// An element and everything under it, walked with a walker of every element:
// Wine 10 has neither the raw nor the control view's walker.
std::string Tree(IUIAutomationTreeWalker* walker, IUIAutomationElement* element) {
    std::string out = "{" + Describe(element) + ", \"children\": [";
    IUIAutomationElement* child = nullptr;
    walker->GetFirstChildElement(element, &child);
    for (bool first = true; child; first = false) {
        out += (first ? "" : ", ") + Tree(walker, child);
        IUIAutomationElement* next = nullptr;
        walker->GetNextSiblingElement(child, &next);
        child->Release();
        child = next;
    }
    return out + "]}";
}

// What Wine leaves unserved, each asked once of the element: a screen reader
// reads a box's text through its Value and Text patterns, and a label's tie
// to its box through LabeledBy.
std::string Unserved(IUIAutomationElement* element) {
    std::vector<std::string> unserved;
    IUnknown* pattern = nullptr;
    if (FAILED(element->GetCurrentPattern(UIA_ValuePatternId, &pattern)) || !pattern) {
        unserved.emplace_back("value pattern");
    }
    if (pattern) pattern->Release();
    pattern = nullptr;
    if (FAILED(element->GetCurrentPattern(UIA_TextPatternId, &pattern)) || !pattern) {
        unserved.emplace_back("text pattern");
    }
    if (pattern) pattern->Release();
    IUIAutomationElement* label = nullptr;
    if (FAILED(element->get_CurrentLabeledBy(&label)) || !label) unserved.emplace_back("LabeledBy");
    if (label) label->Release();
    return facts::List(unserved, facts::Quoted);
}

std::string Trees(const std::wstring& program) {
    IUIAutomationCondition* every = nullptr;
    automation->CreateTrueCondition(&every);
    IUIAutomationTreeWalker* walker = nullptr;
    automation->CreateTreeWalker(every, &walker);
    std::string out = "[";
    for (const HWND window : WindowsOf(program)) {
        IUIAutomationElement* element = nullptr;
        if (FAILED(automation->ElementFromHandle(window, &element)) || !element) continue;
        out += (out.size() > 1 ? ", " : "") + Tree(walker, element);
        element->Release();
    }
    walker->Release();
    every->Release();
    return out + "]";
}

int PrintTrees(const std::wstring& program) {
    std::string json = "{\"windows\": " + Trees(program) + ", \"unserved\": ";
    const std::vector<HWND> windows = WindowsOf(program);
    IUIAutomationElement* element = nullptr;
    if (!windows.empty()) automation->ElementFromHandle(windows[0], &element);
    json += element ? Unserved(element) : "[]";
    if (element) element->Release();
    json += "}\n";
    std::fwrite(json.data(), 1, json.size(), stdout);
    return EXIT_SUCCESS;
}

class FocusHandler : public IUIAutomationFocusChangedEventHandler {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IUIAutomationFocusChangedEventHandler)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references); }
    ULONG STDMETHODCALLTYPE Release() override { return InterlockedDecrement(&references); }
    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement* element) override {
        const std::string line = "{" + Describe(element) + "}\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
        return S_OK;
    }

private:
    LONG references = 1;
};

void PumpMessages(int seconds) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    while (GetTickCount() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(10);
    }
}

int PrintFocus(int seconds) {
    FocusHandler handler;
    if (FAILED(automation->AddFocusChangedEventHandler(nullptr, &handler))) return EXIT_FAILURE;
    std::puts("{\"listening\": true}");
    std::fflush(stdout);
    PumpMessages(seconds);
    automation->RemoveFocusChangedEventHandler(&handler);
    return EXIT_SUCCESS;
}

int Walk(const std::wstring& program, int seconds) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    int walks = 0;
    double longest = 0;
    std::size_t elements = 0;
    while (Clock::now() < end) {
        const auto start = Clock::now();
        const std::string trees = Trees(program);
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
        elements = std::max(elements,
                            static_cast<std::size_t>(std::count(trees.begin(), trees.end(), '{')));
        ++walks;
    }
    std::printf("{\"walks\": %d, \"longest\": %.3f, \"elements\": %zu}\n", walks, longest,
                elements);
    return EXIT_SUCCESS;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    ReadInScreenPixels();
    const std::wstring command = argc > 2 ? argv[2] : L"";
    if (argc < 3 || (command != L"tree" && argc != 4)) {
        std::fputs("usage: uia_client PROGRAM.EXE tree | focus SECONDS | walk SECONDS\n", stderr);
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(CoCreateInstance(__uuidof(CUIAutomation), nullptr, CLSCTX_INPROC_SERVER,
                                __uuidof(IUIAutomation), reinterpret_cast<void**>(&automation)))) {
        std::fputs("uia_client: UI Automation is not there\n", stderr);
        return EXIT_FAILURE;
    }
    const int seconds = argc > 3 ? _wtoi(argv[3]) : 0;
    const int status = command == L"tree"    ? PrintTrees(argv[1])
                       : command == L"focus" ? PrintFocus(seconds)
                                             : Walk(argv[1], seconds);
    automation->Release();
    CoUninitialize();
    return status;
}
