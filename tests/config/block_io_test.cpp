// Block input and output, the scrambler, text lists and safe saving.
#include "config/block_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "config_fixtures.h"
#include "shell/messages.h"
#include "support/fake_backend.h"

namespace {

// Each byte is scrambled and restored at the same position, since the result may depend on it.
// Control characters and bytes above 126 must pass unchanged, and printable ones must become other
// printable ones. Line ends can therefore still be found in scrambled text, and scrambling never
// creates a new one.
TEST(Scrambler, UndoesItselfAndKeepsLineStructure) {
  for (long position = 0; position < 400; ++position) {
    for (int byte = 0; byte < 256; ++byte) {
      auto b = static_cast<std::uint8_t>(byte);
      std::uint8_t s = scramble_char(b, position, SCRAMBLE_WRITE);
      ASSERT_EQ(scramble_char(s, position, SCRAMBLE_READ), b) << position << " " << byte;
      if (byte < 32 || byte > 126)
        ASSERT_EQ(s, b);
      else
        ASSERT_TRUE(s >= 32 && s <= 126 && s != b) << position << " " << byte;
    }
  }
}

// Wraps literal bytes as if they had been read from a configuration file. The path matters only
// because error messages quote it.
block_input input(const std::string& bytes) {
  return block_input(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "/cfg/vlmw32.dat");
}

TEST(BlockInput, ShortBlockIsReportedWithItsName) {
  auto in = input("abc");
  std::uint8_t buffer[4];
  EXPECT_FALSE(read_block(in, "header configuration", buffer, 4, false));
  EXPECT_EQ(in.error, "cannot read header configuration from /cfg/vlmw32.dat!");
  // The failed read took nothing: all three bytes are still there.
  EXPECT_EQ(in.remaining(), 3u);
}

// Before per-record blocks, an array's byte count was cut to 16 bits.
TEST(BlockInput, ArrayBlockCutToSixteenBits) {
  // The expected counts follow signed 16-bit arithmetic. 478 * 69 = 32,982 becomes -32,554, and a
  // negative count reads nothing yet still succeeds. 5456 * 13 = 70,928 wraps past 65,536 to
  // 5,392, a positive count, so that many bytes are read.
  struct Row {
    std::size_t size;
    long count;
    std::size_t read;
  } rows[] = {
      {478, 68, 32504},               // fits
      {478, 69, 0},                   // 32,982 reads as negative: absent
      {5456, 7, 0},                   // 38,192: absent
      {312, 70, 21840},               // fits
      {96, 32767, 0},                 // 3,145,632 cut to -96
      {5456, 13, 5456 * 13 - 65536},  // 70,928 cut to 5,392: part of the array
  };
  for (const auto& r : rows) {
    // One byte more than the array needs, so a position short of the end comes from the cut count
    // and not from input running out.
    std::vector<std::uint8_t> bytes(r.size * static_cast<std::size_t>(r.count) + 1, 'x');
    block_input in(bytes, "f");
    std::vector<std::uint8_t> buffer(r.size * static_cast<std::size_t>(r.count));
    // The last argument, false, asks for the array as one block, the form whose byte count is cut.
    // An absent array still counts as a successful read.
    EXPECT_TRUE(read_records(in, "b", buffer.data(), r.size, r.count, false, false));
    EXPECT_EQ(in.position(), r.read) << r.size << " x " << r.count;
  }
}

TEST(BlockInput, ScrambledPositionsRunAcrossOrRestartPerRecord) {
  std::vector<std::uint8_t> plain = {'a', 'b', 'c', 'd', 'e', 'f'};
  std::vector<std::uint8_t> running = plain, restarting = plain;
  // The first copy is scrambled as one run of six positions, the second as two records that each
  // start again at the first position.
  scramble_bytes(running.data(), 6, SCRAMBLE_WRITE);
  scramble_bytes(restarting.data(), 3, SCRAMBLE_WRITE);
  scramble_bytes(restarting.data() + 3, 3, SCRAMBLE_WRITE);
  // Without this difference the test would prove nothing, as either way of reading would then
  // decode both copies.
  ASSERT_NE(running, restarting);
  std::uint8_t buffer[6];
  block_input a(running, "f");
  ASSERT_TRUE(read_records(a, "b", buffer, 3, 2, true, false));
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 6), plain);
  block_input b(restarting, "f");
  ASSERT_TRUE(read_records(b, "b", buffer, 3, 2, true, true));
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 6), plain);
}

TEST(TextList, ReadsLinesUpToTheEndLine) {
  // The length is given because the text contains a zero byte, at which a plain literal would end.
  // The carriage return is dropped, "two" stops at the zero, the empty line stays as an empty
  // text, and the "+" line ends the list with the four bytes of "next" unread.
  auto in = input(std::string("one\r\ntwo\0junk\n\n+\nnext", 21));
  std::vector<std::string> list;
  ASSERT_TRUE(read_text_list(in, list, false, "heading list"));
  EXPECT_EQ(list, (std::vector<std::string>{"one", "two", ""}));
  EXPECT_EQ(in.remaining(), 4u);
}

TEST(TextList, MissingEndLineIsDamage) {
  // Input that stops before a "+" line is refused, even when there is no input at all.
  struct Row {
    std::string bytes;
  } rows[] = {{"one\ntwo\n"}, {""}};
  for (const auto& r : rows) {
    auto in = input(r.bytes);
    std::vector<std::string> list;
    EXPECT_FALSE(read_text_list(in, list, false, "disclaimer list"));
    EXPECT_EQ(in.error, "cannot read disclaimer list from /cfg/vlmw32.dat!");
  }
  // Here the end line is present, but 49 texts are one more than a list may hold. The reader
  // refuses such a list, whereas the writer cuts it to the limit.
  std::string lines;
  for (int i = 0; i < 49; ++i) lines += "x\n";
  auto in = input(lines + "+\n");
  std::vector<std::string> list;
  EXPECT_FALSE(read_text_list(in, list, false, "heading list"));
}

// Runs a writer against a temporary file and returns the bytes it produced. The stream position
// after writing gives the size, so it must be taken before the rewind. The checks are EXPECTs
// because ASSERT cannot be used in a function that returns a value.
std::vector<std::uint8_t> written(const std::function<bool(block_output&)>& body) {
  std::FILE* file = std::tmpfile();
  block_output out(file, "mem");
  EXPECT_TRUE(body(out));
  std::fflush(file);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::ftell(file)));
  std::rewind(file);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
  return bytes;
}

// Texts a plain line could not carry are stored so that they read back as
// written (a leading plus sign), or cut where the format ends (line length,
// 48 texts, characters that end a line).
TEST(TextList, WriterKeepsEveryListReadable) {
  // Longer than a stored line may be; 130 characters of it come back.
  std::string long_text(200, 'L');
  struct Row {
    std::vector<std::string> texts;
    std::vector<std::string> read_back;
  } rows[] = {
      {{"+1 555 0100", " +x", "  +", "+"}, {"+1 555 0100", " +x", "  +", "+"}},
      {{"a+b", "", "\x96 dash"}, {"a+b", "", "\x96 dash"}},
      {{long_text}, {std::string(130, 'L')}},
      {{"two\nlines", "cr\rhere"}, {"two", "cr"}},
  };
  // Both forms are tried, as scrambling must not disturb the marks that keep a leading plus sign
  // apart from the end line.
  for (bool scramble : {false, true}) {
    for (const auto& r : rows) {
      auto bytes = written([&](block_output& out) { return write_text_list(out, r.texts, scramble); });
      block_input in(bytes, "f");
      std::vector<std::string> list;
      ASSERT_TRUE(read_text_list(in, list, scramble, "list"));
      EXPECT_EQ(list, r.read_back);
      // The reader stopped exactly where the writer did, so a block stored after the list would be
      // found at its place.
      EXPECT_EQ(in.remaining(), 0u);
    }
    std::vector<std::string> many(60, "t");
    auto bytes = written([&](block_output& out) { return write_text_list(out, many, scramble); });
    block_input in(bytes, "f");
    std::vector<std::string> list;
    ASSERT_TRUE(read_text_list(in, list, scramble, "list"));
    EXPECT_EQ(list.size(), text_list_limit);
  }
}

TEST(BlockOutput, ShortWriteShowsTheWriteError) {
  FakeBackend fake;
  std::FILE* file = std::tmpfile();
  block_output out(file, "/cfg/vlmw32.dat");
  // The first 8 bytes stay below the limit of 10. The second block would reach 16, so that is the
  // write that fails.
  out.fail_after = 10;
  std::uint8_t data[16] = {};
  EXPECT_TRUE(write_block(out, "configuration", data, 8, true));
  EXPECT_FALSE(write_block(out, "configuration", data, 8, true));
  std::fclose(file);
  // One window for two writes: the successful one shows nothing.
  ASSERT_EQ(fake.windows.size(), 1u);
  // The injected fault is a full disk, and the window says so.
  EXPECT_EQ(fake.windows[0].lines,
            (std::vector<std::string>{"Write Error: /cfg/vlmw32.dat!", "  Cannot save input file data to file.",
                                      "  The disk is full."}));
}

TEST(SafeSave, FailedOrRefusedSaveKeepsTheOldFile) {
  FakeBackend fake;
  scratch_folder folder;
  auto path = folder.path() / "file.dat";
  write_bytes(path, {'o', 'l', 'd'});
  auto body = [](block_output& out) {
    std::uint8_t data[100] = {};
    return write_block(out, "b", data, 100, false);
  };
  // The third argument makes the write fail after 50 of the body's 100 bytes, so the old content
  // must survive a save that was already under way.
  EXPECT_EQ(save_file_safely(path.string(), body, 50), save_result::write_failed);
  EXPECT_EQ(read_bytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  ::chmod(path.c_str(), 0444);
  if (::access(path.c_str(), W_OK) != 0) {  // root may write anything
    EXPECT_EQ(save_file_safely(path.string(), body), save_result::cannot_open);
    EXPECT_EQ(read_bytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  }
  ::chmod(path.c_str(), 0644);
  EXPECT_EQ(save_file_safely(path.string(), body), save_result::saved);
  EXPECT_EQ(read_bytes(path).size(), 100u);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

}  // namespace

namespace {

// Shared by the tests below: a body that always offers 100 bytes, so a size of 100 tells a
// completed save from the three bytes of "old".
std::uint8_t body_bytes[100] = {};
bool write_body(block_output& out) { return write_block(out, "b", body_bytes, 100, false); }

// The permission bits alone, without the file type. stat follows symbolic links, so a link gives
// the mode of its target; a failed stat leaves 0, which none of the expected modes equals.
mode_t mode_of(const std::filesystem::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// A save writes through a symbolic link or a hard link to the file behind
// it, and keeps that file's permissions; a new file gets what the umask
// allows, and the temporary file is the user's alone while it is written.
TEST(SafeSave, LinksAndPermissions) {
  FakeBackend fake;
  scratch_folder folder;
  auto real = folder.path() / "real.dat", link = folder.path() / "link.dat", hard = folder.path() / "hard.dat";
  write_bytes(real, {'o', 'l', 'd'});
  ::chmod(real.c_str(), 0640);
  std::filesystem::create_symlink("real.dat", link);
  std::filesystem::create_hard_link(real, hard);
  EXPECT_EQ(save_file_safely(link.string(), write_body), save_result::saved);
  // The link must still be a link: a save that put a new file in its place would leave real.dat
  // with its old content.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_bytes(real).size(), 100u);
  EXPECT_EQ(read_bytes(hard).size(), 100u);  // the same file under its other name
  EXPECT_EQ(mode_of(real), 0640u);
  // Back to three bytes, so the size checked after the second save can only come from that save.
  write_bytes(real, {'o', 'l', 'd'});
  EXPECT_EQ(save_file_safely(hard.string(), write_body), save_result::saved);
  // Replacing the name with a new file would have dropped this count to 1 and parted the two
  // names.
  EXPECT_EQ(std::filesystem::hard_link_count(real), 2u);
  EXPECT_EQ(read_bytes(real).size(), 100u);

  // With this mask a new file asked for with 0666 gets 0666 & ~027 = 0640. The mask belongs to the
  // whole process, so it is put back before the checks.
  mode_t saved_mask = ::umask(027);
  // Stays 0 if the body finds no temporary file, so the check for 0600 also proves that there was
  // one.
  mode_t temporary_mode = 0;
  auto fresh = folder.path() / "new.dat";
  EXPECT_EQ(save_file_safely(fresh.string(),
                             [&](block_output& out) {
                               // The temporary file can be seen only while the body runs, so the
                               // folder is searched from inside it. rfind with position 0 tests
                               // for a name that starts with the prefix.
                               for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
                                 if (entry.path().filename().string().rfind(".vlm-save-", 0) == 0)
                                   temporary_mode = mode_of(entry.path());
                               return write_body(out);
                             }),
            save_result::saved);
  ::umask(saved_mask);
  EXPECT_EQ(mode_of(fresh), 0640u);
  EXPECT_EQ(temporary_mode, 0600u);
}

// Temporary files of a save that crashed (their process is gone) hold case
// data and are removed by the run's first save into their folder; a running
// save's file stays. Later saves there leave the folder unread. A body that
// throws fails the save and ends nothing.
TEST(SafeSave, StaleTemporariesGoAndAThrowingBodyFails) {
  FakeBackend fake;
  scratch_folder folder;
  // Yields the id of a process that has certainly ended. waitpid is needed because a child not yet
  // waited for still holds its id and would look alive. The child leaves through _exit so that it
  // does not run the test program's exit handlers or flush its copied buffers.
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  auto stale = folder.path() / (".vlm-save-" + std::to_string(gone) + "-abcdef");
  // The parent process is alive for as long as the test runs, so its id marks a save still in
  // progress.
  auto running = folder.path() / (".vlm-save-" + std::to_string(::getppid()) + "-abcdef");
  write_bytes(stale, {'c', 'a', 's', 'e'});
  write_bytes(running, {'c', 'a', 's', 'e'});
  auto path = folder.path() / "file.dat";
  EXPECT_EQ(save_file_safely(path.string(), write_body), save_result::saved);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(running));
  // The same stale file again. It now stays, because the folder was already cleaned by the first
  // save.
  write_bytes(stale, {'c', 'a', 's', 'e'});
  EXPECT_EQ(save_file_safely(path.string(), write_body), save_result::saved);
  EXPECT_TRUE(std::filesystem::exists(stale));
  int error = 0;
  // The exception must come back as an ordinary failed result, and the file keeps the 100 bytes of
  // the save before it.
  EXPECT_EQ(save_file_safely(
                path.string(), [](block_output&) -> bool { throw std::length_error("vector"); }, -1, "configuration",
                &error),
            save_result::write_failed);
  EXPECT_EQ(read_bytes(path).size(), 100u);
}

// A failed write says why it failed: a full disk is no permission problem.
TEST(SafeSave, FullDiskIsSaid) {
  FakeBackend fake;
  scratch_folder folder;
  auto path = folder.path() / "file.dat";
  write_bytes(path, {'o', 'l', 'd'});
  // The fourth argument names the data in the window's second line, which otherwise speaks of
  // input file data.
  EXPECT_EQ(save_file_safely(path.string(), write_body, 50, "configuration"), save_result::write_failed);
  ASSERT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(fake.windows[0].lines,
            (std::vector<std::string>{"Write Error: " + path.string() + "!", "  Cannot save configuration to file.",
                                      "  The disk is full."}));
  EXPECT_EQ(read_bytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

// Readers open a regular file of a sane size only, and say which it is not.
TEST(OpenRegularFile, RefusesFoldersFifosAndLargeFiles) {
  scratch_folder folder;
  auto fifo = folder.path() / "fifo", big = folder.path() / "big";
  // Opening a pipe without a writer normally blocks a reader, so a loader that simply opened it
  // would hang here instead of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // One byte over the limit of 100 passed to the loader below.
  write_bytes(big, std::vector<std::uint8_t>(101, 'x'));
  struct Row {
    std::filesystem::path path;
    open_status status;
    std::string error;
  } rows[] = {
      {folder.path(), open_status::not_a_file, folder.path().string() + " is not a file and was not read."},
      {fifo, open_status::not_a_file, fifo.string() + " is not a file and was not read."},
      {big, open_status::too_large, big.string() + " is too large to be read."},
      {folder.path() / "none", open_status::cannot_open, "can't open " + (folder.path() / "none").string() + "!"},
  };
  for (const auto& row : rows) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // Starts as opened, which no row expects, so a status the loader never set is noticed.
    open_status status = open_status::opened;
    EXPECT_FALSE(load_file_bytes(row.path.string(), bytes, error, 100, &status)) << row.path;
    EXPECT_EQ(status, row.status) << row.path;
    EXPECT_EQ(error, row.error);
  }
}

}  // namespace
