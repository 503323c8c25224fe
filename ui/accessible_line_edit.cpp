// SPDX-License-Identifier: MIT
#include "accessible_line_edit.h"

#include <QFontMetrics>
#include <QLineEdit>

namespace quarnel {

AccessibleLineEdit::AccessibleLineEdit(QLineEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {
    // Qt looks these up by signature and reports the objects connected to them as controlled by
    // the box, so each string must match a signal of QLineEdit.
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

QAccessibleInterface* AccessibleLineEdit::Factory(const QString& class_name, QObject* object) {
    // Qt asks with the object's own class name first and then with those of its base classes, so a
    // subclass of QLineEdit is matched too. Null leaves the object to other factories.
    if (class_name != QLatin1String("QLineEdit")) return nullptr;
    return new AccessibleLineEdit(static_cast<QLineEdit*>(object));
}

QLineEdit* AccessibleLineEdit::edit() const { return static_cast<QLineEdit*>(widget()); }

// Password, NoEcho and PasswordEchoOnEdit all count as hidden; both text() overloads and state()
// rely on this one test.
bool AccessibleLineEdit::hides() const { return edit()->echoMode() != QLineEdit::Normal; }

QString AccessibleLineEdit::text(QAccessible::Text t) const {
    if (t == QAccessible::Value && !hides()) return edit()->text();
    return QAccessibleWidget::text(t);
}

void AccessibleLineEdit::setText(QAccessible::Text t, const QString& text) {
    if (t == QAccessible::Value) {
        edit()->setText(text);
    } else {
        QAccessibleWidget::setText(t, text);
    }
}

QAccessible::State AccessibleLineEdit::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.readOnly = edit()->isReadOnly();
    state.passwordEdit = hides();
    state.selectableText = true;
    return state;
}

void* AccessibleLineEdit::interface_cast(QAccessible::InterfaceType t) {
    // Each base class sits at its own address within the object, and the result travels as void*,
    // so the cast to the exact interface has to happen here; a plain `this` could point the caller
    // at the wrong part.
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface) {
        return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(t);
}

void AccessibleLineEdit::addSelection(int start, int end) { setSelection(0, start, end); }

// The box has one font and no formatting: one run, with no attributes, from the
// first character to the end.
QString AccessibleLineEdit::attributes(int, int* start, int* end) const {
    *start = 0;
    *end = characterCount();
    return {};
}

int AccessibleLineEdit::cursorPosition() const { return edit()->cursorPosition(); }

// Measured from the caret, which the box places itself, scrolled or not.
QRect AccessibleLineEdit::characterRect(int offset) const {
    // Empty for a hidden text or an offset past the last character, such as 3 in "640"; the caller
    // then gets a null rectangle.
    const QString character = text(offset, offset + 1);
    if (character.isEmpty()) return {};
    const QFontMetrics metrics(edit()->font());
    const QString shown = edit()->text();
    const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // With digits 8 pixels wide and the caret at x 30 after the whole of "640", offset 1 gives 30
    // + 8 - 24 = 14.
    const int x = caret.x() + metrics.horizontalAdvance(shown.left(offset)) -
                  metrics.horizontalAdvance(shown.left(edit()->cursorPosition()));
    const QRect rect(x, caret.y(), metrics.horizontalAdvance(character), metrics.height());
    return {edit()->mapToGlobal(rect.topLeft()), rect.size()};
}

int AccessibleLineEdit::selectionCount() const { return edit()->hasSelectedText() ? 1 : 0; }

int AccessibleLineEdit::offsetAtPoint(const QPoint& point) const {
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
}

void AccessibleLineEdit::selection(int index, int* start, int* end) const {
    *start = *end = 0;
    // Both results are already 0 here, so a caller that asks for a selection that is not there
    // still reads defined values.
    if (index != 0 || !edit()->hasSelectedText()) return;
    *start = edit()->selectionStart();
    *end = edit()->selectionEnd();
}

QString AccessibleLineEdit::text(int start, int end) const {
    // `end` is exclusive: 1 to 3 of "640" is "40". Reversed offsets stop here because mid() takes
    // a length of -1 as everything up to the end.
    if (start > end || hides()) return {};
    return edit()->text().mid(start, end - start);
}

// An offset of -2 stands for the caret. A hidden text reads as empty, for
// which Qt's own boundary search finds no text.
int AccessibleLineEdit::offsetOrCaret(int offset) const {
    return offset == -2 ? cursorPosition() : offset;
}

QString AccessibleLineEdit::textBeforeOffset(int offset, QAccessible::TextBoundaryType type,
                                             int* start, int* end) const {
    // The class name in the call picks Qt's default search; without it this override would call
    // itself forever.
    return QAccessibleTextInterface::textBeforeOffset(offsetOrCaret(offset), type, start, end);
}

QString AccessibleLineEdit::textAfterOffset(int offset, QAccessible::TextBoundaryType type,
                                            int* start, int* end) const {
    return QAccessibleTextInterface::textAfterOffset(offsetOrCaret(offset), type, start, end);
}

QString AccessibleLineEdit::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                         int* end) const {
    return QAccessibleTextInterface::textAtOffset(offsetOrCaret(offset), type, start, end);
}

void AccessibleLineEdit::removeSelection(int index) {
    if (index == 0) edit()->deselect();
}

void AccessibleLineEdit::setCursorPosition(int position) { edit()->setCursorPosition(position); }

void AccessibleLineEdit::setSelection(int index, int start, int end) {
    if (index == 0) edit()->setSelection(start, end - start);
}

// Counts UTF-16 code units, as the offsets do, and gives the real length even when the text is
// hidden.
int AccessibleLineEdit::characterCount() const { return static_cast<int>(edit()->text().size()); }

void AccessibleLineEdit::scrollToSubstring(int start, int end) {
    // The start comes last because the box keeps its caret in view, and the caret stays there.
    edit()->setCursorPosition(end);
    edit()->setCursorPosition(start);
}

void AccessibleLineEdit::deleteText(int start, int end) {
    // Deleting 1 to 2 turns "640" into "60". Here and in the two methods below the whole text is
    // set anew, which moves the caret to the end and clears the undo history.
    edit()->setText(edit()->text().remove(start, end - start));
}

void AccessibleLineEdit::insertText(int offset, const QString& text) {
    edit()->setText(edit()->text().insert(offset, text));
}

void AccessibleLineEdit::replaceText(int start, int end, const QString& text) {
    edit()->setText(edit()->text().replace(start, end - start, text));
}

}  // namespace quarnel
