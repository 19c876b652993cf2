#pragma once

#include "SecretBuffer.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The small window that asks for the account password, showing the caller's reason. It hands each
// entered password on as a SecretBuffer and clears the field at once.
class OwnerPasswordPrompt : public QDialog {
    Q_OBJECT
public:
    explicit OwnerPasswordPrompt(const QString &reason, QWidget *parent = nullptr);

    void setSubmitHandler(std::function<void(SecretBuffer)> submit) { m_submit = std::move(submit); }

    // While a password is checked the field and buttons are disabled.
    void setChecking(bool checking);
    void showRetry(const QString &message);

private:
    void submitPassword();

    std::function<void(SecretBuffer)> m_submit;
    QLabel *m_message = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_cancel = nullptr;
};
