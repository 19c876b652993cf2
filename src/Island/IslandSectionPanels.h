#pragma once

#include <QString>
#include <QUrl>

// Which view shows each section's panel. The panels belong to the utility areas above the island,
// so they are named by their QML address; each takes its shared store itself. A section without a
// row here has no panel yet and shows its catalogue description.
namespace IslandSectionPanels {

// Empty when the section has no panel.
QUrl panelUrl(const QString &sectionID);

// The card of the first due island reminder, shown above the main section and any open section.
QUrl reminderAlertUrl();

} // namespace IslandSectionPanels
