// SPDX-License-Identifier: MIT
// Sessions no one wrote by hand. RapidCheck makes sequences of what a user
// does in the two windows: typing, pasting short and long texts, Tab and
// Shift+Tab, clicks into the boxes, Translate by a click, Space and Return,
// the width made good or bad, the warning closed by OK, Return or Escape,
// Select All, Copy, Cut and edits in the listing, and the results window
// resized, minimised, restored and closed; some in bursts that come before
// the window system has caught up with the one before, such as keys typed
// while a Translate is still bringing its window forward. They run on the
// real windows through real Qt events, offscreen, and after every step the
// windows must show what the model below says: the message exactly as typed
// and pasted, the focus where the rules put it, the listing of the message
// and width of the newest Translate, the warning for a bad width with the
// results as they were, the clipboard as Copy left it, no busy cursor, and
// every control shown and enabled. A failure prints the seed and the
// shortest sequence that shows it. QUARNEL_SESSIONS sets how many sessions
// (2,000 unless set), RC_PARAMS all of RapidCheck's settings.
#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>
#include <rapidcheck/state.h>

#include <qpa/qwindowsysteminterface.h>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "frm_quarnel.h"
#include "make_listing.h"
#include "parse_width.h"

namespace quarnel {
namespace {

// ---- The model: what the user must see after each step.

enum class Window { kMain, kResults, kWarning };
enum class Control { kMessage, kWidth, kGo, kListing, kOk };

// A text box's text, with a selection from `anchor` to `caret`; a line break
// is one position, as in the box.
struct Box {
    QString text;
    int anchor = 0;
    int caret = 0;

    int start() const { return std::min(anchor, caret); }
    int end() const { return std::max(anchor, caret); }
    QString selected() const { return text.mid(start(), end() - start()); }
    void type(const QString& typed) {
        text.replace(start(), end() - start(), typed);
        anchor = caret = start() + static_cast<int>(typed.size());
    }
    void selectAll() {
        anchor = 0;
        caret = static_cast<int>(text.size());
    }
    void place(int at) { anchor = caret = std::clamp(at, 0, static_cast<int>(text.size())); }
};

// Where 65000 code units of the message end, counting each line break as the
// two that Translate passes on: what the keyboard's focus selects.
int PositionAfter(const QString& text, int length) {
    int start = 0;
    for (;;) {
        const int end = static_cast<int>(text.indexOf(u'\n', start));
        const int line = (end < 0 ? static_cast<int>(text.size()) : end) - start;
        if (end < 0 || length <= line) return start + std::min(length, line);
        length -= line;
        if (length < 2) return end;
        length -= 2;
        start = end + 1;
    }
}

std::u16string Utf16(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// The listing as the results window shows it, a line break being one
// position: MakeListing's, of the message with its line breaks as CR LF.
QString ListingOf(const QString& message, std::int32_t width) {
    const std::u16string listing =
        MakeListing(Utf16(QString(message).replace(u'\n', QStringLiteral("\r\n"))), width);
    return QString::fromUtf16(listing.data(), static_cast<qsizetype>(listing.size()))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// What copying a part of the listing puts on the clipboard.
QString Copied(const QString& selected) {
    return QString(selected).replace(u'\n', QStringLiteral("\r\n")).replace(QChar::Nbsp, u' ');
}

struct Model {
    Box message{QStringLiteral("<Enter message here>"), 0, 20};
    Box width{QStringLiteral("640"), 3, 3};
    Box listing;
    bool results = false;  // the results window is open
    bool minimised = false;
    bool warning = false;
    Control mainFocus = Control::kMessage;
    Window active = Window::kMain;
    // The window that the window system is yet to make active.
    std::optional<Window> pending;
    std::optional<QString> clipboard;

    // The window that keys go to: the active one, or, in a burst, the one
    // that was active when they were typed, whatever came of it meanwhile.
    std::optional<Window> typedInto;

    Control focusIn(Window window) const {
        return window == Window::kMain      ? mainFocus
               : window == Window::kResults ? Control::kListing
                                            : Control::kOk;
    }
    Control focus() const { return focusIn(active); }
    Window keysTo() const { return typedInto.value_or(active); }
    // Keys typed into a window are lost where it is gone, or, for the main
    // window, blocked by the warning.
    bool keysReach() const {
        switch (keysTo()) {
            case Window::kMain:
                return !warning;
            case Window::kResults:
                return results && !minimised;
            default:
                return warning;
        }
    }
    Control keyFocus() const { return focusIn(keysTo()); }
    Box* keyBox() {
        switch (keyFocus()) {
            case Control::kMessage:
                return &message;
            case Control::kWidth:
                return &width;
            case Control::kListing:
                return &listing;
            default:
                return nullptr;
        }
    }
    void settle() {
        if (pending) active = *pending;
        pending.reset();
    }
    void focusMain(Control control) {
        if (mainFocus == Control::kWidth && control != Control::kWidth) width.place(width.caret);
        mainFocus = control;
        if (control == Control::kMessage) {
            message.anchor = 0;
            message.caret = PositionAfter(message.text, 65000);
        } else if (control == Control::kWidth) {
            width.selectAll();
        }
    }
    void translate() {
        const std::optional<std::int32_t> parsed = ParseWidth(Utf16(width.text));
        if (!parsed) {
            warning = true;
            pending = Window::kWarning;
            return;
        }
        listing = Box{ListingOf(message.text, *parsed), 0, 0};
        results = true;
        minimised = false;
        pending = Window::kResults;
    }
    // The warning gone, its owner is the active window at once.
    void closeWarning() {
        warning = false;
        mainFocus = Control::kWidth;
        width.selectAll();
        active = Window::kMain;
        pending.reset();
    }
};

// ---- The system: the real windows, driven as the window system drives them.

struct Desktop {
    std::unique_ptr<FrmQuarnel> main = std::make_unique<FrmQuarnel>();
    QPlainTextEdit* txtMsg = main->findChild<QPlainTextEdit*>("txtMsg");
    QLineEdit* txtWidth = main->findChild<QLineEdit*>("txtWidth");
    QPushButton* cmdGo = main->findChild<QPushButton*>("cmdGo");

    Desktop() {
        QGuiApplication::clipboard()->clear();
        main->show();
        if (!QTest::qWaitForWindowActive(main.get())) RC_FAIL("the main window never came up");
    }
    QWidget* results() const { return main->findChild<QWidget*>("frmDisplay"); }
    QPlainTextEdit* txtBody() const {
        return results() ? results()->findChild<QPlainTextEdit*>("txtBody") : nullptr;
    }
    QMessageBox* warning() const { return main->findChild<QMessageBox*>("msgBadWidth"); }

    // What the session went through, for the count of kinds of sessions.
    int bursts = 0;
    bool warned = false;
    bool longMessage = false;
    bool resultsClosed = false;

    // In a burst, what the user does waits in the window system's queue, as
    // a user's keys and clicks do while the program works: each addressed to
    // the window it was done in, and taken in order, before what the program
    // asks of the window system meanwhile, such as a window made active.
    bool queued = false;
    QPointer<QWindow> typedInto;

    // A key carries the text the window system gives it, as QTest's own do.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, QString text = {}) const {
        if (!queued) {
            if (QWindow* window = QGuiApplication::focusWindow()) {
                QTest::keyClick(window, key, modifiers);
            }
            return;
        }
        if (text.isEmpty() && !modifiers) {
            text = key == Qt::Key_Tab      ? QStringLiteral("\t")
                   : key == Qt::Key_Return ? QStringLiteral("\r")
                   : key == Qt::Key_Space  ? QStringLiteral(" ")
                   : key == Qt::Key_Escape ? QStringLiteral("\x1b")
                                           : QString();
        }
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                typedInto, type, key, modifiers, text);
        }
    }
    void type(const QString& text) const {
        for (const QChar c : text) {
            if (c == u'\n') {
                key(Qt::Key_Return);
            } else if (queued) {
                key(static_cast<Qt::Key>(c.toUpper().unicode()), {}, QString(c));
            } else if (QWindow* window = QGuiApplication::focusWindow()) {
                QTest::keyClick(window, c.toLatin1());
            }
        }
    }
    // A click goes to the window under the pointer, which a click-to-focus
    // window manager makes active first; the keys after it go there too.
    void click(QWidget* widget, QPoint at);
};

// Lets the window system deliver what it holds, such as a window made active.
void Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The user brings a window forward, and the window system makes it active.
void Activate(QWidget* window) {
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, 1000)) {
        RC_FAIL(window->objectName().toStdString() + " never became active");
    }
}

void Desktop::click(QWidget* widget, QPoint at) {
    QWindow* window = widget->window()->windowHandle();
    const QPoint local = widget->mapTo(widget->window(), at);
    if (!queued) {
        Activate(widget->window());
        QTest::mouseClick(window, Qt::LeftButton, {}, local);
        return;
    }
    using Queue = QWindowSystemInterface::AsynchronousDelivery;
    if (QGuiApplication::focusWindow() != window) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
        QWindowSystemInterface::handleFocusWindowChanged(window, Qt::ActiveWindowFocusReason);
#else
        QWindowSystemInterface::handleWindowActivated(window, Qt::ActiveWindowFocusReason);
#endif
    }
    const QPoint global = window->mapToGlobal(local);
    QWindowSystemInterface::handleMouseEvent<Queue>(window, local, global, Qt::LeftButton,
                                                    Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Queue>(window, local, global, Qt::NoButton,
                                                    Qt::LeftButton, QEvent::MouseButtonRelease);
    typedInto = window;
}

// Scrolls a box, as a user does, down and across until a position is in
// view, and clicks at it: at the caret's place there, or a pixel or two
// beside it where that lies nearer the next position (a tab that ends just
// after a letter is a pixel wide).
void ClickAt(Desktop& d, QPlainTextEdit* box, int position) {
    QTextCursor cursor(box->document());
    cursor.setPosition(position);
    const QTextBlock block = cursor.block();
    box->verticalScrollBar()->setValue(
        block.firstLineNumber() +
        block.layout()->lineForTextPosition(position - block.position()).lineNumber());
    QScrollBar* across = box->horizontalScrollBar();
    const QRect place = box->cursorRect(cursor);
    if (!box->viewport()->rect().contains(place.center())) {
        across->setValue(across->value() + place.x() - box->viewport()->width() / 2);
    }
    QPoint at = box->cursorRect(cursor).center();
    for (const int dx : {0, -1, 1, -2, 2}) {
        if (box->cursorForPosition(at + QPoint(dx, 0)).position() == position) {
            at += QPoint(dx, 0);
            break;
        }
    }
    d.click(box->viewport(), at);
}

QString Shown(const QString& text) {
    return text.size() > 60 ? text.left(40) + QStringLiteral("…(%1 in all)").arg(text.size())
                            : text;
}

void Expect(bool ok, const QString& what) {
    if (!ok) RC_FAIL(what.toStdString());
}

void ExpectBox(const QString& name, const QString& text, int anchor, int caret, const Box& box,
               bool focused) {
    Expect(text == box.text,
           QStringLiteral("%1 holds \"%2\", not \"%3\"").arg(name, Shown(text), Shown(box.text)));
    if (focused) {
        Expect(
            std::minmax(anchor, caret) == std::minmax(box.anchor, box.caret) && caret == box.caret,
            QStringLiteral("%1 has %2..%3 selected, not %4..%5")
                .arg(name)
                .arg(anchor)
                .arg(caret)
                .arg(box.anchor)
                .arg(box.caret));
    }
}

QString Raw(const QPlainTextEdit* box) {
    return box->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// What the windows show, against the model.
void Check(const Model& m, const Desktop& d) {
    const QTextCursor message = d.txtMsg->textCursor();
    ExpectBox("the message", Raw(d.txtMsg), message.anchor(), message.position(), m.message,
              m.focus() == Control::kMessage);
    const int widthAnchor = d.txtWidth->hasSelectedText()
                                ? (d.txtWidth->selectionStart() == d.txtWidth->cursorPosition()
                                       ? d.txtWidth->selectionEnd()
                                       : d.txtWidth->selectionStart())
                                : d.txtWidth->cursorPosition();
    ExpectBox("the width", d.txtWidth->text(), widthAnchor, d.txtWidth->cursorPosition(), m.width,
              m.focus() == Control::kWidth);
    Expect(static_cast<bool>(d.results()) == m.results,
           m.results ? "the results window is gone" : "there is a results window");
    if (m.results && d.txtBody()) {
        const QTextCursor body = d.txtBody()->textCursor();
        ExpectBox("the listing", Raw(d.txtBody()), body.anchor(), body.position(), m.listing,
                  m.focus() == Control::kListing);
        Expect(d.results()->isMinimized() == m.minimised,
               m.minimised ? "the results window is not minimised"
                           : "the results window is minimised");
        Expect(m.minimised || d.txtBody()->geometry() == d.results()->rect(),
               "the listing does not fill the results window");
    }
    Expect(static_cast<bool>(d.warning()) == m.warning,
           m.warning ? "no warning is shown" : "a warning is shown");
    const QWidget* active = m.active == Window::kMain      ? d.main.get()
                            : m.active == Window::kResults ? d.results()
                                                           : d.warning();
    Expect(QApplication::activeWindow() == active,
           QStringLiteral("the active window is %1")
               .arg(QApplication::activeWindow() ? QApplication::activeWindow()->objectName()
                                                 : QStringLiteral("none")));
    const std::map<Control, const QWidget*> controls = {{Control::kMessage, d.txtMsg},
                                                        {Control::kWidth, d.txtWidth},
                                                        {Control::kGo, d.cmdGo},
                                                        {Control::kListing, d.txtBody()}};
    const QWidget* focused = controls.count(m.focus()) ? controls.at(m.focus()) : nullptr;
    if (focused) {
        Expect(QApplication::focusWidget() == focused,
               QStringLiteral("the focus is on %1, not %2")
                   .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                    : QStringLiteral("nothing"),
                        focused->objectName()));
    }
    if (m.clipboard) {
        const QString copied = QGuiApplication::clipboard()->text();
        Expect(copied == *m.clipboard, QStringLiteral("the clipboard holds \"%1\", not \"%2\"")
                                           .arg(Shown(copied), Shown(*m.clipboard)));
    }
    Expect(!QApplication::overrideCursor(), "the busy cursor is still shown");
    for (const QWidget* control :
         {static_cast<QWidget*>(d.txtMsg), static_cast<QWidget*>(d.txtWidth),
          static_cast<QWidget*>(d.cmdGo)}) {
        Expect(control->isVisible() && control->isEnabled(),
               control->objectName() + " is hidden or disabled");
    }
}

// ---- What a user does.

using Command = rc::state::Command<Model, Desktop>;

// A step the user takes. Each applies to the model, is done to the windows,
// and says what it was; `Step` settles the windows and checks them after it.
struct Action {
    virtual ~Action() = default;
    virtual bool possible(const Model&) const { return true; }
    virtual void apply(Model&) const = 0;
    virtual void run(Desktop&) const = 0;
    virtual std::string name() const = 0;
    // The window that the action clicks in, if it clicks.
    virtual std::optional<Window> clicks() const { return std::nullopt; }
};

using Actions = std::vector<std::shared_ptr<const Action>>;

struct TypeText : Action {
    QString text;
    explicit TypeText(QString typed) : text(std::move(typed)) {}
    bool possible(const Model& m) const override {
        return m.keyFocus() == Control::kMessage || m.keyFocus() == Control::kWidth ||
               m.keyFocus() == Control::kListing;
    }
    void apply(Model& m) const override {
        if (m.keysReach()) m.keyBox()->type(text);
    }
    void run(Desktop& d) const override { d.type(text); }
    std::string name() const override { return "type \"" + text.toStdString() + "\""; }
};

struct Paste : Action {
    QString text;
    explicit Paste(QString pasted) : text(std::move(pasted)) {}
    bool possible(const Model& m) const override {
        return m.keyFocus() == Control::kMessage || m.keyFocus() == Control::kListing;
    }
    // Nothing to paste leaves the box as it was, its selection too.
    void apply(Model& m) const override {
        m.clipboard = text;
        if (m.keysReach() && !text.isEmpty()) m.keyBox()->type(text);
    }
    void run(Desktop& d) const override {
        QGuiApplication::clipboard()->setText(text);
        d.key(Qt::Key_V, Qt::ControlModifier);
    }
    std::string name() const override { return "paste \"" + Shown(text).toStdString() + "\""; }
};

// Return, Space, Escape, Tab and Shift+Tab, and the shortcuts of a text box.
struct PressKey : Action {
    enum Which { kReturn, kSpace, kEscape, kTab, kBacktab, kSelectAll, kCopy, kCopyInsert, kCut };
    Which which;
    explicit PressKey(Which key) : which(key) {}
    bool possible(const Model& m) const override {
        switch (which) {
            case kSpace:
                return m.keyFocus() == Control::kGo || m.keyFocus() == Control::kOk;
            case kSelectAll:
                return m.keyFocus() != Control::kGo && m.keyFocus() != Control::kOk;
            case kCopy:
            case kCopyInsert:
            case kCut:
                return m.keyFocus() == Control::kListing;
            default:
                return true;
        }
    }
    void apply(Model& m) const override {
        if (!m.keysReach()) return;
        const Control focus = m.keyFocus();
        Box* box = m.keyBox();
        switch (which) {
            case kReturn:
                if (focus == Control::kMessage || focus == Control::kListing) box->type("\n");
                if (focus == Control::kGo) m.translate();
                if (focus == Control::kOk) m.closeWarning();
                break;
            case kSpace:
                if (focus == Control::kGo) m.translate();
                if (focus == Control::kOk) m.closeWarning();
                break;
            case kEscape:
                if (focus == Control::kOk) m.closeWarning();
                break;
            case kTab:
            case kBacktab:
                tab(m, which == kTab);
                break;
            case kSelectAll:
                box->selectAll();
                break;
            case kCopy:
            case kCopyInsert:
                if (!box->selected().isEmpty()) m.clipboard = Copied(box->selected());
                break;
            case kCut:
                if (!box->selected().isEmpty()) {
                    m.clipboard = Copied(box->selected());
                    box->type({});
                }
                break;
        }
    }
    // Round the main window's controls; in the listing, a Tab is typed.
    static void tab(Model& m, bool forward) {
        if (m.keyFocus() == Control::kListing) {
            if (forward) m.listing.type("\t");
            return;
        }
        if (m.keysTo() != Window::kMain) return;
        static constexpr Control kOrder[] = {Control::kMessage, Control::kWidth, Control::kGo};
        const int at = static_cast<int>(
            std::find(std::begin(kOrder), std::end(kOrder), m.mainFocus) - std::begin(kOrder));
        m.focusMain(kOrder[(at + (forward ? 1 : 2)) % 3]);
    }
    void run(Desktop& d) const override {
        switch (which) {
            case kReturn:
                d.key(Qt::Key_Return);
                break;
            case kSpace:
                d.key(Qt::Key_Space);
                break;
            case kEscape:
                d.key(Qt::Key_Escape);
                break;
            case kTab:
                d.key(Qt::Key_Tab);
                break;
            case kBacktab:
                d.key(Qt::Key_Backtab, Qt::ShiftModifier);
                break;
            case kSelectAll:
                d.key(Qt::Key_A, Qt::ControlModifier);
                break;
            case kCopy:
                d.key(Qt::Key_C, Qt::ControlModifier);
                break;
            case kCopyInsert:
                d.key(Qt::Key_Insert, Qt::ControlModifier);
                break;
            case kCut:
                d.key(Qt::Key_X, Qt::ControlModifier);
                break;
        }
    }
    std::string name() const override {
        static const char* const kNames[] = {"Return", "Space",       "Escape",
                                             "Tab",    "Shift+Tab",   "Ctrl+A",
                                             "Ctrl+C", "Ctrl+Insert", "Ctrl+X"};
        return kNames[which];
    }
};

// A click into the message or the listing, at a position of its text.
struct ClickInto : Action {
    Control box;
    double at;  // how far along the text, 0 to 1
    ClickInto(Control into, double along) : box(into), at(along) {}
    bool possible(const Model& m) const override {
        return !m.warning && (box == Control::kMessage || (m.results && !m.minimised));
    }
    // A click puts the caret before or after a character beyond U+FFFF,
    // never between its two code units.
    int position(const Model& m) const {
        const Box& b = box == Control::kMessage ? m.message : m.listing;
        const int position = static_cast<int>(at * static_cast<double>(b.text.size()));
        const bool inPair = position > 0 && position < b.text.size() &&
                            b.text[position].isLowSurrogate() &&
                            b.text[position - 1].isHighSurrogate();
        return inPair ? position - 1 : position;
    }
    void apply(Model& m) const override {
        m.settle();
        if (box == Control::kMessage) {
            if (m.mainFocus == Control::kWidth) m.width.place(m.width.caret);
            m.active = Window::kMain;
            m.mainFocus = Control::kMessage;
            m.message.place(position(m));
        } else {
            m.active = Window::kResults;
            m.listing.place(position(m));
        }
    }
    void run(Desktop& d) const override {
        Settle();
        Model positions;  // only the texts' lengths matter
        positions.message.text = Raw(d.txtMsg);
        if (d.txtBody()) positions.listing.text = Raw(d.txtBody());
        ClickAt(d, box == Control::kMessage ? d.txtMsg : d.txtBody(), position(positions));
    }
    std::string name() const override {
        return std::string("click into the ") + (box == Control::kMessage ? "message" : "listing") +
               " at " + std::to_string(static_cast<int>(at * 100)) + "% of its text";
    }
};

// A click into the width box, Select All, and a new width typed.
struct EnterWidth : Action {
    QString text;
    explicit EnterWidth(QString width) : text(std::move(width)) {}
    bool possible(const Model& m) const override { return !m.warning; }
    void apply(Model& m) const override {
        m.settle();
        m.active = Window::kMain;
        m.mainFocus = Control::kWidth;
        m.width.text = text;
        m.width.place(static_cast<int>(text.size()));
    }
    void run(Desktop& d) const override {
        Settle();
        d.click(d.txtWidth, d.txtWidth->rect().center());
        d.key(Qt::Key_A, Qt::ControlModifier);
        d.key(Qt::Key_Delete);
        d.type(text);
    }
    std::string name() const override { return "enter the width \"" + text.toStdString() + "\""; }
};

struct ClickButton : Action {
    Control button;  // Translate or OK
    explicit ClickButton(Control which) : button(which) {}
    bool possible(const Model& m) const override {
        return button == Control::kGo ? !m.warning : m.warning;
    }
    void apply(Model& m) const override {
        m.settle();
        if (button == Control::kOk) return m.closeWarning();
        if (m.mainFocus == Control::kWidth) m.width.place(m.width.caret);
        m.active = Window::kMain;
        m.mainFocus = Control::kGo;
        m.translate();
    }
    void run(Desktop& d) const override {
        Settle();
        QAbstractButton* target = button == Control::kGo ? static_cast<QAbstractButton*>(d.cmdGo)
                                                         : d.warning()->button(QMessageBox::Ok);
        d.click(target, target->rect().center());
    }
    std::string name() const override {
        return button == Control::kGo ? "click Translate" : "click OK";
    }
    std::optional<Window> clicks() const override {
        return button == Control::kGo ? Window::kMain : Window::kWarning;
    }
};

// The user turns to a window: by its title bar, Alt+Tab or a taskbar button.
struct TurnTo : Action {
    Window window;
    explicit TurnTo(Window which) : window(which) {}
    bool possible(const Model& m) const override {
        return !m.warning && (window == Window::kMain || (m.results && !m.minimised));
    }
    void apply(Model& m) const override {
        m.settle();
        m.active = window;
    }
    void run(Desktop& d) const override {
        Settle();
        Activate(window == Window::kMain ? d.main.get() : d.results());
    }
    std::string name() const override {
        return window == Window::kMain ? "turn to the main window" : "turn to the results window";
    }
};

// What the window manager does to the results window at the user's asking.
struct ResultsWindow : Action {
    enum Which { kResize, kMinimise, kRestore, kClose };
    Which which;
    QSize size;
    ResultsWindow(Which what, QSize to = {}) : which(what), size(to) {}
    bool possible(const Model& m) const override {
        if (!m.results || m.warning) return false;
        return which == kRestore ? m.minimised : which == kClose || !m.minimised;
    }
    // Minimising or closing the active window leaves the user to turn to the
    // main window, which is done here too.
    void apply(Model& m) const override {
        m.settle();
        if (which == kMinimise) m.minimised = true;
        if (which == kRestore) {
            m.minimised = false;
            m.active = Window::kResults;
        }
        if (which == kClose) m.results = m.minimised = false;
        if (which == kMinimise || which == kClose) m.active = Window::kMain;
    }
    void run(Desktop& d) const override {
        Settle();
        QWidget* results = d.results();
        switch (which) {
            case kResize:
                results->resize(size);
                break;
            case kMinimise:
                results->windowHandle()->showMinimized();
                break;
            case kRestore:
                results->windowHandle()->showNormal();
                Activate(results);
                break;
            case kClose:
                results->close();
                break;
        }
        Settle();
        if (which == kMinimise || which == kClose) Activate(d.main.get());
    }
    std::string name() const override {
        switch (which) {
            case kResize:
                return "resize the results window to " + std::to_string(size.width()) + "x" +
                       std::to_string(size.height());
            case kMinimise:
                return "minimise the results window";
            case kRestore:
                return "restore the results window";
            default:
                return "close the results window";
        }
    }
};

// ---- Generators.

QString Letters(int length, const QString& alphabet) {
    QString text;
    for (int i = 0; i < length; ++i) {
        text += alphabet[*rc::gen::inRange<int>(0, static_cast<int>(alphabet.size()))];
    }
    return text;
}

const QString kTyped = QStringLiteral("AZaz09Hi wQ7 ");
// Pasted text has what typing cannot give: tabs, line breaks, a no-break
// space, an accented letter and a character beyond U+FFFF.
const QString kPasted = QStringLiteral("LDRAW 7\t\n") + QChar(QChar::Nbsp) + QChar(0xe9) +
                        QString::fromUtf16(u"\U0001F600");

QString PastedText() {
    const int kind = *rc::gen::inRange(0, 200);
    if (kind == 0) {
        // A long text: a block of the alphabet over and over, up to a million.
        const QString block = Letters(*rc::gen::inRange(1, 40), kPasted);
        return block.repeated(*rc::gen::inRange(10000, 1000000) / block.size() + 1);
    }
    return Letters(*rc::gen::inRange(kind < 20 ? 100 : 0, kind < 20 ? 3000 : 30), kPasted);
}

QString Width() {
    switch (*rc::gen::inRange(0, 6)) {
        case 0:
            return QStringLiteral("abc");
        case 1:
            return QString();
        case 2:
            return QStringLiteral("2147483648");
        case 3:
            return QStringLiteral(" %1.5 ").arg(*rc::gen::inRange(0, 200));
        default:
            return QString::number(*rc::gen::inRange(-20, 700));
    }
}

std::shared_ptr<const Action> OneAction() {
    using P = PressKey;
    const int pick = *rc::gen::inRange(0, 100);
    if (pick < 22) return std::make_shared<TypeText>(Letters(*rc::gen::inRange(1, 12), kTyped));
    if (pick < 28) return std::make_shared<Paste>(PastedText());
    if (pick < 36) return std::make_shared<P>(P::kTab);
    if (pick < 41) return std::make_shared<P>(P::kBacktab);
    if (pick < 47) return std::make_shared<P>(P::kReturn);
    if (pick < 51) return std::make_shared<P>(P::kSpace);
    if (pick < 53) return std::make_shared<P>(P::kEscape);
    if (pick < 57) return std::make_shared<P>(P::kSelectAll);
    if (pick < 61) return std::make_shared<P>(P::kCopy);
    if (pick < 62) return std::make_shared<P>(P::kCopyInsert);
    if (pick < 64) return std::make_shared<P>(P::kCut);
    if (pick < 70) {
        return std::make_shared<ClickInto>(*rc::gen::element(Control::kMessage, Control::kListing),
                                           *rc::gen::inRange(0, 101) / 100.0);
    }
    if (pick < 76) return std::make_shared<EnterWidth>(Width());
    if (pick < 84) return std::make_shared<ClickButton>(Control::kGo);
    if (pick < 86) return std::make_shared<ClickButton>(Control::kOk);
    if (pick < 91)
        return std::make_shared<TurnTo>(*rc::gen::element(Window::kMain, Window::kResults));
    if (pick < 93) {
        return std::make_shared<ResultsWindow>(
            ResultsWindow::kResize, QSize(*rc::gen::inRange(100, 900), *rc::gen::inRange(80, 700)));
    }
    return std::make_shared<ResultsWindow>(*rc::gen::element(
        ResultsWindow::kMinimise, ResultsWindow::kRestore, ResultsWindow::kClose));
}

// One step of a session: an action and what the windows show once it has
// settled, or a burst of actions that come one on the other, before the
// window system delivers what the one before asked of it; the windows are
// checked once the burst has settled.
struct Step : Command {
    Actions actions;

    explicit Step(const Model& m) {
        Model next = m;
        const int count = *rc::gen::weightedElement<int>({{6, 1}, {1, 2}, {1, 4}});
        while (static_cast<int>(actions.size()) < count) {
            if (actions.size() == 1) next.typedInto = actions[0]->clicks().value_or(m.active);
            const std::shared_ptr<const Action> action = OneAction();
            if (!action->possible(next) || (count > 1 && !quick(*action, next, actions.empty()))) {
                continue;
            }
            action->apply(next);
            actions.push_back(action);
        }
    }
    // In a burst only keys come quickly, and first a click on Translate in
    // the active main window. (A click that makes the window active first
    // would leave Qt to take the width's selection away a moment later,
    // once its box has lost the focus to the results: where the keys came
    // before that moment is no rule of the program's.)
    static bool quick(const Action& action, const Model& m, bool first) {
        if (dynamic_cast<const TypeText*>(&action) || dynamic_cast<const PressKey*>(&action)) {
            return true;
        }
        const auto* click = dynamic_cast<const ClickButton*>(&action);
        return first && click && click->button == Control::kGo && m.active == Window::kMain;
    }
    void checkPreconditions(const Model& m) const override {
        Model next = m;
        for (std::size_t i = 0; i < actions.size(); ++i) {
            if (actions.size() > 1) RC_PRE(quick(*actions[i], next, i == 0));
            if (i == 1) next.typedInto = actions[0]->clicks().value_or(m.active);
            RC_PRE(actions[i]->possible(next));
            actions[i]->apply(next);
        }
    }
    void apply(Model& m) const override {
        const Window start = m.active;
        for (std::size_t i = 0; i < actions.size(); ++i) {
            if (i == 1) m.typedInto = actions[0]->clicks().value_or(start);
            actions[i]->apply(m);
        }
        m.typedInto.reset();
        m.settle();
    }
    void run(const Model& m, Desktop& d) const override {
        d.queued = actions.size() > 1;
        d.typedInto = QGuiApplication::focusWindow();
        for (const auto& action : actions) action->run(d);
        d.queued = false;
        Settle();
        const Model next = nextState(m);
        d.bursts += actions.size() > 1;
        d.warned |= next.warning;
        d.longMessage |= next.message.text.size() > 65000;
        d.resultsClosed |= m.results && !next.results;
        Check(next, d);
    }
    void show(std::ostream& os) const override {
        for (std::size_t i = 0; i < actions.size(); ++i) {
            os << (i ? " then at once " : "") << actions[i]->name();
        }
    }
};

RC_GTEST_PROP(Sessions, EveryStepShowsWhatTheModelSays, ()) {
    Desktop desktop;
    rc::state::check(Model{}, desktop, [](const Model& m) {
        return rc::gen::exec(
            [m]() -> std::shared_ptr<const Command> { return std::make_shared<const Step>(m); });
    });
    RC_CLASSIFY(desktop.bursts > 0, "with a burst");
    RC_CLASSIFY(desktop.warned, "with the warning");
    RC_CLASSIFY(desktop.longMessage, "with a message over 65,000");
    RC_CLASSIFY(desktop.resultsClosed, "with the results window closed");
}

}  // namespace
}  // namespace quarnel

int main(int argc, char** argv) {
    // A fixed seed, unless told otherwise: the same sessions at every run.
    const std::string sessions =
        std::getenv("QUARNEL_SESSIONS") ? std::getenv("QUARNEL_SESSIONS") : "2000";
    if (!std::getenv("RC_PARAMS")) {
        setenv("RC_PARAMS", ("seed=20270103 max_success=" + sessions).c_str(), 1);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
