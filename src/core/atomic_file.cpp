/*
 * Writes a sibling file and renames it over the target only after write, flush and close succeed,
 * so an earlier failure leaves the target untouched.
 */
#include "core/atomic_file.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace zilofa {

namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& file)
{
    throw std::filesystem::filesystem_error(what, file, std::error_code(errno, std::generic_category()));
}

} // namespace

std::filesystem::path atomicTemporaryOf(const std::filesystem::path& file)
{
    return std::filesystem::path(file).concat(".tmp");
}

void writeFileAtomically(const std::filesystem::path& file, std::string_view content)
{
    const auto temporary = atomicTemporaryOf(file);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("cannot create file", temporary);
    std::size_t written = 0;
    while (written < content.size()) {
        // write() may take only part of the buffer, so each pass continues from the count so far.
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            fail("cannot write file", temporary);
        }
        written += static_cast<std::size_t>(n);
    }
    // Without the flush before the rename, a crash could leave the new name on incomplete data.
    if (::fsync(fd) != 0) {
        ::close(fd);
        fail("cannot flush file", temporary);
    }
    if (::close(fd) != 0) fail("cannot close file", temporary);
    std::filesystem::rename(temporary, file);
}

} // namespace zilofa
