#include "FuzzTargets.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// Every target's seed corpus through its entry, as the fuzzer starts from it: a crash or a
// sanitizer report here is a fault in the parser.
TEST(FuzzCorpus, everySeedOfEveryTargetIsHandled)
{
    ASSERT_FALSE(fuzzTargets().empty());
    for (const FuzzTarget &target : fuzzTargets()) {
        SCOPED_TRACE(target.name);
        const QDir corpus(QStringLiteral(BRIMLET_FUZZ_DIR "/%1/corpus").arg(QString::fromLatin1(target.name)));
        const QStringList seeds = corpus.entryList(QDir::Files, QDir::Name);
        EXPECT_GE(seeds.size(), 2) << "each target keeps a few seeds";
        for (const QString &seed : seeds) {
            SCOPED_TRACE(seed.toStdString());
            QFile file(corpus.filePath(seed));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_EQ(target.entry(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())), 0);
        }
    }
}
