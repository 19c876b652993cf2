#include "SimulatedSMCService.h"
#include "VentKeeper.h"

#include <cstdio>
#include <span>

// Test build of the fan tool over the simulated controller kept in the file "simulated-smc" of
// the working directory, which the test that starts it chooses.
int main(int argc, char **argv)
{
    SimulatedSMCService service("simulated-smc");
    VentKeeper tool(service, stdout, stderr);
    return tool.run(std::span<const char *const>(argv, static_cast<std::size_t>(argc)));
}
