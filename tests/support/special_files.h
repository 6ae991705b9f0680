#pragma once
// FIFOs and device nodes that writes must stream into, never replace.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

// Everything a FIFO opened without waiting holds now, read without waiting for more.
inline std::string drain(int fd)
{
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(n));
    return bytes;
}

// The kind of file at path itself (S_IFIFO, S_IFCHR, S_IFREG, ...), links not followed; 0 when none.
inline mode_t kind_of(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}
