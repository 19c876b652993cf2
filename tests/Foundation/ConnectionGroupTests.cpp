#include "ConnectionGroup.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
class Source : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void first();
    void second();
    void other();
};

class Counter : public QObject
{
    Q_OBJECT
public:
    int hits = 0;
    int otherHits = 0;
    void hit() { ++hits; }
};
} // namespace

TEST(ConnectionGroup, droppingTheGroupLeavesOtherConnectionsOfTheSamePairAlone)
{
    Source oldSource;
    Source newSource;
    Counter counter;
    ConnectionGroup group;
    QObject::connect(&oldSource, &Source::other, &counter, [&counter] { ++counter.otherHits; });

    group.connectEach(&oldSource, {&Source::first, &Source::second}, &counter, &Counter::hit);
    EXPECT_EQ(group.size(), 2);
    Q_EMIT oldSource.first();
    Q_EMIT oldSource.second();
    EXPECT_EQ(counter.hits, 2);

    group.disconnectAll();
    group.connectEach(&newSource, {&Source::first}, &counter, &Counter::hit);
    Q_EMIT oldSource.first();
    Q_EMIT oldSource.second();
    EXPECT_EQ(counter.hits, 2) << "the old source still reaches the receiver";
    Q_EMIT newSource.first();
    EXPECT_EQ(counter.hits, 3);
    Q_EMIT oldSource.other();
    EXPECT_EQ(counter.otherHits, 1) << "a connection made outside the group was dropped";
}

TEST(ConnectionGroup, aNullSenderConnectsNothingAndTheGroupLetsGoWhenDestroyed)
{
    Source source;
    Counter counter;
    {
        ConnectionGroup group;
        group.connectEach<Source>(nullptr, {&Source::first}, &counter, &Counter::hit);
        EXPECT_EQ(group.size(), 0);
        group.connectEach(&source, {&Source::first}, &counter, &Counter::hit);
    }
    Q_EMIT source.first();
    EXPECT_EQ(counter.hits, 0);
}

TEST(ConnectionGroup, aSenderDestroyedFirstLeavesTheGroupSafeToDrop)
{
    auto source = std::make_unique<Source>();
    Counter counter;
    ConnectionGroup group;
    group.connectEach(source.get(), {&Source::first, &Source::second}, &counter, &Counter::hit);
    source.reset();
    group.disconnectAll();
    EXPECT_EQ(group.size(), 0);
    Source fresh;
    group.connectEach(&fresh, {&Source::first}, &counter, &Counter::hit);
    Q_EMIT fresh.first();
    EXPECT_EQ(counter.hits, 1);
}

#include "ConnectionGroupTests.moc"
