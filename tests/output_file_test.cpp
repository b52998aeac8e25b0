// Where `-o` writes, through the real binary: the program's own descriptors
// and devices in place (also for a user who may not open them by name, and
// through a /dev whose links name them), symbolic links followed to their
// file, hard-linked files rewritten in place, the earlier file's mode and
// owner kept, a file the user may not write refused, and no temporary file
// left behind by a signal that ends the write.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/sysmacros.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child_environment.h"
#include "command_run.h"

namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

const Args kDesign{"design", "-n", "3", "--rs", "50", "--fc", "1k"};
constexpr uid_t kNobody = 65534;

Args writingTo(const std::string& path, const Args& design = kDesign) {
    Args args = design;
    args.insert(args.end(), {"-o", path});
    return args;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

struct TempDir {
    fs::path path;
    TempDir() {
        char name[] = "/tmp/lcladder-output-XXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(path), {})); }
};

// In the child: become nobody (the tests run as root here); exit 126 when
// that is not possible.
void becomeNobody() {
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(126);
}

mode_t modeOf(const fs::path& p) {
    struct stat s {};
    stat(p.c_str(), &s);
    return s.st_mode & 07777;
}

} // namespace

TEST(OutputFile, OwnDescriptorsAndDevicesAreWrittenInPlace) {
    const std::string expected = command::run(kDesign).out;
    ASSERT_FALSE(expected.empty());
    // Standard output is this test's pipe, which the child's user may not
    // open by name once it is nobody: the descriptor itself is written.
    for (const char* path : {"/dev/stdout", "/proc/self/fd/1", "/dev/fd/1"}) {
        for (const bool nobody : {false, true}) {
            const command::Result r = command::run(writingTo(path), nobody ? becomeNobody : std::function<void()>{});
            if (r.status == 126) continue; // no other user here
            EXPECT_EQ(r.status, 0) << path << " " << nobody << ": " << r.err;
            EXPECT_EQ(r.out, expected) << path;
        }
    }
    const command::Result toErr = command::run(writingTo("/dev/stderr"), becomeNobody);
    EXPECT_EQ(toErr.err, expected);

    // Standard output a regular file, reached through a link named like the
    // one /dev has: the file receives the text, the link stays a link.
    TempDir dir;
    const fs::path out = dir.path / "out.txt", link = dir.path / "stdout";
    fs::create_symlink("/proc/self/fd/1", link);
    const std::string outName = out.string();
    const command::Result viaLink = command::run(writingTo(link.string()), [&outName] {
        const int fd = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
    });
    EXPECT_EQ(viaLink.status, 0) << viaLink.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(out), expected);
}

// The same through the real /dev/stdout of a /dev that holds the link, in
// a private mount namespace (a tmpfs on /dev with the usual links).
TEST(OutputFile, DevStdoutLinkInAPrivateDevStays) {
    TempDir dir;
    const fs::path out = dir.path / "out.txt";
    const std::string script = "'" + std::string(LCLADDER_BINARY) + "' design -n 3 --rs 50 --fc 1k -o /dev/stdout > '" +
                               out.string() + "'; echo $?; stat -c %F /dev/stdout";
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/dev", "tmpfs", 0, "mode=0755") != 0)
            _exit(77);
        if (symlink("/proc/self/fd", "/dev/fd") != 0 || symlink("/proc/self/fd/1", "/dev/stdout") != 0 ||
            mknod("/dev/null", S_IFCHR | 0666, makedev(1, 3)) != 0)
            _exit(78);
        execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(pipeFds[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace here";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << " " << said;
    EXPECT_EQ(said, "0\nsymbolic link\n");
    EXPECT_EQ(readFile(out), command::run(kDesign).out);
}

TEST(OutputFile, LinksAreFollowedAndHardLinksKept) {
    TempDir dir;
    const std::string expected = command::run(kDesign).out;
    const fs::path real = dir.path / "real.txt";
    fs::create_directory(dir.path / "sub");
    // Absolute, relative, and a link to a link.
    fs::create_symlink(real, dir.path / "absolute");
    fs::create_symlink("../real.txt", dir.path / "sub" / "relative");
    fs::create_symlink("sub/relative", dir.path / "chain");
    for (const char* name : {"absolute", "sub/relative", "chain"}) {
        writeFile(real, "old\n");
        const fs::path link = dir.path / name;
        const command::Result r = command::run(writingTo(link.string()));
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_TRUE(fs::is_symlink(link)) << name;
        EXPECT_EQ(readFile(real), expected) << name;
    }
    // A dangling link: its file is made.
    fs::remove(real);
    EXPECT_EQ(command::run(writingTo((dir.path / "absolute").string())).status, 0);
    EXPECT_EQ(readFile(real), expected);
    // A loop of links is refused.
    fs::create_symlink(dir.path / "loop2", dir.path / "loop1");
    fs::create_symlink(dir.path / "loop1", dir.path / "loop2");
    const command::Result loop = command::run(writingTo((dir.path / "loop1").string()));
    EXPECT_EQ(loop.status, 1);
    EXPECT_EQ(loop.err, "lcladder design: cannot write " + (dir.path / "loop1").string() +
                            ": Too many levels of symbolic links\n");

    // Hard links: one file, every name shows the new content.
    const fs::path other = dir.path / "other.txt";
    writeFile(real, "old\n");
    fs::create_hard_link(real, other);
    EXPECT_EQ(fs::hard_link_count(real), 2u);
    const command::Result hard = command::run(writingTo(other.string()));
    EXPECT_EQ(hard.status, 0) << hard.err;
    EXPECT_EQ(readFile(real), expected);
    EXPECT_EQ(readFile(other), expected);
    EXPECT_EQ(fs::hard_link_count(real), 2u);
    // In place, still whole or not at all: a file-size limit below the new
    // size leaves the old content (the space is reserved first).
    writeFile(real, "old\n");
    const command::Result limited = command::run(writingTo(other.string()), [] {
        struct rlimit limit {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.err, "lcladder design: cannot write " + other.string() + ": File too large\n");
    EXPECT_EQ(readFile(other), "old\n");
    EXPECT_EQ(dir.entries(), 7u) << "no temporary file";
}

TEST(OutputFile, ModeAndOwnerKeptAndUnwritableFilesRefused) {
    TempDir dir;
    const std::string expected = command::run(kDesign).out;
    const fs::path target = dir.path / "design.txt";
    for (const mode_t mode : {0600, 0640, 0755, 0604}) {
        writeFile(target, "old\n");
        chmod(target.c_str(), mode);
        const command::Result r = command::run(writingTo(target.string()));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(modeOf(target), mode);
        EXPECT_EQ(readFile(target), expected);
    }
    if (geteuid() != 0) GTEST_SKIP() << "the owner and the other user's part need root to set up";
    // Root rewriting another user's file leaves it theirs.
    writeFile(target, "old\n");
    ASSERT_EQ(chown(target.c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(command::run(writingTo(target.string())).status, 0);
    struct stat s {};
    stat(target.c_str(), &s);
    EXPECT_EQ(s.st_uid, kNobody);
    EXPECT_EQ(s.st_gid, kNobody);
    EXPECT_EQ(readFile(target), expected);

    // A read-only file in a directory the user may write: the rename would
    // replace it, but the user may not write it.
    ASSERT_EQ(chown(dir.path.c_str(), kNobody, kNobody), 0);
    writeFile(target, "old\n");
    chmod(target.c_str(), 0444);
    const command::Result refused = command::run(writingTo(target.string()), becomeNobody);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "lcladder design: cannot write " + target.string() + ": Permission denied\n");
    EXPECT_EQ(readFile(target), "old\n");
    EXPECT_EQ(modeOf(target), 0444u);
    // Another user's file, writable by its group only.
    ASSERT_EQ(chown(target.c_str(), 0, 0), 0);
    chmod(target.c_str(), 0664);
    EXPECT_EQ(command::run(writingTo(target.string()), becomeNobody).status, 1);
    EXPECT_EQ(readFile(target), "old\n");
    EXPECT_EQ(dir.entries(), 1u);
}

// SIGINT, SIGTERM and SIGHUP sent the moment the temporary file appears
// (inotify): the program ends as the signal says and leaves no temporary
// file; the earlier file stays as it was.
TEST(OutputFile, SignalsDuringTheWriteLeaveNoTemporaryFile) {
    TempDir dir;
    const fs::path target = dir.path / "response.txt";
    writeFile(target, "old\n");
    const Args args = writingTo(target.string(), {"design", "-n", "12", "--rs", "50", "--rl", "50", "--fc", "1M",
                                                  "--format", "response", "--points", "100000"});
    const ChildEnvironment environment("/dev/null");
    std::vector<std::string> words{LCLADDER_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        int caught = 0;
        for (int attempt = 0; attempt < 20 && caught == 0; ++attempt) {
            const int watch = inotify_init1(IN_CLOEXEC);
            ASSERT_GE(watch, 0);
            ASSERT_GE(inotify_add_watch(watch, dir.path.c_str(), IN_CREATE), 0);
            const pid_t pid = fork();
            if (pid == 0) {
                const int devNull = open("/dev/null", O_RDWR);
                dup2(devNull, 0);
                dup2(devNull, 1);
                execve(argv[0], argv.data(), environment.envp());
                _exit(127);
            }
            alignas(struct inotify_event) char events[4096];
            struct pollfd p {watch, POLLIN, 0};
            if (poll(&p, 1, 20000) > 0 && read(watch, events, sizeof events) > 0) kill(pid, signal);
            ::close(watch);
            int status = 0;
            waitpid(pid, &status, 0);
            if (WIFSIGNALED(status)) {
                EXPECT_EQ(WTERMSIG(status), signal);
                caught = signal;
            } else {
                // The write was over before the signal came: try again.
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                writeFile(target, "old\n");
            }
            EXPECT_EQ(dir.entries(), 1u) << "signal " << signal;
        }
        EXPECT_EQ(caught, signal) << "the signal never came during the write";
        EXPECT_EQ(readFile(target), "old\n");
    }
}
