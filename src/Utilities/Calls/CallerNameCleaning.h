#pragma once

#include <QString>

#include <optional>

// Turns texts scraped from call windows and meeting tabs into a caller name, or rejects them.
namespace CallerNameCleaning {

struct UserNames {
    QString fullName;
    QString shortName;
};

// The first line of `raw` that reads as a person or a number, cleaned of call-window decoration.
std::optional<QString> clean(const QString &raw, const UserNames &user);

// Whether `callerName` names somebody rather than a generic label such as "Zoom Meeting".
bool isSpecificPersonName(const QString &callerName);

// A cleaned name that is a telephone number ("+1 (555) 010-0199").
bool isPhoneLike(const QString &name);

} // namespace CallerNameCleaning
