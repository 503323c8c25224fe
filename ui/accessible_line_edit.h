// SPDX-License-Identifier: MIT
// How a screen reader reads a single-line box.
#pragma once

#include <QAccessibleWidget>

class QLineEdit;

namespace quarnel {

// Qt's own interface for a QLineEdit reports an empty run of text attributes
// at every offset, which leads a screen reader such as Orca to take the line
// as ending one character early: it spoke a width of 640 as "64". This one
// reports a single run over the whole text; everything else is as Qt's.
class AccessibleLineEdit : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit AccessibleLineEdit(QLineEdit* edit);

    // Installed as a factory, presents every QLineEdit of the program so.
    static QAccessibleInterface* Factory(const QString& class_name, QObject* object);

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    void addSelection(int start, int end) override;
    QString attributes(int offset, int* start, int* end) const override;
    int cursorPosition() const override;
    QRect characterRect(int offset) const override;
    int selectionCount() const override;
    int offsetAtPoint(const QPoint& point) const override;
    void selection(int index, int* start, int* end) const override;
    QString text(int start, int end) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override;
    void removeSelection(int index) override;
    void setCursorPosition(int position) override;
    void setSelection(int index, int start, int end) override;
    int characterCount() const override;
    void scrollToSubstring(int start, int end) override;

    void deleteText(int start, int end) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int start, int end, const QString& text) override;

private:
    QLineEdit* edit() const;
    bool hides() const;
    int offsetOrCaret(int offset) const;
};

}  // namespace quarnel
