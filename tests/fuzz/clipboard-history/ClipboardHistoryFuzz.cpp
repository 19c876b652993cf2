#include "FuzzTargets.h"

#include "ClipboardShelfStore.h"
#include "DefaultsStore.h"

// The stored clipboard history and file shelf as the store reads them, and the history written
// back; each text also through the size cap.
BRIMLET_FUZZ_TARGET("clipboard-history", fuzzClipboardHistory)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    DefaultsStore defaults;
    defaults.setData(ClipboardShelfStore::clipboardItemsKey(), bytes);
    defaults.setData(ClipboardShelfStore::filesKey(), bytes);
    const QList<ClipboardShelfEntry> items = ClipboardShelfStore::readClipboardItems(defaults);
    (void)ClipboardShelfStore::readFiles(defaults);
    for (const ClipboardShelfEntry &item : items)
        (void)ClipboardShelfStore::keptText(item.text);
    (void)ClipboardShelfStore::keptText(QString::fromUtf8(bytes));
    ClipboardShelfStore::writeClipboardItems(defaults, items);
    return 0;
}
