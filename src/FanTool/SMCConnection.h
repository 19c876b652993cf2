#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Statuses as the controller's user client reports them.
namespace SMCStatus {
inline constexpr std::uint32_t success = 0;
inline constexpr std::uint32_t error = 0xe00002bc;
inline constexpr std::uint32_t badArgument = 0xe00002c2;
inline constexpr std::uint32_t underrun = 0xe00002e7;
inline constexpr std::uint32_t notFound = 0xe00002f0;
} // namespace SMCStatus

// An open connection to the controller's user client; closed when destroyed.
class SMCConnection {
public:
    virtual ~SMCConnection() = default;
    // One call of the structure method `selector`: the input record in, the reply into `output`.
    // `outputSize` holds the buffer's size on the way in and the reply's size on the way out.
    virtual std::uint32_t callStructMethod(std::uint32_t selector, const std::uint8_t *input, std::size_t inputSize,
                                           std::uint8_t *output, std::size_t &outputSize) = 0;
};

// Finds the controller service and opens its user client.
class SMCService {
public:
    virtual ~SMCService() = default;
    // Nothing when there is no controller or its user client cannot be opened.
    virtual std::unique_ptr<SMCConnection> open() = 0;
};
