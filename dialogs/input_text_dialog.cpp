/*
 * Asks for one line of text in a modal dialog: AskText builds it, runs it and picks the edited or
 * the initial text by the way it was closed.
 */
#include "dialogs/input_text_dialog.h"

#include "dialogs/dialog_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

CInputTextDlg::CInputTextDlg(const QString& title, const QString& prompt, const QString& initial, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    label_ = new QLabel(prompt, this);
    label_->setObjectName(ControlName(1154));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(ControlName(1153));
    edit_->setMinimumWidth(260);
    {
        // Keeps textChanged from being sent for the text the program puts in.
        const QSignalBlocker block(edit_);
        edit_->setText(initial);
    }
    // A shortcut letter marked with & in the prompt then moves the focus to the edit.
    label_->setBuddy(edit_);
    QPushButton* ok = MakeOkButton(this);
    QPushButton* cancel = MakeCancelButton(this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QVBoxLayout;
    fields->addWidget(label_);
    fields->addWidget(edit_);
    fields->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    setTabOrder(edit_, ok);
    setTabOrder(ok, cancel);
}

QString CInputTextDlg::Text() const
{
    return edit_->text();
}

// Selecting the whole text lets the first key typed replace it.
void CInputTextDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each time it shows, the edit takes the keyboard with its text selected.
    edit_->setFocus(Qt::TabFocusReason);
    edit_->selectAll();
}

QString AskText(const QString& title, const QString& prompt, const QString& initial)
{
    CInputTextDlg dialog(title, prompt, initial, DialogOwner());
    if (dialog.exec() != QDialog::Accepted)
        return initial;
    // An edit that was emptied gives an empty string here, not the initial text.
    return dialog.Text().trimmed();
}
