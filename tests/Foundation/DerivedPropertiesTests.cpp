#include "DerivedProperties.h"

#include <QObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A model with a text and a pair of numbers that only change together, read from plain fields.
class Model : public QObject {
    Q_OBJECT
public:
    Model()
    {
        derived.add(this, &Model::text, &Model::textChanged);
        derived.add(this, &Model::low, &Model::limitsChanged);
        derived.add(this, &Model::high, &Model::limitsChanged);
        derived.update();
    }
    QString text() const { return source.text; }
    int low() const { return source.low; }
    int high() const { return source.high; }

    struct {
        QString text = QStringLiteral("a");
        int low = 1;
        int high = 2;
    } source;
    DerivedProperties derived;

Q_SIGNALS:
    void textChanged();
    void limitsChanged();
};

} // namespace

TEST(DerivedProperties, announcesEachChangedPropertyOnceOnItsOwnSignal)
{
    Model model;
    QSignalSpy text(&model, &Model::textChanged);
    QSignalSpy limits(&model, &Model::limitsChanged);
    const struct {
        const char *tag;
        std::function<void()> change;
        int texts;
        int limits;
    } rows[] = {
        {"nothing changed", [] {}, 0, 0},
        {"the text", [&] { model.source.text = QStringLiteral("b"); }, 1, 0},
        {"one limit", [&] { model.source.high = 5; }, 0, 1},
        {"both limits: one signal", [&] { model.source.low = 0; model.source.high = 9; }, 0, 1},
        {"everything", [&] { model.source = {QStringLiteral("c"), 3, 4}; }, 1, 1},
        {"a text that reads like the old number is a change", [&] { model.source.text = QStringLiteral("4"); }, 1, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        text.clear();
        limits.clear();
        row.change();
        model.derived.update();
        EXPECT_EQ(text.count(), row.texts);
        EXPECT_EQ(limits.count(), row.limits);
    }
}

#include "DerivedPropertiesTests.moc"
