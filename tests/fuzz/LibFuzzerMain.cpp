#include "FuzzTargets.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

// The glue of one libFuzzer program: its one registered target, with Qt's warnings silenced
// (hostile input makes every parser complain, millions of times).
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (fuzzTargets().size() != 1) {
        std::fprintf(stderr, "a fuzz program links exactly one target, this one links %zu\n", fuzzTargets().size());
        std::abort();
    }
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            std::abort();
        }
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return fuzzTargets().front().entry(data, size);
}
