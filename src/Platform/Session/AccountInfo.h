#pragma once

#include <QString>

// The account this program runs as.
namespace AccountInfo {

// The login name; empty when the account cannot be looked up.
QString userName();
// The person's full name from the account database; empty when none is recorded.
QString fullName();
// The full name held in a GECOS field: the text before its first comma, trimmed; "&" stands for
// the login name with its first letter in upper case.
QString fullNameFromGecos(const QString &gecos, const QString &userName);

} // namespace AccountInfo
