/*
 * Checks how the bytes of an event stream are cut into blocks at blank lines, and how the lines of
 * a block become a record. SseMessage::parse takes one piece at a time and keeps the unfinished
 * tail in an SseFrameBuffer, so a body needs its own buffer and its pieces in order. A last call
 * with the end flag set frames what is left in that buffer. The cutting tests split one body in
 * many ways and hold the records against a fixed result.
 */
#include "src/chat/SseMessage.hpp"

#include <gtest/gtest.h>

namespace SseMessageTests {

namespace {

using Foundation::Data;

Data bytes(std::string_view text) { return Data::fromString(text); }

// Keeps a record without data apart from one whose data is empty: the first gives nullopt, the
// second an empty string.
std::optional<std::string> dataText(const SseMessage& m) {
    if (!m.data) return std::nullopt;
    return std::string(m.data->view());
}

// The piece after the last separator is kept even when it is empty. It stands for the unfinished
// tail, so "nothing is waiting" and "something is waiting" have the same shape.
TEST(SseFraming, SplitKeepsATrailingEmptyPiece) {
    const auto pieces = split(bytes("a\n\nb\n\n"), "\n\n");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].view(), "a");
    EXPECT_EQ(pieces[1].view(), "b");
    EXPECT_TRUE(pieces[2].isEmpty());
    EXPECT_EQ(split(bytes("no separator"), "\n\n").size(), 1u);
    EXPECT_EQ(split(Data(), "\n\n").size(), 1u);
}

TEST(SseFraming, EventsSplitAcrossPiecesAndTheUnterminatedTail) {
    SseFrameBuffer buffer;
    EXPECT_TRUE(SseMessage::parse(bytes("event: delta\ndata: {\"v\":1}\n"), false, buffer).empty());
    // The blank line is cut in half: the first call ended with one newline, and this piece begins
    // with the other.
    auto records = SseMessage::parse(bytes("\nevent: fin"), false, buffer);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].event, "delta");
    // The space after the colon stays in the data, while the event name loses its own.
    EXPECT_EQ(dataText(records[0]), " {\"v\":1}");
    EXPECT_EQ(buffer.view(), "event: fin");

    // The end frames what is left, so a last event without its blank line is not lost.
    records = SseMessage::parse(std::nullopt, true, buffer);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].event, "fin");
    EXPECT_TRUE(buffer.isEmpty());
    // The end call above emptied the buffer, so a second one does not give the last event again.
    EXPECT_TRUE(SseMessage::parse(std::nullopt, true, buffer).empty());
}

// In "\r\n\r\n" a carriage return stands between the two newlines, so the separator "\n\n" does
// not occur and both lines wait for the end.
TEST(SseFraming, CarriageReturnLineFeedsDoNotSeparateEvents) {
    SseFrameBuffer buffer;
    EXPECT_TRUE(SseMessage::parse(bytes("event: a\r\ndata: 1\r\n\r\n"), false, buffer).empty());
    const auto records = SseMessage::parse(std::nullopt, true, buffer);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].event, "a\r");  // the carriage return is not trimmed
    EXPECT_EQ(dataText(records[0]), " 1\r");
}

// Feeds single blocks straight to fromBlock, without a buffer. A block yields a record when at
// least one line has a known field name, even if that line has no value, as "event" and "id: 7"
// show.
TEST(SseFraming, BlocksBecomeRecordsByTheirLines) {
    struct Case {
        const char* block;
        bool hasRecord;
        std::optional<std::string> id, event, data;
    };
    // In the first case the two data lines keep their leading spaces and are joined by one
    // newline, giving " one\n two". For an event name that is given twice, the last one counts.
    const Case cases[] = {
        {"data: one\ndata: two", true, std::nullopt, std::nullopt, " one\n two"},
        {"data: x\ndata:\nevent: e", true, std::nullopt, "e", std::nullopt},   // bare data drops what was gathered
        {": only a comment", false, {}, {}, {}},
        {"retry: 10\nfoo: bar", false, {}, {}, {}},
        {"id: 7", true, "7", std::nullopt, std::nullopt},
        {"  event \t: the:name  ", true, std::nullopt, "the:name", std::nullopt},
        {"event", true, std::nullopt, std::nullopt, std::nullopt},             // no value part
        {"Event: x", false, {}, {}, {}},                                       // keys are case-sensitive
        {"event:\xe2\x80\x83x\xe3\x80\x80", true, std::nullopt, "x", std::nullopt},  // em space, ideographic space
        {"event: \xff\xfe", true, std::nullopt, "\xEF\xBF\xBD\xEF\xBF\xBD", std::nullopt},
        {"data:\xff raw", true, std::nullopt, std::nullopt, "\xff raw"},        // data stays raw bytes
        {"event: a\n\n\nevent: b", true, std::nullopt, "b", std::nullopt},       // empty lines change nothing
    };
    for (const auto& c : cases) {
        const auto record = SseMessage::fromBlock(bytes(c.block));
        ASSERT_EQ(record.has_value(), c.hasRecord) << c.block;
        if (!record) continue;
        EXPECT_EQ(record->id, c.id) << c.block;
        EXPECT_EQ(record->event, c.event) << c.block;
        EXPECT_EQ(dataText(*record), c.data) << c.block;
    }
}

TEST(SseFraming, FourNewlinesLeaveAnEmptyBlockThatGivesNothing) {
    SseFrameBuffer buffer;
    // The split gives "event: a", an empty block, "event: b" and an empty tail, so two records
    // remain.
    const auto records = SseMessage::parse(bytes("event: a\n\n\n\nevent: b\n\n"), false, buffer);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].event, "a");
    EXPECT_EQ(records[1].event, "b");
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(SseFraming, AnyCutOfAStreamGivesTheSameRecords) {
    const std::string stream =
        "event: ready\ndata: {\"request_message_id\":1}\n\n: keep-alive\n\n"
        "data: {\"p\":\"response/content\",\"o\":\"APPEND\",\"v\":\"Hi\"}\n\nevent: finish\ndata: {}\n\n";
    SseFrameBuffer whole;
    const auto expected = SseMessage::parse(bytes(stream), true, whole);
    // Four blocks give three records, as the keep-alive comment names no field.
    ASSERT_EQ(expected.size(), 3u);
    for (std::size_t step = 1; step <= 7; ++step) {
        SseFrameBuffer buffer;
        std::vector<SseMessage> got;
        for (std::size_t at = 0; at < stream.size(); at += step) {
            for (auto& r : SseMessage::parse(bytes(stream.substr(at, step)), false, buffer)) got.push_back(r);
        }
        for (auto& r : SseMessage::parse(std::nullopt, true, buffer)) got.push_back(r);
        EXPECT_EQ(got, expected) << "pieces of " << step;
    }
}

// The records of a body given whole, and those of the same body in two pieces cut at every place.
std::vector<SseMessage> framedWhole(std::string_view body) {
    SseFrameBuffer buffer;
    return SseMessage::parse(bytes(body), true, buffer);
}

TEST(SseFraming, SeparatorsCutAcrossPiecesFrameAsWhole) {
    const std::string stream =
        "event: a\n\ndata: 1\n\n\n\nevent: b\r\n\r\nevent: c\n\n\ndata: 2\n\nevent: d";
    const auto expected = framedWhole(stream);
    // The five are a, 1, c, 2 and d. The carriage returns keep b and c in one block, where c wins,
    // and the third newline after c merely opens the next block with an empty line.
    ASSERT_EQ(expected.size(), 5u);
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        // The second cut moves in steps of three to limit the number of runs. It starts at the
        // first cut, so an empty middle piece is tried as well.
        for (std::size_t second = cut; second <= stream.size(); second += 3) {
            SseFrameBuffer buffer;
            std::vector<SseMessage> got;
            for (const auto piece : {std::string_view(stream).substr(0, cut),
                                     std::string_view(stream).substr(cut, second - cut),
                                     std::string_view(stream).substr(second)}) {
                for (auto& r : SseMessage::parse(bytes(piece), false, buffer)) got.push_back(r);
                EXPECT_EQ(buffer.view().find("\n\n"), std::string_view::npos) << "no whole event waits";
            }
            // Whatever the cuts, the last event has no blank line and must still be waiting here
            // until the end call.
            EXPECT_EQ(buffer.view(), "event: d");
            for (auto& r : SseMessage::parse(std::nullopt, true, buffer)) got.push_back(r);
            EXPECT_EQ(got, expected) << "cut at " << cut << " and " << second;
        }
    }
}

// The mark is three bytes long and may itself be split between pieces, so parse cannot decide
// about it until enough of the body has come in.
TEST(SseFraming, OneByteOrderMarkAtTheStartOfTheBodyIsDropped) {
    struct Case {
        const char* body;
        std::vector<std::string> events;
    };
    // A mark that is not dropped becomes part of the field name, so that block gives no record and
    // its event is missing from the list. Two of the three bytes are no mark and spoil the name in
    // the same way.
    const Case cases[] = {
        {"\xEF\xBB\xBF" "event: a\n\nevent: b\n\n", {"a", "b"}},
        {"event: a\n\nevent: b\n\n", {"a", "b"}},
        // Only the first: a second mark stays in the field name, which then names nothing.
        {"\xEF\xBB\xBF\xEF\xBB\xBF" "event: a\n\nevent: b\n\n", {"b"}},
        // Only at the very start of the body.
        {"event: a\n\n\xEF\xBB\xBF" "event: b\n\n", {"a"}},
        {"\n\xEF\xBB\xBF" "event: a\n\n", {}},
        {"\xEF\xBB" "event: a\n\n", {}},
        {"\xEF\xBB\xBF", {}},
        {"\xEF", {}},
        {"\xEF\xBB\xBF\n\nevent: a\n\n", {"a"}},
        {"\xEF\xBB\xBF\n\nevent: a", {"a"}},
    };
    for (const auto& c : cases) {
        const std::string body = c.body;
        // In even pieces of every size, and in two pieces cut at every place.
        std::vector<std::vector<std::string>> cuts;
        for (std::size_t step = 1; step <= body.size(); ++step) {
            cuts.emplace_back();
            for (std::size_t at = 0; at < body.size(); at += step) cuts.back().push_back(body.substr(at, step));
        }
        // Runs from 0 to the full size, so an empty first piece and an empty last piece are both
        // covered.
        for (std::size_t cut = 0; cut <= body.size(); ++cut) cuts.push_back({body.substr(0, cut), body.substr(cut)});
        for (const auto& pieces : cuts) {
            SseFrameBuffer buffer;
            std::vector<std::string> got;
            const auto collect = [&](std::vector<SseMessage> records) {
                // A record without an event name shows as "-", so an unexpected one fails the
                // comparison instead of being skipped.
                for (const auto& r : records) got.push_back(r.event.value_or("-"));
            };
            for (const auto& piece : pieces) {
                collect(SseMessage::parse(bytes(piece), false, buffer));
                EXPECT_EQ(buffer.view().find("\n\n"), std::string_view::npos) << "no whole event waits";
            }
            collect(SseMessage::parse(std::nullopt, true, buffer));
            EXPECT_EQ(got, c.events) << testing::PrintToString(body) << " in " << testing::PrintToString(pieces);
        }
    }
}

}  // namespace

}  // namespace SseMessageTests
