#pragma once

#include "FaceIdentity.h"
#include "SecretBuffer.h"
#include "SecureResult.h"

#include <QByteArray>
#include <QList>

#include <string_view>

// The JSON text of the face profile: a compact array of identity objects, members in a fixed
// order, dates as seconds since 2001-01-01 UTC, upper-case UUIDs, floats in their shortest
// round-trip form. Absent optional sample members are left out.
namespace FaceProfileCoding {

// Fails when a number is not finite. The text is secret (face embeddings): it is zeroed when freed.
SecureResult<SecretBuffer> encode(const QList<FaceIdentity> &identities);
// Fails when a required member is missing or of the wrong type; unknown members are ignored.
SecureResult<QList<FaceIdentity>> decode(std::string_view json);

} // namespace FaceProfileCoding
