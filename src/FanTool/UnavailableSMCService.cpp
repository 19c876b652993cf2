#include "UnavailableSMCService.h"

UnavailableSMCService &UnavailableSMCService::shared()
{
    static UnavailableSMCService service;
    return service;
}
