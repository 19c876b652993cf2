#include "FuzzTargets.h"

#include "HttpClient.h"
#include "WebReverseGeocoder.h"

// The reverse geocoder's reply body, as it arrives with status 200.
BRIMLET_FUZZ_TARGET("reverse-geocoding", fuzzReverseGeocoding)
{
    HttpResponse response;
    response.statusCode = 200;
    response.body = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)WebReverseGeocoder::parse(response);
    return 0;
}
