// SPDX-License-Identifier: MIT
#include "child_process.h"

#include <fcntl.h>
#include <png.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace zdoran::testing {

namespace {

int StatusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

bool WriteSmallFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// A mount namespace of the child's own, whose mounts reach no one else. As
// root directly; otherwise as root of a new user namespace, where this user
// is root.
bool EnterOwnMountNamespace() {
  if (::geteuid() == 0) {
    if (::unshare(CLONE_NEWNS) != 0) return false;
  } else {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    if (!WriteSmallFile("/proc/self/setgroups", "deny") ||
        !WriteSmallFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteSmallFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  }
  return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool MountTmpfs(const fs::path& at, std::size_t size_bytes, bool read_only) {
  const std::string options = "size=" + std::to_string(size_bytes);
  return ::mount("tmpfs", at.c_str(), "tmpfs", read_only ? MS_RDONLY : 0, options.c_str()) == 0;
}

// In the child after fork: the streams as asked, then the program. Files are
// opened above 2 first, so that a closed descriptor stays closed.
[[noreturn]] void ExecWithStreams(const std::string& program, const std::vector<std::string>& args,
                                  const Streams& streams, unsigned timeout_seconds) {
  const std::optional<std::string>* wanted[3] = {&streams.in, &streams.out, &streams.err};
  int opened[3] = {-1, -1, -1};
  for (int fd = 0; fd < 3; ++fd) {
    if (!*wanted[fd]) continue;
    const int flags = fd == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
    opened[fd] = ::open((*wanted[fd])->c_str(), flags | O_CLOEXEC, 0644);
    if (opened[fd] < 3) {
      // Below 3 would mean a standard descriptor of this test was closed.
      ::_exit(126);
    }
  }
  for (int fd = 0; fd < 3; ++fd) {
    if (opened[fd] >= 0) ::dup2(opened[fd], fd);
    else ::close(fd);
  }
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::alarm(timeout_seconds);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

// In the child after fork: the tmpfs, the program in a grandchild, then a
// copy of what the tmpfs holds. Returns the program's status, or 125 when
// the tmpfs could not be had.
int Supervise(const std::string& program, const std::vector<std::string>& args, const Streams& streams,
              const OwnTmpfs& tmpfs, unsigned timeout_seconds) {
  if (!EnterOwnMountNamespace() || !MountTmpfs(tmpfs.at, tmpfs.size_bytes, tmpfs.read_only)) return 125;
  if (tmpfs.filler_bytes > 0) {
    std::ofstream filler(tmpfs.at / "filler", std::ios::binary);
    filler << std::string(tmpfs.filler_bytes, 'f');
  }
  const pid_t pid = ::fork();
  if (pid == 0) ExecWithStreams(program, args, streams, timeout_seconds);
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  std::error_code error;
  fs::create_directories(tmpfs.copied_to, error);
  fs::copy(tmpfs.at, tmpfs.copied_to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
  return error ? 124 : StatusOf(raw);
}

}  // namespace

pid_t StartChild(const std::string& program, const std::vector<std::string>& args, const Streams& streams,
                 const std::optional<OwnTmpfs>& tmpfs, unsigned timeout_seconds) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (tmpfs) ::_exit(Supervise(program, args, streams, *tmpfs, timeout_seconds));
    ExecWithStreams(program, args, streams, timeout_seconds);
  }
  return pid;
}

ChildEnd WaitChild(pid_t pid) {
  const auto start = std::chrono::steady_clock::now();
  int raw = 0;
  struct rusage usage {};
  ChildEnd end;
  if (::wait4(pid, &raw, 0, &usage) != pid) return end;
  end.status = StatusOf(raw);
  end.max_rss_kb = usage.ru_maxrss;
  end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return end;
}

ChildEnd RunChild(const std::string& program, const std::vector<std::string>& args, const Streams& streams,
                  const std::optional<OwnTmpfs>& tmpfs, unsigned timeout_seconds) {
  const auto start = std::chrono::steady_clock::now();
  ChildEnd end = WaitChild(StartChild(program, args, streams, tmpfs, timeout_seconds));
  end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return end;
}

const std::string& WhyNoOwnTmpfs() {
  static const std::string why = [] {
    const fs::path at = fs::path(ZDORAN_BINARY_DIR) / "tests" / "tmpfs_probe";
    fs::create_directories(at);
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(EnterOwnMountNamespace() && MountTmpfs(at, 65536, false) ? 0 : 1);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    fs::remove(at);
    return StatusOf(raw) == 0 ? std::string()
                              : std::string("this machine lets no child mount a tmpfs of its own "
                                            "(neither as root nor in a user namespace)");
  }();
  return why;
}

std::string Expand(std::string text, const fs::path& dir) {
  for (std::size_t at; (at = text.find("@/")) != std::string::npos;) text.replace(at, 1, dir.string());
  return text;
}

std::vector<std::string> Expand(const std::vector<std::string>& args, const fs::path& dir) {
  std::vector<std::string> out;
  for (const std::string& a : args) out.push_back(Expand(a, dir));
  return out;
}

std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

bool IsWholePng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
}

Scratch::Scratch() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  dir_ = fs::path(ZDORAN_BINARY_DIR) / "tests" / "reliability_scratch" / name;
  fs::remove_all(dir_);
  fs::create_directories(dir_);
}

Scratch::~Scratch() {
  // Folders a case made read-only must be writable again to go.
  std::error_code error;
  for (fs::recursive_directory_iterator it(dir_, error), end; !error && it != end; it.increment(error))
    if (it->is_directory(error)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(dir_, error);
}

}  // namespace zdoran::testing
