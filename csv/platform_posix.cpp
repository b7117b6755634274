#include "csv/input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

namespace csv {

namespace {

std::optional<FileId> idOf(const struct stat& info)
{
    if (!S_ISREG(info.st_mode)) return std::nullopt;
    return FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FileId> idOfDescriptor(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0) return std::nullopt;
    return idOf(info);
}

// Why a file of this kind cannot be read by seeking in it; nothing for a regular file.
std::optional<std::string> notSeekable(const struct stat& info)
{
    if (S_ISDIR(info.st_mode)) return std::string("it is a folder, not a file");
    if (S_ISREG(info.st_mode)) return std::nullopt;
    const std::string kind = S_ISFIFO(info.st_mode) ? "a named pipe (FIFO)"
                             : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                             : S_ISSOCK(info.st_mode)                       ? "a socket"
                                                                            : "no regular file";
    return "it is " + kind + ", and a workbook is read by seeking in it: save it to a file first";
}

} // namespace

std::istream& Input::stream() const { return file ? *file : std::cin; }

std::variant<RegularFile, std::string> openRegularFile(const std::string& name, std::size_t startBytes)
{
    struct stat info;
    if (::stat(name.c_str(), &info) != 0) return std::string(std::strerror(errno));
    if (auto why = notSeekable(info)) return *why;
    // Still without waiting: the name may stand for a FIFO by now.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::string(std::strerror(errno));
    RegularFile file{fd, std::string(startBytes, '\0')};
    std::optional<std::string> why;
    if (::fstat(fd, &info) != 0) why = std::strerror(errno);
    else why = notSeekable(info);
    ssize_t got = 0;
    if (!why && (got = ::pread(fd, file.start.data(), startBytes, 0)) < 0) why = std::strerror(errno);
    if (why) {
        ::close(fd);
        return *why;
    }
    file.start.resize(static_cast<std::size_t>(got));
    return file;
}

void closeFile(int descriptor) { ::close(descriptor); }

std::variant<Input, std::string> openInput(const std::string& name, Access access)
{
    if (name == "-") return Input{nullptr, idOfDescriptor(STDIN_FILENO)};
    struct stat info;
    if (::stat(name.c_str(), &info) != 0) return std::string(std::strerror(errno));
    if (S_ISDIR(info.st_mode)) return std::string("it is a folder, not a file");
    if (access == Access::Seek) {
        if (auto why = notSeekable(info)) return *why;
    }
    auto file = std::make_unique<std::ifstream>(name, std::ios::binary);
    if (!*file) return std::string(errno ? std::strerror(errno) : "it cannot be opened");
    return Input{std::move(file), idOf(info)};
}

std::optional<FileId> fileIdOf(const std::string& name)
{
    struct stat info;
    if (::stat(name.c_str(), &info) != 0) return std::nullopt;
    return idOf(info);
}

std::optional<FileId> standardOutputId() { return idOfDescriptor(STDOUT_FILENO); }

bool standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

} // namespace csv
