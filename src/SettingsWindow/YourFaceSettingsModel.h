#pragma once

#include "ConnectionGroup.h"
#include "FaceIdentity.h"
#include "KeyedListModel.h"
#include "SettingsEnvironment.h"

#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What one identity's card shows of its capture quality.
struct CaptureQualitySummary {
    int sampleCount = 0;
    int poorCount = 0;   // rated below 0.4
    int ratedCount = 0;  // with a quality at all
    int percentage = 0;  // of all samples that are not poor, rounded
    QString caption;

    static CaptureQualitySummary of(const QList<FaceSample> &samples);
    // "unrated", "poor", "fair" or "good", by the quality in single precision.
    static QString tickKind(std::optional<float> quality);
    // The tick strip: about 28 ticks of 3.5 points fit at full width; more narrow every tick.
    static double stripWidth(int sampleCount);
    static double tickWidth(int sampleCount);
    static constexpr double tickSpacing = 5.5;
};

// The identity cards of the Face page, in stored order, keyed by identity: a change of one identity
// (its switch) updates its card in place.
class IdentityCardListModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Face page's model")
public:
    explicit IdentityCardListModel(QObject *parent = nullptr);

    void setCards(const QList<FaceIdentity> &identities, const QString &currentModelIdentifier);
};

// The Face page: the enrolled identities behind the secure session, in one of four states, with
// their switches, deletion, recapture, enrolment of another face and the reset of stored data
// that can't be opened any more.
class YourFaceSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SettingsEnvironment *environment READ environment WRITE setEnvironment NOTIFY environmentChanged)
    // "locked", "unreadable", "notEnrolled" (also while locked, when no profile is stored) or
    // "enrolled".
    Q_PROPERTY(QString stateKind READ stateKind NOTIFY stateChanged)
    Q_PROPERTY(QString unreadableDetail READ unreadableDetail NOTIFY stateChanged)
    Q_PROPERTY(bool showsNoActiveWarning READ showsNoActiveWarning NOTIFY stateChanged)
    Q_PROPERTY(IdentityCardListModel *cards READ cards CONSTANT)

    Q_PROPERTY(bool isUnlocking READ isUnlocking NOTIFY sessionStateChanged)
    Q_PROPERTY(QString unlockButtonTitle READ unlockButtonTitle NOTIFY sessionStateChanged)
    Q_PROPERTY(QString sessionError READ sessionError NOTIFY sessionStateChanged)
    // The reset is offered in the unreadable state and, when locked, only after a failure of the
    // stored key or data: never after a cancelled or refused prompt.
    Q_PROPERTY(bool offersReset READ offersReset NOTIFY sessionStateChanged)
    Q_PROPERTY(bool isResetConfirmationShown READ isResetConfirmationShown NOTIFY sessionStateChanged)

    Q_PROPERTY(QString writeError READ writeError NOTIFY writeErrorChanged)
    Q_PROPERTY(bool canStartFlow READ canStartFlow NOTIFY canStartFlowChanged)
    Q_PROPERTY(bool isDeletionPending READ isDeletionPending NOTIFY pendingDeletionChanged)
    Q_PROPERTY(QString deletionMessage READ deletionMessage NOTIFY pendingDeletionChanged)

public:
    explicit YourFaceSettingsModel(QObject *parent = nullptr);

    SettingsEnvironment *environment() const { return m_environment; }
    // Reloads the store at once: the page has come on screen.
    void setEnvironment(SettingsEnvironment *environment);

    QString stateKind() const;
    QString unreadableDetail() const;
    bool showsNoActiveWarning() const;
    IdentityCardListModel *cards() { return &m_cards; }

    bool isUnlocking() const { return m_isUnlocking; }
    QString unlockButtonTitle() const;
    QString sessionError() const { return m_sessionError; }
    bool offersReset() const;
    bool isResetConfirmationShown() const { return m_isResetConfirmationShown; }

    QString writeError() const { return m_writeError; }
    bool canStartFlow() const;
    bool isDeletionPending() const { return m_pendingDeletion.has_value(); }
    QString deletionMessage() const;

    Q_INVOKABLE void unlock();
    Q_INVOKABLE void setEnabled(const QString &identityId, bool enabled);
    Q_INVOKABLE void requestDeletion(const QString &identityId);
    Q_INVOKABLE void confirmDeletion();
    Q_INVOKABLE void cancelDeletion();
    Q_INVOKABLE void setUpFaceUnlock();
    Q_INVOKABLE void addIdentity();
    Q_INVOKABLE void recapture(const QString &identityId);
    // The reset asks first; only confirmReset() while it is offered deletes anything.
    Q_INVOKABLE void requestReset();
    Q_INVOKABLE void cancelReset();
    Q_INVOKABLE void confirmReset();

    static QString unlockReason() { return QStringLiteral("Authenticate to view your enrolled face"); }

Q_SIGNALS:
    void environmentChanged();
    void stateChanged();
    void sessionStateChanged();
    void writeErrorChanged();
    void canStartFlowChanged();
    void pendingDeletionChanged();

private:
    FaceEnrollmentStore *store() const;
    std::optional<FaceIdentity> identity(const QString &identityId) const;
    void storeDidChange();
    void setWriteError(const QString &error);

    QPointer<SettingsEnvironment> m_environment;
    ConnectionGroup m_environmentConnections;
    IdentityCardListModel m_cards;
    bool m_isUnlocking = false;
    QString m_sessionError;
    bool m_sessionErrorNeedsReset = false;
    bool m_isResetConfirmationShown = false;
    QString m_writeError;
    std::optional<FaceIdentity> m_pendingDeletion;
};
