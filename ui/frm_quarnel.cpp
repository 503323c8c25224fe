// SPDX-License-Identifier: MIT
#include "frm_quarnel.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

#include "frm_display.h"
#include "make_listing.h"
#include "parse_width.h"
#include "program_icon.h"

namespace quarnel {
namespace {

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
// keystroke.
QTextOption::WrapMode WrapModeFor(const QTextDocument& document) {
    const QString text = document.toRawText();
    const bool words_only = std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
               c == QChar::ParagraphSeparator;
    });
    return words_only ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
}

QLabel* MakeLabel(QWidget* parent, const QString& caption, int index, QPoint place) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName("lbl");
    label->setProperty("index", index);
    label->move(place);
    label->adjustSize();
    return label;
}

template <typename Control>
Control* Place(Control* control, const char* name, const QString& spoken, QRect rect) {
    control->setObjectName(name);
    control->setAccessibleName(spoken);
    control->setGeometry(rect);
    return control;
}

QPlainTextEdit* MakeMessageBox(QWidget* parent) {
    auto* box = Place(new QPlainTextEdit("<Enter message here>", parent), "txtMsg", "Message",
                      {12, 24, 329, 69});
    box->setTabChangesFocus(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return box;
}

QPushButton* MakeGoButton(QWidget* parent) {
    auto* button =
        Place(new QPushButton("Translate", parent), "cmdGo", "Translate", {28, 160, 109, 49});
    button->setAutoDefault(false);
    return button;
}

}  // namespace

FrmQuarnel::FrmQuarnel(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      lbl{MakeLabel(this, "Message:", 0, {4, 8}), MakeLabel(this, "Text Width:", 1, {0, 104})},
      txtMsg(MakeMessageBox(this)),
      txtWidth(Place(new QLineEdit("640", this), "txtWidth", "Text width", {12, 120, 69, 19})),
      cmdGo(MakeGoButton(this)) {
    setObjectName("frmQuarnel");
    setWindowTitle("Quarnel");
    setWindowIcon(ProgramIcon());
    setAccessibleName("Quarnel");
    setFixedSize(351, 265);
    lbl[0]->setBuddy(txtMsg);
    lbl[1]->setBuddy(txtWidth);
    setTabOrder(txtMsg, txtWidth);
    setTabOrder(txtWidth, cmdGo);
    txtMsg->installEventFilter(this);
    connect(txtMsg, &QPlainTextEdit::textChanged, this, &FrmQuarnel::txtMsgChanged);
    connect(cmdGo, &QPushButton::clicked, this, &FrmQuarnel::cmdGoClicked);

    // The first focus comes when the window is activated, like any later
    // return to it; only at start does it find the prompt selected.
    txtMsg->setFocus(Qt::OtherFocusReason);
    selectMessageStart();
}

bool FrmQuarnel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtMsg && event->type() == QEvent::FocusIn) {
        txtMsgFocusIn(static_cast<QFocusEvent*>(event)->reason());
    }
    return QWidget::eventFilter(watched, event);
}

// Focus from the keyboard selects the message so that typing replaces it; a
// click leaves the caret where it fell, and a return to the window leaves the
// selection as it was.
void FrmQuarnel::txtMsgFocusIn(Qt::FocusReason reason) {
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) selectMessageStart();
}

void FrmQuarnel::txtMsgChanged() { txtMsg->setWordWrapMode(WrapModeFor(*txtMsg->document())); }

void FrmQuarnel::selectMessageStart() {
    QTextCursor cursor(txtMsg->document());
    cursor.setPosition(PositionAfter(*txtMsg->document(), kSelectionLength),
                       QTextCursor::KeepAnchor);
    txtMsg->setTextCursor(cursor);
}

void FrmQuarnel::cmdGoClicked() {
    const std::optional<std::int32_t> width = ParseWidth(View(txtWidth->text()));
    if (!width) return reportBadWidth(txtWidth->text());
    if (!frmDisplay) frmDisplay = new FrmDisplay(this);
    frmDisplay->setListing(ToQString(MakeListing(message(), *width)));
    frmDisplay->show();
    frmDisplay->raise();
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
