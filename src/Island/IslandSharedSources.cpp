#include "IslandNowPlayingSource.h"
#include "IslandVolumeControl.h"

#include <QPointer>

namespace {
QPointer<IslandNowPlayingSource> sharedNowPlaying;
QPointer<IslandVolumeControl> sharedVolume;
} // namespace

IslandNowPlayingSource *IslandNowPlayingSource::shared()
{
    return sharedNowPlaying;
}

void IslandNowPlayingSource::setShared(IslandNowPlayingSource *source)
{
    sharedNowPlaying = source;
}

IslandVolumeControl *IslandVolumeControl::shared()
{
    return sharedVolume;
}

void IslandVolumeControl::setShared(IslandVolumeControl *control)
{
    sharedVolume = control;
}
