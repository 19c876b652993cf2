#include "DerivedProperties.h"

#include <algorithm>

void DerivedProperties::update()
{
    // Read everything first: a slot of an announcement may read the model again.
    std::vector<const Entry *> changed;
    for (Entry &entry : m_entries) {
        QVariant value = entry.read();
        // Equal values of the same type only: a text that reads like a number is not that number.
        if (value.metaType() == entry.value.metaType() && value == entry.value)
            continue;
        entry.value = std::move(value);
        const bool told = std::any_of(changed.begin(), changed.end(),
                                      [&](const Entry *other) { return other->signalIndex == entry.signalIndex; });
        if (!told)
            changed.push_back(&entry);
    }
    for (const Entry *entry : changed)
        entry->announce();
}
