#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The sample conditions of the weather rim preview: which one is shown, day or night, and whether
// the floating-island outline is drawn. Lives only as long as the page; never touches live weather.
class WeatherRimPreviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int selection READ selection WRITE setSelection NOTIFY previewChanged)
    Q_PROPERTY(bool isDay READ isDay WRITE setIsDay NOTIFY previewChanged)
    Q_PROPERTY(bool floating READ floating WRITE setFloating NOTIFY previewChanged)
    Q_PROPERTY(QStringList sceneTitles READ sceneTitles CONSTANT)
    Q_PROPERTY(QString scene READ scene NOTIFY previewChanged)
    Q_PROPERTY(QString panelStyle READ panelStyle NOTIFY previewChanged)
    Q_PROPERTY(double verticalOffset READ verticalOffset NOTIFY previewChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY previewChanged)

public:
    using QObject::QObject;

    int selection() const { return m_selection; }
    void setSelection(int selection);
    bool isDay() const { return m_isDay; }
    void setIsDay(bool isDay);
    bool floating() const { return m_floating; }
    void setFloating(bool floating);

    static QStringList sceneTitles();
    QString scene() const;
    QString panelStyle() const;
    double verticalOffset() const { return m_floating ? 20 : 0; }
    QString accessibleName() const;

    // The mock outline's width for the stage width the card offers.
    Q_INVOKABLE static double outlineWidth(double stageWidth);

Q_SIGNALS:
    void previewChanged();

private:
    int m_selection = 6;
    bool m_isDay = true;
    bool m_floating = false;
};
