/*
 * Tests the JSON texts between a client and the lobby in both directions. Requests are compared
 * with exact texts and read back; updates are read from texts and compared with a value or with a
 * full error message that ends in a line and column. Seats have tests of their own, since they
 * come as an object or as an array. The last test feeds random and damaged texts to both readers
 * and checks that they give a value or a positioned error without large allocations.
 */
#include "protocol/lobby/messages.h"

#include <gtest/gtest.h>

#include <random>

#include "core/alloc_probe.h"
#include "data/json/json_texts.h"
#include "data/json/read.h"
#include "protocol/game_json.h"

namespace protocol::lobby {
namespace {

using R = ClientRequest;
using U = ClientUpdate;
using game::SeatInfo;

// Fixes the written form to the byte, including key order, and then reads the expected text rather
// than the written one. A writer and reader that share a mistake therefore cannot agree their way
// past the test.
TEST(LobbyRequest, ExactTextsAndReadBack) {
    struct Case {
        ClientRequest request;
        std::string_view text;
    };
    // The two optional fields are written differently when absent: player becomes null, while
    // bots_after_s is left out. Floats use the shortest digits that identify the f32, so 0.1f is
    // 0.1 and not the longer digits of its double value, and a whole number keeps its ".0".
    // Quotes, backslashes and control characters are escaped, but other characters stay as plain
    // UTF-8.
    const Case cases[] = {
        {{R::Hello{"Ada", std::nullopt, 13, 42}}, R"({"type":"hello","name":"Ada","player":null,"protocol":13,"data":42})"},
        {{R::Hello{"Ada", "0123456789abcdef0123456789abcdef", 13, 1}},
         R"({"type":"hello","name":"Ada","player":"0123456789abcdef0123456789abcdef","protocol":13,"data":1})"},
        // Above 2^53 a double would lose the last digits.
        {{R::Hello{"B", std::nullopt, 13, 18446744073709551615ull}},
         R"({"type":"hello","name":"B","player":null,"protocol":13,"data":18446744073709551615})"},
        {{R::Hello{"B", std::nullopt, 13, 9007199254740993ull}},
         R"({"type":"hello","name":"B","player":null,"protocol":13,"data":9007199254740993})"},
        {{R::Hello{"q\"\\\n\x01", std::nullopt, 13, 0}},
         R"({"type":"hello","name":"q\"\\\n\u0001","player":null,"protocol":13,"data":0})"},
        {{R::Queue{}}, R"({"type":"queue"})"},
        {{R::Queue{30.0f}}, R"({"type":"queue","bots_after_s":30.0})"},
        {{R::Queue{0.1f}}, R"({"type":"queue","bots_after_s":0.1})"},
        {{R::Leave{}}, R"({"type":"leave"})"},
        {{R::Accept{}}, R"({"type":"accept"})"},
        {{R::Decline{}}, R"({"type":"decline"})"},
        {{R::Pick{"Ærøskøbing 勇者"}}, "{\"type\":\"pick\",\"hero\":\"Ærøskøbing 勇者\"}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(write_request(c.request), c.text);
        auto back = read_request(c.text);
        ASSERT_TRUE(back) << c.text << ": " << back.error().message();
        EXPECT_EQ(*back, c.request) << c.text;
    }
}

TEST(LobbyRequest, WritingNeverFails) {
    // A non-finite fill time has no JSON number; invalid UTF-8 becomes U+FFFD
    // so that the lobby can still read the text.
    EXPECT_EQ(write_request({R::Queue{std::numeric_limits<float>::infinity()}}), R"({"type":"queue","bots_after_s":null})");
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one. The bad byte alone is replaced; the letters on both sides remain.
    EXPECT_EQ(write_request({R::Pick{"a\xff" "b"}}), "{\"type\":\"pick\",\"hero\":\"a\xEF\xBF\xBD" "b\"}");
    // Null reads as no fill time, so an infinite value does not survive the trip: it comes back as
    // a queue request without one.
    auto back = read_request(R"({"type":"queue","bots_after_s":null})");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (ClientRequest{R::Queue{}}));
}

SeatInfo seat(std::uint8_t s, std::string name, std::optional<std::string> hero, bool bot) {
    return SeatInfo{s, std::move(name), std::move(hero), bot};
}

TEST(LobbyUpdate, TextsAndResults) {
    struct Case {
        std::string_view text;
        std::optional<ClientUpdate> want;  // none: an error
        // Looked at only when want is empty, so rows that succeed leave it out.
        std::string_view error = {};
    };
    // Shared by the object and array rows of hero_select, which must give the same lineup. The
    // bot's hero is a missing key in the first and null in the second, and both mean none.
    const std::vector<SeatInfo> two = {seat(0, "Ada", "Ilsa", false), seat(1, "Bot 2", std::nullopt, true)};
    // Keys may come in any order, unknown keys are skipped with their nested values, and a whole
    // number is accepted for a float. An integer field is stricter: 256 for a u8 has the right
    // type but an invalid value, while 1e0 is refused as floating point although it is whole.
    // Positions count from 1. A missing field is reported at the closing brace, so
    // {"type":"ended"} gives column 16; a duplicate at its second key; a wrong value where it
    // starts; a cut text one past its last character.
    const Case cases[] = {
        {R"({"type":"welcome","heroes":["Ilsa","Orm"],"player":"ab"})", U{U::Welcome{{"Ilsa", "Orm"}, "ab"}}},
        {R"({"player":"ab","heroes":[],"type":"welcome"})", U{U::Welcome{{}, "ab"}}},
        {R"({"type":"refused","reason":"server full"})", U{U::Refused{"server full"}}},
        {R"({"type":"queued"})", U{U::Queued{}}},
        {R"({"type":"queued","since":3,"x":{"y":[1,2]}})", U{U::Queued{}}},
        {R"({"type":"left"})", U{U::Left{}}},
        {R"({"type":"found","seconds":30,"humans":2})", U{U::Found{30.0f, 2}}},
        {R"({"type":"found","seconds":12.5,"humans":4,"extra":"x"})", U{U::Found{12.5f, 4}}},
        {R"({"type":"accepted","accepted":1,"humans":2})", U{U::Accepted{1, 2}}},
        {R"({"type":"requeued"})", U{U::Requeued{}}},
        {R"({"type":"dropped"})", U{U::Dropped{}}},
        {R"({"type":"hero_select","seconds":20.0,"seat":0,"lineup":[{"seat":0,"name":"Ada","hero":"Ilsa","bot":false},{"seat":1,"name":"Bot 2","bot":true}]})",
         U{U::HeroSelect{20.0f, 0, two}}},
        {R"({"type":"hero_select","seconds":20,"seat":0,"lineup":[[0,"Ada","Ilsa",false],[1,"Bot 2",null,true]]})",
         U{U::HeroSelect{20.0f, 0, two}}},
        {R"({"type":"picked","seat":3,"hero":"Orm"})", U{U::Picked{3, "Orm"}}},
        {R"({"type":"waiting_for_server"})", U{U::WaitingForServer{}}},
        {R"({"type":"connect","match_id":18446744073709551615,"seat":1,"server":"127.0.0.1:4000","token":"AAAA","lineup":[]})",
         U{U::Connect{18446744073709551615ull, 1, "127.0.0.1:4000", "AAAA", {}}}},
        {R"({"type":"ended","match_id":7,"winner":2})", U{U::Ended{7, 2}}},
        {R"({"type":"ended","match_id":7})", U{U::Ended{7, std::nullopt}}},
        {R"({"type":"ended","match_id":7,"winner":null})", U{U::Ended{7, std::nullopt}}},
        // White space around the object is fine.
        {" \t\r\n{\"type\":\"left\"} \n\r\t ", U{U::Left{}}},
        {"{\n  \"type\": \"left\"\n}\n", U{U::Left{}}},
        // An unknown key given twice is ignored like any unknown key.
        {R"({"type":"left","x":1,"x":2})", U{U::Left{}}},

        {R"({"type":"ended"})", std::nullopt, "missing field `match_id` at line 1 column 16"},
        {R"({"type":"ended","winner":1})", std::nullopt, "missing field `match_id` at line 1 column 27"},
        {R"({})", std::nullopt, "missing field `type` at line 1 column 2"},
        {R"({"kind":"left"})", std::nullopt, "missing field `type` at line 1 column 15"},
        {R"({"type":"Left"})", std::nullopt,
         "unknown variant `Left`, expected one of `welcome`, `refused`, `queued`, `left`, `found`, `accepted`, "
         "`requeued`, `dropped`, `hero_select`, `picked`, `waiting_for_server`, `connect`, `ended` at line 1 column 9"},
        {R"({"type":"LEFT"})", std::nullopt,
         "unknown variant `LEFT`, expected one of `welcome`, `refused`, `queued`, `left`, `found`, `accepted`, "
         "`requeued`, `dropped`, `hero_select`, `picked`, `waiting_for_server`, `connect`, `ended` at line 1 column 9"},
        {R"({"type":3})", std::nullopt, "invalid type: integer `3`, expected a message kind at line 1 column 9"},
        {R"(["left"])", std::nullopt, "invalid type: array, expected an object tagged by \"type\" at line 1 column 1"},
        {R"({"type":"left","type":"left"})", std::nullopt, "duplicate field `type` at line 1 column 16"},
        {R"({"type":"picked","seat":1,"seat":2,"hero":"x"})", std::nullopt, "duplicate field `seat` at line 1 column 27"},
        {R"({"type":"picked","seat":256,"hero":"x"})", std::nullopt,
         "invalid value: integer `256`, expected u8 at line 1 column 25"},
        {R"({"type":"picked","seat":-1,"hero":"x"})", std::nullopt,
         "invalid value: integer `-1`, expected u8 at line 1 column 25"},
        {R"({"type":"picked","seat":1.5,"hero":"x"})", std::nullopt,
         "invalid type: floating point `1.5`, expected u8 at line 1 column 25"},
        {R"({"type":"picked","seat":1e0,"hero":"x"})", std::nullopt,
         "invalid type: floating point `1e0`, expected u8 at line 1 column 25"},
        {R"({"type":"picked","seat":"1","hero":"x"})", std::nullopt,
         "invalid type: string \"1\", expected u8 at line 1 column 25"},
        {R"({"type":"ended","match_id":18446744073709551616})", std::nullopt,
         "invalid value: integer `18446744073709551616`, expected u64 at line 1 column 28"},
        {R"({"type":"accepted","accepted":4294967296,"humans":2})", std::nullopt,
         "invalid value: integer `4294967296`, expected u32 at line 1 column 31"},
        {R"({"type":"found","seconds":"30","humans":2})", std::nullopt,
         "invalid type: string \"30\", expected f32 at line 1 column 27"},
        {R"({"type":"welcome","heroes":["a",1],"player":"p"})", std::nullopt,
         "invalid type: integer `1`, expected a string at line 1 column 33"},
        {R"({"type":"welcome","heroes":"a","player":"p"})", std::nullopt,
         "invalid type: string \"a\", expected an array at line 1 column 28"},
        {R"({"type":"hero_select","seconds":1,"seat":0,"lineup":[{"seat":0,"name":"A","hero":null}]})", std::nullopt,
         "missing field `bot` at line 1 column 86"},
        {R"({"type":"hero_select","seconds":1,"seat":0,"lineup":[[0,"A",null]]})", std::nullopt,
         "invalid value: an array of 3 values, expected a seat: an object or an array of 4 values at line 1 column 54"},
        {R"({"type":"hero_select","seconds":1,"seat":0,"lineup":[{"seat":0,"name":"A","bot":false,"bot":true}]})",
         std::nullopt, "duplicate field `bot` at line 1 column 87"},
        {"{\"type\":\"left\"}{\"type\":\"left\"}", std::nullopt, "trailing characters at line 1 column 16"},
        {"{\"type\":\"left\"} x", std::nullopt, "trailing characters at line 1 column 17"},
        {"{\"type\":\"left\"", std::nullopt, "unexpected end of text at line 1 column 15"},
        {"{\n\"type\":\"found\",\n\"seconds\":true}", std::nullopt,
         "invalid type: boolean `true`, expected f32 at line 3 column 11"},
        {"", std::nullopt, "unexpected end of text at line 1 column 1"},
    };
    for (const auto& c : cases) {
        // Both outcomes come back in one result, so the row's want decides which side is examined.
        auto got = read_update(c.text);
        if (c.want) {
            ASSERT_TRUE(got) << c.text << ": " << got.error().message();
            EXPECT_TRUE(*got == *c.want) << c.text;
        } else {
            ASSERT_FALSE(got) << c.text;
            // Compares the whole message, so a change of wording or of the reported position shows
            // up here.
            EXPECT_EQ(got.error().message(), c.error) << c.text;
        }
    }
}

// Error messages quote input from the other side, so the quoted part has to stay short and
// printable.
TEST(LobbyUpdate, FoundTextsAreShortAndEscaped) {
    const std::string long_name(500, 'x');
    // The raw strings supply the text before and after the name, giving an object whose type is
    // 500 times x.
    auto got = read_update(R"({"type":")" + long_name + R"("})");
    ASSERT_FALSE(got);
    // rfind with position 0 can match only at the start, which makes this a prefix test. The name
    // is cut to 40 characters and "..." is added; the list of expected kinds that follows is not
    // compared.
    EXPECT_EQ(got.error().message().rfind("unknown variant `" + std::string(40, 'x') + "...`, expected", 0), 0u);
    // The reader decodes the quote and the control character, and the message must escape them
    // again instead of printing them raw.
    got = read_update(R"({"type":"picked","seat":"a\"b\u0007","hero":"x"})");
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message(), "invalid type: string \"a\\\"b\\u0007\", expected u8 at line 1 column 25");
}

// Tests the seat reader on its own, so the columns count from the start of the seat and not of a
// whole message.
TEST(SeatInfoJson, ObjectAndArrayForms) {
    struct Case {
        std::string_view text;
        std::optional<SeatInfo> want;
        std::string_view error = {};
    };
    // The object form may omit hero and may carry extra keys. The array form goes by position, so
    // it needs exactly four values and writes null for no hero. Seat 255 is the largest a u8
    // holds.
    const Case cases[] = {
        {R"({"seat":2,"name":"Ada","hero":"Ilsa","bot":false})", seat(2, "Ada", "Ilsa", false)},
        {R"({"bot":true,"name":"Bot","seat":255,"extra":[]})", seat(255, "Bot", std::nullopt, true)},
        {R"({"seat":0,"name":"A","hero":null,"bot":false})", seat(0, "A", std::nullopt, false)},
        {R"([1,"A","Orm",true])", seat(1, "A", "Orm", true)},
        {R"([1,"A",null,true])", seat(1, "A", std::nullopt, true)},
        {R"({"seat":0,"name":"A","hero":"x"})", std::nullopt, "missing field `bot` at line 1 column 32"},
        {R"({"name":"A","bot":false})", std::nullopt, "missing field `seat` at line 1 column 24"},
        {R"({"seat":0,"bot":false})", std::nullopt, "missing field `name` at line 1 column 22"},
        {R"({"seat":0,"name":"A","hero":1,"bot":false})", std::nullopt,
         "invalid type: integer `1`, expected a string at line 1 column 29"},
        {R"([1,"A",null,true,5])", std::nullopt,
         "invalid value: an array of 5 values, expected a seat: an object or an array of 4 values at line 1 column 1"},
        {R"([1,"A",null,1])", std::nullopt, "invalid type: integer `1`, expected a boolean at line 1 column 13"},
        {R"("seat")", std::nullopt,
         "invalid type: string \"seat\", expected a seat: an object or an array of 4 values at line 1 column 1"},
    };
    for (const auto& c : cases) {
        // Parsing has to succeed in every row, including those that want an error: the texts are
        // valid JSON, and the refusal must come from the seat reader.
        auto v = data::json::parse(c.text);
        ASSERT_TRUE(v) << c.text;
        auto got = game::read_seat_info(*v);
        if (c.want) {
            ASSERT_TRUE(got) << c.text << ": " << got.error().message();
            EXPECT_EQ(*got, *c.want) << c.text;
            std::string written;
            // Appends to the string, which is why a new empty one is made for each row.
            game::append_seat_info(written, *got);
            // The parsed value is a temporary that lives until the end of this statement, long
            // enough for the call.
            auto again = game::read_seat_info(*data::json::parse(written));
            ASSERT_TRUE(again) << written;
            EXPECT_EQ(*again, *got);
        } else {
            ASSERT_FALSE(got) << c.text;
            EXPECT_EQ(got.error().message(), c.error) << c.text;
        }
    }
    // Writing uses the object form and includes hero as null, even though the reader would accept
    // it left out.
    std::string written;
    game::append_seat_info(written, seat(3, "Ada", std::nullopt, false));
    EXPECT_EQ(written, R"({"seat":3,"name":"Ada","hero":null,"bot":false})");
}


TEST(LobbyReaders, RandomAndMutatedTextsGiveAValueOrAnError) {
    // The fixed seed gives the same sequence of numbers in each run, so a failing text can be
    // found again.
    std::mt19937_64 rng(11);
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i) texts.push_back(test_support::json::random_or_mutated(rng, 3));
    // One text opens 100000 arrays inside each other. The readers must return from it normally,
    // which a reader recursing once per level without a limit could fail to do by running out of
    // stack.
    texts.push_back("{\"type\":\"welcome\",\"heroes\":[" + std::string(100000, '[') + "]}");
    for (const std::string& text : texts) {
        // Made anew for each text and before the readers run, so the bound at the end of the loop
        // concerns this text alone.
        test_support::AllocProbe probe;
        auto u = read_update(text);
        auto r = read_request(text);
        if (!u) {
            // The wording for a random text cannot be foreseen, but a position must be part of it.
            EXPECT_NE(u.error().message().find(" at line "), std::string::npos) << text.substr(0, 80);
        }
        if (!r) {
            EXPECT_NE(r.error().message().find(" at line "), std::string::npos) << text.substr(0, 80);
        } else {
            // What reads writes out as a text that reads back the same.
            auto again = read_request(write_request(*r));
            ASSERT_TRUE(again) << text;
            // Compares texts instead of requests. A non-finite fill time would be written as null
            // and then dropped on the second writing, so this also fails if the reader ever lets
            // such a number through.
            EXPECT_EQ(write_request(*again), write_request(*r)) << text;
        }
        // Ties the largest allocation to the input size: a text of 10 bytes allows 256 * 10 + 4096
        // = 6656 bytes. The constant part leaves room for small fixed buffers and for messages
        // when the text is very short or empty.
        EXPECT_LE(probe.largest(), 256 * text.size() + 4096) << text.substr(0, 80);
    }
}

}  // namespace
}  // namespace protocol::lobby
