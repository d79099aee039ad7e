// The list texts of the task records.
#include <gtest/gtest.h>

#include "scheduler/core/Parameters.h"

using namespace kvsched;

// A trailing bar ends the last piece rather than starting an empty one, so "a|" gives one piece
// and "|" gives one empty piece. Bars between pieces keep the empty pieces.
TEST(Parameters, SplitBarListKeepsEmptyPieces) {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> pieces;
    } cases[] = {
        {L"", {}},
        {L"a", {L"a"}},
        {L"a|", {L"a"}},
        {L"|", {L""}},
        {L"||", {L"", L""}},
        {L"a||b", {L"a", L"", L"b"}},
        {L"C:\\x y|D:\\z|", {L"C:\\x y", L"D:\\z"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitBarList(c.text), c.pieces) << c.text;
}

// ReadFlag takes the piece at the index from a bar list. Only the text "1" is true; any other
// piece, even an empty one or "01", is false. The default applies only when the list has no piece
// at that index.
TEST(Parameters, ReadFlagIsExactlyOneOrTheDefault) {
    EXPECT_TRUE(ReadFlag(L"1|0|1|", 0, false));
    EXPECT_FALSE(ReadFlag(L"1|0|1|", 1, true));
    EXPECT_TRUE(ReadFlag(L"1|0|1|", 2, false));
    EXPECT_TRUE(ReadFlag(L"1|0|1|", 3, true)) << "missing piece: default";
    EXPECT_FALSE(ReadFlag(L"1|0|1|", 3, false));
    EXPECT_FALSE(ReadFlag(L"01|", 0, true)) << "only \"1\" is ticked";
    EXPECT_FALSE(ReadFlag(L"|", 0, true)) << "an empty piece is a piece";
    // A registry list of one flag: the other two roots stay ticked by default.
    EXPECT_FALSE(ReadFlag(L"0|", 0, true));
    EXPECT_TRUE(ReadFlag(L"0|", 1, true));
    EXPECT_TRUE(ReadFlag(L"0|", 2, true));
}

// AppendFlag and JoinBarList end every piece with a bar, the form SplitBarList reads. Splitting a
// joined list gives back the same pieces, empty ones included, and an empty list joins to an empty
// text.
TEST(Parameters, AppendFlagAndJoin) {
    std::wstring text;
    AppendFlag(text, true);
    AppendFlag(text, false);
    AppendFlag(text, true);
    EXPECT_EQ(text, L"1|0|1|");
    EXPECT_EQ(JoinBarList({L"C:\\a", L"", L"C:\\b"}), L"C:\\a||C:\\b|");
    EXPECT_EQ(JoinBarList({}), L"");
    EXPECT_EQ(SplitBarList(JoinBarList({L"C:\\a", L"", L"C:\\b"})), (std::vector<std::wstring>{L"C:\\a", L"", L"C:\\b"}));
}

// Rows with a flag below zero, such as the first and the sixth, carry no flag. The rest must
// number their flags 0, 1, 2 and onward in row order, and there must be kPrivacyFlags of them.
TEST(Parameters, PrivacyRowsCarryTheNineFlagsInOrder) {
    int next = 0;
    for (const TPrivacyRow& row : kPrivacyRows)
        if (row.flag >= 0) {
            EXPECT_EQ(row.flag, next++) << row.message;
        }
    EXPECT_EQ(next, static_cast<int>(kPrivacyFlags));
    EXPECT_EQ(kPrivacyRows[0].flag, -1);
    EXPECT_EQ(kPrivacyRows[5].flag, -1);
}
