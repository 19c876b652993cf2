#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Statuses as the controller's user client reports them.
namespace SMCStatus {
inline constexpr std::uint32_t success = 0;
inline constexpr std::uint32_t error = 0xe00002bc;
// The control could not be opened for lack of permission: the one failure root may cure.
inline constexpr std::uint32_t notPrivileged = 0xe00002c1;
inline constexpr std::uint32_t badArgument = 0xe00002c2;
inline constexpr std::uint32_t ioError = 0xe00002ca;
inline constexpr std::uint32_t notWritable = 0xe00002cf;
// The driver refused a write it was given (the hardware monitors' EPERM or EINVAL): rights do not help.
inline constexpr std::uint32_t notPermitted = 0xe00002e2;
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
    // The name a driver gives fan `fan` outside the key records (the controller itself names
    // none); empty when it gives none. Costs no exchange.
    virtual std::string fanLabel(int /*fan*/) { return {}; }

    struct ListedTemperature {
        std::string label;
        double celsius = 0.0;
    };
    // Every temperature sensor a driver lists beside the keys, in its order (the controller
    // itself lists none); unreadable sensors are left out. Costs no exchange.
    virtual std::vector<ListedTemperature> listedTemperatures() { return {}; }

    // A sentence on why the last exchange failed, naming the file and the system's reason, and
    // what would let it succeed (a driver option, say); empty when the status alone is all the
    // controller tells. Costs no exchange.
    virtual std::string failureExplanation() { return {}; }
};

// Finds the controller service and opens its user client.
class SMCService {
public:
    virtual ~SMCService() = default;
    // Nothing when there is no controller or its user client cannot be opened.
    virtual std::unique_ptr<SMCConnection> open() = 0;
};
