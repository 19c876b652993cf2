#include "OwnerPasswordPrompt.h"

#include <QColor>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

OwnerPasswordPrompt::OwnerPasswordPrompt(const QString &reason, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Brimlet"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto *reasonLabel = new QLabel(this);
    reasonLabel->setTextFormat(Qt::PlainText);
    reasonLabel->setWordWrap(true);
    reasonLabel->setText(reason);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("Password"));
    m_password->setAttribute(Qt::WA_InputMethodEnabled, false);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setTextFormat(Qt::PlainText);
    // A refusal may be a whole sentence: it wraps instead of being cut at the dialog's edge.
    m_message->setWordWrap(true);
    QPalette refusal = m_message->palette();
    refusal.setColor(QPalette::WindowText, QColor(215, 58, 73));
    m_message->setPalette(refusal);
    m_message->hide();

    auto *buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_accept = buttons->addButton(QStringLiteral("Unlock"), QDialogButtonBox::AcceptRole);
    m_accept->setDefault(true);
    m_accept->setObjectName(QStringLiteral("unlock"));
    m_cancel->setObjectName(QStringLiteral("cancel"));
    connect(m_accept, &QPushButton::clicked, this, &OwnerPasswordPrompt::submitPassword);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    setMinimumWidth(380);
    layout->addWidget(reasonLabel);
    layout->addWidget(m_password);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
}

void OwnerPasswordPrompt::submitPassword()
{
    QString text = m_password->text();
    m_password->clear();
    SecretBuffer password = SecretBuffer::takeUtf8(text);
    if (password.isEmpty() || !m_submit)
        return;
    m_submit(std::move(password));
}

void OwnerPasswordPrompt::setChecking(bool checking)
{
    m_password->setEnabled(!checking);
    m_accept->setEnabled(!checking);
    m_cancel->setEnabled(!checking);
}

void OwnerPasswordPrompt::showRetry(const QString &message)
{
    m_message->setText(message);
    m_message->show();
    setChecking(false);
    m_password->setFocus();
    adjustSize();
}
