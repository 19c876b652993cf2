#include "IslandStores.h"

#include "ConnectionGroup.h"

#include <type_traits>

void IslandStores::connectReadings(ConnectionGroup &group, QObject *context, const std::function<void()> &handler) const
{
    const auto hook = [&](auto *store) {
        using Store = std::remove_pointer_t<decltype(store)>;
        group.connectEach(store, {&Store::readingsChanged}, context, handler);
    };
    hook(reminders.data());
    hook(salah.data());
    hook(systemMonitor.data());
    hook(network.data());
    hook(media.data());
    hook(clipboard.data());
    hook(calendar.data());
    hook(weather.data());
    hook(audio.data());
    hook(ambientSound.data());
    hook(recorder.data());
    hook(capture.data());
    hook(call.data());
    hook(brightness.data());
    hook(aiTokens.data());
}
