#pragma once

#include "SMCConnection.h"

#include <string>

// Opens the simulated controller whose state is kept in `path`. Every call locks the file,
// loads the device, answers and saves it back, so processes sharing the file share one device.
// A missing or unreadable file, or a device without its service, cannot be opened.
class SimulatedSMCService final : public SMCService {
public:
    explicit SimulatedSMCService(std::string path);
    std::unique_ptr<SMCConnection> open() override;

private:
    std::string m_path;
};
