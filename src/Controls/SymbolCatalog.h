#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Maps the platform symbol names the program draws to glyphs of the Material Icons font, from
// one table ("name<TAB>material name<TAB>hex code point" per line, '#' starts a comment).
// An unknown name draws a neutral question-mark glyph and is logged once.
class SymbolCatalog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    explicit SymbolCatalog(const QString &table, QObject *parent = nullptr);

    static SymbolCatalog *shared();  // the table among the application's resources
    static SymbolCatalog *create(QQmlEngine *, QJSEngine *);
    static QString bundledTable();

    QString fontFamily() const;
    bool contains(const QString &name) const { return m_codePoints.contains(name); }
    QStringList names() const { return m_codePoints.keys(); }
    char32_t codePoint(const QString &name) const;
    QStringList malformedLines() const { return m_malformedLines; }

    Q_INVOKABLE QString glyph(const QString &name);
    // Material glyphs leave a margin inside their em square; platform symbols of a point size
    // fill about that many pixels, so the icon font is set this much larger.
    Q_INVOKABLE int pixelSizeFor(qreal points) const;

    static constexpr char32_t fallbackCodePoint = 0xe8fd;  // help_outline

private:
    QHash<QString, char32_t> m_codePoints;
    QSet<QString> m_reportedUnknown;
    QStringList m_malformedLines;
};
