#include "FuzzTargets.h"

#include "HttpClient.h"
#include "IPLocationLookup.h"

// The IP-location service's reply body, as it arrives with status 200.
BRIMLET_FUZZ_TARGET("ip-location", fuzzIPLocation)
{
    HttpResponse response;
    response.statusCode = 200;
    response.body = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)IPLocationLookup::parse(response);
    return 0;
}
