// Files a user or the system put in place: only regular files are read, never waiting on a
// FIFO, socket or device, and never more than the bound.
#include "vexilo/file/file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

#include "bars_support.h"

namespace {

using barstest::TempDir;
using barstest::WriteText;
namespace fs = std::filesystem;

// gtest builds a new fixture object for each test, so a test gets a dir_ of its own and names can
// recur: "fifo" is made in two tests, and mkfifo fails on a name that is already there.
class FileTest : public ::testing::Test {
 protected:
  std::string at(const std::string& name) const { return (dir_.path() / name).string(); }
  TempDir dir_;
};

TEST_F(FileTest, ReadsARegularFileAndALinkToOne) {
  WriteText(at("a.cfg"), "[Colors]\nHigh=#0a141e\n");
  // The target is written relative, and the system resolves it from the folder holding the link,
  // so it finds a.cfg whatever the working directory is.
  fs::create_symlink("a.cfg", at("link.cfg"));
  for (const char* name : {"a.cfg", "link.cfg"}) {
    vexilo::Result<std::string> text = vexilo::file::ReadRegular(at(name), 1024);
    EXPECT_TRUE(text) << text.Error();
    EXPECT_EQ(text.Value, "[Colors]\nHigh=#0a141e\n");
  }
}

TEST_F(FileTest, SpecialFilesFailAtOnceWithTheirKind) {
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0644), 0);  // no writer: an open or read would wait
  // bind alone creates the socket's entry in the file system; nothing listens on it, since the
  // test needs only its file type.
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string sockPath = at("sock");
  // Strictly less, to leave room for the ending zero: copy writes none, so it comes from the
  // zeroed addr.
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  sockPath.copy(addr.sun_path, sockPath.size());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  fs::create_symlink("/dev/zero", at("zero"));  // would never end
  fs::create_directory(at("dir"));

  struct Case {
    std::string path;
    const char* message;
  } cases[] = {
      {at("fifo"), "not a regular file (a FIFO)"},
      {at("sock"), "not a regular file (a socket)"},
      {at("zero"), "not a regular file (a character device)"},
      {"/dev/zero", "not a regular file (a character device)"},
      {at("dir"), "not a regular file (a directory)"},
      {at("missing"), "no such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    vexilo::Result<std::string> text = vexilo::file::ReadRegular(c.path, 1 << 20);
    EXPECT_FALSE(text);
    EXPECT_EQ(text.Error(), "open " + c.path + ": " + c.message);
    EXPECT_EQ(text.Value, "");
    vexilo::Result<SDL_RWops*> stream = vexilo::file::OpenStream(c.path);
    EXPECT_FALSE(stream);
    EXPECT_EQ(stream.Value, nullptr);
    // A stream's reasons read as SDL's own file stream's, which library messages quote.
    const std::string message = c.message;
    // A missing file gives only "Couldn't open <path>", with no reason after it, while the folder
    // gives "Couldn't open <path>: not a regular file (a directory)".
    EXPECT_EQ(stream.Error(), "Couldn't open " + c.path +
                                  (message.starts_with("not a regular") ? ": " + message : ""));
  }
  ::close(sock);
}

TEST_F(FileTest, AFileBeyondTheBoundIsTooLarge) {
  // The bound is inclusive: 65536 bytes are read, 65537 fail, and the failure hands back no
  // partial text.
  const size_t limit = 64 * 1024;
  WriteText(at("exact"), std::string(limit, 'x'));
  WriteText(at("over"), std::string(limit + 1, 'x'));
  vexilo::Result<std::string> exact = vexilo::file::ReadRegular(at("exact"), limit);
  EXPECT_TRUE(exact) << exact.Error();
  EXPECT_EQ(exact.Value.size(), limit);
  vexilo::Result<std::string> over = vexilo::file::ReadRegular(at("over"), limit);
  EXPECT_FALSE(over);
  EXPECT_EQ(over.Error(), "read " + at("over") + ": too large (more than 64 KiB)");
  EXPECT_EQ(over.Value, "");
}

TEST_F(FileTest, AStreamReadsTheWholeFile) {
  // The length is passed because the literal holds a zero byte; without it the string would end
  // after "pic", at 3 bytes instead of 8.
  WriteText(at("data"), std::string("pic\0ture", 8));
  vexilo::Result<SDL_RWops*> opened = vexilo::file::OpenStream(at("data"));
  ASSERT_TRUE(opened) << opened.Error();
  SDL_RWops* rw = opened.Value;
  EXPECT_EQ(SDL_RWsize(rw), 8);
  char buf[8];
  EXPECT_EQ(SDL_RWread(rw, buf, 1, 8), 8u);
  EXPECT_EQ(std::string(buf, 8), std::string("pic\0ture", 8));
  SDL_RWclose(rw);
}

// Two fonts of one file read through one descriptor, interleaved, each from its own place;
// closing one leaves the descriptor to the other.
TEST_F(FileTest, SharedStreamsKeepTheirOwnPlaces) {
  WriteText(at("data"), "0123456789");
  vexilo::Result<vexilo::file::Fd> opened = vexilo::file::OpenForStreams(at("data"));
  ASSERT_TRUE(opened) << opened.Error();
  // fd keeps the descriptor open for the whole test; the streams are given only its number, so it
  // has to outlive them both.
  const vexilo::file::Fd fd = std::move(opened.Value);
  SDL_RWops* a = vexilo::file::SharedStream(fd.get());
  SDL_RWops* b = vexilo::file::SharedStream(fd.get());
  char buf[4] = {};
  // a moves to 6 before b has read anything. If the two used the descriptor's own offset, b would
  // now read "678" instead of "012".
  EXPECT_EQ(SDL_RWseek(a, 6, RW_SEEK_SET), 6);
  EXPECT_EQ(SDL_RWread(b, buf, 1, 3), 3u);
  EXPECT_EQ(std::string(buf, 3), "012");
  EXPECT_EQ(SDL_RWread(a, buf, 1, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_EQ(SDL_RWtell(b), 3);
  // Counted from the end of ten bytes: 10 - 2 = 8.
  EXPECT_EQ(SDL_RWseek(b, -2, RW_SEEK_END), 8);
  SDL_RWclose(a);
  // Two-byte objects: only the whole one left is read, and the place moves by it.
  EXPECT_EQ(SDL_RWseek(b, 7, RW_SEEK_SET), 7);
  // From 7 three bytes are left, "789". They hold one whole two-byte object, so the call returns
  // 1, the place becomes 9 and the last "9" stays unread.
  EXPECT_EQ(SDL_RWread(b, buf, 2, 2), 1u);
  EXPECT_EQ(std::string(buf, 2), "78");
  EXPECT_EQ(SDL_RWtell(b), 9);
  EXPECT_EQ(SDL_RWsize(b), 10);
  // A place before the start is refused with a negative result.
  EXPECT_LT(SDL_RWseek(b, -1, RW_SEEK_SET), 0);
  SDL_RWclose(b);
  // Both streams are closed by now, so this read succeeds only if neither of them closed the
  // descriptor. pread takes its own offset and needs no seek.
  EXPECT_EQ(::pread(fd.get(), buf, 1, 0), 1);
}

TEST_F(FileTest, OpeningForStreamsFailsAsAStreamDoes) {
  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
  for (const char* name : {"missing", "fifo"}) {
    std::string bytes;
    // The plain stream's error is the reference: the other two ways of opening must word the same
    // failure identically, so that a caller can change from one to another without changing its
    // messages.
    vexilo::Result<SDL_RWops*> stream = vexilo::file::OpenStream(at(name));
    vexilo::Result<vexilo::file::Fd> fd = vexilo::file::OpenForStreams(at(name));
    vexilo::Result<SDL_RWops*> whole = vexilo::file::OpenWholeStream(at(name), bytes);
    EXPECT_FALSE(stream);
    EXPECT_FALSE(fd);
    EXPECT_FALSE(whole);
    EXPECT_FALSE(fd.Value);
    EXPECT_EQ(fd.Error(), stream.Error()) << name;
    EXPECT_EQ(whole.Error(), stream.Error()) << name;
  }
}

// Read whole into memory, across the steps the reader grows its buffer by, and when empty.
TEST_F(FileTest, AWholeStreamHoldsTheWholeFile) {
  // 204807 bytes, which is no multiple of a power of two above 1, so reading in blocks of such a
  // size ends on a partly filled one.
  std::string text(200 * 1024 + 7, '\0');
  // The pattern runs 0, 7, 14 up to 245 at index 35, then 1, and repeats after 251 bytes. As 251
  // is odd, it does not line up with power-of-two blocks, and a block lost or read twice changes
  // the text.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7 % 251);
  WriteText(at("big"), text);
  WriteText(at("empty"), "");
  for (const char* name : {"big", "empty"}) {
    std::string bytes;
    vexilo::Result<SDL_RWops*> opened = vexilo::file::OpenWholeStream(at(name), bytes);
    ASSERT_TRUE(opened) << opened.Error();
    SDL_RWops* rw = opened.Value;
    // The conditional yields a temporary string in both cases; binding it to a const reference
    // keeps it alive to the end of the loop body.
    const std::string& want = std::string(name) == "big" ? text : std::string();
    // An empty file must still open, as a stream of size 0, and the read below then returns 0.
    ASSERT_EQ(SDL_RWsize(rw), static_cast<Sint64>(want.size())) << name;
    std::string got(want.size(), '\0');
    EXPECT_EQ(SDL_RWread(rw, got.data(), 1, got.size()), got.size());
    EXPECT_EQ(got, want) << name;
    SDL_RWclose(rw);
  }
}

// 1048576 bytes are also 1024 KiB, but the larger unit wins. 1000 is no multiple of 1024, so it
// stays in bytes rather than being rounded.
TEST(SizeText, NamesTheBoundInItsLargestWholeUnit) {
  EXPECT_EQ(vexilo::file::SizeText(1 << 20), "1 MiB");
  EXPECT_EQ(vexilo::file::SizeText(64 * 1024), "64 KiB");
  EXPECT_EQ(vexilo::file::SizeText(1000), "1000 bytes");
}

}  // namespace
