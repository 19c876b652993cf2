#pragma once

#include <QString>

class UrlOpener;

// The rights a flow asks for. Linux has no settings pane for them, so asking again opens a short
// page of ours that says what to change.
enum class PermissionPane { accessibility, camera };

class PermissionHelp {
public:
    // Pages are written into folder (created when missing) before they are opened.
    PermissionHelp(UrlOpener &opener, const QString &folder);
    // $XDG_CACHE_HOME/Brimlet/help.
    static QString defaultFolder();

    // The page's file name and the bundled resource it comes from: a fixed table.
    static QString fileName(PermissionPane pane);
    static QString resourcePath(PermissionPane pane);

    // False when the page could not be written or the desktop could not open it. sessionNote (plain
    // text) says what holds in the running session, where the page has room for it.
    bool open(PermissionPane pane, const QString &sessionNote = {});

private:
    UrlOpener &m_opener;
    QString m_folder;
};
