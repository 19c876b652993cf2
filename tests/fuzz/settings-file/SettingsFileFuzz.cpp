#include "FuzzTargets.h"

#include "DefaultsStore.h"
#include "JsonConventions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The settings file as the store reads it at start, every stored list as its readers parse it, and
// one write back over what was read.
BRIMLET_FUZZ_TARGET("settings-file", fuzzSettingsFile)
{
    static const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    {
        DefaultsStore store(path);
        for (const QString &key : store.keys()) {
            (void)store.boolean(key);
            (void)store.integer(key);
            (void)store.floatValue(key);
            (void)store.string(key);
            (void)store.array(key);
            (void)store.dictionary(key);
            if (store.data(key))
                (void)JsonConventions::readList(store, key);
        }
        store.setBool(QStringLiteral("fuzz.written"), true);
    }
    // The next input starts from an empty folder (moved-aside copies included).
    QDir dir(folder.path());
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
    return 0;
}
