// SPDX-License-Identifier: MIT
#include "frm_quarnel.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

#include "accessible_line_edit.h"
#include "frm_display.h"
#include "make_listing.h"
#include "parse_width.h"
#include "top_level.h"

namespace quarnel {
namespace {

// Where everything sits, in pixels, with Qt's default font.
constexpr QSize kClientSize(351, 265);
constexpr QPoint kMessageLabelAt(4, 8);
constexpr QRect kMessageRect(12, 24, 329, 69);
constexpr QPoint kWidthLabelAt(0, 104);
constexpr QRect kWidthRect(12, 120, 69, 19);
constexpr QRect kGoRect(28, 160, 109, 49);

// Gaining focus from the keyboard selects this many code units of the message,
// counting a line break as the two that Translate passes on.
constexpr qsizetype kSelectionLength = 65000;

std::u16string_view View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QString ToQString(const std::u16string& text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

// The cursor position that lies `length` code units into the message.
int PositionAfter(const QTextDocument& document, qsizetype length) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const qsizetype text = block.length() - 1;
        if (length <= text || !block.next().isValid()) {
            return block.position() + static_cast<int>(std::min(length, text));
        }
        length -= text;
        if (length < 2) return block.position() + static_cast<int>(text);
        length -= 2;
    }
    return 0;
}

// Between ASCII letters and digits a line may break only where it is full, so
// there wrapping anywhere draws exactly what wrapping at word boundaries does,
// and spares Qt a search for a boundary along the whole of a long word on every
// keystroke. Line breaks end a word but never a line early.
bool HasNoWordBoundary(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
               c == QChar::ParagraphSeparator || c == u'\n' || c == u'\r';
    });
}

QTextOption::WrapMode WrapModeFor(const QString& text) {
    return HasNoWordBoundary(text) ? QTextOption::WrapAnywhere
                                   : QTextOption::WrapAtWordBoundaryOrAnywhere;
}

// The message box. A pasted or dropped text that needs the wrapping at word
// boundaries gets it before Qt lays it out, which would otherwise lay it out
// twice; after every change the message as a whole decides.
class MessageEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override {
        if (source->hasText() && !HasNoWordBoundary(source->text())) {
            setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        }
        QPlainTextEdit::insertFromMimeData(source);
    }
};

// Return or Enter, the latter on the keypad, with exactly `modifiers` held.
bool IsEnter(const QKeyEvent& key, Qt::KeyboardModifiers modifiers) {
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == modifiers;
}

// The labels are one array, lbl; each has a name of its own, lbl0 and lbl1,
// which automation tools and screen readers' scripts tell them apart by.
QLabel* MakeLabel(QWidget* parent, const QString& caption, int index) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QStringLiteral("lbl%1").arg(index));
    label->setProperty("index", index);
    return label;
}

template <typename Control>
Control* Name(Control* control, const char* name, const QString& spoken) {
    control->setObjectName(name);
    control->setAccessibleName(spoken);
    return control;
}

QPlainTextEdit* MakeMessageBox(QWidget* parent) {
    auto* box = Name(new MessageEdit("<Enter message here>", parent), "txtMsg", "Message");
    box->setTabChangesFocus(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return box;
}

// A screen reader hears the whole width through an interface of the program's
// own, installed before the box exists so that Qt never makes it another.
QLineEdit* MakeWidthBox(QWidget* parent) {
    QAccessible::installFactory(&AccessibleLineEdit::Factory);
    return Name(new QLineEdit("640", parent), "txtWidth", "Text width");
}

// Shows the busy cursor for as long as it lives.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

QPushButton* MakeGoButton(QWidget* parent) {
    auto* button = Name(new QPushButton("Translate", parent), "cmdGo", "Translate");
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// A window of a fixed size, with minimise and close buttons; on Windows its
// frame is the thin one of a window that does not resize, with no sizing
// border to drag in vain.
FrmQuarnel::FrmQuarnel(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      lbl{MakeLabel(this, "Message:", 0), MakeLabel(this, "Text Width:", 1)},
      txtMsg(MakeMessageBox(this)),
      txtWidth(MakeWidthBox(this)),
      cmdGo(MakeGoButton(this)) {
    QAccessible::installFactory(&AccessibleAsWindow<FrmQuarnel>);
    setObjectName("frmQuarnel");
    setWindowTitle("Quarnel");
    setWindowIcon(ProgramIcon());
    layOut();
    lbl[0]->setBuddy(txtMsg);
    lbl[1]->setBuddy(txtWidth);
    setTabOrder(txtMsg, txtWidth);
    setTabOrder(txtWidth, cmdGo);
    txtMsg->installEventFilter(this);
    cmdGo->installEventFilter(this);
    connect(txtMsg, &QPlainTextEdit::textChanged, this, &FrmQuarnel::txtMsgChanged);
    connect(cmdGo, &QPushButton::clicked, this, &FrmQuarnel::cmdGoClicked);

    // The first focus comes when the window is activated, like any later
    // return to it; only at start does it find the prompt selected.
    txtMsg->setFocus(Qt::OtherFocusReason);
    selectMessageStart();
}

// Places everything for the window's font: at Qt's default font exactly the
// design above, and scaled alike for a larger one.
void FrmQuarnel::layOut() {
    const qreal scale = FontScale(*this);
    lbl[0]->move(kMessageLabelAt * scale);
    lbl[0]->adjustSize();
    lbl[1]->move(kWidthLabelAt * scale);
    lbl[1]->adjustSize();
    txtMsg->setGeometry(Scaled(kMessageRect, scale));
    txtWidth->setGeometry(Scaled(kWidthRect, scale));
    cmdGo->setGeometry(Scaled(kGoRect, scale));
    setFixedSize(kClientSize * scale);
}

void FrmQuarnel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) layOut();
}

bool FrmQuarnel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == txtMsg) {
        txtMsgFocusIn(static_cast<QFocusEvent*>(event)->reason());
    } else if (event->type() == QEvent::KeyPress) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (watched == txtMsg && txtMsgKeyPress(key)) return true;
        if (watched == cmdGo && cmdGoKeyPress(key)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Focus from the keyboard selects the message so that typing replaces it; a
// click leaves the caret where it fell, and a return to the window leaves the
// selection as it was.
void FrmQuarnel::txtMsgFocusIn(Qt::FocusReason reason) {
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) selectMessageStart();
}

// For Shift+Enter Qt puts in a line separator, which looks like a line break
// but is laid out as a blank; here it starts a new line just as Enter does.
bool FrmQuarnel::txtMsgKeyPress(const QKeyEvent& key) {
    if (!IsEnter(key, Qt::ShiftModifier)) return false;
    QKeyEvent enter(key.type(), key.key(), key.modifiers() & ~Qt::ShiftModifier, key.text(),
                    key.isAutoRepeat(), key.count());
    QCoreApplication::sendEvent(txtMsg, &enter);
    return true;
}

void FrmQuarnel::txtMsgChanged() {
    txtMsg->setWordWrapMode(WrapModeFor(txtMsg->document()->toRawText()));
}

// Return on the focused button presses it, as Space does; the button is still
// not a default button, so Return elsewhere never translates.
bool FrmQuarnel::cmdGoKeyPress(const QKeyEvent& key) {
    if (!IsEnter(key, Qt::NoModifier)) return false;
    cmdGo->click();
    return true;
}

void FrmQuarnel::selectMessageStart() {
    QTextCursor cursor(txtMsg->document());
    cursor.setPosition(PositionAfter(*txtMsg->document(), kSelectionLength),
                       QTextCursor::KeepAnchor);
    txtMsg->setTextCursor(cursor);
}

void FrmQuarnel::cmdGoClicked() {
    const std::optional<std::int32_t> width = ParseWidth(View(txtWidth->text()));
    if (!width) return reportBadWidth(txtWidth->text());
    const BusyCursor busy;
    if (!frmDisplay) frmDisplay = new FrmDisplay(this);
    frmDisplay->setListing(ToQString(MakeListing(message(), *width)));
    frmDisplay->present();
}

// The message as typed, each line break as carriage return and line feed. The
// blocks' own text keeps every other code unit as it is, where
// toPlainText() would change no-break spaces and line separators.
std::u16string FrmQuarnel::message() const {
    std::u16string text;
    for (QTextBlock block = txtMsg->document()->begin(); block.isValid(); block = block.next()) {
        if (block != txtMsg->document()->begin()) text += u"\r\n";
        text += View(block.text());
    }
    return text;
}

void FrmQuarnel::reportBadWidth(const QString& text) {
    const QString shown = text.size() > 40 ? text.left(40) + QChar(0x2026) : text;
    auto* box =
        new QMessageBox(QMessageBox::Warning, "Quarnel",
                        tr("Quarnel cannot use \u201c%1\u201d as the text width.").arg(shown),
                        QMessageBox::Ok, this);
    box->setObjectName("msgBadWidth");
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(
        tr("Enter a whole number of LDraw units from -2147483648 to 2147483647, "
           "such as 640."));
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this] {
        activateWindow();
        txtWidth->setFocus(Qt::OtherFocusReason);
        txtWidth->selectAll();
    });
    box->open();
}

}  // namespace quarnel
