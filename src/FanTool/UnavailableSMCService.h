#pragma once

#include "SMCConnection.h"

// This platform has no System Management Controller: the service is never found.
class UnavailableSMCService final : public SMCService {
public:
    std::unique_ptr<SMCConnection> open() override { return nullptr; }
    static UnavailableSMCService &shared();
};
