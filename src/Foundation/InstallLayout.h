#pragma once

#include <QString>
#include <QStringList>

// Where the program's own files are. An installed copy keeps them in the standard folders of its
// prefix (../share/brimlet and ../libexec/brimlet from its bin folder); a copy run from inside the
// build folder finds them there. The source tree is never searched: an installed copy must not
// depend on the checkout it was built from.
class InstallLayout {
public:
    // `buildDirectory` is the folder the program was built in; empty means none.
    explicit InstallLayout(QString programDirectory, QString buildDirectory = compiledBuildDirectory());

    // The running program's folder (QCoreApplication's, else /proc/self/exe's).
    static InstallLayout forRunningProgram();
    static QString compiledBuildDirectory();

    QString programDirectory() const { return m_programDirectory; }
    // <prefix>/share/brimlet and <prefix>/libexec/brimlet as seen from the program's folder.
    QString dataDirectory() const;
    QString toolDirectory() const;
    // True when the program lies inside the folder it was built in.
    bool runsFromBuildFolder() const;

    // Folders holding the face model, best first: the installed one, then the build folder's
    // when run from it.
    QStringList modelFolders() const;
    // The application's own copy of the fan tool: the installed one when present, else the one
    // built beside the program when run from the build folder, else the installed path.
    QString fanToolPath() const;
    // The list of files that `cmake --install` wrote for this copy.
    QString installManifestPath() const;

    static inline const QString fanToolName = QStringLiteral("ventkeeper");
    static inline const QString manifestName = QStringLiteral("install-manifest.txt");

private:
    QString m_programDirectory;
    QString m_buildDirectory;
};
