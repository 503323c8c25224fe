// SPDX-License-Identifier: MIT
// The main window: the message, the text width and the Translate button.
#pragma once

#include <QPointer>
#include <QWidget>

#include <array>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quarnel {

class FrmDisplay;

class FrmQuarnel : public QWidget {
    Q_OBJECT

public:
    explicit FrmQuarnel(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOut();
    void txtMsgFocusIn(Qt::FocusReason reason);
    // True means the key was handled. The copy sent without Shift passes through eventFilter
    // again, gets false here and so reaches the box.
    bool txtMsgKeyPress(const QKeyEvent& key);
    void txtMsgChanged();
    bool cmdGoKeyPress(const QKeyEvent& key);
    void cmdGoClicked();
    void reportBadWidth(const QString& text);
    void selectMessageStart();
    std::u16string message() const;

    std::array<QLabel*, 2> lbl;
    QPlainTextEdit* txtMsg;
    QLineEdit* txtWidth;
    QPushButton* cmdGo;
    // Becomes null by itself when the results window is deleted on closing, so the next
    // translation makes a new one; until then the same window is reused.
    QPointer<FrmDisplay> frmDisplay;
};

}  // namespace quarnel
