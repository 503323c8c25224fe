// SPDX-License-Identifier: MIT
// The results window: one large text box holding the listing.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>

namespace quarnel {

// A plain-text box whose copied text keeps the listing's CR LF line ends.
class ListingEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

class FrmDisplay : public QWidget {
    Q_OBJECT

public:
    // Made hidden, owned by `owner`, and deleted when the user closes it.
    explicit FrmDisplay(QWidget* owner);

    void setListing(const QString& listing);
    void present();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeBesideOwner();
    void fitBody();

    ListingEdit* txtBody;
};

}  // namespace quarnel
