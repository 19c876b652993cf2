#pragma once

#include "FaceIdentity.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The rules a face's name follows when it is enrolled.
namespace FaceNameRules {

// White space and line breaks removed at both ends.
QString trimmed(const QString &name);
// The form two names are compared in: case folded and diacritics removed (ICU).
QString comparisonKey(const QString &name);
// Whether an identity other than `except` already has a name equal to this one ignoring case and
// diacritics.
bool isTaken(const QString &trimmedName, const QList<FaceIdentity> &identities, const std::optional<QUuid> &except);
// A face named "<name>" is already enrolled.
QString takenMessage(const QString &trimmedName);
QString emptyNameMessage();

} // namespace FaceNameRules
