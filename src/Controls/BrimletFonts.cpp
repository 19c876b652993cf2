#include "BrimletFonts.h"

#include "ControlsLog.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace {

struct FontSource {
    QString family;
    QString folder;
    QStringList files;
};

const QList<FontSource> &fontSources()
{
    static const QList<FontSource> sources = {
        {QStringLiteral("Inter"), QStringLiteral("/usr/share/fonts/opentype/inter"),
         {QStringLiteral("Inter-Regular.otf"), QStringLiteral("Inter-Medium.otf"),
          QStringLiteral("Inter-SemiBold.otf"), QStringLiteral("Inter-Bold.otf")}},
        {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("/usr/share/fonts/truetype/dejavu"),
         {QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("DejaVuSansMono-Bold.ttf")}},
        {QStringLiteral("Material Icons"), QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont"),
         {QStringLiteral("MaterialIcons-Regular.ttf")}},
    };
    return sources;
}

} // namespace

namespace BrimletFonts {

QString interfaceFamily() { return QStringLiteral("Inter"); }
QString monospacedFamily() { return QStringLiteral("DejaVu Sans Mono"); }
QString symbolFamily() { return QStringLiteral("Material Icons"); }

void ensureLoaded()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    for (const FontSource &source : fontSources()) {
        if (QFontDatabase::hasFamily(source.family))
            continue;
        for (const QString &file : source.files) {
            const QString path = QDir(source.folder).filePath(file);
            if (QFontDatabase::addApplicationFont(path) < 0)
                qCWarning(lcControls) << "Font file could not be loaded:" << path;
        }
    }
}

void useInterfaceFontByDefault()
{
    ensureLoaded();
    QFont font = QGuiApplication::font();
    font.setFamilies({interfaceFamily()});
    QGuiApplication::setFont(font);
}

} // namespace BrimletFonts
