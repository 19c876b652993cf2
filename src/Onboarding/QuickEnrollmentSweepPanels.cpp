#include "QuickEnrollmentSweepPanels.h"

#include "EnrollmentSweepOverlayModel.h"
#include "OnboardingController.h"
#include "OnboardingLog.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

class QuickSweepPanel : public EnrollmentSweepPanel {
public:
    QuickSweepPanel(QQuickWindow *window, QQuickItem *content)
        : m_window(window)
        , m_content(content)
    {
    }
    ~QuickSweepPanel() override
    {
        delete m_content;
        delete m_window;
    }
    QRectF frame() const override { return m_window->geometry(); }
    void hidePanel() override { m_window->hide(); }

private:
    QQuickWindow *m_window;
    QQuickItem *m_content;
};

} // namespace

QuickEnrollmentSweepPanels::QuickEnrollmentSweepPanels() = default;
QuickEnrollmentSweepPanels::~QuickEnrollmentSweepPanels() = default;

std::unique_ptr<EnrollmentSweepPanel> QuickEnrollmentSweepPanels::showOnce(const QRectF &screenFrame,
                                                                           EnrollmentSweepDirection direction)
{
    return show(screenFrame, "EnrollmentDirectionSweep.qml",
                {{QStringLiteral("direction"), EnrollmentSweepDirections::valueOf(direction)}});
}

std::unique_ptr<EnrollmentSweepPanel> QuickEnrollmentSweepPanels::showLive(const QRectF &screenFrame,
                                                                           EnrollmentSweepOverlayModel &overlay)
{
    return show(screenFrame, "EnrollmentSweepOverlay.qml",
                {{QStringLiteral("overlay"), QVariant::fromValue<QObject *>(&overlay)}});
}

std::unique_ptr<EnrollmentSweepPanel> QuickEnrollmentSweepPanels::show(const QRectF &screenFrame, const char *view,
                                                                       const QVariantMap &properties)
{
    if (!m_engine) {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    QQmlComponent component(m_engine.get(),
                            QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Onboarding/") + QLatin1String(view)));
    QObject *made = component.createWithInitialProperties(properties);
    auto *content = qobject_cast<QQuickItem *>(made);
    if (!content) {
        qCWarning(lcOnboarding) << "The sweep view could not be made:" << component.errorString();
        delete made;
        return nullptr;
    }
    auto *window = new QQuickWindow;
    window->setColor(Qt::transparent);
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
                     | Qt::NoDropShadowWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    window->setGeometry(screenFrame.toRect());
    content->setParentItem(window->contentItem());
    content->setSize(screenFrame.size());
    window->show();
    return std::make_unique<QuickSweepPanel>(window, content);
}
