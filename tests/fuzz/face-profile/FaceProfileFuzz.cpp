#include "FuzzTargets.h"

#include "FaceProfileCoding.h"
#include "SealedBox.h"

#include <string_view>

// The face profile file: the sealed box is opened first (a wrong or broken box must only fail),
// then the text inside as if it had opened; what decodes is written again.
BRIMLET_FUZZ_TARGET("face-profile", fuzzFaceProfile)
{
    static const SecretBuffer key(SealedBox::keySize);
    (void)SealedBox::open(key, QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    auto decoded = FaceProfileCoding::decode(std::string_view(reinterpret_cast<const char *>(data), size));
    if (decoded)
        (void)FaceProfileCoding::encode(decoded.value());
    return 0;
}
