#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Launch at login could not be switched; description() is shown to the user.
class LaunchAtLoginError : public std::exception {
public:
    explicit LaunchAtLoginError(const QString &description)
        : m_description(description)
        , m_utf8(description.toUtf8())
    {
    }
    QString description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};
