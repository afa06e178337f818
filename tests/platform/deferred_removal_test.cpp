// The fixed commands of the Windows deferred removal: no folder text can
// reach a command line, because none is ever put there.
#include <gtest/gtest.h>

#include <string>

#include "platform/deferred_removal.h"

using namespace platform::deferred_removal;

namespace {

// What PowerShell does with -EncodedCommand: Base64, then UTF-16LE.
std::wstring decodePowerShellCommand(const std::wstring& base64) {
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0, count = 0;
    for (wchar_t c : base64) {
        if (c == L'=') break;
        const size_t v = digits.find(static_cast<char>(c));
        if (v == std::string::npos) return L"<not Base64>";
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    std::wstring text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    return text;
}

}  // namespace

TEST(DeferredRemovalCommands, PowerShellRunsAFixedHiddenScriptThatWaitsThenRunsCmd) {
    const std::wstring prefix = L"-NoProfile -NonInteractive -WindowStyle Hidden -EncodedCommand ";
    const std::wstring arguments = powerShellArguments();
    ASSERT_EQ(arguments.rfind(prefix, 0), 0u);
    const std::wstring script = decodePowerShellCommand(arguments.substr(prefix.size()));
    EXPECT_EQ(script, powerShellScript());

    // The process id and cmd.exe come from the environment; the wait comes first.
    const size_t wait = script.find(L"Wait-Process -Id $id");
    const size_t start = script.find(L"[System.Diagnostics.Process]::Start($start).WaitForExit()");
    ASSERT_NE(wait, std::wstring::npos);
    ASSERT_NE(start, std::wstring::npos);
    EXPECT_LT(wait, start);
    EXPECT_NE(script.find(std::wstring(L"[int]::TryParse($env:") + kProcessIdVariable), std::wstring::npos);
    EXPECT_NE(script.find(std::wstring(L"$start.FileName = $env:") + kCmdVariable), std::wstring::npos);
    // cmd's arguments stand in the script as one single-quoted literal.
    EXPECT_NE(script.find(L"$start.Arguments = '" + cmdArguments() + L"'\n"), std::wstring::npos);
    EXPECT_EQ(cmdArguments().find(L'\''), std::wstring::npos);
}

TEST(DeferredRemovalCommands, CmdReadsTheFolderOnlyThroughDelayedExpansion) {
    EXPECT_EQ(cmdArguments(), std::wstring(L"/d /s /v:on /c \"rmdir /s /q \"!") + kFolderVariable + L"!\"\"");
    // Nothing of it is expanded while cmd parses its command line.
    EXPECT_EQ(cmdArguments().find(L'%'), std::wstring::npos);
    EXPECT_EQ(cmdArguments().find(L'^'), std::wstring::npos);
}
