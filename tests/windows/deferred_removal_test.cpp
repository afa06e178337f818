// The cmd.exe part of the deferred folder removal, run for real (under Wine in
// CI): the folder reaches it as the removal passes it, in the environment, and
// exactly that folder goes, whatever its name holds.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/deferred_removal.h"
#include "platform/environment.h"
#include "platform/process_handles.h"
#include "platform/shell.h"
#include "tests/platform/contract_support.h"

namespace {

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

TEST(WindowsDeferredRemoval, CmdRemovesExactlyTheFolderItIsGiven) {
    using namespace platform;
    const std::wstring base = contract::scratchFolder() + L"\\removal";
    // Each name, and the decoys beside it: the name with a suffix, and the
    // part before its first special character.
    const std::vector<std::pair<std::wstring, std::wstring>> names = {
        {L"Talvoran App", L"Talvoran"}, {L"Tal'voran", L"Tal"},     {L"A & B", L"A"},
        {L"A;B", L"A"},                 {L"App (x86)", L"App"},     {L"100%", L"100"},
        {L"100%PATH%", L"100"},         {L"Hi!", L"Hi"},            {L"Hi!PATH!x", L"Hi"},
        {L"a^b", L"a"},                 {L"a`b", L"a"},             {L"$HOME", L"HOME"},
        {L"-rf", L"rf"},                {L"Ünïcødé 卸载", L"Ünïcødé"}, {L"a  b,c=d", L"a"},
    };
    const std::wstring cmd = systemDirectory() + L"\\cmd.exe";
    for (size_t i = 0; i < names.size(); ++i) {
        const auto& [name, before] = names[i];
        SCOPED_TRACE(testing::Message() << "folder name #" << i);
        // Wine's cmd.exe expands a reference inside the value of !VAR! once
        // more; Windows' takes the value as it is.
        const bool holdsReference = name.find(L"%PATH%") != std::wstring::npos || name.find(L"!PATH!") != std::wstring::npos;
        if (holdsReference && contract::runningOnWine()) continue;
        const std::wstring folder = base + L"\\" + name;
        const std::vector<std::wstring> decoys = {folder + L"x", base + L"\\" + before};
        for (const auto& f : decoys) contract::createFile(f + L"\\keep.txt", "k");
        contract::createFile(folder + L"\\sub\\data.txt", "d");

        ASSERT_TRUE(SetEnvironmentVariableW(deferred_removal::kFolderVariable, folder.c_str()));
        ProcessHandle process = 0;
        ASSERT_EQ(shellExecute(L"open", cmd, deferred_removal::cmdArguments(), systemDirectory(), kSwHide, &process),
                  0);
        SetEnvironmentVariableW(deferred_removal::kFolderVariable, nullptr);
        EXPECT_EQ(msgWaitForProcess(process, 30000), kWaitObject0);
        closeProcessHandle(process);

        EXPECT_FALSE(exists(folder));
        for (const auto& f : decoys) EXPECT_TRUE(exists(f + L"\\keep.txt"));
    }
}
