#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Scripts sent to other applications (players and browsers) and the user's consent to send them.
// A script's result is a QVariant: text (QString), a whole number (qint64), a Boolean, raw data
// (QByteArray) or a list of those (QVariantList).
class PlayerScripting {
public:
    virtual ~PlayerScripting() = default;

    static PlayerScripting &shared();

    // Whether an application with this identifier runs and can be addressed by scripts.
    virtual bool isApplicationRunning(const QString &bundleIdentifier) = 0;
    // Whether this application may script the running application; with prompt the system may ask.
    virtual bool mayAutomate(const QString &bundleIdentifier, bool prompt) = 0;
    // Runs one script source with its time limit; none on any failure.
    virtual std::optional<QVariant> run(const QString &source) = 0;
};

// This desktop has no engine that scripts other applications: no application can be addressed,
// so nothing asks for consent and nothing is read.
class UnavailablePlayerScripting final : public PlayerScripting {
public:
    bool isApplicationRunning(const QString &) override { return false; }
    bool mayAutomate(const QString &, bool) override { return false; }
    std::optional<QVariant> run(const QString &) override { return std::nullopt; }
};
