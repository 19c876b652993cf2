#pragma once

#include <QMetaMethod>
#include <QObject>

// Every notifying property of the store announces changed readings.
template <typename Source, typename Signal = decltype(&Source::readingsChanged)>
void forwardChanges(QObject &store, Source *source, Signal signal = &Source::readingsChanged)
{
    const QMetaObject *meta = store.metaObject();
    const QMetaMethod readingsChanged = QMetaMethod::fromSignal(signal);
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal())
            QObject::connect(&store, property.notifySignal(), source, readingsChanged);
    }
}
