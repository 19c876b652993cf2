#pragma once

#include "NotchPanel.h"

#include <QPointer>
#include <QUrl>

class QQmlEngine;

// Makes the panel window with the overlay's root view as its content.
class QuickNotchWindowBackend : public NotchWindowBackend {
public:
    static const QUrl rootViewUrl;

    QuickNotchWindowBackend();
    ~QuickNotchWindowBackend() override;

    // The root view is given the overlay controller as its `controller` property.
    void setController(QObject *controller);
    // ... and the view model that computes what it shows, as its `model` property.
    void setViewModel(QObject *viewModel);

    std::unique_ptr<NotchPanel> createPanel(const QSizeF &size) override;
    bool isMouseButtonPressed() const override;
    bool hasModalWindow() const override;
    bool hasVisibleColorPanel() const override;

private:
    QQmlEngine *m_engine = nullptr;
    QPointer<QObject> m_controller;
    QPointer<QObject> m_viewModel;
};
