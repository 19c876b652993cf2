#pragma once

#include "LocalFileInspector.h"

#include <QMap>
#include <QSet>

// An in-memory file tree: files with a size and modification time, folders that list their
// entries in the order they were added; any path can be made unreadable.
class FakeLocalFileInspector : public LocalFileInspector {
public:
    explicit FakeLocalFileInspector(QString home = QStringLiteral("/home/tester")) : m_home(std::move(home)) {}

    QString homePath() const override { return m_home; }
    bool exists(const QString &path) const override { return m_files.contains(path) || m_folders.contains(path); }
    std::optional<QStringList> list(const QString &folder) const override
    {
        if (!m_folders.contains(folder) || m_unreadable.contains(folder))
            return std::nullopt;
        return m_folders.value(folder);
    }
    std::optional<LocalFileStat> stat(const QString &path) const override
    {
        if (m_unreadable.contains(path))
            return std::nullopt;
        if (m_folders.contains(path))
            return LocalFileStat{0, 0, true};
        const auto it = m_files.find(path);
        if (it == m_files.end())
            return std::nullopt;
        return *it;
    }

    void addFolder(const QString &path)
    {
        if (!m_folders.contains(path))
            m_folders.insert(path, {});
        addToParent(path);
    }
    // Creates or updates a file (and its folder).
    void setFile(const QString &path, qint64 size, double modificationTime)
    {
        addFolder(path.section(QLatin1Char('/'), 0, -2));
        m_files.insert(path, LocalFileStat{modificationTime, size, false});
        addToParent(path);
    }
    void removeFile(const QString &path)
    {
        m_files.remove(path);
        const QString folder = path.section(QLatin1Char('/'), 0, -2);
        m_folders[folder].removeAll(path.section(QLatin1Char('/'), -1));
    }
    void setUnreadable(const QString &path, bool unreadable = true)
    {
        if (unreadable)
            m_unreadable.insert(path);
        else
            m_unreadable.remove(path);
    }

private:
    void addToParent(const QString &path)
    {
        const QString parent = path.section(QLatin1Char('/'), 0, -2);
        const QString name = path.section(QLatin1Char('/'), -1);
        if (parent.isEmpty() || name.isEmpty())
            return;
        if (!m_folders.contains(parent))
            addFolder(parent);
        if (!m_folders[parent].contains(name))
            m_folders[parent].append(name);
    }

    QString m_home;
    QMap<QString, LocalFileStat> m_files;
    QMap<QString, QStringList> m_folders;
    QSet<QString> m_unreadable;
};
