// Restore points through System Restore itself: under Wine the real
// SrClient.dll from the system directory answers.
#include <gtest/gtest.h>

#include "platform/system_restore.h"
#include "tests/platform/contract_support.h"

using namespace platform;

// The request reaches SRSetRestorePointW and the backend hands back exactly
// what it answered; a point it accepted is closed with the number it gave.
TEST(SystemRestoreContract, AnswerIsWhatSystemRestoreSaid) {
    const std::wstring description = L"Talvoran: contract \u5378\u8f7d";
    const RestorePointAnswer opened = setRestorePoint(kBeginSystemChange, kApplicationInstall, 0, description);
    ASSERT_EQ(opened.call, RestoreCall::Made);
    const contract::RestorePointSeen seen = contract::systemRestoreAnswer(kBeginSystemChange, 0, description);
    ASSERT_TRUE(seen.answered);
    EXPECT_EQ(opened.returned, seen.returned);
    EXPECT_EQ(opened.status, seen.status);
    if (contract::runningOnWine()) {
        EXPECT_EQ(opened.sequenceNumber, seen.sequenceNumber);
    }
    std::printf("SRSetRestorePointW answered %s, nStatus=%u, sequence number %lld\n", opened.returned ? "TRUE" : "FALSE",
                static_cast<unsigned>(opened.status), static_cast<long long>(opened.sequenceNumber));

    if (!opened.returned || opened.status != 0) return;
    const RestorePointAnswer closed =
        setRestorePoint(kEndSystemChange, kApplicationInstall, opened.sequenceNumber, description);
    EXPECT_EQ(closed.call, RestoreCall::Made);
    EXPECT_TRUE(closed.returned);
    EXPECT_EQ(closed.status, 0u);
}

// A description longer than the request's field is cut to its 255 UTF-16
// units, not overrun, and never through a surrogate pair.
TEST(SystemRestoreContract, LongDescriptionIsCut) {
    const auto faces = [](int n) {  // n times U+1F600, two UTF-16 units each
        std::wstring text;
        for (int i = 0; i < n; ++i) text += L"\U0001F600";
        return text;
    };
    struct Case {
        const char* what;
        std::wstring description;
        std::wstring received;
    } cases[] = {
        {"single units", std::wstring(1000, L'x'), std::wstring(255, L'x')},
        {"a pair ends at the limit", L"x" + faces(200), L"x" + faces(127)},
        {"a pair across the limit", faces(200), faces(127)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RestorePointAnswer answer = setRestorePoint(kBeginSystemChange, kApplicationInstall, 0, c.description);
        ASSERT_EQ(answer.call, RestoreCall::Made);
        if (const std::optional<std::wstring> received = contract::lastRestoreDescription()) {
            EXPECT_EQ(*received, c.received);
        }
        if (answer.returned && answer.status == 0)
            setRestorePoint(kEndSystemChange, kApplicationInstall, answer.sequenceNumber, c.description);
    }
}
