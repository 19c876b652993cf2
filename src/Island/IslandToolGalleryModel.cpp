#include "IslandToolGalleryModel.h"

#include "IslandToolList.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const QString allCategory = u"All"_s;
}

IslandToolGalleryModel::IslandToolGalleryModel(QObject *parent)
    : QObject(parent)
    , m_shown(this)
{
}

void IslandToolGalleryModel::setTools(IslandToolList *tools)
{
    if (m_tools == tools)
        return;
    disconnect(m_toolsConnection);
    m_tools = tools;
    if (tools)
        m_toolsConnection = connect(tools, &IslandToolList::widgetsChanged, this, &IslandToolGalleryModel::widgetsChanged);
    Q_EMIT toolsChanged();
    widgetsChanged();
}

void IslandToolGalleryModel::setWidgets(const QList<UtilityWidget> &widgets)
{
    m_widgets = widgets;
    widgetsChanged();
}

void IslandToolGalleryModel::widgetsChanged()
{
    // A shorter list (sections switched off) moves back to its last page.
    m_page = std::min(m_page, pageCount() - 1);
    pageMoved();
}

void IslandToolGalleryModel::pageMoved()
{
    m_shown.replace(visibleWidgets());
    Q_EMIT pageChanged();
}

QList<UtilityWidget> IslandToolGalleryModel::widgets() const
{
    return m_tools ? m_tools->widgets() : m_widgets;
}

void IslandToolGalleryModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    m_page = 0;
    Q_EMIT queryChanged();
    pageMoved();
}

void IslandToolGalleryModel::setCategory(const QString &category)
{
    if (m_category == category)
        return;
    m_category = category;
    m_page = 0;
    Q_EMIT categoryChanged();
    pageMoved();
}

void IslandToolGalleryModel::setPage(int page)
{
    page = std::clamp(page, 0, pageCount() - 1);
    if (m_page == page)
        return;
    m_page = page;
    pageMoved();
}

QStringList IslandToolGalleryModel::categories()
{
    return {allCategory, u"Live"_s, u"System"_s, u"Capture"_s, u"Controls"_s};
}

QString IslandToolGalleryModel::group(const QString &sectionID)
{
    static const QHash<QString, QString> groups{
        {u"media-controls"_s, u"Live"_s},     {u"calendar"_s, u"Live"_s},
        {u"everyday"_s, u"Live"_s},           {u"salah-reminder"_s, u"Live"_s},
        {u"system-monitor"_s, u"System"_s},   {u"battery-details"_s, u"System"_s},
        {u"fan-monitor"_s, u"System"_s},      {u"network-monitor"_s, u"System"_s},
        {u"ai-token-tracker"_s, u"System"_s}, {u"clipboard-shelf"_s, u"Capture"_s},
        {u"quick-notes"_s, u"Capture"_s},     {u"reminders"_s, u"Capture"_s},
        {u"screen-recorder"_s, u"Capture"_s}, {u"screenshot"_s, u"Capture"_s},
    };
    return groups.value(sectionID, u"Controls"_s);
}

QList<UtilityWidget> IslandToolGalleryModel::matches() const
{
    const QString term = m_locale.toLower(m_query.trimmed());
    QList<UtilityWidget> found;
    for (const UtilityWidget &tile : widgets()) {
        if (m_category != allCategory && group(tile.section) != m_category)
            continue;
        if (!term.isEmpty() && !m_locale.toLower(tile.title).contains(term)
            && !m_locale.toLower(tile.summary).contains(term))
            continue;
        found << tile;
    }
    return found;
}

int IslandToolGalleryModel::pageCount() const
{
    const int count = matchCount();
    return count == 0 ? 1 : (count + pageSize - 1) / pageSize;
}

int IslandToolGalleryModel::shownPage() const
{
    return std::min(m_page, pageCount() - 1);
}

QList<UtilityWidget> IslandToolGalleryModel::visibleWidgets() const
{
    return matches().mid(shownPage() * pageSize, pageSize);
}

QString IslandToolGalleryModel::emptyText() const
{
    if (matchCount() > 0)
        return {};
    return widgets().isEmpty() ? u"Enable tools in Customize"_s : u"No matching tools"_s;
}

void IslandToolGalleryModel::previousPage()
{
    setPage(std::max(shownPage() - 1, 0));
}

void IslandToolGalleryModel::nextPage()
{
    setPage(std::min(shownPage() + 1, pageCount() - 1));
}

QString IslandToolGalleryModel::tooltip(const QString &title, const QString &summary)
{
    return u"Open "_s + title + u": "_s + summary;
}
