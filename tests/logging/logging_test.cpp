/*
 * Checks logging by holding a Capture and reading back what it collected, as records or as
 * formatted lines. With nested captures the inner one receives the records, and the current level
 * decides whether a message is kept at all. The level is not tied to a Capture, so a test that
 * changes it sets it back.
 */
#include "logging/logging.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Logging, CaptureKeepsLevelTargetMessageAndFields) {
    logging::Capture cap;
    logging::warn("server::link", "command over the rate limit", {{"client", 3}, {"strikes", 2}});
    logging::error("engine", "boom");
    auto recs = cap.records();
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].level, logging::Level::warn);
    EXPECT_EQ(recs[0].target, "server::link");
    EXPECT_EQ(recs[0].field("strikes"), "2");
    EXPECT_EQ(recs[0].field("absent"), "");
    EXPECT_EQ(cap.lines(), (std::vector<std::string>{
                               "warn server::link: command over the rate limit client=3 strikes=2",
                               "error engine: boom"}));
    EXPECT_EQ(cap.at(logging::Level::error).size(), 1u);
    // Level and target must both match: there is a warning, but its target is server::link.
    EXPECT_EQ(cap.at(logging::Level::warn, "engine").size(), 0u);
}

TEST(Logging, LevelFilterAndNestedCaptures) {
    logging::Capture outer;
    logging::debug("t", "dropped at the default level");
    {
        logging::Capture inner;
        logging::info("t", "to the inner one");
        EXPECT_EQ(inner.records().size(), 1u);
    }
    logging::set_level(logging::Level::debug);
    logging::debug("t", "kept now");
    logging::set_level(logging::Level::info);
    // The early debug message is not recovered by lowering the level later, and the inner
    // capture's line did not reach this one.
    EXPECT_EQ(outer.lines(), std::vector<std::string>{"debug t: kept now"});
}

TEST(Logging, RecordsFromManyThreadsAreAllKept) {
    logging::Capture cap;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) logging::info("t", "line", {{"thread", t}});
        });
    }
    for (auto& th : threads) th.join();
    // Four threads of 100 lines; the joins above ensure that all have finished before the count.
    EXPECT_EQ(cap.records().size(), 400u);
}

}  // namespace
