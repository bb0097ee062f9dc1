#include "data/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <new>
#include <streambuf>
#include <system_error>

#include "core/bin.h"

namespace data::file {

namespace {

std::string system_text(int e) { return std::generic_category().message(e != 0 ? e : EIO); }

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and says whether the close itself succeeded, which for a
    // written file is the last chance to hear of a failed write.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// A write-only stream buffer over a descriptor, with the first failure kept.
class Sink : public std::streambuf {
public:
    explicit Sink(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
    int error() const { return error_; }
    std::uintmax_t written() const { return written_; }
    bool drain() { return flush_buffer(); }

protected:
    int_type overflow(int_type c) override {
        if (!flush_buffer()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return flush_buffer() ? 0 : -1; }

private:
    bool flush_buffer() {
        if (error_ != 0) return false;
        const char* p = pbase();
        while (p < pptr()) {
            const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
            if (n < 0) {
                if (errno == EINTR) continue;
                error_ = errno != 0 ? errno : EIO;
                return false;
            }
            p += n;
            written_ += static_cast<std::uintmax_t>(n);
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return true;
    }

    int fd_;
    int error_ = 0;
    std::uintmax_t written_ = 0;
    std::array<char, 1 << 16> buffer_{};
};

// True when the target is absent or a regular file the caller may write;
// otherwise why it may not be replaced.
core::Result<bool, std::string> target_may_be_replaced(const std::filesystem::path& target) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        return core::unexpected(system_text(errno));
    }
    if (!S_ISREG(st.st_mode)) return core::unexpected(std::string("not a regular file"));
    // Checked by the mode bits as well as by access, because the superuser
    // passes every access test.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return core::unexpected(std::string("read-only file"));
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return core::unexpected(system_text(errno));
    return true;
}

// A new file beside the target that nobody else has: `<target>.part`, or when
// that name is taken (a leftover, or anything planted there) the next of a
// few numbered ones. Never opens an existing file or follows a link.
struct Temporary {
    std::filesystem::path path;
    int fd = -1;
};
core::Result<Temporary, std::string> create_beside(const std::filesystem::path& target) {
    constexpr int attempts = 16;
    int last = 0;
    for (int i = 0; i < attempts; ++i) {
        std::filesystem::path candidate = target;
        candidate += i == 0 ? std::string(".part") : ".part." + std::to_string(i);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return Temporary{std::move(candidate), fd};
        last = errno;
        if (last != EEXIST) break;
    }
    return core::unexpected(system_text(last));
}

}  // namespace

core::Result<std::string, std::string> read_bytes(const std::filesystem::path& path, std::uintmax_t limit) {
    // Not blocking on open, so that a pipe with no writer is refused below
    // rather than waited on.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return core::unexpected(system_text(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return core::unexpected(system_text(errno));
    if (S_ISDIR(st.st_mode)) return core::unexpected(system_text(EISDIR));
    if (!S_ISREG(st.st_mode)) return core::unexpected(std::string("not a regular file"));
    auto over = [limit](std::uintmax_t n) {
        return core::unexpected(std::to_string(n) + " bytes is over the " + std::to_string(limit) + " byte limit");
    };
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > limit) return over(size);
    try {
        // The file may change while it is read: read at most one byte past
        // the limit, so growth is noticed without reading on.
        std::string out(static_cast<std::size_t>(size) + 1, '\0');
        std::size_t got = 0;
        for (;;) {
            if (got == out.size()) {
                if (out.size() > limit) return over(out.size());
                out.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(limit + 1, out.size() * 2 + 4096)));
            }
            const ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
            if (n < 0) {
                if (errno == EINTR) continue;
                return core::unexpected(system_text(errno));
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got > limit) return over(got);
        out.resize(got);
        return out;
    } catch (const std::bad_alloc&) {
        return core::unexpected(system_text(ENOMEM));
    }
}

core::Result<std::string, std::string> read_text(const std::filesystem::path& path, std::uintmax_t limit) {
    auto out = read_bytes(path, limit);
    if (out && !core::bin::valid_utf8(*out)) return core::unexpected(std::string("not valid UTF-8 text"));
    return out;
}

core::Result<std::uintmax_t, std::string> write_whole(const std::filesystem::path& target,
                                                      const std::function<void(std::ostream&)>& fill) {
    if (auto ok = target_may_be_replaced(target); !ok) return core::unexpected(std::move(ok).error());
    auto temporary = create_beside(target);
    if (!temporary) return core::unexpected(std::move(temporary).error());
    Descriptor fd(temporary->fd);
    auto give_up = [&](std::string why) {
        fd.close();
        ::unlink(temporary->path.c_str());
        return core::unexpected(std::move(why));
    };

    Sink sink(fd.get());
    try {
        std::ostream out(&sink);
        fill(out);
        out.flush();
    } catch (const std::bad_alloc&) {
        return give_up(system_text(ENOMEM));
    } catch (const std::exception& e) {
        return give_up(e.what());
    }
    if (!sink.drain()) return give_up(system_text(sink.error()));
    // On disk before the rename, so that a crash leaves the old file or the
    // whole new one.
    if (::fsync(fd.get()) != 0) return give_up(system_text(errno));
    if (!fd.close()) {
        const int e = errno;
        ::unlink(temporary->path.c_str());
        return core::unexpected(system_text(e));
    }
    // Filling may take long; the target is looked at again right before the
    // rename, so that a link or device put there meanwhile is not replaced.
    if (auto ok = target_may_be_replaced(target); !ok) {
        ::unlink(temporary->path.c_str());
        return core::unexpected(std::move(ok).error());
    }
    if (::rename(temporary->path.c_str(), target.c_str()) != 0) {
        const int e = errno;
        ::unlink(temporary->path.c_str());
        return core::unexpected(system_text(e));
    }
    return sink.written();
}

}  // namespace data::file
