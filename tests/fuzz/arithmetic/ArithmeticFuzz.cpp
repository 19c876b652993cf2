#include "FuzzTargets.h"

#include "ArithmeticParser.h"

// The calculator's input field: any text the user types or pastes.
BRIMLET_FUZZ_TARGET("arithmetic", fuzzArithmetic)
{
    (void)ArithmeticParser::evaluate(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
