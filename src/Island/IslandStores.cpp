#include "IslandStores.h"

#include <type_traits>

QList<QMetaObject::Connection> IslandStores::connectReadings(QObject *context, const std::function<void()> &handler) const
{
    QList<QMetaObject::Connection> connections;
    const auto hook = [&](auto *store) {
        using Store = std::remove_pointer_t<decltype(store)>;
        if (store)
            connections.append(QObject::connect(store, &Store::readingsChanged, context, handler));
    };
    hook(reminders.data());
    hook(salah.data());
    hook(systemMonitor.data());
    hook(network.data());
    hook(media.data());
    hook(clipboard.data());
    hook(calendarWeather.data());
    hook(audio.data());
    hook(ambientSound.data());
    hook(recorder.data());
    hook(capture.data());
    hook(call.data());
    hook(brightness.data());
    hook(aiTokens.data());
    return connections;
}
