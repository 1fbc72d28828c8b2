// The Windows seam: bytes pass unchanged through pipes and files, typed
// names become UTF-16 file names, and failures read as on Linux.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "io/text_sink.h"
#include "os/os.h"
#include "tests/test_support.h"

namespace kvadrix5 {
namespace {

namespace fs = std::filesystem;
using testing::failureOf;
using testing::readFile;
using testing::ScratchDirectory;
using testing::writeFile;

// Line ends of every kind, and bytes above 0x7F, which text mode would
// change or cut.
const std::string kBytes = "a\r\nb\nc\r\r\n\x1A\x82\x94\xA0\r\n";

// The handle of a file that opened.
os::Handle handleOf(const os::Opened& opened) {
  EXPECT_EQ(opened.failure, "");
  return opened.handle;
}

std::string readAll(os::Handle handle) {
  std::string bytes;
  char buffer[7];  // small, so that a read ends within a line
  for (;;) {
    const std::size_t got = os::readSome(handle, buffer, sizeof buffer, FailureSite::SourceRead);
    if (got == 0) return bytes;
    bytes.append(buffer, got);
  }
}

// A standard handle replaced for one test, and put back after it.
class StandardHandle {
 public:
  StandardHandle(DWORD which, HANDLE replacement) : which_(which), saved_(::GetStdHandle(which)) {
    ::SetStdHandle(which_, replacement);
  }
  ~StandardHandle() { ::SetStdHandle(which_, saved_); }
  StandardHandle(const StandardHandle&) = delete;
  StandardHandle& operator=(const StandardHandle&) = delete;

 private:
  DWORD which_;
  HANDLE saved_;
};

TEST(WindowsStreams, APipeCarriesTheBytesUnchangedBothWays) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  {
    StandardHandle output(STD_OUTPUT_HANDLE, writeEnd);
    ASSERT_EQ(os::writeAll(os::kStandardOutput, kBytes.data(), kBytes.size()), 0);
  }
  ASSERT_TRUE(::CloseHandle(writeEnd));
  StandardHandle input(STD_INPUT_HANDLE, readEnd);
  EXPECT_FALSE(os::isTerminal(os::kStandardInput));
  // The closed writing end is the end of the input.
  EXPECT_EQ(readAll(os::kStandardInput), kBytes);
  ::CloseHandle(readEnd);
}

TEST(WindowsStreams, AFileCarriesTheBytesUnchanged) {
  ScratchDirectory scratch;
  const std::string name = (scratch.path() / "lines.txt").string();
  const os::Handle out = handleOf(os::openForWriting(name));
  ASSERT_EQ(os::writeAll(out, kBytes.data(), kBytes.size()), 0);
  ASSERT_EQ(os::closeHandle(out), 0);
  EXPECT_EQ(readFile(scratch.path() / "lines.txt"), kBytes);
  const os::Handle in = handleOf(os::openForReading(name));
  EXPECT_FALSE(os::isTerminal(in));
  EXPECT_EQ(readAll(in), kBytes);
  EXPECT_EQ(os::closeHandle(in), 0);
}

// "próba-ő.txt" typed in code page 852 is the file próba-ő.txt.
TEST(WindowsFiles, ATypedNameIsTheFileOfItsUtf16Form) {
  ScratchDirectory scratch;
  const std::string typed = (scratch.path() / "pr").string() + "\xA2" "ba-\x8B.txt";
  const fs::path file = scratch.path() / L"pr\u00F3ba-\u0151.txt";
  const os::Handle out = handleOf(os::openForWriting(typed));
  ASSERT_EQ(os::writeAll(out, "x\r\n", 3), 0);
  ASSERT_EQ(os::closeHandle(out), 0);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_NE(::GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(readFile(file), "x\r\n");
  const os::Handle in = handleOf(os::openForReading(typed));
  EXPECT_EQ(readAll(in), "x\r\n");
  os::closeHandle(in);
}

// A typed name that would empty a file holding something, and only that.
TEST(WindowsFiles, HoldsSomethingIsAFileWithAtLeastOneByte) {
  ScratchDirectory scratch;
  writeFile(scratch.path() / L"pr\u00F3ba.txt", "x");
  writeFile(scratch.path() / "empty.txt", "");
  fs::create_directory(scratch.path() / "folder");
  const std::string base = scratch.path().string() + "\\";
  EXPECT_TRUE(os::holdsSomething(base + "pr\xA2" "ba.txt"));
  EXPECT_FALSE(os::holdsSomething(base + "empty.txt"));
  EXPECT_FALSE(os::holdsSomething(base + "missing.txt"));
  EXPECT_FALSE(os::holdsSomething(base + "folder"));
}

TEST(WindowsFiles, OpeningFailsWithTheTextsOfLinux) {
  ScratchDirectory scratch;
  fs::create_directory(scratch.path() / "folder");
  const std::string base = scratch.path().string() + "\\";
  const struct {
    const char* what;
    std::string name;
    bool forReading;
    const char* message;
  } cases[] = {
      {"missing file", base + "missing.txt", true, "File not found"},
      {"missing folder, reading", base + "nowhere\\data.txt", true, "Invalid filename"},
      {"missing folder, writing", base + "nowhere\\t.txt", false, "Invalid filename"},
      {"folder as data file", base + "folder", true, "File access denied"},
      {"folder as transcript", base + "folder", false, "File access denied"},
      {"a character no name may hold", base + "a?b.txt", false, "Invalid filename"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const os::Opened opened = c.forReading ? os::openForReading(c.name) : os::openForWriting(c.name);
    EXPECT_EQ(opened.failure, c.message);
  }
}

TEST(WindowsStreams, FailuresCarryWindowsErrorNumbers) {
  {
    StandardHandle input(STD_INPUT_HANDLE, nullptr);
    char byte;
    const Failure failure = failureOf([&] { os::readSome(os::kStandardInput, &byte, 1, FailureSite::SourceRead); });
    EXPECT_EQ(failure.message, "I/O error 6");  // ERROR_INVALID_HANDLE
  }
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  ::CloseHandle(readEnd);
  StandardHandle output(STD_OUTPUT_HANDLE, writeEnd);
  const int error = os::writeAll(os::kStandardOutput, "x", 1);
  // ERROR_NO_DATA from Windows, ERROR_PIPE_NOT_CONNECTED from wine.
  EXPECT_TRUE(error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED) << error;
  ::CloseHandle(writeEnd);
}

// Ctrl-C while the program works without waiting for anything: the
// console's control handler notes it on a thread of its own, and the next
// look, between two steps or before a write, raises the interruption; the
// sink keeps what it held for the failure ending to pass on.
TEST(WindowsInterruptions, CtrlCDuringBufferedWorkIsSeenAtTheNextStepAndWrite) {
  ScratchDirectory scratch;
  const std::string name = (scratch.path() / "t.txt").string();
  TextSink transcript = fileSink(systemStreams(), handleOf(os::openForWriting(name)), 128);
  writeText(transcript, "held");
  // A console of the test's own, as the program has at a keyboard.
  ::FreeConsole();
  ASSERT_TRUE(::AllocConsole());
  os::watchInterruptions();
  ASSERT_TRUE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  for (int waited = 0; os::interruption() == 0 && waited < 5000; ++waited) ::Sleep(1);
  ASSERT_EQ(os::interruption(), SIGINT);
  EXPECT_EQ(failureOf([] { os::pauseForInterruption(); }).kind, FailureKind::Interrupted);
  EXPECT_EQ(failureOf([&] { flushSink(transcript); }).kind, FailureKind::Interrupted);
  closeQuietly(transcript);
  EXPECT_EQ(readFile(scratch.path() / "t.txt"), "held");
}

// The report names the file that runs, however it was started.
TEST(WindowsProgram, TheFileNameIsTheRunningExecutables) {
  EXPECT_EQ(os::programFileName("C:\\elsewhere\\typed"), "os_windows_test.exe");
}

// The companions' UTF-8 goes to a pipe or a file as its bytes, changed
// into UTF-16 only for a console (which these tests under wine lack).
TEST(WindowsConsoleOutput, Utf8ReachesAFileAsItsBytes) {
  ScratchDirectory scratch;
  const std::string path = (scratch.path() / "out.txt").string();
  const os::Handle file = handleOf(os::openForWritingAsGiven(path));
  EXPECT_EQ(os::writeUtf8(file, "3 \u00D7 3\r\n"), 0);
  EXPECT_EQ(os::closeHandle(file), 0);
  EXPECT_EQ(readFile(path), "3 \u00D7 3\r\n");
}

// The programs built beside this test.
std::wstring programBesideThisTest(const wchar_t* name) {
  std::wstring path(32768, L'\0');
  path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

struct WindowsProgram {
  const wchar_t* file;
  const wchar_t* described;  // a part of its description
};
const WindowsProgram kPrograms[] = {
    {L"kvadrix5.exe", L"Gauss-Jordan"},
    {L"kvadrix5-export.exe", L"LaTeX"},
    {L"kvadrix5-check.exe", L"by hand"},
};

std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::wstring versionString(const std::vector<char>& info, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (::VerQueryValueW(info.data(), key.c_str(), &value, &length) == 0 || length == 0) return {};
  return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

// Explorer's Properties show the product, its version, a description and
// the file's own name.
TEST(WindowsProgram, EveryExecutableCarriesItsVersion) {
  for (const WindowsProgram& p : kPrograms) {
    SCOPED_TRACE(narrow(p.file));
    const std::wstring program = programBesideThisTest(p.file);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version information";
    std::vector<char> info(size);
    ASSERT_NE(::GetFileVersionInfoW(program.c_str(), 0, size, info.data()), 0);
    EXPECT_EQ(versionString(info, L"ProductName"), L"Kvadrix5");
    const std::string version = KVADRIX5_VERSION;
    EXPECT_EQ(versionString(info, L"ProductVersion"), std::wstring(version.begin(), version.end()));
    EXPECT_NE(versionString(info, L"FileDescription").find(p.described), std::wstring::npos);
    EXPECT_EQ(versionString(info, L"OriginalFilename"), p.file);
  }
}

// Long paths and the versions of Windows it is written for are declared in
// the application manifest; the three share one icon.
TEST(WindowsProgram, EveryExecutableCarriesItsManifestAndTheIcon) {
  std::string firstIcon;
  for (const WindowsProgram& p : kPrograms) {
    SCOPED_TRACE(narrow(p.file));
    const HMODULE image = ::LoadLibraryExW(programBesideThisTest(p.file).c_str(), nullptr,
                                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr);
    const HRSRC found = ::FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    ASSERT_NE(found, nullptr) << "no manifest";
    const auto* text = static_cast<const char*>(::LockResource(::LoadResource(image, found)));
    const std::string manifest(text, ::SizeofResource(image, found));
    EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>"),
              std::string::npos);
    EXPECT_NE(manifest.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"), std::string::npos);
    const HRSRC group = ::FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr) << "no icon";
    const auto* icons = static_cast<const char*>(::LockResource(::LoadResource(image, group)));
    const std::string icon(icons, ::SizeofResource(image, group));
    if (firstIcon.empty()) firstIcon = icon;
    EXPECT_EQ(icon, firstIcon);
    ::FreeLibrary(image);
  }
}

}  // namespace
}  // namespace kvadrix5
