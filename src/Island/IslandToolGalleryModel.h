#pragma once

#include "UtilityWidgetRows.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "IslandRuntime.h"
#include "IslandToolList.h"

// The "All tools" page: the enabled sections' tiles filtered by a search text and a category,
// twelve a page. Starts with an empty search, "All" and the first page each time it is made.
class IslandToolGalleryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(IslandToolList *tools READ tools WRITE setTools NOTIFY toolsChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY categoryChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QStringList categories READ categories CONSTANT)
    Q_PROPERTY(int matchCount READ matchCount NOTIFY pageChanged)
    // The tiles of the page shown; kept across a change of a summary, so a click is never lost.
    Q_PROPERTY(UtilityWidgetRows *shown READ shown CONSTANT)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pageChanged)
    Q_PROPERTY(bool canGoPrevious READ canGoPrevious NOTIFY pageChanged)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY pageChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY pageChanged)

public:
    static constexpr int pageSize = 12;

    explicit IslandToolGalleryModel(QObject *parent = nullptr);

    IslandToolList *tools() const { return m_tools; }
    void setTools(IslandToolList *tools);
    // Used where no tool list is set (tests).
    void setWidgets(const QList<UtilityWidget> &widgets);
    void setLocale(const QLocale &locale) { m_locale = locale; }

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString category() const { return m_category; }
    void setCategory(const QString &category);
    int page() const { return m_page; }
    void setPage(int page);
    static QStringList categories();

    // "Live", "System", "Capture" or "Controls" (every id not listed elsewhere).
    static QString group(const QString &sectionID);
    QList<UtilityWidget> matches() const;
    QList<UtilityWidget> visibleWidgets() const;
    UtilityWidgetRows *shown() { return &m_shown; }
    int matchCount() const { return int(matches().size()); }
    int pageCount() const;
    bool canGoPrevious() const { return shownPage() > 0; }
    bool canGoNext() const { return shownPage() < pageCount() - 1; }
    QString emptyText() const;

    Q_INVOKABLE void previousPage();
    Q_INVOKABLE void nextPage();
    Q_INVOKABLE static QString tooltip(const QString &title, const QString &summary);

Q_SIGNALS:
    void toolsChanged();
    void queryChanged();
    void categoryChanged();
    void pageChanged();

private:
    QList<UtilityWidget> widgets() const;
    int shownPage() const;
    void widgetsChanged();
    // Shows the page as it now is.
    void pageMoved();

    QPointer<IslandToolList> m_tools;
    QMetaObject::Connection m_toolsConnection;
    QList<UtilityWidget> m_widgets;
    QLocale m_locale;
    QString m_query;
    QString m_category = QStringLiteral("All");
    int m_page = 0;
    UtilityWidgetRows m_shown;
};
