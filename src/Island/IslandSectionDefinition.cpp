#include "IslandSectionDefinition.h"

using namespace Qt::StringLiterals;

QVariantMap IslandSectionDefinition::toVariantMap() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("subtitle"), subtitle}};
}

const QList<IslandSectionDefinition> &IslandSectionDefinition::catalogue()
{
    static const QList<IslandSectionDefinition> sections{
        {u"daily-tools"_s, u"Daily Work"_s, u"square.grid.2x2"_s, u"Calculator, units and text cleanup"_s},
        {u"developer-tools"_s, u"Developer"_s, u"curlybraces"_s, u"JSON, encoding, UUIDs and timestamps"_s},
        {u"break-room"_s, u"Take a Break"_s, u"puzzlepiece"_s, u"Mini puzzle and ambient sounds"_s},
        {u"devices"_s, u"Devices"_s, u"hifispeaker"_s, u"Connected audio outputs and device integrations"_s},
        {u"everyday"_s, u"Focus & Awake"_s, u"timer"_s, u"Focus timer and keep awake"_s},
        {u"system-monitor"_s, u"System Monitor"_s, u"cpu"_s, u"CPU, memory and storage"_s},
        {u"battery-details"_s, u"Battery"_s, u"battery.100"_s, u"Battery health and power"_s},
        {u"fan-monitor"_s, u"Fans & Hardware"_s, u"fanblades"_s, u"Fan speed, thermals and hardware"_s},
        {u"media-controls"_s, u"Media"_s, u"music.note"_s, u"Music and web media controls"_s},
        {u"clipboard-shelf"_s, u"Clipboard & Files"_s, u"doc.on.clipboard"_s, u"Clipboard history and file shelf"_s},
        {u"calendar"_s, u"Calendar"_s, u"calendar"_s, u"Upcoming calendar events"_s},
        {u"weather"_s, u"Weather"_s, u"cloud.sun"_s, u"Current conditions by city"_s},
        {u"quick-notes"_s, u"Quick Notes"_s, u"note.text"_s, u"Local scratch note"_s},
        {u"reminders"_s, u"Reminders"_s, u"checklist"_s, u"Quick reminder capture"_s},
        {u"shortcuts"_s, u"Shortcuts"_s, u"command"_s, u"Run a named Shortcut"_s},
        {u"network-monitor"_s, u"Network"_s, u"wifi"_s, u"Connection and traffic totals"_s},
        {u"screenshot"_s, u"Screenshot"_s, u"camera.viewfinder"_s, u"Capture area, window, or screen"_s},
        {u"screen-recorder"_s, u"Screen Recorder"_s, u"record.circle"_s, u"Start or stop a screen recording"_s},
        {u"audio-control"_s, u"Audio"_s, u"speaker.wave.2"_s, u"Output volume controls"_s},
        {u"color-picker"_s, u"Color Picker"_s, u"eyedropper"_s, u"Choose a color and copy its HEX value"_s},
        {u"call-detection"_s, u"Calls & Meetings"_s, u"phone.bubble.left.fill"_s,
         u"Active call detection, microphone status and quick mute"_s},
        {u"salah-reminder"_s, u"Salah Times"_s, u"moon.stars.fill"_s, u"Islamic prayer times, countdown & adhan reminders"_s},
        {u"brightness-control"_s, u"Brightness & Backlight"_s, u"sun.max.fill"_s,
         u"Display brightness and keyboard backlight controls"_s},
        {u"ai-token-tracker"_s, u"AI Token Usage"_s, u"brain.head.profile"_s,
         u"Track LLM prompt tokens, model costs and monthly budget"_s},
    };
    return sections;
}

QStringList IslandSectionDefinition::catalogueIDs()
{
    QStringList ids;
    for (const IslandSectionDefinition &section : catalogue())
        ids.append(section.id);
    return ids;
}

const IslandSectionDefinition *IslandSectionDefinition::find(const QString &id)
{
    for (const IslandSectionDefinition &section : catalogue())
        if (section.id == id)
            return &section;
    return nullptr;
}
