/*
 * Runs one writer and four readers of the same message type and compares what each reader
 * collected. write_taps numbers its taps without gaps, three a frame, so a lost, repeated or
 * reordered message shows up in the lists kept in Seen. The ordering set in Fixture decides
 * whether a reader gets a frame's taps at once or a frame later. Tests change the switches in Seen
 * between updates to skip or limit a reader.
 */
#include "engine_helpers.h"

#include <gtest/gtest.h>

namespace engine_test {
namespace {

using namespace engine;

struct Tap {
    int n;
};
struct Seen {
    std::vector<int> a, b, late, partial;
    bool late_on = true;
    std::size_t partial_budget = 2;
};

void write_taps(MessageWriter<Tap> w, Local<int> next) {
    // next outlives the run, so frame k, counted from 0, writes 3k to 3k + 2.
    for (int i = 0; i < 3; ++i) w.write(Tap{(*next)++});
}
void reader_a(MessageReader<Tap> r, ResMut<Seen> s) {
    for (const Tap& t : r.read()) s->a.push_back(t.n);
}
void reader_b(MessageReader<Tap> r, ResMut<Seen> s) {
    while (const Tap* t = r.next()) s->b.push_back(t->n);
}
void reader_late(MessageReader<Tap> r, ResMut<Seen> s) {
    for (const Tap& t : r.read()) s->late.push_back(t.n);
}
// Reads at most its budget per run and keeps the rest.
void reader_partial(MessageReader<Tap> r, ResMut<Seen> s) {
    std::size_t k = 0;
    for (const Tap& t : r.read()) {
        s->partial.push_back(t.n);
        // The tap is stored before the break and counts as read: a budget of 2 on taps 0 to 2
        // takes 0 and 1 and leaves 2 for the next run.
        if (++k == s->partial_budget) break;
    }
}

struct Fixture {
    App app;
    Fixture() {
        app.add_message<Tap>();
        app.init_resource<Seen>();
        // reader_a runs before the writer: it sees each frame's taps a frame late.
        app.add_systems(Update, ENGINE_SYSTEM(reader_a));
        app.add_systems(Update, ENGINE_SYSTEM(write_taps).after(ENGINE_SYSTEM(reader_a)));
        app.add_systems(Update, ENGINE_SYSTEM(reader_b).after(ENGINE_SYSTEM(write_taps)));
        // A false condition skips the run, so this reader's position stays put while messages age.
        app.add_systems(Update, ENGINE_SYSTEM(reader_late).after(ENGINE_SYSTEM(write_taps))
                                    .run_if([](Res<Seen> s) { return s->late_on; }));
        app.add_systems(Update, ENGINE_SYSTEM(reader_partial).after(ENGINE_SYSTEM(write_taps)));
    }
    Seen& seen() { return app.world().resource_mut<Seen>().get(); }
};

TEST(Messages, EveryReaderSeesEveryMessageOnceInWriteOrder) {
    Fixture f;
    for (int i = 0; i < 3; ++i) f.app.update();
    EXPECT_EQ(f.seen().a, (std::vector<int>{0, 1, 2, 3, 4, 5}));  // the last frame's taps come next frame
    EXPECT_EQ(f.seen().b, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    f.app.update();
    EXPECT_EQ(f.seen().a, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Messages, ASkippedReaderGetsTheLastTwoFramesAndNeverOlder) {
    Fixture f;
    f.app.update();  // taps 0-2, read
    f.seen().late_on = false;
    f.app.update();  // taps 3-5
    f.seen().late_on = true;
    f.app.update();  // taps 6-8: 3-5 are still kept
    EXPECT_EQ(f.seen().late, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    f.seen().late_on = false;
    f.app.update();  // 9-11
    f.app.update();  // 12-14; 9-11 now in the older buffer
    f.app.update();  // 15-17; 9-11 gone
    f.seen().late_on = true;
    f.app.update();  // 18-20
    // By now 12-14 have aged out too, so the reader goes from 8 straight to 15.
    EXPECT_EQ(f.seen().late, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 17, 18, 19, 20}));
}

TEST(Messages, APartialReaderResumesWhereItStopped) {
    Fixture f;
    f.app.update();
    EXPECT_EQ(f.seen().partial, (std::vector<int>{0, 1}));
    f.seen().partial_budget = 4;
    f.app.update();
    // Tap 2 is left over and 3-5 are new, which makes exactly the budget of 4.
    EXPECT_EQ(f.seen().partial, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    f.seen().partial_budget = 100;
    f.app.update();
    EXPECT_EQ(f.seen().partial, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Messages, UnreadMessagesVanishAfterTwoFrames) {
    Messages<Tap> m;
    std::uint64_t cursor = 0;
    m.write(Tap{1});
    m.turn();
    m.write(Tap{2});
    m.turn();
    // The cursor still stands at 0, before tap 1, which the second turn dropped; the reader must
    // skip the gap and offer only tap 2.
    MessageReader<Tap> r(&m, &cursor);
    ASSERT_EQ(r.unread(), 1u);
    EXPECT_EQ(r.next()->n, 2);
    EXPECT_EQ(r.next(), nullptr);
    m.turn();
    EXPECT_EQ(m.size(), 0u);
}

}  // namespace
}  // namespace engine_test
